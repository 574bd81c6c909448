/*
 * Tests a synthesiser voice that builds each note from an oscillator with optional sub-octave
 * sines, a pitch sweep, a noise burst, a comb line, a filter and an amplitude envelope. The voice
 * is driven through a JUCE Synthesiser holding the instrument's one sound. LaserVoiceProbe reads
 * the voice's private fields so tests can check state directly. Rig owns a VoiceParams object, the
 * synthesiser and its voices; it starts notes through the synthesiser and renders voice 0
 * directly, in calls of a chosen size. The voices keep reading the rig's params, so a test may
 * change a setting between renders and see it take effect mid-note. Most checks compare exact
 * samples or state, so any change to the voice's arithmetic can fail them.
 */
#include "engine/LaserVoice.h"
#include "engine/ZirovAound.h"

#include "RealtimeCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// Read-only view of a voice's private state.
struct LaserVoiceProbe
{
    // Held by reference, so a probe taken once keeps showing the voice's current state after later
    // plays and renders, which several tests rely on; it must not outlive the voice, which the
    // synthesiser owns.
    const LaserVoice& voice;

    // Each getter returns the field's value at the time of the call; combBuffer returns a
    // reference, so its size follows any later resize of the line.
    float noteHz() const { return voice.noteHz; }
    float velocityGain() const { return voice.velocityGain; }
    double noteTime() const { return voice.noteTime; }
    double oscPhase() const { return voice.oscPhase; }
    double subPhase1() const { return voice.subPhase1; }
    double subPhase2() const { return voice.subPhase2; }
    float triState() const { return voice.triState; }
    float ampEnv() const { return voice.ampEnv; }
    bool released() const { return voice.released; }
    float dcState() const { return voice.dcState; }
    float zapEnv() const { return voice.zapEnv; }
    float zapBand() const { return voice.zapBand; }
    float zapLow() const { return voice.zapLow; }
    // Signed, so tests cast the unsigned generator state to and from int32_t when comparing values
    // past the 32-bit wrap.
    int32_t noiseState() const { return voice.noiseState; }
    const std::vector<float>& combBuffer() const { return voice.combBuffer; }
    int combWrite() const { return voice.combWrite; }
    float combLowpass() const { return voice.combLowpass; }
    float combDelay() const { return voice.combDelay; }
    float filterIc1() const { return voice.filterIc1; }
    float filterIc2() const { return voice.filterIc2; }
};

namespace
{
// A synthesiser with one sound and a few voices, as the processor builds it, driven note by
// note; the voices are rendered directly so that each test chooses how calls are split.
class Rig
{
public:
    // Every voice is given the same params member, and tests set rig.params after construction and
    // see the change in the output, so edits made at any time reach the voices.
    explicit Rig (double sampleRate = 44100.0, int numVoices = 1)
    {
        // The synthesiser takes ownership of the sound and of each voice, which are deleted along
        // with it.
        synth.addSound (new ZirovAound());

        for (int i = 0; i < numVoices; ++i)
            synth.addVoice (new LaserVoice (params));

        // Set after the voices are added so that the rate reaches each of them; at a usable rate
        // this sizes the comb line, e.g. 2213 samples at 44100 Hz.
        synth.setCurrentPlaybackSampleRate (sampleRate);
    }

    // The cast holds because the constructor adds only LaserVoice objects; index must be below
    // numVoices.
    LaserVoice& voice (int index = 0) { return *static_cast<LaserVoice*> (synth.getVoice (index)); }
    LaserVoiceProbe probe (int index = 0) { return {voice (index)}; }

    // Always MIDI channel 1; on a one-voice rig a second play takes over the sounding voice
    // instead of adding a note.
    void play (int note, float velocity = 1.0f) { synth.noteOn (1, note, velocity); }

    // Adds numSamples of voice 0 into buffer from startSample, in calls of at most callSize.
    void renderInto (juce::AudioBuffer<float>& buffer, int startSample, int numSamples, int callSize = 4096)
    {
        // Renders voice 0 alone, bypassing the synthesiser's MIDI handling; e.g. 10000 samples
        // with callSize 4096 make calls of 4096, 4096 and 1808 samples. The voice adds into the
        // buffer, so earlier content survives.
        for (int done = 0; done < numSamples; done += callSize)
            voice().renderNextBlock (buffer, startSample + done, std::min (callSize, numSamples - done));
    }

    juce::AudioBuffer<float> render (int numSamples, int channels = 2, int callSize = 4096)
    {
        // Cleared first because the voice adds rather than overwrites, and a newly constructed
        // AudioBuffer's contents are not zeroed.
        juce::AudioBuffer<float> buffer (channels, numSamples);
        buffer.clear();
        renderInto (buffer, 0, numSamples, callSize);
        return buffer;
    }

    // Declared before synth, so it is constructed before the voices that receive it and destroyed
    // after them.
    VoiceParams params;
    juce::Synthesiser synth;
};

// Exact comparison with no tolerance, used to prove that two settings give an identical signal; a
// different channel count or length counts as different.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;

    return true;
}

