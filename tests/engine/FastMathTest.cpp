#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>

namespace
{
// Position of a finite float on the line of all floats, with +0 and -0 both at 0.
int64_t floatIndex (float value)
{
    int32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (value));
    return bits < 0 ? -static_cast<int64_t> (bits & 0x7fffffff) : static_cast<int64_t> (bits);
}

// Distance in representable floats between two finite floats.
int64_t ulpDistance (float a, float b) { return std::abs (floatIndex (a) - floatIndex (b)); }

struct UlpErrors
{
    int64_t fromStandard = 0;         // worst distance from the C library's float function
    int64_t fromCorrectlyRounded = 0; // worst distance from the double-precision function rounded to float
    double roundedDifferently = 0.0;  // share of the inputs whose result is not that rounded value
};

// Every `stride`-th float from `from` up to `to` (both >= 0, as bit patterns), and its negation.
template <typename Fast, typename Standard, typename Precise>
UlpErrors worstErrors (const char* name, Fast fast, Standard standard, Precise precise, float from, float to,
                       uint32_t stride)
{
    uint32_t first = 0;
    uint32_t last = 0;
    std::memcpy (&first, &from, sizeof (from));
    std::memcpy (&last, &to, sizeof (to));
    UlpErrors worst;
    int64_t samples = 0;
    int64_t differences = 0;

    for (uint64_t bits = first; bits <= last; bits += stride)
    {
        float x = 0.0f;
        const auto pattern = static_cast<uint32_t> (bits);
        std::memcpy (&x, &pattern, sizeof (x));

        for (const float input : {x, -x})
        {
            const float result = fast (input);
            const auto rounded = static_cast<float> (precise (static_cast<double> (input)));
            worst.fromStandard = std::max (worst.fromStandard, ulpDistance (result, standard (input)));
            worst.fromCorrectlyRounded = std::max (worst.fromCorrectlyRounded, ulpDistance (result, rounded));
            differences += result != rounded ? 1 : 0;
            ++samples;
        }
    }

    worst.roundedDifferently = static_cast<double> (differences) / static_cast<double> (samples);
    std::cout << "[ accuracy ] " << name << ": " << worst.fromStandard << " ulp from the library, "
              << worst.fromCorrectlyRounded << " ulp from the correctly rounded value, " << differences << " of "
              << samples << " inputs rounded differently\n";
    return worst;
}
} // namespace

TEST (FastMath, TanhIsWithinOneUlpOfTheTrueValueAndTwoOfTheLibrary)
{
    // Sampled densely enough to pass every region of the range reduction many times over.
    const auto errors = worstErrors (
        "fastTanh", [] (float x) { return FastMath::fastTanh (x); }, [] (float x) { return std::tanh (x); },
        [] (double x) { return std::tanh (x); }, 0.0f, 12.0f, 997);
    EXPECT_LE (errors.fromCorrectlyRounded, 1);
    EXPECT_LE (errors.roundedDifferently, 1.0e-6);
    EXPECT_LE (errors.fromStandard, 2);

    constexpr float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ (FastMath::fastTanh (infinity), 1.0f);
    EXPECT_EQ (FastMath::fastTanh (-infinity), -1.0f);
    EXPECT_EQ (FastMath::fastTanh (1.0e30f), 1.0f);
    EXPECT_TRUE (std::signbit (FastMath::fastTanh (-0.0f)));
    EXPECT_EQ (FastMath::fastTanh (1.0e-30f), 1.0e-30f);
    EXPECT_TRUE (std::isnan (FastMath::fastTanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST (FastMath, TanIsWithinOneUlpUpToOnePointFive)
{
    // The voice filter asks for tan (pi fc / sr) with fc at most 0.45 sr, that is up to 1.414.
    const auto errors = worstErrors (
        "fastTan", [] (float x) { return FastMath::fastTan (x); }, [] (float x) { return std::tan (x); },
        [] (double x) { return std::tan (x); }, 0.0f, 1.5f, 997);
    EXPECT_LE (errors.fromCorrectlyRounded, 1);
    EXPECT_LE (errors.roundedDifferently, 1.0e-6);
    EXPECT_LE (errors.fromStandard, 1);
    EXPECT_TRUE (std::signbit (FastMath::fastTan (-0.0f)));
}

TEST (FastMath, SinIsWithinOneUlpUpToEight)
{
    // The oscillators ask for sin (2 pi phase), the modulation stage's right channel up to
    // 2 pi x 1.25 = 7.85.
    const auto errors = worstErrors (
        "fastSin", [] (float x) { return FastMath::fastSin (x); }, [] (float x) { return std::sin (x); },
        [] (double x) { return std::sin (x); }, 0.0f, 8.0f, 997);
    EXPECT_LE (errors.fromCorrectlyRounded, 1);
    EXPECT_LE (errors.roundedDifferently, 0.02);
    EXPECT_LE (errors.fromStandard, 1);

    // The zeros and extremes of the phases the oscillators pass through.
    constexpr float twoPi = 6.2831855f;

    for (const float phase : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f })
        EXPECT_NEAR (FastMath::fastSin (phase * twoPi), std::sin (phase * twoPi), 1.0e-7f) << phase;
}
