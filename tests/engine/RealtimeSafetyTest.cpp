#include "RealtimeCounter.h"
#include "engine/BrastonixProcessor.h"
#include "engine/ParameterIDs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int blockSize = 256;
constexpr int numBlocks = 48;

void setRaw (BrastonixProcessor& processor, const char* id, float rawValue)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}

// Every section on, the delay synced to the host tempo (so the play head is asked inside
// the chain), and long tails.
void switchEverythingOn (BrastonixProcessor& processor)
{
    for (const auto* id : { ParameterIDs::subOn, ParameterIDs::sub2On, ParameterIDs::combOn, ParameterIDs::modOn,
                            ParameterIDs::dlyOn, ParameterIDs::dlySync, ParameterIDs::rvbOn })
        setRaw (processor, id, 1.0f);

    setRaw (processor, ParameterIDs::ampDec, 4000.0f);
    setRaw (processor, ParameterIDs::dlyFb, 1.25f);
    setRaw (processor, ParameterIDs::rvbDecay, 1.0f);
    setRaw (processor, ParameterIDs::rvbMix, 1.0f);
    setRaw (processor, ParameterIDs::dlyMix, 1.0f);
}

// Reports a tempo and records whether denormals were flushed whenever the chain asked.
struct ProbingPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        ++calls;
        flushedOnEveryCall = flushedOnEveryCall && juce::FloatVectorOperations::areDenormalsDisabled();

        PositionInfo position;
        position.setBpm (137.0);
        return position;
    }

    mutable int calls = 0;
    mutable bool flushedOnEveryCall = true;
};

// Eight note-ons in all, never more than four keys down, spread over the blocks: no voice is
// ever stolen, so the framework's locking is the same for any voice that holds its note. (A
// steal would also allocate inside the framework: JUCE 7's synthesiser frees and regrows its
// list of candidates on every steal.)
juce::MidiBuffer notesForBlock (int block)
{
    juce::MidiBuffer midi;
    const auto on = [&midi] (int note, int at) { midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), at); };
    const auto off = [&midi] (int note, int at) { midi.addEvent (juce::MidiMessage::noteOff (1, note), at); };

    switch (block)
    {
        case 0: on (36, 0); on (60, 0); on (67, 100); break;
        case 6: off (60, 10); on (72, 200); break;
        case 12: on (24, 0); off (36, 100); on (96, blockSize - 1); break;
        case 20: off (67, 0); off (72, 0); on (55, 50); on (79, 150); break;
        case 30: off (24, 0); off (96, 0); off (55, 0); off (79, 0); break;
        default: break;
    }

    return midi;
}

void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);
}

// The framework's share: the same notes through a bare synthesiser whose eight voices make
// no sound and hold their notes until released.
struct HeldVoice : juce::SynthesiserVoice
{
    bool canPlaySound (juce::SynthesiserSound*) override { return true; }
    void startNote (int, float, juce::SynthesiserSound*, int) override {}
    void stopNote (float, bool) override { clearCurrentNote(); }
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}
    void renderNextBlock (juce::AudioBuffer<float>&, int, int) override {}
    using juce::SynthesiserVoice::renderNextBlock;
};

struct AnySound : juce::SynthesiserSound
{
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

std::vector<long> frameworkLocksPerBlock()
{
    juce::Synthesiser synth;
    synth.addSound (new AnySound());

    for (int i = 0; i < 8; ++i)
        synth.addVoice (new HeldVoice());

    synth.setCurrentPlaybackSampleRate (48000.0);
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<long> locks;

    for (int block = 0; block < numBlocks; ++block)
    {
        const auto midi = notesForBlock (block);
        RealtimeCounter::Scope scope;
        synth.renderNextBlock (buffer, midi, 0, blockSize);
        locks.push_back (scope.counts().locks);
    }

    return locks;
}

// The counters must see what they are meant to see, or a count of zero proves nothing.
TEST (RealtimeSafety, CountersSeeAllocationsAndLocks)
{
    juce::CriticalSection lock;
    RealtimeCounter::Counts counts;

    {
        RealtimeCounter::Scope scope;
        auto* volatile fromNew = new int (1);
        void* volatile fromMalloc = std::malloc (16);
        void* volatile fromRealloc = std::realloc (fromMalloc, 4096);
        const juce::ScopedLock held (lock);
        counts = scope.counts();
        delete fromNew;
        std::free (fromRealloc);
    }

    EXPECT_EQ (counts.allocations, 3);
    EXPECT_EQ (counts.locks, 1);

    auto* volatile outside = new int (2);
    delete outside;
}

// After the first block, processBlock allocates nothing and takes no lock beyond the
// synthesiser's own: one per render and one or two per note event, measured above on a
// bare synthesiser fed the same notes.
TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
    const auto frameworkLocks = frameworkLocksPerBlock();

