/*
 * Checks the editor's layout. At the design size 1120 by 600, every child and caption must have
 * the bounds in a table, matched by key through find, and the six section rectangles the editor
 * exposes must have fixed values. At sizes too small or of another shape, no child may get a
 * negative size, and the panels must stretch.
 */
#include "EditorFixture.h"

#include "editor/BrastonixEditor.h"

namespace
{
using R = juce::Rectangle<int>;

struct Placement
{
    // The key is passed to find, which matches parameter IDs and, for the label only, its text.
    const char* key; // parameter ID, or the text of the "SUB OSC" label
    R control;
    R caption;
};

// The whole layout at the design size; an empty caption rectangle means the child has none.
const Placement designLayout[] {
    { "outGain", { 1008, 0, 104, 50 }, { 1008, 50, 104, 14 } },
    { "wave", { 28, 142, 89, 24 }, { 26, 207, 93, 14 } },
    { "pitch", { 119, 102, 93, 105 }, { 119, 207, 93, 14 } },
    { "pitchAmt", { 212, 102, 93, 105 }, { 212, 207, 93, 14 } },
    { "pitchTime", { 26, 221, 93, 105 }, { 26, 326, 93, 14 } },
    { "pitchCurve", { 119, 221, 93, 105 }, { 119, 326, 93, 14 } },
    { "zapAmt", { 212, 221, 93, 105 }, { 212, 326, 93, 14 } },
    { "zapTone", { 26, 340, 93, 105 }, { 26, 445, 93, 14 } },
    { "ampAtk", { 119, 340, 93, 105 }, { 119, 445, 93, 14 } },
    { "ampDec", { 212, 340, 93, 105 }, { 212, 445, 93, 14 } },
    { "drive", { 26, 459, 93, 107 }, { 26, 566, 93, 14 } },
    { "SUB OSC", { 119, 566, 93, 14 }, {} },
    { "subOn", { 136, 490, 58, 20 }, {} },
    { "sub2On", { 136, 514, 58, 20 }, {} },
    { "subLevel", { 212, 459, 93, 107 }, { 212, 566, 93, 14 } },
    { "combFreq", { 338, 102, 93, 145 }, { 338, 247, 93, 14 } },
    { "combRes", { 431, 102, 93, 145 }, { 431, 247, 93, 14 } },
    { "combDamp", { 524, 102, 93, 145 }, { 524, 247, 93, 14 } },
    { "combMix", { 338, 261, 93, 145 }, { 338, 406, 93, 14 } },
    { "combTrack", { 431, 261, 93, 145 }, { 431, 406, 93, 14 } },
    { "fltType", { 526, 321, 89, 24 }, { 524, 406, 93, 14 } },
    { "fltCut", { 338, 420, 93, 146 }, { 338, 566, 93, 14 } },
    { "fltRes", { 431, 420, 93, 146 }, { 431, 566, 93, 14 } },
    { "fltTrack", { 524, 420, 93, 146 }, { 524, 566, 93, 14 } },
    { "combOn", { 574, 76, 44, 18 }, {} },
    { "modOn", { 1050, 103, 44, 16 }, {} },
    { "dlyOn", { 1050, 227, 44, 16 }, {} },
    { "rvbOn", { 1050, 457, 44, 16 }, {} },
    { "modMode", { 652, 154, 84, 24 }, { 650, 212, 88, 14 } },
    { "modRate", { 738, 120, 88, 92 }, { 738, 212, 88, 14 } },
    { "modDepth", { 826, 120, 88, 92 }, { 826, 212, 88, 14 } },
    { "modMix", { 914, 120, 88, 92 }, { 914, 212, 88, 14 } },
    { "dlySync", { 658, 285, 72, 24 }, {} },
    { "dlyDiv", { 740, 278, 84, 24 }, { 738, 336, 88, 14 } },
    { "dlyTime", { 826, 244, 88, 92 }, { 826, 336, 88, 14 } },
    { "dlyFb", { 914, 244, 88, 92 }, { 914, 336, 88, 14 } },
    { "dlyColor", { 1002, 244, 88, 92 }, { 1002, 336, 88, 14 } },
    { "dlyWow", { 650, 350, 88, 92 }, { 650, 442, 88, 14 } },
    { "dlyMix", { 738, 350, 88, 92 }, { 738, 442, 88, 14 } },
    { "rvbMix", { 650, 474, 88, 92 }, { 650, 566, 88, 14 } },
    { "rvbSize", { 738, 474, 88, 92 }, { 738, 566, 88, 14 } },
    { "rvbDecay", { 826, 474, 88, 92 }, { 826, 566, 88, 14 } },
    { "rvbMetal", { 914, 474, 88, 92 }, { 914, 566, 88, 14 } },
};

// The fixture's editor must be a BrastonixEditor for this cast. The returned six rectangles are
// the three panels, then three narrow strips.
const std::array<R, 6>& sectionBoundsOf (juce::AudioProcessorEditor& editor)
{
    return static_cast<BrastonixEditor&> (editor).getSectionBounds();
}
} // namespace

