/*
 * Turns parameter values into short display texts with units, and adapts them to the framework's
 * text callback.
 */
#include "ValueTexts.h"

juce::String formatMs (float milliseconds)
{
    // Below 1000 the value stays in ms with one decimal; 1500 becomes "1.50 s".
    if (milliseconds < 1000.0f)
        return juce::String (milliseconds, 1, false) + " ms";

    return juce::String (milliseconds / 1000.0f, 2, false) + " s";
}

// Same split at 1000 for Hz: 4750 reads "4.75 kHz".
juce::String formatHz (float hertz)
{
    if (hertz < 1000.0f)
        return juce::String (hertz, 1, false) + " Hz";

    return juce::String (hertz / 1000.0f, 2, false) + " kHz";
}

juce::String semitoneText (float value) { return juce::String (value, 1, false) + " st"; }
juce::String timeText (float value) { return formatMs (value); }
juce::String curveText (float value) { return juce::String (value, 2, false); }
// The value is a fraction: 0.63 reads "63 %", 1.1 reads "110 %".
juce::String percentText (float value) { return juce::String (juce::roundToInt (value * 100.0f)) + " %"; }
juce::String frequencyText (float value) { return formatHz (value); }
juce::String modRateText (float value) { return juce::String (value, 2, false) + " Hz"; }
juce::String gainText (float value) { return juce::String (value, 1, false) + " dB"; }

juce::String textFunctionAdaptor::operator() (float value, int /*maximumLength*/) const
{
    return function (value);
}

juce::AudioParameterFloatAttributes makeFloatAttributes (ValueToText function)
{
    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (textFunctionAdaptor { function });
}
