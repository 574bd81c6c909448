/*
 * Hosts the built VST3 bundle through JUCE for the tests. It finds and instantiates the bundle,
 * drives processBlock over a chosen series of block lengths with noise-filled buffers and MIDI
 * re-timed per block, and inspects the output and the saved state. Every load goes through
 * describeBundle, which reads the file held by bundle(), so changing that file before a load
 * redirects it. componentState unwraps the host's XML wrapper to reach the component bytes,
 * savedParameters parses those bytes, and restoreComponentState builds the same wrapper the other
 * way. Failures to find or instantiate throw std::runtime_error.
 */
#include "PluginHost.h"

#include <cmath>
#include <numeric>

namespace PluginHost
{
juce::File& bundle()
{
    // A function-local static, so the returned reference stays valid and writable; it is set from
    // the build macro on the first call.
    static juce::File file { BRASTONIX_BUNDLE };
    return file;
}

juce::PluginDescription describeBundle()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    // The bundle is scanned afresh on each call; if it holds several types, only the first is
    // used.
    format.findAllTypesForFile (found, bundle().getFullPathName());

    if (found.isEmpty())
        throw std::runtime_error ("no VST3 plug-in found in " + bundle().getFullPathName().toStdString());

    return *found.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (describeBundle(), sampleRate, blockSize, error);

    if (instance == nullptr)
        throw std::runtime_error ("could not instantiate the plug-in: " + error.toStdString());

    return instance;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, const std::vector<int>& blockLengths,
                                 const juce::MidiBuffer& midi)
{
    const int channels = plugin.getTotalNumOutputChannels();
    // For example, lengths {512, 0, 100} give 612 output samples and a 512-sample scratch block.
    const int numSamples = std::accumulate (blockLengths.begin(), blockLengths.end(), 0);
    const int longest = blockLengths.empty() ? 0 : *std::max_element (blockLengths.begin(), blockLengths.end());

    juce::AudioBuffer<float> output (channels, numSamples);
    juce::AudioBuffer<float> block (channels, longest);
    juce::MidiBuffer blockMidi;
    // Seeded with the total length, so equal totals get the same noise sequence, spread over
    // blocks by where the stream is cut.
    juce::Random random (numSamples);
    int start = 0;
    int firstUnsent = 0;

    for (const int length : blockLengths)
    {
        // avoidReallocating keeps the longest block's storage, so shrinking never reallocates; a
        // length of 0 gives an empty buffer.
        block.setSize (channels, length, false, false, true);

        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < length; ++i)
                block.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

        // An empty call carries the events due at its position, as a host flushing events
        // between blocks sends them; the next block does not repeat them.
        const int from = std::max (start, firstUnsent);
        // An empty block claims one sample. For blocks {100, 0, 50}, the first sends events in
        // [0,100), the empty one sends [100,101) at its position 0, and the last sends [101,150),
        // so an event at 100 arrives only once.
        firstUnsent = start + std::max (length, 1);
        blockMidi.clear();
        // The offset of -start makes event positions relative to the block.
        blockMidi.addEvents (midi, from, firstUnsent - from, -start);

        plugin.processBlock (block, blockMidi);

        for (int channel = 0; channel < channels; ++channel)
            output.copyFrom (channel, start, block, channel, 0, length);

        start += length;
    }

    return output;
}

juce::AudioBuffer<float> render (juce::AudioPluginInstance& plugin, int numSamples, int blockSize,
                                 const juce::MidiBuffer& midi)
{
    std::vector<int> lengths;

    // For example, 1000 samples at 512 give {512, 488}; 0 samples give no blocks and an empty
    // buffer.
    for (int start = 0; start < numSamples; start += blockSize)
        lengths.push_back (std::min (blockSize, numSamples - start));

    return render (plugin, lengths, midi);
}

std::string findBadSample (const juce::AudioBuffer<float>& output)
{
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
        {
            const float sample = output.getSample (channel, i);
            // The checks run in this order, so a NaN is reported as not finite rather than as too
            // large.
            const char* fault = ! std::isfinite (sample)               ? "not finite"
                                : std::fpclassify (sample) == FP_SUBNORMAL ? "subnormal"
                                : std::abs (sample) > 0.95f            ? "above 0.95"
                                                                       : nullptr;
            if (fault != nullptr)
                return "channel " + std::to_string (channel) + " sample " + std::to_string (i) + " is "
                       + std::to_string (sample) + ": " + fault;
        }
    }

    return {};
}

bool isSilent (const juce::AudioBuffer<float>& output)
{
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        if (output.findMinMax (channel, 0, output.getNumSamples()) != juce::Range<float>())
            return false;

    return true;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

void setNormalised (juce::AudioProcessorParameter& parameter, float normalisedValue)
{
    // The value is normalised 0..1; it is bracketed in a gesture like a host's automation touch.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalisedValue);
    parameter.endChangeGesture();
}
void switchEverythingOn (juce::AudioPluginInstance& plugin)
{
    for (const auto* name : { "Sub -1 Oct", "Sub -2 Oct", "Comb On", "Mod On", "Delay On", "Reverb On" })
        setNormalised (*findParameter (plugin, name), 1.0f);
}

juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    // JUCE's VST3 hosting stores binary XML whose IComponent child holds the component bytes as
    // base64.
    plugin.getStateInformation (hostState);

    juce::MemoryBlock bytes;

    // The result stays empty when the host state is not XML or has no IComponent child.
    if (const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (const auto* component = head->getChildByName ("IComponent"))
            bytes.fromBase64Encoding (component->getAllSubText());

    return bytes;
}

std::unique_ptr<juce::XmlElement> savedParameters (juce::AudioPluginInstance& plugin)
{
    const auto bytes = componentState (plugin);
    return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
}

std::string findBadSavedValue (juce::AudioPluginInstance& plugin)
{
    const auto saved = savedParameters (plugin);

    if (saved == nullptr)
        return "no saved state";

    for (const auto* child : saved->getChildIterator())
    {
        const auto text = child->getStringAttribute ("value");

        // The text checks catch "nan" or "inf" in any case; the numeric check catches overflows,
        // e.g. "1e999" parses to infinity.
        if (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf") || ! std::isfinite (text.getDoubleValue()))
            return child->getStringAttribute ("id").toStdString() + " saved as \"" + text.toStdString() + "\"";
    }

    return {};
}

void restoreComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& bytes)
{
    juce::XmlElement head ("VST3PluginState");
    // Only the component child is written, in the layout that componentState reads back.
    head.createNewChildElement ("IComponent")->addTextElement (bytes.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (head, hostState);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}
} // namespace PluginHost
