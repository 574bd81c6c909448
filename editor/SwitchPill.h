#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The pill that both kinds of switch draw: a panel-filled rounded box inset by 1, outlined in
// onColour when on and in the palette outline (brightened while highlighted) when off, with a
// centred bold caption that ends in an ellipsis when it does not fit.
void drawSwitchPill (juce::Graphics& g, int width, int height, bool on, bool highlighted, juce::Colour onColour,
                     float hoverBrightening, float fontHeight, const juce::String& text);
