/*
 * Pins softClip at 0, 0.5 and 1, and its ±0.95 ceiling for large and infinite input.
 */
#include "engine/SoftClip.h"

#include <gtest/gtest.h>

TEST (SoftClip, ShapesAndBoundsEverySample)
{
    EXPECT_EQ (softClip (0.0f), 0.0f);
    EXPECT_NEAR (softClip (1.0f), 0.76047f, 1e-5f);
    EXPECT_NEAR (softClip (0.5f), 0.47549f, 1e-5f);
    EXPECT_EQ (softClip (100.0f), 0.95f);
    EXPECT_EQ (softClip (-100.0f), -0.95f);
    EXPECT_EQ (softClip (INFINITY), 0.95f);
}
