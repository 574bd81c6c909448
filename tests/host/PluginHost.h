#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Loads the built VST3 bundle through JUCE's VST3 hosting, as a DAW does.
namespace PluginHost
{
// The bundle that this build made, unless --plugin named another one.
juce::File& bundle();

juce::PluginDescription describeBundle();

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512);

// Renders numSamples in blocks of blockSize, sending midi (sample positions relative to the
// start of the render), and returns the whole output.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                 const juce::MidiBuffer& midi = {});

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

// Sets a parameter from its value in its own units via its text conversion's inverse:
// the normalised value that the host would send.
void setNormalised (juce::AudioProcessorParameter& parameter, float normalisedValue);
} // namespace PluginHost