// The cases fit 2x − x² − 1 with x = t / dt for 0 ≤ t < dt, x² + 2x + 1 with x = (t − 1) / dt for
// t within dt below 1, and 0 elsewhere or whenever dt is not above 0.
TEST (LaserVoice, PolyBlepCorrectsOnlyNearTheStep)
{
    struct Case
    {
        float t, dt, expected;
    };

    for (const auto& c : {Case{0.0f, 0.1f, -1.0f},   // right at the step
                          Case{0.05f, 0.1f, -0.25f}, // x = 0.5: 1 - 0.25 - 1
                          Case{0.95f, 0.1f, 0.25f},  // x = -0.5: 0.25 - 1 + 1
                          Case{0.5f, 0.1f, 0.0f},    // far from the step
                          Case{0.1f, 0.1f, 0.0f},    // t = dt is no longer inside
                          Case{0.05f, 0.0f, 0.0f},   // no increment, no correction
                          Case{0.05f, -0.1f, 0.0f}}) // nor for a negative one
        EXPECT_NEAR (polyBlep (c.t, c.dt), c.expected, 1e-6f) << "t " << c.t << " dt " << c.dt;
}

// Only the instrument's own sound type is accepted; another sound that applies to every note and
// channel is still refused, and the instrument's sound covers notes 0 and 127 and channel 16.
TEST (LaserVoice, SoundIsAcceptedOnlyWhenItIsTheInstrumentsSound)
{
    struct OtherSound : juce::SynthesiserSound
    {
        bool appliesToNote (int) override { return true; }
        bool appliesToChannel (int) override { return true; }
    };

    VoiceParams params;
    LaserVoice voice (params);
    // Ptr is reference-counted, so both sounds are freed at the end of the test without a delete.
    const juce::SynthesiserSound::Ptr ours = new ZirovAound(), other = new OtherSound();

    EXPECT_TRUE (voice.canPlaySound (ours.get()));
    EXPECT_FALSE (voice.canPlaySound (other.get()));
    EXPECT_TRUE (ours->appliesToNote (0) && ours->appliesToNote (127) && ours->appliesToChannel (16));
}

// Expected values follow noteHz = 440 · 2^((note − 69) / 12), velocityGain = 0.25 + 0.75 ·
// velocity and a noise seed of 22222 + 7919 · note; e.g. note 81 at velocity 0.5 gives 880 Hz and
// 0.625, and velocity 1/127 gives 0.25 + 0.75 / 127 ≈ 0.2559.
TEST (LaserVoice, NoteFrequencyVelocityGainAndNoiseSeed)
{
    struct Case
    {
        int note;
        float velocity, noteHz, velocityGain;
    };

    // One rig serves every case: each play takes over its single voice, so the probe shows only
    // the latest note.
    Rig rig;

    for (const auto& c :
         {Case{69, 1.0f, 440.0f, 1.0f}, Case{81, 0.5f, 880.0f, 0.625f}, Case{57, 0.0f, 220.0f, 0.25f},
          Case{0, 1.0f / 127.0f, 8.1757989156437f, 0.25590551f}, Case{127, 1.0f, 12543.853951416f, 1.0f}})
    {
        rig.play (c.note, c.velocity);
        const auto probe = rig.probe();

        // Exact equality, so the frequency must come out as these exact floats, not merely close
        // to them.
        EXPECT_EQ (probe.noteHz(), c.noteHz) << "note " << c.note;
        EXPECT_FLOAT_EQ (probe.velocityGain(), c.velocityGain) << "note " << c.note;
        EXPECT_EQ (probe.noiseState(), 22222 + 7919 * c.note) << "note " << c.note;
    }
}

TEST (LaserVoice, SecondNoteOnTheVoiceKeepsOnlyTheZapFilterState)
{
    Rig rig;
    // The triangle wave and the second sub sine make triState and subPhase2 non-zero before the
    // retrigger, so their reset can be seen; 300 samples move the comb write index to 300, one
    // step per sample.
    rig.params.wave = 2;
    rig.params.sub2On = true;
    rig.play (60);
    rig.render (300);
    rig.synth.noteOff (1, 60, 0.0f, true);

    const auto probe = rig.probe();
    const float zapBand = probe.zapBand(), zapLow = probe.zapLow();
    // These preconditions make each field non-zero, or released, before the second note, so the
    // checks below prove a reset rather than an untouched value.
    ASSERT_NE (zapBand, 0.0f);
    ASSERT_NE (zapLow, 0.0f);
    ASSERT_TRUE (probe.released());
    ASSERT_NE (probe.triState(), 0.0f);
    ASSERT_EQ (probe.combWrite(), 300);

    rig.play (72, 0.5f); // the only voice is taken over

    // Only the zap filter's band and low states carry over from the previous note; every other
    // field checked below is reset by the new note.
    EXPECT_EQ (probe.zapBand(), zapBand);
    EXPECT_EQ (probe.zapLow(), zapLow);

    EXPECT_EQ (probe.noteTime(), 0.0);
    EXPECT_EQ (probe.oscPhase(), 0.0);
    EXPECT_EQ (probe.subPhase1(), 0.0);
    EXPECT_EQ (probe.subPhase2(), 0.0);
    EXPECT_EQ (probe.triState(), 0.0f);
    EXPECT_EQ (probe.ampEnv(), 0.0f);
    EXPECT_FALSE (probe.released());
    EXPECT_EQ (probe.dcState(), 0.0f);
    // The envelope restarts at 1 so a new burst can run, and the noise generator is reseeded from
    // the new note, 72.
    EXPECT_EQ (probe.zapEnv(), 1.0f);
    EXPECT_EQ (probe.noiseState(), 22222 + 7919 * 72);
    // The line keeps its 44100 Hz size but is zeroed, and combDelay returns to −1; the next test
    // shows the first rendered sample then setting the delay straight to its target.
    EXPECT_EQ (probe.combBuffer().size(), 2213u);
    EXPECT_TRUE (
        std::all_of (probe.combBuffer().begin(), probe.combBuffer().end(), [] (float x) { return x == 0.0f; }));
    EXPECT_EQ (probe.combWrite(), 0);
    EXPECT_EQ (probe.combLowpass(), 0.0f);
    EXPECT_EQ (probe.combDelay(), -1.0f);
    EXPECT_EQ (probe.filterIc1(), 0.0f);
    EXPECT_EQ (probe.filterIc2(), 0.0f);
}

