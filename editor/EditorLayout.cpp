/*
 * Lays out every control of the content in fixed design coordinates. A 64-high header holds the
 * output knob, and the body below it is split into three side-by-side panels. Each panel's inner
 * area is cut into rows of equal columns, and controls are dropped into those cells. The three
 * panel rectangles and the space panel's three sub-header strips are saved in sectionBounds, which
 * the painting code reads to draw panels and sub-headers in the same places.
 */
#include "BrastonixEditor.h"

#include <vector>

namespace
{
constexpr int captionHeight = 14;

// Equal columns of width / count, left to right; the remainder stays unused at the right.
std::vector<juce::Rectangle<int>> splitColumns (juce::Rectangle<int> row, int count)
{
    // Integer division: 280 split into 3 gives 93 each, with 1 pixel left over. count must not be
    // zero.
    const int columnWidth = row.getWidth() / count;
    std::vector<juce::Rectangle<int>> columns;
    columns.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
        columns.push_back (row.removeFromLeft (columnWidth));

    return columns;
}

void layoutKnob (LabelledKnob& knob, juce::Rectangle<int> cell)
{
    // The caption takes the bottom 14 pixels and the slider fills the rest of the cell.
    knob.label.setBounds (cell.removeFromBottom (captionHeight));
    knob.slider.setBounds (cell);
}

void layoutChoice (LabelledChoice& choice, juce::Rectangle<int> cell)
{
    choice.label.setBounds (cell.removeFromBottom (captionHeight));
    // The selector is 24 high and at most 96 wide, centred in what remains above the caption.
    choice.combo.setBounds (cell.withSizeKeepingCentre (juce::jmin (cell.getWidth() - 4, 96), 24));
}

// A panel's area below its title strip.
juce::Rectangle<int> panelInner (juce::Rectangle<int> panel)
{
    auto inner = panel.reduced (10, 4);
    // The 26-pixel strip is where the panel painting draws the title, capped at 26 high.
    inner.removeFromTop (26);
    return inner;
}
} // namespace

