/*
 * Drives the whole processor and its modulation and reverb stages at extreme and default settings.
 * The output must stay finite, bounded, free of allocation in processBlock, and silent once the
 * reported tail is over. renderProcessor plays a three-note chord through processBlock in
 * host-sized blocks and gathers every channel. StageChain feeds noise straight into
 * ModulationStage and then AlienReverb, with no voices. peakOf and powerDb measure windows of the
 * results.
 */
#include "RealtimeCounter.h"
#include "TestSignals.h"

#include "engine/AlienReverb.h"
#include "engine/BrastonixProcessor.h"
#include "engine/ModulationStage.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
using Settings = std::vector<std::pair<const char*, float>>;

constexpr int blockSize = 512;

void setParameter (BrastonixProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    // Takes a value in the parameter's own range and converts it to the 0-to-1 form
    // setValueNotifyingHost expects.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float rawValue (BrastonixProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// Every stage at the top of its feedback and size, the output gain at its maximum.
const Settings extremeSettings {
    { ParameterIDs::modOn, 1.0f },    { ParameterIDs::modMode, 1.0f },  { ParameterIDs::modRate, 15.0f },
    { ParameterIDs::modDepth, 1.0f }, { ParameterIDs::modMix, 1.0f },   { ParameterIDs::dlyOn, 1.0f },
    { ParameterIDs::dlySync, 0.0f },  { ParameterIDs::dlyTime, 20.0f }, { ParameterIDs::dlyFb, 1.25f },
    { ParameterIDs::dlyWow, 1.0f },   { ParameterIDs::dlyMix, 1.0f },   { ParameterIDs::rvbOn, 1.0f },
    { ParameterIDs::rvbSize, 1.0f },  { ParameterIDs::rvbDecay, 1.0f }, { ParameterIDs::rvbMix, 1.0f },
    { ParameterIDs::outGain, 12.0f },
};

struct ProcessorRender
{
    // One vector per channel, each the concatenation of every rendered block.
    std::vector<std::vector<float>> channels;
    // Heap allocations summed over all processBlock calls; the extreme test requires 0.
    int64_t allocations = 0;
};

// Plays a chord for noteSeconds, then renders on until totalSeconds, all through
// processBlock in host-sized blocks.
ProcessorRender renderProcessor (const Settings& settings, double sampleRate, int numChannels, double noteSeconds,
                                 double totalSeconds)
{
    BrastonixProcessor processor;

    for (const auto& [id, value] : settings)
        setParameter (processor, id, value);

    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    ProcessorRender render;
    render.channels.resize (static_cast<size_t> (numChannels));

    // Counted in whole blocks: 0.5 s at 44100 Hz is 22050 samples, so the note-off falls in block
    // 43, at sample 22016.
    const auto noteOffBlock = static_cast<int> (noteSeconds * sampleRate) / blockSize;
    // 1.5 s at 44100 Hz gives 129 blocks, or 66048 samples; any partial block at the end is
    // dropped.
    const auto numBlocks = static_cast<int> (totalSeconds * sampleRate) / blockSize;

    for (int block = 0; block < numBlocks; ++block)
    {
        // Cleared each block so that each note-on and note-off is sent once.
        midi.clear();

        // Notes two octaves apart, all started at velocity 127 in block 0 and released in the same
        // block.
        for (const int note : { 36, 60, 84 })
        {
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (127)), 0);
            else if (block == noteOffBlock)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
        }

        // The scope covers only processBlock, so copying the output below adds no allocations.
        const RealtimeCounter::Scope allocations;
        processor.processBlock (buffer, midi);
        render.allocations += allocations.counts().allocations;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);
            render.channels[static_cast<size_t> (channel)].insert (render.channels[static_cast<size_t> (channel)].end(),
                                                                   samples, samples + blockSize);
        }
    }

    return render;
}

float peakOf (const std::vector<float>& samples, size_t begin, size_t end)
{
    // Largest absolute sample in [begin, end); an empty range gives 0.
    float peak = 0.0f;

    for (size_t i = begin; i < end; ++i)
        peak = std::max (peak, std::abs (samples[i]));

    return peak;
}
} // namespace

TEST (SignalChain, EveryStageAtItsExtremesStaysFiniteAndWithinTheSoftClip)
{
    float loudest = 0.0f;

    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const int numChannels : { 2, 1 })
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, " << numChannels << " channel(s)");

            const auto render = renderProcessor (extremeSettings, sampleRate, numChannels, 0.5, 1.5);
            // processBlock must not allocate, even with every stage at its extremes.
            EXPECT_EQ (render.allocations, 0);

            for (const auto& channel : render.channels)
            {
                for (const float sample : channel)
                    ASSERT_TRUE (std::isfinite (sample));

                const float peak = peakOf (channel, 0, channel.size());
                // 0.95 is the ceiling that softClip holds in SoftClipTest.
                EXPECT_LE (peak, 0.95f);
                loudest = std::max (loudest, peak);
            }
        }
    }

    // If every render were silent, the bounds above would prove nothing, so the test skips instead
    // of passing.
    if (loudest == 0.0f)
        GTEST_SKIP() << "the voices made no sound, so only silence passed the chain";
}

