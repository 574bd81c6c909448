#include "AlienReverb.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int stretchLength = 64;

// Schroeder allpass with gain 0.55; its delay is the buffer's length, since each sample
// is read and written at the same slot.
float diffuse (std::vector<float>& buffer, int32_t& index, float input) noexcept
{
    auto& slot = buffer[static_cast<size_t> (index)];
    const float output = slot - 0.55f * input;
    slot = output * 0.55f + input;
    index = nextIndex (index, static_cast<int32_t> (buffer.size()));
    return output;
}
} // namespace

void AlienReverb::prepare (double newSampleRate)
{
    sampleRate = static_cast<float> (newSampleRate);
    const float scale = sampleRate / 44100.0f;

    // 350 ms holds the longest line at full size (about 236 ms) plus its modulation.
    const auto lineLength = static_cast<size_t> (std::ceil (newSampleRate * 0.35)) + 8;

    for (size_t i = 0; i < numLines; ++i)
    {
        lines[i].resize (lineLength);
        baseLengths[i] = scale * baseLengthTable[i];
        metalLengths[i] = scale * metalLengthTable[i];
        dampingStates[i] = 0.0f;
        lfoPhases[i] = static_cast<float> (i) * 0.125f;
    }

    // The diffusers' lengths do not follow the sample rate.
    diffuserLeft.assign (512, 0.0f);
    diffuserRight.assign (601, 0.0f);
    diffuserLeftIndex = 0;
    diffuserRightIndex = 0;
}

std::array<float, AlienReverb::numLines> AlienReverb::lineLengths (float size, float metal) const noexcept
{
    const float q = 1.0f - metal;
    const float t = 1.75f * size + 0.25f;
    std::array<float, numLines> lengths {};

    for (size_t i = 0; i < numLines; ++i)
    {
        lengths[i] = (q * baseLengths[i] + metal * metalLengths[i]) * t;

        if (lengths[i] < 32.0f)
            lengths[i] = 32.0f;
    }

    return lengths;
}

float AlienReverb::feedbackGain (float meanLength, float decay) const noexcept
{
    const float exponent = ((meanLength / sampleRate) * (-3.0f)) / (((decay * decay) * decay) * 60.0f + 0.25f);
    return std::pow (10.0f, exponent);
}

void AlienReverb::process (float* left, float* right, int numSamples, float size, float decay, float metal,
                           float mix) noexcept
{
    // Before the first prepare there are no lines to read; prepare sizes them all together.
    if (mix <= 0.0001f || lines[0].isEmpty() || diffuserLeft.empty())
        return;

    const float q = 1.0f - metal;
    const auto lengths = lineLengths (size, metal);

    float lengthSum = 0.0f;

    for (const float length : lengths)
        lengthSum += length;

    const float g = feedbackGain (lengthSum * 0.125f, decay);
    const float kd = 1.0f - std::exp ((q * 6000.0f + 2500.0f) * (-6.2831855f) / sampleRate);
    const float depth = metal * metal * 24.0f + 1.0f;
    const float inc = (metal * 1.6f + 0.35f) / sampleRate;

    // The read positions follow the oscillators alone: worked out a stretch ahead, their
    // sines no longer wait in line behind the reads and the network.
    std::array<float, stretchLength * numLines> delays;
    std::array<float, numLines> taps {};

    for (int start = 0; start < numSamples; start += stretchLength)
    {
        const auto length = static_cast<size_t> (std::min (stretchLength, numSamples - start));

        for (size_t k = 0; k < length; ++k)
            for (size_t j = 0; j < numLines; ++j)
            {
                lfoPhases[j] += inc;

                if (lfoPhases[j] >= 1.0f)
                    lfoPhases[j] -= 1.0f;

                delays[k * numLines + j] = std::sin (lfoPhases[j] * 6.2831855f) * depth + lengths[j];
            }

        float* const l = left + start;
        float* const r = right + start;

        for (size_t k = 0; k < length; ++k)
        {
            const float apL = diffuse (diffuserLeft, diffuserLeftIndex, l[k]);
            const float apR = diffuse (diffuserRight, diffuserRightIndex, r[k]);
            const float netIn = (apR + apL) * 0.5f * 0.35f;

            float sum = 0.0f;

            for (size_t j = 0; j < numLines; ++j)
            {
                taps[j] = lines[j].read (delays[k * numLines + j]);
                sum += taps[j];
            }

            // Subtracting a quarter of the sum applies the Householder matrix I - (2/8) * ones,
            // which mixes all lines without adding or removing energy.
            const float householderTerm = sum * 0.25f;
            float outL = 0.0f;
            float outR = 0.0f;

            for (size_t j = 0; j < numLines; ++j)
            {
                dampingStates[j] =
                    (((taps[j] - householderTerm) * g + netIn) - dampingStates[j]) * kd + dampingStates[j];
                lines[j].write (dampingStates[j]);

                if (j % 2 == 0)
                    outL += taps[j] * outputSignTable[j];
                else
                    outR += taps[j] * outputSignTable[j];
            }

            // With one channel, right is left: the right step then sees the left step's result.
            l[k] = (outL * 0.5f) * mix + l[k];
            r[k] = (outR * 0.5f) * mix + r[k];
        }
    }
}
