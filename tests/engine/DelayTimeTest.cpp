#include "engine/BrastonixProcessor.h"
#include "engine/ParameterIDs.h"

#include "FakePlayHead.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
void setParameter (BrastonixProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

class DelayTime : public ::testing::Test
{
protected:
    DelayTime() { processor.setPlayHead (&playHead); }

    BrastonixProcessor processor;
    FakePlayHead playHead;
};
} // namespace

TEST_F (DelayTime, SyncedTimeFollowsTheLastUsableTempo)
{
    struct Case
    {
        float division;
        std::vector<std::optional<double>> tempos;
        float expected;
    };

    const std::vector<Case> cases {
        { 4.0f, { std::nullopt }, 0.25f },                                 // 1/8 before any tempo: 120 BPM
        { 4.0f, { 120.0 }, 0.25f },
        { 4.0f, { 90.0 }, 0.33333334f },                                   // the quotient is rounded to float first
        { 8.0f, { 40.0 }, 3.0f },                                          // 1/2: passed on unlimited
        { 4.0f, { 90.0, 0.0 }, 0.33333334f },                              // 0 BPM ignored
        { 4.0f, { 90.0, 1.0 }, 0.33333334f },                              // 1.0 BPM ignored
        { 4.0f, { 90.0, std::nullopt }, 0.33333334f },                     // no tempo in the position
        { 4.0f, { 90.0, 1.01 }, static_cast<float> (60.0 / 1.01) * 0.5f }, // just above 1 BPM
        { 0.0f, { 120.0 }, 0.0625f },                                      // 1/32, the first item
        { 2.0f, { 120.0 }, 0.16666667f },                                  // 1/8T
        { 5.0f, { 90.0 }, static_cast<float> (60.0 / 90.0) * 0.6666667f }, // 1/4T
        { 8.0f, { 120.0 }, 1.0f },                                         // 1/2, the last item
    };

    for (const auto& c : cases)
    {
        // A fresh processor for each case: the tempo it last saw is part of its state.
        BrastonixProcessor fresh;
        fresh.setPlayHead (&playHead);
        setParameter (fresh, ParameterIDs::dlyDiv, c.division);
        float seconds = 0.0f;

        for (const auto& tempo : c.tempos) // one block each
        {
            playHead.bpm = tempo;
            seconds = fresh.getDelayTimeSeconds();
        }

        EXPECT_EQ (seconds, c.expected) << "division " << c.division << ", last tempo "
                                        << c.tempos.back().value_or (-1.0);
    }
}

TEST_F (DelayTime, MissingPlayHeadOrPositionKeepsTheTempo)
{
    playHead.bpm = 90.0;
    EXPECT_EQ (processor.getDelayTimeSeconds(), 0.33333334f);

    playHead.hasPosition = false;
    EXPECT_EQ (processor.getDelayTimeSeconds(), 0.33333334f);

    processor.setPlayHead (nullptr);
    EXPECT_EQ (processor.getDelayTimeSeconds(), 0.33333334f);
}

TEST_F (DelayTime, FreeTimeIgnoresThePlayHead)
{
    setParameter (processor, ParameterIDs::dlySync, 0.0f);
    setParameter (processor, ParameterIDs::dlyTime, 380.0f);
    playHead.bpm = 90.0;

    EXPECT_EQ (processor.getDelayTimeSeconds(), 0.38000003f);
    EXPECT_EQ (playHead.requests, 0);

    // The tempo seen while free was never taken: synced again without a tempo, 120 BPM holds.
    setParameter (processor, ParameterIDs::dlySync, 1.0f);
    playHead.bpm.reset();
    EXPECT_EQ (processor.getDelayTimeSeconds(), 0.25f);
}
