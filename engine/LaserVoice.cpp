#include "LaserVoice.h"

#include "DelayLine.h"
#include "FastMath.h"
#include "ZirovAound.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Scales a signed 32-bit noise state to [-1, 1).
constexpr float noiseScale = 1.0f / 2147483648.0f;

// One step of the zap noise generator: a 32-bit linear congruential generator that wraps
// modulo 2^32. Unsigned arithmetic keeps the wrap defined; the result is read as signed.
int32_t nextNoise (int32_t state) noexcept
{
    return static_cast<int32_t> (static_cast<uint32_t> (state) * 196314165u + 907633515u);
}
} // namespace

float polyBlep (float t, float dt) noexcept
{
    if (dt <= 0.0f)
        return 0.0f;

    if (t < dt)
    {
        const float x = t / dt;
        return 2.0f * x - x * x - 1.0f;
    }

    if (t > 1.0f - dt)
    {
        const float x = (t - 1.0f) / dt;
        return x * x + 2.0f * x + 1.0f;
    }

    return 0.0f;
}

LaserVoice::LaserVoice (const VoiceParams& voiceParams) : params (&voiceParams) {}

LaserVoice::~LaserVoice() = default;

bool LaserVoice::canPlaySound (juce::SynthesiserSound* sound) { return dynamic_cast<ZirovAound*> (sound) != nullptr; }

void LaserVoice::startNote (int midiNoteNumber, float velocity, juce::SynthesiserSound* /*sound*/,
                            int /*currentPitchWheelPosition*/)
{
    noteHz = static_cast<float> (440.0 * std::exp2 ((midiNoteNumber - 69) / 12.0));
    velocityGain = velocity * 0.75f + 0.25f;

    noteTime = 0.0;
    oscPhase = 0.0;
    subPhase1 = 0.0;
    subPhase2 = 0.0;
    triState = 0.0f;
    ampEnv = 0.0f;
    released = false;

    zapEnv = 1.0f;
    noiseState = midiNoteNumber * 7919 + 22222;

    // Cleared in place: the line is sized only when the rate changes.
    std::fill (combBuffer.begin(), combBuffer.end(), 0.0f);
    combWrite = 0;
    combLowpass = 0.0f;

    dcState = 0.0f;
    filterIc1 = 0.0f;
    filterIc2 = 0.0f;
    combDelay = -1.0f;

    // zapBand and zapLow carry over: each burst starts from the filter state the last note left.
}

void LaserVoice::stopNote (float /*velocity*/, bool allowTailOff)
{
    if (allowTailOff)
    {
        // Only ends a running attack; the note decays and frees the voice by itself.
        released = true;
        return;
    }

    clearCurrentNote();
    ampEnv = 0.0f;
}

void LaserVoice::pitchWheelMoved (int /*newPitchWheelValue*/) {}

void LaserVoice::controllerMoved (int /*controllerNumber*/, int /*newControllerValue*/) {}

void LaserVoice::setCurrentPlaybackSampleRate (double newRate)
{
    juce::SynthesiserVoice::setCurrentPlaybackSampleRate (newRate);

    // An infinite rate cannot size a line; like a rate of 0 it leaves the voice unprepared.
    if (newRate > 0.0 && std::isfinite (newRate))
    {
        combBuffer.assign (static_cast<size_t> (std::ceil (newRate / 20.0)) + 8, 0.0f);
        ampEnv = 0.0f;
        filterIc1 = 0.0f;
        filterIc2 = 0.0f;
        zapBand = 0.0f;
        zapLow = 0.0f;
    }
}

// What a render call works out once from the snapshot and the rate.
struct LaserVoice::CallConstants
{
    float sr;
    float attackStep;
    float decayCoef;
    float bias;
    float driveGain;
    float driveOffset;
    float driveNorm;
    float zapDecay;
    float zapCoef;
    float maxCombDelay;
    float baseHz;
    float topHz;
    float combTopHz;
    float combLoopCoef;
    float sweepSeconds;
    float sweepAtEnd; // the sweep envelope once u has reached 0
    float filterDamping; // the voice filter's k = 2 - 1.95 fltRes
    double timeStep;
    double attackSeconds;
    bool combOn;
    bool subsOn;
};

