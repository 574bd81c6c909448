#include "editor/EditorBackground.h"
#include "editor/Palette.h"

#include <BrastonixResources.h>
#include <gtest/gtest.h>

namespace
{
juce::Image render (const juce::Image& picture, int width, int height)
{
    juce::Image target (juce::Image::ARGB, width, height, true);
    juce::Graphics g (target);
    drawBackground (g, picture, width, height);
    return target;
}

int brightness (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }
} // namespace

TEST (EditorBackground, WithoutAPictureTheAreaIsTheFlatColour)
{
    const auto image = render ({}, 112, 60);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), Palette::background) << x << ", " << y;
}

TEST (EditorBackground, CompiledInPictureDecodesAndShowsFaintly)
{
    const auto picture = juce::ImageCache::getFromMemory (BrastonixResources::vexmoor_1440x1440_jpg,
                                                          BrastonixResources::vexmoor_1440x1440_jpgSize);
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 1440);
    EXPECT_EQ (picture.getHeight(), 1440);

    const auto image = render (picture, 1120, 600);
    int brightest = 0;

    for (int y = 0; y < image.getHeight(); y += 10)
        for (int x = 0; x < image.getWidth(); x += 10)
            brightest = std::max (brightest, brightness (image.getPixelAt (x, y)));

    // At opacity 0.16 under the vignette the picture only lifts the dark fill a little.
    EXPECT_GT (brightest, brightness (Palette::background) + 10);
    EXPECT_LT (brightest, 200);
}

// A 2000 by 1000 picture covers 1120 by 600 at scale 0.6, drawn at (-40, 0, 1200, 600): its dark
// left 100 columns end 20 pixels into the area.
TEST (EditorBackground, PictureOfAnotherShapeIsScaledToCover)
{
    juce::Image picture (juce::Image::RGB, 2000, 1000, false);
    picture.clear (picture.getBounds(), juce::Colours::white);
    picture.clear ({ 0, 0, 100, 1000 }, juce::Colours::black);

    const auto image = render (picture, 1120, 600);
    const int flat = brightness (Palette::background);

    // The vignette darkens the lower corners most, so the margins are small there.
    for (const int y : { 1, 300, 598 })
    {
        EXPECT_LE (brightness (image.getPixelAt (15, y)), flat) << y;
        EXPECT_GT (brightness (image.getPixelAt (25, y)), flat + 4) << y;
        EXPECT_GT (brightness (image.getPixelAt (1118, y)), flat + 4) << y;
    }
}
