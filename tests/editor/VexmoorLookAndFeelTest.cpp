/*
 * Tests VexmoorLookAndFeel's colour settings and its drawing of rotary knobs, combo boxes and
 * toggle buttons. It calls the drawing methods directly into transparent images and probes pixels
 * at worked-out radii and corners. The knob helpers fix a 72 by 72 knob whose geometry is given in
 * the comment above knobBounds, so every knob coordinate follows from (cx, cy) and those radii.
 * Each render builds a fresh look-and-feel and component, so no state carries between cases. The
 * combo box tests attach the look-and-feel to the box and detach it before the box goes away.
 */
#include "ImageProbe.h"

#include "editor/Palette.h"
#include "editor/VexmoorLookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The framework's default rotary range of a slider.
constexpr float defaultStart = 1.2f * pi;
// Together with defaultStart this spans 1.6 pi, measured clockwise from 12 o'clock: from 1.2 pi
// near 7 o'clock to 2.8 pi near 5 o'clock. That leaves a 0.4 pi gap at the bottom, and the
// midpoint 2 pi is 12 o'clock.
constexpr float defaultEnd = 2.8f * pi;

// A 72 by 72 knob at (10, 20): reduced area (14, 24, 64, 64), centre (46, 56), r = 32.
// Body radius 24.96 with its ring over 24.36..25.56, track and arcs at radius 30.4, pointer from 8
// to 19.84 from the centre, dot of diameter 4 at the tip.
const juce::Rectangle<int> knobBounds (10, 20, 72, 72);
// Centre of the reduced area: 14 + 64 / 2 = 46 and 24 + 64 / 2 = 56.
constexpr int cx = 46;
constexpr int cy = 56;

// The expected track colour, which PaletteTest pins to 0xb22a3138.
const juce::Colour trackColour = Palette::outline.withAlpha (0.7f);

// Draws one knob with the accent set as the slider's fill colour, which the tests expect on the
// arc, pointer and dot. The default 100 by 100 image leaves a transparent margin around
// knobBounds.
juce::Image renderKnob (juce::Rectangle<int> bounds, float position, float start, float end, juce::Colour accent,
                        int imageWidth = 100, int imageHeight = 100)
{
    VexmoorLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setColour (juce::Slider::rotarySliderFillColourId, accent);

    auto image = transparentImage (imageWidth, imageHeight);
    juce::Graphics g (image);
    // position is the proportion from 0 to 1 of the way from start to end, not a slider value.
    lookAndFeel.drawRotarySlider (g, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), position,
                                  start, end, slider);
    return image;
}

// The highlight and press flags go straight to drawToggleButton, whatever the button's own mouse
// state is.
juce::Image renderToggle (const juce::String& text, bool on, bool highlighted, bool down)
{
    VexmoorLookAndFeel lookAndFeel;
    juce::ToggleButton button (text);
    button.setSize (60, 24);
    button.setToggleState (on, juce::dontSendNotification);

    auto image = transparentImage (60, 24);
    juce::Graphics g (image);
    lookAndFeel.drawToggleButton (g, button, highlighted, down);
    return image;
}
} // namespace

TEST (VexmoorLookAndFeelTest, ConstructorSetsThePaletteColours)
{
    const VexmoorLookAndFeel lookAndFeel;
    // A default LookAndFeel_V4 gives the expected values of the colours VexmoorLookAndFeel doesn't
    // set.
    const juce::LookAndFeel_V4 scheme;

    // juce::Colour() is transparent black: the value-box outline is set but draws nothing.
    const std::pair<int, juce::Colour> settings[] = {
        {juce::Slider::textBoxTextColourId, Palette::textDim},
        {juce::Slider::textBoxOutlineColourId, juce::Colour()},
        {juce::ComboBox::backgroundColourId, Palette::panel},
        {juce::ComboBox::textColourId, Palette::textBright},
        {juce::ComboBox::outlineColourId, Palette::outline},
        {juce::ComboBox::arrowColourId, Palette::textDim},
        {juce::PopupMenu::backgroundColourId, Palette::panel},
        {juce::PopupMenu::textColourId, Palette::textBright},
        {juce::PopupMenu::highlightedBackgroundColourId, Palette::highlight},
        {juce::Label::textColourId, Palette::textDim},
        {juce::ToggleButton::textColourId, Palette::textBright},
        {juce::ToggleButton::tickColourId, Palette::amber},
        // Not set: keeps the framework's dark scheme.
        {juce::Slider::rotarySliderFillColourId, scheme.findColour (juce::Slider::rotarySliderFillColourId)},
        {juce::Slider::thumbColourId, scheme.findColour (juce::Slider::thumbColourId)},
    };

    // ARGB integers are compared so that a failure names the colour ID in hex.
    for (const auto& [id, colour] : settings)
        EXPECT_EQ (lookAndFeel.findColour (id).getARGB(), colour.getARGB())
            << "colour ID 0x" << juce::String::toHexString (id);
}

