#include "engine/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <limits>
#include <ostream>
#include <string>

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

// Every 997th float from 0 up to `limit` (as bit patterns), and its negation: dense enough to
// pass every region of each function's range reduction many times over.
UlpErrors worstErrors (const char* name, float (*fast) (float), float (*standard) (float), double (*precise) (double),
                       float limit)
{
    constexpr uint32_t stride = 997;
    uint32_t last = 0;
    std::memcpy (&last, &limit, sizeof (limit));
    UlpErrors worst;
    int64_t samples = 0;
    int64_t differences = 0;

    for (uint64_t bits = 0; bits <= last; bits += stride)
    {
        float x = 0.0f;
        const auto pattern = static_cast<uint32_t> (bits);
        std::memcpy (&x, &pattern, sizeof (x));

        for (const float input : { x, -x })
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

struct AccuracyCase
{
    const char* name;
    float (*fast) (float);
    float (*standard) (float);
    double (*precise) (double);
    float limit; // the range tested and promised: |x| <= limit
    int64_t maxFromStandard;
    double maxRoundedDifferently;
};

void PrintTo (const AccuracyCase& c, std::ostream* os) { *os << c.name; }

class FastMathAccuracy : public testing::TestWithParam<AccuracyCase>
{
};
} // namespace

TEST_P (FastMathAccuracy, StaysWithinOneUlpOfTheTrueValueOverItsRange)
{
    const auto& c = GetParam();
    const auto errors = worstErrors (c.name, c.fast, c.standard, c.precise, c.limit);

    EXPECT_LE (errors.fromCorrectlyRounded, 1);
    EXPECT_LE (errors.roundedDifferently, c.maxRoundedDifferently);
    EXPECT_LE (errors.fromStandard, c.maxFromStandard);
    EXPECT_EQ (c.fast (0.0f), 0.0f);
}

// The library's tanh is itself up to 2 ulp from the true value. tan covers the voice filter's
// pi fc / sr with fc at most 0.45 sr (up to 1.414); sin covers 2 pi times a phase in cycles.
INSTANTIATE_TEST_SUITE_P (
    Functions, FastMathAccuracy,
    testing::Values (AccuracyCase { "fastTanh", [] (float x) { return FastMath::fastTanh (x); },
                                    [] (float x) { return std::tanh (x); }, [] (double x) { return std::tanh (x); },
                                    12.0f, 2, 1.0e-6 },
                     AccuracyCase { "fastTan", [] (float x) { return FastMath::fastTan (x); },
                                    [] (float x) { return std::tan (x); }, [] (double x) { return std::tan (x); }, 1.5f,
                                    1, 1.0e-6 },
                     AccuracyCase { "fastSin", [] (float x) { return FastMath::fastSin (x); },
                                    [] (float x) { return std::sin (x); }, [] (double x) { return std::sin (x); }, 8.0f,
                                    1, 0.02 }),
    [] (const testing::TestParamInfo<AccuracyCase>& each) { return std::string (each.param.name); });

TEST (FastMath, TanhSaturatesAndPassesSpecialValuesThrough)
{
    constexpr float infinity = std::numeric_limits<float>::infinity();
    EXPECT_EQ (FastMath::fastTanh (infinity), 1.0f);
    EXPECT_EQ (FastMath::fastTanh (-infinity), -1.0f);
    EXPECT_EQ (FastMath::fastTanh (1.0e30f), 1.0f);
    EXPECT_TRUE (std::signbit (FastMath::fastTanh (-0.0f)));
    EXPECT_EQ (FastMath::fastTanh (1.0e-30f), 1.0e-30f);
    EXPECT_TRUE (std::isnan (FastMath::fastTanh (std::numeric_limits<float>::quiet_NaN())));
}
