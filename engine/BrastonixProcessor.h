#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "AlienReverb.h"
#include "BbdDelay.h"
#include "ModulationStage.h"
#include "OutputStage.h"
#include "RawParameters.h"
#include "VoiceParams.h"

#include <array>
#include <atomic>

class BrastonixProcessor : public juce::AudioProcessor
{
public:
    BrastonixProcessor();
    ~BrastonixProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Length in beats of each "Delay Division" item, from "1/32" to "1/2".
    static constexpr std::array<float, 9> beatsPerDivision { 0.125f, 0.25f, 1.0f / 3.0f, 0.375f, 0.5f,
                                                             2.0f / 3.0f, 0.75f, 1.0f, 2.0f };

    // The delay time that the chain uses now: free, or synced to the play head's tempo
    // (remembering the last usable one). Audio thread only, since it asks the play head.
    float getDelayTimeSeconds();

    juce::AudioProcessorValueTreeState parameters;

private:
    void updateVoiceParams();

    VoiceParams voiceParams;
    juce::Synthesiser synth;
    ModulationStage modulationStage;
    BbdDelay bbdDelay;
    AlienReverb alienReverb;
    OutputStage outputStage;
    double bpm = 120.0;

    const RawParameters raw { parameters };

    // False until a usable sample rate arrives: the stages' lines are empty until then.
    std::atomic<bool> prepared { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrastonixProcessor)
};
