#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's ten colours. Every colour the editor draws comes from here, directly or through
// the look and feel's colour IDs; lighter or translucent shades are derived where they are drawn.
namespace Palette
{
inline const juce::Colour background{0xff0b0d0f};
inline const juce::Colour panel{0xff1c2126};
inline const juce::Colour outline{0xff2a3138};
inline const juce::Colour textDim{0xff8a949c};
inline const juce::Colour textBright{0xffd8e0e4};
inline const juce::Colour panelFill{0xd90e1114};
inline const juce::Colour highlight{0xff2e3a44};
inline const juce::Colour green{0xff3aff6e};
inline const juce::Colour cyan{0xff58d7ff};
inline const juce::Colour amber{0xffffb547};
} // namespace Palette
