#pragma once

#include "engine/BrastonixProcessor.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// Saving, restoring and reading back a processor's settings, for the saved-state tests.
namespace StateTestHelpers
{
inline juce::MemoryBlock save (BrastonixProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

inline void restore (BrastonixProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

// The bytes as a string, so that comparisons print what differs, zero bytes included.
inline std::string bytesOf (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

inline juce::RangedAudioParameter& parameter (BrastonixProcessor& processor, const juce::String& id)
{
    auto* found = processor.parameters.getParameter (id);

    if (found == nullptr)
        throw std::runtime_error ("no parameter " + id.toStdString());

    return *found;
}

// The value in the parameter's own range, as the audio thread reads it.
inline float rawValue (BrastonixProcessor& processor, const juce::String& id)
{
    parameter (processor, id);
    return processor.parameters.getRawParameterValue (id)->load();
}

inline void setRawValue (BrastonixProcessor& processor, const juce::String& id, float value)
{
    auto& target = parameter (processor, id);
    target.setValueNotifyingHost (target.convertTo0to1 (value));
}

inline std::map<juce::String, float> rawValues (BrastonixProcessor& processor)
{
    std::map<juce::String, float> values;

    for (auto* each : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (each))
            values[ranged->paramID] = rawValue (processor, ranged->paramID);

    return values;
}

// Two settings that differ from the defaults and from each other, in every kind of parameter.
inline void configureSource (BrastonixProcessor& processor)
{
    setRawValue (processor, ParameterIDs::wave, 2.0f);
    setRawValue (processor, ParameterIDs::pitch, 5.0f);
    setRawValue (processor, ParameterIDs::subOn, 0.0f);
    setRawValue (processor, ParameterIDs::combTrack, -0.5f);
    setRawValue (processor, ParameterIDs::fltCut, 1000.0f);
    setRawValue (processor, ParameterIDs::dlyDiv, 2.0f);
    setRawValue (processor, ParameterIDs::dlyFb, 1.1f);
    setRawValue (processor, ParameterIDs::outGain, -3.0f);
}

inline void configureTarget (BrastonixProcessor& processor)
{
    setRawValue (processor, ParameterIDs::wave, 1.0f);
    setRawValue (processor, ParameterIDs::pitch, -12.0f);
    setRawValue (processor, ParameterIDs::rvbOn, 1.0f);
    setRawValue (processor, ParameterIDs::fltCut, 8000.0f);
    setRawValue (processor, ParameterIDs::dlyDiv, 7.0f);
    setRawValue (processor, ParameterIDs::dlyFb, 0.2f);
    setRawValue (processor, ParameterIDs::outGain, 6.0f);
}

inline void expectValuesNear (const std::map<juce::String, float>& actual,
                              const std::map<juce::String, float>& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (const auto& [id, value] : expected)
        EXPECT_NEAR (actual.at (id), value, 1.0e-4f * std::max (1.0f, std::abs (value))) << id;
}

// Counts what the host would hear about: every parameter change that the processor reports.
class HostNotifications : private juce::AudioProcessorListener
{
public:
    explicit HostNotifications (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        processor.addListener (this);
    }

    ~HostNotifications() override { processor.removeListener (this); }

    int count = 0;

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++count; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
};
} // namespace StateTestHelpers