// The lengths fit rate / 20 rounded up, plus 8: 44100 Hz gives 2205 + 8 = 2213 and 22050 Hz gives
// 1103 + 8 = 1111.
TEST (LaserVoice, CombLineSizedByTheRateHoldsTheLongestDelay)
{
    struct Case
    {
        double rate;
        size_t length;
    };

    for (const auto& c : {Case{44100.0, 2213}, Case{48000.0, 2408}, Case{22050.0, 1111}, Case{96000.0, 4808}})
    {
        Rig rig (c.rate);
        const auto probe = rig.probe();
        ASSERT_EQ (probe.combBuffer().size(), c.length) << c.rate;

        // The lowest comb frequency (20 Hz, reached with full negative tracking during the
        // sweep) asks for rate / 20 samples, which fits below the line's maximum of length - 4.
        rig.params.combFreq = 25.0f;
        rig.params.combTrack = -1.0f;
        // A 4000 ms sweep keeps the single rendered sample inside the sweep; the delay is compared
        // exactly with rate / 20.
        rig.params.pitchTime = 4000.0f;
        rig.play (60);
        rig.render (1);

        const float longest = static_cast<float> (c.rate) / 20.0f;
        EXPECT_EQ (probe.combDelay(), longest) << "the first comb sample starts at the target";
        EXPECT_LE (longest, static_cast<float> (c.length) - 4.0f);
    }
}

