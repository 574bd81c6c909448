/*
 * Pins the parameter layout of BrastonixProcessor to a fixed table: order, IDs, names, JUCE
 * parameter types, ranges, skews, defaults and default texts. The file also checks choice names,
 * normalised defaults and midpoints under skew, texts at the range ends, parsing of typed text,
 * and clamping of out-of-range and non-finite host values. Each test gets a fresh processor from
 * the ParameterSet fixture; parameter(id) returns the tree's parameter object, and raw(id) reads
 * its unnormalised atomic value.
 */
#include "engine/BrastonixProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Selects which JUCE parameter class HoldsTheTableInOrder expects for each row.
enum class Kind
{
    continuous,
    choice,
    toggle
};

// min, max and skew are compared with the NormalisableRange fields; defaultValue is in raw units
// and is compared through raw(); defaultText is the expected getCurrentValueAsText.
struct ParameterRow
{
    const char* id;
    const char* name;
    Kind kind;
    float min, max, skew, defaultValue;
    const char* defaultText;
};

// The frozen parameter table: order, IDs, names, ranges, skews, defaults and their texts.
const ParameterRow table[] = {
    { "wave", "Wave", Kind::choice, 0, 2, 1, 0, "Saw" },
    { "pitch", "Pitch", Kind::continuous, -24, 24, 1, 0, "0.0 st" },
    { "pitchAmt", "Pitch Sweep", Kind::continuous, 0, 96, 1, 15.7f, "15.7 st" },
    { "pitchTime", "Pitch Time", Kind::continuous, 0.5f, 4000, 0.35f, 197.4f, "197.4 ms" },
    { "pitchCurve", "Pitch Curve", Kind::continuous, 0.5f, 8, 0.5f, 2.16f, "2.16" },
    { "zapAmt", "Zap Amount", Kind::continuous, 0, 1, 1, 0.63f, "63 %" },
    { "zapTone", "Zap Tone", Kind::continuous, 500, 12000, 0.3f, 4750, "4.75 kHz" },
    { "ampAtk", "Attack", Kind::continuous, 0.1f, 50, 0.35f, 1.3f, "1.3 ms" },
    { "ampDec", "Decay", Kind::continuous, 10, 4000, 0.35f, 74, "74.0 ms" },
    { "drive", "Drive", Kind::continuous, 0, 1, 1, 0.68f, "68 %" },
    { "subOn", "Sub -1 Oct", Kind::toggle, 0, 1, 1, 1, "On" },
    { "sub2On", "Sub -2 Oct", Kind::toggle, 0, 1, 1, 0, "Off" },
    { "subLevel", "Sub Level", Kind::continuous, 0, 1, 1, 0.76f, "76 %" },
    { "combOn", "Comb On", Kind::toggle, 0, 1, 1, 0, "Off" },
    { "combMix", "Comb Mix", Kind::continuous, 0, 1, 1, 0.44f, "44 %" },
    { "combFreq", "Comb Freq", Kind::continuous, 25, 5000, 0.3f, 190.6f, "190.6 Hz" },
    { "combRes", "Comb Res", Kind::continuous, 0, 1.1f, 1, 0.49f, "49 %" },
    { "combDamp", "Comb Damp", Kind::continuous, 0, 1, 1, 0.7f, "70 %" },
    { "combTrack", "Comb Track", Kind::continuous, -1, 1, 1, 0.47f, "47 %" },
    { "fltType", "Filter Type", Kind::choice, 0, 1, 1, 0, "Low-Pass" },
    { "fltCut", "Cutoff", Kind::continuous, 40, 18000, 0.3f, 3170, "3.17 kHz" },
    { "fltRes", "Resonance", Kind::continuous, 0, 1, 1, 0.51f, "51 %" },
    { "fltTrack", "Filter Track", Kind::continuous, 0, 1, 1, 0.58f, "58 %" },
    { "modOn", "Mod On", Kind::toggle, 0, 1, 1, 0, "Off" },
    { "modMode", "Mod Mode", Kind::choice, 0, 1, 1, 0, "Chorus" },
    { "modRate", "Mod Rate", Kind::continuous, 0.05f, 15, 0.4f, 2.64f, "2.64 Hz" },
    { "modDepth", "Mod Depth", Kind::continuous, 0, 1, 1, 0.04f, "4 %" },
    { "modMix", "Mod Mix", Kind::continuous, 0, 1, 1, 0.87f, "87 %" },
    { "dlyOn", "Delay On", Kind::toggle, 0, 1, 1, 0, "Off" },
    { "dlySync", "Delay Sync", Kind::toggle, 0, 1, 1, 1, "On" },
    { "dlyDiv", "Delay Division", Kind::choice, 0, 8, 1, 4, "1/8" },
    { "dlyTime", "Delay Time", Kind::continuous, 20, 2000, 0.35f, 380, "380.0 ms" },
    { "dlyFb", "Delay Feedback", Kind::continuous, 0, 1.25f, 1, 0.45f, "45 %" },
    { "dlyColor", "Delay Color", Kind::continuous, 500, 12000, 0.3f, 3500, "3.50 kHz" },
    { "dlyWow", "Delay Wow", Kind::continuous, 0, 1, 1, 0.25f, "25 %" },
    { "dlyMix", "Delay Mix", Kind::continuous, 0, 1, 1, 0.3f, "30 %" },
    { "rvbOn", "Reverb On", Kind::toggle, 0, 1, 1, 0, "Off" },
    { "rvbMix", "Reverb Mix", Kind::continuous, 0, 1, 1, 0.6f, "60 %" },
    { "rvbSize", "Reverb Size", Kind::continuous, 0, 1, 1, 0.08f, "8 %" },
    { "rvbDecay", "Reverb Decay", Kind::continuous, 0, 1, 1, 0.22f, "22 %" },
    { "rvbMetal", "Reverb Metal", Kind::continuous, 0, 1, 1, 0.73f, "73 %" },
    { "outGain", "Output", Kind::continuous, -24, 12, 1, 0, "0.0 dB" },
};

