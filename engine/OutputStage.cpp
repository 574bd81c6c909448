#include "OutputStage.h"

#include "FastMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float remnantLevel = 1.0e-20f; // -400 dB
constexpr int stretchLength = 64;
} // namespace

void OutputStage::prepare (double newSampleRate)
{
    sampleRate = static_cast<float> (newSampleRate);

    // 10 ms holds the 1.5 ms delay plus its wobble with room to spare.
    for (auto& line : lines)
        line.resize (DelayLine::lengthFor (newSampleRate, 0.01));

    highCutLeft = highCutRight = 0.0f;
    bassLeft = bassRight = 0.0f;
    lfoPhase = 0.0f;
}

void OutputStage::process (float* left, float* right, int numSamples) noexcept
{
    const float kh = 1.0f - std::exp (-81681.414f / sampleRate); // 13 kHz low-pass
    const float kb = 1.0f - std::exp (-565.4867f / sampleRate);  // 90 Hz low-pass
    const float inc = 0.4f / sampleRate;
    const float base = sampleRate * 0.0015f;
    const float depth = sampleRate * 0.00012f;
    // Subtracting the saturation's value at zero input keeps silence at zero despite the bias.
    const float offset = FastMath::fastTanh (0.04f);

    // Before the first prepare the lines are empty: leave the audio alone.
    if (numSamples <= 0 || lines[0].isEmpty())
        return;

    // The wobble depends on nothing else: worked out a stretch ahead, its sine no longer
    // queues behind the reads and the saturation.
    std::array<float, stretchLength> wobble;

    for (int start = 0; start < numSamples; start += stretchLength)
    {
        const auto length = static_cast<size_t> (std::min (stretchLength, numSamples - start));

        for (size_t i = 0; i < length; ++i)
        {
            lfoPhase += inc;

            if (lfoPhase >= 1.0f)
                lfoPhase -= 1.0f;

            wobble[i] = std::sin (lfoPhase * 6.2831855f) * depth;
        }

        float* const l = left + start;
        float* const r = right + start;

        for (size_t i = 0; i < length; ++i)
        {
            // Written before the reads, so a delay of 1 would return the current sample.
            lines[0].write (l[i]);
            lines[1].write (r[i]);

            const float m = wobble[i];
            const float tapL = lines[0].read (m + base);
            const float tapR = lines[1].read (base - m);

            float yL = FastMath::fastTanh (tapL * 1.1f + 0.04f) - offset;
            float yR = FastMath::fastTanh (tapR * 1.1f + 0.04f) - offset;

            bassLeft = (yL - bassLeft) * kb + bassLeft;
            bassRight = (yR - bassRight) * kb + bassRight;
            yL = yL + bassLeft * 0.22f;
            yR = yR + bassRight * 0.22f;

            highCutLeft = (yL - highCutLeft) * kh + highCutLeft;
            highCutRight = (yR - highCutRight) * kh + highCutRight;

            l[i] = (highCutLeft * 0.6f + yL * 0.4f) * 0.92f;
            r[i] = (yR * 0.4f + highCutRight * 0.6f) * 0.92f;
        }
    }

    // Once a one-pole's step underflows it stops moving: after the sound has gone, the 90 Hz
    // state would hang at about 1e-37 and keep the output from ever returning to zero.
    // Remnants this far below hearing are dropped so silence comes back as exact zero.
    for (auto* state : { &bassLeft, &bassRight, &highCutLeft, &highCutRight })
        if (std::abs (*state) < remnantLevel)
            *state = 0.0f;
}
