#pragma once

#include <juce_graphics/juce_graphics.h>

#include <sys/types.h>

// An X display for tests that open windows: the one that DISPLAY names, or else an Xvfb server
// of its own (DISPLAY then names it). Without a window manager X reports errors that would end a
// console app, so X errors are ignored from here on.
class VirtualDisplay
{
public:
    // One per process, kept until the process ends: the framework (the plug-in's copy too)
    // closes its X connections only at shutdown, and a server that went first ends the
    // process with an I/O error.
    static VirtualDisplay& shared();

    bool isAvailable() const { return name.isNotEmpty(); }

    // Saves the given area of the screen as a PNG file; false when the capture failed.
    bool saveScreenshot (const juce::File& png, juce::Rectangle<int> area) const;

private:
    VirtualDisplay();
    ~VirtualDisplay();

    juce::String name;
    pid_t server = -1;

    JUCE_DECLARE_NON_COPYABLE (VirtualDisplay)
};
