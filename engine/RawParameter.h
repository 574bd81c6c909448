#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One parameter's raw value as the audio thread reads it once per block. A host, a typed
// text or a saved state can hand the framework a NaN, which its clamps let through; here
// a value that is not finite falls back to the parameter's default and every value is
// held inside the parameter's range, so the signal chain only ever sees usable numbers.
class RawParameter
{
public:
    RawParameter (juce::AudioProcessorValueTreeState& tree, const char* parameterID);

    float load() const noexcept;

private:
    const std::atomic<float>* value = nullptr;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float fallback = 0.0f;
};
