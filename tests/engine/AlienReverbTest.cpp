#include "RealtimeCounter.h"
#include "StageChecks.h"
#include "TestSignals.h"

#include "engine/AlienReverb.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
constexpr double rate44k = 44100.0;
constexpr size_t numLines = AlienReverb::numLines;

struct Settings
{
    float size = 0.3f;
    float decay = 0.4f;
    float metal = 0.5f;
    float mix = 1.0f;
};

void run (AlienReverb& reverb, std::vector<float>& left, std::vector<float>& right, const Settings& s)
{
    reverb.process (left.data(), right.data(), static_cast<int> (left.size()), s.size, s.decay, s.metal, s.mix);
}
} // namespace

TEST (AlienReverb, QuietMixOrMissingPrepareLeavesAudioAndStateUntouched)
{
    expectQuietOrUnpreparedCallsAreInvisible<AlienReverb> (rate44k,
                                                           [] (auto& stage, auto& left, auto& right, float mix) {
                                                               run (stage, left, right, { 0.3f, 0.4f, 0.5f, mix });
                                                           });
}

TEST (AlienReverb, LineLengthsFollowSizeMetalAndSampleRate)
{
    struct Case
    {
        double sampleRate;
        float size;
        float metal;
        std::array<float, numLines> lengths;
        size_t lineSize;
    };

    const float at48k = 48000.0f / 44100.0f;
    const float at96k = 96000.0f / 44100.0f;

    const Case cases[] = {
        { 44100.0, 0.0f, 0.0f, { 527.75f, 632.75f, 725.75f, 835.75f, 931.75f, 1052.75f, 1172.75f, 1299.25f }, 15443 },
        { 44100.0, 1.0f, 0.0f, { 4222.0f, 5062.0f, 5806.0f, 6686.0f, 7454.0f, 8422.0f, 9382.0f, 10394.0f }, 15443 },
        // The two shortest metal lines fall below the 32-sample floor.
        { 22050.0, 0.0f, 1.0f, { 32.0f, 32.0f, 32.875f, 38.875f, 46.625f, 52.375f, 57.625f, 63.625f }, 7726 },
        { 48000.0,
          0.0f,
          0.0f,
          { 527.75f * at48k, 632.75f * at48k, 725.75f * at48k, 835.75f * at48k, 931.75f * at48k, 1052.75f * at48k,
            1172.75f * at48k, 1299.25f * at48k },
          16808 },
        { 96000.0,
          1.0f,
          0.0f,
          { 4222.0f * at96k, 5062.0f * at96k, 5806.0f * at96k, 6686.0f * at96k, 7454.0f * at96k, 8422.0f * at96k,
            9382.0f * at96k, 10394.0f * at96k },
          33608 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, size " << c.size << ", metal " << c.metal);

        AlienReverb reverb;
        reverb.prepare (c.sampleRate);

        for (size_t i = 0; i < numLines; ++i)
            EXPECT_EQ (reverb.getLine (i).buffer.size(), c.lineSize);

        const auto lengths = reverb.lineLengths (c.size, c.metal);

        for (size_t i = 0; i < numLines; ++i)
            EXPECT_NEAR (lengths[i], c.lengths[i], c.lengths[i] * 1.0e-6f) << "line " << i;

        // The longest read, with the full modulation swing, stays inside the line.
        EXPECT_LT (lengths[numLines - 1] + 25.0f, static_cast<float> (c.lineSize - 3));
    }
}

TEST (AlienReverb, FeedbackGainLoses60DecibelsPerDecayTime)
{
    struct Case
    {
        float meanLength;
        float decay;
        float expected;
    };

    // 1000 samples at 44100 Hz last 22.676 ms; the decay time is 0.25 s at decay 0 and
    // 60.25 s at decay 1.
    for (const auto& c :
         { Case { 1000.0f, 0.0f, 0.53443f }, Case { 1000.0f, 1.0f, 0.99740f }, Case { 11025.0f, 0.0f, 1.0e-3f } })
    {
        const AlienReverb reverb;
        EXPECT_NEAR (reverb.feedbackGain (c.meanLength, c.decay), c.expected, c.expected * 2.0e-4f)
            << "mean " << c.meanLength << ", decay " << c.decay;
    }
}

TEST (AlienReverb, TailDecaysAtTheSetDecayTime)
{
    // decay 0.3: 60 dB in 0.25 + 60 x 0.027 = 1.87 s. The damping only takes the highs
    // faster, so the late tail follows the network gain.
    AlienReverb reverb;
    reverb.prepare (rate44k);
    std::vector<float> left (66150, 0.0f), right = left;
    left[0] = 1.0f;
    run (reverb, left, right, { 0.5f, 0.3f, 0.0f, 1.0f });

    for (const auto* channel : { &left, &right })
    {
        const double drop = powerDb (*channel, 22050, 33075) - powerDb (*channel, 44100, 55125);
        EXPECT_NEAR (drop, 60.0 * 0.5 / 1.87, 1.0);
    }
}

TEST (AlienReverb, DiffusersFeedTheNetworkWithTheirAllpassResponse)
{
    struct Case
    {
        bool leftInput;
        size_t period;
    };

    for (const auto& c : { Case { true, 512 }, Case { false, 601 } })
    {
        SCOPED_TRACE (c.leftInput ? "left" : "right");

        // At full size every line is longer than this block, so the lines only record the
        // damped network input: d[n] = (netIn[n] - d[n-1]) kd + d[n-1].
        AlienReverb reverb;
        reverb.prepare (rate44k);
        std::vector<float> left (3 * c.period + 100, 0.0f), right = left;
        (c.leftInput ? left : right)[0] = 1.0f;
        run (reverb, left, right, { 1.0f, 0.5f, 0.0f, 1.0f });

        const auto& recorded = reverb.getLine (0).buffer;
        const double kd = 1.0 - static_cast<double> (recorded[1]) / recorded[0];

        // 0.175 times -0.55, then 1 - 0.55^2 one diffuser length later, then 0.55 times
        // that per further length.
        std::vector<double> expected (left.size(), 0.0);
        expected[0] = 0.175 * -0.55;
        expected[c.period] = 0.175 * 0.6975;
        expected[2 * c.period] = 0.175 * 0.6975 * 0.55;
        expected[3 * c.period] = 0.175 * 0.6975 * 0.55 * 0.55;

        double previous = 0.0;

        for (size_t n = 0; n < left.size(); ++n)
        {
            const double netIn = previous + (recorded[n] - previous) / kd;
            ASSERT_NEAR (netIn, expected[n], 1.0e-6) << "sample " << n;
            previous = recorded[n];
        }

        for (size_t line = 1; line < numLines; ++line)
            EXPECT_EQ (reverb.getLine (line).buffer, recorded) << "line " << line;
    }
}

TEST (AlienReverb, DampingCutoffFollowsMetal)
{
    struct Case
    {
        float metal;
        double cutoff;
    };

    for (const auto& c : { Case { 0.0f, 8500.0 }, Case { 0.5f, 5500.0 }, Case { 1.0f, 2500.0 } })
    {
        // The lines first record the damping low-pass's response to the diffused impulse.
        AlienReverb reverb;
        reverb.prepare (rate44k);
        std::vector<float> left (4, 0.0f), right = left;
        left[0] = 1.0f;
        run (reverb, left, right, { 1.0f, 0.5f, c.metal, 1.0f });

        const auto& recorded = reverb.getLine (0).buffer;
        const double kd = 1.0 - static_cast<double> (recorded[1]) / recorded[0];
        EXPECT_NEAR (kd, 1.0 - std::exp (-2.0 * M_PI * c.cutoff / rate44k), 1.0e-5) << "metal " << c.metal;
    }
}

TEST (AlienReverb, EachLineReachesItsOutputChannelWithItsSignAndModulatedDelay)
{
    struct Case
    {
        float metal;
        double modulationDepth; // samples
        double modulationRate;  // Hz
        double cutoff;          // Hz
        size_t linesApart;      // lines whose first pass arrives before any second pass
    };

    for (const auto& c : { Case { 0.0f, 1.0, 0.35, 8500.0, 8 }, Case { 0.5f, 7.0, 1.15, 5500.0, 6 } })
    {
        SCOPED_TRACE (testing::Message() << "metal " << c.metal);

        // Short lines: the first pass of each line arrives at its length plus its
        // modulation (phases spread over a cycle), carrying the whole first network input
        // (the damping passes DC at 1) to its channel with its sign.
        const Settings settings { 0.0f, 0.5f, c.metal, 0.8f };
        AlienReverb reverb;
        reverb.prepare (rate44k);
        std::vector<float> left (1400, 0.0f), right = left;
        left[0] = 1.0f;
        run (reverb, left, right, settings);

        const auto lengths = reverb.lineLengths (settings.size, settings.metal);
        const double firstInput = 0.175 * -0.55;
        const double kd = 1.0 - std::exp (-2.0 * M_PI * c.cutoff / rate44k);
        const double dampingDelay = (1.0 - kd) / kd; // centre of gravity of the one-pole's response
        const auto reach = static_cast<size_t> (c.modulationDepth) + 3;

        for (size_t j = 0; j < c.linesApart; ++j)
        {
            const auto& channel = j % 2 == 0 ? left : right;
            const auto begin = static_cast<size_t> (lengths[j]) - reach;
            double arrival = 0.0;
            double weighted = 0.0;

            for (size_t n = begin; n < begin + 2 * reach + 12; ++n)
            {
                arrival += channel[n];
                weighted += static_cast<double> (n) * channel[n];
            }

            EXPECT_NEAR (arrival, AlienReverb::outputSignTable[j] * 0.5 * settings.mix * firstInput, 5.0e-5)
                << "line " << j;

            const double phase = static_cast<double> (j) / 8.0 + (lengths[j] + 1.0) * c.modulationRate / rate44k;
            const double expectedDelay = lengths[j] + c.modulationDepth * std::sin (2.0 * M_PI * phase) + dampingDelay;
            EXPECT_NEAR (weighted / arrival, expectedDelay, 0.01) << "line " << j;
        }
    }
}

TEST (AlienReverb, OneChannelRunsTheRightStepOnTheLeftResult)
{
    const Settings settings { 0.1f, 0.5f, 0.7f, 0.6f };
    const auto input = whiteNoise (4000, 3);

    AlienReverb stereo;
    stereo.prepare (rate44k);
    auto stereoL = input, stereoR = input;
    run (stereo, stereoL, stereoR, settings);

    AlienReverb mono;
    mono.prepare (rate44k);
    auto channel = input;
    mono.process (channel.data(), channel.data(), static_cast<int> (channel.size()), settings.size, settings.decay,
                  settings.metal, settings.mix);

    // Stereo with equal inputs gives u + wetL and u + wetR; one channel must give
    // u + wetL + wetR.
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (channel[i], stereoL[i] + (stereoR[i] - input[i]), 1.0e-5) << "sample " << i;
}

TEST (AlienReverb, ProcessAllocatesNothing)
{
    AlienReverb reverb;
    reverb.prepare (rate44k);
    auto left = whiteNoise (512, 4), right = left;

    const RealtimeCounter::Scope allocations;
    run (reverb, left, right, {});
    EXPECT_EQ (allocations.counts().allocations, 0);
}
