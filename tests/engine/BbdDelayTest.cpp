#include "engine/BbdDelay.h"
#include "engine/OutputStage.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 44100.0;
constexpr int blockSize = 512;

struct Settings
{
    float delaySeconds = 0.02f;
    float feedback = 0.0f;
    float color = 3500.0f;
    float wow = 0.0f;
    float mix = 1.0f;
};

// In place, in blocks, as the processor calls it; left and right may be the same vector.
void processInBlocks (BbdDelay& delay, std::vector<float>& left, std::vector<float>& right, const Settings& s)
{
    const int numSamples = static_cast<int> (left.size());

    for (int start = 0; start < numSamples; start += blockSize)
        delay.process (left.data() + start, right.data() + start, std::min (blockSize, numSamples - start),
                       s.delaySeconds, s.feedback, s.color, s.wow, s.mix);
}

std::vector<float> noise (int numSamples, float amplitude, unsigned seed)
{
    std::minstd_rand generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);
    std::vector<float> samples (static_cast<size_t> (numSamples));

    for (auto& s : samples)
        s = distribution (generator);

    return samples;
}

// Recording fills both lines with the ramp 0, 1, 2, ...; an active block with silent input and
// no feedback then outputs the ramp value d samples back, g - d at global sample g, so the
// delay used at every sample can be read off the output.
class DelayProbe
{
public:
    DelayProbe() { delay.prepare (rate); }

    // Whatever delay time is passed must not matter while recording.
    void recordRamp (int numSamples)
    {
        std::vector<float> left (static_cast<size_t> (numSamples));

        for (auto& s : left)
            s = static_cast<float> (written++);

        auto right = left;
        processInBlocks (delay, left, right, { 0.02f, 0.0f, 3500.0f, 0.0f, 0.0f });
    }

    void emptyCall (float delaySeconds)
    {
        delay.process (nullptr, nullptr, 0, delaySeconds, 0.0f, 3500.0f, 0.0f, 1.0f);
    }

    // The left and right delays, in samples, used at each sample of an active render.
    std::pair<std::vector<double>, std::vector<double>> measure (int numSamples, float delaySeconds, float wow)
    {
        std::vector<float> left (static_cast<size_t> (numSamples), 0.0f), right = left;
        processInBlocks (delay, left, right, { delaySeconds, 0.0f, 3500.0f, wow, 1.0f });

        std::vector<double> leftDelays, rightDelays;

        for (size_t i = 0; i < left.size(); ++i)
        {
            const auto g = static_cast<double> (written++);
            leftDelays.push_back (g - left[i]);
            rightDelays.push_back (g - right[i]);
        }

        return { leftDelays, rightDelays };
    }

private:
    BbdDelay delay;
    long written = 0;
};

// From 22050 samples (0.5 s) towards 11025 (0.25 s) by 0.0004 of the distance per sample.
void expectGlideFrom22050To11025 (DelayProbe& probe)
{
    const auto [leftDelays, rightDelays] = probe.measure (3000, 0.25f, 0.0f);

    for (size_t i = 0; i < leftDelays.size(); ++i)
    {
        const double expected = 11025.0 + 11025.0 * std::pow (1.0 - 0.0004, static_cast<double> (i + 1));
        ASSERT_NEAR (leftDelays[i], expected, 0.05) << "sample " << i;
        ASSERT_NEAR (rightDelays[i], expected * 1.013, 0.1) << "sample " << i;
    }
}

// Sum and centre of what a channel holds in [from, to): an impulse read at a fractional delay
// lands on two samples whose weighted centre is that delay.
std::pair<double, double> sumAndCentre (const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0, moment = 0.0;

    for (size_t i = from; i < to; ++i)
    {
        sum += samples[i];
        moment += samples[i] * static_cast<double> (i);
    }

    return { sum, sum != 0.0 ? moment / sum : -1.0 };
}
} // namespace

struct SwingCase
{
    float delaySeconds;
    float wow;
    double centre; // samples
};

void PrintTo (const SwingCase& c, std::ostream* os) { *os << c.delaySeconds << " s, wow " << c.wow; }

class BbdDelaySwing : public ::testing::TestWithParam<SwingCase>
{
};

TEST_P (BbdDelaySwing, DelayIsTheLimitedTimeSwungByWowWithTheRightSideLonger)
{
    const auto [delaySeconds, wow, centre] = GetParam();
    DelayProbe probe;
    probe.recordRamp (115000); // more than the line holds
    // What the block writes must not come round within it.
    const auto [leftDelays, rightDelays] =
        probe.measure (std::min (20000, static_cast<int> (centre) - 10), delaySeconds, wow);

    const double swing = centre * 0.025 * wow * wow;
    EXPECT_NEAR (*std::max_element (leftDelays.begin(), leftDelays.end()), centre + swing, 0.5);
    EXPECT_NEAR (*std::min_element (leftDelays.begin(), leftDelays.end()), centre - swing, 0.5);

    for (size_t i = 0; i < leftDelays.size(); ++i)
        ASSERT_NEAR (rightDelays[i], leftDelays[i] * 1.013, 0.05) << "sample " << i;
}

