#pragma once

#include <juce_graphics/juce_graphics.h>

// Fills width x height with the background colour, then, when the picture is valid, the
// picture scaled to cover the whole area, faint, under a dark vignette.
void drawBackground (juce::Graphics& g, const juce::Image& picture, int width, int height);
