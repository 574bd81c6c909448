#include "DelayLine.h"

#include <cmath>

void DelayLine::resize (size_t length)
{
    buffer.assign (length, 0.0f);
    writeIndex = 0;
}

size_t DelayLine::lengthFor (double sampleRate, double seconds) noexcept
{
    return static_cast<size_t> (std::ceil (sampleRate * seconds)) + 8;
}

float DelayLine::read (float delay) const noexcept
{
    const auto n = static_cast<int32_t> (buffer.size());

    if (delay < 1.0f)
        delay = 1.0f;
    else if (delay > static_cast<float> (n - 3))
        delay = static_cast<float> (n - 3);

    const float pos = static_cast<float> (writeIndex) - delay;
    const auto i = static_cast<int32_t> (std::floor (pos));
    const float frac = pos - static_cast<float> (i);
    const int32_t idx = ((i % n) + n) % n;
    const float a = buffer[static_cast<size_t> (idx)];
    const float b = buffer[static_cast<size_t> ((idx + 1) % n)];
    return (b - a) * frac + a;
}

void DelayLine::write (float sample) noexcept
{
    buffer[static_cast<size_t> (writeIndex)] = sample;
    writeIndex = (writeIndex + 1) % static_cast<int32_t> (buffer.size());
}
