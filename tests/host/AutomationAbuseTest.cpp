#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>

// Automation as the harshest hosts send it, and values that no well-behaved host sends.
namespace
{
constexpr int numOwnParameters = 42;
constexpr int subBlock = 32;

std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
{
    const auto& all = plugin.getParameters();
    return { all.begin(), all.begin() + numOwnParameters };
}

class RandomAutomation : public ::testing::TestWithParam<double>
{
};

// Before every 32-sample block each parameter moves to a random value, an extreme a quarter
// of the time, while random notes start and stop.
TEST_P (RandomAutomation, OutputStaysFiniteNormalAndBounded)
{
    const double sampleRate = GetParam();
    auto plugin = PluginHost::load (sampleRate, subBlock);
    plugin->prepareToPlay (sampleRate, subBlock);
    const auto parameters = ownParameters (*plugin);

    juce::Random random (2024);
    const int numBlocks = static_cast<int> (sampleRate / 4.0) / subBlock;
    float peak = 0.0f;

    for (int block = 0; block < numBlocks; ++block)
    {
        for (auto* parameter : parameters)
        {
            const int pick = random.nextInt (8);
            parameter->setValue (pick == 0 ? 0.0f : pick == 1 ? 1.0f : random.nextFloat());
        }

        juce::MidiBuffer midi;

        if (random.nextInt (3) == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, random.nextInt (128), random.nextFloat()), random.nextInt (subBlock));

        if (random.nextInt (4) == 0)
            midi.addEvent (juce::MidiMessage::noteOff (1, random.nextInt (128)), random.nextInt (subBlock));

        const auto output = PluginHost::render (*plugin, { subBlock }, midi);
        ASSERT_EQ (PluginHost::findBadSample (output), "") << "block " << block;
        peak = std::max (peak, output.getMagnitude (0, subBlock));
    }

    EXPECT_GT (peak, 0.05f) << "the notes must sound";

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Rates, RandomAutomation, ::testing::Values (22050.0, 48000.0, 192000.0));

struct BadValue
{
    const char* name;
    float value;
};

const BadValue badValues[] = {
    { "NaN", std::numeric_limits<float>::quiet_NaN() },
    { "+Inf", std::numeric_limits<float>::infinity() },
    { "-Inf", -std::numeric_limits<float>::infinity() },
    { "-0.5", -0.5f },
    { "1.5", 1.5f },
    { "1e30", 1.0e30f },
    { "-1e30", -1.0e30f },
};

// Every bad value, sent to every parameter both ways a host can send it, stays out of the
// audio, and the plug-in keeps a valid value for the host: a number in its saved state, and
// one inside 0..1 when the host reads the parameter back after restoring that state.
TEST (HostBadValues, NeverReachTheAudioOrTheSavedState)
{
    auto plugin = PluginHost::load (48000.0, 256);
    plugin->prepareToPlay (48000.0, 256);
    PluginHost::switchEverythingOn (*plugin);
    const auto parameters = ownParameters (*plugin);

    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 48, 1.0f), 0);
    notes.addEvent (juce::MidiMessage::noteOn (1, 84, 1.0f), 0);

    for (auto* parameter : parameters)
    {
        for (const auto& bad : badValues)
        {
            for (const bool notifying : { false, true })
            {
                SCOPED_TRACE (parameter->getName (64).toStdString() + " set to " + bad.name
                              + (notifying ? " notifying the host" : ""));

                if (notifying)
                    parameter->setValueNotifyingHost (bad.value);
                else
                    parameter->setValue (bad.value);

                ASSERT_EQ (PluginHost::findBadSample (PluginHost::render (*plugin, 256, 256, notes)), "");
                ASSERT_EQ (PluginHost::findBadSavedValue (*plugin), "");

                PluginHost::restoreComponentState (*plugin, PluginHost::componentState (*plugin));
                const float restored = parameter->getValue();
                ASSERT_TRUE (restored >= 0.0f && restored <= 1.0f) << "the host reads " << restored;
                ASSERT_EQ (PluginHost::findBadSample (PluginHost::render (*plugin, 256, 256, notes)), "");
            }
        }

        parameter->setValueNotifyingHost (parameter->getDefaultValue());
    }
}
} // namespace
