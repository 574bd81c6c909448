#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The settings that a host keeps in its project: the parameter tree as JUCE's wrapped XML
// ("VC2!", the text's length, the text on one line, a zero byte).
namespace SavedState
{
void write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData);

// Restores the parameter values from a block that write made; any unusable block is
// ignored and changes nothing.
void read (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes);
} // namespace SavedState
