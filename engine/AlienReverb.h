#pragma once

#include "DelayLine.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Eight-line feedback delay network with a Householder feedback matrix, a damping
// low-pass in front of each line, slowly modulated reads and an allpass diffuser per
// input channel. "Metal" morphs from long lines towards short, ringing ones.
class AlienReverb
{
public:
    static constexpr size_t numLines = 8;

    // Line lengths in samples at 44100 Hz: the long set and the short, metallic set.
    static constexpr std::array<float, numLines> baseLengthTable { 2111.0f, 2531.0f, 2903.0f, 3343.0f,
                                                                   3727.0f, 4211.0f, 4691.0f, 5197.0f };
    static constexpr std::array<float, numLines> metalLengthTable { 149.0f, 211.0f, 263.0f, 311.0f,
                                                                    373.0f, 419.0f, 461.0f, 509.0f };
    // Even lines feed the left output, odd lines the right.
    static constexpr std::array<float, numLines> outputSignTable { 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f };

    void prepare (double newSampleRate);

    // Works in place; left and right may be the same channel.
    void process (float* left, float* right, int numSamples, float size, float decay, float metal, float mix) noexcept;

    // The lines' lengths in samples for a size and metal setting, never below 32.
    std::array<float, numLines> lineLengths (float size, float metal) const noexcept;

    // Gain per pass through a line of meanLength samples, so that the network falls by
    // 60 dB in 0.25 s (decay 0) to about 60 s (decay 1).
    float feedbackGain (float meanLength, float decay) const noexcept;

    const DelayLine& getLine (size_t index) const noexcept { return lines[index]; }

private:
    float sampleRate = 44100.0f;
    std::array<DelayLine, numLines> lines;
    std::array<float, numLines> baseLengths {};
    std::array<float, numLines> metalLengths {};
    std::array<float, numLines> dampingStates {};
    std::array<float, numLines> lfoPhases {};
    std::vector<float> diffuserLeft;
    std::vector<float> diffuserRight;
    int32_t diffuserLeftIndex = 0;
    int32_t diffuserRightIndex = 0;
};