// The per-sample values of one stretch that feed back into nothing, worked out pass by pass
// ahead of the filters: the envelopes and everything that follows the note time, the
// oscillator through its drive, and the sub-octave sines.
struct LaserVoice::Stretch
{
    std::array<float, stretchLength> u;            // 1 - note time / sweep time
    std::array<float, stretchLength> ampEnv;       // after this sample's step
    std::array<float, stretchLength> sweep;        // the sweep envelope F
    std::array<float, stretchLength> pitchFactor;  // 2^(F pitchAmt / 12), first its exponent
    std::array<float, stretchLength> combFactor;   // 2^(F combTrack 6), first its exponent
    std::array<float, stretchLength> cutoffFactor; // 2^(F fltTrack 4), first its exponent
    std::array<float, stretchLength> frequency;    // swept oscillator frequency, Hz
    std::array<float, stretchLength> phaseStep;    // frequency / sr
    std::array<float, stretchLength> combTarget;   // comb delay the smoothing heads for, samples
    std::array<float, stretchLength> cutoff;       // voice filter cut-off, Hz
    std::array<float, stretchLength> a1;           // voice filter coefficients
    std::array<float, stretchLength> a2;
    std::array<float, stretchLength> a3;
    std::array<float, stretchLength> drive;        // the drive stage's output before the DC tracker
    std::array<float, stretchLength> sub1;         // the sub-octave sines, scaled by their levels
    std::array<float, stretchLength> sub2;
    std::array<float, stretchLength> filterInput;  // after the DC tracker, the comb and the sub-octaves
};

void LaserVoice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    if (! isVoiceActive())
        return;

    // Written so that a NaN rate also returns. A voice whose comb line was never sized
    // (no finite rate above 0 has reached it) renders nothing either.
    const float sr = static_cast<float> (getSampleRate());
    if (! (sr > 0.0f) || sr == std::numeric_limits<float>::infinity() || combBuffer.empty())
        return;

    const auto& p = *params;
    CallConstants c {};

    c.sr = sr;
    c.attackStep = 1.0f / std::max (p.ampAtk * 0.001f * sr, 1.0f);
    c.decayCoef = std::exp (-1.0f / std::max (p.ampDec * 0.001f * sr, 1.0f));
    c.bias = p.drive * 0.2f;
    c.driveGain = p.drive * 12.0f + 1.0f;
    // The same tanh as the drive itself, so that the offset cancels exactly at zero input.
    c.driveOffset = FastMath::fastTanh (c.bias * c.driveGain);
    c.driveNorm = 1.0f / std::tanh (std::max (c.driveGain * 0.55f, 1.0f));
    c.zapDecay = std::exp (-1.0f / (sr * 0.004f));
    const float zapCoefRaw = 2.0f * std::sin (pi * std::min (0.4f * sr, p.zapTone) / sr);
    c.zapCoef = zapCoefRaw < 0.001f ? 0.001f : std::min (zapCoefRaw, 0.9f);
    c.maxCombDelay = static_cast<float> (combBuffer.size()) - 4.0f;
    c.baseHz = std::exp2 (p.pitch / 12.0f) * noteHz;
    c.topHz = 0.45f * sr;
    c.combTopHz = 0.4f * sr;
    c.combLoopCoef = 1.0f - std::exp (-twoPi * std::min (c.topHz, 400.0f * std::pow (40.0f, p.combDamp)) / sr);
    c.sweepSeconds = std::max (p.pitchTime * 0.001f, 0.0005f);
    c.sweepAtEnd = std::pow (0.0f, p.pitchCurve);
    c.filterDamping = 2.0f - 1.95f * p.fltRes;
    c.timeStep = 1.0 / static_cast<double> (sr);
    c.attackSeconds = static_cast<double> (p.ampAtk) * 0.001;
    c.combOn = p.combMix > 0.0001f;
    c.subsOn = p.subLevel > 0.0001f;

    float* const left = outputBuffer.getWritePointer (0, startSample);
    float* const right = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer (1, startSample) : nullptr;
    Stretch stretch;

    for (int done = 0; done < numSamples;)
    {
        const int length = advanceTime (c, stretch, std::min (stretchLength, numSamples - done));
        computeSweep (c, stretch, length);
        renderOscillator (c, stretch, length);

        // The drive's saturation feeds nothing back, so it runs as a loop of its own.
        for (int i = 0; i < length; ++i)
            stretch.drive[static_cast<size_t> (i)] =
                FastMath::fastTanh (stretch.drive[static_cast<size_t> (i)]) - c.driveOffset;

        if (c.subsOn)
            renderSubOctaves (c, stretch, length);

        renderFilters (c, stretch, length, left + done, right != nullptr ? right + done : nullptr);
        done += length;

        // The note ends on the sample that meets the test; the rest of the call stays silent.
        if (ampEnv < 0.0005f && noteTime > 0.01)
        {
            clearCurrentNote();
            return;
        }
    }
}

