/*
 * Stands in for the sound system with one shared Sound object. Most calls append a line to its
 * log, so tests can check both the arguments and the order across different calls. Per-frame calls
 * bump counters instead, and volumes overwrite the last value. Queries answer from fields that a
 * test sets beforehand. The registered lambda replaces the whole object, which drops the log and
 * the scripted answers together.
 */
#include "tests/support/fakes/include/hooks/sound.h"

#include "hooks/sound.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Sound g_sound;
const ResetRegistration g_reset([] { g_sound = Sound{}; });
} // namespace
Sound& sound() { return g_sound; }
} // namespace zbtest::fake::sysVTU

using zbtest::fake::sysVTU::sound;

bool zs_sound_system_exists() { return sound().exists; }
bool zs_create_sound_system(QKRHeap*, void*, std::uint32_t size, const char*) {
    // The size is logged before the outcome is decided, so a refused creation leaves its line too.
    sound().log.add("create %u", unsigned(size));
    // Assigns and returns in one step: with creatable false the call fails and exists becomes
    // false, even if it was true before. The dataFault answer plays no part here.
    return sound().exists = sound().creatable;
}
const char* zs_sound_data_fault(const void*, std::uint32_t) { return sound().dataFault; }
void zs_load_current_scene_resources() { sound().log.add("load_scene"); }
void zs_sound_frame() { ++sound().frames; }
bool zs_fade_out_current_scene(std::uint16_t frames) {
    sound().log.add("fade_out %u", unsigned(frames));
    // Fading does not clear currentScene, so a second fade gives the same answer until a test
    // changes the field.
    return sound().currentScene;
}
void zs_stop_all_sound() { sound().log.add("stop_all"); }
// Counts down on each call and tests the value from before the decrement: with resetDoneAfter 2
// the answers are false, false, true. It stays true afterwards as the counter goes on below zero.
bool zs_sound_reset_done() { return sound().resetDoneAfter-- <= 0; }
void zs_set_bgm_volume(float v) { sound().bgm = v; }
void zs_set_se_volume(float v) { sound().se = v; }
void zs_play_system_se(std::uint32_t id) { sound().log.add("se 0x%x", unsigned(id)); }
// A held sound fills its handle, so that its stop can be told from a stop
// of nothing.
void zs_hold_system_se(std::uint32_t id, void** handle) {
    sound().log.add("held se 0x%x", unsigned(id));
    // All held sounds share this one address. It makes a handle non-null, but two handles cannot
    // be told apart by it.
    static int token;
    *handle = &token;
}
void zs_stop_held_se(void** handle) {
    // The handle must have been initialised, since it is read here. It is nulled on both paths, so
    // stopping twice logs one stop.
    if (*handle) sound().log.add("stop held se");
    *handle = nullptr;
}
void zs_start_se_at(std::uint32_t id, const float* position) {
    sound().log.add("se_at 0x%x", unsigned(id));
    // Keeps the pointer and not the coordinates, so a test can compare addresses but may read
    // through it only while the caller's vector lives.
    sound().lastAt = position;
}
void zs_sensor_beat(float) { sound().log.add("sensor beat"); }
void zs_sensor_state_beeps(int state, float) { sound().log.add("sensor beeps %d", state); }
// Also tests before decrementing: bootStreamFrames 2 answers busy twice, then not busy. Polling
// uses up the frames; starting a stream does not refill them.
bool zs_boot_stream_busy() { return sound().bootStreamFrames-- > 0; }
void zs_boot_start_stream(std::uint32_t id) { sound().log.add("stream 0x%X", unsigned(id)); }
void zs_create_game_scene(int kind) { sound().log.add("scene %d", kind); }
void zs_start_scene_bgm() { sound().log.add("scene_bgm"); }
void zs_delete_current_scene() { sound().log.add("delete_scene"); }
void zs_seq_start(int index) { sound().log.add("seq_start %d", index); }
void zs_seq_stop(int index, int frames) { sound().log.add("seq_stop %d %d", index, frames); }
void zs_stop_scene_sub_seq() { sound().log.add("stop_sub_seq"); }
void zs_reset_scene_idle_counter() { sound().log.add("idle_counter"); }
void zs_select_movie_sound_parm(int row) { sound().log.add("movie_parm %d", row); }
void zs_demo_start(const char* folder, std::uint64_t, std::uint32_t, const ZSDemoListener*) {
    sound().log.add("demo_start %s", folder);
}
void zs_play_message_voice(std::uint32_t id, bool loud) {
    // The suffix appears only for loud voices: id 5 gives "message_voice 5 loud" or "message_voice
    // 5".
    sound().log.add("message_voice %u%s", unsigned(id), loud ? " loud" : "");
}
void zs_stop_message_voice() { sound().log.add("message_voice_stop"); }
void zs_demo_on_begin() { sound().log.add("demo_begin"); }
void zs_demo_stop(int frames) { sound().log.add("demo_stop %d", frames); }
void zs_demo_on_end() { sound().log.add("demo_end"); }
void zs_demo_on_unsuspend(int count) { sound().log.add("demo_unsuspend %d", count); }
void zs_reset_scene_seq_state() { sound().log.add("demo_reset_seq"); }
void zs_create_obj_mgr() { sound().log.add("obj_mgr"); }
void zs_delete_obj_mgr() { sound().log.add("obj_mgr deleted"); }
float zs_music_volume() { return sound().musicVolume; }
bool zs_game_scene_exists() { return sound().gameScene; }
void zs_change_main_bgm_volume(float volume, int frames, int mode) {
    sound().log.add("main_bgm %g %d %d", double(volume), frames, mode);
}
void zs_switch_jump_bgm(int part) { sound().log.add("jump_bgm %d", part); }
void zs_scene_pause_on() { sound().log.add("scene_pause_on"); }
void zs_scene_pause_off() { sound().log.add("scene_pause_off"); }
void zs_play_scene_sub_seq(std::uint32_t part) { sound().log.add("sub_seq 0x%X", unsigned(part)); }
void zs_stop_all_seq(int frames) { sound().log.add("stop_all_seq %d", frames); }
void zs_mute_scene_main_bgm() { sound().log.add("mute_main_bgm"); }
void zs_advance_game_scene_directors() { sound().log.add("advance_directors"); }
void zs_pause_scene_seqs(int state) { sound().log.add("pause_scene_seqs %d", state); }
void zs_world_map_rocket_update(float, float) { ++sound().rocketUpdates; }
void zs_world_map_rocket_mode(int mode) { sound().log.add("rocket_mode %d", mode); }
