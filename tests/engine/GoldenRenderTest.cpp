// Golden renders: short, fully determined performances through the whole processor,
// compared sample for sample with fixtures recorded from the straightforward, unoptimised
// signal chain. They guard every speed-up: a change that alters the sound by more than
// goldenTolerance anywhere fails here.
//
// The fixtures live in tests/fixtures/golden/<name>.f32.gz: gzip'd little-endian float32,
// channel after channel. To record them afresh (only from code whose sound is known to be
// right), run the test binary with BRASTONIX_RECORD_GOLDEN=1 in the environment:
//
//     BRASTONIX_RECORD_GOLDEN=1 build/release/tests/BrastonixTests --gtest_filter='*GoldenRender*'
//
// In that mode every case writes its fixture and is reported as skipped.

#include "engine/BrastonixProcessor.h"
#include "engine/ParameterIDs.h"

#include "FakePlayHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace
{
// This is an absolute difference in sample units. It is judged against fixtures whose peak must
// exceed 0.05.
constexpr float goldenTolerance = 1.0e-5f;

// A parameter change (id set) or a MIDI note on/off (id null) at a time in seconds.
// Parameter changes take effect from the first block that starts at or after their time.
struct Event
{
    // Converted to a frame by rounding to the nearest sample at the case's rate. For example, 0.21
    // s at 44100 Hz gives frame 9261.
    double seconds;
    const char* id;
    float value; // the raw parameter value, or the note's velocity (0 = note-off)
    // Read only when id is null.
    int note = 0;
};

struct GoldenCase
{
    const char* name;
    double sampleRate;
    int numChannels;
    int blockSize;
    // Also passed as the fake play head's tempo. The play head is attached only when this is above
    // 0.
    double hostBpm; // 0: no play head
    std::vector<Event> events;
};

Event noteOn (double seconds, int note, float velocity) { return {seconds, nullptr, velocity, note}; }
// Velocity 0 marks a note-off, which render turns into a MIDI note-off.
Event noteOff (double seconds, int note) { return {seconds, nullptr, 0.0f, note}; }
Event set (const char* id, float value, double seconds = 0.0) { return {seconds, id, value}; }

// First is taken by value, so the caller's vector is untouched. The events of second follow those
// of first in order.
std::vector<Event> concat (std::vector<Event> first, const std::vector<Event>& second)
{
    first.insert (first.end(), second.begin(), second.end());
    return first;
}

// The eight-note chord of the benchmark, struck every 100 ms.
std::vector<Event> shotsEvery100ms (double seconds)
{
    std::vector<Event> events;

    for (double t = 0.0; t < seconds; t += 0.1)
        for (int n = 0; n < 8; ++n)
        {
            // Each note is released and then struck again at the same time, so a shot cuts off the
            // one before it. The notes run 48, 53, ... 83, with velocities from 0.5 up to 0.92.
            events.push_back (noteOff (t, 48 + 5 * n));
            events.push_back (noteOn (t, 48 + 5 * n, 0.5f + 0.06f * static_cast<float> (n)));
        }

    return events;
}

std::vector<Event> everyStageOn()
{
    return {set (ParameterIDs::combOn, 1.0f), set (ParameterIDs::sub2On, 1.0f), set (ParameterIDs::modOn, 1.0f),
            set (ParameterIDs::dlyOn, 1.0f), set (ParameterIDs::rvbOn, 1.0f)};
}

const std::vector<GoldenCase>& goldenCases()
{
    namespace id = ParameterIDs;

    // Built once and kept for the life of the program, so every test instance refers to the same
    // cases.
    static const std::vector<GoldenCase> cases{
        {"defaults_44k_stereo",
         44100.0,
         2,
         256,
         0.0,
         {noteOn (0.0, 60, 1.0f), noteOn (0.21, 67, 0.4f), noteOff (0.3, 60), noteOn (0.5, 43, 0.8f)}},
        {"saw_lowpass_comb_sub1_chorus_48k_stereo",
         48000.0,
         2,
         256,
         0.0,
         {set (id::wave, 0.0f), set (id::fltType, 0.0f), set (id::combOn, 1.0f), set (id::combRes, 0.9f),
          set (id::combTrack, -0.6f), set (id::subOn, 1.0f), set (id::modOn, 1.0f), set (id::modMode, 0.0f),
          set (id::modDepth, 0.6f), noteOn (0.0, 57, 0.9f), noteOn (0.013, 64, 0.7f), noteOff (0.2, 57),
          noteOn (0.45, 72, 1.0f)}},
        {"square_bandpass_sub2_flanger_freedelay_44k_mono",
         44100.0,
         1,
         256,
         0.0,
         {set (id::wave, 1.0f), set (id::fltType, 1.0f), set (id::fltRes, 0.85f), set (id::subOn, 0.0f),
          set (id::sub2On, 1.0f), set (id::modOn, 1.0f), set (id::modMode, 1.0f), set (id::modDepth, 0.8f),
          set (id::modRate, 0.7f), set (id::dlyOn, 1.0f), set (id::dlySync, 0.0f), set (id::dlyTime, 120.0f),
          set (id::dlyFb, 0.8f), set (id::dlyWow, 0.7f), noteOn (0.0, 50, 0.8f), noteOn (0.1, 62, 0.6f),
          noteOn (0.33, 74, 1.0f)}},
        {"triangle_both_subs_resonant_comb_synced_delay_reverb_44k_stereo",
         44100.0,
         2,
         256,
         100.0,
         {set (id::wave, 2.0f), set (id::zapAmt, 0.0f), set (id::combOn, 1.0f), set (id::combRes, 1.1f),
          set (id::combDamp, 0.2f), set (id::subOn, 1.0f), set (id::sub2On, 1.0f), set (id::dlyOn, 1.0f),
          set (id::dlySync, 1.0f), set (id::dlyDiv, 1.0f), set (id::rvbOn, 1.0f), set (id::rvbSize, 0.6f),
          set (id::rvbDecay, 0.7f), set (id::rvbMetal, 0.2f), noteOn (0.0, 45, 1.0f), noteOn (0.25, 69, 0.5f),
          set (id::zapAmt, 0.9f, 0.3), noteOff (0.6, 45)}},
        {"long_sweep_eight_voices_every_stage_48k_mono", 48000.0, 1, 256, 0.0,
         concat (concat (everyStageOn(), {set (id::pitchTime, 4000.0f), set (id::ampDec, 4000.0f),
                                          set (id::fltType, 1.0f), set (id::rvbMetal, 1.0f), set (id::modMode, 1.0f)}),
                 {noteOn (0.0, 48, 0.9f), noteOn (0.0, 53, 0.9f), noteOn (0.0, 58, 0.9f), noteOn (0.0, 63, 0.9f),
                  noteOn (0.0, 68, 0.9f), noteOn (0.0, 73, 0.9f), noteOn (0.0, 78, 0.9f), noteOn (0.0, 83, 0.9f)})},
        // Odd block size, shots that cut voices short, and settings that change mid-render.
        {"retriggered_shots_changing_settings_48k_stereo", 48000.0, 2, 97, 0.0,
         concat (concat (everyStageOn(), shotsEvery100ms (1.0)),
                 {set (id::fltCut, 800.0f, 0.5), set (id::combFreq, 900.0f, 0.5), set (id::pitch, -7.0f, 0.5),
                  set (id::pitchCurve, 0.7f, 0.5), set (id::rvbSize, 0.9f, 0.5), set (id::modRate, 9.0f, 0.5),
                  set (id::dlyWow, 1.0f, 0.5), set (id::dlyTime, 45.0f, 0.5), set (id::outGain, 6.0f, 0.5),
                  set (id::wave, 1.0f, 0.75), set (id::dlySync, 0.0f, 0.75)})},
    };

    return cases;
}

using Render = std::vector<std::vector<float>>;

// One second of the case, rendered block by block through processBlock.
Render render (const GoldenCase& golden)
{
    BrastonixProcessor processor;
    FakePlayHead tempo;
    tempo.bpm = golden.hostBpm;

    if (golden.hostBpm > 0.0)
        processor.setPlayHead (&tempo);

    // The frame count equals the sample rate, so each render is exactly one second.
    const auto numFrames = static_cast<int> (golden.sampleRate);
    // Sets the channel counts before prepareToPlay, so the mono cases really run with one output
    // channel.
    processor.setPlayConfigDetails (0, golden.numChannels, golden.sampleRate, golden.blockSize);
    processor.prepareToPlay (golden.sampleRate, golden.blockSize);

    Render channels (static_cast<size_t> (golden.numChannels));
    juce::AudioBuffer<float> buffer (golden.numChannels, golden.blockSize);
    juce::MidiBuffer midi;

    // The last block may be short. For example, 48000 frames in blocks of 97 gives 494 full blocks
    // and a final block of 82.
    for (int start = 0; start < numFrames; start += golden.blockSize)
    {
        const int length = std::min (golden.blockSize, numFrames - start);
        // Shrinks the buffer for a short final block without reallocating. The processor
        // overwrites its contents anyway.
        buffer.setSize (golden.numChannels, length, false, false, true);
        // Cleared every block, so each note is sent exactly once.
        midi.clear();

        for (const auto& event : golden.events)
        {
            const auto frame = static_cast<int> (std::lround (event.seconds * golden.sampleRate));

            if (event.id != nullptr)
            {
                // A change is applied once, in the first block starting at or after its frame. For
                // example, zapAmt at 0.3 s gives frame 13230 with 256-sample blocks. The block
                // starting at 13056 is too early. The block at 13312 qualifies, since 13230 is
                // above 13312 - 256. Changes at time 0 are all applied before the first block.
                const bool due = frame <= start && (start == 0 || frame > start - golden.blockSize);

                if (due)
                {
                    auto* parameter = processor.parameters.getParameter (event.id);
                    parameter->setValueNotifyingHost (parameter->convertTo0to1 (event.value));
                }
            }
            else if (frame >= start && frame < start + length)
            {
                const auto message = event.value > 0.0f ? juce::MidiMessage::noteOn (1, event.note, event.value)
                                                        : juce::MidiMessage::noteOff (1, event.note);
                midi.addEvent (message, frame - start);
            }
        }

        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < golden.numChannels; ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);
            auto& destination = channels[static_cast<size_t> (channel)];
            destination.insert (destination.end(), samples, samples + length);
        }
    }

    // The play head is declared after the processor, so it is destroyed first. Detaching it here
    // means the processor is never left holding a dangling play head.
    processor.setPlayHead (nullptr);
    return channels;
}

