/*
 * Checks the whole editor's painting by taking a snapshot at 1120 by 600 and counting or comparing
 * pixel colours in fixed regions. The regions cover the header title, subtitle and separator, each
 * panel's accent outline and title, and a section sub-header that brightens when its switch is on.
 * The helpers in the anonymous namespace scan a rectangle of a snapshot, either with a colour
 * predicate or for its strongest red. Each test calls open() before taking a snapshot. Parameter
 * changes made after that show in the next snapshot without reopening.
 */
#include "EditorFixture.h"

#include "editor/Palette.h"

#include <functional>

namespace
{
// Counts the pixels in area that satisfy test. The right and bottom edges of the area are
// exclusive, so an empty area counts 0.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& test)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += test (image.getPixelAt (x, y)) ? 1 : 0;

    return count;
}

// Finds the strongest red channel in area, starting from 0, so an empty area gives 0. It is used
// to tell a bright sub-header from a dimmed one.
int maxRed (const juce::Image& image, juce::Rectangle<int> area)
{
    int red = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            red = std::max (red, (int) image.getPixelAt (x, y).getRed());

    return red;
}

// Which of red, green and blue carries a panel's accent most.
int accentChannel (juce::Colour c, juce::Colour accent)
{
    // Any accent other than green or cyan (amber in these tests) is gauged by its red.
    if (accent == Palette::green)
        return c.getGreen();

    if (accent == Palette::cyan)
        return c.getBlue();

    return c.getRed();
}
} // namespace

class EditorPaintingTest : public EditorFixture
{
protected:
    // Sets the same size before every capture, so the fixed coordinates in the tests always refer
    // to the same layout.
    juce::Image snapshot()
    {
        editor->setSize (1120, 600);
        return editor->createComponentSnapshot (editor->getLocalBounds());
    }
};

TEST_F (EditorPaintingTest, HeaderShowsTitleSubtitleAndSeparator)
{
    open();
    const auto image = snapshot();

    // green accepts a strong green with little red, as the title text is. dimGrey accepts a bluish
    // grey whose blue exceeds its red and whose green is not far above its red.
    const auto green = [] (juce::Colour c) { return c.getGreen() > 180 && c.getRed() < 120; };
    const auto dimGrey = [] (juce::Colour c)
    { return c.getRed() > 70 && c.getBlue() > c.getRed() && c.getGreen() < c.getRed() + 40; };

    // The title must have over 300 green pixels at the top left and none from x 600 on, so it is
    // left-aligned and ends well short of that.
    EXPECT_GT (countPixels (image, { 24, 16, 400, 30 }, green), 300) << "title";
    EXPECT_EQ (countPixels (image, { 600, 0, 380, 44 }, green), 0) << "title is left-aligned and short";
    EXPECT_GT (countPixels (image, { 26, 46, 400, 14 }, dimGrey), 80) << "subtitle";

    // The 1-pixel line at y 62 straddles pixel rows 61 and 62.
    const int line = image.getPixelAt (500, 61).getGreen() + image.getPixelAt (500, 62).getGreen();
    // Doubling one row above the line makes both sides sums over two rows. The separator must add
    // more than 80 of green over the background.
    const int aboveLine = 2 * image.getPixelAt (500, 58).getGreen();
    EXPECT_GT (line, aboveLine + 80) << "separator";
}

TEST_F (EditorPaintingTest, PanelsShowOutlineAndTitleInTheirAccents)
{
    struct Case
    {
        juce::Rectangle<int> panel;
        juce::Colour accent;
    };

    // Panel rectangles in the 1120 by 600 layout. The outline is probed on each panel's left edge
    // column at its vertical centre.
    const Case cases[] { { { 16, 72, 300, 512 }, Palette::green },
                         { { 328, 72, 300, 512 }, Palette::cyan },
                         { { 640, 72, 464, 512 }, Palette::amber } };

    open();
    const auto image = snapshot();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.panel.toString());
        const int y = c.panel.getCentreY();
        // The edge column must be at least 50 stronger in the accent's channel than 4 pixels
        // outside and 5 pixels inside. That makes the outline a thin accent line, not a filled
        // area.
        const int outline = accentChannel (image.getPixelAt (c.panel.getX(), y), c.accent);
        const int outside = accentChannel (image.getPixelAt (c.panel.getX() - 4, y), c.accent);
        const int inside = accentChannel (image.getPixelAt (c.panel.getX() + 5, y), c.accent);

        EXPECT_GT (outline, outside + 50);
        EXPECT_GT (outline, inside + 50);

        // Title pixels are those within 60 of the accent, summed over red, green and blue. More
        // than 40 of them must lie in a 160 by 20 strip at the panel's top left.
        const auto accentText = [accent = c.accent] (juce::Colour p)
        { return std::abs (p.getRed() - accent.getRed()) + std::abs (p.getGreen() - accent.getGreen())
                     + std::abs (p.getBlue() - accent.getBlue())
                 < 60; };
        EXPECT_GT (countPixels (image, { c.panel.getX() + 12, c.panel.getY() + 4, 160, 20 }, accentText), 40);
    }
}

TEST_F (EditorPaintingTest, SubHeadersAreBrightWhenTheirSectionIsOn)
{
    // Area of the delay section's sub-header, checked against the dlyOn switch.
    const juce::Rectangle<int> delayTitle { 654, 226, 80, 18 };

    setOnMessageThread ("dlyOn", 1.0f);
    open();
    const auto on = snapshot();

    // The second snapshot reuses the open editor, so it shows the switch change without reopening.
    setOnMessageThread ("dlyOn", 0.0f);
    const auto off = snapshot();

    EXPECT_GT (maxRed (on, delayTitle), 180);
    EXPECT_LT (maxRed (off, delayTitle), 110);

    // Sums blue over two pixel rows at x 800, since a 1-pixel line can straddle rows as in the
    // header. The on state must be brighter by more than 6.
    const auto lineBrightness = [] (const juce::Image& image)
    { return image.getPixelAt (800, 234).getBlue() + image.getPixelAt (800, 235).getBlue(); };
    EXPECT_GT (lineBrightness (on), lineBrightness (off) + 6);

    // The modulation header keeps its own (off) state meanwhile.
    EXPECT_EQ (maxRed (on, { 654, 102, 80, 18 }), maxRed (off, { 654, 102, 80, 18 }));
}
