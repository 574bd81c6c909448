/*
 * Supports the editor tests. contentTable lists the content's expected children in stacking order.
 * placedControls walks the content's children by index alongside that table, checking each child's
 * kind and caption, and find, parameter and the setters build on it. content() creates the editor
 * when none is open, and the destructor destroys the editor explicitly.
 */
#include "EditorFixture.h"

#include "editor/Palette.h"
#include "editor/PowerButton.h"

#include <thread>

const std::vector<ControlSpec>& contentTable()
{
    using K = ControlKind;
    // A default colour fills the accent of entries that have none; the tests compare accents only
    // for knobs.
    const juce::Colour none;

    // Built once on the first call. Its order must match the order in which the content adds its
    // children, because placedControls pairs them by index.
    static const std::vector<ControlSpec> table {
        { K::choice, "wave", "WAVE", none },
        { K::knob, "pitch", "PITCH", Palette::green },
        { K::knob, "pitchAmt", "PITCH SWEEP", Palette::green },
        { K::knob, "pitchTime", "PITCH TIME", Palette::green },
        { K::knob, "pitchCurve", "CURVE", Palette::green },
        { K::knob, "zapAmt", "ZAP", Palette::green },
        { K::knob, "zapTone", "ZAP TONE", Palette::green },
        { K::knob, "ampAtk", "ATTACK", Palette::green },
        { K::knob, "ampDec", "DECAY", Palette::green },
        { K::knob, "drive", "DRIVE", Palette::green },
        { K::knob, "subLevel", "SUB LEVEL", Palette::green },
        { K::label, nullptr, "SUB OSC", none },
        { K::knob, "combFreq", "FREQ", Palette::cyan },
        { K::knob, "combRes", "RES", Palette::cyan },
        { K::knob, "combDamp", "DAMP", Palette::cyan },
        { K::knob, "combMix", "MIX", Palette::cyan },
        { K::knob, "combTrack", "TRACK", Palette::cyan },
        { K::choice, "fltType", "FILTER", none },
        { K::knob, "fltCut", "CUTOFF", Palette::cyan },
        { K::knob, "fltRes", "RESONANCE", Palette::cyan },
        { K::knob, "fltTrack", "FLT TRACK", Palette::cyan },
        { K::choice, "modMode", "MOD", none },
        { K::knob, "modRate", "RATE", Palette::amber },
        { K::knob, "modDepth", "DEPTH", Palette::amber },
        { K::knob, "modMix", "MIX", Palette::amber },
        { K::toggle, "dlySync", "SYNC", none },
        { K::choice, "dlyDiv", "DIVISION", none },
        { K::knob, "dlyTime", "TIME", Palette::amber },
        { K::knob, "dlyFb", "FEEDBACK", Palette::amber },
        { K::knob, "dlyColor", "COLOR", Palette::amber },
        { K::knob, "dlyWow", "WOW", Palette::amber },
        { K::knob, "dlyMix", "DLY MIX", Palette::amber },
        { K::knob, "rvbMix", "RVB MIX", Palette::amber },
        { K::knob, "rvbSize", "SIZE", Palette::amber },
        { K::knob, "rvbDecay", "DECAY", Palette::amber },
        { K::knob, "rvbMetal", "METAL", Palette::amber },
        { K::knob, "outGain", "OUTPUT", Palette::green },
        { K::power, "subOn", "-1 OCT", Palette::green },
        { K::power, "sub2On", "-2 OCT", Palette::green },
        { K::power, "combOn", "ON", Palette::cyan },
        { K::power, "modOn", "ON", Palette::amber },
        { K::power, "dlyOn", "ON", Palette::amber },
        { K::power, "rvbOn", "ON", Palette::amber },
    };

    return table;
}

// The editor is deleted here, in the destructor body, while the processor it came from still
// exists.
EditorFixture::~EditorFixture() { editor.reset(); }

