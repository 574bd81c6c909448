#include "PluginHost.h"
#include "VirtualDisplay.h"

#include <gtest/gtest.h>

namespace
{
void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

int greenPixels (const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            count += (c.getGreen() > 180 && c.getRed() < 120) ? 1 : 0;
        }

    return count;
}
} // namespace

// Opens the plug-in's own window the way a DAW does, resizes it through the host side of the
// view and keeps a screenshot of the result as a test artefact.
TEST (HostEditor, OpensResizesAndPaintsItsWindow)
{
    auto& display = VirtualDisplay::shared();
    ASSERT_TRUE (display.isAvailable()) << "no X display and no Xvfb to start";

    auto plugin = PluginHost::load();
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> view (plugin->createEditorIfNeeded());
    ASSERT_NE (view, nullptr);

    view->setTopLeftPosition (0, 0);
    view->addToDesktop (0);
    view->setVisible (true);
    pump (200);

    EXPECT_EQ (view->getWidth(), 960);
    EXPECT_EQ (view->getHeight(), 514);

    // The plug-in holds its window to 1120:600 within its limits, whatever the host asks.
    struct Case
    {
        int requestedWidth, requestedHeight;
    };

    for (const auto& c : { Case { 1400, 900 }, Case { 4000, 3000 }, Case { 300, 200 }, Case { 1120, 600 } })
    {
        SCOPED_TRACE (juce::String (c.requestedWidth) + "x" + juce::String (c.requestedHeight));
        view->setSize (c.requestedWidth, c.requestedHeight);
        pump (100);

        EXPECT_NEAR ((double) view->getWidth() / view->getHeight(), 1120.0 / 600.0, 0.01);
        EXPECT_TRUE (view->getWidth() >= 560 && view->getWidth() <= 2240) << view->getWidth();
        EXPECT_TRUE (view->getHeight() >= 300 && view->getHeight() <= 1200) << view->getHeight();
    }

    ASSERT_EQ (view->getBounds(), juce::Rectangle<int> (0, 0, 1120, 600));

    // At 1120 by 600 the design shows unscaled: the green title sits in the header and the
    // first panel's green outline runs down its left edge. On a loaded machine the last
    // resize may not be painted yet, and other test processes' windows coming and going on
    // the same display can spoil a capture, so the screenshot is retaken for a few seconds.
    const auto screenshot = juce::File (BRASTONIX_ARTEFACT_DIR).getChildFile ("editor.png");
    const auto showsTheWholePanel = [] (const juce::Image& image)
    {
        return greenPixels (image, { 24, 16, 400, 30 }) > 300
               && image.getPixelAt (16, 300).getGreen() > image.getPixelAt (12, 300).getGreen() + 50;
    };

    juce::Image image;

    for (int attempt = 0; attempt < 20 && ! (image.isValid() && showsTheWholePanel (image)); ++attempt)
    {
        pump (300);

        if (display.saveScreenshot (screenshot, view->getScreenBounds()))
            image = juce::ImageFileFormat::loadFrom (screenshot);
    }

    ASSERT_TRUE (image.isValid()) << "no screenshot in " << screenshot.getFullPathName();
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 1120, 600));
    EXPECT_GT (greenPixels (image, { 24, 16, 400, 30 }), 300) << "title";
    EXPECT_GT (image.getPixelAt (16, 300).getGreen(), image.getPixelAt (12, 300).getGreen() + 50) << "panel outline";

    view.reset();
    plugin.reset();
}
