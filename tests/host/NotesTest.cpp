#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

// Notes played through the loaded bundle, checked as a DAW would hear them.
namespace
{
struct Setup
{
    double rate;
    int channels;
};

void PrintTo (const Setup& setup, std::ostream* os) { *os << setup.rate << " Hz, " << setup.channels << " channel(s)"; }

std::string describe (const ::testing::TestParamInfo<Setup>& info)
{
    return std::to_string (static_cast<int> (info.param.rate)) + (info.param.channels == 1 ? "Mono" : "Stereo");
}

std::unique_ptr<juce::AudioPluginInstance> loadPrepared (const Setup& setup, int blockSize)
{
    auto plugin = PluginHost::load (setup.rate, blockSize);

    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (setup.channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    if (! plugin->setBusesLayout (layout))
        throw std::runtime_error ("the plug-in refused the output layout");

    plugin->prepareToPlay (setup.rate, blockSize);
    return plugin;
}

void setParameter (juce::AudioPluginInstance& plugin, const juce::String& name, float normalisedValue)
{
    auto* parameter = PluginHost::findParameter (plugin, name);
    if (parameter == nullptr)
        throw std::runtime_error ("no parameter " + name.toStdString());

    PluginHost::setNormalised (*parameter, normalisedValue);
}

// Steady tones: no sweep, no noise burst, no sub-octaves, and a low output level so that
// the soft clip hardly mixes the notes.
void makeSteadyTones (juce::AudioPluginInstance& plugin)
{
    setParameter (plugin, "Pitch Sweep", 0.0f);
    setParameter (plugin, "Zap Amount", 0.0f);
    setParameter (plugin, "Sub Level", 0.0f);
    setParameter (plugin, "Output", 0.0f); // -24 dB
}

juce::MidiBuffer noteOns (int firstNote, int count, int samplePosition)
{
    juce::MidiBuffer midi;
    for (int note = firstNote; note < firstNote + count; ++note)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.5f), samplePosition);
    return midi;
}

// Amplitude of one note's fundamental in a stretch of every channel, Hann-windowed.
std::vector<float> fundamentalLevels (const juce::AudioBuffer<float>& buffer, double rate, int start, int length,
                                      int firstNote, int count)
{
    std::vector<float> levels;

    for (int note = firstNote; note < firstNote + count; ++note)
    {
        const double hz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
        float level = 0.0f;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            double re = 0.0, im = 0.0, windowSum = 0.0;

            for (int i = 0; i < length; ++i)
            {
                const double window = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (length - 1));
                const double x = buffer.getSample (channel, start + i) * window;
                const double phase = juce::MathConstants<double>::twoPi * hz * i / rate;
                re += x * std::cos (phase);
                im -= x * std::sin (phase);
                windowSum += window;
            }

            level = std::max (level, static_cast<float> (2.0 * std::sqrt (re * re + im * im) / windowSum));
        }

        levels.push_back (level);
    }

    return levels;
}

// Fundamental levels at -24 dB output and velocity 0.5: a sounding note measures about 0.025,
// a silent one below 0.0003 (what the soft clip and leakage of the others leave).
constexpr float sounding = 0.01f, absent = 0.001f;

class Notes : public ::testing::TestWithParam<Setup>
{
};

// Each block size renders the same note (the voices and the chain work sample by sample),
// which is audible and then ends in exact silence although its key stays down.
TEST_P (Notes, HeldNoteSoundsThenFallsToExactSilenceInAnyBlockSize)
{
    const auto setup = GetParam();
    const int length = static_cast<int> (setup.rate);
    const int silentFrom = length - length / 4;

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 69, 0.9f), 0);

    juce::AudioBuffer<float> reference;

    for (const int blockSize : {4096, 1, 7, 64, 441})
    {
        auto plugin = loadPrepared (setup, blockSize);
        const auto output = PluginHost::render (*plugin, length, blockSize, midi);
        ASSERT_EQ (output.getNumChannels(), setup.channels);

        EXPECT_GT (output.getMagnitude (0, length / 10), 0.1f) << "block size " << blockSize;
        for (int channel = 0; channel < setup.channels; ++channel)
            for (int i = silentFrom; i < length; ++i)
                ASSERT_EQ (output.getSample (channel, i), 0.0f) << "block size " << blockSize << ", sample " << i;

        plugin->releaseResources();

        if (reference.getNumSamples() == 0)
        {
            reference = output;
            continue;
        }

        for (int channel = 0; channel < setup.channels; ++channel)
            for (int i = 0; i < length; ++i)
                ASSERT_NEAR (output.getSample (channel, i), reference.getSample (channel, i), 1e-5f)
                    << "block size " << blockSize << ", channel " << channel << ", sample " << i;
    }
}

// Eight held notes all sound; a ninth takes over the oldest voice that holds neither the
// lowest nor the highest note, so note 61 stops and note 68 sounds.
TEST_P (Notes, EightNotesSoundTogetherAndANinthTakesAVoiceOver)
{
    const auto setup = GetParam();
    const int blockSize = 441;
    auto plugin = loadPrepared (setup, blockSize);
    makeSteadyTones (*plugin);
    setParameter (*plugin, "Decay", 1.0f); // 4 s: the notes hold their level

    const int half = static_cast<int> (setup.rate / 2);
    auto midi = noteOns (60, 8, 0);
    midi.addEvents (noteOns (68, 1, half), 0, -1, 0);
    const auto output = PluginHost::render (*plugin, 2 * half, blockSize, midi);

    const int window = static_cast<int> (setup.rate * 0.2);
    const auto before = fundamentalLevels (output, setup.rate, half / 2, window, 60, 9);
    const auto after = fundamentalLevels (output, setup.rate, half + half / 2, window, 60, 9);

    for (int i = 0; i < 8; ++i)
        EXPECT_GT (before[static_cast<size_t> (i)], sounding) << "note " << 60 + i << " before the ninth";
    EXPECT_LT (before[8], absent) << "note 68 before it is played";

    for (int i = 0; i < 9; ++i)
    {
        if (i == 1)
            EXPECT_LT (after[1], absent) << "note 61 lost its voice";
        else
            EXPECT_GT (after[static_cast<size_t> (i)], sounding) << "note " << 60 + i << " after the ninth";
    }

    plugin->releaseResources();
}

// Held notes whose sound has decayed give their voices back: eight new notes then all find a
// voice. Were the old ones still holding theirs, the new notes would take over each other's.
TEST_P (Notes, DecayedHeldNotesFreeTheirVoices)
{
    const auto setup = GetParam();
    const int blockSize = 512;
    auto plugin = loadPrepared (setup, blockSize);
    makeSteadyTones (*plugin);

    const int length = static_cast<int> (setup.rate * 0.8); // the default 74 ms decay is over
    const auto first = PluginHost::render (*plugin, length, blockSize, noteOns (60, 8, 0));
    ASSERT_GT (first.getMagnitude (0, length / 10), sounding);
    EXPECT_EQ (first.getMagnitude (length - blockSize, blockSize), 0.0f);

    setParameter (*plugin, "Decay", 1.0f);
    const auto second = PluginHost::render (*plugin, length, blockSize, noteOns (70, 8, 0));
    const auto levels = fundamentalLevels (second, setup.rate, length / 4, static_cast<int> (setup.rate * 0.2), 70, 8);

    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_GT (levels[i], sounding) << "note " << 70 + i;

    plugin->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (RatesAndLayouts, Notes,
                          ::testing::Values (Setup{44100.0, 2}, Setup{44100.0, 1}, Setup{48000.0, 2},
                                             Setup{48000.0, 1}),
                          describe);
} // namespace
