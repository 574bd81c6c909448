/*
 * Caches a parameter's raw atomic value, its range ends and its default in real units, then checks
 * each load against them.
 */
#include "RawParameter.h"

#include <cmath>

RawParameter::RawParameter (juce::AudioProcessorValueTreeState& tree, const char* parameterID)
    : value (tree.getRawParameterValue (parameterID))
{
    auto* parameter = tree.getParameter (parameterID);
    jassert (value != nullptr && parameter != nullptr);

    const auto& range = parameter->getNormalisableRange();
    minimum = range.start;
    maximum = range.end;
    // The default is stored normalised, so it is mapped back into the parameter's range.
    fallback = range.convertFrom0to1 (parameter->getDefaultValue());
}

float RawParameter::load() const noexcept
{
    const float raw = value->load (std::memory_order_relaxed);

    if (! std::isfinite (raw))
        return fallback;

    return juce::jlimit (minimum, maximum, raw);
}
