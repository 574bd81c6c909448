#include "RealtimeCounter.h"
#include "StageChecks.h"
#include "TestSignals.h"

#include "engine/ModulationStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace
{
constexpr double rate44k = 44100.0;

struct Settings
{
    int mode = 0;
    float rate = 2.0f;
    float depth = 0.5f;
    float mix = 1.0f;
};

void run (ModulationStage& stage, std::vector<float>& left, std::vector<float>& right, const Settings& s)
{
    stage.process (left.data(), right.data(), static_cast<int> (left.size()), s.mode, s.rate, s.depth, s.mix);
}

// Both channels' response to a unit impulse, from a freshly prepared stage at 44100 Hz.
std::pair<std::vector<float>, std::vector<float>> impulseResponse (size_t numSamples, const Settings& settings)
{
    ModulationStage stage;
    stage.prepare (rate44k);
    std::vector<float> left (numSamples, 0.0f);
    left[0] = 1.0f;
    auto right = left;
    run (stage, left, right, settings);
    return { std::move (left), std::move (right) };
}

// Sum and centre of gravity (in samples) of a stretch of an impulse response: an
// interpolated read at a fractional delay d spreads the impulse over two samples whose
// centre of gravity is exactly d.
struct Echo
{
    double sum = 0.0;
    double delay = 0.0;
};

Echo measureEcho (const std::vector<float>& response, size_t begin, size_t end)
{
    Echo echo;
    double weighted = 0.0;

    for (size_t i = begin; i < end; ++i)
    {
        echo.sum += response[i];
        weighted += static_cast<double> (i) * response[i];
    }

    echo.delay = weighted / echo.sum;
    return echo;
}
} // namespace

TEST (ModulationStage, QuietMixOrMissingPrepareLeavesAudioAndStateUntouched)
{
    expectQuietOrUnpreparedCallsAreInvisible<ModulationStage> (rate44k,
                                                               [] (auto& stage, auto& left, auto& right, float mix) {
                                                                   run (stage, left, right, { 0, 2.0f, 0.5f, mix });
                                                               });
}

TEST (ModulationStage, ZeroDepthGivesTheModesConstantDelayAndFeedback)
{
    struct Case
    {
        int mode;
        double delay;
        double feedback;
    };

    // 2 and -1 are not valid choices and must run as chorus.
    for (const auto& c :
         { Case { 1, 52.92, 0.45 }, Case { 0, 529.2, 0.0 }, Case { 2, 529.2, 0.0 }, Case { -1, 529.2, 0.0 } })
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode);

        // Long enough for the second echo, short of the third.
        const auto [left, right] = impulseResponse (static_cast<size_t> (c.delay * 2.5), { c.mode, 5.0f, 0.0f, 1.0f });

        for (const auto* channel : { &left, &right })
        {
            const auto firstEnd = static_cast<size_t> (c.delay * 1.5);
            const auto first = measureEcho (*channel, 1, firstEnd);
            const auto second = measureEcho (*channel, firstEnd, channel->size());

            EXPECT_NEAR (first.delay, c.delay, 1.0e-3);
            EXPECT_NEAR (first.sum, 1.0, 1.0e-6);
            EXPECT_NEAR (second.sum / first.sum, c.feedback, 1.0e-6);

            if (c.feedback > 0.0)
            {
                EXPECT_NEAR (second.delay, 2.0 * c.delay, 1.0e-3);
            }
        }
    }
}

TEST (ModulationStage, RightOscillatorLeadsByAQuarterCycle)
{
    struct Case
    {
        int mode;
        double leftDelay;  // oscillator at the middle of its swing
        double rightDelay; // oscillator at the top of its swing
    };

    for (const auto& c : { Case { 0, 17.0 * 44.1, 22.0 * 44.1 }, Case { 1, 1.775 * 44.1, 2.35 * 44.1 } })
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode);

        // A rate of 0 holds the oscillator at phase 0.
        const auto [left, right] =
            impulseResponse (static_cast<size_t> (c.rightDelay * 1.5), { c.mode, 0.0f, 1.0f, 1.0f });

        // Each window ends before the channel's second echo.
        EXPECT_NEAR (measureEcho (left, 1, static_cast<size_t> (c.leftDelay * 1.5)).delay, c.leftDelay, 1.0e-3);
        EXPECT_NEAR (measureEcho (right, 1, right.size()).delay, c.rightDelay, 1.0e-3);
    }
}

