#include "PluginHost.h"

#include <gtest/gtest.h>

// What demanding hosts do to the processing calls: every common rate and block size, buffers
// full of old audio, block lengths that change from call to call (0 included), a new rate
// while notes sound, and deactivation in the middle of playing.
namespace
{
// Four notes across the keyboard at full velocity, started at `at` and released halfway
// through `length`, so that the render holds attacks, sustained voices and releases.
juce::MidiBuffer playNotes (int at, int length)
{
    juce::MidiBuffer midi;

    for (const int note : { 24, 60, 79, 108 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), at);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), at + length / 2);
    }

    return midi;
}

std::unique_ptr<juce::AudioPluginInstance> loadEverythingOn (double sampleRate, int blockSize)
{
    auto plugin = PluginHost::load (sampleRate, blockSize);
    plugin->prepareToPlay (sampleRate, blockSize);
    PluginHost::switchEverythingOn (*plugin);
    return plugin;
}

class RatesAndBlockSizes : public ::testing::TestWithParam<double>
{
};

// One instance per rate, re-prepared for every block size; a block never exceeds the size
// the instance was prepared for.
TEST_P (RatesAndBlockSizes, NoisyBuffersComeBackBoundedAndFinite)
{
    const double sampleRate = GetParam();
    auto plugin = loadEverythingOn (sampleRate, 512);

    for (const int blockSize : { 1, 16, 64, 256, 512, 1024, 4096 })
    {
        SCOPED_TRACE ("block size " + std::to_string (blockSize));
        plugin->prepareToPlay (sampleRate, blockSize);

        const int length = std::max (static_cast<int> (sampleRate / 10.0), 3 * blockSize);
        const auto output = PluginHost::render (*plugin, length, blockSize, playNotes (0, length));

        EXPECT_EQ (PluginHost::findBadSample (output), "");
        EXPECT_GT (output.getMagnitude (0, length), 0.05f) << "the notes must sound";
    }

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Rates, RatesAndBlockSizes,
                          ::testing::Values (22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0));

// Block lengths that change on every call, a fifth of them empty calls that only carry
// events, give exactly the audio of steady blocks: the signal chain keeps no per-call state
// that depends on where the host cuts the stream.
TEST (HostProcessing, VaryingBlockLengthsMatchSteadyBlocks)
{
    constexpr int maximumBlock = 512;
    constexpr int length = 24000;
    const auto midi = playNotes (100, length);

    auto steady = loadEverythingOn (48000.0, maximumBlock);
    const auto expected = PluginHost::render (*steady, length, maximumBlock, midi);

    juce::Random random (7);
    std::vector<int> lengths;

    for (int total = 0; total < length;)
    {
        const int next = random.nextInt (5) == 0 ? 0 : std::min (1 + random.nextInt (maximumBlock), length - total);
        lengths.push_back (next);
        total += next;
    }

    auto varying = loadEverythingOn (48000.0, maximumBlock);
    const auto output = PluginHost::render (*varying, lengths, midi);

    ASSERT_EQ (PluginHost::findBadSample (output), "");
    ASSERT_GT (expected.getMagnitude (0, length), 0.05f) << "the notes must sound";

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (output.getSample (channel, i), expected.getSample (channel, i))
                << "channel " << channel << " sample " << i;
}

// A new rate stops every voice and empties every stage: after it, a render without notes is
// exact silence, and new notes play normally at the new rate.
TEST (HostProcessing, NewRateWhileNotesSoundStopsThemCleanly)
{
    auto plugin = loadEverythingOn (44100.0, 512);
    const auto playing = PluginHost::render (*plugin, 4410, 512, playNotes (0, 44100));
    EXPECT_EQ (PluginHost::findBadSample (playing), "");
    EXPECT_GT (playing.getMagnitude (4000, 410), 0.05f) << "the notes must still sound when the rate changes";

    plugin->prepareToPlay (96000.0, 256);
    const auto stopped = PluginHost::render (*plugin, 9600, 256);
    EXPECT_EQ (PluginHost::findBadSample (stopped), "");
    EXPECT_TRUE (PluginHost::isSilent (stopped));

    const auto after = PluginHost::render (*plugin, 9600, 256, playNotes (0, 9600));
    EXPECT_EQ (PluginHost::findBadSample (after), "");
    EXPECT_GT (after.getMagnitude (0, 9600), 0.05f);
    plugin->releaseResources();
}

struct Resume
{
    double sampleRate;
    int blockSize;
};

class SuspendAndResume : public ::testing::TestWithParam<Resume>
{
};

// Deactivation and reactivation while notes sound, at the same rate or at another one.
TEST_P (SuspendAndResume, PlaysOnBoundedAndFinite)
{
    auto plugin = loadEverythingOn (48000.0, 512);
    const auto before = PluginHost::render (*plugin, 4800, 512, playNotes (0, 48000));
    EXPECT_EQ (PluginHost::findBadSample (before), "");

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        plugin->releaseResources();
        plugin->prepareToPlay (GetParam().sampleRate, GetParam().blockSize);

        const auto after = PluginHost::render (*plugin, 4800, GetParam().blockSize, playNotes (cycle * 100, 4800));
        EXPECT_EQ (PluginHost::findBadSample (after), "") << "cycle " << cycle;
        EXPECT_GT (after.getMagnitude (0, 4800), 0.05f) << "cycle " << cycle;
    }

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Rates, SuspendAndResume,
                          ::testing::Values (Resume { 48000.0, 512 }, Resume { 44100.0, 64 }, Resume { 192000.0, 4096 }));
} // namespace
