#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's look: gives the framework's controls the palette through colour IDs and draws
// the rotary knobs, the selector boxes and plain toggle buttons itself. Everything else keeps
// the framework's dark scheme drawing.
class VexmoorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    VexmoorLookAndFeel();

    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
};