TEST (VexmoorLookAndFeelTest, KnobDrawsBodyTrackArcPointerAndDotAtTheirRadii)
{
    // Position 0.5 of the default range puts the value at 12 o'clock: the value arc covers the
    // left half of the track, the right half is bare track, the bottom is the gap.
    const auto image = renderKnob (knobBounds, 0.5f, defaultStart, defaultEnd, Palette::green);

    // The image corner lies outside the knob and stays transparent.
    EXPECT_TRUE (pixelIs (image, 0, 0, juce::Colour()));
    // Both points lie inside the body radius of 24.96 and off the pointer: (-15, 5) is about 15.8
    // from the centre and (12, 12) about 17.0.
    EXPECT_TRUE (pixelIs (image, cx - 15, cy + 5, Palette::panel));
    EXPECT_TRUE (pixelIs (image, cx + 12, cy + 12, Palette::panel));

    // Ring: its outer part beyond the body, over nothing, then nothing in the gap.
    EXPECT_TRUE (pixelHasRgb (image, cx, cy + 25, Palette::outline, 100, 190));
    // Row cy + 25 spans 25..26 from the centre, so only the ring's 25..25.56 covers it, roughly
    // half. Row cy + 26 spans 26..27, past the ring, in the bottom gap.
    EXPECT_TRUE (pixelIs (image, cx, cy + 26, juce::Colour()));

    // Track at 3 o'clock: 2 wide around 30.4, nothing either side.
    EXPECT_TRUE (pixelIs (image, cx + 28, cy, juce::Colour()));
    // The 2-wide track covers 29.4..31.4, so column cx + 30 (30..31) is fully covered. Columns cx
    // + 28 (28..29) and cx + 32 (32..33) miss it.
    EXPECT_TRUE (pixelIs (image, cx + 30, cy, trackColour));
    // The row just above horizontal is still fully inside the stroke.
    EXPECT_TRUE (pixelIs (image, cx + 30, cy - 1, trackColour));
    EXPECT_TRUE (pixelIs (image, cx + 32, cy, juce::Colour()));

    // Value arc at 9 o'clock: the accent at 30..31, only the glow (alpha byte 0x40) at 28..29.
    EXPECT_TRUE (pixelIs (image, cx - 31, cy, Palette::green));
    // The range 0x3e..0x42 brackets the glow's alpha byte 0x40 by 2 each way, allowing for
    // antialiasing.
    EXPECT_TRUE (pixelHasRgb (image, cx - 29, cy, Palette::green, 0x3e, 0x42));
    // Column cx - 34 spans 33..34 from the centre, past both arc and glow.
    EXPECT_TRUE (pixelIs (image, cx - 34, cy, juce::Colour()));

    // Pointer straight up from 8 to 19.84, 2 wide, then the dot around the tip.
    EXPECT_TRUE (pixelIs (image, cx, cy - 7, Palette::panel));
    // Row cy - 7 spans 6..7, short of the pointer's start at 8, so it shows body. Row cy - 9 spans
    // 8..9, on the pointer.
    EXPECT_TRUE (pixelIs (image, cx, cy - 9, Palette::green));
    // A 2-wide pointer centred on x = cx fills columns cx - 1 and cx. Columns cx + 1 and cx - 2
    // show body on either side.
    EXPECT_TRUE (pixelIs (image, cx - 1, cy - 15, Palette::green));
    EXPECT_TRUE (pixelIs (image, cx, cy - 15, Palette::green));
    EXPECT_TRUE (pixelIs (image, cx + 1, cy - 15, Palette::panel));
    EXPECT_TRUE (pixelIs (image, cx - 2, cy - 15, Palette::panel));
    // Row cy - 21 spans 20..21, past the pointer's end at 19.84 but inside the dot of radius 2
    // around the tip (17.84..21.84).
    EXPECT_TRUE (pixelIs (image, cx - 1, cy - 21, Palette::green));
    EXPECT_TRUE (pixelIs (image, cx, cy - 21, Palette::green));
    // Row cy - 22 spans 21..22 and the dot reaches only 21.84, so these pixels are mostly covered
    // and nearer to the accent.
    EXPECT_TRUE (pixelNearerTo (image, cx - 1, cy - 22, Palette::green, Palette::panel));
    EXPECT_TRUE (pixelNearerTo (image, cx, cy - 22, Palette::green, Palette::panel));
    // To the right of the dot (2..3 across) and above it (22..23 up), the body shows again.
    EXPECT_TRUE (pixelIs (image, cx + 2, cy - 20, Palette::panel));
    EXPECT_TRUE (pixelIs (image, cx, cy - 23, Palette::panel));
}