    for (const bool flanger : { false, true })
    {
        SCOPED_TRACE (flanger ? "flanger, band-pass, triangle" : "chorus, low-pass, saw");
        BrastonixProcessor processor;
        switchEverythingOn (processor);
        setRaw (processor, ParameterIDs::modMode, flanger ? 1.0f : 0.0f);
        setRaw (processor, ParameterIDs::fltType, flanger ? 1.0f : 0.0f);
        setRaw (processor, ParameterIDs::wave, flanger ? 2.0f : 0.0f);

        ProbingPlayHead playHead;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000.0, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (3);
        float peak = 0.0f;

        for (int block = 0; block < numBlocks; ++block)
        {
            auto midi = notesForBlock (block);
            fillWithNoise (buffer, random);

            RealtimeCounter::Scope scope;
            processor.processBlock (buffer, midi);
            const auto counts = scope.counts();
            peak = std::max (peak, buffer.getMagnitude (0, blockSize));

            if (block == 0)
                continue;

            EXPECT_EQ (counts.allocations, 0) << "block " << block;
            EXPECT_EQ (counts.locks, frameworkLocks[(size_t) block]) << "block " << block;
        }

        EXPECT_EQ (playHead.calls, numBlocks);
        EXPECT_GT (peak, 0.05f) << "the notes must sound";
    }
}

bool isSubnormal (float sample) { return std::fpclassify (sample) == FP_SUBNORMAL; }

// A decaying tail is where stages' filter and feedback states drift into subnormal numbers,
// which cost many times the normal time per operation on x86. The chain must run with
// denormals flushed for the whole block, whatever mode the host's thread is in, so that
// silence after a loud tail costs what silence before it did; and no subnormal may leave.
TEST (RealtimeSafety, SilenceAfterALoudTailRunsFlushedAndLeavesNoSubnormal)
{
    struct Tail
    {
        const char* name;
        float feedback;
        float decay;
    };

    // Long tails ring on for the whole render; short ones decay through the subnormal range.
    for (const auto& tail : { Tail { "long tails", 1.25f, 1.0f }, Tail { "short tails", 0.0f, 0.0f } })
    {
        SCOPED_TRACE (tail.name);
        BrastonixProcessor processor;
        switchEverythingOn (processor);
        setRaw (processor, ParameterIDs::outGain, 12.0f);
        setRaw (processor, ParameterIDs::dlyFb, tail.feedback);
        setRaw (processor, ParameterIDs::rvbDecay, tail.decay);
        setRaw (processor, ParameterIDs::ampDec, 10.0f);

        ProbingPlayHead playHead;
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (44100.0, 1024);

        const bool hostFlushed = juce::FloatVectorOperations::areDenormalsDisabled();
        juce::FloatVectorOperations::disableDenormalisedNumberSupport (false);

        juce::AudioBuffer<float> buffer (2, 1024);
        juce::Random random (5);
        int subnormals = 0;
        float loudest = 0.0f;

        for (int block = 0; block < 44100 * 4 / 1024; ++block)
        {
            juce::MidiBuffer midi;

            if (block == 0)
                for (const int note : { 30, 45, 60, 75, 90 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), 0);

            fillWithNoise (buffer, random);
            processor.processBlock (buffer, midi);
            loudest = std::max (loudest, buffer.getMagnitude (0, buffer.getNumSamples()));

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    subnormals += isSubnormal (buffer.getSample (channel, i)) ? 1 : 0;
        }

        juce::FloatVectorOperations::disableDenormalisedNumberSupport (hostFlushed);

        EXPECT_GT (loudest, 0.5f) << "the tail must start loud";
        EXPECT_EQ (subnormals, 0);
        EXPECT_GT (playHead.calls, 0);
        EXPECT_TRUE (playHead.flushedOnEveryCall);
    }
}
} // namespace
