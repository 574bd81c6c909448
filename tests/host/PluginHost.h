#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Loads the built VST3 bundle through JUCE's VST3 hosting, as a DAW does.
namespace PluginHost
{
// The bundle that this build made, unless --plugin named another one.
juce::File& bundle();

juce::PluginDescription describeBundle();

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512);

// Renders one block after another, each as long as the next entry of blockLengths (0 is a
// legal length), sending midi (sample positions relative to the start of the render), and
// returns the whole output. Every block arrives filled with noise, as a host that reuses
// its buffers leaves them: the plug-in must overwrite all of it.
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const std::vector<int>& blockLengths,
                                 const juce::MidiBuffer& midi = {});

// The same in equal blocks of blockSize (the last one shorter).
juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                 const juce::MidiBuffer& midi = {});

// Describes the first sample that a host must never receive: one that is not finite, is
// subnormal, or exceeds 0.95 in magnitude. Empty when every sample is fine.
std::string findBadSample (const juce::AudioBuffer<float>& output);

bool isSilent (const juce::AudioBuffer<float>& output);

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);

// Sets a parameter from its value in its own units via its text conversion's inverse:
// the normalised value that the host would send.
void setNormalised (juce::AudioProcessorParameter& parameter, float normalisedValue);

// Switches every section on (both sub-octaves, comb, modulation, delay, reverb), so that a
// render runs through every stage.
void switchEverythingOn (juce::AudioPluginInstance& plugin);

// The state that a host stores for the component, and the processor's parameter document
// inside it (null when there is none).
juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin);
std::unique_ptr<juce::XmlElement> savedParameters (juce::AudioPluginInstance& plugin);

// Names the first parameter whose saved value would not read back as a finite number (a
// restored document keeps a value's text as it came, so text may follow the number); empty
// when all do, and a message when there is no saved document at all.
std::string findBadSavedValue (juce::AudioPluginInstance& plugin);

// Hands bytes to the plug-in as the component and controller state of a project being
// opened, the way JUCE's hosting restores its own saved state.
void restoreComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes);
} // namespace PluginHost
