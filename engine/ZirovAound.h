#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The one sound of the instrument: every voice plays every note on every channel.
struct ZirovAound : public juce::SynthesiserSound
{
    bool appliesToNote (int /*midiNoteNumber*/) override { return true; }
    bool appliesToChannel (int /*midiChannel*/) override { return true; }
};
