#include "ModulationStage.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int stretchLength = 64;

// Keeps the flanger's feedback loop from running away on loud input.
float limitFeedback (float sample) noexcept
{
    if (sample < -2.0f)
        return -2.0f;

    if (sample > 2.0f)
        return 2.0f;

    return sample;
}
} // namespace

void ModulationStage::prepare (double newSampleRate)
{
    sampleRate = static_cast<float> (newSampleRate);

    // 60 ms covers the longest chorus delay (22 ms) with room to spare.
    const auto lineLength = static_cast<size_t> (std::ceil (newSampleRate * 0.06)) + 8;

    for (auto& line : lines)
        line.resize (lineLength);

    lfoPhase = 0.0f;
}

void ModulationStage::process (float* left, float* right, int numSamples, int mode, float rate, float depth,
                               float mix) noexcept
{
    // Before the first prepare there are no lines to read.
    if (mix <= 0.0001f || lines[0].isEmpty())
        return;

    const bool flanger = mode == flangerMode;
    const float baseMs = flanger ? 1.2f : 12.0f;
    const float sweepMs = flanger ? 1.15f * depth : 10.0f * depth;
    const float feedback = flanger ? 0.5f * depth + 0.45f : 0.25f * depth;

    const float inc = rate / sampleRate;
    const float dry = 1.0f - 0.5f * mix;

    // The oscillator and the delays it sets depend on nothing else: worked out a stretch
    // ahead, their sines no longer queue behind the reads and the feedback.
    std::array<float, stretchLength> delayL;
    std::array<float, stretchLength> delayR;

    for (int start = 0; start < numSamples; start += stretchLength)
    {
        const auto length = static_cast<size_t> (std::min (stretchLength, numSamples - start));

        for (size_t k = 0; k < length; ++k)
        {
            const float p = lfoPhase;
            const float sL = std::sin (p * 6.2831855f);
            const float sR = std::sin ((p + 0.25f) * 6.2831855f);

            lfoPhase = p + inc;

            if (lfoPhase >= 1.0f)
                lfoPhase -= 1.0f;

            const float lfoL = 0.5f * sL + 0.5f;
            const float lfoR = 0.5f * sR + 0.5f;
            delayL[k] = ((sweepMs * lfoL + baseMs) * 0.001f) * sampleRate;
            delayR[k] = ((sweepMs * lfoR + baseMs) * 0.001f) * sampleRate;
        }

        float* const l = left + start;
        float* const r = right + start;

        for (size_t k = 0; k < length; ++k)
        {
            const float tapL = lines[0].read (delayL[k]);
            const float tapR = lines[1].read (delayR[k]);

            lines[0].write (limitFeedback (tapL * feedback + l[k]));
            lines[1].write (limitFeedback (tapR * feedback + r[k]));

            // With one channel, right is left: the right step then sees the left step's result.
            l[k] = dry * l[k] + tapL * mix;
            r[k] = dry * r[k] + tapR * mix;
        }
    }
}