TEST (VexmoorLookAndFeelTest, KnobPointerFollowsTheValueAngle)
{
    struct Direction
    {
        int dx, dy;
    };
    const Direction up{0, -1}, right{1, 0}, down{0, 1}, left{-1, 0};

    struct Case
    {
        float start, end, position;
        Direction pointer;
    };
    // The pointer angle is start + position × (end - start), clockwise from 12 o'clock. For
    // example, 1.2 pi + 0.1875 × 1.6 pi = 1.5 pi, which is 9 o'clock.
    const Case cases[] = {
        {-0.5f * pi, 0.5f * pi, 0.5f, up}, // angle 0
        {0.0f, pi, 0.5f, right},           // angle pi/2
        {0.5f * pi, 1.5f * pi, 0.5f, down},
        {defaultStart, defaultEnd, 0.5f, up},
        {defaultStart, defaultEnd, 0.1875f, left},
    };

    // The two pixels straddling the ray 14.5 from the centre: both lie inside a 2-wide pointer.
    auto pointerPixelsShow = [] (const juce::Image& image, Direction d, juce::Colour colour)
    {
        // Takes the point 14.5 along the direction, then ±0.5 across it. For up, (46, 41.5) gives
        // pixels 45 and 46 in row 41, which are the pointer's two columns.
        const float px = static_cast<float> (cx) + 14.5f * static_cast<float> (d.dx);
        const float py = static_cast<float> (cy) + 14.5f * static_cast<float> (d.dy);
        const float ox = 0.5f * static_cast<float> (d.dy);
        const float oy = 0.5f * static_cast<float> (d.dx);
        return pixelIs (image, static_cast<int> (std::floor (px + ox)), static_cast<int> (std::floor (py + oy)),
                        colour) &&
               pixelIs (image, static_cast<int> (std::floor (px - ox)), static_cast<int> (std::floor (py - oy)),
                        colour);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "start " << c.start << ", end " << c.end << ", position " << c.position);
        const auto image = renderKnob (knobBounds, c.position, c.start, c.end, Palette::cyan);

        // Every other direction must show plain body at the same radius, so a pointer drawn at the
        // wrong angle fails two checks.
        for (const auto d : {up, right, down, left})
        {
            const bool isPointer = d.dx == c.pointer.dx && d.dy == c.pointer.dy;
            EXPECT_TRUE (pointerPixelsShow (image, d, isPointer ? Palette::cyan : Palette::panel))
                << "direction " << d.dx << ", " << d.dy;
        }
    }
}

