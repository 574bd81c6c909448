/*
 * Restores thousands of damaged variants of one valid saved block and checks that no parameter
 * ever ends up non-finite or outside its range. Each iteration first puts the target back to one
 * baseline. StateCorpus then builds a case from the valid block and the shared random source. The
 * result is checked against the expectation the case declares. fuzzIterations sets the count.
 */
#include "StateTestHelpers.h"

#include "common/StateCorpus.h"

#include <cmath>
#include <cstdlib>

using namespace StateTestHelpers;

namespace
{
// A short seeded run in every test pass; BRASTONIX_FUZZ_ITERATIONS asks for a longer one.
int fuzzIterations()
{
    // A value that isn't a positive number, such as "0", "-3" or plain text, falls through to the
    // default count.
    if (const auto* requested = std::getenv ("BRASTONIX_FUZZ_ITERATIONS"))
        if (const int iterations = juce::String (requested).getIntValue(); iterations > 0)
            return iterations;

    return 5000;
}

void expectUsableValues (BrastonixProcessor& processor, const juce::String& label)
{
    for (auto* each : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        const auto& range = parameter->getNormalisableRange();
        const float value = rawValue (processor, parameter->paramID);

        ASSERT_TRUE (std::isfinite (value) && value >= range.start && value <= range.end)
            << label << ": " << parameter->paramID << " = " << value;
    }
}
} // namespace

TEST (SavedStateFuzz, DamagedStatesLeaveUsableValuesAndInvalidOnesChangeNothing)
{
    BrastonixProcessor source, target;
    configureSource (source);
    configureTarget (target);

    const auto valid = save (source);
    const auto sourceValues = rawValues (source);
    const auto baseline = save (target);

    // The fixed seed makes every case reproducible, so a failure can be found again by the number
    // in its label.
    juce::Random random (0x5eed);
    const int iterations = fuzzIterations();

    for (int i = 0; i < iterations; ++i)
    {
        // Restoring the baseline first means each case is judged against the same starting point,
        // not against whatever the previous case left behind.
        restore (target, baseline);
        const auto valuesBefore = rawValues (target);
        const auto savedBefore = save (target);

        const auto testCase = StateCorpus::makeCase (valid, random);
        const auto label = "case " + juce::String (i) + " (" + testCase.kind + ")";
        restore (target, testCase.bytes);

        expectUsableValues (target, label);

        if (testCase.expectation == StateCorpus::Expectation::ignored)
        {
            ASSERT_EQ (rawValues (target), valuesBefore) << label;
            ASSERT_EQ (bytesOf (save (target)), bytesOf (savedBefore)) << label;
        }
        else if (testCase.expectation == StateCorpus::Expectation::restoresSource)
        {
            SCOPED_TRACE (label);
            expectValuesNear (rawValues (target), sourceValues);
        }

        // An ASSERT inside expectUsableValues only returns from that helper, so this check is what
        // stops the loop at the first failing case.
        if (::testing::Test::HasFailure())
            return;
    }
}
