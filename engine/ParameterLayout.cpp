/*
 * Builds the plugin's parameter list, giving each parameter its ID, display name, range, default
 * and value text, in the order the host will list them. Continuous values use skewed or linear
 * NormalisableRanges. Floats and switches are wrapped in ValidatedParameter so that a value that
 * is not a number cannot stick, while choices use the framework class as is. LayoutBuilder
 * collects the owning pointers and hands them over in build.
 */
#include "ParameterLayout.h"

#include "ParameterIDs.h"
#include "ValueTexts.h"

#include <cmath>

// Skew 0.3 spends more of the knob on low frequencies: for freqRange (40, 18000), halfway (0.5)
// maps to 40 + 17960 × 0.5^(1/0.3) ≈ 1.8 kHz.
juce::NormalisableRange<float> freqRange (float min, float max)
{
    return { min, max, 0.0f, 0.3f, false };
}

// Skew 0.35 does the same for times: halfway on timeRange (10, 4000) gives 10 + 3990 ×
// 0.5^(1/0.35) ≈ 560 ms.
juce::NormalisableRange<float> timeRange (float min, float max)
{
    return { min, max, 0.0f, 0.35f, false };
}

namespace
{
// Linear: skew 1 maps the normalised value straight across the range.
juce::NormalisableRange<float> plainRange (float min, float max)
{
    return { min, max, 0.0f, 1.0f, false };
}

// JUCE's float and switch parameters keep a NaN that a host sends (their clamps let it
// through; a switch keeps any number as it comes), and would then show it, save it in the
// project and report it back to the host. A value that is not a number leaves the parameter
// at its last valid value; an infinite or out-of-range switch value is held to 0..1.
template <typename JuceParameter, typename Value>
class ValidatedParameter final : public JuceParameter
{
public:
    using JuceParameter::JuceParameter;

private:
    // JUCE calls this at the end of every setValue, with the value already stored.
    void valueChanged (Value) override
    {
        // The argument arrives as float or bool, and a bool cannot carry a NaN or an out-of-range
        // number, so the stored normalised value is read back instead.
        const float normalised = asParameter().getValue();

        // A NaN fails both comparisons and lands in the else branch. The setValueNotifyingHost
        // call there sets the value again and re-enters this method with a number inside 0..1,
        // which ends the recursion after one step; for example, 1.7 is stored as 1.0.
        if (normalised >= 0.0f && normalised <= 1.0f)
            lastValid = normalised;
        else
            this->setValueNotifyingHost (std::isnan (normalised) ? lastValid.load() : juce::jlimit (0.0f, 1.0f, normalised));
    }

    // JUCE makes these overrides private; the base class's interface reaches them.
    const juce::AudioProcessorParameter& asParameter() const { return *this; }

    // Starts at the default and is read and written on whichever thread calls setValue, hence
    // atomic. The base is fully built before this member is initialised, so the default can
    // already be read here.
    std::atomic<float> lastValid { asParameter().getDefaultValue() };
};

// Collects the parameters in the order of the add calls, and that order becomes host order.
class LayoutBuilder
{
public:
    void addFloat (const char* id, const char* name, juce::NormalisableRange<float> range, float defaultValue,
                   const juce::AudioParameterFloatAttributes& attributes)
    {
        // Every ID carries version hint 1.
        parameters.push_back (std::make_unique<ValidatedParameter<juce::AudioParameterFloat, float>> (
            juce::ParameterID { id, 1 }, name, range, defaultValue, attributes));
    }

    void addChoice (const char* id, const char* name, const juce::StringArray& choices, int defaultIndex)
    {
        parameters.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices,
                                                                            defaultIndex));
    }

    void addSwitch (const char* id, const char* name, bool defaultState)
    {
        parameters.push_back (std::make_unique<ValidatedParameter<juce::AudioParameterBool, bool>> (
            juce::ParameterID { id, 1 }, name, defaultState));
    }

    // Hands the collected parameters to the layout in the order they were added.
    juce::AudioProcessorValueTreeState::ParameterLayout build()
    {
        return { parameters.begin(), parameters.end() };
    }

