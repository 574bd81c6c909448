/*
 * Puts the palette into the framework's colour table at construction, so controls that keep the
 * framework's drawing still use these colours. It also overrides three draw methods. Toggle
 * buttons go through the shared switch pill with the amber accent. The combo box and the rotary
 * knob are painted directly from the bounds they are given and the colours found on each
 * component.
 */
#include "VexmoorLookAndFeel.h"

#include "Palette.h"
#include "SwitchPill.h"

#include <cmath>

VexmoorLookAndFeel::VexmoorLookAndFeel()
{
    // These IDs are looked up by the framework's own drawing code, such as slider text boxes,
    // popup menus and labels. A colour set on an individual component still overrides them.
    setColour (juce::Slider::textBoxTextColourId, Palette::textDim);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::backgroundColourId, Palette::panel);
    setColour (juce::ComboBox::textColourId, Palette::textBright);
    setColour (juce::ComboBox::outlineColourId, Palette::outline);
    setColour (juce::ComboBox::arrowColourId, Palette::textDim);
    setColour (juce::PopupMenu::backgroundColourId, Palette::panel);
    setColour (juce::PopupMenu::textColourId, Palette::textBright);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::highlight);
    setColour (juce::Label::textColourId, Palette::textDim);
    setColour (juce::ToggleButton::textColourId, Palette::textBright);
    setColour (juce::ToggleButton::tickColourId, Palette::amber);
}

// The pressed flag is ignored: a held button draws as it would unpressed, and only hover and
// toggle state change the pill.
void VexmoorLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                           bool shouldDrawButtonAsHighlighted, bool)
{
    constexpr float hoverBrightening = 0.3f;
    constexpr float fontHeight = 12.0f;
    // Amber serves as both the on outline and the on caption colour.
    drawSwitchPill (g, button.getWidth(), button.getHeight(), button.getToggleState(), shouldDrawButtonAsHighlighted,
                    Palette::amber, hoverBrightening, fontHeight, button.getButtonText());
}

// The arrow button's bounds and the down flag are ignored. The arrow sits at a fixed 10 to 18
// pixels from the right edge, whatever the box's layout.
void VexmoorLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    const auto w = static_cast<float> (width);
    const auto h = static_cast<float> (height);
    // A half-pixel inset centres the 1-pixel outline on whole pixels at the edges. jmax keeps the
    // size at 0 or more for a box under 1 pixel.
    const juce::Rectangle<float> area (0.5f, 0.5f, static_cast<float> (juce::jmax (0, width - 1)),
                                       static_cast<float> (juce::jmax (0, height - 1)));
    constexpr float cornerSize = 3.0f;

    g.setColour (Palette::panel);
    g.fillRoundedRectangle (area, cornerSize);
    // Looked up on the box, so a colour set on one box wins over the constructor's default.
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (area, cornerSize, 1.0f);

    juce::Path arrow;
    // The triangle points down, 8 wide and 6 tall, centred 14 pixels from the right. For a box 24
    // high, the base lies at y 9.5 and the tip at (w - 14, 15.5).
    arrow.addTriangle (w - 18.0f, h / 2.0f - 2.5f, w - 10.0f, h / 2.0f - 2.5f, w - 14.0f, h / 2.0f + 3.5f);
    g.setColour (Palette::textDim);
    g.fillPath (arrow);
}

void VexmoorLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                           juce::Slider& slider)
{
    // The 4-pixel margin leaves room for the widest stroke. It is 5 wide, centred on the arc at
    // 0.95 r, so it reaches 0.95 r + 2.5.
    const auto left = static_cast<float> (x + 4);
    const auto top = static_cast<float> (y + 4);
    const auto w = static_cast<float> (juce::jmax (0, width - 8));
    const auto h = static_cast<float> (juce::jmax (0, height - 8));
    const float cx = left + w / 2.0f;
    const float cy = top + h / 2.0f;
    // Half the smaller side keeps the knob round and centred in a non-square slider.
    const float r = juce::jmin (w, h) / 2.0f;
    // A proportional position of 0.5 gives the angle halfway between the start and end angles.
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const auto accent = slider.findColour (juce::Slider::rotarySliderFillColourId);

    const float bodyRadius = 0.78f * r;
    // 1.56 r is twice bodyRadius, so the body is a circle of that radius around (cx, cy).
    const juce::Rectangle<float> body (cx - bodyRadius, cy - bodyRadius, 1.56f * r, 1.56f * r);
    g.setColour (Palette::panel);
    g.fillEllipse (body);
    g.setColour (Palette::outline);
    g.drawEllipse (body, 1.2f);

    const float arcRadius = 0.95f * r;
    const juce::PathStrokeType trackStroke (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path track;
    track.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (Palette::outline.withAlpha (0.7f));
    g.strokePath (track, trackStroke);

    juce::Path valueArc;
    valueArc.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, angle, true);
    // The wide translucent stroke goes first, so the thin solid one lies on top as a glow with a
    // core. The current colour stays accent for the pointer below.
    g.setColour (accent.withAlpha (0.25f));
    g.strokePath (valueArc, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (accent);
    g.strokePath (valueArc, juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The framework measures angles clockwise from 12 o'clock, so x takes the sine and y subtracts
    // the cosine: angle 0 points straight up. The line runs from 0.25 r to 0.62 r, with a 4-pixel
    // dot at its tip.
    const float sine = std::sin (angle);
    const float cosine = std::cos (angle);
    const float tipX = cx + 0.62f * r * sine;
    const float tipY = cy - 0.62f * r * cosine;
    g.drawLine (cx + 0.25f * r * sine, cy - 0.25f * r * cosine, tipX, tipY, 2.0f);
    g.fillEllipse (tipX - 2.0f, tipY - 2.0f, 4.0f, 4.0f);
}
