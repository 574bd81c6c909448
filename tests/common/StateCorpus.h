#pragma once

#include <juce_core/juce_core.h>

// Damaged and odd variants of a saved state, for feeding setStateInformation. Built on
// juce_core only, so that both the unit tests and the VST3 test host can use it.
namespace StateCorpus
{
// Wraps XML text as a saved state holds it: "VC2!", the text's length, the text, a zero byte.
juce::MemoryBlock wrap (const juce::String& xmlText);

// Overwrites the length field (bytes 4 to 7, little-endian) of a wrapped block.
void writeLengthField (juce::MemoryBlock& block, juce::uint32 length);

// What restoring a case must do to a processor whose settings differ from the source's.
enum class Expectation
{
    ignored,        // nothing may change
    restoresSource, // every parameter takes the source state's value
    anything        // any outcome, as long as every value stays usable
};

struct Case
{
    juce::String kind;
    juce::MemoryBlock bytes;
    Expectation expectation;
};

// One variant of validState, a block that getStateInformation wrote: random bytes, a cut,
// a rewritten length field, flipped bits, or attribute values that are odd numbers or none.
Case makeCase (const juce::MemoryBlock& validState, juce::Random& random);
} // namespace StateCorpus