TEST (LaserVoice, RateChangeResizesAndClearsOnlyWhatItShould)
{
    Rig rig;
    rig.play (60);
    // 100 samples into the note the envelope, filters and comb have all moved from their start
    // values before the rate changes.
    rig.render (100);

    const auto probe = rig.probe();
    const int combWrite = probe.combWrite();
    const float combDelay = probe.combDelay(), combLowpass = probe.combLowpass();
    const int32_t noiseState = probe.noiseState();

    // Called on the voice directly, so only voice 0 sees the new rate. It resizes the comb line
    // and clears the envelope and the states of both the main and zap filters, while the comb
    // write index, delay and lowpass and the noise state keep their values.
    rig.voice().setCurrentPlaybackSampleRate (48000.0);

    EXPECT_EQ (rig.voice().getSampleRate(), 48000.0);
    EXPECT_EQ (probe.combBuffer().size(), 2408u);
    EXPECT_EQ (probe.ampEnv(), 0.0f);
    EXPECT_EQ (probe.filterIc1(), 0.0f);
    EXPECT_EQ (probe.filterIc2(), 0.0f);
    EXPECT_EQ (probe.zapBand(), 0.0f);
    EXPECT_EQ (probe.zapLow(), 0.0f);
    EXPECT_EQ (probe.combWrite(), combWrite);
    EXPECT_EQ (probe.combDelay(), combDelay);
    EXPECT_EQ (probe.combLowpass(), combLowpass);
    EXPECT_EQ (probe.noiseState(), noiseState);

    // Rates that are not a finite number above 0 size nothing.
    for (const double rate :
         {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        // Each of these rates is refused for sizing, leaving the 2408-sample line from 48000 Hz in
        // place.
        rig.voice().setCurrentPlaybackSampleRate (rate);
        EXPECT_EQ (probe.combBuffer().size(), 2408u) << rate;
    }
}

TEST (LaserVoice, UnusableRateOrUnsizedLineRendersNothing)
{
    for (const double rate :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        // At each unusable rate the note adds exact silence to all 256 samples, yet the voice
        // still reports itself active, so failing to render does not free it.
        Rig rig (rate);
        rig.play (69);
        const auto output = rig.render (256);

        EXPECT_EQ (output.getMagnitude (0, 256), 0.0f) << rate;
        EXPECT_TRUE (rig.voice().isVoiceActive()) << rate;
    }

    // Given a usable rate but never sized, as a voice outside a synthesiser would be.
    VoiceParams params;
    juce::Synthesiser synth;
    synth.addSound (new ZirovAound());
    auto* voice = new LaserVoice (params);
    synth.addVoice (voice);
    // The qualified call runs only the JUCE base class version, which records the rate without the
    // voice's own override, so the comb line is never sized and rendering must add nothing.
    voice->juce::SynthesiserVoice::setCurrentPlaybackSampleRate (44100.0);
    synth.noteOn (1, 69, 1.0f);

    juce::AudioBuffer<float> output (2, 256);
    output.clear();
    voice->renderNextBlock (output, 0, 256);
    EXPECT_EQ (output.getMagnitude (0, 256), 0.0f);
}

// The comb runs only when combMix is above 0.0001, and the sub sines only when subLevel is; a
// running comb shows as the write index reaching 64 and a positive delay, running subs as their
// phases moving.
TEST (LaserVoice, ThresholdsOfCombMixAndSubLevelAreStrict)
{
    struct Case
    {
        float combMix, subLevel;
        bool combRuns, subRuns;
    };

    for (const auto& c : {Case{0.0001f, 0.5f, false, true}, Case{0.000101f, 0.5f, true, true},
                          Case{0.5f, 0.0001f, true, false}, Case{0.5f, 0.000101f, true, true}})
    {
        Rig rig;
        rig.params.combMix = c.combMix;
        rig.params.subLevel = c.subLevel;
        rig.params.sub2On = true;
        rig.play (60);
        const auto output = rig.render (64);

        const auto probe = rig.probe();
        EXPECT_EQ (probe.combWrite() == 64, c.combRuns) << c.combMix;
        EXPECT_EQ (probe.combDelay() > 0.0f, c.combRuns) << c.combMix;
        EXPECT_EQ (probe.subPhase1() > 0.0, c.subRuns) << c.subLevel;
        EXPECT_EQ (probe.subPhase2() > 0.0, c.subRuns) << c.subLevel;

        // For a stage that stays off, a second rig with that stage's level at 0 must give exactly
        // the same samples, so a level at the threshold leaves no trace in the output.
        if (! c.combRuns || ! c.subRuns)
        {
            Rig off;
            off.params.combMix = c.combRuns ? c.combMix : 0.0f;
            off.params.subLevel = c.subRuns ? c.subLevel : 0.0f;
            off.params.sub2On = true;
            off.play (60);
            EXPECT_TRUE (sameSamples (output, off.render (64))) << "at the threshold the output is that of 0";
        }
    }
}

// The frequency is read as the oscillator phase's advance over one sample times the rate. The
// cases fit 440 · 2^((note − 69 + pitch) / 12) · 2^((pitchAmt / 12) · (1 − n / (T · rate))^curve)
// at sample n of a sweep lasting T seconds, with T at least 0.5 ms, and the result held between 1
// Hz and 0.45 × rate. E.g. 20 ms with curve 2 at sample 441 gives 440 · 2^(0.5²).
TEST (LaserVoice, SweptFrequencyFollowsNotePitchSweepAndLimits)
{
    struct Case
    {
        const char* what;
        double rate;
        int note;
        float pitch, pitchAmt, pitchTime, pitchCurve;
        int sample;
        double expectedHz;
    };

    // 0.5 ms at 44100 Hz lasts 22.05 samples, so sample 11 lies 11 / 22.05 of the way through a
    // linear, one-octave sweep.
    const double halfwaySweep = 440.0 * std::pow (2.0, 1.0 - 11.0 / 22.05); // 11 samples into 0.5 ms

    for (const auto& c :
         {Case{"note 69", 44100.0, 69, 0.0f, 0.0f, 100.0f, 1.0f, 10, 440.0},
          Case{"note 81", 44100.0, 81, 0.0f, 0.0f, 100.0f, 1.0f, 10, 880.0},
          Case{"transposed", 48000.0, 69, 12.0f, 0.0f, 100.0f, 1.0f, 10, 880.0},
          Case{"sweep start", 44100.0, 69, 0.0f, 12.0f, 1000.0f, 3.0f, 0, 880.0},
          Case{"curved mid-sweep", 44100.0, 69, 0.0f, 12.0f, 20.0f, 2.0f, 441, 440.0 * std::pow (2.0, 0.25)},
          Case{"after the sweep", 44100.0, 69, 0.0f, 12.0f, 10.0f, 3.0f, 500, 440.0},
          Case{"0.1 ms acts as 0.5 ms", 44100.0, 69, 0.0f, 12.0f, 0.1f, 1.0f, 11, halfwaySweep},
          Case{"0.1 ms sweep over", 44100.0, 69, 0.0f, 12.0f, 0.1f, 1.0f, 23, 440.0},
          Case{"held at 0.45 x rate", 22050.0, 127, 24.0f, 96.0f, 1000.0f, 1.0f, 100, 0.45 * 22050.0},
          Case{"held at 0.45 x 48 kHz", 48000.0, 120, 24.0f, 96.0f, 1000.0f, 1.0f, 0, 0.45 * 48000.0},
          Case{"held at 1 Hz", 44100.0, 0, -60.0f, 0.0f, 100.0f, 1.0f, 10, 1.0}})
    {
        Rig rig (c.rate);
        rig.params.pitch = c.pitch;
        rig.params.pitchAmt = c.pitchAmt;
        rig.params.pitchTime = c.pitchTime;
        rig.params.pitchCurve = c.pitchCurve;
        rig.play (c.note);
        // Renders up to c.sample, then one more sample, so the measured step is the one taken at
        // that sample; a c.sample of 0 renders nothing first.
        rig.render (c.sample);

        const double before = rig.probe().oscPhase();
        rig.render (1);
        double step = rig.probe().oscPhase() - before;
        // The phase stays within [0, 1), so one wrap is undone by adding 1; every expected step
        // here is under 0.45 of a cycle, so no more than one wrap can occur.
        if (step < 0.0)
            step += 1.0;

        EXPECT_NEAR (step * c.rate, c.expectedHz, c.expectedHz * 2e-6) << c.what;
    }
}

TEST (LaserVoice, SubOctaveSinesRunAtHalfAndQuarterTheSweptFrequency)
{
    // Each sine reads its phase after this sample's advance, so it sounds from the first sample.
    const auto firstSample = [] (bool subOn, bool sub2On)
    {
        Rig rig;
        rig.params.subOn = subOn;
        rig.params.sub2On = sub2On;
        rig.play (60);
        return rig.render (1).getSample (0, 0);
    };

    const float withoutSines = firstSample (false, false);
    // Turning on either sine alone must change even the first sample.
    EXPECT_NE (firstSample (true, false), withoutSines);
    EXPECT_NE (firstSample (false, true), withoutSines);

    Rig rig;
    rig.params.sub2On = true;
    rig.play (60);
    rig.render (200); // inside the sweep

    const auto probe = rig.probe();
    // All three phases are read at the same samples, so the sub steps must be exactly half and a
    // quarter of the oscillator step, to within 1e-6 of it.
    const double osc = probe.oscPhase(), sub1 = probe.subPhase1(), sub2 = probe.subPhase2();
    rig.render (1);

    // Undoes at most one wrap, enough because each step here is well under a cycle.
    const auto step = [] (double before, double after)
    { return after >= before ? after - before : after + 1.0 - before; };
    const double oscStep = step (osc, probe.oscPhase());
    EXPECT_NEAR (step (sub1, probe.subPhase1()), oscStep * 0.5, oscStep * 1e-6);
    EXPECT_NEAR (step (sub2, probe.subPhase2()), oscStep * 0.25, oscStep * 1e-6);
}

TEST (LaserVoice, WaveAndFilterTypeSelection)
{
    // Each call builds a fresh rig, so two renders differ only in the setting applied.
    const auto renderWith = [] (const std::function<void (VoiceParams&)>& set)
    {
        Rig rig;
        set (rig.params);
        rig.play (57);
        return rig.render (1024);
    };

    const auto wave = [&] (int value) { return renderWith ([value] (VoiceParams& p) { p.wave = value; }); };
    const auto triangle = wave (2);

    // The integrator's own state swings beyond the clamp of its output.
    Rig rig;
    rig.params.wave = 2;
    rig.play (57);
    rig.render (100);
    EXPECT_GT (rig.probe().triState(), 1.5f);

    // Wave values 0, 1 and 2 each give a different signal, and any other value, negative or large,
    // gives the same signal as 2.
    for (const int other : {3, -1, 100})
        EXPECT_TRUE (sameSamples (wave (other), triangle)) << "wave " << other << " is the triangle";
    EXPECT_FALSE (sameSamples (wave (1), triangle));
    EXPECT_FALSE (sameSamples (wave (0), triangle));
    EXPECT_FALSE (sameSamples (wave (0), wave (1)));

    const auto filter = [&] (int value) { return renderWith ([value] (VoiceParams& p) { p.fltType = value; }); };
    const auto bandPass = filter (1);

    // fltType 1 is the band-pass, the other tested values except 0 give the same signal, and 0
    // differs.
    for (const int other : {2, -1})
        EXPECT_TRUE (sameSamples (filter (other), bandPass)) << "fltType " << other << " is the band-pass";
    EXPECT_FALSE (sameSamples (filter (0), bandPass));
}

TEST (LaserVoice, VelocityScalesTheWholeNote)
{
    Rig loud, soft;
    loud.play (64, 1.0f);
    soft.play (64, 0.0001f);
    const auto a = loud.render (2048), b = soft.render (2048);
    // velocityGain is 0.25 + 0.75 · velocity, so 1.0 gives 1 and 0.0001 gives 0.250075; the soft
    // note must equal the loud one times this ratio at every sample, so velocity changes nothing
    // but the note's overall level.
    const float ratio = 0.0001f * 0.75f + 0.25f;

    ASSERT_GT (a.getMagnitude (0, 2048), 0.1f);
    for (int i = 0; i < 2048; ++i)
        ASSERT_NEAR (b.getSample (0, i), a.getSample (0, i) * ratio, 1e-6f) << i;
}

TEST (LaserVoice, AddsIntoTheBufferAndEndsSampleExactly)
{
    struct Case
    {
        const char* what;
        bool releasedBeforeFirstSample;
        int earliestEnd, latestEnd;
    };

    const auto startNote = [] (Rig& rig, bool releaseAtOnce)
    {
        // A 10 ms decay keeps the note short: unreleased, the voice frees itself between samples
        // 1000 and 8000; released before its first sample, it frees itself at sample 440 or 441,
        // about 10 ms at 44100 Hz.
        rig.params.ampDec = 10.0f;
        rig.play (60);
        if (releaseAtOnce)
            rig.synth.noteOff (1, 60, 0.0f, true);
    };

    // Released before it sounds, the envelope never rises and the note lasts its minimum 10 ms.
    for (const auto& c : {Case{"decayed", false, 1000, 8000}, Case{"minimum length", true, 440, 441}})
    {
        constexpr int length = 8192;
        constexpr float offset = 0.25f;

        // Sample by sample, to find the sample after which the voice is free.
        Rig stepwise;
        startNote (stepwise, c.releasedBeforeFirstSample);

        juce::AudioBuffer<float> expected (2, length);
        expected.clear();
        int last = -1;

        // Stops at the first sample after which the voice reports itself inactive, recording that
        // sample's index in last.
        for (int i = 0; i < length && last < 0; ++i)
        {
            stepwise.voice().renderNextBlock (expected, i, 1);
            if (! stepwise.voice().isVoiceActive())
                last = i;
        }

        ASSERT_GE (last, c.earliestEnd) << c.what;
        ASSERT_LE (last, c.latestEnd) << c.what;
        // In both cases the envelope has fallen below 0.0005 and more than 10 ms of note time has
        // passed when the voice frees itself.
        EXPECT_LT (stepwise.probe().ampEnv(), 0.0005f) << c.what;
        EXPECT_GT (stepwise.probe().noteTime(), 0.01) << c.what;

        // The same note in one call, into a buffer that already holds a signal.
        Rig whole;
        startNote (whole, c.releasedBeforeFirstSample);

        juce::AudioBuffer<float> output (2, length);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (output.getWritePointer (ch), offset, length);

        // One call over the whole length must add exactly the sample-by-sample result on top of
        // the 0.25 offset, so the way calls are split changes nothing and no sample after the end
        // is touched.
        whole.renderInto (output, 0, length, length);
        whole.renderInto (output, 0, length, length); // a later call finds the voice free

        EXPECT_FALSE (whole.voice().isVoiceActive()) << c.what;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (output.getSample (ch, i), offset + expected.getSample (ch, i)) << c.what << " sample " << i;
    }
}

TEST (LaserVoice, NoteOffWithAndWithoutTailOff)
{
    Rig rig;
    // A 50 ms attack lasts 2205 samples at 44100 Hz.
    rig.params.ampAtk = 50.0f;
    rig.play (60);
    rig.render (100);

    // During the attack a tail-off turns it into the decay from the level reached.
    const auto probe = rig.probe();
    const float reached = probe.ampEnv();
    ASSERT_NEAR (reached, 100.0f / 2205.0f, 1e-6f) << "linear over 50 ms";
    rig.synth.noteOff (1, 60, 0.0f, true);
    rig.render (1);
    // The per-sample decay factor is exp(−1 / n), where n is the decay time in seconds times the
    // rate; the voice stays active while decaying.
    EXPECT_FLOAT_EQ (probe.ampEnv(), reached * std::exp (-1.0f / (rig.params.ampDec * 0.001f * 44100.0f)));
    EXPECT_TRUE (rig.voice().isVoiceActive());

    // After the attack a tail-off changes nothing audible.
    Rig held, released;
    held.play (60);
    released.play (60);
    // The held note's first 1000 samples are kept to show later that it was audible before its
    // hard note-off.
    const auto heldStart = held.render (1000);
    released.render (1000);
    released.synth.noteOff (1, 60, 0.0f, true);
    EXPECT_TRUE (sameSamples (held.render (4000), released.render (4000)));

    // Without tail-off the voice is free and silent at once.
    held.synth.noteOff (1, 60, 0.0f, false);
    EXPECT_FALSE (held.voice().isVoiceActive());
    EXPECT_EQ (held.probe().ampEnv(), 0.0f);
    EXPECT_EQ (held.render (64).getMagnitude (0, 64), 0.0f);
    // Checked last so that the silence after the note-off without tail-off is shown to follow a
    // note that was really sounding.
    ASSERT_GT (heldStart.getMagnitude (0, 1000), 0.1f);
}

TEST (LaserVoice, ZapBurstWaitsForZapAmountAndFollowsTheNoiseGenerator)
{
    constexpr int note = 69;
    // A 32-bit linear congruential step, computed in 64 bits and masked to 32; the voice's noise
    // state must follow this sequence with one step per burst sample.
    const auto lcg = [] (uint32_t state)
    { return static_cast<uint32_t> ((uint64_t{state} * 196314165u + 907633515u) & 0xffffffffu); };

    Rig rig;
    // With zapAmt at 0 for 1000 samples the burst stays pending: the envelope holds at 1, the band
    // state at 0, and no number is drawn, so the seed is unchanged.
    rig.params.zapAmt = 0.0f;
    rig.play (note);
    rig.render (1000);

    const auto probe = rig.probe();
    EXPECT_EQ (probe.zapEnv(), 1.0f);
    EXPECT_EQ (probe.zapBand(), 0.0f);
    EXPECT_EQ (probe.noiseState(), 22222 + 7919 * note);

    // Raised mid-note through the shared params, so the very next sample starts the burst, scales
    // the envelope by exp(−1 / (rate · 0.004)), a 4 ms time constant, and draws exactly one
    // number.
    rig.params.zapAmt = 0.5f;
    rig.render (1);
    EXPECT_FLOAT_EQ (probe.zapEnv(), std::exp (-1.0f / (44100.0f * 0.004f)));
    EXPECT_NE (probe.zapBand(), 0.0f);

    uint32_t state = 22222 + 7919 * note;
    state = lcg (state);
    EXPECT_EQ (static_cast<uint32_t> (probe.noiseState()), state);

    // The burst lasts until its envelope falls to 0.001 (about 27.6 ms); every sample until
    // then draws one number, through the 32-bit wrap and into negative values.
    bool sawNegative = false;
    // Advances the model by the 1000 draws that the next 1000 rendered samples must make.
    for (int i = 0; i < 1000; ++i)
    {
        state = lcg (state);
        sawNegative = sawNegative || static_cast<int32_t> (state) < 0;
    }
    rig.render (1000);
    EXPECT_TRUE (sawNegative);
    EXPECT_EQ (static_cast<uint32_t> (probe.noiseState()), state);

    // The envelope then sits at or below 0.001 but above 0.001 times one more decay step, so decay
    // stops on the first sample that reaches 0.001.
    rig.render (2000);
    EXPECT_LE (probe.zapEnv(), 0.001f);
    EXPECT_GT (probe.zapEnv(), 0.001f * std::exp (-1.0f / (44100.0f * 0.004f)) * 0.999f);

    // The first burst sample of a fresh voice shows the noise filter's coefficient: the band
    // state takes coefficient x white. The tone is limited to 0.4 x rate and the coefficient to
    // 0.001 ... 0.9.
    struct Case
    {
        double rate;
        float zapTone, coefficient;
    };

    for (const auto& c : {Case{44100.0, 4000.0f, 0.56222223f}, Case{192000.0, 500.0f, 0.016362279f},
                          Case{22050.0, 12000.0f, 0.9f}, Case{8000.0, 12000.0f, 0.9f}, // a tone above the rate itself
                          Case{44100.0, 1.0f, 0.001f}})
    {
        // A fresh rig makes the zap filter start from zero, so one rendered sample isolates a
        // single filter step.
        Rig fresh (c.rate);
        fresh.params.zapTone = c.zapTone;
        fresh.play (note);
        fresh.render (1);

        // The generator's first output, read as a signed 32-bit integer and divided by 2^31, gives
        // the white sample in [−1, 1) that the band state scales.
        const float white = static_cast<float> (static_cast<int32_t> (lcg (22222 + 7919 * note))) / 2147483648.0f;
        const auto zap = fresh.probe();
        EXPECT_NEAR (zap.zapBand(), c.coefficient * white, std::abs (c.coefficient * white) * 1e-6f) << c.zapTone;
        // From zero state the same step also sets the low state to the coefficient times the new
        // band state.
        EXPECT_NEAR (zap.zapLow(), c.coefficient * zap.zapBand(), std::abs (c.coefficient * zap.zapBand()) * 1e-6f);
    }
}

TEST (LaserVoice, ChannelsReceivingTheVoice)
{
    // Renders from sample 16 into buffers of one to three channels filled with 0.5. Only channels
    // 0 and 1 receive the voice, both with the signal of channel 0 of a stereo render. Samples
    // before 16 and any third channel stay at 0.5, and a mono buffer gets only channel 0.
    constexpr int start = 16, count = 48, total = start + count;

    Rig reference;
    reference.play (60);
    const auto stereo = reference.render (count);

    for (const int channels : {1, 2, 3})
    {
        Rig rig;
        rig.play (60);

        juce::AudioBuffer<float> output (channels, total);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (output.getWritePointer (ch), 0.5f, total);

        rig.renderInto (output, start, count);

        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < total; ++i)
            {
                const bool receives = ch < 2 && i >= start;
                const float expected = 0.5f + (receives ? stereo.getSample (0, i - start) : 0.0f);
                ASSERT_EQ (output.getSample (ch, i), expected)
                    << channels << " channels, channel " << ch << " sample " << i;
            }
    }
}

