/*
 * Feeds the plug-in damaged component states from the corpus and checks that it stays usable. A
 * source instance with seeded random values supplies a valid processor block and the trailer
 * behind it. For each case, a prepared target first gets a baseline back, then the case bytes,
 * both bare and with the trailer. After each restore, saved values must be finite, live values
 * must lie in 0..1, and a short render with a note must be clean. Depending on the case's
 * expectation, saved values must also stay unchanged or match the source's.
 */
#include "PluginHost.h"
#include "common/StateCorpus.h"

#include <gtest/gtest.h>

#include <map>

// Damaged projects: the corpus of broken and odd saved states, handed to the plug-in as the
// component state a host restores, once bare (as a project from before the client's trailer)
// and once with the client's intact trailer behind it.
namespace
{
// Only this many leading parameters are randomised and range-checked.
constexpr int numOwnParameters = 42;
constexpr int numCases = 300;

// Maps id to value; text that is not a number reads as 0, a repeated id keeps its last value, and
// no document gives an empty map.
std::map<juce::String, double> savedValues (juce::AudioPluginInstance& plugin)
{
    std::map<juce::String, double> values;

    if (const auto saved = PluginHost::savedParameters (plugin))
        for (const auto* child : saved->getChildIterator())
            values[child->getStringAttribute ("id")] = child->getDoubleAttribute ("value");

    return values;
}

std::string findValueOutsideZeroToOne (juce::AudioPluginInstance& plugin)
{
    for (int i = 0; i < numOwnParameters; ++i)
    {
        const float value = plugin.getParameters()[i]->getValue();

        // Written as a negation so that NaN, which fails both comparisons, is reported too.
        if (! (value >= 0.0f && value <= 1.0f))
            return plugin.getParameters()[i]->getName (64).toStdString() + " reads " + std::to_string (value);
    }

    return {};
}

TEST (HostStateAbuse, DamagedComponentStatesLeaveUsableValuesAndCleanAudio)
{
    auto source = PluginHost::load (48000.0, 256);
    juce::Random settings (17);

    for (int i = 0; i < numOwnParameters; ++i)
        source->getParameters()[i]->setValueNotifyingHost (settings.nextFloat());

    const auto sourceComponent = PluginHost::componentState (*source);
    const auto sourceValues = savedValues (*source);
    const auto* sourceBytes = static_cast<const char*> (sourceComponent.getData());
    // The block is the length field at offset 4 plus 9 bytes, e.g. a field of 1000 gives 1009; the
    // assert makes sure a trailer follows it.
    const size_t processorSize = juce::ByteOrder::littleEndianInt (sourceBytes + 4) + 9u;
    ASSERT_LT (processorSize, sourceComponent.getSize());

    const juce::MemoryBlock valid (sourceBytes, processorSize);
    const juce::MemoryBlock trailer (sourceBytes + processorSize, sourceComponent.getSize() - processorSize);

    auto target = PluginHost::load (48000.0, 256);
    target->prepareToPlay (48000.0, 256);
    PluginHost::switchEverythingOn (*target);
    const auto baseline = PluginHost::componentState (*target);

    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 57, 1.0f), 0);

    // Fixed seeds make the corpus the same on every run, so a failing case number reproduces.
    juce::Random random (0xabcd);

    for (int i = 0; i < numCases; ++i)
    {
        const auto testCase = StateCorpus::makeCase (valid, random);

        for (const bool withTrailer : { false, true })
        {
            SCOPED_TRACE ("case " + std::to_string (i) + " (" + testCase.kind.toStdString() + ")"
                          + (withTrailer ? " with the client's trailer" : " bare"));

            // Restoring the baseline first makes before independent of earlier cases.
            PluginHost::restoreComponentState (*target, baseline);
            const auto before = savedValues (*target);

            auto bytes = testCase.bytes;
            if (withTrailer)
                bytes.append (trailer.getData(), trailer.getSize());

            PluginHost::restoreComponentState (*target, bytes);

            ASSERT_EQ (PluginHost::findBadSavedValue (*target), "");
            ASSERT_EQ (findValueOutsideZeroToOne (*target), "");
            ASSERT_EQ (PluginHost::findBadSample (PluginHost::render (*target, 256, 256, notes)), "");

            const auto after = savedValues (*target);

            if (testCase.expectation == StateCorpus::Expectation::ignored)
            {
                // Ignored cases must leave every saved value exactly as it was; other expectations
                // only get the checks above.
                ASSERT_EQ (after, before);
            }
            else if (testCase.expectation == StateCorpus::Expectation::restoresSource)
            {
                for (const auto& [id, value] : sourceValues)
                    ASSERT_NEAR (after.at (id), value, 1.0e-4 * std::max (1.0, std::abs (value))) << id;
            }
        }
    }
}
} // namespace
