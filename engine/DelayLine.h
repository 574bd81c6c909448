#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// These index helpers give exactly what floor and the remainder would, without a division:
// the reads of every line in the engine run several times per sample.

// std::floor of x as an integer, for any x whose floor fits an int32.
inline int32_t floorToInt (float x) noexcept
{
    const auto truncated = static_cast<int32_t> (x);
    return static_cast<float> (truncated) > x ? truncated - 1 : truncated;
}

// ((i % n) + n) % n: slot i of a circular buffer of n slots, for any i. Reads land within
// one turn of the buffer, so the remainder is only a fallback.
inline int32_t wrapIndex (int32_t i, int32_t n) noexcept
{
    if (i >= 0 && i < n)
        return i;

    if (i < 0 && i >= -n)
        return i + n;

    return ((i % n) + n) % n;
}

// (i + 1) % n for a slot i in [0, n).
inline int32_t nextIndex (int32_t i, int32_t n) noexcept
{
    return i + 1 == n ? 0 : i + 1;
}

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
    float read (float delay) const noexcept
    {
        const auto n = static_cast<int32_t> (buffer.size());

        if (delay < 1.0f)
            delay = 1.0f;
        else if (delay > static_cast<float> (n - 3))
            delay = static_cast<float> (n - 3);

        const float pos = static_cast<float> (writeIndex) - delay;
        const int32_t i = floorToInt (pos);
        const float frac = pos - static_cast<float> (i);
        const int32_t idx = wrapIndex (i, n);
        const float a = buffer[static_cast<size_t> (idx)];
        const float b = buffer[static_cast<size_t> (nextIndex (idx, n))];
        return (b - a) * frac + a;
    }

    void write (float sample) noexcept
    {
        buffer[static_cast<size_t> (writeIndex)] = sample;
        writeIndex = nextIndex (writeIndex, static_cast<int32_t> (buffer.size()));
    }

    bool isEmpty() const noexcept { return buffer.empty(); }
};
