#include "BrastonixEditor.h"

#include "Palette.h"
#include "engine/BrastonixProcessor.h"
#include "engine/ParameterIDs.h"

#include <BrastonixResources.h>

namespace
{
constexpr int designWidth = 1120;
constexpr int designHeight = 600;

// Captions and the "SUB OSC" label share one look: small, bold, centred and dim.
void addCaption (juce::Component& parent, juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (juce::Font (11.0f, juce::Font::bold));
    label.setColour (juce::Label::textColourId, Palette::textDim);
    parent.addAndMakeVisible (label);
}
} // namespace

BrastonixEditor::BrastonixEditor (BrastonixProcessor& owner) :
    juce::AudioProcessorEditor (owner),
    processorRef (owner),
    powerButtons { { PowerButton { Palette::green, "-1 OCT", "-1 OCT" },
                     PowerButton { Palette::green, "-2 OCT", "-2 OCT" },
                     PowerButton { Palette::cyan, "ON", "OFF" },
                     PowerButton { Palette::amber, "ON", "OFF" },
                     PowerButton { Palette::amber, "ON", "OFF" },
                     PowerButton { Palette::amber, "ON", "OFF" } } }
{
    namespace ID = ParameterIDs;

    setLookAndFeel (&lookAndFeel);

    backgroundImage = juce::ImageCache::getFromMemory (BrastonixResources::vexmoor_1440x1440_jpg,
                                                       BrastonixResources::vexmoor_1440x1440_jpgSize);

    addAndMakeVisible (content);

    // The order of these calls is the stacking order of the controls in the content.
    setupChoice (waveChoice, ID::wave, "WAVE");
    setupKnob (pitchKnob, ID::pitch, "PITCH", Palette::green);
    setupKnob (pitchAmtKnob, ID::pitchAmt, "PITCH SWEEP", Palette::green);
    setupKnob (pitchTimeKnob, ID::pitchTime, "PITCH TIME", Palette::green);
    setupKnob (pitchCurveKnob, ID::pitchCurve, "CURVE", Palette::green);
    setupKnob (zapAmtKnob, ID::zapAmt, "ZAP", Palette::green);
    setupKnob (zapToneKnob, ID::zapTone, "ZAP TONE", Palette::green);
    setupKnob (ampAtkKnob, ID::ampAtk, "ATTACK", Palette::green);
    setupKnob (ampDecKnob, ID::ampDec, "DECAY", Palette::green);
    setupKnob (driveKnob, ID::drive, "DRIVE", Palette::green);
    setupKnob (subLevelKnob, ID::subLevel, "SUB LEVEL", Palette::green);
    addCaption (content, subOscLabel, "SUB OSC");

    setupKnob (combFreqKnob, ID::combFreq, "FREQ", Palette::cyan);
    setupKnob (combResKnob, ID::combRes, "RES", Palette::cyan);
    setupKnob (combDampKnob, ID::combDamp, "DAMP", Palette::cyan);
    setupKnob (combMixKnob, ID::combMix, "MIX", Palette::cyan);
    setupKnob (combTrackKnob, ID::combTrack, "TRACK", Palette::cyan);
    setupChoice (fltTypeChoice, ID::fltType, "FILTER");
    setupKnob (fltCutKnob, ID::fltCut, "CUTOFF", Palette::cyan);
    setupKnob (fltResKnob, ID::fltRes, "RESONANCE", Palette::cyan);
    setupKnob (fltTrackKnob, ID::fltTrack, "FLT TRACK", Palette::cyan);

    setupChoice (modModeChoice, ID::modMode, "MOD");
    setupKnob (modRateKnob, ID::modRate, "RATE", Palette::amber);
    setupKnob (modDepthKnob, ID::modDepth, "DEPTH", Palette::amber);
    setupKnob (modMixKnob, ID::modMix, "MIX", Palette::amber);
    content.addAndMakeVisible (syncButton);
    syncAttachment = std::make_unique<ButtonAttachment> (processorRef.parameters, ID::dlySync, syncButton);
    setupChoice (dlyDivChoice, ID::dlyDiv, "DIVISION");
    setupKnob (dlyTimeKnob, ID::dlyTime, "TIME", Palette::amber);
    setupKnob (dlyFbKnob, ID::dlyFb, "FEEDBACK", Palette::amber);
    setupKnob (dlyColorKnob, ID::dlyColor, "COLOR", Palette::amber);
    setupKnob (dlyWowKnob, ID::dlyWow, "WOW", Palette::amber);
    setupKnob (dlyMixKnob, ID::dlyMix, "DLY MIX", Palette::amber);
    setupKnob (rvbMixKnob, ID::rvbMix, "RVB MIX", Palette::amber);
    setupKnob (rvbSizeKnob, ID::rvbSize, "SIZE", Palette::amber);
    setupKnob (rvbDecayKnob, ID::rvbDecay, "DECAY", Palette::amber);
    setupKnob (rvbMetalKnob, ID::rvbMetal, "METAL", Palette::amber);
    setupKnob (outGainKnob, ID::outGain, "OUTPUT", Palette::green);

    // The callbacks come before the attachments, so a power parameter that is on already
    // updates the sections while its attachment sets the button.
    for (auto& button : powerButtons)
    {
        content.addAndMakeVisible (button);
        button.onStateChange = [this] { updateSectionStates(); };
    }

    const std::array<const char*, 6> powerIDs { ID::subOn, ID::sub2On, ID::combOn, ID::modOn, ID::dlyOn, ID::rvbOn };

    for (size_t i = 0; i < powerButtons.size(); ++i)
        powerAttachments[i] = std::make_unique<ButtonAttachment> (processorRef.parameters, powerIDs[i], powerButtons[i]);

    content.setSize (designWidth, designHeight);

    // A switch that stays off sends no state message, so only this call dims its section.
    updateSectionStates();

    setResizable (true, true);
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);
    setResizeLimits (560, 300, 2240, 1200);
    setSize (960, 514);
}

