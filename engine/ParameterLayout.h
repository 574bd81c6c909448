#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

juce::NormalisableRange<float> freqRange (float min, float max);
juce::NormalisableRange<float> timeRange (float min, float max);

// All 42 parameters in host order, with their ranges, defaults and value texts.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
