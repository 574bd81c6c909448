/*
 * Measures how much CPU time the processor's own thread spends per stereo sample frame in five
 * scenarios, each a parameter setup plus a score that yields the MIDI for every block. main runs
 * the chosen scenarios in interleaved repetitions. Each repetition builds a fresh processor
 * through run, which plays untimed warm-up blocks and then times only the processBlock calls.
 * Afterwards each scenario's runs are sorted by time, and the table shows the best and median
 * times as nanoseconds and as a share of one core, plus the fastest run's peak.
 */
#include "engine/BrastonixProcessor.h"
#include "engine/ParameterIDs.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <functional>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
// Truncated to whole blocks: 0.25 * 48000 / 256 = 46.875 gives 46 warm-up blocks.
constexpr int warmUpBlocks = static_cast<int> (0.25 * sampleRate / blockSize);
// 3.0 * 48000 / 256 = 562.5 gives 562 timed blocks, or 143872 frames.
constexpr int measuredBlocks = static_cast<int> (3.0 * sampleRate / blockSize);
// An odd count, so index repetitions / 2 (3 of 0..6) is the true middle run.
constexpr size_t repetitions = 7;

double threadCpuNanoseconds()
{
    timespec now {};
    // Thread CPU time leaves out time the thread spends descheduled and time used by other
    // threads.
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) * 1.0e9 + static_cast<double> (now.tv_nsec);
}

void set (BrastonixProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    // The value is in the parameter's plain range (such as 4000), so it is mapped to the 0..1
    // range that setValueNotifyingHost takes.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void everyStageOn (BrastonixProcessor& processor)
{
    for (const auto* id : { ParameterIDs::combOn, ParameterIDs::sub2On, ParameterIDs::modOn, ParameterIDs::dlyOn,
                            ParameterIDs::rvbOn })
        set (processor, id, 1.0f);
}

void longSustainedShots (BrastonixProcessor& processor)
{
    everyStageOn (processor);
    set (processor, ParameterIDs::ampDec, 4000.0f);
    set (processor, ParameterIDs::pitchTime, 4000.0f);
}

// What one scenario plays: the MIDI for block number `block`.
using Score = std::function<void (int block, juce::MidiBuffer&)>;

void noNotes (int, juce::MidiBuffer&) {}

Score chordAtStart (int notes)
{
    return [notes] (int block, juce::MidiBuffer& midi)
    {
        // Notes start only in the first block and are never released, at pitches 48, 53, 58 and so
        // on, 5 semitones apart.
        if (block == 0)
            for (int n = 0; n < notes; ++n)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 5 * n, 0.9f), 0);
    };
}

void shotsEvery100ms (int block, juce::MidiBuffer& midi)
{
    constexpr int period = static_cast<int> (0.1 * sampleRate);
    const int start = block * blockSize;
    // Rounds the block's first sample up to a multiple of the 4800-sample period. Block 18 starts
    // at 4608: (4608 + 4799) / 4800 = 1, so the shot falls at 4800, offset 192 in the block. Block
    // 19 starts at 4864: the next shot is 9600, past the block's end at 5120, so the block gets no
    // events.
    const int firstShot = ((start + period - 1) / period) * period;

    for (int shot = firstShot; shot < start + blockSize; shot += period)
        for (int n = 0; n < 8; ++n)
        {
            // For each pitch, the note-off is added before the note-on at the same offset, so
            // every shot ends the previous hit of that pitch before it retriggers.
            midi.addEvent (juce::MidiMessage::noteOff (1, 48 + 5 * n), shot - start);
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + 5 * n, 0.9f), shot - start);
        }
}

struct Scenario
{
    const char* name;
    std::function<void (BrastonixProcessor&)> configure;
    Score score;
};

struct Run
{
    double nanosecondsPerFrame = 0.0;
    float peak = 0.0f; // loudest output sample, so that a silent engine cannot pass for a fast one
};