TEST (ModulationStage, OutOfRangeModesRunAsChorus)
{
    const auto input = whiteNoise (4000, 2);
    ModulationStage chorus;
    chorus.prepare (rate44k);
    auto chorusL = input, chorusR = input;
    run (chorus, chorusL, chorusR, { 0, 3.0f, 0.7f, 0.8f });

    for (const int mode : { 2, -1, 7 })
    {
        ModulationStage stage;
        stage.prepare (rate44k);
        auto left = input, right = input;
        run (stage, left, right, { mode, 3.0f, 0.7f, 0.8f });
        EXPECT_EQ (left, chorusL) << "mode " << mode;
        EXPECT_EQ (right, chorusR) << "mode " << mode;
    }
}

TEST (ModulationStage, FedBackSamplesStayWithinTwo)
{
    // A loud square wave into the flanger at its strongest feedback (0.95).
    std::vector<float> left (22050);

    for (size_t i = 0; i < left.size(); ++i)
        left[i] = (i / 220) % 2 == 0 ? 4.0f : -4.0f;

    auto right = left;
    ModulationStage stage;
    stage.prepare (rate44k);
    run (stage, left, right, { 1, 15.0f, 1.0f, 1.0f });

    for (size_t line = 0; line < 2; ++line)
    {
        const auto& stored = stage.getLine (line).buffer;
        const auto [lowest, highest] = std::minmax_element (stored.begin(), stored.end());
        EXPECT_EQ (*lowest, -2.0f);
        EXPECT_EQ (*highest, 2.0f);
    }

    for (const auto* channel : { &left, &right })
        for (const float sample : *channel)
            ASSERT_TRUE (std::isfinite (sample));
}

TEST (ModulationStage, OscillatorPhaseAdvancesByRateOverSampleRate)
{
    struct Case
    {
        double sampleRate;
        float rate;
        int blocks;
        int blockSize;
        double expectedPhase;
    };

    for (const auto& c : { Case { 44100.0, 1.0f, 1, 55125, 0.25 }, Case { 44100.0, 7.0f, 3, 512, 0.2438095 },
                           Case { 48000.0, 15.0f, 20, 500, 0.125 }, Case { 96000.0, 0.05f, 4, 1024, 0.0021333 } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << c.rate << " Hz");

        ModulationStage stage;
        stage.prepare (c.sampleRate);
        std::vector<float> left (static_cast<size_t> (c.blockSize), 0.0f), right = left;

        for (int block = 0; block < c.blocks; ++block)
            run (stage, left, right, { 0, c.rate, 0.5f, 1.0f });

        // Each single-precision addition may round by a quarter of an epsilon.
        const double tolerance = c.blocks * c.blockSize * std::numeric_limits<float>::epsilon() * 0.25 + 1.0e-6;
        EXPECT_NEAR (stage.getLfoPhase(), c.expectedPhase, tolerance);
    }
}

TEST (ModulationStage, OneChannelRunsTheRightStepOnTheLeftResult)
{
    const Settings settings { 1, 1.5f, 0.6f, 0.8f };
    const float dry = 1.0f - 0.5f * settings.mix;
    const auto input = whiteNoise (3000, 3);

    ModulationStage stereo;
    stereo.prepare (rate44k);
    auto stereoL = input, stereoR = input;
    run (stereo, stereoL, stereoR, settings);

    ModulationStage mono;
    mono.prepare (rate44k);
    auto channel = input;
    mono.process (channel.data(), channel.data(), static_cast<int> (channel.size()), settings.mode, settings.rate,
                  settings.depth, settings.mix);

    // Stereo with equal inputs gives dry u + mix tapL and dry u + mix tapR; one channel
    // must give dry (dry u + mix tapL) + mix tapR.
    for (size_t i = 0; i < input.size(); ++i)
    {
        const float wetRight = stereoR[i] - dry * input[i];
        ASSERT_NEAR (channel[i], dry * stereoL[i] + wetRight, 1.0e-6) << "sample " << i;
    }
}

TEST (ModulationStage, ProcessAllocatesNothing)
{
    ModulationStage stage;
    stage.prepare (rate44k);
    auto left = whiteNoise (512, 4), right = left;

    const RealtimeCounter::Scope allocations;
    run (stage, left, right, { 1, 5.0f, 1.0f, 1.0f });
    EXPECT_EQ (allocations.counts().allocations, 0);
}
