#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Circular buffer of float samples with a clamped, linearly interpolated read: the
// building block of every effect stage.
struct DelayLine
{
    std::vector<float> buffer;
    int32_t writeIndex = 0;

    // Sizes the line and clears it; allocates, so only called from a stage's prepare.
    void resize (size_t length);

    // The length that holds `seconds` at the given rate, with a margin for the read's clamp
    // and interpolation.
    static size_t lengthFor (double sampleRate, double seconds) noexcept;

    // The sample `delay` slots before writeIndex, interpolated. Delays below 1 read as 1,
    // delays beyond the line as n - 3.
    float read (float delay) const noexcept;

    void write (float sample) noexcept;

    bool isEmpty() const noexcept { return buffer.empty(); }
};
