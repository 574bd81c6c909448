#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Value-to-text functions of the continuous parameters: each takes the value in the
// parameter's own range and returns a short text with its unit.
using ValueToText = juce::String (*) (float);

juce::String formatMs (float milliseconds);
juce::String formatHz (float hertz);

juce::String semitoneText (float value);
juce::String timeText (float value);
juce::String curveText (float value);
juce::String percentText (float value);
juce::String frequencyText (float value);
juce::String modRateText (float value);
juce::String gainText (float value);

// Wraps a value-to-text function in the framework's string-from-value signature; the
// maximum length is ignored so that hosts always see the whole text.
struct textFunctionAdaptor
{
    ValueToText function;

    juce::String operator() (float value, int maximumLength) const;
};

juce::AudioParameterFloatAttributes makeFloatAttributes (ValueToText function);