// Every sample finite, normal or zero, and bounded for extreme settings at several rates;
// the thread does not flush denormals here, so any that build up would show.
TEST (LaserVoice, ExtremeSettingsStayFiniteAndBounded)
{
    struct Case
    {
        const char* what;
        std::function<void (VoiceParams&)> set;
    };

    const std::vector<Case> cases{
        {"defaults", [] (VoiceParams&) {}},
        {"comb at full feedback",
         [] (VoiceParams& p)
         {
             p.combRes = 1.1f;
             p.combMix = 1.0f;
             p.combDamp = 1.0f;
             p.combFreq = 5000.0f;
             p.combTrack = 1.0f;
         }},
        {"comb low and dark",
         [] (VoiceParams& p)
         {
             p.combRes = 1.1f;
             p.combMix = 1.0f;
             p.combDamp = 0.0f;
             p.combFreq = 25.0f;
             p.combTrack = -1.0f;
         }},
        {"filter at full resonance",
         [] (VoiceParams& p)
         {
             p.fltRes = 1.0f;
             p.fltCut = 18000.0f;
             p.fltTrack = 1.0f;
             p.fltType = 1;
             p.drive = 1.0f;
         }},
        {"low filter at full resonance",
         [] (VoiceParams& p)
         {
             p.fltRes = 1.0f;
             p.fltCut = 40.0f;
             p.fltTrack = 0.0f;
             p.wave = 1;
         }},
        {"highest sweep",
         [] (VoiceParams& p)
         {
             p.pitch = 24.0f;
             p.pitchAmt = 96.0f;
             p.pitchTime = 4000.0f;
             p.pitchCurve = 0.5f;
             p.drive = 1.0f;
         }},
        {"lowest and shortest",
         [] (VoiceParams& p)
         {
             p.pitch = -24.0f;
             p.pitchAmt = 0.0f;
             p.pitchTime = 0.5f;
             p.pitchCurve = 8.0f;
             p.ampAtk = 0.1f;
             p.ampDec = 10.0f;
         }},
        {"loudest everything",
         [] (VoiceParams& p)
         {
             p.wave = 2;
             p.pitch = 24.0f;
             p.pitchAmt = 96.0f;
             p.zapAmt = 1.0f;
             p.zapTone = 12000.0f;
             p.drive = 1.0f;
             p.sub2On = true;
             p.subLevel = 1.0f;
             p.combMix = 1.0f;
             p.combRes = 1.1f;
             p.combDamp = 1.0f;
             p.fltRes = 1.0f;
             p.fltCut = 18000.0f;
             p.fltTrack = 1.0f;
             p.ampDec = 4000.0f;
         }},
        {"slow zap",
         [] (VoiceParams& p)
         {
             p.zapAmt = 1.0f;
             p.zapTone = 500.0f;
             p.ampAtk = 50.0f;
         }},
    };

    // Quarter-second renders in 512-sample calls over 3 rates, 9 cases and 2 notes make 54
    // renders, of which only channel 0 is checked.
    for (const double rate : {22050.0, 44100.0, 96000.0})
        for (const auto& c : cases)
            for (const int note : {0, 127})
            {
                Rig rig (rate);
                c.set (rig.params);
                rig.play (note, 1.0f);

                const int length = static_cast<int> (rate * 0.25);
                const auto output = rig.render (length, 2, 512);

                for (int i = 0; i < length; ++i)
                {
                    const float v = output.getSample (0, i);
                    // fpclassify also rejects subnormals, NaN and infinity, so denormals building
                    // up in a feedback path fail here.
                    const int kind = std::fpclassify (v);
                    ASSERT_TRUE (kind == FP_NORMAL || kind == FP_ZERO)
                        << c.what << " at " << rate << " Hz, note " << note << ", sample " << i << ": " << v;
                    ASSERT_LT (std::abs (v), 8.0f)
                        << c.what << " at " << rate << " Hz, note " << note << ", sample " << i;
                }
            }
}

