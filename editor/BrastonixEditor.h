#pragma once

#include "LabelledControls.h"
#include "PowerButton.h"
#include "VexmoorLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class BrastonixProcessor;

// The plug-in window. Every control lives in one component drawn at a fixed 1120 by 600
// design size; the window only scales that component to its own size.
class BrastonixEditor : public juce::AudioProcessorEditor
{
public:
    explicit BrastonixEditor (BrastonixProcessor& owner);
    ~BrastonixEditor() override;

    void resized() override;

    // The three panels, then the three sub-headers of the third panel (each without the
    // strip that holds its power button), as the last layout of the content placed them.
    const std::array<juce::Rectangle<int>, 6>& getSectionBounds() const noexcept { return sectionBounds; }

private:
    // Parent of every control; lays them out and paints everything that is not a control.
    class Content : public juce::Component
    {
    public:
        explicit Content (BrastonixEditor& owner) : editor (owner) {}

        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        BrastonixEditor& editor;
    };

    void setupKnob (LabelledKnob& knob, const juce::String& parameterID, const juce::String& caption,
                    juce::Colour accent);
    void setupChoice (LabelledChoice& choice, const juce::String& parameterID, const juce::String& caption);
    void updateSectionStates();

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    BrastonixProcessor& processorRef;
    VexmoorLookAndFeel lookAndFeel;
    juce::Image backgroundImage;
    Content content { *this };

    LabelledChoice waveChoice;
    LabelledKnob pitchKnob, pitchAmtKnob, pitchTimeKnob, pitchCurveKnob, zapAmtKnob, zapToneKnob, ampAtkKnob,
        ampDecKnob, driveKnob, subLevelKnob;
    juce::Label subOscLabel;
    LabelledKnob combMixKnob, combFreqKnob, combResKnob, combDampKnob, combTrackKnob, fltCutKnob, fltResKnob,
        fltTrackKnob;
    LabelledChoice fltTypeChoice, modModeChoice, dlyDivChoice;
    LabelledKnob modRateKnob, modDepthKnob, modMixKnob;
    juce::ToggleButton syncButton { "SYNC" };
    std::unique_ptr<ButtonAttachment> syncAttachment;
    LabelledKnob dlyTimeKnob, dlyFbKnob, dlyColorKnob, dlyWowKnob, dlyMixKnob, rvbMixKnob, rvbSizeKnob,
        rvbDecayKnob, rvbMetalKnob, outGainKnob;

    // 0 and 1 the two sub-octaves, 2 comb, 3 modulation, 4 delay, 5 reverb.
    std::array<PowerButton, 6> powerButtons;
    std::array<std::unique_ptr<ButtonAttachment>, 6> powerAttachments;
    std::array<juce::Rectangle<int>, 6> sectionBounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrastonixEditor)
};
