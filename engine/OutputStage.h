#pragma once

#include "DelayLine.h"

#include <array>

// Fixed output colouring, always on: a short wobbling delay (opposite directions left and
// right), asymmetric saturation, a bass lift and a blend with a 13 kHz low-passed copy.
class OutputStage
{
public:
    void prepare (double newSampleRate);

    // In place; left and right may be the same channel, which then ends up with the right result.
    void process (float* left, float* right, int numSamples) noexcept;

private:
    float sampleRate = 44100.0f;
    std::array<DelayLine, 2> lines;
    float highCutLeft = 0.0f;
    float highCutRight = 0.0f;
    float bassLeft = 0.0f;
    float bassRight = 0.0f;
    float lfoPhase = 0.0f;
};
