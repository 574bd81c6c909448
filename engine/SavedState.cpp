#include "SavedState.h"

#include <algorithm>
#include <cmath>

namespace SavedState
{
namespace
{
constexpr juce::uint32 magicNumber = 0x21324356; // "VC2!"
constexpr int headerSize = 8;

// The names under which the framework's parameter tree keeps each parameter.
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
const juce::Identifier parameterType ("PARAM");

// Reads the block as AudioProcessor::getXmlFromBinary does, but checks the text before
// decoding it: a block ending inside a multi-byte character would make the decoder read
// past the block.
std::unique_ptr<juce::XmlElement> decode (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != magicNumber)
        return {};

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    if (length <= 0)
        return {};

    const char* text = bytes + headerSize;
    const char* end = text + std::min (length, sizeInBytes - headerSize);
    const auto textLength = static_cast<int> (std::find (text, end, '\0') - text);

    if (! juce::CharPointer_UTF8::isValidString (text, textLength))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (text, textLength));
}

bool hasUnusableValue (const juce::ValueTree& child)
{
    const auto* value = child.getPropertyPointer (valueProperty);
    return value != nullptr && ! std::isfinite (static_cast<double> (*value));
}

// The parameter IDs in the order in which the framework adds children of its own.
juce::StringArray sortedParameterIDs (const juce::AudioProcessor& processor)
{
    juce::StringArray ids;

    for (const auto* each : processor.getParameters())
        if (const auto* parameter = dynamic_cast<const juce::RangedAudioParameter*> (each))
            ids.add (parameter->paramID);

    ids.sort (false);
    return ids;
}

// A parameter keeps its current value where the document has no child for it or a value
// that is no finite number ("nan", "inf"): the framework would otherwise reset the first to
// its default and hand the second on unchecked, to be written again by every later save.
void keepCurrentValuesWhereUnusable (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree& document)
{
    for (const auto& id : sortedParameterIDs (parameters.processor))
    {
        const juce::var current (parameters.getRawParameterValue (id)->load());
        bool hasChild = false;

        for (auto child : document)
        {
            if (child.getProperty (idProperty).toString() != id)
                continue;

            hasChild = true;

            if (hasUnusableValue (child))
                child.setProperty (valueProperty, current, nullptr);
        }

        if (! hasChild)
            document.appendChild (juce::ValueTree (parameterType, { { idProperty, id }, { valueProperty, current } }),
                                  nullptr);
    }
}
} // namespace

void write (juce::AudioProcessorValueTreeState& parameters, juce::MemoryBlock& destData)
{
    if (const auto xml = parameters.copyState().createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destData);
}

void read (juce::AudioProcessorValueTreeState& parameters, const void* data, int sizeInBytes)
{
    const auto xml = decode (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    auto document = juce::ValueTree::fromXml (*xml);
    keepCurrentValuesWhereUnusable (parameters, document);
    parameters.replaceState (document);
}
} // namespace SavedState
