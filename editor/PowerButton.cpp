/*
 * Stores the accent and the two captions, then paints by handing the size, toggle state, hover
 * flag and matching caption to drawSwitchPill.
 */
#include "PowerButton.h"

#include "SwitchPill.h"

PowerButton::PowerButton (juce::Colour accentColour, juce::String textWhenOn, juce::String textWhenOff) :
    accent (accentColour), onText (std::move (textWhenOn)), offText (std::move (textWhenOff))
{
}

PowerButton::~PowerButton() = default;

void PowerButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    constexpr float hoverBrightening = 0.4f;
    constexpr float fontHeight = 10.0f;
    const bool on = getToggleState();
    // The pressed flag is ignored; only toggle state and hover change the look.
    drawSwitchPill (g, getWidth(), getHeight(), on, shouldDrawButtonAsHighlighted, accent, hoverBrightening, fontHeight,
                    on ? onText : offText);
}
