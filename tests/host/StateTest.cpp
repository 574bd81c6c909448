/*
 * Checks saved state across instances and through the component-state path. Values set on one
 * instance must come back in another, the component state must be the processor block followed by
 * the client's trailer, and a stored fixture must restore to the expected texts and values.
 * processorDocumentOf reads the block by its layout: four marker bytes, a little-endian length at
 * offset 4, that many bytes of text from offset 8, then one more byte, which the trailer test
 * expects to be zero.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
constexpr int ownParameterCount = 42;

// The document of the processor's own bytes at the start of a component state.
std::unique_ptr<juce::XmlElement> processorDocumentOf (const juce::MemoryBlock& component)
{
    // Anything not longer than the 8-byte header plus the final byte yields null.
    if (component.getSize() <= 9)
        return {};

    const auto* bytes = static_cast<const char*> (component.getData());
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));

    // For example, a length field of 95 needs at least 104 bytes, so a 100-byte component is
    // rejected.
    if (std::memcmp (bytes, "VC2!", 4) != 0 || length <= 0 || static_cast<size_t> (length) + 9 > component.getSize())
        return {};

    // The final zero byte is left out of the parsed text.
    return juce::parseXML (juce::String::fromUTF8 (bytes + 8, length));
}

juce::AudioProcessorParameter& parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    auto* parameter = PluginHost::findParameter (plugin, name);

    // Throws rather than returning null, so a misspelt name fails the test at once.
    if (parameter == nullptr)
        throw std::runtime_error ("no parameter " + name.toStdString());

    return *parameter;
}
} // namespace

TEST (HostState, StateSavedByOneInstanceRestoresInAnother)
{
    const std::pair<const char*, float> changes[] = {
        { "Wave", 1.0f },      { "Pitch", 0.2f },  { "Delay Division", 0.875f },
        { "Reverb On", 1.0f }, { "Cutoff", 0.3f }, { "Output", 0.9f }
    };

    auto first = PluginHost::load();
    auto second = PluginHost::load();
    ASSERT_GE (first->getParameters().size(), ownParameterCount);

    for (const auto& [name, value] : changes)
    {
        PluginHost::setNormalised (parameterNamed (*first, name), value);
        // Each new value must differ from the second instance's current one, or restoring could
        // not be told apart from doing nothing.
        ASSERT_GT (std::abs (parameterNamed (*second, name).getValue() - value), 0.01f) << name;
    }

    juce::MemoryBlock state;
    first->getStateInformation (state);
    // The whole host state is handed over, not only the component part.
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    for (int i = 0; i < ownParameterCount; ++i)
    {
        const auto* expected = first->getParameters()[i];
        // Every own parameter is compared, not only the changed ones.
        EXPECT_NEAR (second->getParameters()[i]->getValue(), expected->getValue(), 1.0e-6f) << expected->getName (64);
    }

    for (const auto& [name, value] : changes)
        EXPECT_NEAR (parameterNamed (*second, name).getValue(), value, 1.0e-6f) << name;
}

// What the host stores: the processor's block, then the client's zeros, private data,
// private data size and closing identifier.
TEST (HostState, ComponentStateIsTheProcessorBlockWithTheClientTrailer)
{
    auto plugin = PluginHost::load();
    const auto component = PluginHost::componentState (*plugin);
    ASSERT_GT (component.getSize(), 9u);

    const auto* bytes = static_cast<const char*> (component.getData());
    const auto blockSize = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4)) + 9;
    const std::string identifier = "JUCEPrivateData";

    // Room for the block, 8 zero bytes, an 8-byte size and the identifier; the strict comparison
    // leaves at least one byte of private data.
    ASSERT_GT (component.getSize(), blockSize + 8 + 8 + identifier.size());
    EXPECT_EQ (bytes[blockSize - 1], 0);
    EXPECT_EQ (std::string (bytes + blockSize, 8), std::string (8, '\0'));
    EXPECT_EQ (std::string (bytes + component.getSize() - identifier.size(), identifier.size()), identifier);

    const auto document = processorDocumentOf (component);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "PARAMS");
    EXPECT_EQ (document->getNumChildElements(), ownParameterCount);
}

// A project saved with the first version, handed back through the component state.
TEST (HostState, FirstVersionStateRestoresThroughTheComponentState)
{
    juce::MemoryBlock fixture;
    ASSERT_TRUE (juce::File (BRASTONIX_SOURCE_DIR "/tests/fixtures/state-v1.bin").loadFileAsData (fixture));

    auto plugin = PluginHost::load();
    PluginHost::restoreComponentState (*plugin, fixture);

    // The texts are checked, not the normalised values, so the fixture must restore to these
    // choices.
    EXPECT_EQ (parameterNamed (*plugin, "Wave").getCurrentValueAsText(), "Square");
    EXPECT_EQ (parameterNamed (*plugin, "Delay Division").getCurrentValueAsText(), "1/4");

    const auto stored = processorDocumentOf (fixture);
    const auto restored = processorDocumentOf (PluginHost::componentState (*plugin));
    ASSERT_NE (stored, nullptr);
    ASSERT_NE (restored, nullptr);

    // Each stored id must come back within 1e-4; ids found only in the restored document are not
    // checked.
    for (auto* child : stored->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        const auto* match = restored->getChildByAttribute ("id", id);
        ASSERT_NE (match, nullptr) << id;
        EXPECT_NEAR (match->getDoubleAttribute ("value"), child->getDoubleAttribute ("value"), 1.0e-4) << id;
    }
}
