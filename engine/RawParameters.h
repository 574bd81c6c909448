/*
 * Bundles one RawParameter per ID; constructing it looks each parameter up once and keeps the
 * pointers for the audio thread. Members are built in declaration order, so the tree reference
 * must stay first. A missing ID trips the assertion in RawParameter's constructor. Each reader is
 * const: it only loads, clamps and falls back.
 */
#pragma once

#include "ParameterIDs.h"
#include "RawParameter.h"

// Cached readers for every parameter, so the audio thread never looks an ID up by string.
struct RawParameters
{
    // The tree must outlive this object, since every reader keeps a pointer into it.
    explicit RawParameters (juce::AudioProcessorValueTreeState& parameterTree) : tree (parameterTree) {}

    // Declared before the readers so that it is bound before their initialisers use it.
    juce::AudioProcessorValueTreeState& tree;

    // Choice parameters such as this one load their index as a float, here 0 to 2.
    const RawParameter wave { tree, ParameterIDs::wave };
    const RawParameter pitch { tree, ParameterIDs::pitch };
    const RawParameter pitchAmt { tree, ParameterIDs::pitchAmt };
    const RawParameter pitchTime { tree, ParameterIDs::pitchTime };
    const RawParameter pitchCurve { tree, ParameterIDs::pitchCurve };
    const RawParameter zapAmt { tree, ParameterIDs::zapAmt };
    const RawParameter zapTone { tree, ParameterIDs::zapTone };
    const RawParameter ampAtk { tree, ParameterIDs::ampAtk };
    const RawParameter ampDec { tree, ParameterIDs::ampDec };
    const RawParameter drive { tree, ParameterIDs::drive };
    // Switches load as 0 or 1 within their 0..1 range.
    const RawParameter subOn { tree, ParameterIDs::subOn };
    const RawParameter sub2On { tree, ParameterIDs::sub2On };
    const RawParameter subLevel { tree, ParameterIDs::subLevel };
    const RawParameter combOn { tree, ParameterIDs::combOn };
    const RawParameter combMix { tree, ParameterIDs::combMix };
    const RawParameter combFreq { tree, ParameterIDs::combFreq };
    const RawParameter combRes { tree, ParameterIDs::combRes };
    const RawParameter combDamp { tree, ParameterIDs::combDamp };
    const RawParameter combTrack { tree, ParameterIDs::combTrack };
    const RawParameter fltType { tree, ParameterIDs::fltType };
    const RawParameter fltCut { tree, ParameterIDs::fltCut };
    const RawParameter fltRes { tree, ParameterIDs::fltRes };
    const RawParameter fltTrack { tree, ParameterIDs::fltTrack };
    const RawParameter modOn { tree, ParameterIDs::modOn };
    const RawParameter modMode { tree, ParameterIDs::modMode };
    const RawParameter modRate { tree, ParameterIDs::modRate };
    const RawParameter modDepth { tree, ParameterIDs::modDepth };
    const RawParameter modMix { tree, ParameterIDs::modMix };
    const RawParameter dlyOn { tree, ParameterIDs::dlyOn };
    const RawParameter dlySync { tree, ParameterIDs::dlySync };
    // Nine divisions, so the index lies in 0..8.
    const RawParameter dlyDiv { tree, ParameterIDs::dlyDiv };
    const RawParameter dlyTime { tree, ParameterIDs::dlyTime };
    const RawParameter dlyFb { tree, ParameterIDs::dlyFb };
    const RawParameter dlyColor { tree, ParameterIDs::dlyColor };
    const RawParameter dlyWow { tree, ParameterIDs::dlyWow };
    const RawParameter dlyMix { tree, ParameterIDs::dlyMix };
    const RawParameter rvbOn { tree, ParameterIDs::rvbOn };
    const RawParameter rvbMix { tree, ParameterIDs::rvbMix };
    const RawParameter rvbSize { tree, ParameterIDs::rvbSize };
    const RawParameter rvbDecay { tree, ParameterIDs::rvbDecay };
    const RawParameter rvbMetal { tree, ParameterIDs::rvbMetal };
    // Output gain loads in decibels, clamped to -24..12.
    const RawParameter outGain { tree, ParameterIDs::outGain };
};
