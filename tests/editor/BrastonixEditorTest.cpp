/*
 * Tests the plugin editor through EditorFixture. They check how each control stacks, along with
 * its caption and colours, against contentTable. They check that knobs and selectors mirror their
 * parameters, and how typed text and a double-click reset behave. They also cover automation
 * arriving from other threads, switch clicks, the opening size and aspect-locked resizing, and
 * reopening the editor many times while another thread calls processBlock. Controls are reached
 * through placedControls or find, which pair the content's children with the table by position.
 * Parameters change through the fixture's setters, which pump the message loop where an update
 * arrives asynchronously.
 */
#include "EditorFixture.h"

#include "editor/Palette.h"

#include <atomic>
#include <thread>

namespace
{
// The framework's text label inside a knob (its value box) or a selector.
juce::Label* innerLabel (juce::Component& control)
{
    // Returns the first Label child in child order, or nullptr when the control has no Label
    // child.
    for (auto* child : control.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

juce::Label* valueBox (juce::Slider& slider) { return innerLabel (slider); }

// getValue is normalised to 0..1, and convertFrom0to1 maps it into the parameter's own range so it
// can be compared with Slider::getValue. For example, pitch at 0.75 reads as 12 in the automation
// test.
float rawValue (juce::RangedAudioParameter& parameter) { return parameter.convertFrom0to1 (parameter.getValue()); }
} // namespace

using BrastonixEditorTest = EditorFixture;

TEST_F (BrastonixEditorTest, ContentStacksEveryControlWithItsCaptionAndAccent)
{
    // Entries of the wrong kind are dropped by placedControls, so a kind mismatch shows up here as
    // a size difference and stops the test.
    const auto placed = placedControls();
    ASSERT_EQ (placed.size(), contentTable().size());

    // The fixture's content() relies on this, because it always takes child 0 as the content.
    EXPECT_EQ (editor->getChildComponent (0), &content()) << "the content is the editor's first child";

    for (const auto& control : placed)
    {
        const auto& expected = *control.expected;
        SCOPED_TRACE (expected.text);

        // Only knobs and selectors have captions; placedControls leaves caption null for the other
        // kinds.
        if (control.caption != nullptr)
        {
            EXPECT_EQ (control.caption->getText(), expected.text);
            EXPECT_EQ (control.caption->getFont().getHeight(), 11.0f);
            EXPECT_TRUE (control.caption->getFont().isBold());
            EXPECT_EQ (control.caption->getJustificationType(), juce::Justification::centred);
        }

        switch (expected.kind)
        {
            case ControlKind::knob:
            {
                // The section accent reaches a knob through its rotary fill colour, which the
                // table holds as accent.
                EXPECT_EQ (control.control->findColour (juce::Slider::rotarySliderFillColourId), expected.accent);

                // The value box takes the editor's look although the slider makes it before it
                // joins the editor: dim text, no outline.
                auto* box = innerLabel (*control.control);
                ASSERT_NE (box, nullptr);
                EXPECT_EQ (box->findColour (juce::Label::textColourId), Palette::textDim);
                EXPECT_EQ (box->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
                break;
            }
            case ControlKind::label:
                // placedControls kept this entry only after a dynamic_cast to its kind succeeded,
                // so this static_cast matches the real type.
                EXPECT_EQ (static_cast<juce::Label*> (control.control)->getText(), expected.text);
                break;
            case ControlKind::toggle:
                EXPECT_EQ (static_cast<juce::Button*> (control.control)->getButtonText(), expected.text);
                break;
            case ControlKind::choice:
            {
                auto* text = innerLabel (*control.control);
                ASSERT_NE (text, nullptr);
                EXPECT_EQ (text->findColour (juce::Label::textColourId), Palette::textBright);
                break;
            }
            // For a power switch, nothing beyond its type is checked here.
            case ControlKind::power: break;
        }
    }
}

TEST_F (BrastonixEditorTest, EveryKnobFollowsItsParameterAndShowsItsValueText)
{
    for (const auto& control : placedControls())
    {
        if (control.expected->kind != ControlKind::knob)
            continue;

        SCOPED_TRACE (control.expected->parameterID);
        auto& slider = *static_cast<juce::Slider*> (control.control);
        auto& bound = parameter (control.expected->parameterID);
        const auto range = bound.getNormalisableRange();

        EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        // The slider's range must equal the parameter's normalisable range, so the slider works in
        // raw units, not 0..1.
        EXPECT_EQ (slider.getMinimum(), (double) range.start);
        EXPECT_EQ (slider.getMaximum(), (double) range.end);
        EXPECT_FLOAT_EQ ((float) slider.getValue(), rawValue (bound));

        auto* box = valueBox (slider);
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (slider.isTextBoxEditable());
        // The box must show the parameter's own text, units included, not the slider's plain
        // number.
        EXPECT_EQ (box->getText(), bound.getCurrentValueAsText());
    }
}

// Each case types text into a knob's value box, then double-clicks the knob.
TEST_F (BrastonixEditorTest, TypedTextGoesThroughTheParametersConversionAndDoubleClickRestoresTheDefault)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float expectedRaw;
        const char* shown;
    };

    // The parameters parse only the leading number; units are shown, not read.
    const Case cases[] { { "pitch", "7.5 st", 7.5f, "7.5 st" },
                         { "ampDec", "250", 250.0f, "250.0 ms" },
                         { "fltCut", "2000 Hz", 2000.0f, "2.00 kHz" },
                         { "outGain", "-30", -24.0f, "-24.0 dB" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& slider = *static_cast<juce::Slider*> (find (c.id).control);
        auto& bound = parameter (c.id);

        // sendNotificationSync makes the slider take the new text at once, with no message loop
        // needed.
        valueBox (slider)->setText (c.typed, juce::sendNotificationSync);
        // The tolerance is relative plus a small absolute floor. For 2000, that gives 2000 * 1e-3
        // + 1e-4 = 2.0001.
        EXPECT_NEAR (rawValue (bound), c.expectedRaw, 1e-3f * std::abs (c.expectedRaw) + 1e-4f);
        EXPECT_EQ (valueBox (slider)->getText(), c.shown);

        // The event's click count is 2, which the slider treats as a double-click and uses to
        // return to its reset value.
        slider.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                                   0.0f, 0.0f, 0.0f, &slider, &slider, juce::Time(), {}, juce::Time(),
                                                   2, false));
        // The comparison is on normalised values, so it is exact against the parameter's default.
        EXPECT_FLOAT_EQ (bound.getValue(), bound.getDefaultValue());
        EXPECT_EQ (valueBox (slider)->getText(), bound.getCurrentValueAsText());
    }
}