TEST (LaserVoice, RenderingAndNoteHandlingAllocateNothing)
{
    // One synthesiser call covers note starts, a pitch wheel, a controller and two note-offs
    // inside the counter's scope, so note handling, release and rendering with the comb fully
    // mixed and sub2On set must all run without allocating.
    Rig rig (44100.0, 8);
    rig.params.combMix = 1.0f;
    rig.params.sub2On = true;

    // Eight notes only: JUCE's own voice stealing allocates on its first steal.
    juce::MidiBuffer midi;
    // The notes start 40 samples apart, so all eight are sounding before the wheel and controller
    // events, and the note-offs at 700 and 800 release two of them.
    for (int i = 0; i < 8; ++i)
        midi.addEvent (juce::MidiMessage::noteOn (1, 60 + i, 0.8f), 40 * i);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 500);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), 600);
    midi.addEvent (juce::MidiMessage::noteOff (1, 62), 700);
    midi.addEvent (juce::MidiMessage::noteOff (1, 63, 0.5f), 800);

    juce::AudioBuffer<float> output (2, 4096);
    output.clear();

    long allocations = 0;
    {
        // Only allocations made while this scope lives are counted, so building the MIDI and
        // output buffers beforehand does not count.
        RealtimeCounter::Scope counter;
        rig.synth.renderNextBlock (output, midi, 0, 4096);
        allocations = counter.counts().allocations;
    }

    EXPECT_EQ (allocations, 0);
    // A clearly non-zero level shows that the notes really rendered, so the zero allocation count
    // is not a result of silence.
    EXPECT_GT (output.getMagnitude (0, 4096), 0.1f);
}
} // namespace