// One fresh processor playing the scenario: CPU time per sample frame after a warm-up.
Run run (const Scenario& scenario)
{
    BrastonixProcessor processor;
    scenario.configure (processor);
    // Declares no inputs and two outputs before preparing, so processBlock gets a two-channel
    // output-only layout.
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double elapsed = 0.0;
    Run result;

    for (int block = 0; block < warmUpBlocks + measuredBlocks; ++block)
    {
        midi.clear();
        scenario.score (block, midi);

        // Only processBlock is timed. Building the MIDI and reading the peak stay outside the
        // measurement.
        const double start = threadCpuNanoseconds();
        processor.processBlock (buffer, midi);

        if (block >= warmUpBlocks)
        {
            elapsed += threadCpuNanoseconds() - start;
            // getMagnitude over a sample range covers every channel. Warm-up blocks add neither
            // time nor peak.
            result.peak = std::max (result.peak, buffer.getMagnitude (0, blockSize));
        }
    }

    // Divides by the timed frames only: 562 * 256 = 143872.
    result.nanosecondsPerFrame = elapsed / (static_cast<double> (measuredBlocks) * blockSize);
    return result;
}

// Each name starts with its letter in brackets: "(a) ...".
bool isChosen (const Scenario& scenario, const juce::String& letters)
{
    // name[1] is the character right after the opening bracket.
    return letters.containsChar (static_cast<juce::juce_wchar> (scenario.name[1]));
}

juce::String percentOfOneCore (double nanosecondsPerFrame)
{
    // Real time per frame is 1e9 / 48000 = 20833.3 ns, so 208.3 ns of CPU per frame prints as 1.00
    // %.
    const double realTimePerFrame = 1.0e9 / sampleRate;
    return juce::String (100.0 * nanosecondsPerFrame / realTimePerFrame, 2).paddedLeft (' ', 7) + " %";
}
} // namespace

// Optional argument: the letters of the situations to run (say "bd" while profiling); all by default.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::String chosen = argc > 1 ? argv[1] : "abcde";

    const std::array<Scenario, 5> scenarios { {
        { "(a) no notes, default settings", [] (BrastonixProcessor&) {}, noNotes },
        { "(b) no notes, every stage on", everyStageOn, noNotes },
        { "(c) one sustained voice, every stage on", longSustainedShots, chordAtStart (1) },
        { "(d) eight sustained voices, every stage on", longSustainedShots, chordAtStart (8) },
        { "(e) eight short shots every 100 ms, every stage on", everyStageOn, shotsEvery100ms },
    } };

    // The machine is shared: the runs of the scenarios take turns, so that a busy spell
    // spoils one run of each rather than every run of one.
    std::array<std::array<Run, repetitions>, scenarios.size()> runs {};

    // Scenarios that are not chosen keep their zero-initialised runs and are skipped when
    // printing.
    for (size_t repetition = 0; repetition < repetitions; ++repetition)
        for (size_t s = 0; s < scenarios.size(); ++s)
            if (isChosen (scenarios[s], chosen))
                runs[s][repetition] = run (scenarios[s]);

    std::cout << "48 kHz, stereo, " << blockSize
              << "-sample blocks: CPU time of the processing thread per sample frame,\n"
              << "best and median of " << repetitions << " fresh runs; % of one core = CPU time / real time\n\n"
              << juce::String ("scenario").paddedRight (' ', 50) << juce::String ("best").paddedLeft (' ', 11)
              << juce::String ("of core").paddedLeft (' ', 9) << juce::String ("median").paddedLeft (' ', 11)
              << juce::String ("of core").paddedLeft (' ', 9) << juce::String ("peak").paddedLeft (' ', 7) << "\n";

    for (size_t s = 0; s < scenarios.size(); ++s)
    {
        if (! isChosen (scenarios[s], chosen))
            continue;

        auto& scenarioRuns = runs[s];
        // The sort reorders whole runs, so front() is the fastest run and its peak is the one
        // shown.
        std::sort (scenarioRuns.begin(), scenarioRuns.end(),
                   [] (const Run& a, const Run& b) { return a.nanosecondsPerFrame < b.nanosecondsPerFrame; });
        const double best = scenarioRuns.front().nanosecondsPerFrame;
        const double median = scenarioRuns[repetitions / 2].nanosecondsPerFrame;

        std::cout << juce::String (scenarios[s].name).paddedRight (' ', 50)
                  << juce::String (best, 1).paddedLeft (' ', 8) << " ns" << percentOfOneCore (best)
                  << juce::String (median, 1).paddedLeft (' ', 8) << " ns" << percentOfOneCore (median)
                  << juce::String (scenarioRuns.front().peak, 3).paddedLeft (' ', 7) << "\n";
    }

    return 0;
}
