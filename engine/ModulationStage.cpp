#include "ModulationStage.h"

#include <cmath>

namespace
{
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

    for (int i = 0; i < numSamples; ++i)
    {
        const float p = lfoPhase;
        const float sL = std::sin (p * 6.2831855f);
        const float sR = std::sin ((p + 0.25f) * 6.2831855f);

        lfoPhase = p + inc;

        if (lfoPhase >= 1.0f)
            lfoPhase -= 1.0f;

        const float lfoL = 0.5f * sL + 0.5f;
        const float lfoR = 0.5f * sR + 0.5f;
        const float delayL = ((sweepMs * lfoL + baseMs) * 0.001f) * sampleRate;
        const float delayR = ((sweepMs * lfoR + baseMs) * 0.001f) * sampleRate;

        const float tapL = lines[0].read (delayL);
        const float tapR = lines[1].read (delayR);

        lines[0].write (limitFeedback (tapL * feedback + left[i]));
        lines[1].write (limitFeedback (tapR * feedback + right[i]));

        // With one channel, right is left: the right step then sees the left step's result.
        left[i] = dry * left[i] + tapL * mix;
        right[i] = dry * right[i] + tapR * mix;
    }
}
