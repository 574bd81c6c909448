/*
 * Allocation side of DelayLine: clearing and resizing a buffer, and the sample count stages
 * request.
 */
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