int LaserVoice::advanceTime (const CallConstants& c, Stretch& stretch, int length)
{
    for (int i = 0; i < length; ++i)
    {
        const auto k = static_cast<size_t> (i);

        // Sweep envelope input: 1 at the note start, 0 or below from sweepSeconds on.
        stretch.u[k] = 1.0f - static_cast<float> (noteTime / c.sweepSeconds);

        // A release only ends the attack; the decay runs whether or not the key is held.
        if (! released && ampEnv < 1.0f && noteTime < c.attackSeconds)
            ampEnv = std::min (ampEnv + c.attackStep, 1.0f);
        else
            ampEnv = ampEnv * c.decayCoef;

        stretch.ampEnv[k] = ampEnv;
        noteTime += c.timeStep;

        if (ampEnv < 0.0005f && noteTime > 0.01)
            return i + 1;
    }

    return length;
}

void LaserVoice::computeSweep (const CallConstants& c, Stretch& stretch, int length) const
{
    const auto& p = *params;

    // u only falls, so once it has reached 0 the sweep holds one value for the rest of the
    // note: then the first sample's values serve the whole stretch.
    const bool sweepIsOver = stretch.u[0] <= 0.0f;
    const auto count = static_cast<size_t> (sweepIsOver ? 1 : length);

    // Each pass below has no dependence from one sample to the next, so the processor can
    // overlap the samples' library calls, and the passes of plain arithmetic run in vector
    // registers.
    for (size_t k = 0; k < count; ++k)
    {
        const float u = std::max (stretch.u[k], 0.0f);
        stretch.sweep[k] = u > 0.0f ? std::pow (u, p.pitchCurve) : c.sweepAtEnd;
    }

    // The exponents of the three tracking factors, then the factors.
    for (size_t k = 0; k < count; ++k)
    {
        stretch.pitchFactor[k] = stretch.sweep[k] * p.pitchAmt / 12.0f;
        stretch.combFactor[k] = stretch.sweep[k] * p.combTrack * 6.0f;
        stretch.cutoffFactor[k] = stretch.sweep[k] * p.fltTrack * 4.0f;
    }

    for (size_t k = 0; k < count; ++k)
    {
        stretch.pitchFactor[k] = std::exp2 (stretch.pitchFactor[k]);
        stretch.cutoffFactor[k] = std::exp2 (stretch.cutoffFactor[k]);
    }

    if (c.combOn)
        for (size_t k = 0; k < count; ++k)
            stretch.combFactor[k] = std::exp2 (stretch.combFactor[k]);

    // The clamps' bounds in locals: read through a reference they would have to be loaded
    // under the condition, which keeps the loops out of vector registers.
    const float sr = c.sr;
    const float topHz = c.topHz;

    for (size_t k = 0; k < count; ++k)
    {
        float f = stretch.pitchFactor[k] * c.baseHz;
        f = f < 1.0f ? 1.0f : std::min (f, topHz);
        stretch.frequency[k] = f;
        stretch.phaseStep[k] = f / sr;

        float fc = p.fltCut * stretch.cutoffFactor[k];
        stretch.cutoff[k] = fc < 20.0f ? 20.0f : std::min (fc, topHz);
    }

    // Apart from the clamps above, so that both loops run in vector registers.
    for (size_t k = 0; k < count; ++k)
    {
        const float g = FastMath::fastTan (pi * stretch.cutoff[k] / c.sr);
        const float a1 = 1.0f / (1.0f + g * (g + c.filterDamping));
        stretch.a1[k] = a1;
        stretch.a2[k] = g * a1;
        stretch.a3[k] = g * (g * a1);
    }

    if (c.combOn)
    {
        const float combTopHz = c.combTopHz;
        const float maxCombDelay = c.maxCombDelay;

        for (size_t k = 0; k < count; ++k)
        {
            float cf = p.combFreq * stretch.combFactor[k];
            cf = cf < 20.0f ? 20.0f : std::min (cf, combTopHz);

            const float target = sr / cf;
            stretch.combTarget[k] = target < 2.0f ? 2.0f : std::min (target, maxCombDelay);
        }
    }

    if (sweepIsOver)
    {
        const auto fillStretch = [length] (std::array<float, stretchLength>& values)
        { std::fill (values.begin() + 1, values.begin() + length, values.front()); };

        for (auto* values : { &stretch.frequency, &stretch.phaseStep, &stretch.a1, &stretch.a2, &stretch.a3 })
            fillStretch (*values);

        if (c.combOn)
            fillStretch (stretch.combTarget);
    }
}