private:
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
};
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    namespace id = ParameterIDs;

    LayoutBuilder layout;

    // Shared attributes, each supplying the value-to-text function its unit needs.
    const auto percent = makeFloatAttributes (percentText);
    const auto time = makeFloatAttributes (timeText);
    const auto frequency = makeFloatAttributes (frequencyText);
    const auto semitones = makeFloatAttributes (semitoneText);
    const auto gain = makeFloatAttributes (gainText);
    const auto curve = makeFloatAttributes (curveText);

    // Choice defaults are indices: 0 selects "Saw".
    layout.addChoice (id::wave, "Wave", { "Saw", "Square", "Triangle" }, 0);
    layout.addFloat (id::pitch, "Pitch", plainRange (-24.0f, 24.0f), 0.0f, semitones);
    layout.addFloat (id::pitchAmt, "Pitch Sweep", plainRange (0.0f, 96.0f), 15.7f, semitones);
    layout.addFloat (id::pitchTime, "Pitch Time", timeRange (0.5f, 4000.0f), 197.4f, time);
    // A custom skew of 0.5 for the curve: halfway maps to 0.5 + 7.5 × 0.25 ≈ 2.4.
    layout.addFloat (id::pitchCurve, "Pitch Curve", { 0.5f, 8.0f, 0.0f, 0.5f, false }, 2.16f, curve);
    layout.addFloat (id::zapAmt, "Zap Amount", plainRange (0.0f, 1.0f), 0.63f, percent);
    layout.addFloat (id::zapTone, "Zap Tone", freqRange (500.0f, 12000.0f), 4750.0f, frequency);
    layout.addFloat (id::ampAtk, "Attack", timeRange (0.1f, 50.0f), 1.3f, time);
    layout.addFloat (id::ampDec, "Decay", timeRange (10.0f, 4000.0f), 74.0f, time);
    layout.addFloat (id::drive, "Drive", plainRange (0.0f, 1.0f), 0.68f, percent);
    layout.addSwitch (id::subOn, "Sub -1 Oct", true);
    layout.addSwitch (id::sub2On, "Sub -2 Oct", false);
    layout.addFloat (id::subLevel, "Sub Level", plainRange (0.0f, 1.0f), 0.76f, percent);
    layout.addSwitch (id::combOn, "Comb On", false);
    layout.addFloat (id::combMix, "Comb Mix", plainRange (0.0f, 1.0f), 0.44f, percent);
    layout.addFloat (id::combFreq, "Comb Freq", freqRange (25.0f, 5000.0f), 190.6f, frequency);
    // The range goes to 1.1, above the 0..1 of the other percentages, so the text can read up to
    // 110 %.
    layout.addFloat (id::combRes, "Comb Res", plainRange (0.0f, 1.1f), 0.49f, percent);
    layout.addFloat (id::combDamp, "Comb Damp", plainRange (0.0f, 1.0f), 0.7f, percent);
    layout.addFloat (id::combTrack, "Comb Track", plainRange (-1.0f, 1.0f), 0.47f, percent);
    layout.addChoice (id::fltType, "Filter Type", { "Low-Pass", "Band-Pass" }, 0);
    layout.addFloat (id::fltCut, "Cutoff", freqRange (40.0f, 18000.0f), 3170.0f, frequency);
    layout.addFloat (id::fltRes, "Resonance", plainRange (0.0f, 1.0f), 0.51f, percent);
    layout.addFloat (id::fltTrack, "Filter Track", plainRange (0.0f, 1.0f), 0.58f, percent);
    layout.addSwitch (id::modOn, "Mod On", false);
    layout.addChoice (id::modMode, "Mod Mode", { "Chorus", "Flanger" }, 0);
    // Mod rate has its own skew and a two-decimal Hz text instead of the shared frequency text.
    layout.addFloat (id::modRate, "Mod Rate", { 0.05f, 15.0f, 0.0f, 0.4f, false }, 2.64f, makeFloatAttributes (modRateText));
    layout.addFloat (id::modDepth, "Mod Depth", plainRange (0.0f, 1.0f), 0.04f, percent);
    layout.addFloat (id::modMix, "Mod Mix", plainRange (0.0f, 1.0f), 0.87f, percent);
    layout.addSwitch (id::dlyOn, "Delay On", false);
    layout.addSwitch (id::dlySync, "Delay Sync", true);
    // Default index 4 is "1/8".
    layout.addChoice (id::dlyDiv, "Delay Division", { "1/32", "1/16", "1/8T", "1/16D", "1/8", "1/4T", "1/8D", "1/4", "1/2" }, 4);
    layout.addFloat (id::dlyTime, "Delay Time", timeRange (20.0f, 2000.0f), 380.0f, time);
    // Feedback may exceed 1, up to 125 %.
    layout.addFloat (id::dlyFb, "Delay Feedback", plainRange (0.0f, 1.25f), 0.45f, percent);
    layout.addFloat (id::dlyColor, "Delay Color", freqRange (500.0f, 12000.0f), 3500.0f, frequency);
    layout.addFloat (id::dlyWow, "Delay Wow", plainRange (0.0f, 1.0f), 0.25f, percent);
    layout.addFloat (id::dlyMix, "Delay Mix", plainRange (0.0f, 1.0f), 0.3f, percent);
    layout.addSwitch (id::rvbOn, "Reverb On", false);
    layout.addFloat (id::rvbMix, "Reverb Mix", plainRange (0.0f, 1.0f), 0.6f, percent);
    layout.addFloat (id::rvbSize, "Reverb Size", plainRange (0.0f, 1.0f), 0.08f, percent);
    layout.addFloat (id::rvbDecay, "Reverb Decay", plainRange (0.0f, 1.0f), 0.22f, percent);
    layout.addFloat (id::rvbMetal, "Reverb Metal", plainRange (0.0f, 1.0f), 0.73f, percent);
    // Decibels from -24 to +12, default 0 dB.
    layout.addFloat (id::outGain, "Output", plainRange (-24.0f, 12.0f), 0.0f, gain);

    return layout.build();
}