BrastonixEditor::~BrastonixEditor()
{
    // No component may refer to the look and feel once the member holding it is gone.
    setLookAndFeel (nullptr);
}

void BrastonixEditor::resized()
{
    // The content keeps its design size; only its scale follows the window, anchored top-left.
    const float scale = juce::jmin ((float) getHeight() / (float) designHeight, (float) getWidth() / (float) designWidth);
    content.setTransform (juce::AffineTransform::scale (scale));
    content.setBounds (0, 0, content.getWidth(), content.getHeight());
}

void BrastonixEditor::setupKnob (LabelledKnob& knob, const juce::String& parameterID, const juce::String& caption,
                                 juce::Colour accent)
{
    knob.slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 64, 14);
    knob.slider.setColour (juce::Slider::rotarySliderFillColourId, accent);
    content.addAndMakeVisible (knob.slider);

    // The slider made its value box before it could see the editor's look, in the default
    // colours (white text and outline); make it again now that it inherits that look.
    knob.slider.sendLookAndFeelChange();

    addCaption (content, knob.label, caption);

    knob.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.parameters, parameterID, knob.slider);

    // Only an unbound slider shows this format; a bound one shows its parameter's value text.
    knob.slider.setNumDecimalPlacesToDisplay (1);
    knob.slider.updateText();
}

void BrastonixEditor::setupChoice (LabelledChoice& choice, const juce::String& parameterID,
                                   const juce::String& caption)
{
    // The attachment selects by item position, so the items must exist first, in the
    // parameter's own order.
    if (auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (processorRef.parameters.getParameter (parameterID)))
        choice.combo.addItemList (parameter->choices, 1);

    content.addAndMakeVisible (choice.combo);

    addCaption (content, choice.label, caption);

    choice.attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        processorRef.parameters, parameterID, choice.combo);
}
