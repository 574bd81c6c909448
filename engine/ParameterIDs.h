/*
 * Holds the string ID of each of the 42 parameters as a compile-time constant. ParameterLayout
 * registers a parameter under each one, RawParameters builds one cached reader per ID, and the
 * saved state stores each value in a child whose id property is this text. Switches and choices
 * share the same float storage as the continuous parameters, so their readers see 0 or 1 for a
 * switch and an index for a choice.
 */
#pragma once

// Each parameter's string ID, declared once. Hosts automate by these IDs and saved
// projects store values under them, so they never change.
namespace ParameterIDs
{
// Every constant's text equals its own name, so a search for either form finds both uses.
inline constexpr const char* wave = "wave";
inline constexpr const char* pitch = "pitch";
inline constexpr const char* pitchAmt = "pitchAmt";
inline constexpr const char* pitchTime = "pitchTime";
inline constexpr const char* pitchCurve = "pitchCurve";
inline constexpr const char* zapAmt = "zapAmt";
inline constexpr const char* zapTone = "zapTone";
inline constexpr const char* ampAtk = "ampAtk";
inline constexpr const char* ampDec = "ampDec";
inline constexpr const char* drive = "drive";
inline constexpr const char* subOn = "subOn";
inline constexpr const char* sub2On = "sub2On";
inline constexpr const char* subLevel = "subLevel";
inline constexpr const char* combOn = "combOn";
inline constexpr const char* combMix = "combMix";
inline constexpr const char* combFreq = "combFreq";
inline constexpr const char* combRes = "combRes";
inline constexpr const char* combDamp = "combDamp";
inline constexpr const char* combTrack = "combTrack";
inline constexpr const char* fltType = "fltType";
inline constexpr const char* fltCut = "fltCut";
inline constexpr const char* fltRes = "fltRes";
inline constexpr const char* fltTrack = "fltTrack";
// Each section switch sits before the settings it governs; host order does not come from here but
// from the add calls in createParameterLayout.
inline constexpr const char* modOn = "modOn";
inline constexpr const char* modMode = "modMode";
inline constexpr const char* modRate = "modRate";
inline constexpr const char* modDepth = "modDepth";
inline constexpr const char* modMix = "modMix";
inline constexpr const char* dlyOn = "dlyOn";
inline constexpr const char* dlySync = "dlySync";
inline constexpr const char* dlyDiv = "dlyDiv";
inline constexpr const char* dlyTime = "dlyTime";
inline constexpr const char* dlyFb = "dlyFb";
inline constexpr const char* dlyColor = "dlyColor";
inline constexpr const char* dlyWow = "dlyWow";
inline constexpr const char* dlyMix = "dlyMix";
inline constexpr const char* rvbOn = "rvbOn";
inline constexpr const char* rvbMix = "rvbMix";
inline constexpr const char* rvbSize = "rvbSize";
inline constexpr const char* rvbDecay = "rvbDecay";
inline constexpr const char* rvbMetal = "rvbMetal";
inline constexpr const char* outGain = "outGain";
} // namespace ParameterIDs
