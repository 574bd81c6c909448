/*
 * Checks the loaded bundle as a host's plug-in list and generic controls show it: its description,
 * buses, MIDI and tail, and its single program read through the VST3 unit interface. It also
 * checks each of its 42 parameters against a table of IDs, names and texts, the skewed normalised
 * defaults, and exact silence after prepareToPlay without MIDI.
 */
#include "PluginHost.h"
#include "Vst3Interfaces.h"

#include <gtest/gtest.h>

namespace
{
TEST (HostIdentity, NameVendorVersionCategory)
{
    const auto description = PluginHost::describeBundle();

    EXPECT_EQ (description.name, "Vexmoor Brastonix");
    EXPECT_EQ (description.manufacturerName, "Vexmoor");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (HostIdentity, MidiInNoMidiOutTailTwelveSeconds)
{
    auto plugin = PluginHost::load();

    EXPECT_TRUE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_DOUBLE_EQ (plugin->getTailLengthSeconds(), 12.0);
    EXPECT_EQ (plugin->getTotalNumInputChannels(), 0);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

TEST (HostIdentity, StereoAndMonoAcceptedSurroundRefused)
{
    auto plugin = PluginHost::load();
    const auto layoutOf = [] (const juce::AudioChannelSet& set)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (set);
        return layout;
    };

    // The calls run in this order so each check sees the result of the one before: 5.1 is refused
    // and leaves 2 channels, mono gives 1, and stereo brings back 2.
    EXPECT_FALSE (plugin->setBusesLayout (layoutOf (juce::AudioChannelSet::create5point1())));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);

    EXPECT_TRUE (plugin->setBusesLayout (layoutOf (juce::AudioChannelSet::mono())));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 1);

    EXPECT_TRUE (plugin->setBusesLayout (layoutOf (juce::AudioChannelSet::stereo())));
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
}

// A single program is not a program list to JUCE's hosting; the VST3 unit interface shows it.
TEST (HostIdentity, OneProgramNamedDefault)
{
    auto plugin = PluginHost::load();

    struct ComponentFinder : juce::ExtensionsVisitor
    {
        // For a VST3 instance the visitor receives the client and keeps its raw IComponent
        // pointer.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    } finder;

    plugin->getExtensions (finder);
    ASSERT_NE (finder.component, nullptr);

    Steinberg::Vst::IUnitInfo* units = nullptr;
    // queryInterface hands back a counted reference, which is released at the end of the test.
    ASSERT_EQ (finder.component->queryInterface (Steinberg::Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)),
               Steinberg::kResultOk);

    ASSERT_EQ (units->getProgramListCount(), 1);
    // Zero-initialised so that fields the plug-in leaves unset hold no leftover values.
    Steinberg::Vst::ProgramListInfo list {};
    ASSERT_EQ (units->getProgramListInfo (0, list), Steinberg::kResultOk);
    EXPECT_EQ (list.programCount, 1);

    Steinberg::Vst::String128 name {};
    ASSERT_EQ (units->getProgramName (list.id, 0, name), Steinberg::kResultOk);
    // String128 holds UTF-16 characters, so the name is read through a UTF-16 pointer before
    // comparing.
    EXPECT_EQ (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name))),
               "Default");
    units->release();
}

struct TextAt
{
    float normalised;
    const char* text;
};

// One row per parameter: string ID, host-visible name, text at the default, and texts at other
// normalised positions.
struct HostParameterRow
{
    const char* id;
    const char* name;
    const char* defaultText;
    std::vector<TextAt> texts;
};

