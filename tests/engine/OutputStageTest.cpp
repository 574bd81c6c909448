/*
 * Checks OutputStage, a stereo stage that is prepared with a sample rate and then processes left
 * and right buffers in place. Sines, constants, an impulse and silence go through processInBlocks,
 * and the tests check four things: silence comes out as exact zero after a tail and after a new
 * prepare, a settled constant follows a fixed tanh curve, an impulse appears after a fixed delay,
 * and one buffer given as both channels ends with the right-channel result. A stage that was never
 * prepared must leave the audio untouched.
 */
#include "engine/OutputStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 44100.0;

std::vector<float> sine (int numSamples, float amplitude, float hz)
{
    std::vector<float> samples (static_cast<size_t> (numSamples));

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * std::sin (6.2831855f * hz * static_cast<float> (i) / static_cast<float> (rate));

    return samples;
}

// Runs the stage over a copy of the input in blocks, as the processor would.
void processInBlocks (OutputStage& stage, std::vector<float>& left, std::vector<float>& right)
{
    constexpr int blockSize = 512;
    const int numSamples = static_cast<int> (left.size());

    // The last block can be short: 44100 samples make 86 full blocks of 512 (44032) and one block
    // of 68.
    for (int start = 0; start < numSamples; start += blockSize)
        stage.process (left.data() + start, right.data() + start, std::min (blockSize, numSamples - start));
}
} // namespace

TEST (OutputStage, SilenceComesBackAsExactZero)
{
    OutputStage stage;
    stage.prepare (rate);

    // A sound, then a second of silence: the filters' remnants must not hang on.
    auto left = sine (44100, 0.8f, 440.0f), right = sine (44100, -0.5f, 60.0f);
    // From sample 3000 (about 68 ms) on, both inputs are silent.
    std::fill (left.begin() + 3000, left.end(), 0.0f);
    std::fill (right.begin() + 3000, right.end(), 0.0f);
    processInBlocks (stage, left, right);

    // Sample 3100 lies after the input stops, so a nonzero value shows that the stage carries
    // sound past the end of its input.
    EXPECT_NE (left[3100], 0.0f);
    // The comparison is exact, so output that is merely tiny still fails; 10000 samples is about
    // 0.23 s.
    EXPECT_TRUE (std::all_of (left.end() - 10000, left.end(), [] (float s) { return s == 0.0f; }));
    EXPECT_TRUE (std::all_of (right.end() - 10000, right.end(), [] (float s) { return s == 0.0f; }));

    // A fresh prepare: silence in gives exact zero out from the first sample.
    auto noisyLeft = sine (3000, 0.8f, 440.0f), noisyRight = sine (3000, -0.5f, 300.0f);
    processInBlocks (stage, noisyLeft, noisyRight);
    // The stage has just processed loud material, so this prepare must clear every state for the
    // silent run below to come out at zero.
    stage.prepare (rate);
    std::vector<float> silentLeft (3000, 0.0f), silentRight (3000, 0.0f);
    processInBlocks (stage, silentLeft, silentRight);

    EXPECT_TRUE (std::all_of (silentLeft.begin(), silentLeft.end(), [] (float s) { return s == 0.0f; }));
    EXPECT_TRUE (std::all_of (silentRight.begin(), silentRight.end(), [] (float s) { return s == 0.0f; }));
}

TEST (OutputStage, SettledConstantInputFollowsTheSaturationCurve)
{
    for (float u : { -0.6f, 0.05f, 0.5f, 1.0f })
    {
        OutputStage stage;
        stage.prepare (rate);
        std::vector<float> left (6000, u), right (6000, u);
        processInBlocks (stage, left, right);

        // tanh(0.04) is subtracted so that zero in gives zero out. For u = 0.5: (tanh 0.59 − tanh
        // 0.04) × 1.22 × 0.92 ≈ (0.5299 − 0.0400) × 1.1224 ≈ 0.550. The 6000 samples give the
        // stage time to settle.
        const double expected = (std::tanh (1.1 * u + 0.04) - std::tanh (0.04)) * 1.22 * 0.92;
        EXPECT_NEAR (left.back(), expected, 1.0e-5) << "u = " << u;
        EXPECT_NEAR (right.back(), expected, 1.0e-5) << "u = " << u;
    }
}

TEST (OutputStage, ImpulseEmergesAfterTheBaseDelay)
{
    OutputStage stage;
    stage.prepare (rate);
    std::vector<float> left (200, 0.0f), right (200, 0.0f);
    left[0] = right[0] = 0.5f;
    processInBlocks (stage, left, right);

    // 66.15 samples read after the current sample has been written: the impulse reaches
    // the output 65 samples later.
    for (size_t i = 0; i < 65; ++i)
    {
        // ASSERT stops at the first nonzero sample, so the failure names the earliest leak.
        ASSERT_EQ (left[i], 0.0f) << "sample " << i;
        ASSERT_EQ (right[i], 0.0f) << "sample " << i;
    }

    EXPECT_GT (left[65], 0.1f);
    EXPECT_GT (right[65], 0.1f);
}

TEST (OutputStage, OneChannelEndsWithTheRightChannelResult)
{
    const auto input = sine (30000, 0.7f, 1000.0f);

    OutputStage stereo;
    stereo.prepare (rate);
    auto left = input, right = input;
    processInBlocks (stereo, left, right);

    OutputStage mono;
    mono.prepare (rate);
    auto channel = input;
    // Both channel pointers point at one buffer. The result equals the stereo right channel, so
    // the right side's write is the one that lasts.
    processInBlocks (mono, channel, channel);

    bool sidesDiffer = false;

    for (size_t i = 0; i < input.size(); ++i)
    {
        ASSERT_EQ (channel[i], right[i]) << "sample " << i;
        // Left and right had identical inputs, so any difference between them comes from the stage
        // itself.
        sidesDiffer = sidesDiffer || left[i] != right[i];
    }

    EXPECT_TRUE (sidesDiffer) << "the wobble should pull the two sides apart";
}

TEST (OutputStage, ProcessBeforePrepareLeavesTheAudioAlone)
{
    OutputStage stage;
    auto left = sine (64, 0.5f, 440.0f), right = sine (64, 0.25f, 440.0f);
    const auto originalLeft = left, originalRight = right;

    // No prepare was called, so the output must be bit-identical to the input.
    stage.process (left.data(), right.data(), 64);

    EXPECT_EQ (left, originalLeft);
    EXPECT_EQ (right, originalRight);
}
