#include "BbdDelay.h"

#include "FastMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr float glidePerSample = 0.0004f; // a time constant of 2500 samples
constexpr float rightDelayRatio = 1.013f;
constexpr int stretchLength = 64;
} // namespace

void BbdDelay::prepare (double newSampleRate)
{
    sampleRate = static_cast<float> (newSampleRate);

    // 2.5 s covers the longest time, 2.4 s, at the top of the wow swing, on the longer right side.
    for (auto& line : lines)
        line.resize (DelayLine::lengthFor (newSampleRate, 2.5));

    smoothedDelay = -1.0f;
    lowpassLeft = lowpassRight = 0.0f;
    wowPhase = 0.0f;
}

void BbdDelay::process (float* left, float* right, int numSamples, float delaySeconds, float feedback, float color,
                        float wow, float mix) noexcept
{
    // Before the first prepare the lines are empty: leave the audio and the state alone.
    if (lines[0].isEmpty())
        return;

    if (mix <= 0.0001f)
    {
        record (left, right, numSamples);
        return;
    }

    float t = delaySeconds;

    if (t < 0.02f)
        t = 0.02f;
    else if (t > 2.4f)
        t = 2.4f;

    const float target = sampleRate * t;

    // The first active call after prepare starts at the target instead of gliding from zero.
    if (smoothedDelay < 0.0f)
        smoothedDelay = target;

    const float a = std::exp (color * (-6.2831855f) / sampleRate);
    const float k = 1.0f - a;
    const float inc = (4.0f * wow + 0.3f) / sampleRate;

    // The glide, the wow and the read delay they give depend on nothing else: worked out a
    // stretch ahead, the sine no longer queues behind the reads and the feedback.
    std::array<float, stretchLength> delays;

    for (int start = 0; start < numSamples; start += stretchLength)
    {
        const auto length = static_cast<size_t> (std::min (stretchLength, numSamples - start));

        for (size_t i = 0; i < length; ++i)
        {
            smoothedDelay = (target - smoothedDelay) * glidePerSample + smoothedDelay;

            wowPhase += inc;

            if (wowPhase >= 1.0f)
                wowPhase -= 1.0f;

            const float s = std::sin (wowPhase * 6.2831855f);
            delays[i] = ((s * wow) * wow * 0.025f) * smoothedDelay + smoothedDelay;
        }

        float* const l = left + start;
        float* const r = right + start;

        for (size_t i = 0; i < length; ++i)
        {
            const float tapL = lines[0].read (delays[i]);
            const float tapR = lines[1].read (delays[i] * rightDelayRatio);

            // Only the fed-back signal is filtered; the taps reach the output unfiltered.
            lowpassLeft = (tapL - lowpassLeft) * k + lowpassLeft;
            lowpassRight = (tapR - lowpassRight) * k + lowpassRight;

            lines[0].write (FastMath::fastTanh ((lowpassLeft * feedback + l[i]) * 0.9f));
            lines[1].write (FastMath::fastTanh ((lowpassRight * feedback + r[i]) * 0.9f));

            l[i] = tapL * mix + l[i];
            r[i] = tapR * mix + r[i];
        }
    }
}

void BbdDelay::record (const float* left, const float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        lines[0].write (left[i]);
        lines[1].write (right[i]);
    }
}
