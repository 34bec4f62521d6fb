// Fake of include/hooks/sound.h: whether a sound system exists, the last
// volumes it was given, the boot stream's answer, and a log of the other
// calls ("create 64", "stop_all", "se 0x1801", "seq_start 3", "seq_stop 0 60", "main_bgm 0 150 1",
// "jump_bgm 1", ...).
#pragma once

#include "tests/support/fakes/fixed_log.h"

namespace zbtest::fake::sysVTU {

struct Sound {
    bool exists = false;
    bool gameScene = false; // zs_game_scene_exists
    // What a section's end finds to fade out (zs_fade_out_current_scene,
    // logged "fade_out 30").
    bool currentScene = true;
    float bgm = -1.0f;
    float se = -1.0f;
    // Frames the boot stream keeps sounding.
    int bootStreamFrames = 0;
    float musicVolume = 1.0f;
    // The point of the last sound started at one.
    const float* lastAt = nullptr;
    // zs_create_sound_system makes it exist when true.
    bool creatable = true;
    // What the data check answers (null: the data can build the system).
    const char* dataFault = nullptr;
    int frames = 0; // zs_sound_frame calls
    // Calls of zs_sound_reset_done that still answer "not done".
    int resetDoneAfter = 0;
    int rocketUpdates = 0; // zs_world_map_rocket_update calls
    FixedLog log;
};
Sound& sound();

} // namespace zbtest::fake::sysVTU