TEST_F (BrastonixEditorTest, SelectorsListTheChoicesAndOpenOnTheCurrentOne)
{
    // Raw index 7 of dlyDiv is turned into the normalised value the setter needs. The last line of
    // the test expects "1/4" from it.
    setOnMessageThread ("dlyDiv", parameter ("dlyDiv").convertTo0to1 (7.0f));
    // A normalised 1.0 selects fltType's last choice, so the selector opens away from index 0.
    setOnMessageThread ("fltType", 1.0f);

    for (const auto& control : placedControls())
    {
        if (control.expected->kind != ControlKind::choice)
            continue;

        SCOPED_TRACE (control.expected->parameterID);
        auto& combo = *static_cast<juce::ComboBox*> (control.control);
        auto& choice = dynamic_cast<juce::AudioParameterChoice&> (parameter (control.expected->parameterID));

        ASSERT_EQ (combo.getNumItems(), choice.choices.size());

        for (int i = 0; i < combo.getNumItems(); ++i)
        {
            EXPECT_EQ (combo.getItemText (i), choice.choices[i]);
            // Item IDs are the index plus one, because ComboBox reserves ID 0 for "nothing
            // selected".
            EXPECT_EQ (combo.getItemId (i), i + 1);
        }

        EXPECT_EQ (combo.getSelectedItemIndex(), choice.getIndex());
        EXPECT_EQ (combo.getText(), choice.getCurrentChoiceName());
    }

    EXPECT_EQ (static_cast<juce::ComboBox*> (find ("dlyDiv").control)->getText(), "1/4");
}

// Each setter runs on a separate thread that is joined, then the message loop is pumped. The
// controls therefore see the change only through queued updates.
TEST_F (BrastonixEditorTest, HostAutomationFromAnotherThreadMovesTheControls)
{
    auto& pitch = *static_cast<juce::Slider*> (find ("pitch").control);
    auto& wave = *static_cast<juce::ComboBox*> (find ("wave").control);
    auto& sync = *static_cast<juce::Button*> (find ("dlySync").control);
    auto& reverbSwitch = *static_cast<juce::Button*> (find ("rvbOn").control);

    // These defaults are preconditions, so that each later change is visible as a flip.
    ASSERT_TRUE (sync.getToggleState());
    ASSERT_FALSE (reverbSwitch.getToggleState());

    setFromAnotherThread ("pitch", 0.75f);
    setFromAnotherThread ("wave", 1.0f);
    setFromAnotherThread ("dlySync", 0.0f);
    setFromAnotherThread ("rvbOn", 1.0f);

    // A normalised 0.75 for pitch maps to 12 in the slider's raw units.
    EXPECT_FLOAT_EQ ((float) pitch.getValue(), 12.0f);
    // A normalised 1.0 selects wave's last choice.
    EXPECT_EQ (wave.getText(), "Triangle");
    EXPECT_FALSE (sync.getToggleState());
    EXPECT_TRUE (reverbSwitch.getToggleState());
}

