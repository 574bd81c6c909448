/*
 * Hosts the plug-in. Eight voices render into a cleared buffer, then the block runs in place
 * through modulation, delay, reverb, output gain, the output stage and a soft clip. Parameters are
 * read through raw's loads on every block. Voices are built with voiceParams, which is refreshed
 * from those loads before each render. prepareToPlay must succeed before processBlock produces
 * anything. State save and load go through SavedState.
 */
#include "BrastonixProcessor.h"

#include "LaserVoice.h"
#include "ParameterLayout.h"
#include "SavedState.h"
#include "SoftClip.h"
#include "ZirovAound.h"
#include "editor/BrastonixEditor.h"

#include <cmath>

namespace
{
// Switches are float parameters: only values above 0.5 count as on, so 0.5 itself is off.
bool isOn (float rawSwitch) noexcept { return rawSwitch > 0.5f; }

void applyGain (juce::AudioBuffer<float>& buffer, float gain) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), gain, buffer.getNumSamples());
}

void applySoftClip (juce::AudioBuffer<float>& buffer) noexcept
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            samples[i] = softClip (samples[i]);
    }
}
} // namespace

BrastonixProcessor::BrastonixProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("PARAMS"), createParameterLayout())
{
    constexpr int numVoices = 8;

    // The synthesiser takes ownership of the sound and of every voice added here.
    synth.addSound (new ZirovAound());

    for (int i = 0; i < numVoices; ++i)
        synth.addVoice (new LaserVoice (voiceParams));
}

BrastonixProcessor::~BrastonixProcessor() = default;

const juce::String BrastonixProcessor::getName() const { return "Vexmoor: Brastonix!"; }

void BrastonixProcessor::prepareToPlay (double sampleRate, int /*maximumExpectedSamplesPerBlock*/)
{
    // A rate that is not a finite number above 0 would size lines absurdly or divide by
    // zero: stay unprepared (silent) until the host offers a usable one.
    if (! (sampleRate > 0.0 && std::isfinite (sampleRate)))
    {
        // A bad rate after a good one also clears the flag, so nothing plays until a usable rate
        // comes.
        prepared = false;
        return;
    }

    synth.setCurrentPlaybackSampleRate (sampleRate);
    modulationStage.prepare (sampleRate);
    bbdDelay.prepare (sampleRate);
    alienReverb.prepare (sampleRate);
    outputStage.prepare (sampleRate);
    // Set last, so the audio thread never sees prepared while stages are still being sized.
    prepared = true;
}

void BrastonixProcessor::releaseResources() {}

void BrastonixProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    juce::ScopedNoDenormals noDenormals;
    // Cleared first so the synth adds into silence, and an unprepared or channel-less call outputs
    // silence.
    buffer.clear();

    if (! prepared || buffer.getNumChannels() == 0)
        return;

    updateVoiceParams();
    synth.renderNextBlock (buffer, midiMessages, 0, buffer.getNumSamples());

    const int numSamples = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    // With a mono output, right aliases left, so every stage writes both of its channels into the
    // one buffer.
    float* right = buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : left;

    // Modulation and reverb are skipped while off and keep their state for when they come back.
    if (isOn (raw.modOn.load()))
        modulationStage.process (left, right, numSamples, static_cast<int> (raw.modMode.load()), raw.modRate.load(),
                                 raw.modDepth.load(), raw.modMix.load());

    // The delay runs with mix 0 while switched off, so its lines keep recording what plays.
    const float delayMix = isOn (raw.dlyOn.load()) ? raw.dlyMix.load() : 0.0f;
    // Called on every block, so a tempo or sync change takes effect at the next block.
    bbdDelay.process (left, right, numSamples, getDelayTimeSeconds(), raw.dlyFb.load(), raw.dlyColor.load(),
                      raw.dlyWow.load(), delayMix);

    if (isOn (raw.rvbOn.load()))
        alienReverb.process (left, right, numSamples, raw.rvbSize.load(), raw.rvbDecay.load(), raw.rvbMetal.load(),
                             raw.rvbMix.load());

    // The gain is in decibels: 0 dB gives 1 and -6 dB about 0.5. It is applied to every channel
    // before the output stage.
    applyGain (buffer, juce::Decibels::decibelsToGain (raw.outGain.load()));
    outputStage.process (left, right, numSamples);
    // Clipping comes last, so it also bounds whatever the output stage adds.
    applySoftClip (buffer);
}

