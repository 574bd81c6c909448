#pragma once

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

// Helpers for tests that draw into an image and look at it as a person would: pixel colours
// with a tolerance for antialiasing, and where text ink lies.

// A transparent software image: outside every shape a pixel stays at alpha 0, and a pixel that
// one shape covers partly keeps that shape's own colour (the image stores premultiplied values,
// reading unpremultiplies them), so thin strokes can be checked for colour without blending.
juce::Image transparentImage (int width, int height);

// Every channel (alpha included) within tolerance.
::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2);

// Red, green and blue within tolerance, alpha within [minAlpha, maxAlpha]: a partly covered pixel
// of a shape drawn over nothing.
::testing::AssertionResult pixelHasRgb (const juce::Image& image, int x, int y, juce::Colour expected, int minAlpha,
                                        int maxAlpha, int tolerance = 3);

// An opaque pixel nearer in colour to `ink` than to `paper`: a shape covers at least about half
// of it.
::testing::AssertionResult pixelNearerTo (const juce::Image& image, int x, int y, juce::Colour ink, juce::Colour paper);

// Bounding box of the opaque pixels inside `area` whose colour is nearer to `ink` than to
// `paper`; empty when there are none.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink,
                                juce::Colour paper);

// True when some opaque pixel inside `area` is within `tolerance` (summed over red, green and
// blue) of `colour`.
bool anyPixelNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance);

// True when a caption drawn in `ink` on `paper` ends in dots: in the last few columns of its ink,
// only the bottom part of the text height is inked, which no letter of a capitals-only caption
// does.
bool inkEndsInDots (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink, juce::Colour paper);
