#include "editor/Palette.h"

#include <gtest/gtest.h>

#include <regex>

TEST (PaletteTest, DerivedShadesAreExact)
{
    EXPECT_EQ (Palette::outline.withAlpha (0.7f).getARGB(), 0xb22a3138u);
    EXPECT_EQ (Palette::outline.brighter (0.3f).getARGB(), 0xff5b6065u);
    EXPECT_EQ (Palette::outline.brighter (0.4f).getARGB(), 0xff666b70u);
    EXPECT_EQ (Palette::outline.brighter (0.0f).getARGB(), Palette::outline.getARGB());
    EXPECT_EQ (Palette::amber.withAlpha (0.25f).getARGB(), 0x40ffb547u);
}

// Every colour the editor draws must come from the palette: a colour written anywhere else in
// the editor's sources escapes the look. The one exception is the invisible outline of the
// knobs' value boxes.
TEST (PaletteTest, EditorSourcesNameNoColourOutsideThePalette)
{
    const juce::File editorDir (juce::String (BRASTONIX_SOURCE_DIR) + "/editor");
    ASSERT_TRUE (editorDir.isDirectory()) << editorDir.getFullPathName();

    const std::regex colourLiteral (
        R"(0x[0-9a-fA-F]{6,8}\b|\bColour\s*[({](?!\s*Palette::)|\bColour::from\w+|\bColours::\w+|\bPixelARGB\b)");
    const std::string allowedFile = "VexmoorLookAndFeel.cpp";
    const std::string allowedColour = "Colours::transparentBlack";

    bool allowedColourSeen = false;

    for (const auto& file : editorDir.findChildFiles (juce::File::findFiles, false, "*.h;*.cpp"))
    {
        if (file.getFileName() == "Palette.h")
            continue;

        juce::StringArray lines;
        file.readLines (lines);

        for (int i = 0; i < lines.size(); ++i)
        {
            const auto line = lines[i].toStdString();

            for (std::sregex_iterator it (line.begin(), line.end(), colourLiteral), end; it != end; ++it)
            {
                if (file.getFileName().toStdString() == allowedFile && it->str() == allowedColour)
                    allowedColourSeen = true;
                else
                    ADD_FAILURE() << file.getFileName() << ":" << i + 1 << ": " << it->str();
            }
        }
    }

    // Also guards against a scan that silently read nothing.
    EXPECT_TRUE (allowedColourSeen);
}
