#include "engine/DelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace
{
constexpr size_t lineLength = 16;

// A line that has been written the values 1, 2, ..., writes: the slot d back holds
// writes + 1 - d, so any read of it reveals the delay it used.
DelayLine rampLine (int writes)
{
    DelayLine line;
    line.resize (lineLength);

    for (int k = 1; k <= writes; ++k)
        line.write (static_cast<float> (k));

    return line;
}

struct ReadCase
{
    int writes;
    float delay;
    float expected;
};

void PrintTo (const ReadCase& c, std::ostream* os) { *os << c.writes << " writes, delay " << c.delay; }

class DelayLineRead : public ::testing::TestWithParam<ReadCase>
{
};
} // namespace

TEST_P (DelayLineRead, ReadsTheClampedDelayBackFromTheWritePosition)
{
    const auto [writes, delay, expected] = GetParam();
    const auto line = rampLine (writes);

    EXPECT_EQ (line.writeIndex, writes % static_cast<int> (lineLength));
    EXPECT_FLOAT_EQ (line.read (delay), expected);
}

// n = 16: delays below 1 read as 1, delays above n - 3 = 13 read as 13.
INSTANTIATE_TEST_SUITE_P (
    Cases, DelayLineRead,
    ::testing::Values (ReadCase { 16, 1.0f, 16.0f }, ReadCase { 16, 7.0f, 10.0f }, ReadCase { 16, 13.0f, 4.0f },
                       ReadCase { 16, 2.25f, 14.75f },  // interpolated, weights 0.25 and 0.75
                       ReadCase { 16, 1.5f, 15.5f },    // writeIndex 0: mean of buffer[n - 2] and buffer[n - 1]
                       ReadCase { 19, 3.5f, 16.5f },    // across the end of the buffer: slots 15 and 0
                       ReadCase { 19, 5.0f, 15.0f },    // whole delay behind a wrapped write position
                       ReadCase { 19, 0.3f, 19.0f },    // clamped up to 1
                       ReadCase { 19, -4.0f, 19.0f },   // clamped up to 1
                       ReadCase { 19, 16.0f, 7.0f },    // n: clamped down to n - 3
                       ReadCase { 19, 1.0e6f, 7.0f },   // far beyond the line
                       ReadCase { 19, 13.75f, 7.0f })); // just beyond n - 3

TEST (DelayLine, ResizeClearsAndRestartsEvenAtTheSameLength)
{
    auto line = rampLine (19);
    line.resize (lineLength);

    EXPECT_EQ (line.writeIndex, 0);
    EXPECT_EQ (line.buffer.size(), lineLength);

    for (float delay : { 1.0f, 2.5f, 8.0f, 13.0f })
        EXPECT_EQ (line.read (delay), 0.0f);

    EXPECT_TRUE (std::all_of (line.buffer.begin(), line.buffer.end(), [] (float s) { return s == 0.0f; }));
}

TEST (DelayLine, LengthForHoldsTheSecondsPlusAMargin)
{
    EXPECT_EQ (DelayLine::lengthFor (44100.0, 2.5), 110258u);
    EXPECT_EQ (DelayLine::lengthFor (44100.0, 0.01), 449u);
    EXPECT_EQ (DelayLine::lengthFor (48000.0, 0.01), 488u);
    EXPECT_EQ (DelayLine::lengthFor (96000.0, 2.5), 240008u);
}

TEST (DelayLine, IndexHelpersGiveExactlyTheFloorAndTheRemainder)
{
    for (const int32_t n : { 1, 2, 3, 16, 449 })
        for (int32_t i = -3 * n - 1; i <= 3 * n + 1; ++i)
        {
            ASSERT_EQ (wrapIndex (i, n), ((i % n) + n) % n) << i << " in " << n;

            if (i >= 0 && i < n)
            {
                ASSERT_EQ (nextIndex (i, n), (i + 1) % n) << i << " in " << n;
            }
        }

    for (const float x : { -2.5f, -2.0f, -1.0e-30f, -0.0f, 0.0f, 0.3f, 0.999999f, 1.0f, 1.5f, -110255.75f, 240007.5f,
                           -16777216.0f, 16777216.0f, 1.0e9f, -1.0e9f })
        EXPECT_EQ (floorToInt (x), static_cast<int32_t> (std::floor (x))) << x;
}
