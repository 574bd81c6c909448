/*
 * Starts the host test program: gtest removes its own flags first, and JUCE's GUI runtime stays up
 * for the whole run. Then --info prints the host view instead of running tests, and --plugin
 * replaces the bundle path, resolved against the working directory.
 */
#include "HostInfo.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

// Without --info this runs the host tests; --plugin PATH checks another bundle.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;

    bool infoOnly = false;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);

        if (argument == "--info")
            infoOnly = true;
        else if (argument == "--plugin" && i + 1 < argc)
            PluginHost::bundle() = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
    }

    if (infoOnly)
        return printHostView();

    return RUN_ALL_TESTS();
}