// What a host's generic controls show: the 42 parameters in order, their names, their
// texts at the defaults and at a few other positions.
const std::vector<HostParameterRow> hostTable = {
    { "wave", "Wave", "Saw", { { 0.5f, "Square" }, { 1.0f, "Triangle" } } },
    { "pitch", "Pitch", "0.0 st", { { 0.0f, "-24.0 st" }, { 1.0f, "24.0 st" } } },
    { "pitchAmt", "Pitch Sweep", "15.7 st", { { 0.5f, "48.0 st" } } },
    { "pitchTime", "Pitch Time", "197.4 ms", { { 0.0f, "0.5 ms" }, { 0.5f, "552.5 ms" }, { 1.0f, "4.00 s" } } },
    { "pitchCurve", "Pitch Curve", "2.16", { { 1.0f, "8.00" } } },
    { "zapAmt", "Zap Amount", "63 %", { { 1.0f, "100 %" } } },
    { "zapTone", "Zap Tone", "4.75 kHz", { { 0.0f, "500.0 Hz" }, { 1.0f, "12.00 kHz" } } },
    { "ampAtk", "Attack", "1.3 ms", { { 0.0f, "0.1 ms" } } },
    { "ampDec", "Decay", "74.0 ms", { { 1.0f, "4.00 s" } } },
    { "drive", "Drive", "68 %", { { 0.0f, "0 %" } } },
    { "subOn", "Sub -1 Oct", "On", { { 0.0f, "Off" } } },
    { "sub2On", "Sub -2 Oct", "Off", { { 1.0f, "On" } } },
    { "subLevel", "Sub Level", "76 %", {} },
    { "combOn", "Comb On", "Off", {} },
    { "combMix", "Comb Mix", "44 %", {} },
    { "combFreq", "Comb Freq", "190.6 Hz", { { 1.0f, "5.00 kHz" } } },
    { "combRes", "Comb Res", "49 %", { { 1.0f, "110 %" } } },
    { "combDamp", "Comb Damp", "70 %", {} },
    { "combTrack", "Comb Track", "47 %", { { 0.0f, "-100 %" } } },
    { "fltType", "Filter Type", "Low-Pass", { { 1.0f, "Band-Pass" } } },
    { "fltCut", "Cutoff", "3.17 kHz", { { 0.0f, "40.0 Hz" }, { 1.0f, "18.00 kHz" } } },
    { "fltRes", "Resonance", "51 %", {} },
    { "fltTrack", "Filter Track", "58 %", {} },
    { "modOn", "Mod On", "Off", {} },
    { "modMode", "Mod Mode", "Chorus", { { 1.0f, "Flanger" } } },
    { "modRate", "Mod Rate", "2.64 Hz", { { 0.5f, "2.69 Hz" }, { 1.0f, "15.00 Hz" } } },
    { "modDepth", "Mod Depth", "4 %", {} },
    { "modMix", "Mod Mix", "87 %", {} },
    { "dlyOn", "Delay On", "Off", {} },
    { "dlySync", "Delay Sync", "On", {} },
    { "dlyDiv", "Delay Division", "1/8", { { 0.0f, "1/32" }, { 0.375f, "1/16D" }, { 1.0f, "1/2" } } },
    { "dlyTime", "Delay Time", "380.0 ms", { { 1.0f, "2.00 s" } } },
    { "dlyFb", "Delay Feedback", "45 %", { { 1.0f, "125 %" } } },
    { "dlyColor", "Delay Color", "3.50 kHz", {} },
    { "dlyWow", "Delay Wow", "25 %", {} },
    { "dlyMix", "Delay Mix", "30 %", {} },
    { "rvbOn", "Reverb On", "Off", {} },
    { "rvbMix", "Reverb Mix", "60 %", {} },
    { "rvbSize", "Reverb Size", "8 %", {} },
    { "rvbDecay", "Reverb Decay", "22 %", {} },
    { "rvbMetal", "Reverb Metal", "73 %", {} },
    { "outGain", "Output", "0.0 dB", { { 0.0f, "-24.0 dB" }, { 0.5f, "-6.0 dB" }, { 1.0f, "12.0 dB" } } },
};

TEST (HostParameters, FortyTwoInOrderWithNamesDefaultsAndTexts)
{
    auto plugin = PluginHost::load();
    const auto& parameters = plugin->getParameters();
    // Greater, not equal: index 42 holds the bypass checked at the end, after the table's 42 rows.
    ASSERT_GT (parameters.size(), 42);

    for (size_t i = 0; i < hostTable.size(); ++i)
    {
        const auto& row = hostTable[i];
        SCOPED_TRACE (row.id);
        // The cast gives access to the host-side parameter ID; a null result fails the row.
        auto* parameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[(int) i]);
        ASSERT_NE (parameter, nullptr);

        // The host-side ID is the decimal form of the string ID's hashCode with the sign bit
        // cleared, so it is never negative.
        EXPECT_EQ (parameter->getParameterID(), juce::String (juce::String (row.id).hashCode() & 0x7fffffff));
        EXPECT_EQ (parameter->getName (128), row.name);
        EXPECT_TRUE (parameter->isAutomatable());
        // Reading the text both at the current value and at getDefaultValue checks that a fresh
        // instance sits at its default and that the two texts agree.
        EXPECT_EQ (parameter->getCurrentValueAsText(), row.defaultText);
        EXPECT_EQ (parameter->getText (parameter->getDefaultValue(), 128), row.defaultText);

        // Rows with an empty list check only the name and default text.
        for (const auto& at : row.texts)
            EXPECT_EQ (parameter->getText (at.normalised, 128), at.text) << "at " << at.normalised;
    }

    // JUCE's client adds its own bypass parameter right after ours.
    EXPECT_EQ (parameters[42]->getName (128), "Bypass");
}

TEST (HostParameters, NormalisedDefaultsFollowTheSkew)
{
    auto plugin = PluginHost::load();
    // Cutoff and Pitch Time are skewed, so their defaults do not sit at the linear fraction of
    // their ranges.
    EXPECT_NEAR (PluginHost::findParameter (*plugin, "Cutoff")->getValue(), 0.5921f, 1e-4f);
    EXPECT_NEAR (PluginHost::findParameter (*plugin, "Pitch Time")->getValue(), 0.3486f, 1e-4f);
    // Output runs linearly from -24 to 12 dB, so 0 dB lies at (0 + 24) / 36 = 2/3.
    EXPECT_NEAR (PluginHost::findParameter (*plugin, "Output")->getValue(), 2.0f / 3.0f, 1e-5f);
    // Nine divisions step by 0.125, so the 1/8 default, item 4, sits at 0.5.
    EXPECT_NEAR (PluginHost::findParameter (*plugin, "Delay Division")->getValue(), 0.5f, 1e-6f);
}

class HostSilence : public ::testing::TestWithParam<double>
{
};

TEST_P (HostSilence, FreshlyPreparedInstanceIsExactlySilentWithoutMidi)
{
    auto plugin = PluginHost::load (GetParam(), 512);
    plugin->prepareToPlay (GetParam(), 512);

    // 4096 samples in eight 512-sample blocks with no MIDI at all; every sample must be exactly
    // 0.0, not merely quiet.
    const auto output = PluginHost::render (*plugin, 4096, 512);
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), 0.0f) << "channel " << channel << " sample " << i;

    plugin->releaseResources();
}

// Each rate gets its own instance, loaded and prepared at that rate.
INSTANTIATE_TEST_SUITE_P (Rates, HostSilence, ::testing::Values (44100.0, 48000.0, 96000.0));
} // namespace