TEST (SignalChain, DefaultSettingsReturnToExactSilence)
{
    // A separate default instance reports the tail that the rendering processor will also report.
    const double tailSeconds = BrastonixProcessor().getTailLengthSeconds();
    // Empty settings leave every parameter at its default; the render covers half a second of
    // chord plus the reported tail.
    const auto render = renderProcessor ({}, 44100.0, 2, 0.5, 0.5 + tailSeconds);

    for (const auto& channel : render.channels)
    {
        const size_t lastBlock = channel.size() - static_cast<size_t> (blockSize);
        // Exactly zero in the last block, not just small.
        EXPECT_EQ (peakOf (channel, lastBlock, channel.size()), 0.0f);
    }

    if (peakOf (render.channels[0], 0, render.channels[0].size()) == 0.0f)
        GTEST_SKIP() << "the voices made no sound, so only silence passed the chain";
}

// The stages on their own, fed with noise in place of the voices, in the chain's order
// and with the processor's denormal flushing.
namespace
{
struct StageChain
{
    ModulationStage modulationStage;
    AlienReverb alienReverb;

    void prepare (double sampleRate)
    {
        modulationStage.prepare (sampleRate);
        alienReverb.prepare (sampleRate);
    }

    // Noise for inputSeconds, then silence; left and right get different noise.
    std::pair<std::vector<float>, std::vector<float>> render (double sampleRate, double inputSeconds,
                                                              double totalSeconds, int modMode, float modRate,
                                                              float modDepth, float modMix, float rvbSize,
                                                              float rvbDecay, float rvbMetal, float rvbMix)
    {
        // Flushes denormals as the processor does, so the tails decay the same way here.
        const juce::ScopedNoDenormals noDenormals;
        const auto numSamples = static_cast<size_t> (totalSeconds * sampleRate);
        const auto inputSamples = static_cast<size_t> (inputSeconds * sampleRate);
        // Different seeds give left and right uncorrelated noise.
        auto left = whiteNoise (numSamples, 11), right = whiteNoise (numSamples, 12);
        std::fill (left.begin() + static_cast<std::ptrdiff_t> (inputSamples), left.end(), 0.0f);
        std::fill (right.begin() + static_cast<std::ptrdiff_t> (inputSamples), right.end(), 0.0f);

        for (size_t start = 0; start < numSamples; start += blockSize)
        {
            // The last block may be short: 2.5 s at 44100 Hz is 110250 samples, which is 215 full
            // blocks and one of 170.
            const int count = static_cast<int> (std::min<size_t> (blockSize, numSamples - start));
            // Modulation runs before reverb, both in place on the same stretch of samples.
            modulationStage.process (&left[start], &right[start], count, modMode, modRate, modDepth, modMix);
            alienReverb.process (&left[start], &right[start], count, rvbSize, rvbDecay, rvbMetal, rvbMix);
        }

        return { std::move (left), std::move (right) };
    }
};
} // namespace

TEST (SignalChain, StagesAtTheirExtremesStayFiniteAndDecay)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        for (const float metal : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " Hz, metal " << metal);

            // Flanger at feedback 0.95, reverb at full size and a 60 s decay time.
            StageChain chain;
            chain.prepare (sampleRate);
            const auto [left, right] =
                chain.render (sampleRate, 0.5, 2.5, 1, 15.0f, 1.0f, 1.0f, 1.0f, 1.0f, metal, 1.0f);

            // At 44100 Hz a quarter is 11025 samples, and the input ends at sample 22050.
            const auto quarter = static_cast<size_t> (sampleRate * 0.25);
            const auto inputEnd = static_cast<size_t> (sampleRate * 0.5);

            for (const auto* channel : { &left, &right })
            {
                for (const float sample : *channel)
                    ASSERT_TRUE (std::isfinite (sample));

                // Once the input stops the tail only falls.
                const double early = powerDb (*channel, inputEnd, inputEnd + quarter);
                const double late = powerDb (*channel, channel->size() - quarter, channel->size());
                // The last quarter second must be more than 1 dB quieter than the first quarter
                // second after the input stops.
                EXPECT_LT (late, early - 1.0);
            }
        }
    }
}

TEST (SignalChain, StagesAtDefaultSettingsDieAwayWithinTheTail)
{
    BrastonixProcessor defaults;
    const double tailSeconds = defaults.getTailLengthSeconds();

    StageChain chain;
    chain.prepare (44100.0);
    const auto [left, right] =
        chain.render (44100.0, 0.5, 0.5 + tailSeconds, static_cast<int> (rawValue (defaults, ParameterIDs::modMode)),
                      rawValue (defaults, ParameterIDs::modRate), rawValue (defaults, ParameterIDs::modDepth),
                      rawValue (defaults, ParameterIDs::modMix), rawValue (defaults, ParameterIDs::rvbSize),
                      rawValue (defaults, ParameterIDs::rvbDecay), rawValue (defaults, ParameterIDs::rvbMetal),
                      rawValue (defaults, ParameterIDs::rvbMix));

    // A full-scale input has fallen below -140 dB, under the noise floor of 24-bit audio,
    // by the end of the tail that the processor reports to the host.
    for (const auto* channel : { &left, &right })
    {
        // 44100 samples is one second at the only rate this test renders.
        const auto lastSecond = channel->size() - 44100;
        EXPECT_LT (peakOf (*channel, lastSecond, channel->size()), 1.0e-7f);
    }
}
