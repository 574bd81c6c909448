#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Reports a tempo when it has one, no tempo in its position otherwise, or no position at all.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        ++requests;

        if (! hasPosition)
            return {};

        PositionInfo position;

        if (bpm.has_value())
            position.setBpm (*bpm);

        return position;
    }

    bool hasPosition = true;
    std::optional<double> bpm;
    mutable int requests = 0;
};
