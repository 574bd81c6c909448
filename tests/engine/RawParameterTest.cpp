/*
 * Checks RawParameter, which reads one parameter of a value tree: finite in-range values pass
 * through, non-finite values fall back to the default, and finite out-of-range values clamp to the
 * nearer end. Fixture is a minimal AudioProcessor that owns a tree with one parameter "a". The
 * tests either write straight into the atomic raw value or send a NaN through the host path, then
 * compare load().
 */
#include "engine/RawParameter.h"

#include <gtest/gtest.h>

namespace
{
struct RawCase
{
    float stored;
    float expected;
};

class RawParameterRead : public ::testing::TestWithParam<RawCase>
{
};

// A minimal tree: one parameter from 0.1 to 50 with default 1.3.
struct Fixture : juce::AudioProcessor
{
    // Range 0.1..50, no interval, skew 0.35, default 1.3; the expected values below use these ends
    // and this default.
    Fixture() : tree (*this, nullptr, "PARAMS", { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "a", 1 }, "A", juce::NormalisableRange<float> (0.1f, 50.0f, 0.0f, 0.35f), 1.3f) }) {}

    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};

TEST_P (RawParameterRead, OnlyFiniteInRangeValuesReachTheAudio)
{
    Fixture fixture;
    const RawParameter reader (fixture.tree, "a");

    // store writes the atomic directly and so bypasses the framework's clamps. The reader was
    // built before the write, so load must read the value at call time.
    fixture.tree.getRawParameterValue ("a")->store (GetParam().stored);
    EXPECT_FLOAT_EQ (reader.load(), GetParam().expected);
}

// 7.5 passes unchanged. NaN, −NaN and ±infinity give the default 1.3. 1e30 clamps to 50 and −2
// clamps to 0.1.
INSTANTIATE_TEST_SUITE_P (Values, RawParameterRead,
                          ::testing::Values (RawCase { 7.5f, 7.5f }, RawCase { NAN, 1.3f }, RawCase { -NAN, 1.3f },
                                             RawCase { INFINITY, 1.3f }, RawCase { -INFINITY, 1.3f },
                                             RawCase { 1.0e30f, 50.0f }, RawCase { -2.0f, 0.1f }));

// The framework's own clamps are comparisons that a NaN from a host passes.
TEST (RawParameterRead, NaNFromTheHostFallsBackToTheDefault)
{
    Fixture fixture;
    const RawParameter reader (fixture.tree, "a");

    // The NaN arrives as a normalised value through the host path.
    fixture.tree.getParameter ("a")->setValueNotifyingHost (NAN);
    EXPECT_FLOAT_EQ (reader.load(), 1.3f);
}
} // namespace