void BrastonixProcessor::updateVoiceParams()
{
    // Choice parameters arrive as floats and the cast truncates them: 2.0 gives index 2.
    voiceParams.wave = static_cast<int32_t> (raw.wave.load());
    voiceParams.pitch = raw.pitch.load();
    voiceParams.pitchAmt = raw.pitchAmt.load();
    voiceParams.pitchTime = raw.pitchTime.load();
    voiceParams.pitchCurve = raw.pitchCurve.load();
    voiceParams.zapAmt = raw.zapAmt.load();
    voiceParams.zapTone = raw.zapTone.load();
    voiceParams.ampAtk = raw.ampAtk.load();
    voiceParams.ampDec = raw.ampDec.load();
    voiceParams.drive = raw.drive.load();
    voiceParams.subOn = isOn (raw.subOn.load());
    voiceParams.sub2On = isOn (raw.sub2On.load());
    voiceParams.subLevel = raw.subLevel.load();
    // A switched-off comb reaches the voices as mix 0, not as a separate flag.
    voiceParams.combMix = isOn (raw.combOn.load()) ? raw.combMix.load() : 0.0f;
    voiceParams.combFreq = raw.combFreq.load();
    voiceParams.combRes = raw.combRes.load();
    voiceParams.combDamp = raw.combDamp.load();
    voiceParams.combTrack = raw.combTrack.load();
    voiceParams.fltType = static_cast<int32_t> (raw.fltType.load());
    voiceParams.fltCut = raw.fltCut.load();
    voiceParams.fltRes = raw.fltRes.load();
    voiceParams.fltTrack = raw.fltTrack.load();
}

float BrastonixProcessor::getDelayTimeSeconds()
{
    // Free time is in milliseconds: 350 gives 0.35 s.
    if (raw.dlySync.load() < 0.5f)
        return raw.dlyTime.load() * 0.001f;

    // Any step may yield nothing: no play head, no position or no tempo. A tempo of 1 or below is
    // also skipped. In those cases bpm keeps its last usable value, starting at 120.
    if (auto* host = getPlayHead())
        if (const auto position = host->getPosition())
            if (const auto hostBpm = position->getBpm())
                if (*hostBpm > 1.0)
                    bpm = *hostBpm;

    // The clamp keeps any stored value inside the 9-entry table. At 120 bpm, index 4 (0.5 beats)
    // gives 0.5 s × 0.5 = 0.25 s.
    const int index = juce::jlimit (0, 8, static_cast<int> (raw.dlyDiv.load()));
    return static_cast<float> (60.0 / bpm) * beatsPerDivision[static_cast<size_t> (index)];
}

double BrastonixProcessor::getTailLengthSeconds() const { return 12.0; }
bool BrastonixProcessor::acceptsMidi() const { return true; }
bool BrastonixProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* BrastonixProcessor::createEditor() { return new BrastonixEditor (*this); }
bool BrastonixProcessor::hasEditor() const { return true; }

// A single fixed program: the program calls change nothing.
int BrastonixProcessor::getNumPrograms() { return 1; }
int BrastonixProcessor::getCurrentProgram() { return 0; }
void BrastonixProcessor::setCurrentProgram (int /*index*/) {}
const juce::String BrastonixProcessor::getProgramName (int /*index*/) { return "Default"; }
void BrastonixProcessor::changeProgramName (int /*index*/, const juce::String& /*newName*/) {}

void BrastonixProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    SavedState::write (parameters, destData);
}

void BrastonixProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    SavedState::read (parameters, data, sizeInBytes);
}

bool BrastonixProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();
    // Only stereo or mono outputs are accepted; processBlock handles mono by aliasing the
    // channels.
    return output == juce::AudioChannelSet::stereo() || output == juce::AudioChannelSet::mono();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The framework's plug-in wrapper calls this to create each instance.
    return new BrastonixProcessor();
}
