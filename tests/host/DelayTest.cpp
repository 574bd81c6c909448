/*
 * Tests the delay through the loaded bundle by rendering the same note on two instances that
 * differ only in their delay settings, then finding where their outputs first part. The fixture
 * owns every instance and its fixed-tempo play head until the test ends. load attaches the play
 * head before prepareToPlay and applies the settings after it. Two further tests drive every stage
 * at full feedback, and check that the default echoes end in exact zeros.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <list>
#include <optional>
#include <vector>

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr float on = 1.0f, off = 0.0f;

using Settings = std::vector<std::pair<const char*, float>>; // display name, normalised value

// A shortest shot with one echo, no repeats and a steady delay time, so that the echo's
// arrival marks the delay exactly.
const Settings singleEcho { { "Decay", 0.0f },
                            { "Delay Feedback", 0.0f },
                            { "Delay Wow", 0.0f },
                            { "Delay Mix", 1.0f } };

// Reports a fixed tempo with the transport always playing, so synced delay times follow the tempo
// passed in.
class TempoPlayHead : public juce::AudioPlayHead
{
public:
    explicit TempoPlayHead (double tempo) : bpm (tempo) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setBpm (bpm);
        position.setIsPlaying (true);
        return position;
    }

private:
    double bpm;
};

juce::MidiBuffer notesAt (std::initializer_list<int> positions)
{
    juce::MidiBuffer midi;

    for (int position : positions)
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), position);
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), position + 2000);
    }

    return midi;
}

template <typename Predicate>
std::optional<int> firstIndex (int numSamples, Predicate&& matches)
{
    // Returns the first index the predicate accepts, or nothing, so a missing onset or echo is
    // reported rather than read as index 0.
    for (int i = 0; i < numSamples; ++i)
        if (matches (i))
            return i;

    return std::nullopt;
}

class DelayInHost : public ::testing::Test
{
protected:
    juce::AudioPluginInstance& load (double tempo, const Settings& settings)
    {
        auto& plugin = *plugins.emplace_back (PluginHost::load (rate, blockSize));
        // A list never moves its elements as more are added, so the play head pointer given to an
        // earlier instance stays valid when another is loaded.
        plugin.setPlayHead (&playHeads.emplace_back (tempo));
        plugin.prepareToPlay (rate, blockSize);

        // Settings are applied after prepareToPlay and in list order, so a name that occurs twice
        // ends at its later value.
        for (const auto& [name, normalised] : settings)
            set (plugin, name, normalised);

        return plugin;
    }

    static void set (juce::AudioPluginInstance& plugin, const char* name, float normalised)
    {
        auto* parameter = PluginHost::findParameter (plugin, name);
        // A missing name fails the test but returns only from set, so load goes on with the
        // remaining settings.
        ASSERT_NE (parameter, nullptr) << name;
        PluginHost::setNormalised (*parameter, normalised);
    }

    // Two renders that differ only by the delay's wet signal part ways where the first echo
    // arrives; the spacing is measured from the first sound of the shot.
    static void expectEchoSpacing (const juce::AudioBuffer<float>& dry, const juce::AudioBuffer<float>& wet,
                                   int leftSpacing)
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            const int numSamples = dry.getNumSamples();
            const auto onset = firstIndex (numSamples, [&] (int i) { return dry.getSample (channel, i) != 0.0f; });
            const auto echo = firstIndex (numSamples, [&] (int i)
                                          { return wet.getSample (channel, i) != dry.getSample (channel, i); });
            ASSERT_TRUE (onset.has_value()) << "the note made no sound";
            ASSERT_TRUE (echo.has_value()) << "no echo on channel " << channel;

            // The right side's delay is 1.3 % longer; the output stage's wobble moves each
            // side by up to 5.3 samples.
            const double expected = channel == 0 ? leftSpacing : leftSpacing * 1.013;
            EXPECT_NEAR (*echo - *onset, expected, 8.0) << "channel " << channel;
        }
    }

private:
    std::list<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    std::list<TempoPlayHead> playHeads;
};

// Takes a copy, so singleEcho itself stays unchanged; appended entries win over earlier ones of
// the same name because load applies them in order.
Settings with (Settings settings, std::initializer_list<std::pair<const char*, float>> more)
{
    settings.insert (settings.end(), more);
    return settings;
}
} // namespace

TEST_F (DelayInHost, SyncedEchoesFollowTheHostTempo)
{
    // "1/8" (item 4 of 9) at 100 BPM: 0.3 s.
    auto& dryPlugin = load (100.0, with (singleEcho, { { "Delay On", off }, { "Delay Division", 0.5f } }));
    auto& wetPlugin = load (100.0, with (singleEcho, { { "Delay On", on }, { "Delay Division", 0.5f } }));

    const auto dry = PluginHost::render (dryPlugin, 20000, blockSize, notesAt ({ 0 }));
    const auto wet = PluginHost::render (wetPlugin, 20000, blockSize, notesAt ({ 0 }));
    // 0.3 s at 44100 Hz is 13230 samples; the right channel expects 1.3 % more, about 13402.
    expectEchoSpacing (dry, wet, 13230);
}

TEST_F (DelayInHost, FreeEchoesIgnoreTheHostTempo)
{
    auto& dryPlugin = load (100.0, with (singleEcho, { { "Delay On", off }, { "Delay Sync", off } }));
    auto& wetPlugin = load (100.0, with (singleEcho, { { "Delay On", on }, { "Delay Sync", off } }));

    for (auto* plugin : { &dryPlugin, &wetPlugin })
    {
        auto* time = PluginHost::findParameter (*plugin, "Delay Time");
        ASSERT_NE (time, nullptr);
        // The default text-to-value conversion reads the leading number, so "200" selects 200 ms,
        // which at 44100 Hz is the 8820 samples checked below whatever the 100 BPM tempo.
        PluginHost::setNormalised (*time, time->getValueForText ("200"));
    }

    const auto dry = PluginHost::render (dryPlugin, 20000, blockSize, notesAt ({ 0 }));
    const auto wet = PluginHost::render (wetPlugin, 20000, blockSize, notesAt ({ 0 }));
    expectEchoSpacing (dry, wet, 8820); // 200 ms
}

TEST_F (DelayInHost, SwitchingOnEchoesWhatPlayedWhileOff)
{
    auto& stayingOff = load (100.0, with (singleEcho, { { "Delay On", off } }));
    auto& switchedOn = load (100.0, with (singleEcho, { { "Delay On", off } }));

    // The shot has died away before the switch, and its echo is still to come.
    constexpr int total = 20000, beforeSwitch = 12 * blockSize;
    // 12 blocks are 6144 samples, about 139 ms, so the note plays while the delay is off and its
    // echo, due at 13230, falls after the switch.
    const auto firstDry = PluginHost::render (stayingOff, beforeSwitch, blockSize, notesAt ({ 0 }));
    const auto firstWet = PluginHost::render (switchedOn, beforeSwitch, blockSize, notesAt ({ 0 }));
    // The switch falls between renders at a block boundary, and no note follows it, so any echo in
    // restWet comes from what the delay took in while off.
    set (switchedOn, "Delay On", on);
    const auto restDry = PluginHost::render (stayingOff, total - beforeSwitch, blockSize);
    const auto restWet = PluginHost::render (switchedOn, total - beforeSwitch, blockSize);

    // Each instance's two parts are joined so that onset and echo positions count from the start
    // of the note.
    juce::AudioBuffer<float> dry (2, total), wet (2, total);

    for (int channel = 0; channel < 2; ++channel)
    {
        dry.copyFrom (channel, 0, firstDry, channel, 0, beforeSwitch);
        dry.copyFrom (channel, beforeSwitch, restDry, channel, 0, total - beforeSwitch);
        wet.copyFrom (channel, 0, firstWet, channel, 0, beforeSwitch);
        wet.copyFrom (channel, beforeSwitch, restWet, channel, 0, total - beforeSwitch);
    }

    expectEchoSpacing (dry, wet, 13230);
}

TEST_F (DelayInHost, EveryStageOnAtMaximumFeedbackStaysFinite)
{
    auto& plugin = load (120.0, { { "Mod On", on }, { "Delay On", on }, { "Reverb On", on }, { "Delay Feedback", 1.0f },
                                  { "Delay Color", 1.0f }, { "Delay Wow", 1.0f }, { "Delay Mix", 1.0f },
                                  { "Output", 1.0f } });

    // Five notes half a second apart, the last at 2 s, then 28 s with no new notes; the check
    // after the loop measures the last second.
    const auto output = PluginHost::render (plugin, static_cast<int> (30.0 * rate), blockSize,
                                            notesAt ({ 0, 22050, 44100, 66150, 88200 }));

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto bad = firstIndex (output.getNumSamples(), [&] (int i)
                                     { return ! (std::abs (output.getSample (channel, i)) <= 0.95f); });
        EXPECT_FALSE (bad.has_value()) << "channel " << channel << ", sample " << bad.value_or (-1);
    }

    EXPECT_GT (output.getMagnitude (static_cast<int> (29.0 * rate), static_cast<int> (rate)), 0.01f)
        << "feedback above 1 keeps the echoes going";
}

TEST_F (DelayInHost, DefaultEchoesDieOutToExactZero)
{
    auto& plugin = load (120.0, { { "Delay On", on } });
    // Only Delay On is set, so feedback and the other delay settings stay at their defaults, 45 %
    // feedback among them.
    const auto output = PluginHost::render (plugin, static_cast<int> (40.0 * rate), blockSize, notesAt ({ 0 }));

    EXPECT_GT (output.getMagnitude (static_cast<int> (rate), static_cast<int> (rate)), 0.0f) << "echoes go on";
    // Comparing with 0.0f demands exact zeros over the last four seconds, 36 s to 40 s, not just a
    // quiet level.
    EXPECT_EQ (output.getMagnitude (static_cast<int> (36.0 * rate), static_cast<int> (4.0 * rate)), 0.0f)
        << "nothing may hang on in the lines or filters";
}
