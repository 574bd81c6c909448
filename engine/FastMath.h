#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Faster stand-ins for float functions of the C library on the audio path, each with its
// accuracy against the standard function tested over the range given here. fastTanh and
// fastTan work in double precision and return the correctly rounded float in all but a few
// inputs per hundred million (the library's own float tanh is up to 2 ulp from it); fastSin
// works in float, so that loops over it run in vector registers, and stays within 1 ulp.
namespace FastMath
{
namespace detail
{
inline double fromBits (uint64_t bits) noexcept
{
    double value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

inline uint64_t toBits (double value) noexcept
{
    uint64_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// 2^(j / 32) for j = 0 ... 31, each the nearest double.
constexpr std::array<double, 32> exp2Table {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0, 0x1.172b83c7d517bp+0,
    0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0, 0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0,
    0x1.3dea64c123422p+0, 0x1.44e086061892dp+0, 0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0,
    0x1.6247eb03a5585p+0, 0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0, 0x1.ae89f995ad3adp+0,
    0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0, 0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0,
    0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0,
};

constexpr double inverseFactorial (int n)
{
    double factorial = 1.0;

    for (int i = 2; i <= n; ++i)
        factorial *= i;

    return 1.0 / factorial;
}

// The Taylor coefficients of sin(x) / x and cos(x) in powers of x^2: (-1)^k / (2k + 1)! and
// (-1)^k / (2k)!.
constexpr std::array<double, 10> sineSeries = []
{
    std::array<double, 10> terms {};

    for (size_t k = 0; k < terms.size(); ++k)
        terms[k] = (k % 2 == 0 ? 1.0 : -1.0) * inverseFactorial (static_cast<int> (2 * k + 1));

    return terms;
}();

constexpr std::array<double, 11> cosineSeries = []
{
    std::array<double, 11> terms {};

    for (size_t k = 0; k < terms.size(); ++k)
        terms[k] = (k % 2 == 0 ? 1.0 : -1.0) * inverseFactorial (static_cast<int> (2 * k));

    return terms;
}();
} // namespace detail

// tanh for every float, NaN passed through. Within 1 ulp of the correctly rounded tanh and
// within 2 ulp of std::tanh. Beyond |x| = 9.5 tanh rounds to +-1 in float.
//
// tanh a = (e^2a - 1) / (e^2a + 1) for a = |x|, with e^2a = 2^(k / 32) e^r: k the nearest whole
// number to 2a 32 / ln2, so |r| <= ln2 / 64, and e^r - 1 from its Taylor series to r^5 (the
// next term is below 2e-15 of the sum). Forming e^2a - 1 as 2^(k / 32) (e^r - 1) + (2^(k / 32) - 1)
// keeps full precision near 0. The order of the operations shortens the chain of dependent
// steps: the voice filter's feedback loop waits on every tanh.
inline float fastTanh (float x) noexcept
{
    using namespace detail;
    constexpr double ln2 = 0.6931471805599453;
    constexpr double roundingShift = 0x1.8p52; // adding it rounds to a whole number, held in the low bits

    const double magnitude = std::fabs (static_cast<double> (x));
    const double a = magnitude > 9.5 ? 9.5 : magnitude;
    const double shifted = a * (64.0 / ln2) + roundingShift;
    const double k = shifted - roundingShift;
    const double r = (a + a) - k * (ln2 / 32.0);
    const uint64_t index = toBits (shifted) - toBits (roundingShift);

    // 2^(k / 32): the table's fraction with the whole part added into the exponent field.
    const double scale = fromBits (toBits (exp2Table[index & 31u]) + ((index >> 5) << 52));

    const double r2 = r * r;
    const double expm1OfR = (r + r2 * (0.5 + r * (1.0 / 6.0))) + (r2 * r2) * (1.0 / 24.0 + r * (1.0 / 120.0));
    const double scaled = scale * expm1OfR;
    const double t = (scaled + (scale - 1.0)) / (scaled + (scale + 1.0));
    return static_cast<float> (std::copysign (t, static_cast<double> (x)));
}

// tan for |x| <= 1.5 (just short of pi / 2), as the ratio of the Taylor series of sine and
// cosine: at 1.5 the first terms left out are below 1e-16 of the result. Within 1 ulp of the
// correctly rounded tan and of std::tan there; outside that range it is not accurate.
inline float fastTan (float x) noexcept
{
    const double y = static_cast<double> (x);
    const double z = y * y;

    double sine = detail::sineSeries.back();
    for (size_t k = detail::sineSeries.size() - 1; k-- > 0;)
        sine = detail::sineSeries[k] + z * sine;

    double cosine = detail::cosineSeries.back();
    for (size_t k = detail::cosineSeries.size() - 1; k-- > 0;)
        cosine = detail::cosineSeries[k] + z * cosine;

    return static_cast<float> (y * sine / cosine);
}

// sin for |x| <= 8, which holds 2 pi times any phase in cycles, in float arithmetic without
// tables or branches, so that loops over it run four samples at a time. Within 1 ulp of the
// correctly rounded sine and of std::sin over that range. Only for sines that reach the audio
// as a level: where a sine sets a delay time, the stage's feedback carries a 1 ulp difference
// up to 4e-5 into the output (measured), so those sines keep std::sin.
//
// x = q pi/2 + r with |r| <= pi/4 (pi/2 in three parts, the first two short enough that q
// times them is exact), then the Taylor series of sin r (to r^9) or cos r (to r^10), picked
// and signed by the quadrant q. Both series are formed and the unwanted one multiplied by 0,
// which keeps the loops free of branches.
inline float fastSin (float x) noexcept
{
    constexpr float twoOverPi = 0.63661977236758134f;
    constexpr float roundingShift = 0x1.8p23f; // adding it rounds to a whole number
    constexpr float halfPi1 = 1.5703125f;
    constexpr float halfPi2 = 4.837512969970703125e-4f;
    constexpr float halfPi3 = 7.54978995489188216e-8f;

    const float q = (x * twoOverPi + roundingShift) - roundingShift;
    const auto quadrant = static_cast<int32_t> (q);
    const float r = ((x - q * halfPi1) - q * halfPi2) - q * halfPi3;
    const float z = r * r;

    // Taylor coefficients (-1)^k / n! of the terms r^n.
    constexpr float s3 = -1.0f / 6.0f, s5 = 1.0f / 120.0f, s7 = -1.0f / 5040.0f, s9 = 1.0f / 362880.0f;
    constexpr float c4 = 1.0f / 24.0f, c6 = -1.0f / 720.0f, c8 = 1.0f / 40320.0f, c10 = -1.0f / 3628800.0f;
    const float sine = r + r * z * (s3 + z * (s5 + z * (s7 + z * s9)));
    const float cosine = 1.0f - 0.5f * z + z * z * (c4 + z * (c6 + z * (c8 + z * c10)));

    const auto odd = static_cast<float> (quadrant & 1);
    const float sign = 1.0f - 2.0f * static_cast<float> ((quadrant >> 1) & 1);
    return (sine * (1.0f - odd) + cosine * odd) * sign;
}
} // namespace FastMath
