#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A knob and its caption. The attachment is declared last so that it is destroyed first:
// the binding goes before the control that it binds.
struct LabelledKnob
{
    juce::Slider slider;
    juce::Label label;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
};

// A selector and its caption, destroyed in the same order as LabelledKnob.
struct LabelledChoice
{
    juce::ComboBox combo;
    juce::Label label;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
};
