/*
 * Paints the content behind its controls: the background, the header title and rule, the three
 * panels and the space panel's three sub-headers. Every rectangle comes from sectionBounds as the
 * last layout set it. Sub-header brightness is read from power buttons 3 to 5 at paint time, so a
 * repaint is needed whenever those switches change.
 */
#include "BrastonixEditor.h"

#include "EditorBackground.h"
#include "Palette.h"

void BrastonixEditor::Content::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    drawBackground (g, editor.backgroundImage, w, h);

    const auto header = getLocalBounds().removeFromTop (64);

    g.setColour (Palette::green);
    g.setFont (juce::Font (26.0f, juce::Font::bold));
    // The 140 trimmed at the right keeps the text clear of the 120-wide output knob in the header.
    g.drawText ("VEXMOOR: BRASTONIX!", header.withTrimmedLeft (24).withTrimmedRight (140).toFloat(),
                juce::Justification::centredLeft, true);

    g.setColour (Palette::textDim);
    g.setFont (juce::Font (11.0f, juce::Font::plain));
    g.drawText ("ELECTRO LASER GENERATOR  //  TRANSMISSION 1.0",
                header.withTrimmedLeft (26).withTrimmedRight (140).withTrimmedTop (44).toFloat(),
                juce::Justification::topLeft, true);

    g.setColour (Palette::green.withAlpha (0.5f));
    // A one-pixel rule at y 62, just inside the 64-high header, inset 16 at each side like the
    // body.
    g.drawLine (16.0f, 62.0f, (float) (w - 16), 62.0f, 1.0f);

    auto drawPanel = [&g] (juce::Rectangle<int> r, const juce::String& title, juce::Colour accent)
    {
        g.setColour (Palette::panelFill);
        g.fillRoundedRectangle (r.toFloat(), 6.0f);

        g.setColour (accent.withAlpha (0.55f));
        g.drawRoundedRectangle (r.toFloat().reduced (0.5f), 6.0f, 1.2f);

        g.setColour (accent);
        g.setFont (juce::Font (13.0f, juce::Font::bold));
        // The title's height is capped at 26 to match the strip that panelInner removes above the
        // controls.
        g.drawText (title,
                    juce::Rectangle<int> (r.getX() + 12, r.getY(), juce::jmax (0, r.getWidth() - 12),
                                          juce::jmin (r.getHeight(), 26))
                        .toFloat(),
                    juce::Justification::centredLeft, true);
    };

    // The brightness of a sub-header shows whether its section is switched on.
    auto drawSubHeader = [&g] (juce::Rectangle<int> r, const juce::String& title, bool on)
    {
        g.setColour (Palette::amber.withAlpha (on ? 0.75f : 0.3f));
        g.setFont (juce::Font (10.0f, juce::Font::bold));
        g.drawText (title, r.withTrimmedLeft (4).toFloat(), juce::Justification::centredLeft, true);

        const float lineY = (float) (r.getY() + r.getHeight() / 2);
        g.setColour (Palette::outline.withAlpha (on ? 1.0f : 0.5f));
        // The rule starts 90 in, past the title text, and stops 54 short of the strip's right end.
        g.drawLine ((float) (r.getX() + 90), lineY, (float) (r.getRight() - 54), lineY, 1.0f);
    };

    const auto& bounds = editor.sectionBounds;
    drawPanel (bounds[0], "GENERATOR / PITCH", Palette::green);
    drawPanel (bounds[1], "TIMBRE / COMB", Palette::cyan);
    drawPanel (bounds[2], "SPACE / FX", Palette::amber);

    // Indices 3 to 5 of the power buttons pair with sub-header bounds 3 to 5.
    drawSubHeader (bounds[3], "MODULATION", editor.powerButtons[3].getToggleState());
    drawSubHeader (bounds[4], "BBD DELAY", editor.powerButtons[4].getToggleState());
    drawSubHeader (bounds[5], "ALIEN REVERB", editor.powerButtons[5].getToggleState());
}