using EditorLayoutTest = EditorFixture;

TEST_F (EditorLayoutTest, DesignSizePlacesEveryChildAndSection)
{
    const auto placed = placedControls();
    // A layout row for every placed child, so a new control without a row fails here.
    ASSERT_EQ (std::size (designLayout), placed.size()) << "every child of the content has a row";

    for (const auto& row : designLayout)
    {
        SCOPED_TRACE (row.key);
        const auto control = find (row.key);
        ASSERT_NE (control.control, nullptr);
        EXPECT_EQ (control.control->getBounds(), row.control);

        // Rows with an empty caption rectangle belong to controls without captions, and find
        // returns a null caption for those.
        if (control.caption != nullptr)
        {
            EXPECT_EQ (control.caption->getBounds(), row.caption);
        }
    }

    // The first three are panels 72 pixels down and 512 high, which leaves 16 pixels below at
    // height 600. The last three are 18-pixel strips inside the third panel.
    const std::array<R, 6> sections { R { 16, 72, 300, 512 },  R { 328, 72, 300, 512 }, R { 640, 72, 464, 512 },
                                      R { 650, 102, 400, 18 }, R { 650, 226, 400, 18 }, R { 650, 456, 400, 18 } };
    EXPECT_EQ (sectionBoundsOf (*editor), sections);
}

// Below an inner height of 54 the third panel's rows come out negative: those children are
// stored with zero height, and the sub-header strips overlap as the raw arithmetic says.
TEST_F (EditorLayoutTest, TooSmallSizesGiveZeroSizedChildrenWithoutFailing)
{
    // At height 100, the panels are 100 - 72 - 16 = 12 high, which is the height expected for
    // section 2 below.
    content().setSize (1120, 100);

    EXPECT_EQ (find ("modRate").control->getBounds(), R (738, 80, 88, 0));
    EXPECT_EQ (find ("modRate").caption->getBounds(), R (738, 80, 88, 0));
    // dlyOn starts at y 68, above the panel's top at 72, as the raw arithmetic places it.
    EXPECT_EQ (find ("dlyOn").control->getBounds(), R (1050, 68, 44, 11));
    EXPECT_EQ (find ("rvbMetal").control->getBounds(), R (914, 72, 88, 0));
    EXPECT_EQ (sectionBoundsOf (*editor)[2], R (640, 72, 464, 12));
    EXPECT_EQ (sectionBoundsOf (*editor)[4], R (650, 67, 400, 13));

    // These sizes include zero, one pixel, and extremes of each proportion.
    const R oddSizes[] { { 0, 0, 0, 0 }, { 0, 0, 1, 1 }, { 0, 0, 37, 23 }, { 0, 0, 3000, 90 }, { 0, 0, 90, 3000 } };

    for (const auto& size : oddSizes)
    {
        content().setSize (size.getWidth(), size.getHeight());

        for (auto* child : content().getChildren())
            EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << size.toString();
    }

    // At a size of a different shape the rows stretch with the panels.
    content().setSize (1121, 1200);
    // One extra pixel of width goes to the third panel (465). The height is 1200 - 72 - 16 = 1112.
    EXPECT_EQ (sectionBoundsOf (*editor)[2], R (640, 72, 465, 1112));
    // With integer division, (1078 - 54) / 4 - 14 = 256 - 14 = 242.
    EXPECT_EQ (find ("rvbMetal").control->getBounds().getHeight(), (1078 - 54) / 4 - 14);
}
