/*
 * Tests how the editor enables and dims controls, section by section, according to their
 * power-switch parameters. The section lists name controls by the keys find() takes. expectActive
 * checks each control and its caption for enabled state and alpha: full when on, 89/255 when off.
 * Tests set parameters before or after open(), on the message thread or from another thread, then
 * check the visible state. A cached-image hook counts the repaints that hovering a switch causes.
 */
#include "EditorFixture.h"

namespace
{
// 0.35 × 255 = 89.25, which is kept as 89 in 8 bits. The expected float is therefore 89/255, not
// 0.35.
constexpr float dimmedAlpha = 89.0f / 255.0f; // 0.35 as the framework stores it, in 8 bits

// subSection is active when either subOn or sub2On is on, as SubLevelFollowsEitherSubOctaveSwitch
// checks.
const std::vector<const char*> subSection { "subLevel" };
const std::vector<const char*> combSection { "combMix", "combFreq", "combRes", "combDamp", "combTrack" };
const std::vector<const char*> modSection { "modMode", "modRate", "modDepth", "modMix" };
const std::vector<const char*> delaySection { "dlySync", "dlyDiv", "dlyTime", "dlyFb", "dlyColor", "dlyWow", "dlyMix" };
const std::vector<const char*> reverbSection { "rvbMix", "rvbSize", "rvbDecay", "rvbMetal" };
// These stay enabled whatever the switches hold, and include the switches themselves. Turning a
// section off therefore never disables the switch that turns it back on.
const std::vector<const char*> neverDimmed { "wave",     "pitch",   "pitchAmt", "pitchTime", "pitchCurve", "zapAmt",
                                             "zapTone",  "ampAtk",  "ampDec",   "drive",     "SUB OSC",    "fltType",
                                             "fltCut",   "fltRes",  "fltTrack", "outGain",   "subOn",      "sub2On",
                                             "combOn",   "modOn",   "dlyOn",    "rvbOn" };

// Counts the whole-area repaints of the component that it is installed on.
struct RepaintCounter : juce::CachedComponentImage
{
    // Keeps a reference to the caller's int, which must outlive the counter while it is installed.
    explicit RepaintCounter (int& counter) : count (counter) {}
    // Draws nothing, which is enough here since only repaint requests matter.
    void paint (juce::Graphics&) override {}
    // Only whole-area invalidation is counted. Region invalidation returns true without counting.
    bool invalidateAll() override { return ++count, true; }
    bool invalidate (const juce::Rectangle<int>&) override { return true; }
    void releaseResources() override {}

    int& count;
};
} // namespace

class SectionStatesTest : public EditorFixture
{
protected:
    // Every component of the listed controls (the control and its caption) enabled at full
    // opacity, or disabled and faint.
    void expectActive (const std::vector<const char*>& keys, bool on)
    {
        for (const auto* key : keys)
        {
            // A missing control makes the ASSERT return from the whole expectActive call, skipping
            // the remaining keys.
            const auto control = find (key);
            ASSERT_NE (control.control, nullptr);
            std::vector<juce::Component*> parts { control.control };

            if (control.caption != nullptr)
                parts.push_back (control.caption);

            for (auto* part : parts)
            {
                EXPECT_EQ (part->isEnabled(), on) << key;
                // EXPECT_FLOAT_EQ allows only a few ULPs, so the stored alpha must be 89/255 as a
                // float.
                EXPECT_FLOAT_EQ (part->getAlpha(), on ? 1.0f : dimmedAlpha) << key;
            }
        }
    }

    void setSwitches (std::initializer_list<std::pair<const char*, float>> switches)
    {
        // Applies the pairs in list order, each on the message thread, so later pairs see the
        // earlier ones already set.
        for (const auto& [id, value] : switches)
            setOnMessageThread (id, value);
    }
};

TEST_F (SectionStatesTest, EditorOpensWithEachSectionMatchingItsSwitch)
{
    // The values are set before open(), so the editor must pick up the states when it is built,
    // not only from later changes.
    setSwitches ({ { "subOn", 0.0f }, { "sub2On", 0.0f }, { "combOn", 0.0f }, { "modOn", 1.0f }, { "dlyOn", 1.0f },
                   { "rvbOn", 1.0f } });
    open();

    expectActive (subSection, false);
    expectActive (combSection, false);
    expectActive (modSection, true);
    expectActive (delaySection, true);
    expectActive (reverbSection, true);
    expectActive (neverDimmed, true);

    const char* switches[] { "combOn", "modOn", "dlyOn", "rvbOn" };
    const bool expectedOn[] { false, true, true, true };

    // The switches are buttons, so find's control is cast to juce::Button to read its toggle
    // state.
    for (size_t i = 0; i < std::size (switches); ++i)
        EXPECT_EQ (static_cast<juce::Button*> (find (switches[i]).control)->getToggleState(), expectedOn[i]);
}

TEST_F (SectionStatesTest, EveryPowerSwitchOffDimsEverySwitchedSectionFromTheStart)
{
    setSwitches ({ { "subOn", 0.0f }, { "sub2On", 0.0f }, { "combOn", 0.0f }, { "modOn", 0.0f }, { "dlyOn", 0.0f },
                   { "rvbOn", 0.0f } });
    open();

    for (const auto* section : { &subSection, &combSection, &modSection, &delaySection, &reverbSection })
        expectActive (*section, false);

    expectActive (neverDimmed, true);
}

