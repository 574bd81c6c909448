#include "engine/ValueTexts.h"

#include <gtest/gtest.h>

namespace
{
struct TextCase
{
    ValueToText function;
    float value;
    const char* expected;
};

class ValueTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P (ValueTexts, ShowsValueWithUnit)
{
    const auto& c = GetParam();
    EXPECT_EQ (c.function (c.value), juce::String (c.expected));
}

INSTANTIATE_TEST_SUITE_P (
    EdgeCases, ValueTexts,
    ::testing::Values (
        // one decimal below 1000, two decimals in the next unit from exactly 1000 on
        TextCase { timeText, 1000.0f, "1.00 s" }, TextCase { timeText, 999.9f, "999.9 ms" },
        TextCase { timeText, 999.96f, "1000.0 ms" }, TextCase { timeText, 4000.0f, "4.00 s" },
        TextCase { timeText, 197.4f, "197.4 ms" }, TextCase { frequencyText, 1000.0f, "1.00 kHz" },
        TextCase { frequencyText, 999.9f, "999.9 Hz" }, TextCase { frequencyText, 999.95f, "1000.0 Hz" },
        TextCase { frequencyText, 18000.0f, "18.00 kHz" }, TextCase { frequencyText, 4750.0f, "4.75 kHz" },
        TextCase { frequencyText, 190.6f, "190.6 Hz" },
        // signs are kept, also when the value rounds to zero
        TextCase { semitoneText, -24.0f, "-24.0 st" }, TextCase { gainText, -24.0f, "-24.0 dB" },
        TextCase { gainText, -0.04f, "-0.0 dB" }, TextCase { semitoneText, 15.7f, "15.7 st" },
        // percent: whole numbers, outside 0..1 as they are, halves to even
        TextCase { percentText, 1.25f, "125 %" }, TextCase { percentText, -1.0f, "-100 %" },
        TextCase { percentText, 1.1f, "110 %" }, TextCase { percentText, 0.125f, "12 %" },
        TextCase { percentText, 0.49f, "49 %" },
        // curve has no unit; mod rate always two decimals
        TextCase { curveText, 2.16f, "2.16" }, TextCase { curveText, 8.0f, "8.00" },
        TextCase { modRateText, 2.64f, "2.64 Hz" }, TextCase { modRateText, 15.0f, "15.00 Hz" }));

TEST (TextFunctionAdaptor, IgnoresTheMaximumLength)
{
    const textFunctionAdaptor adaptor { timeText };
    EXPECT_EQ (adaptor (197.4f, 4), "197.4 ms");
    EXPECT_EQ (adaptor (197.4f, 0), "197.4 ms");
}

TEST (MakeFloatAttributes, InstallsTheTextFunctionAndNothingElse)
{
    juce::AudioParameterFloat floatParameter (juce::ParameterID { "t", 1 }, "T", { 0.0f, 2000.0f }, 1500.0f,
                                              makeFloatAttributes (timeText));
    juce::RangedAudioParameter& parameter = floatParameter;
    EXPECT_EQ (parameter.getCurrentValueAsText(), "1.50 s");
    EXPECT_EQ (parameter.getText (parameter.getValue(), 2), "1.50 s");
    EXPECT_TRUE (parameter.getLabel().isEmpty());
    EXPECT_TRUE (parameter.isAutomatable());
    EXPECT_FALSE (parameter.isMetaParameter());
    // no text-to-value function of our own: the framework's default reads the leading number
    EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValueForText ("250 ms")), 250.0f, 1e-3f);
}
} // namespace
