#pragma once

#include "DelayLine.h"

#include <array>
#include <cstddef>

// Stereo chorus or flanger: one modulated delay line per channel, each with its own
// feedback path, swept by one sine whose right-channel copy leads by a quarter cycle.
class ModulationStage
{
public:
    static constexpr int flangerMode = 1;

    void prepare (double newSampleRate);

    // Works in place; left and right may be the same channel. Any mode other than the
    // flanger's runs as chorus.
    void process (float* left, float* right, int numSamples, int mode, float rate, float depth, float mix) noexcept;

    float getLfoPhase() const noexcept { return lfoPhase; }
    const DelayLine& getLine (size_t index) const noexcept { return lines[index]; }

private:
    float sampleRate = 44100.0f;
    std::array<DelayLine, 2> lines;
    float lfoPhase = 0.0f;
};