TEST (VexmoorLookAndFeelTest, ValueArcRunsFromTheStartAngleToTheValue)
{
    struct Case
    {
        float position;
        bool leftLit, rightLit;
    };
    // Position 0 leaves both probes as bare track, 0.5 lights only the 9 o'clock side, and 1
    // lights both.
    const Case cases[] = {{0.0f, false, false}, {0.5f, true, false}, {1.0f, true, true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "position " << c.position);
        const auto image = renderKnob (knobBounds, c.position, defaultStart, defaultEnd, Palette::amber);

        // Both probe columns lie fully inside the 30..31 band from the centre.
        EXPECT_TRUE (pixelIs (image, cx - 31, cy, c.leftLit ? Palette::amber : trackColour));
        EXPECT_TRUE (pixelIs (image, cx + 30, cy, c.rightLit ? Palette::amber : trackColour));
    }
}

TEST (VexmoorLookAndFeelTest, TranslucentAccentKeepsTheGlowAlphaAndItsOwnAlphaElsewhere)
{
    // With a half-transparent accent, the glow keeps its fixed 0x40 alpha byte. The arc, pointer
    // and dot are drawn at the accent's own alpha over whatever lies under them.
    const auto accent = Palette::green.withAlpha (0.5f);
    const auto image = renderKnob (knobBounds, 0.5f, defaultStart, defaultEnd, accent);

    const auto glow = Palette::green.withAlpha (static_cast<juce::uint8> (0x40));
    EXPECT_TRUE (pixelHasRgb (image, cx - 29, cy, Palette::green, 0x3e, 0x42));
    // The expected colour at the arc stacks the track, then the glow, then the accent. Tolerance 3
    // allows for rounding through three blends.
    EXPECT_TRUE (pixelIs (image, cx - 31, cy, trackColour.overlaidWith (glow).overlaidWith (accent), 3));
    EXPECT_TRUE (pixelIs (image, cx, cy - 15, Palette::panel.overlaidWith (accent)));
    EXPECT_TRUE (pixelIs (image, cx, cy - 21, Palette::panel.overlaidWith (accent)));
}

TEST (VexmoorLookAndFeelTest, NonSquareKnobUsesTheSmallerSideAndStaysCentred)
{
    // Bounds 100 by 60: reduced area 92 by 52, centre (50, 30), r = 26; body 20.28, track 24.7.
    const auto image = renderKnob ({0, 0, 100, 60}, 0.5f, defaultStart, defaultEnd, Palette::green, 100, 60);

    // Body and track scale with r: 24.96 and 30.4 are 0.78 and 0.95 of 32, and 0.78 × 26 = 20.28
    // and 0.95 × 26 = 24.7. Column +22 (22..23) lies between the body and the track band
    // 23.7..25.7, column +24 lies in that band, and column +26 lies past it.
    EXPECT_TRUE (pixelIs (image, 50 + 22, 30, juce::Colour()));
    EXPECT_TRUE (pixelIs (image, 50 + 24, 30, trackColour));
    EXPECT_TRUE (pixelIs (image, 50 + 26, 30, juce::Colour()));
    // On the left at 24..25, the value arc is lit at position 0.5.
    EXPECT_TRUE (pixelIs (image, 50 - 25, 30, Palette::green));
    // Straight down, 18..19 is body clear of the upward pointer, and 22..23 lies past the body in
    // the bottom gap.
    EXPECT_TRUE (pixelIs (image, 50, 30 + 18, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 50, 30 + 22, juce::Colour()));
}

