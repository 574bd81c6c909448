/*
 * Prints what a host sees of the bundle and turns the outcome into an exit code. The printout
 * covers its description, output channels, MIDI input and tail, its automatable parameters with
 * their current texts, and the peak and RMS of one rendered note. An exception derived from
 * std::exception while loading or rendering returns 1, and so does a note whose peak is not above
 * -60 dBFS.
 */
#include "HostInfo.h"

#include "PluginHost.h"

#include <iostream>

namespace
{
// -60 dBFS: far below any note at the default settings, far above rounding noise.
constexpr float audiblePeak = 0.001f;

void printIdentity (const juce::PluginDescription& description)
{
    std::cout << "Bundle:     " << PluginHost::bundle().getFullPathName() << "\n"
              << "Name:       " << description.name << "\n"
              << "Vendor:     " << description.manufacturerName << "\n"
              << "Version:    " << description.version << "\n"
              << "Category:   " << description.category << "\n"
              << "Instrument: " << (description.isInstrument ? "yes" : "no") << "\n";
}

void printParameters (juce::AudioPluginInstance& plugin)
{
    const auto& parameters = plugin.getParameters();
    std::cout << "Parameters: " << parameters.size() << " (the plug-in's own first, then the host-side extras)\n";

    for (int i = 0; i < parameters.size(); ++i)
    {
        auto* parameter = parameters[i];

        // Non-automatable parameters are skipped, but each printed line keeps its index in the
        // full list.
        if (! parameter->isAutomatable())
            continue;

        std::cout << "  " << juce::String (i).paddedLeft (' ', 2) << "  " << parameter->getName (64).paddedRight (' ', 16)
                  << " " << parameter->getCurrentValueAsText() << "\n";
    }
}
} // namespace

int printHostView()
{
    try
    {
        const auto description = PluginHost::describeBundle();
        printIdentity (description);

        auto plugin = PluginHost::load (44100.0, 512);
        plugin->prepareToPlay (44100.0, 512);

        std::cout << "Output:     " << plugin->getTotalNumOutputChannels() << " channels, MIDI in: "
                  << (plugin->acceptsMidi() ? "yes" : "no") << ", tail " << plugin->getTailLengthSeconds() << " s\n";
        printParameters (*plugin);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
        // Middle C at velocity 0.9 is released at 22050 samples, half of the 44100 rendered in
        // 512-sample blocks.
        midi.addEvent (juce::MidiMessage::noteOff (1, 60), 22050);
        const auto output = PluginHost::render (*plugin, 44100, 512, midi);

        // The peak covers every channel; the RMS printed next is of channel 0 only.
        const float peak = output.getMagnitude (0, output.getNumSamples());
        std::cout << "Played middle C for 0.5 s: peak " << peak << ", RMS "
                  << output.getRMSLevel (0, 0, output.getNumSamples()) << "\n";

        plugin->releaseResources();

        // Written so that a NaN peak fails too.
        if (! (peak > audiblePeak))
        {
            std::cerr << "The plug-in loaded but its note was silent.\n";
            return 1;
        }

        return 0;
    }
    catch (const std::exception& error)
    {
        // Reached when loading or rendering throws, before any peak is printed; the process exits
        // with 1.
        std::cerr << "The plug-in did not load: " << error.what() << "\n";
        return 1;
    }
}