class ParameterSet : public ::testing::Test
{
protected:
    BrastonixProcessor processor;

    // The id must exist in the tree, because the returned pointer is dereferenced unchecked.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }
    float raw (const char* id) { return processor.parameters.getRawParameterValue (id)->load(); }
};

TEST_F (ParameterSet, HoldsTheTableInOrder)
{
    const auto& parameters = processor.getParameters();
    // ASSERT ends the test on a wrong count, so the loop below never indexes past either array.
    ASSERT_EQ (parameters.size(), 42);

    for (int i = 0; i < 42; ++i)
    {
        const auto& row = table[i];
        SCOPED_TRACE (row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getVersionHint(), 1);
        // The length limit of 100 keeps names from being shortened before the comparison.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_TRUE (p->getLabel().isEmpty());
        EXPECT_TRUE (p->isAutomatable());

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, row.min);
        EXPECT_EQ (range.end, row.max);
        // The skew is compared exactly, and symmetricSkew must be off for the midpoint values in
        // MiddleOfTheTravel to hold.
        EXPECT_EQ (range.skew, row.skew);
        EXPECT_FALSE (range.symmetricSkew);

        switch (row.kind)
        {
            case Kind::continuous:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                // An interval of 0 means no snapping, so the value moves continuously.
                EXPECT_EQ (range.interval, 0.0f);
                break;
            case Kind::choice: EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (p), nullptr); break;
            case Kind::toggle: EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr); break;
        }

        // The tolerance scales with the size of the default. For fltCut at 3170 it is ±0.0317,
        // which absorbs float rounding of large values.
        EXPECT_NEAR (raw (row.id), row.defaultValue, 1e-5f * std::max (1.0f, std::abs (row.defaultValue)));
        EXPECT_EQ (p->getCurrentValueAsText(), row.defaultText);
    }
}

