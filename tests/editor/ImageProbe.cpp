/*
 * Implements the pixel probes declared in ImageProbe.h. The gtest assertions check one pixel's
 * colour and report the actual and expected ARGB on failure. Scans over a rectangle find where
 * ink-coloured pixels lie. Closeness is either per channel within a tolerance or, for ink, a sum
 * of absolute red, green and blue differences, and the ink scans consider only fully opaque
 * pixels. inkEndsInDots builds on inkBounds by scanning again over the last three columns of the
 * text it found.
 */
#include "ImageProbe.h"

#include <cstdlib>

namespace
{
// Formats a colour as 0x and its ARGB in hex for failure messages. The cast gives toHexString the
// 32 bits as an int.
juce::String describe (juce::Colour c) { return "0x" + juce::String::toHexString (static_cast<int> (c.getARGB())); }

// Sums the absolute red, green and blue differences, giving 0 to 765 with alpha ignored. For
// example, (255, 0, 0) against (200, 10, 0) gives 55 + 10 + 0 = 65.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
           std::abs (a.getBlue() - b.getBlue());
}

// A pixel is ink only when it is opaque and strictly nearer to ink than to paper. A pixel exactly
// halfway counts as paper, and any partly transparent pixel is never ink.
bool isInk (juce::Colour pixel, juce::Colour ink, juce::Colour paper)
{
    return pixel.getAlpha() == 255 && channelDistance (pixel, ink) < channelDistance (pixel, paper);
}
} // namespace

juce::Image transparentImage (int width, int height)
{
    // Passing true clears every pixel to transparent black, so drawn pixels can be told from
    // untouched ones.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance)
{
    const auto actual = image.getPixelAt (x, y);
    // Alpha is held to the same tolerance as the colour channels. A half-covered edge pixel
    // therefore fails even when its colour matches.
    const bool close = std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance &&
                       std::abs (actual.getRed() - expected.getRed()) <= tolerance &&
                       std::abs (actual.getGreen() - expected.getGreen()) <= tolerance &&
                       std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;

    if (close)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (actual) << ", expected "
                                         << describe (expected) << " +-" << tolerance;
}

::testing::AssertionResult pixelHasRgb (const juce::Image& image, int x, int y, juce::Colour expected, int minAlpha,
                                        int maxAlpha, int tolerance)
{
    const auto actual = image.getPixelAt (x, y);
    // Alpha only has to lie in [minAlpha, maxAlpha], both ends included. This lets an antialiased
    // edge pass while its colour is still checked closely.
    const bool close = actual.getAlpha() >= minAlpha && actual.getAlpha() <= maxAlpha &&
                       std::abs (actual.getRed() - expected.getRed()) <= tolerance &&
                       std::abs (actual.getGreen() - expected.getGreen()) <= tolerance &&
                       std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;

    if (close)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (actual)
                                         << ", expected the colour of " << describe (expected) << " +-" << tolerance
                                         << " at an alpha from " << minAlpha << " to " << maxAlpha;
}

::testing::AssertionResult pixelNearerTo (const juce::Image& image, int x, int y, juce::Colour ink, juce::Colour paper)
{
    const auto actual = image.getPixelAt (x, y);

    // Both reference colours appear in the failure message, since nearness is only relative
    // between them.
    if (isInk (actual, ink, paper))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe (actual)
                                         << ", not nearer to " << describe (ink) << " than to " << describe (paper);
}

juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink,
                                juce::Colour paper)
{
    // Starts as an empty rectangle. The first ink pixel replaces it with a 1 by 1 box and each
    // later one is united in, so ink at (5, 3) and (8, 6) gives (5, 3, 4, 4). With no ink it is
    // returned empty.
    juce::Rectangle<int> bounds;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isInk (image.getPixelAt (x, y), ink, paper))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion (juce::Rectangle<int> (x, y, 1, 1));

    return bounds;
}

bool anyPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // Returns at the first match. Unlike isInk's strict comparison, the tolerance here is
    // inclusive.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (const auto pixel = image.getPixelAt (x, y);
                pixel.getAlpha() == 255 && channelDistance (pixel, colour) <= tolerance)
                return true;

    return false;
}

bool inkEndsInDots (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink, juce::Colour paper)
{
    const auto text = inkBounds (image, area, ink, paper);

    // Ink under 6 by 4 pixels is too little text to hold letters plus dots, so it is never judged
    // an ellipsis.
    if (text.getWidth() < 6 || text.getHeight() < 4)
        return false;

    // A dot is no wider than a few pixels and sits on the baseline, in the lower third of capitals.
    const auto tail = text.withLeft (text.getRight() - 3);
    // Cuts the bottom third off the tail. For a text box 9 high, 9 / 3 = 3 rows come off, leaving
    // the top 6 rows, which dots must not reach.
    const auto upperTail = tail.withBottom (text.getBottom() - text.getHeight() / 3);
    // The text ends in dots when the last three columns hold ink but none of it in their upper
    // part.
    return !inkBounds (image, tail, ink, paper).isEmpty() && inkBounds (image, upperTail, ink, paper).isEmpty();
}
