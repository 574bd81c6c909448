#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// On/off switch of one section: a rounded pill with a caption, in its accent when on and dim
// grey when off. It draws itself rather than asking the look and feel.
class PowerButton : public juce::ToggleButton
{
public:
    PowerButton (juce::Colour accentColour, juce::String textWhenOn, juce::String textWhenOff);
    ~PowerButton() override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Colour accent;
    juce::String onText;
    juce::String offText;
};
