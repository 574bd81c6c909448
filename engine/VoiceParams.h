#pragma once

#include <cstdint>

// Per-block snapshot of the voice settings. The processor rewrites every field at the
// start of each block, before any voice renders, so these initial values never sound.
struct VoiceParams
{
    int32_t wave = 0;
    float pitch = 0.0f;
    float pitchAmt = 48.0f;
    float pitchTime = 140.0f;
    float pitchCurve = 3.0f;
    float zapAmt = 0.5f;
    float zapTone = 4000.0f;
    float ampAtk = 0.5f;
    float ampDec = 350.0f;
    float drive = 0.25f;
    bool subOn = true;
    bool sub2On = false;
    float subLevel = 0.45f;
    float combMix = 0.44f; // already 0 while the comb is switched off
    float combFreq = 190.6f;
    float combRes = 0.49f;
    float combDamp = 0.7f;
    float combTrack = 0.47f;
    int32_t fltType = 0;
    float fltCut = 9000.0f;
    float fltRes = 0.35f;
    float fltTrack = 0.6f;
};