void BrastonixEditor::Content::resized()
{
    auto& e = editor;
    auto area = getLocalBounds();

    // Must match the 64-high header that the painting code draws the title into.
    auto header = area.removeFromTop (64);
    layoutKnob (e.outGainKnob, header.removeFromRight (120).reduced (8, 0));

    auto body = area.reduced (16, 8);
    body.removeFromBottom (8);

    // At design size the body is 1088 x 512, so the space panel gets 1088 - 624 = 464 wide.
    const auto generatorPanel = body.removeFromLeft (300);
    body.removeFromLeft (12);
    const auto timbrePanel = body.removeFromLeft (300);
    body.removeFromLeft (12);
    const auto spacePanel = body;

    e.sectionBounds[0] = generatorPanel;
    e.sectionBounds[1] = timbrePanel;
    e.sectionBounds[2] = spacePanel;

    {
        auto inner = panelInner (generatorPanel);
        // At design size the inner height is 478, so rows are 119, and the last row takes the
        // remainder of 121.
        const int rowHeight = inner.getHeight() / 4;
        const auto row1 = splitColumns (inner.removeFromTop (rowHeight), 3);
        const auto row2 = splitColumns (inner.removeFromTop (rowHeight), 3);
        const auto row3 = splitColumns (inner.removeFromTop (rowHeight), 3);
        const auto row4 = splitColumns (inner, 3);

        layoutChoice (e.waveChoice, row1[0]);
        layoutKnob (e.pitchKnob, row1[1]);
        layoutKnob (e.pitchAmtKnob, row1[2]);
        layoutKnob (e.pitchTimeKnob, row2[0]);
        layoutKnob (e.pitchCurveKnob, row2[1]);
        layoutKnob (e.zapAmtKnob, row2[2]);
        layoutKnob (e.zapToneKnob, row3[0]);
        layoutKnob (e.ampAtkKnob, row3[1]);
        layoutKnob (e.ampDecKnob, row3[2]);
        layoutKnob (e.driveKnob, row4[0]);

        // The two sub-octave switches, 20 high with a 4 gap, centred above the "SUB OSC" label.
        auto subCell = row4[1];
        e.subOscLabel.setBounds (subCell.removeFromBottom (captionHeight));
        // The 44 below is two 20-high switches plus the 4 gap, centred vertically in the cell.
        const int buttonWidth = juce::jmin (subCell.getWidth() - 6, 58);
        e.powerButtons[0].setBounds (subCell.getX() + (subCell.getWidth() - buttonWidth) / 2,
                                     subCell.getY() + (subCell.getHeight() - 44) / 2, buttonWidth, 20);
        // 24 = 20 height + 4 gap.
        e.powerButtons[1].setBounds (e.powerButtons[0].getBounds().translated (0, 24));

        layoutKnob (e.subLevelKnob, row4[2]);
    }

    {
        auto inner = panelInner (timbrePanel);
        const int rowHeight = inner.getHeight() / 3;
        const auto row1 = splitColumns (inner.removeFromTop (rowHeight), 3);
        const auto row2 = splitColumns (inner.removeFromTop (rowHeight), 3);
        const auto row3 = splitColumns (inner, 3);

        layoutKnob (e.combFreqKnob, row1[0]);
        layoutKnob (e.combResKnob, row1[1]);
        layoutKnob (e.combDampKnob, row1[2]);
        layoutKnob (e.combMixKnob, row2[0]);
        layoutKnob (e.combTrackKnob, row2[1]);
        layoutChoice (e.fltTypeChoice, row2[2]);
        layoutKnob (e.fltCutKnob, row3[0]);
        layoutKnob (e.fltResKnob, row3[1]);
        layoutKnob (e.fltTrackKnob, row3[2]);

        // Top right corner of the whole panel, beside its title.
        e.powerButtons[2].setBounds (timbrePanel.getRight() - 54, timbrePanel.getY() + 4, 44, 18);
    }

    {
        auto inner = panelInner (spacePanel);
        constexpr int subHeaderHeight = 18;
        // Three 18-high sub-headers come out first; at design size (478 - 54) / 4 = 106 per row.
        const int rowHeight = (inner.getHeight() - 3 * subHeaderHeight) / 4;

        // Stored whole here and trimmed by 44 at the right afterwards, so sectionBounds 3 to 5 end
        // up without the switch strip.
        e.sectionBounds[3] = inner.removeFromTop (subHeaderHeight);
        const auto modulationRow = splitColumns (inner.removeFromTop (rowHeight), 5);
        e.sectionBounds[4] = inner.removeFromTop (subHeaderHeight);
        const auto delayRow1 = splitColumns (inner.removeFromTop (rowHeight), 5);
        const auto delayRow2 = splitColumns (inner.removeFromTop (rowHeight), 5);
        e.sectionBounds[5] = inner.removeFromTop (subHeaderHeight);
        const auto reverbRow = splitColumns (inner, 5);

        // Each sub-header gives the right end of its strip to its power switch.
        for (size_t k = 3; k <= 5; ++k)
            e.powerButtons[k].setBounds (e.sectionBounds[k].removeFromRight (44).reduced (0, 1));

        layoutChoice (e.modModeChoice, modulationRow[0]);
        layoutKnob (e.modRateKnob, modulationRow[1]);
        layoutKnob (e.modDepthKnob, modulationRow[2]);
        layoutKnob (e.modMixKnob, modulationRow[3]);

        const auto syncCell = delayRow1[0];
        e.syncButton.setBounds (syncCell.withSizeKeepingCentre (juce::jmin (syncCell.getWidth() - 8, 72), 24));
        layoutChoice (e.dlyDivChoice, delayRow1[1]);
        layoutKnob (e.dlyTimeKnob, delayRow1[2]);
        layoutKnob (e.dlyFbKnob, delayRow1[3]);
        layoutKnob (e.dlyColorKnob, delayRow1[4]);
        layoutKnob (e.dlyWowKnob, delayRow2[0]);
        // The last three columns of this row, and the last column of the reverb row, stay empty.
        layoutKnob (e.dlyMixKnob, delayRow2[1]);

        layoutKnob (e.rvbMixKnob, reverbRow[0]);
        layoutKnob (e.rvbSizeKnob, reverbRow[1]);
        layoutKnob (e.rvbDecayKnob, reverbRow[2]);
        layoutKnob (e.rvbMetalKnob, reverbRow[3]);
    }
}