juce::File fixtureFile (const GoldenCase& golden)
{
    // The fixture path sits in the source tree, not the build directory, so recorded files can be
    // kept with the code.
    return juce::File (BRASTONIX_SOURCE_DIR "/tests/fixtures/golden")
        .getChildFile (juce::String (golden.name) + ".f32.gz");
}

bool isRecording()
{
    const char* flag = std::getenv ("BRASTONIX_RECORD_GOLDEN");
    // Only the exact value "1" turns recording on. Any other value compares against the fixtures.
    return flag != nullptr && std::strcmp (flag, "1") == 0;
}

// Floats are written as their little-endian bit patterns, so the files mean the same on any host.
void record (const juce::File& file, const Render& channels)
{
    file.getParentDirectory().createDirectory();
    // The old file is deleted first because FileOutputStream appends to an existing file, which
    // would leave stale data ahead of the new render.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    // Level 9 and gzip framing, matching the gzipFormat that load expects.
    juce::GZIPCompressorOutputStream zipped (out, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);

    for (const auto& channel : channels)
        for (const float sample : channel)
        {
            uint32_t bits = 0;
            std::memcpy (&bits, &sample, sizeof (bits));
            // writeInt stores the bits in little-endian order, whatever the host's byte order.
            zipped.writeInt (static_cast<int> (bits));
        }
}

