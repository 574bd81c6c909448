#pragma once

#include "VoiceParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// Polynomial band-limited step: the correction that removes most of the aliasing of a
// jump at phase 0, for a phase t in [0, 1) advancing by dt per sample.
float polyBlep (float t, float dt) noexcept;

// One MIDI note as a laser shot: a downward-sweeping oscillator with a noise burst at the
// attack, drive, a resonant comb and a filter that follow the sweep, sub-octave sines and
// an attack/decay envelope. The note ends by itself once the envelope has decayed.
class LaserVoice : public juce::SynthesiserVoice
{
public:
    explicit LaserVoice (const VoiceParams& voiceParams);
    ~LaserVoice() override;

    bool canPlaySound (juce::SynthesiserSound* sound) override;
    void startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* sound,
                    int currentPitchWheelPosition) override;
    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int newPitchWheelValue) override;
    void controllerMoved (int controllerNumber, int newControllerValue) override;

    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    // Sizes the comb line, so it allocates: only called while no voice is rendering.
    void setCurrentPlaybackSampleRate (double newRate) override;

private:
    // Read-only access for the unit tests.
    friend struct LaserVoiceProbe;

    static constexpr int stretchLength = 64;
    struct CallConstants;
    struct Stretch;

    // The passes over one stretch of a render call, in order. advanceTime steps the note time
    // and the amplitude envelope and returns how many samples sound: fewer than length when
    // the note ends within the stretch.
    int advanceTime (const CallConstants& c, Stretch& stretch, int length);
    void computeSweep (const CallConstants& c, Stretch& stretch, int length) const;
    void renderOscillator (const CallConstants& c, Stretch& stretch, int length);
    void renderSubOctaves (const CallConstants& c, Stretch& stretch, int length);
    void renderFilters (const CallConstants& c, Stretch& stretch, int length, float* left, float* right);

    const VoiceParams* params;
    float noteHz = 440.0f;
    float velocityGain = 1.0f;
    double noteTime = 0.0;
    double oscPhase = 0.0;
    double subPhase1 = 0.0;
    double subPhase2 = 0.0;
    float triState = 0.0f;
    float ampEnv = 0.0f;
    bool released = false;
    float dcState = 0.0f;
    float zapEnv = 0.0f;
    float zapBand = 0.0f;
    float zapLow = 0.0f;
    int32_t noiseState = 22222;
    std::vector<float> combBuffer;
    int combWrite = 0;
    float combLowpass = 0.0f;
    float combDelay = -1.0f; // negative until the first comb sample of a note
    float filterIc1 = 0.0f;
    float filterIc2 = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LaserVoice)
};
