// The test boot's frame driver (`test_boot_frame`): a clock per stage (an
// overworld day or a cave floor) and the presets that fire at points of it:
// money in the cave, the time of day, the stage's music, the warp, the Drench
// Phantom's drop, the jump to the day's end and the cave automation. Main
// thread only.
#pragma once

#include <cstdint>

namespace ZSGame {
struct ZibScene;
}

// The first sequence of the current sound scene's child scene, as the
// music step asks for it.
struct StageMusic {
    bool exists = false; // the child scene has a sequence
    bool playing = false;
    const char* name = nullptr; // may be null
};

// What the driver asks outside the game's objects, in one table so that
// tests step the clock and script the neighbours. Null entries keep the
// defaults.
struct TestBootFrameCalls {
    // The monotonic clock in nanoseconds.
    std::int64_t (*nowNs)();
    // The test boot's kind (-1 none).
    int (*bootKind)();
    // The headset was put back on less than 0.5 s ago.
    bool (*headsetJustBack)();
    // False when the sound layer is down or has no current scene with a
    // child scene; else true, with that child scene's first sequence.
    bool (*firstSceneSequence)(StageMusic* out);
    // Starts the child scene's first sequence.
    void (*startSceneMusic)();
};
// The driver's frame, from the story play states through the frame loop's
// services (frame_services.cpp), before the story test's.
void test_boot_frame();

const TestBootFrameCalls& test_boot_frame_calls();
void test_boot_set_frame_calls(const TestBootFrameCalls* table);

// Stands in for the day's start and its cutscene, which the boot leaves
// out: the current scene's creature and environment sounds start as the
// first day's start and the cutscene's end start them, then its first
// sequence; a missing root scene stops the program ("Z2Assert").
void test_boot_start_scene_music(ZSGame::ZibScene* root);

// The driver's stage clock and key as the last call left them.
float test_boot_stage_clock();
int test_boot_stage_key();

// Tests only: the driver's run-long state and its switches back to their
// start (the switches are read again).
void test_boot_frame_reset_for_tests();