// Returns an empty render if the file cannot be opened or its size does not match. The test
// reports both cases as a failure.
Render load (const juce::File& file, size_t numChannels, size_t numFrames)
{
    juce::FileInputStream in (file);

    if (!in.openedOk())
        return {};

    // Passing false leaves ownership of the stack stream with this function.
    juce::GZIPDecompressorInputStream unzipped (&in, false, juce::GZIPDecompressorInputStream::gzipFormat);
    juce::MemoryBlock bytes;
    unzipped.readIntoMemoryBlock (bytes);

    // For example, two channels of 48000 frames must decompress to exactly 384000 bytes.
    if (bytes.getSize() != numChannels * numFrames * sizeof (float))
        return {};

    Render channels (numChannels, std::vector<float> (numFrames));
    const auto* data = static_cast<const char*> (bytes.getData());

    for (auto& channel : channels)
        for (auto& sample : channel)
        {
            // Reads four bytes as little-endian, undoing record's encoding on any host.
            const auto bits = static_cast<uint32_t> (juce::ByteOrder::littleEndianInt (data));
            std::memcpy (&sample, &bits, sizeof (sample));
            data += sizeof (float);
        }

    return channels;
}

class GoldenRender : public testing::TestWithParam<GoldenCase>
{
};
} // namespace

TEST_P (GoldenRender, MatchesTheRecordedFixture)
{
    const auto& golden = GetParam();
    const auto rendered = render (golden);
    const auto file = fixtureFile (golden);

    if (isRecording())
    {
        record (file, rendered);
        // In recording mode the render is saved and the case is skipped without any comparison.
        GTEST_SKIP() << "recorded " << file.getFullPathName();
    }

    // The expected size is taken from the render, so a fixture recorded with a different rate or
    // channel count fails the size check.
    const auto expected = load (file, rendered.size(), rendered.front().size());
    ASSERT_FALSE (expected.empty()) << "missing or mis-sized fixture " << file.getFullPathName();

    float deviation = 0.0f;
    float peak = 0.0f;
    size_t worstFrame = 0;

    for (size_t channel = 0; channel < rendered.size(); ++channel)
        for (size_t frame = 0; frame < rendered[channel].size(); ++frame)
        {
            // The first non-finite sample stops the test; differences involving NaN would
            // otherwise never be flagged as large.
            ASSERT_TRUE (std::isfinite (rendered[channel][frame])) << "frame " << frame;
            const float difference = std::abs (rendered[channel][frame] - expected[channel][frame]);
            peak = std::max (peak, std::abs (expected[channel][frame]));

            // Only the frame of the worst difference is kept, not its channel.
            if (difference > deviation)
            {
                deviation = difference;
                worstFrame = frame;
            }
        }

    // A fixture of near-silence would let almost any fault through.
    EXPECT_GT (peak, 0.05f);
    EXPECT_LE (deviation, goldenTolerance) << "worst at frame " << worstFrame;
    std::cout << "[ golden   ] " << golden.name << ": max deviation " << deviation << " (peak " << peak << ")\n";
}

INSTANTIATE_TEST_SUITE_P (Fixtures, GoldenRender, testing::ValuesIn (goldenCases()),
                          [] (const testing::TestParamInfo<GoldenCase>& each)
                          { return std::string (each.param.name); });
