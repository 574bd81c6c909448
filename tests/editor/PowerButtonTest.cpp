/*
 * Tests PowerButton by painting it into a transparent image and probing the pixels with the
 * ImageProbe helpers. Each test builds its own button, sets its size and state directly, and
 * paints through the component's full paint path, so the mouse state reaches the drawing as it
 * would on screen. The cases cover the initial state, the outline and caption colours for each
 * state, the caption's size and place, shortening with dots, and the things the drawing ignores.
 */
#include "ImageProbe.h"

#include "editor/Palette.h"
#include "editor/PowerButton.h"

#include <gtest/gtest.h>

namespace
{
// Paints through the framework's button paint, so the hover and press flags come from the
// button state as they do under the mouse.
juce::Image paint (PowerButton& button)
{
    // The image is the button's size, so pixel coordinates equal component coordinates. Its
    // transparent start lets edge pixels be checked with pixelHasRgb.
    auto image = transparentImage (button.getWidth(), button.getHeight());
    juce::Graphics g (image);
    // true ignores the component's own alpha, so the image holds the drawing at full strength.
    button.paintEntireComponent (g, true);
    return image;
}

void expectSameImage (const juce::Image& a, const juce::Image& b)
{
    // A failed ASSERT here returns only from this helper, not from the calling test. The pixel
    // loop stops at the first differing pixel and reports its coordinates.
    ASSERT_EQ (a.getBounds(), b.getBounds());

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            ASSERT_EQ (a.getPixelAt (x, y).getARGB(), b.getPixelAt (x, y).getARGB()) << x << ", " << y;
}
} // namespace

TEST (PowerButtonTest, StartsOffWithNoTextAndTogglesOnClick)
{
    // Arguments are the accent, then the caption shown when on, then the caption shown when off,
    // as ShowsTheCaptionOfItsState relies on.
    PowerButton button (Palette::cyan, "COMB", "COMB");

    EXPECT_FALSE (button.getToggleState());
    // The drawn caption comes from the constructor, not from the button text, which stays empty.
    EXPECT_TRUE (button.getButtonText().isEmpty());
    EXPECT_TRUE (button.getClickingTogglesState());
}

TEST (PowerButtonTest, OutlineAndCaptionColoursFollowStateNotHovering)
{
    // A 44 by 20 button draws in (1, 1, 42, 18): its outline is centred on that rectangle, so the
    // outermost pixels hold half of a 1.0 line (alpha near 128) or 0.7 of a 1.4 line (near 178).
    struct Case
    {
        bool on;
        juce::Button::ButtonState mouse;
        juce::Colour outline;
        int minAlpha, maxAlpha;
        juce::Colour text, otherText;
    };
    // When off, the outline brightens to 0xff666b70 (Palette::outline.brighter (0.4f), as
    // PaletteTest checks) on hover or press. When on, the outline is the accent in both mouse
    // states listed, with the higher alpha range of its thicker line.
    const Case cases[] = {
        {false, juce::Button::buttonNormal, Palette::outline, 110, 150, Palette::textDim, Palette::cyan},
        {false, juce::Button::buttonOver, juce::Colour (0xff666b70), 110, 150, Palette::textDim, Palette::cyan},
        {false, juce::Button::buttonDown, juce::Colour (0xff666b70), 110, 150, Palette::textDim, Palette::cyan},
        {true, juce::Button::buttonNormal, Palette::cyan, 160, 200, Palette::cyan, Palette::textDim},
        {true, juce::Button::buttonOver, Palette::cyan, 160, 200, Palette::cyan, Palette::textDim},
    };

    // Inside the outline: where only the caption can differ from the fill.
    const juce::Rectangle<int> textArea (3, 3, 38, 14);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "on " << c.on << ", mouse state " << c.mouse);
        PowerButton button (Palette::cyan, "-1 OCT", "-1 OCT");
        button.setSize (44, 20);
        button.setToggleState (c.on, juce::dontSendNotification);
        // Sets the mouse state directly; the framework's paint passes it on as the hover and press
        // flags.
        button.setState (c.mouse);
        const auto image = paint (button);

        // Midpoints of the left, right, top and bottom edges, where each outermost pixel is only
        // partly covered by the outline.
        EXPECT_TRUE (pixelHasRgb (image, 0, 10, c.outline, c.minAlpha, c.maxAlpha));
        EXPECT_TRUE (pixelHasRgb (image, 43, 10, c.outline, c.minAlpha, c.maxAlpha));
        EXPECT_TRUE (pixelHasRgb (image, 22, 0, c.outline, c.minAlpha, c.maxAlpha));
        EXPECT_TRUE (pixelHasRgb (image, 22, 19, c.outline, c.minAlpha, c.maxAlpha));
        // Just inside the outline, the fill is opaque panel colour.
        EXPECT_TRUE (pixelIs (image, 3, 10, Palette::panel));

        // The caption must show in this state's colour and have no pixel within 60 of the other
        // state's colour, so neither caption colour leaks into the other state.
        EXPECT_FALSE (inkBounds (image, textArea, c.text, Palette::panel).isEmpty());
        EXPECT_FALSE (anyPixelNear (image, textArea, c.otherText, 60));
    }
}

