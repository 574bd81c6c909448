#pragma once

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <vector>

// A stage called with a mix at or below 0.0001, or before its first prepare, must leave
// the audio as it is and carry on afterwards exactly like a twin that never saw the call.
// runBlock (stage, left, right, mix) processes one stereo block in place.
template <typename Stage, typename RunBlock>
void expectQuietOrUnpreparedCallsAreInvisible (double sampleRate, RunBlock runBlock)
{
    struct Case
    {
        bool prepared;
        float mix;
    };

    for (const auto& c : { Case { true, 0.0f }, Case { true, 0.0001f }, Case { false, 1.0f } })
    {
        SCOPED_TRACE (testing::Message() << "prepared " << c.prepared << ", mix " << c.mix);

        const auto input = whiteNoise (3000, 1);
        Stage stage;
        Stage twin;

        if (c.prepared)
        {
            stage.prepare (sampleRate);
            twin.prepare (sampleRate);
        }

        // The same history for both first, so that untouched state is not just empty state.
        for (auto* each : { &stage, &twin })
        {
            auto left = input, right = input;
            runBlock (*each, left, right, 1.0f);
        }

        auto left = input, right = input;
        runBlock (stage, left, right, c.mix);
        EXPECT_EQ (left, input);
        EXPECT_EQ (right, input);

        auto afterL = input, afterR = input, twinL = input, twinR = input;
        runBlock (stage, afterL, afterR, 1.0f);
        runBlock (twin, twinL, twinR, 1.0f);
        EXPECT_EQ (afterL, twinL);
        EXPECT_EQ (afterR, twinR);
    }
}
