#include "PluginHost.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

#include <thread>

// Several of the host's threads at the plug-in at once: the audio thread processing while
// other threads automate, read texts and restore state, and while the window opens and
// closes. Run under the sanitizer build, these tests also show that nothing is read or freed
// while another thread uses it.
namespace
{
constexpr int numOwnParameters = 42;
constexpr int numBlocks = 500;
constexpr int blockSize = 256;

// Processes at least numBlocks blocks and goes on until the other worker is done too, a new
// note every 25 blocks, keeping the first bad sample it sees.
struct AudioThread
{
    explicit AudioThread (juce::AudioPluginInstance& pluginToPlay) : plugin (pluginToPlay) {}

    void run (const std::atomic<bool>& otherDone)
    {
        for (int block = 0; block < numBlocks || ! otherDone; ++block)
        {
            juce::MidiBuffer midi;

            if (block % 25 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + block % 60, 1.0f), block % blockSize);

            const auto output = PluginHost::render (plugin, { blockSize }, midi);
            const auto bad = PluginHost::findBadSample (output);
            peak = std::max (peak, output.getMagnitude (0, blockSize));

            if (fault.empty() && ! bad.empty())
                fault = "block " + std::to_string (block) + ": " + bad;

            if (block + 1 == numBlocks)
                reachedMinimum = true;
        }

        finished = true;
    }

    juce::AudioPluginInstance& plugin;
    std::string fault;
    float peak = 0.0f;
    std::atomic<bool> reachedMinimum { false };
    std::atomic<bool> finished { false };
};

