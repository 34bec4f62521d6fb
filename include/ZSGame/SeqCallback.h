// The game's track callback: where sequence data asks the program for values
// (the captains' rappa values, the story's clear flag), registers its tracks
// on channels and talks to the music that plays it. It runs on the audio
// thread.
#pragma once

#include <cstdint>

class QASTrack;

namespace ZSGame {

enum SeqCallbackCode : uint16_t {
    kCodeRegisterChannel = 0x0,
    kCodeLibraryDefault = 0x1,
    kCodeConductorStart = 0x300,
    kCodeTrackStart = 0x600,
    kCodeNextModule = 0x800,
    kCodeModule = 0x900,
    kCodeCycle = 0xA00,
    kCodeForgetPhraseB = 0xB00,
    kCodeChoosePhrase = 0xC00,
    kCodeCycleEnd = 0xD00,
    kCodeBindRoot = 0xE00,
    kCodeBindChild = 0xF00,
    kCodeRunTrack = 0x1E00,
    kCodeRunTrackToo = 0x1F00,
    kCodeBeat = 0x2E00,
    kCodeRappaPort0 = 0x3000,
    kCodeRappaLevel0 = 0x3001,
    kCodeRappaPort1 = 0x3002,
    kCodeRappaLevel1 = 0x3003,
    kCodeReadJump = 0x4000,
    kCodeTakeLatched = 0x4001,
    kCodeStoryCleared = 0x5000,
};

uint16_t seqCallback(QASTrack* track, uint16_t code);

// Test-only: the once-per-run log lines may print again.
void resetSeqCallbackLogsForTests();

} // namespace ZSGame
