#include "PluginHost.h"

#include <gtest/gtest.h>

#include <thread>

// Several of the host's threads at the plug-in at once: the audio thread processing while
// other threads automate, read texts and restore state. Run under the sanitizer build, these
// tests also show that nothing is read or freed while another thread uses it.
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

// Runs work on a worker thread while the audio thread processes, until both are done: work
// goes on until the audio thread has processed its minimum (it is handed that flag), the
// audio thread until work has returned. Texts and restored state reach the plug-in under
// JUCE's message-manager lock, so this thread, the message thread, dispatches meanwhile.
// Returns the audio thread's first fault.
std::string processWhile (juce::AudioPluginInstance& plugin, const std::function<void (const std::atomic<bool>&)>& work)
{
    AudioThread audio (plugin);
    std::atomic<bool> workDone { false };

    std::thread audioThread ([&] { audio.run (workDone); });
    std::thread workThread ([&]
    {
        work (audio.reachedMinimum);
        workDone = true;
    });

    while (! (audio.finished && workDone))
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    audioThread.join();
    workThread.join();
    return audio.peak > 0.05f ? audio.fault : "the notes never sounded; " + audio.fault;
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
} // namespace