void dispatchMessages (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

enum class WorkOn
{
    workerThread,
    messageThread
};

// Runs work while the audio thread processes, until both are done: work goes on until the
// audio thread has processed its minimum (it is handed that flag), the audio thread until
// work has returned. Texts and restored state reach the plug-in under JUCE's message-manager
// lock, so the message thread (this one) dispatches meanwhile; work that runs on it must
// dispatch itself. Returns the audio thread's first fault.
std::string processWhile (juce::AudioPluginInstance& plugin, const std::function<void (const std::atomic<bool>&)>& work,
                          WorkOn workOn = WorkOn::workerThread)
{
    AudioThread audio (plugin);
    std::atomic<bool> workDone { false };
    const auto runWork = [&]
    {
        work (audio.reachedMinimum);
        workDone = true;
    };

    std::thread audioThread ([&] { audio.run (workDone); });
    std::thread workThread;

    if (workOn == WorkOn::workerThread)
        workThread = std::thread (runWork);
    else
        runWork();

    while (! (audio.finished && workDone))
        dispatchMessages (5);

    audioThread.join();

    if (workThread.joinable())
        workThread.join();

    return audio.peak > 0.05f ? audio.fault : "the notes never sounded; " + audio.fault;
}

// The plug-in's window as a host shows it: the hosted editor on the desktop.
std::unique_ptr<juce::AudioProcessorEditor> openEditor (juce::AudioPluginInstance& plugin)
{
    std::unique_ptr<juce::AudioProcessorEditor> view (plugin.createEditorIfNeeded());

    if (view != nullptr)
    {
        // Clear of the top-left corner, where the editor test takes its screenshot.
        view->setTopLeftPosition (1200, 700);
        view->addToDesktop (0);
        view->setVisible (true);
        dispatchMessages (20);
    }

    return view;
}

std::unique_ptr<juce::AudioPluginInstance> loadPrepared()
{
    auto plugin = PluginHost::load (48000.0, blockSize);
    plugin->prepareToPlay (48000.0, blockSize);
    PluginHost::switchEverythingOn (*plugin);
    return plugin;
}

TEST (HostThreads, AutomationAndTextsFromAnotherThreadWhileAudioRuns)
{
    auto plugin = loadPrepared();
    int textsRead = 0;

    const auto fault = processWhile (*plugin, [&] (const std::atomic<bool>& audioDone)
    {
        juce::Random random (11);

        for (int change = 0; change < 200 || ! audioDone; ++change)
        {
            auto* parameter = plugin->getParameters()[random.nextInt (numOwnParameters)];
            parameter->setValue (random.nextFloat());
            textsRead += parameter->getCurrentValueAsText().isNotEmpty() ? 1 : 0;
            textsRead += parameter->getText (random.nextFloat(), 64).isNotEmpty() ? 1 : 0;
        }
    });

    EXPECT_EQ (fault, "");
    EXPECT_GT (textsRead, 0);
    plugin->releaseResources();
}

// A host restoring projects from a worker thread while the audio plays on.
TEST (HostThreads, StateRestoredFromAnotherThreadWhileAudioRuns)
{
    auto plugin = loadPrepared();

    juce::MemoryBlock quiet, busy;
    plugin->getStateInformation (quiet);

    juce::Random random (13);
    for (int i = 0; i < numOwnParameters; ++i)
        plugin->getParameters()[i]->setValue (random.nextFloat());

    PluginHost::render (*plugin, { blockSize });
    plugin->getStateInformation (busy);
    int restores = 0;

    const auto fault = processWhile (*plugin, [&] (const std::atomic<bool>& audioDone)
    {
        for (; restores < 20 || ! audioDone; ++restores)
        {
            const auto& state = (restores % 2 == 0) ? busy : quiet;
            plugin->setStateInformation (state.getData(), (int) state.getSize());
        }
    });

    EXPECT_EQ (fault, "");
    EXPECT_GE (restores, 20);
    plugin->releaseResources();
}
// A project restored from a worker thread while the window is open and the audio plays: the
// window's controls follow each restore on the message thread.
TEST (HostThreads, StateRestoredFromAnotherThreadWhileTheEditorIsOpen)
{
    ASSERT_TRUE (VirtualDisplay::shared().isAvailable()) << "no X display and no Xvfb to start";
    auto plugin = loadPrepared();

    juce::MemoryBlock quiet, busy;
    plugin->getStateInformation (quiet);
    PluginHost::setNormalised (*PluginHost::findParameter (*plugin, "Wave"), 1.0f);
    PluginHost::setNormalised (*PluginHost::findParameter (*plugin, "Cutoff"), 0.2f);
    PluginHost::setNormalised (*PluginHost::findParameter (*plugin, "Reverb On"), 0.0f);
    plugin->getStateInformation (busy);

    auto view = openEditor (*plugin);
    ASSERT_NE (view, nullptr);
    int restores = 0;

    const auto fault = processWhile (*plugin, [&] (const std::atomic<bool>& audioDone)
    {
        for (; restores < 20 || ! audioDone; ++restores)
        {
            const auto& state = (restores % 2 == 0) ? busy : quiet;
            plugin->setStateInformation (state.getData(), (int) state.getSize());
        }
    });

    dispatchMessages (50);
    EXPECT_EQ (fault, "");
    EXPECT_GE (restores, 20);
    view.reset();
    plugin->releaseResources();
}

// A host opening and closing the window again and again while the audio plays.
TEST (HostThreads, EditorOpenedAndClosedWhileAudioRuns)
{
    ASSERT_TRUE (VirtualDisplay::shared().isAvailable()) << "no X display and no Xvfb to start";
    auto plugin = loadPrepared();
    int openings = 0;

    const auto fault = processWhile (
        *plugin,
        [&] (const std::atomic<bool>& audioDone)
        {
            for (; openings < 5 || ! audioDone; ++openings)
            {
                auto view = openEditor (*plugin);

                if (view == nullptr)
                    return;

                EXPECT_EQ (view->getWidth(), 960) << "the plug-in's own window opens at its default size";

                PluginHost::setNormalised (*PluginHost::findParameter (*plugin, "Mod On"), (float) (openings % 2));
                dispatchMessages (10);
            }
        },
        WorkOn::messageThread);

    EXPECT_EQ (fault, "");
    EXPECT_GE (openings, 5);
    plugin->releaseResources();
}
} // namespace