TEST (VexmoorLookAndFeelTest, KnobOfEightPixelsOrLessShowsOnlyTheDot)
{
    struct Case
    {
        juce::Rectangle<int> bounds;
        int centreX, centreY;
    };
    // Each bounds has its smaller side at 8 or less, and each case gives the pixel corner where
    // the dot must be centred.
    const Case cases[] = {
        {{10, 10, 8, 8}, 14, 14},
        {{10, 10, 6, 40}, 14, 30},
        {{10, 10, 40, 8}, 30, 14},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "bounds " << c.bounds.toString());
        const auto image = renderKnob (c.bounds, 0.7f, defaultStart, defaultEnd, Palette::green, 60, 60);

        // The four pixels around that corner must be solid accent.
        for (int y = c.centreY - 1; y <= c.centreY; ++y)
            for (int x = c.centreX - 1; x <= c.centreX; ++x)
                EXPECT_TRUE (pixelIs (image, x, y, Palette::green));

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // Distance from each pixel's centre to the expected dot centre. Beyond 2.75
                // nothing may be drawn, so neither body, track nor arc appears.
                const auto distance = std::hypot (static_cast<float> (x) + 0.5f - static_cast<float> (c.centreX),
                                                  static_cast<float> (y) + 0.5f - static_cast<float> (c.centreY));
                const auto alpha = image.getPixelAt (x, y).getAlpha();

                if (distance > 2.75f)
                {
                    EXPECT_TRUE (pixelIs (image, x, y, juce::Colour()));
                }
                else if (alpha >= 64)
                {
                    // Pixels near the centre with real coverage must carry the accent within 4 per
                    // channel. Fainter edge pixels are skipped.
                    EXPECT_TRUE (pixelHasRgb (image, x, y, Palette::green, 64, 255, 4));
                }
            }
        }
    }
}

TEST (VexmoorLookAndFeelTest, SelectorHasItsArrowAtTheStatedCorners)
{
    // Width 100: arrow from x 82 to 90. Height 24: top edge 9.5, tip 15.5. Height 25: top edge
    // 10.0 (no integer halving), tip 16.0.
    struct Case
    {
        int height;
        std::vector<juce::Point<int>> arrow, fill;
    };
    const Case cases[] = {
        {24,
         {{83, 10}, {88, 10}, {85, 11}, {86, 11}, {85, 13}, {86, 13}},
         {{86, 8}, {86, 16}, {81, 10}, {90, 10}, {84, 14}, {87, 14}}},
        {25, {{86, 10}, {83, 10}, {85, 14}, {86, 14}}, {{86, 9}, {86, 16}, {81, 11}}},
    };

    // One look-and-feel serves both cases. It is attached to each box only for its drawing and
    // detached before the box is destroyed at the end of the iteration.
    VexmoorLookAndFeel lookAndFeel;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "height " << c.height);
        juce::ComboBox box;
        box.setLookAndFeel (&lookAndFeel);
        box.setSize (100, c.height);

        auto image = transparentImage (100, c.height);
        juce::Graphics g (image);
        // The press flag and button rectangle here differ from the next test's, which expects the
        // same arrow pixel (86, 11) at height 24.
        lookAndFeel.drawComboBox (g, 100, c.height, true, 3, 4, 5, 6, box);

        for (const auto p : c.arrow)
            EXPECT_TRUE (pixelIs (image, p.x, p.y, Palette::textDim));
        for (const auto p : c.fill)
            EXPECT_TRUE (pixelIs (image, p.x, p.y, Palette::panel));

        // Outline 1 wide on the bounds reduced by 0.5: exactly the outermost pixels.
        EXPECT_TRUE (pixelIs (image, 50, 0, Palette::outline));
        EXPECT_TRUE (pixelIs (image, 50, c.height - 1, Palette::outline));
        EXPECT_TRUE (pixelIs (image, 0, 12, Palette::outline));
        EXPECT_TRUE (pixelIs (image, 99, 12, Palette::outline));
        // x 20 at mid-height is fill, clear of the outline and the arrow.
        EXPECT_TRUE (pixelIs (image, 20, 12, Palette::panel));

        box.setLookAndFeel (nullptr);
    }
}

TEST (VexmoorLookAndFeelTest, SelectorFollowsOnlyItsOwnOutlineColour)
{
    VexmoorLookAndFeel lookAndFeel;
    juce::ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setSize (100, 24);
    box.setColour (juce::ComboBox::outlineColourId, Palette::amber);
    box.setColour (juce::ComboBox::backgroundColourId, Palette::green);
    box.setColour (juce::ComboBox::arrowColourId, Palette::cyan);

    auto image = transparentImage (100, 24);
    juce::Graphics g (image);
    lookAndFeel.drawComboBox (g, 100, 24, false, 0, 0, 0, 0, box);

    // Only the outline takes the box's colour. The fill stays panel and the arrow textDim despite
    // the green and cyan set on the box.
    EXPECT_TRUE (pixelIs (image, 50, 0, Palette::amber));
    EXPECT_TRUE (pixelIs (image, 20, 12, Palette::panel));
    EXPECT_TRUE (pixelIs (image, 86, 11, Palette::textDim));

    box.setLookAndFeel (nullptr);
}

