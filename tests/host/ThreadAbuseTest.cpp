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

            const auto bad = PluginHost::findBadSample (PluginHost::render (plugin, { blockSize }, midi));

            if (fault.empty() && ! bad.empty())
                fault = "block " + std::to_string (block) + ": " + bad;

            if (block + 1 == numBlocks)
                reachedMinimum = true;
        }

        finished = true;
    }

    juce::AudioPluginInstance& plugin;
    std::string fault;
    std::atomic<bool> reachedMinimum { false };
    std::atomic<bool> finished { false };
};

// The texts and the restored state reach the plug-in under JUCE's message-manager lock, so
// the message thread (this one) keeps dispatching until every worker is done.
void dispatchUntil (const std::function<bool()>& done)
{
    while (! done())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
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
    AudioThread audio (*plugin);
    std::atomic<bool> controlsDone { false };
    int textsRead = 0;

    std::thread audioThread ([&] { audio.run (controlsDone); });
    std::thread controlThread ([&]
    {
        juce::Random random (11);

        for (int change = 0; change < 200 || ! audio.reachedMinimum; ++change)
        {
            auto* parameter = plugin->getParameters()[random.nextInt (numOwnParameters)];
            parameter->setValue (random.nextFloat());
            textsRead += parameter->getCurrentValueAsText().isNotEmpty() ? 1 : 0;
            textsRead += parameter->getText (random.nextFloat(), 64).isNotEmpty() ? 1 : 0;
        }

        controlsDone = true;
    });

    dispatchUntil ([&] { return audio.finished && controlsDone; });
    audioThread.join();
    controlThread.join();

    EXPECT_EQ (audio.fault, "");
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

    AudioThread audio (*plugin);
    std::atomic<bool> restoresDone { false };
    int restores = 0;

    std::thread audioThread ([&] { audio.run (restoresDone); });
    std::thread stateThread ([&]
    {
        while (restores < 20 || ! audio.reachedMinimum)
        {
            const auto& state = (restores % 2 == 0) ? busy : quiet;
            plugin->setStateInformation (state.getData(), (int) state.getSize());
            ++restores;
        }

        restoresDone = true;
    });

    dispatchUntil ([&] { return audio.finished && restoresDone; });
    audioThread.join();
    stateThread.join();

    EXPECT_EQ (audio.fault, "");
    EXPECT_GT (restores, 0);
    plugin->releaseResources();
}
} // namespace
