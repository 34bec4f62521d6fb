// What the cutscene units ask of the game section, the cutscene player, the
// settings store and the headset frame: one table, so each question has one
// home; the stand-ins answer "no section, nothing plays" until the game
// program installs its answers (game_calls.cpp); tests install their own.
// Main thread only.
#pragma once

#include <cstdint>

struct CutsceneCalls {
    // The game section lets a cutscene play immersive.
    bool (*sectionAllows)();
    // The play-mode classifier's flag: a cutscene runs while the frame still
    // counts as play.
    bool (*underPlay)();
    // The cutscene player is in its playing state, and its current scene's
    // playing flag.
    bool (*playerPlaying)();
    uint8_t (*playingFlag)();
    // The player is in play (the VR controls).
    bool (*inPlay)();
    // The theater's cinema screen is up this frame.
    bool (*cinemaScreen)();
    // Opens the headset's world pass from the current head pose.
    void (*beginWorldPass)();
    // The settings key skipAllCutscenes (off while a speedrun runs).
    bool (*skipAllSetting)();
    // The monotonic clock: seconds since the program started.
    double (*now)();
    // Looks up a GL entry point by its name; null when missing.
    void* (*glLookup)(const char* name);
};

// The table in use; entries never null.
const CutsceneCalls& bw_view_cutscene_calls();
// Replaces the table; null entries keep the stand-ins; null restores them all.
void bw_view_set_cutscene_calls(const CutsceneCalls* table);