TEST (VexmoorLookAndFeelTest, ToggleOutlineAndCaptionFollowStateNotHovering)
{
    // The outline is centred on the bounds reduced by 1, so the outermost pixels hold half of a
    // 1.0 line (alpha near 128) or 0.7 of a 1.4 line (alpha near 178), over nothing.
    struct Case
    {
        bool on, highlighted, down;
        juce::Colour outline;
        int minAlpha, maxAlpha;
        juce::Colour text, otherText;
    };
    // When off, the outline brightens to 0xff5b6065 (Palette::outline.brighter (0.3f), per
    // PaletteTest) on highlight or press. When on, it is amber for both mouse states listed, with
    // the higher alpha range of its thicker line.
    const Case cases[] = {
        {false, false, false, Palette::outline, 110, 150, Palette::textDim, Palette::amber},
        {false, true, false, juce::Colour (0xff5b6065), 110, 150, Palette::textDim, Palette::amber},
        {false, true, true, juce::Colour (0xff5b6065), 110, 150, Palette::textDim, Palette::amber},
        {true, false, false, Palette::amber, 160, 200, Palette::amber, Palette::textDim},
        {true, true, false, Palette::amber, 160, 200, Palette::amber, Palette::textDim},
    };

    // Inside the outline: where only the caption can differ from the fill.
    const juce::Rectangle<int> textArea (3, 3, 54, 18);
    // The caption's ink must match the width of SYNC in a 12-point bold font within 3 pixels.
    const auto captionWidth = juce::Font (12.0f, juce::Font::bold).getStringWidthFloat ("SYNC");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "on " << c.on << ", highlighted " << c.highlighted << ", down " << c.down);
        const auto image = renderToggle ("SYNC", c.on, c.highlighted, c.down);

        // Edge midpoints of the 60 by 24 toggle: left, right, top and bottom.
        EXPECT_TRUE (pixelHasRgb (image, 0, 12, c.outline, c.minAlpha, c.maxAlpha));
        EXPECT_TRUE (pixelHasRgb (image, 59, 12, c.outline, c.minAlpha, c.maxAlpha));
        EXPECT_TRUE (pixelHasRgb (image, 30, 0, c.outline, c.minAlpha, c.maxAlpha));
        EXPECT_TRUE (pixelHasRgb (image, 30, 23, c.outline, c.minAlpha, c.maxAlpha));
        EXPECT_TRUE (pixelIs (image, 4, 4, Palette::panel));

        const auto ink = inkBounds (image, textArea, c.text, Palette::panel);
        EXPECT_NEAR (static_cast<float> (ink.getWidth()), captionWidth, 3.0f);
        EXPECT_NEAR (ink.getCentreX(), 30, 2);
        EXPECT_NEAR (ink.getCentreY(), 12, 2);
        // No caption-area pixel may be near the other state's colour.
        EXPECT_FALSE (anyPixelNear (image, textArea, c.otherText, 60));
    }
}

TEST (VexmoorLookAndFeelTest, ToggleCaptionTooWideEndsInAnEllipsis)
{
    // SYNC must fit the 54-pixel caption area untouched, while the long caption must end in dots.
    const std::pair<const char*, bool> cases[] = {{"SYNC", false}, {"SYNCHRONISED TO HOST", true}};

    for (const auto& [text, shortened] : cases)
    {
        // The toggle is drawn off and unhovered, so its ink is textDim on panel.
        const auto image = renderToggle (text, false, false, false);
        EXPECT_EQ (inkEndsInDots (image, {3, 3, 54, 18}, Palette::textDim, Palette::panel), shortened) << text;
    }
}
