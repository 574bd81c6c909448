#include "LaserVoice.h"

#include "DelayLine.h"
#include "FastMath.h"
#include "ZirovAound.h"

#include <algorithm>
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

    const float attackStep = 1.0f / std::max (p.ampAtk * 0.001f * sr, 1.0f);
    const float decayCoef = std::exp (-1.0f / std::max (p.ampDec * 0.001f * sr, 1.0f));
    const float bias = p.drive * 0.2f;
    const float driveGain = p.drive * 12.0f + 1.0f;
    // The same tanh as the drive itself, so that the offset cancels exactly at zero input.
    const float driveOffset = FastMath::fastTanh (bias * driveGain);
    const float driveNorm = 1.0f / std::tanh (std::max (driveGain * 0.55f, 1.0f));
    const float zapDecay = std::exp (-1.0f / (sr * 0.004f));
    const float zapCoefRaw = 2.0f * std::sin (pi * std::min (0.4f * sr, p.zapTone) / sr);
    const float zapCoef = zapCoefRaw < 0.001f ? 0.001f : std::min (zapCoefRaw, 0.9f);
    const float maxCombDelay = static_cast<float> (combBuffer.size()) - 4.0f;
    const float baseHz = std::exp2 (p.pitch / 12.0f) * noteHz;
    const float topHz = 0.45f * sr;
    const float combTopHz = 0.4f * sr;
    const float combLoopCoef = 1.0f - std::exp (-twoPi * std::min (topHz, 400.0f * std::pow (40.0f, p.combDamp)) / sr);
    const float sweepSeconds = std::max (p.pitchTime * 0.001f, 0.0005f);
    const double timeStep = 1.0 / static_cast<double> (sr);
    const double attackSeconds = static_cast<double> (p.ampAtk) * 0.001;

    const int n = static_cast<int> (combBuffer.size());
    float* const comb = combBuffer.data();

    float* const left = outputBuffer.getWritePointer (0, startSample);
    float* const right = outputBuffer.getNumChannels() > 1 ? outputBuffer.getWritePointer (1, startSample) : nullptr;

    for (int i = 0; i < numSamples; ++i)
    {
        // Sweep envelope: 1 at the note start, 0 from sweepSeconds on.
        const float u = 1.0f - static_cast<float> (noteTime / sweepSeconds);
        const float sweep = std::pow (std::max (u, 0.0f), p.pitchCurve);

        float f = std::exp2 (sweep * p.pitchAmt / 12.0f) * baseHz;
        f = f < 1.0f ? 1.0f : std::min (f, topHz);
        const float dt = f / sr;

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
            zapBand = zapBand + zapCoef * (white - zapLow - 0.15f * zapBand);
            zapLow = zapLow + zapCoef * zapBand;
            osc = osc + zapBand * zapEnv * p.zapAmt * 3.0f;
            zapEnv = zapEnv * zapDecay;
        }

        const float y = FastMath::fastTanh ((osc + bias) * driveGain) - driveOffset;
        dcState = dcState + (y - dcState) * 0.0008f;
        float s = (y - dcState) * driveNorm * 0.8f;

        if (p.combMix > 0.0001f)
        {
            float cf = p.combFreq * std::exp2 (sweep * p.combTrack * 6.0f);
            cf = cf < 20.0f ? 20.0f : std::min (cf, combTopHz);

            float target = sr / cf;
            target = target < 2.0f ? 2.0f : std::min (target, maxCombDelay);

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

            combLowpass = combLowpass + (tap - combLowpass) * combLoopCoef;

            const float w = FastMath::fastTanh ((p.combRes * 1.04f * combLowpass + s) * 0.55f) * 1.8182f;
            comb[combWrite] = w;
            combWrite = nextIndex (combWrite, n);

            s = s + (w - s) * p.combMix;
        }

        if (p.subLevel > 0.0001f)
        {
            if (p.subOn)
            {
                subPhase1 += static_cast<double> (f) * 0.5 / static_cast<double> (sr);
                if (subPhase1 >= 1.0)
                    subPhase1 -= 1.0;
                s = s + std::sin (twoPi * static_cast<float> (subPhase1)) * p.subLevel * 1.4f;
            }

            if (p.sub2On)
            {
                subPhase2 += static_cast<double> (f) * 0.25 / static_cast<double> (sr);
                if (subPhase2 >= 1.0)
                    subPhase2 -= 1.0;
                s = s + std::sin (twoPi * static_cast<float> (subPhase2)) * p.subLevel * 1.6f;
            }
        }

        // State-variable filter, trapezoidal integration; the saturated first state keeps
        // high resonance bounded.
        float fc = p.fltCut * std::exp2 (sweep * p.fltTrack * 4.0f);
        fc = fc < 20.0f ? 20.0f : std::min (fc, topHz);

        const float g = std::tan (pi * fc / sr);
        const float k = 2.0f - 1.95f * p.fltRes;
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;

        const float d = s - filterIc2;
        const float band = a1 * filterIc1 + a2 * d;
        const float low = filterIc2 + a2 * filterIc1 + a3 * d;
        filterIc2 = 2.0f * low - filterIc2;
        filterIc1 = FastMath::fastTanh ((2.0f * band - filterIc1) * 0.6f) * 1.6667f;

        const float out = p.fltType != 0 ? band : low;

        // A release only ends the attack; the decay runs whether or not the key is held.
        if (! released && ampEnv < 1.0f && noteTime < attackSeconds)
            ampEnv = std::min (ampEnv + attackStep, 1.0f);
        else
            ampEnv = ampEnv * decayCoef;

        const float v = ampEnv * out * velocityGain * 0.7f;
        left[i] += v;
        if (right != nullptr)
            right[i] += v;

        noteTime += timeStep;

        if (ampEnv < 0.0005f && noteTime > 0.01)
        {
            clearCurrentNote();
            return;
        }
    }
}
