#pragma once

#include "engine/BrastonixProcessor.h"

#include <gtest/gtest.h>

#include <vector>

enum class ControlKind
{
    knob,
    choice,
    label,
    toggle,
    power
};

// One entry of the content's children: a knob or selector (followed by its caption label),
// the "SUB OSC" label, the "SYNC" switch or a power switch.
struct ControlSpec
{
    ControlKind kind;
    const char* parameterID; // null for the "SUB OSC" label
    const char* text;        // the caption; the label's, the switch's or the power switch's on text
    juce::Colour accent;     // knobs and power switches only
};

// Every control of the content in the order in which it must stack, bottom first.
const std::vector<ControlSpec>& contentTable();

struct PlacedControl
{
    const ControlSpec* expected;
    juce::Component* control;
    juce::Label* caption; // null where the control has none
};

// A processor with an editor that the test opens; a few ways to reach the editor's controls
// and to change parameters as a host would.
class EditorFixture : public ::testing::Test
{
protected:
    ~EditorFixture() override;

    void open();
    juce::Component& content();

    // The content's children matched to contentTable(); fails the test where they differ.
    std::vector<PlacedControl> placedControls();
    // The control bound to parameterID, or the label whose text is key.
    PlacedControl find (const juce::String& key);

    juce::RangedAudioParameter& parameter (const juce::String& id);
    void setOnMessageThread (const juce::String& id, float normalised);
    // As automation from a host's own thread: the editor sees it once the message loop runs.
    void setFromAnotherThread (const juce::String& id, float normalised);
    static void pumpMessages();

    BrastonixProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};