TEST_F (ParameterSet, ChoiceNamesInOrder)
{
    const auto names = [this] (const char* id) { return dynamic_cast<juce::AudioParameterChoice&> (parameter (id)).choices; };

    EXPECT_EQ (names ("wave"), juce::StringArray ({ "Saw", "Square", "Triangle" }));
    EXPECT_EQ (names ("fltType"), juce::StringArray ({ "Low-Pass", "Band-Pass" }));
    EXPECT_EQ (names ("modMode"), juce::StringArray ({ "Chorus", "Flanger" }));
    EXPECT_EQ (names ("dlyDiv"),
               juce::StringArray ({ "1/32", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2" }));
    // dlyDiv has nine choices mapped onto 0..8, so 3/8 selects index 3, "1/16D".
    EXPECT_EQ (parameter ("dlyDiv").getText (3.0f / 8.0f, 16), "1/16D");
}

TEST_F (ParameterSet, NormalisedDefaultsFollowTheSkew)
{
    // The normalised default is ((default − min) / (max − min))^skew. For pitch this is 24/48 =
    // 0.5, and for outGain it is 24/36. For pitchTime it is (196.9 / 3999.5)^0.35 ≈ 0.3486, and
    // for fltCut (3130 / 17960)^0.3 ≈ 0.5921.
    EXPECT_FLOAT_EQ (parameter ("pitch").getDefaultValue(), 0.5f);
    EXPECT_NEAR (parameter ("outGain").getDefaultValue(), 2.0f / 3.0f, 1e-6f);
    EXPECT_NEAR (parameter ("pitchTime").getDefaultValue(), 0.3486f, 1e-4f);
    EXPECT_NEAR (parameter ("fltCut").getDefaultValue(), 0.5921f, 1e-4f);
    EXPECT_FLOAT_EQ (parameter ("dlyDiv").getDefaultValue(), 0.5f);
}

TEST_F (ParameterSet, MiddleOfTheTravel)
{
    // With skew s the midpoint maps to min + (max − min) × 0.5^(1/s). For pitchTime that is 0.5 +
    // 3999.5 × 0.1380 ≈ 552.5, and for modRate 0.05 + 14.95 × 0.1768 ≈ 2.69.
    const auto middle = [this] (const char* id) { return parameter (id).convertFrom0to1 (0.5f); };

    EXPECT_FLOAT_EQ (middle ("pitchAmt"), 48.0f);
    EXPECT_FLOAT_EQ (middle ("outGain"), -6.0f);
    EXPECT_NEAR (middle ("pitchTime"), 552.5f, 0.1f);
    EXPECT_NEAR (middle ("modRate"), 2.69f, 0.01f);
}

TEST_F (ParameterSet, TextsAtTheEndsOfTheRanges)
{
    // Percent texts scale the raw value by 100, not the share of the range, so combRes at 1.1
    // reads "110 %". Times and frequencies change unit at the top: pitchTime's 4000 ms reads as
    // seconds and fltCut's 18000 Hz as kHz.
    EXPECT_EQ (parameter ("combRes").getText (1.0f, 0), "110 %");
    EXPECT_EQ (parameter ("dlyFb").getText (1.0f, 0), "125 %");
    EXPECT_EQ (parameter ("combTrack").getText (0.0f, 0), "-100 %");
    EXPECT_EQ (parameter ("combTrack").getText (1.0f, 0), "100 %");
    EXPECT_EQ (parameter ("pitchTime").getText (1.0f, 0), "4.00 s");
    EXPECT_EQ (parameter ("fltCut").getText (1.0f, 0), "18.00 kHz");
    EXPECT_EQ (parameter ("subOn").getText (0.0f, 0), "Off");
}

TEST_F (ParameterSet, OutOfRangeValuesAreClampedByTheFramework)
{
    // convertTo0to1(5.0) gives a normalised value above 1; the parameter stores combRes's maximum
    // of 1.1.
    parameter ("combRes").setValueNotifyingHost (parameter ("combRes").convertTo0to1 (5.0f));
    EXPECT_FLOAT_EQ (raw ("combRes"), 1.1f);

    // A normalised −3 drives the raw value to the bottom of the range, 0.1.
    parameter ("ampAtk").setValueNotifyingHost (-3.0f);
    EXPECT_FLOAT_EQ (raw ("ampAtk"), 0.1f);
}

// A host can send any float. What a parameter then holds, saves and reports must still be a
// valid value: the last valid one for a NaN, the nearer end for an infinite or out-of-range one.
TEST_F (ParameterSet, ValuesOutsideZeroToOneLeaveAValidValue)
{
    // Each case sets rawBefore through the normal path and then sends `sent` as a normalised
    // value; the result must be rawAfter.
    struct Case
    {
        const char* id;
        float rawBefore;
        float sent;
        float rawAfter;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // A NaN keeps the earlier value, and ±infinity goes to the nearer end. For the toggle subOn,
    // 1.5 reads as on and −0.5 as off.
    const Case cases[] = {
        { "pitch", 12.0f, nan, 12.0f },  { "pitch", 12.0f, inf, 24.0f },  { "pitch", 12.0f, -inf, -24.0f },
        { "combRes", 0.2f, nan, 0.2f },  { "subOn", 0.0f, nan, 0.0f },    { "subOn", 1.0f, nan, 1.0f },
        { "subOn", 0.0f, inf, 1.0f },    { "subOn", 1.0f, -inf, 0.0f },   { "subOn", 0.0f, 1.5f, 1.0f },
        { "subOn", 1.0f, -0.5f, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.id) + " at " + std::to_string (c.rawBefore) + " sent " + std::to_string (c.sent));
        auto& p = parameter (c.id);
        p.setValueNotifyingHost (p.convertTo0to1 (c.rawBefore));
        p.setValueNotifyingHost (c.sent);

        // The normalised value itself must stay within 0..1, not just the raw value.
        EXPECT_TRUE (p.getValue() >= 0.0f && p.getValue() <= 1.0f) << p.getValue();
        EXPECT_NEAR (raw (c.id), c.rawAfter, 1e-5f);
    }
}

TEST_F (ParameterSet, TypedTextIsReadAsALeadingNumberInTheParameterUnit)
{
    auto& pitchTime = parameter ("pitchTime");
    // Only the leading number is read, in the parameter's own unit. "2 s" becomes 2 ms, and "3
    // kHz" becomes 3 Hz, which clamps to fltCut's minimum of 40.
    EXPECT_NEAR (pitchTime.convertFrom0to1 (pitchTime.getValueForText ("2 s")), 2.0f, 1e-3f);

    auto& cutoff = parameter ("fltCut");
    EXPECT_FLOAT_EQ (cutoff.convertFrom0to1 (cutoff.getValueForText ("3 kHz")), 40.0f);
}
} // namespace