// 20000 samples cover a whole wow cycle for wow 0.5 and 1. At 3.0 s limited to 2.4 s, wow 1
// puts the right read at its longest, which must still fit the line.
INSTANTIATE_TEST_SUITE_P (Cases, BbdDelaySwing,
                          ::testing::Values (SwingCase { 0.01f, 0.0f, 882.0 }, SwingCase { 0.5f, 0.0f, 22050.0 },
                                             SwingCase { 3.0f, 0.0f, 105840.0 }, SwingCase { 0.5f, 0.5f, 22050.0 },
                                             SwingCase { 3.0f, 1.0f, 105840.0 }));

TEST (BbdDelay, FirstActiveBlockStartsAtItsTargetThenGlides)
{
    DelayProbe probe;
    probe.recordRamp (30000);

    const auto [leftDelays, rightDelays] = probe.measure (256, 0.5f, 0.0f);

    for (size_t i = 0; i < leftDelays.size(); ++i)
        ASSERT_NEAR (leftDelays[i], 22050.0, 0.01) << "sample " << i;

    expectGlideFrom22050To11025 (probe);
}

TEST (BbdDelay, EmptyActiveCallSetsTheDelayAndRecordingKeepsIt)
{
    DelayProbe probe;
    probe.emptyCall (0.5f);
    probe.recordRamp (30000);

    expectGlideFrom22050To11025 (probe);
}

TEST (BbdDelay, FeedbackDecidesWhetherTheEchoRepeats)
{
    for (float feedback : { 0.0f, 0.45f, 1.25f })
    {
        BbdDelay delay;
        delay.prepare (rate);
        std::vector<float> left (3000, 0.0f), right (3000, 0.0f);
        left[0] = 0.5f;
        right[0] = -0.25f;
        processInBlocks (delay, left, right, { 0.02f, feedback, 3500.0f, 0.0f, 0.6f });

        EXPECT_EQ (left[0], 0.5f) << "the dry signal passes at full level";

        // The first echo of each side is the saturated input, 882 samples later on the left
        // and 1.013 times that on the right.
        const auto [leftSum, leftCentre] = sumAndCentre (left, 1, 1000);
        const auto [rightSum, rightCentre] = sumAndCentre (right, 1, 1000);
        EXPECT_NEAR (leftSum, std::tanh (0.9 * 0.5) * 0.6, 1.0e-5) << "feedback " << feedback;
        EXPECT_NEAR (leftCentre, 882.0, 0.01) << "feedback " << feedback;
        EXPECT_NEAR (rightSum, std::tanh (0.9 * -0.25) * 0.6, 1.0e-5) << "feedback " << feedback;
        EXPECT_NEAR (rightCentre, 882.0 * 1.013, 0.01) << "feedback " << feedback;

        const bool repeats = std::any_of (left.begin() + 1000, left.end(), [] (float s) { return s != 0.0f; });
        EXPECT_EQ (repeats, feedback > 0.0f) << "feedback " << feedback;
    }
}

TEST (BbdDelay, ZeroMixPassesTheAudioAndRecordsItRaw)
{
    BbdDelay delay;
    delay.prepare (rate);

    // Recording: the audio is untouched, and stored without saturation.
    std::vector<float> left (100, 0.0f), right (100, 0.0f);
    left[0] = 2.0f;
    right[0] = 2.0f;
    const auto dryLeft = left, dryRight = right;
    processInBlocks (delay, left, right, { 0.02f, 0.45f, 3500.0f, 0.25f, 0.0f });
    EXPECT_EQ (left, dryLeft);
    EXPECT_EQ (right, dryRight);

    // Switched on: the raw recording is the first echo, 882 samples after it went in.
    std::vector<float> wetLeft (1000, 0.0f), wetRight (1000, 0.0f);
    processInBlocks (delay, wetLeft, wetRight, { 0.02f, 0.0f, 3500.0f, 0.0f, 0.5f });
    EXPECT_EQ (wetLeft[882 - 100], 1.0f);
    EXPECT_NEAR (sumAndCentre (wetRight, 0, wetRight.size()).first, 1.0, 1.0e-5);
}

TEST (BbdDelay, OneChannelReceivesBothEchoes)
{
    const auto input = noise (6000, 0.8f, 7);
    const Settings active { 0.02f, 0.8f, 3000.0f, 0.5f, 0.7f };
    const Settings recording { 0.02f, 0.8f, 3000.0f, 0.5f, 0.0f };

    BbdDelay stereo, mono;
    stereo.prepare (rate);
    mono.prepare (rate);

    // Active, then recording, then active again: both lines see the same input u, so the one
    // channel must hold u + mix x (tapL + tapR), that is left + right - u of a stereo run.
    for (const auto* settings : { &active, &recording, &active })
    {
        auto left = input, right = input, channel = input;
        processInBlocks (stereo, left, right, *settings);
        processInBlocks (mono, channel, channel, *settings);

        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (channel[i], left[i] + right[i] - input[i], 1.0e-5) << "sample " << i;
    }
}

