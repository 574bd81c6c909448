/*
 * Tests the processor from the outside: what it reports to a host, how it handles program calls,
 * which output layouts it accepts, and when it must output silence. The helpers fill buffers with
 * seeded noise, so a block the processor leaves untouched cannot pass as silent. They also build
 * layouts that have a single output bus. Each test constructs its own processor, so no state
 * carries from one test to the next.
 */
#include "engine/BrastonixProcessor.h"

#include <gtest/gtest.h>

namespace
{
// The fixed seed gives the same values in [-1, 1) on every call, which makes a failing block
// reproducible.
juce::AudioBuffer<float> noise (int channels, int samples)
{
    juce::Random random (1234);
    juce::AudioBuffer<float> buffer (channels, samples);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

// Only exact zeros count as silent, so a faint residue fails. A buffer with no channels or no
// samples counts as silent.
bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (c, i) != 0.0f)
                return false;

    return true;
}

// The layout has one output bus and no input buses, matching a processor with zero input channels.
juce::AudioProcessor::BusesLayout outputLayout (const juce::AudioChannelSet& set)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (set);
    return layout;
}

TEST (BrastonixProcessor, Identity)
{
    BrastonixProcessor processor;

    EXPECT_EQ (processor.getName(), "Vexmoor: Brastonix!");
    EXPECT_EQ (processor.getTailLengthSeconds(), 12.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
}

TEST (BrastonixProcessor, OneProgramWhateverTheIndex)
{
    BrastonixProcessor processor;

    EXPECT_EQ (processor.getNumPrograms(), 1);
    // Out-of-range indices (-1, 7) must be ignored just like 1 is. The count stays 1, the current
    // program stays 0, and renaming never changes "Default".
    for (const int index : { -1, 0, 1, 7 })
    {
        processor.setCurrentProgram (index);
        processor.changeProgramName (index, "Renamed");
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (index), "Default");
    }
}

TEST (BrastonixProcessor, AcceptsMonoAndStereoOutputOnly)
{
    BrastonixProcessor processor;

    EXPECT_TRUE (processor.checkBusesLayoutSupported (outputLayout (juce::AudioChannelSet::stereo())));
    EXPECT_TRUE (processor.checkBusesLayoutSupported (outputLayout (juce::AudioChannelSet::mono())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (outputLayout (juce::AudioChannelSet::disabled())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (outputLayout (juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE (processor.checkBusesLayoutSupported (outputLayout (juce::AudioChannelSet::quadraphonic())));
}

TEST (BrastonixProcessor, FreshlyPreparedRendersExactSilence)
{
    BrastonixProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    // Four blocks in a row, each fed fresh noise. The input must be overwritten, not passed
    // through, and nothing carried between blocks may leak into the output.
    for (int block = 0; block < 4; ++block)
    {
        auto buffer = noise (2, 512);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        EXPECT_TRUE (isSilent (buffer));
    }
}

// A host's sample rate that is not a finite number above 0 must leave the processor
// unprepared and silent instead of reaching the voices and stages.
class UnusableSampleRate : public ::testing::TestWithParam<double>
{
};

TEST_P (UnusableSampleRate, LeavesTheProcessorSilent)
{
    BrastonixProcessor processor;
    juce::MidiBuffer midi;
    // A note-on at sample 0 goes into every block, so the silence cannot come just from having no
    // notes.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);

    auto before = noise (2, 256);
    processor.processBlock (before, midi);
    EXPECT_TRUE (isSilent (before)) << "processing before the first prepareToPlay";

    processor.prepareToPlay (GetParam(), 256);
    auto after = noise (2, 256);
    processor.processBlock (after, midi);
    EXPECT_TRUE (isSilent (after));

    // A later bad rate must undo an earlier good preparation, not keep using it.
    processor.prepareToPlay (44100.0, 256);
    processor.prepareToPlay (GetParam(), 256);
    auto again = noise (2, 256);
    processor.processBlock (again, midi);
    EXPECT_TRUE (isSilent (again)) << "a bad rate after a good one";
}

INSTANTIATE_TEST_SUITE_P (Rates, UnusableSampleRate,
                          ::testing::Values (0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
                                             std::numeric_limits<double>::infinity()));

// The buffer has 64 samples but no channels. The only requirement is that processBlock returns and
// leaves the channel count alone.
TEST (BrastonixProcessor, BufferWithoutChannelsIsLeftAlone)
{
    BrastonixProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    juce::AudioBuffer<float> empty (0, 64);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    EXPECT_EQ (empty.getNumChannels(), 0);
}
} // namespace
