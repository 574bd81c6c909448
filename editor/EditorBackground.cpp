/*
 * Paints the backdrop behind the editor: a flat fill, then a faint picture scaled to cover the
 * area, then a radial vignette that darkens towards the edges.
 */
#include "EditorBackground.h"

#include "Palette.h"

void drawBackground (juce::Graphics& g, const juce::Image& picture, int width, int height)
{
    g.fillAll (Palette::background);

    // Without a picture the vignette would only darken the flat fill with its own colour.
    if (! picture.isValid())
        return;

    const int pictureWidth = picture.getWidth();
    const int pictureHeight = picture.getHeight();
    // The larger scale makes the picture cover the area, and the overflow is cropped evenly. A
    // 1440 square onto 1120 x 600 gives 0.778, so it is drawn 1120 square at y = -260.
    const float scale = juce::jmax ((float) height / (float) pictureHeight, (float) width / (float) pictureWidth);
    const int scaledWidth = (int) ((float) pictureWidth * scale);
    const int scaledHeight = (int) ((float) pictureHeight * scale);

    g.setOpacity (0.16f);
    g.drawImage (picture, (width - scaledWidth) / 2, (height - scaledHeight) / 2, scaledWidth, scaledHeight, 0, 0,
                 pictureWidth, pictureHeight);
    g.setOpacity (1.0f);

    // Radial gradient centred above the middle; its outer colour, almost opaque, is reached at the
    // bottom-left corner.
    const juce::ColourGradient vignette (Palette::background.withAlpha (0.2f), (float) width * 0.5f,
                                         (float) height * 0.35f, Palette::background.withAlpha (0.92f), 0.0f,
                                         (float) height, true);
    g.setGradientFill (vignette);
    g.fillAll();
}