TEST (PowerButtonTest, ShowsTheCaptionOfItsState)
{
    PowerButton button (Palette::amber, "ON", "MUTED");
    button.setSize (60, 20);
    // The font the caption is expected to use. Its measured string width must match the ink width
    // within 3 pixels.
    const juce::Font font (10.0f, juce::Font::bold);
    const juce::Rectangle<int> textArea (3, 3, 54, 14);

    for (const bool on : {false, true})
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto ink = inkBounds (paint (button), textArea, on ? Palette::amber : Palette::textDim, Palette::panel);

        EXPECT_NEAR (static_cast<float> (ink.getWidth()), font.getStringWidthFloat (on ? "ON" : "MUTED"), 3.0f) << on;
        // The caption must be centred in the 60 by 20 button, at (30, 10) within 2 pixels.
        EXPECT_NEAR (ink.getCentreX(), 30, 2) << on;
        EXPECT_NEAR (ink.getCentreY(), 10, 2) << on;
    }
}

TEST (PowerButtonTest, LongCaptionEndsInAnEllipsisAndEmptyCaptionDrawsOnlyThePill)
{
    struct Case
    {
        const char* caption;
        bool anyText, shortened;
    };
    // Twelve Ws don't fit in 44 pixels and must be shortened. The empty caption must leave no ink
    // at all.
    const Case cases[] = {
        {"-1 OCT", true, false},
        {"WWWWWWWWWWWW", true, true},
        {"", false, false},
    };

    const juce::Rectangle<int> textArea (3, 3, 38, 14);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        PowerButton button (Palette::green, c.caption, c.caption);
        button.setSize (44, 20);
        button.setToggleState (true, juce::dontSendNotification);
        const auto image = paint (button);

        // Ink is looked for in green because the button is on.
        EXPECT_EQ (!inkBounds (image, textArea, Palette::green, Palette::panel).isEmpty(), c.anyText);
        EXPECT_EQ (inkEndsInDots (image, textArea, Palette::green, Palette::panel), c.shortened);
    }
}

TEST (PowerButtonTest, DrawingIgnoresTheButtonTextAndTheEnabledState)
{
    PowerButton button (Palette::green, "-1 OCT", "-1 OCT");
    button.setSize (44, 20);

    for (const bool on : {false, true})
    {
        button.setToggleState (on, juce::dontSendNotification);
        // Each state is first painted with empty text and enabled. Setting text, then disabling,
        // must leave the image identical pixel for pixel.
        button.setButtonText ({});
        button.setEnabled (true);
        const auto plain = paint (button);

        button.setButtonText ("SUB");
        expectSameImage (paint (button), plain);

        button.setEnabled (false);
        expectSameImage (paint (button), plain);
    }
}
