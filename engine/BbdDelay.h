#pragma once

#include "DelayLine.h"

#include <array>

// Stereo echo in the manner of a bucket-brigade delay: the delay time glides to new
// settings, a slow wow oscillator wobbles it, and the feedback is low-passed and saturated.
// The right channel's delay is 1.3 % longer than the left's.
class BbdDelay
{
public:
    void prepare (double newSampleRate);

    // In place. With mix at or below 0.0001 the audio stays unchanged and the lines only
    // record it, so echoes of it follow at once when the mix is raised. left and right may
    // be the same channel, which then receives both echoes.
    void process (float* left, float* right, int numSamples, float delaySeconds, float feedback, float color, float wow,
                  float mix) noexcept;

private:
    void record (const float* left, const float* right, int numSamples) noexcept;

    float sampleRate = 44100.0f;
    std::array<DelayLine, 2> lines;
    float smoothedDelay = -1.0f; // in samples; negative until the first active call sets it
    float lowpassLeft = 0.0f;
    float lowpassRight = 0.0f;
    float wowPhase = 0.0f;
};