TEST (BbdDelay, PrepareForgetsEchoesAndTheDelay)
{
    BbdDelay delay;
    delay.prepare (rate);
    auto left = noise (30000, 0.9f, 3), right = noise (30000, 0.9f, 4);
    processInBlocks (delay, left, right, { 0.5f, 0.9f, 3500.0f, 0.3f, 0.5f });

    delay.prepare (rate);
    std::vector<float> afterLeft (2000, 0.0f), afterRight (2000, 0.0f);
    afterLeft[0] = 0.5f;
    processInBlocks (delay, afterLeft, afterRight, { 0.02f, 0.0f, 3500.0f, 0.0f, 1.0f });

    // Only the new impulse and its echo, at once at the new time: no old echo, no glide.
    EXPECT_TRUE (std::all_of (afterRight.begin(), afterRight.end(), [] (float s) { return s == 0.0f; }));
    EXPECT_NEAR (sumAndCentre (afterLeft, 1, afterLeft.size()).second, 882.0, 0.01);
}

TEST (BbdDelay, ProcessBeforePrepareLeavesTheAudioAlone)
{
    for (float mix : { 0.0f, 0.5f })
    {
        BbdDelay delay;
        auto left = noise (64, 0.5f, 1), right = noise (64, 0.5f, 2);
        const auto dryLeft = left, dryRight = right;

        delay.process (left.data(), right.data(), 64, 0.3f, 0.5f, 3500.0f, 0.25f, mix);

        EXPECT_EQ (left, dryLeft);
        EXPECT_EQ (right, dryRight);
    }
}

// The delay followed by the output stage, as in the chain, with denormals flushed as the
// processor does for every block.
class EchoTail : public ::testing::Test
{
protected:
    EchoTail()
    {
        delay.prepare (rate);
        output.prepare (rate);
    }

    struct Result
    {
        size_t delayEnd = 0;  // one past the last sample out of the delay that was not exactly zero
        size_t outputEnd = 0; // the same after the output stage
        float peak = 0.0f;    // largest magnitude after the output stage
    };

    // A second of loud noise, then silence.
    Result render (double seconds, const Settings& s, bool sweepDelayTime)
    {
        juce::ScopedNoDenormals noDenormals;
        const auto numSamples = static_cast<int> (seconds * rate);
        std::minstd_rand generator (11);
        std::uniform_real_distribution<float> level (-1.0f, 1.0f), time (0.01f, 3.0f);
        Result result;

        for (int start = 0; start < numSamples; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const bool sounding = start + i < static_cast<int> (rate);
                left[static_cast<size_t> (i)] = sounding ? level (generator) : 0.0f;
                right[static_cast<size_t> (i)] = sounding ? level (generator) : 0.0f;
            }

            const float delaySeconds = sweepDelayTime ? time (generator) : s.delaySeconds;
            delay.process (left.data(), right.data(), blockSize, delaySeconds, s.feedback, s.color, s.wow, s.mix);
            noteEnd (result.delayEnd, start);
            output.process (left.data(), right.data(), blockSize);
            noteEnd (result.outputEnd, start);

            for (int i = 0; i < blockSize; ++i)
            {
                for (float sample : { left[static_cast<size_t> (i)], right[static_cast<size_t> (i)] })
                {
                    if (! std::isfinite (sample))
                        ADD_FAILURE() << "not finite at sample " << start + i;

                    result.peak = std::max (result.peak, std::abs (sample));
                }
            }
        }

        return result;
    }

    void noteEnd (size_t& end, int start) const
    {
        for (int i = 0; i < blockSize; ++i)
            if (left[static_cast<size_t> (i)] != 0.0f || right[static_cast<size_t> (i)] != 0.0f)
                end = static_cast<size_t> (start + i + 1);
    }

    BbdDelay delay;
    OutputStage output;
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
};

TEST_F (EchoTail, MaximumFeedbackStaysFiniteAndBounded)
{
    // Delay time jumping every block keeps the glide busy; feedback 1.25 sustains itself.
    const auto result = render (60.0, { 0.5f, 1.25f, 12000.0f, 1.0f, 1.0f }, true);

    EXPECT_GT (result.outputEnd, static_cast<size_t> (59.0 * rate)) << "feedback above 1 should keep echoing";
    EXPECT_LE (result.peak, 1.2f) << "bounded by the saturation of the line and of the output stage";
}

TEST_F (EchoTail, DefaultEchoesDieOutToExactZero)
{
    // The default settings: 1/8 at 120 BPM, 45 % feedback, 3500 Hz colour, 25 % wow, 30 % mix.
    const auto result = render (40.0, { 0.25f, 0.45f, 3500.0f, 0.25f, 0.3f }, false);

    EXPECT_GT (result.outputEnd, static_cast<size_t> (2.0 * rate)) << "echoes should outlast the input";
    EXPECT_LT (result.delayEnd, static_cast<size_t> (36.0 * rate)) << "nothing may keep circulating in the lines";
    EXPECT_LT (result.outputEnd, static_cast<size_t> (36.0 * rate)) << "no remnant may hang in the filters";
    EXPECT_GT (result.peak, 0.1f);
}