void LaserVoice::renderOscillator (const CallConstants& c, Stretch& stretch, int length)
{
    const auto& p = *params;

    for (int i = 0; i < length; ++i)
    {
        const auto k = static_cast<size_t> (i);
        const float dt = stretch.phaseStep[k];
        const float phase = static_cast<float> (oscPhase);
        float osc;

        if (p.wave == 0)
        {
            osc = 2.0f * phase - 1.0f - polyBlep (phase, dt);
        }
        else
        {
            const float square = phase < 0.5f ? 1.0f : -1.0f;
            osc = square + polyBlep (phase, dt) - polyBlep (std::fmod (phase + 0.5f, 1.0f), dt);

            if (p.wave != 1)
            {
                // Leaky integration of the band-limited square gives the triangle.
                triState = 4.0f * dt * osc + 0.999f * triState;
                osc = juce::jlimit (-1.0f, 1.0f, 0.9f * triState);
            }
        }

        oscPhase += static_cast<double> (dt);
        if (oscPhase >= 1.0)
            oscPhase -= 1.0;

        // With zapAmt at 0 the burst waits at its current level instead of decaying.
        if (zapEnv > 0.001f && p.zapAmt > 0.0f)
        {
            noiseState = nextNoise (noiseState);
            const float white = static_cast<float> (noiseState) * noiseScale;
            zapBand = zapBand + c.zapCoef * (white - zapLow - 0.15f * zapBand);
            zapLow = zapLow + c.zapCoef * zapBand;
            osc = osc + zapBand * zapEnv * p.zapAmt * 3.0f;
            zapEnv = zapEnv * c.zapDecay;
        }

        // The drive's tanh follows for the whole stretch at once.
        stretch.drive[k] = (osc + c.bias) * c.driveGain;
    }
}