TEST_F (BrastonixEditorTest, ClicksOnTheSwitchesReachTheirParameters)
{
    setOnMessageThread ("dlyOn", 1.0f); // a switched-off section ignores clicks
    auto& sync = *static_cast<juce::Button*> (find ("dlySync").control);
    auto& combSwitch = *static_cast<juce::Button*> (find ("combOn").control);

    // triggerClick posts its click asynchronously, so pumpMessages must run before the parameters
    // change.
    sync.triggerClick();
    combSwitch.triggerClick();
    pumpMessages();

    // Each click toggles its parameter. Sync, which starts on, ends at 0, and the comb switch ends
    // at 1.
    EXPECT_EQ (parameter ("dlySync").getValue(), 0.0f);
    EXPECT_EQ (parameter ("combOn").getValue(), 1.0f);
}

TEST_F (BrastonixEditorTest, OpensAt960By514WithinTheAspectLockedLimits)
{
    open();
    EXPECT_EQ (editor->getWidth(), 960);
    EXPECT_EQ (editor->getHeight(), 514);
    EXPECT_TRUE (editor->isResizable());
    // The content keeps the design size 1120 by 600, and only its transform scales it to the
    // editor.
    EXPECT_EQ (content().getBounds(), juce::Rectangle<int> (0, 0, 1120, 600));

    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    // The limits are half and twice the design size, with the aspect ratio fixed at 1120 / 600.
    EXPECT_EQ (constrainer->getMinimumWidth(), 560);
    EXPECT_EQ (constrainer->getMinimumHeight(), 300);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2240);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1200);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1120.0 / 600.0);

    // A request far outside the limits lands on the largest size of the fixed ratio.
    editor->setBoundsConstrained ({ 0, 0, 4000, 3000 });
    // 4000 by 3000 is clamped to the maximum, 2240 by 1200, which already has the fixed ratio.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 2240, 1200));
}

TEST_F (BrastonixEditorTest, ResizingScalesTheDesignByTheSmallerRatio)
{
    struct Case
    {
        int width, height;
        float scale;
    };

    // The scale is the smaller of width / 1120 and height / 600. For 960 by 514, that is 960/1120
    // ≈ 0.857 against 514/600 ≈ 0.857, and the height ratio is the smaller. For 1120 by 700, the
    // smaller is 1, so extra height does not stretch the design.
    const Case cases[] { { 960, 514, 514.0f / 600.0f }, { 2240, 1200, 2.0f }, { 560, 300, 0.5f },
                         { 1120, 600, 1.0f },           { 1120, 700, 1.0f },  { 1400, 600, 1.0f } };

    open();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        editor->setSize (c.width, c.height);

        EXPECT_EQ (content().getTransform(), juce::AffineTransform::scale (c.scale));
        // The bounds never change; only the transform follows the editor size.
        EXPECT_EQ (content().getBounds(), juce::Rectangle<int> (0, 0, 1120, 600));
    }
}

// The host opens and closes the window while the audio thread keeps running: the parameters
// stay as they were and every new window shows them.
TEST_F (BrastonixEditorTest, OpeningAndClosingRepeatedlyDuringPlaybackLeavesTheParametersAlone)
{
    // Non-default values, so that a reset to defaults during the loop would show in the final
    // comparison.
    setOnMessageThread ("pitch", 0.3f);
    setOnMessageThread ("combOn", 1.0f);
    setOnMessageThread ("dlyDiv", 0.5f);

    std::vector<float> before;
    for (auto* p : processor.getParameters())
        before.push_back (p->getValue());

    // prepareToPlay is called before the audio thread starts calling processBlock.
    processor.prepareToPlay (44100.0, 256);
    std::atomic<bool> running { true };
    std::thread audio ([this, &running]
                       {
                           juce::AudioBuffer<float> buffer (2, 256);
                           juce::MidiBuffer midi;
                           int block = 0;

                           while (running.load())
                           {
                               midi.clear();
                               // A note-on goes into block 0 and then every 20th block, so voices
                               // keep sounding while editors come and go.
                               if (block++ % 20 == 0)
                                   midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.9f), 0);
                               buffer.clear();
                               processor.processBlock (buffer, midi);
                           }
                       });

    // Each of the 100 cycles uses a different width, so every new editor also runs its resize
    // logic.
    for (int i = 0; i < 100; ++i)
    {
        open();
        editor->setSize (1120 + i, 600);
        // Lets messages queued by the new editor run for about 1 ms before it is destroyed.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        // The editor is destroyed while the audio thread is still calling processBlock.
        editor.reset();
    }

    // The thread is stopped and joined before any parameter is read.
    running = false;
    audio.join();

    auto parameters = processor.getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i]->getValue(), before[(size_t) i]) << parameters[i]->getName (64);

    // editor is null here, so find opens a fresh editor through content(). This shows that a new
    // window reads the current parameter values.
    EXPECT_FLOAT_EQ ((float) static_cast<juce::Slider*> (find ("pitch").control)->getValue(),
                     rawValue (parameter ("pitch")));
    EXPECT_TRUE (static_cast<juce::Button*> (find ("combOn").control)->getToggleState());
}
