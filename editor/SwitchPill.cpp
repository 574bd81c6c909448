/*
 * Paints one switch pill onto the given graphics context, taking its state, accent, hover amount
 * and caption from the arguments and its fill and off colours from the palette.
 */
#include "SwitchPill.h"

#include "Palette.h"

void drawSwitchPill (juce::Graphics& g, int width, int height, bool on, bool highlighted, juce::Colour onColour,
                     float hoverBrightening, float fontHeight, const juce::String& text)
{
    // Insetting by 1 keeps even the 1.4-pixel outline inside the component. jmax stops a component
    // under 2 pixels from giving a negative size: a width of 1 gives 0.
    const juce::Rectangle<float> area (1.0f, 1.0f, static_cast<float> (juce::jmax (0, width - 2)),
                                       static_cast<float> (juce::jmax (0, height - 2)));
    constexpr float cornerSize = 3.0f;

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (area, cornerSize);

    if (on)
    {
        g.setColour (onColour);
        g.drawRoundedRectangle (area, cornerSize, 1.4f);
    }
    else
    {
        // Only the off state reacts to hover. When on, the outline is onColour whether highlighted
        // or not.
        g.setColour (highlighted ? Palette::outline.brighter (hoverBrightening) : Palette::outline);
        g.drawRoundedRectangle (area, cornerSize, 1.0f);
    }

    g.setColour (on ? onColour : Palette::textDim);
    g.setFont (juce::Font (fontHeight, juce::Font::bold));
    g.drawText (text, area, juce::Justification::centred, true);
}