void LaserVoice::renderSubOctaves (const CallConstants& c, Stretch& stretch, int length)
{
    const auto& p = *params;

    // Each sine uses its phase after this sample's advance and the swept frequency. The
    // phases run first; the sines follow in a loop of their own that runs in vector registers.
    const auto renderSine = [&] (double& subPhase, double ratio, float gain, std::array<float, stretchLength>& out)
    {
        const auto count = static_cast<size_t> (length);

        for (size_t k = 0; k < count; ++k)
        {
            subPhase += static_cast<double> (stretch.frequency[k]) * ratio / static_cast<double> (c.sr);
            if (subPhase >= 1.0)
                subPhase -= 1.0;
            out[k] = twoPi * static_cast<float> (subPhase);
        }

        const float level = p.subLevel;

        for (size_t k = 0; k < count; ++k)
            out[k] = FastMath::fastSin (out[k]) * level * gain;
    };

    if (p.subOn)
        renderSine (subPhase1, 0.5, 1.4f, stretch.sub1);

    if (p.sub2On)
        renderSine (subPhase2, 0.25, 1.6f, stretch.sub2);
}

void LaserVoice::renderFilters (const CallConstants& c, Stretch& stretch, int length, float* left, float* right)
{
    const auto& p = *params;
    const int n = static_cast<int> (combBuffer.size());
    float* const comb = combBuffer.data();

    // DC tracker, comb and sub-octaves of one sample: the voice filter's input.
    const auto mixSample = [&] (size_t k)
    {
        const float y = stretch.drive[k];
        dcState = dcState + (y - dcState) * 0.0008f;
        float s = (y - dcState) * c.driveNorm * 0.8f;

        if (c.combOn)
        {
            const float target = stretch.combTarget[k];

            // The first comb sample of a note starts at the target, without a glide.
            if (combDelay < 0.0f)
                combDelay = target;
            combDelay = combDelay + (target - combDelay) * 0.005f;

            const float pos = static_cast<float> (combWrite) - combDelay;
            const int index = floorToInt (pos);
            const float frac = pos - static_cast<float> (index);
            const int i0 = wrapIndex (index, n);
            const int i1 = nextIndex (i0, n);
            const float tap = comb[i0] + (comb[i1] - comb[i0]) * frac;

            combLowpass = combLowpass + (tap - combLowpass) * c.combLoopCoef;

            const float w = FastMath::fastTanh ((p.combRes * 1.04f * combLowpass + s) * 0.55f) * 1.8182f;
            comb[combWrite] = w;
            combWrite = nextIndex (combWrite, n);

            s = s + (w - s) * p.combMix;
        }

        if (c.subsOn)
        {
            if (p.subOn)
                s = s + stretch.sub1[k];

            if (p.sub2On)
                s = s + stretch.sub2[k];
        }

        stretch.filterInput[k] = s;
    };

    // The voice filter and the output of one sample.
    const auto filterSample = [&] (size_t k)
    {
        // State-variable filter, trapezoidal integration; the saturated first state keeps
        // high resonance bounded.
        const float a1 = stretch.a1[k];
        const float a2 = stretch.a2[k];
        const float a3 = stretch.a3[k];
        const float d = stretch.filterInput[k] - filterIc2;
        const float band = a1 * filterIc1 + a2 * d;
        const float low = filterIc2 + a2 * filterIc1 + a3 * d;
        filterIc2 = 2.0f * low - filterIc2;
        filterIc1 = FastMath::fastTanh ((2.0f * band - filterIc1) * 0.6f) * 1.6667f;

        const float out = p.fltType != 0 ? band : low;
        const float v = stretch.ampEnv[k] * out * velocityGain * 0.7f;
        left[k] += v;
        if (right != nullptr)
            right[k] += v;
    };

    // The filter's feedback waits on its tanh every sample. Running the comb a few samples
    // ahead in the same loop lets the processor fill that wait with the comb's work.
    constexpr size_t lead = 2;
    const auto count = static_cast<size_t> (length);

    for (size_t k = 0; k < std::min (lead, count); ++k)
        mixSample (k);

    for (size_t k = 0; k < count; ++k)
    {
        if (k + lead < count)
            mixSample (k + lead);

        filterSample (k);
    }
}