// unique_ptr::reset stores the new editor first, so any previous editor is deleted only after the
// new one exists.
void EditorFixture::open() { editor.reset (processor.createEditor()); }

juce::Component& EditorFixture::content()
{
    // The editor is created lazily, so tests can change parameters before the first editor exists.
    if (editor == nullptr)
        open();

    return *editor->getChildComponent (0);
}

std::vector<PlacedControl> EditorFixture::placedControls()
{
    auto& parent = content();
    std::vector<PlacedControl> placed;
    // index counts the children consumed: two for a knob or selector (control then caption), one
    // for any other kind.
    int index = 0;

    for (const auto& expected : contentTable())
    {
        // Past the last child, getChildComponent returns nullptr, which then fails the kind check.
        auto* control = parent.getChildComponent (index++);
        juce::Label* caption = nullptr;

        // The caption is taken as the child right after its control. A non-Label child there gives
        // null and fails the caption check below.
        if (expected.kind == ControlKind::knob || expected.kind == ControlKind::choice)
            caption = dynamic_cast<juce::Label*> (parent.getChildComponent (index++));

        bool rightKind = false;

        switch (expected.kind)
        {
            case ControlKind::knob: rightKind = dynamic_cast<juce::Slider*> (control) != nullptr; break;
            case ControlKind::choice: rightKind = dynamic_cast<juce::ComboBox*> (control) != nullptr; break;
            case ControlKind::label: rightKind = dynamic_cast<juce::Label*> (control) != nullptr; break;
            case ControlKind::power: rightKind = dynamic_cast<PowerButton*> (control) != nullptr; break;
            // The SYNC switch must be a ToggleButton that is not a PowerButton, so a power switch
            // standing in its place is reported.
            case ControlKind::toggle:
                rightKind = dynamic_cast<juce::ToggleButton*> (control) != nullptr
                            && dynamic_cast<PowerButton*> (control) == nullptr;
                break;
        }

        // index has already moved past this entry when the message prints, so it names the
        // following child position.
        EXPECT_TRUE (rightKind) << "child " << index << " (" << expected.text << ") is of the wrong kind";
        EXPECT_EQ (caption == nullptr, expected.kind != ControlKind::knob && expected.kind != ControlKind::choice)
            << expected.text << ": caption label missing";

        // Dropping wrong-kind entries lets callers static_cast control to the type its kind names.
        if (rightKind)
            placed.push_back ({ &expected, control, caption });
    }

    // Catches children beyond those the table accounts for.
    EXPECT_EQ (parent.getNumChildComponents(), index) << "the content holds other children";
    return placed;
}

PlacedControl EditorFixture::find (const juce::String& key)
{
    // Matches on parameterID, or on the text where there is none, which only the "SUB OSC" label
    // lacks. The first match wins.
    for (const auto& control : placedControls())
        if (key == (control.expected->parameterID != nullptr ? control.expected->parameterID : control.expected->text))
            return control;

    ADD_FAILURE() << "no control for " << key;
    // After recording the failure, all three members of the returned value are null.
    return {};
}

juce::RangedAudioParameter& EditorFixture::parameter (const juce::String& id)
{
    auto* found = processor.parameters.getParameter (id);

    // An unknown ID throws, and gtest reports the exception as a failure of the running test.
    if (found == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());

    return *found;
}

void EditorFixture::setOnMessageThread (const juce::String& id, float normalised)
{
    parameter (id).setValueNotifyingHost (normalised);
}

void EditorFixture::setFromAnotherThread (const juce::String& id, float normalised)
{
    auto& target = parameter (id);
    // The thread is joined before messages are pumped, so the value is already set when the queued
    // updates are dispatched.
    std::thread host ([&target, normalised] { target.setValueNotifyingHost (normalised); });
    host.join();
    pumpMessages();
}

// Dispatches messages for about 30 ms, long enough for the asynchronous updates these tests wait
// on.
void EditorFixture::pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }
