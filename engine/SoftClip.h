#pragma once

#include "FastMath.h"

// The last step of the chain: a gentle tanh saturation that keeps every sample inside +-0.95.
inline float softClip (float sample) noexcept
{
    return FastMath::fastTanh (sample * 1.1f) * 0.95f;
}
