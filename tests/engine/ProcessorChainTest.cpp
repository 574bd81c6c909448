/*
 * Runs the whole BrastonixProcessor on MIDI notes and checks three things in its output. NaN
 * parameters must neither produce non-finite samples nor spoil later notes. A second prepare at
 * the same rate keeps notes sounding, while a new rate silences them. Comb mix changes the sound
 * only while the comb is on. ProcessorChainFixture sets parameters in raw units and renders
 * 256-sample blocks into one buffer; prepareToPlay must come before render.
 */
#include "engine/BrastonixProcessor.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

namespace
{
struct ProcessorChainFixture
{
    BrastonixProcessor processor;

    void set (const char* id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        // setValueNotifyingHost takes a normalised value, so the raw value is converted through
        // the parameter's range first.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Renders blocks of 256 samples; a note-on of `note` in the first block when note >= 0.
    juce::AudioBuffer<float> render (int blocks, int note = -1)
    {
        juce::AudioBuffer<float> output (2, blocks * 256);
        // The same block buffer goes into each processBlock call, so from the second block on it
        // enters holding the previous block's output.
        juce::AudioBuffer<float> block (2, 256);

        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0 && note >= 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);

            // The block's output is copied into the render buffer at offset b × 256.
            processor.processBlock (block, midi);
            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, b * 256, block, c, 0, 256);
        }

        return output;
    }

    static bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }
};

class ProcessorChain : public ::testing::Test, protected ProcessorChainFixture
{
};

// JUCE's range clamps let a NaN from a host through to the raw value; one such block
// must not poison the filter states, phases and the delay's smoothed time for good.
TEST_F (ProcessorChain, NaNParametersNeverReachTheAudio)
{
    for (const auto* id : { ParameterIDs::modOn, ParameterIDs::dlyOn, ParameterIDs::rvbOn, ParameterIDs::combOn })
        set (id, 1.0f);
    processor.prepareToPlay (44100.0, 256);
    render (4, 60);

    // NaN is sent as the normalised value of every parameter, including the switches and choices.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    const auto poisoned = render (8, 64);
    EXPECT_TRUE (allFinite (poisoned));
    EXPECT_GT (poisoned.getMagnitude (0, poisoned.getNumSamples()), 0.01f) << "the NaN parameters play their defaults";

    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    const auto after = render (8, 67);
    EXPECT_TRUE (allFinite (after));
    EXPECT_GT (after.getMagnitude (0, after.getNumSamples()), 0.01f);
}

TEST_F (ProcessorChain, PreparingAgainAtTheSameRateKeepsNotesAnotherRateStopsThem)
{
    // The longest decay (4000 ms) keeps the note from the two-block render still sounding when
    // prepareToPlay is called again.
    set (ParameterIDs::ampDec, 4000.0f);
    processor.prepareToPlay (44100.0, 256);
    render (2, 60);

    processor.prepareToPlay (44100.0, 256);
    const auto sameRate = render (4);
    EXPECT_GT (sameRate.getMagnitude (0, sameRate.getNumSamples()), 0.01f);

    processor.prepareToPlay (48000.0, 256);
    const auto otherRate = render (4);
    // The comparison is exact: after a rate change, not even a remnant may remain.
    EXPECT_EQ (otherRate.getMagnitude (0, otherRate.getNumSamples()), 0.0f);
}

// Each render starts from a fresh processor: a voice keeps its zap filter from note to note.
juce::AudioBuffer<float> freshShot (bool combOn, float combMix)
{
    // Each shot uses a new processor, so the earlier shot's voice state cannot carry into this
    // one.
    ProcessorChainFixture fixture;
    fixture.set (ParameterIDs::combOn, combOn ? 1.0f : 0.0f);
    fixture.set (ParameterIDs::combMix, combMix);
    fixture.processor.prepareToPlay (44100.0, 256);
    return fixture.render (8, 60);
}

TEST (ProcessorChainComb, CombMixOnlySoundsWhileTheCombIsOn)
{
    const auto offLow = freshShot (false, 0.1f);
    const auto offHigh = freshShot (false, 1.0f);
    // With the comb off, mixes of 0.1 and 1.0 must give bit-identical output.
    for (int i = 0; i < offLow.getNumSamples(); ++i)
        ASSERT_EQ (offLow.getSample (0, i), offHigh.getSample (0, i)) << "sample " << i;

    const auto onLow = freshShot (true, 0.1f);
    const auto onHigh = freshShot (true, 1.0f);
    float difference = 0.0f;
    for (int i = 0; i < onLow.getNumSamples(); ++i)
        difference = std::max (difference, std::abs (onLow.getSample (0, i) - onHigh.getSample (0, i)));
    // With the comb on, the two mixes must differ somewhere by more than 0.01.
    EXPECT_GT (difference, 0.01f);
}
} // namespace