TEST_F (SectionStatesTest, SubLevelFollowsEitherSubOctaveSwitch)
{
    struct Case
    {
        float subOn, sub2On;
        bool active;
    };

    // The second all-off case follows one with subOn on, so it checks that switching back off dims
    // the level again.
    const Case cases[] { { 0.0f, 0.0f, false }, { 1.0f, 0.0f, true }, { 0.0f, 0.0f, false }, { 0.0f, 1.0f, true },
                         { 1.0f, 1.0f, true } };

    open();

    for (const auto& c : cases)
    {
        setSwitches ({ { "subOn", c.subOn }, { "sub2On", c.sub2On } });
        expectActive (subSection, c.active);
        // The sub-octave switches and SUB OSC stay active in every case.
        expectActive ({ "SUB OSC", "subOn", "sub2On" }, true);
    }
}

TEST_F (SectionStatesTest, EachSwitchGovernsOnlyItsOwnSection)
{
    struct Case
    {
        const char* switchID;
        const std::vector<const char*>* section;
    };

    const Case cases[] { { "combOn", &combSection },
                         { "modOn", &modSection },
                         { "dlyOn", &delaySection },
                         { "rvbOn", &reverbSection } };

    open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.switchID);
        // Each case starts from all switches on, so no section is left off by an earlier case.
        setSwitches ({ { "combOn", 1.0f }, { "modOn", 1.0f }, { "dlyOn", 1.0f }, { "rvbOn", 1.0f } });

        setOnMessageThread (c.switchID, 0.0f);
        expectActive (*c.section, false);
        expectActive (neverDimmed, true);

        for (const auto& other : cases)
            if (other.section != c.section)
                expectActive (*other.section, true);

        // Switching back on must restore the section.
        setOnMessageThread (c.switchID, 1.0f);
        expectActive (*c.section, true);
    }
}

TEST_F (SectionStatesTest, DelayDimsSyncAndDivisionWhateverSyncHolds)
{
    open();

    for (const float sync : { 0.0f, 1.0f })
    {
        // dlySync is set while the section is off. Sync and division must dim with the rest under
        // either sync value, and all of them come back when the section is turned on.
        setSwitches ({ { "dlySync", sync }, { "dlyOn", 0.0f } });
        expectActive (delaySection, false);

        setOnMessageThread ("dlyOn", 1.0f);
        expectActive (delaySection, true);
    }
}

TEST_F (SectionStatesTest, AutomationFromAnotherThreadSwitchesAtOneHalf)
{
    open();

    // Samples above, below and exactly at 0.5; the test requires 0.5 itself to count as on.
    setFromAnotherThread ("modOn", 0.6f);
    expectActive (modSection, true);

    setFromAnotherThread ("modOn", 0.4f);
    expectActive (modSection, false);

    setFromAnotherThread ("modOn", 0.5f);
    expectActive (modSection, true);
}

TEST_F (SectionStatesTest, DimmedControlStillFollowsItsParameter)
{
    open();
    // The test relies on the reverb switch being off here without setting it.
    ASSERT_EQ (parameter ("rvbOn").getValue(), 0.0f);
    expectActive (reverbSection, false);

    setFromAnotherThread ("rvbMix", 0.25f);
    // Dimmed controls must still show values set from another thread: the slider's value and the
    // combo box's text.
    EXPECT_FLOAT_EQ ((float) static_cast<juce::Slider*> (find ("rvbMix").control)->getValue(), 0.25f);

    setFromAnotherThread ("modMode", 1.0f);
    EXPECT_EQ (static_cast<juce::ComboBox*> (find ("modMode").control)->getText(), "Flanger");
}

// Hovering a power switch runs the update too: it repaints the content once and changes no
// section.
TEST_F (SectionStatesTest, HoveringAPowerSwitchRepaintsWithoutChangingSections)
{
    open();
    int repaints = 0;
    // The component takes ownership of the counter. Setting nullptr at the end deletes it while
    // repaints still exists.
    content().setCachedComponentImage (new RepaintCounter (repaints));
    repaints = 0; // installing it repaints once

    // Through the component interface, where the mouse callbacks are public.
    auto& delaySwitch = *find ("dlyOn").control;
    // A bare event at (0, 0) from the main mouse source, with the switch as both event and
    // originating component. Only enter and exit are delivered with it.
    const juce::MouseEvent hover (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &delaySwitch, &delaySwitch, juce::Time(), {}, juce::Time(), 0, false);

    delaySwitch.mouseEnter (hover);
    // Enter and exit must each repaint the content exactly once.
    EXPECT_EQ (repaints, 1);
    delaySwitch.mouseExit (hover);
    EXPECT_EQ (repaints, 2);

    // Hovering must change no section: delay and modulation stay dimmed and sub stays active, as
    // these parameters stand on opening here.
    expectActive (delaySection, false);
    expectActive (modSection, false);
    expectActive (subSection, true);

    content().setCachedComponentImage (nullptr);
}
