// What the system layer asks of the game sound layer (src/plugProjectFenmoreU).
#pragma once

#include <cstdint>

class QKRHeap;
template <typename T>
struct Vector3;
struct Matrix34f;

// True once the sound system has been created; every sound call of the
// system layer is skipped without it.
bool zs_sound_system_exists();
// Builds the sound system from the init data image (valid while it is
// read) over `heap`; false when it could not be built. `name` is the file the
// image was read from, named in the sound library's lines about its damage.
bool zs_create_sound_system(QKRHeap* heap, void* initData, std::uint32_t size, const char* name);
// Why the init data image cannot build the sound system (damaged: its
// command list cut, a block outside it, or no sound or stream table), or
// null when it can.
const char* zs_sound_data_fault(const void* initData, std::uint32_t size);
// The current scene (the global scene until a game scene is made) loads its
// wave areas and sequences on the current heap and waits for them; it stops
// with an assertion when the sound system has no scene.
void zs_load_current_scene_resources();
// A section's end: the current sound scene fades out over `frames` frames;
// false when the sound system has no scene.
bool zs_fade_out_current_scene(std::uint16_t frames);
// The sound layer's frame, once per rendered frame.
void zs_sound_frame();
// The reset's stop of every sound (a fade that shuts the output), and
// whether it has finished.
void zs_stop_all_sound();
bool zs_sound_reset_done();
// The music and effect volumes (0..1), applied over 3 frames.
void zs_set_bgm_volume(float volume);
void zs_set_se_volume(float volume);

#include <cstdint>

// Non-positional system sounds.
inline constexpr std::uint32_t kSystemSeDecide = 0x1800;
inline constexpr std::uint32_t kSystemSeCancel = 0x1801;
void zs_play_system_se(std::uint32_t id);
// A system sound asked for every frame it should sound: started once and
// renewed through the caller's handle (an opaque holder, null at first).
void zs_hold_system_se(std::uint32_t id, void** handle);
// The sound held in `handle` stopped at once, if any, and the handle
// emptied.
void zs_stop_held_se(void** handle);
// The boot's sound scene: whether its stream still sounds, and the start of
// a stream on it (the greeting).
bool zs_boot_stream_busy();
void zs_boot_start_stream(std::uint32_t id);
// A sound scene of `kind` made current by the game scene manager, its child
// scene started; the BGM sequences of that child scene started.
void zs_create_game_scene(int kind);
void zs_start_scene_bgm();
// Stops and deletes the root scene's child scene, if any.
void zs_delete_current_scene();
// Sequence `index` of the current child scene's sequence manager: start, and
// stop with a fade of `fadeFrames` frames (0 at once).
void zs_seq_start(int index);
void zs_seq_stop(int index, int fadeFrames);
// Stops the current scene's second BGM slot with a 30-frame fade.
void zs_stop_scene_sub_seq();
// The last-floor banner tells the current game scene to let its object
// sounds through if they are still held back. Nothing in a silent run.
void zs_reset_scene_idle_counter();
// The movie's mixing parameters (row 0..11).
void zs_select_movie_sound_parm(int row);
// The cutscene sound of a scripted movie: started with the movie's folder,
// the request's two sound values and the listener of the camera it plays
// through (none: the cutscene is heard where the game was), begun as the
// script begins, stopped with a fade of `fadeFrames` frames at its end or
// skip, ended when the movie is gone, and told of each text that let the
// script run on.
struct ZSDemoListener {
    const Vector3<float>* position = nullptr;
    const Matrix34f* matrix = nullptr;
};
void zs_demo_start(const char* folder, std::uint64_t soundValue, std::uint32_t soundValue2,
                   const ZSDemoListener* listener);
void zs_demo_on_begin();
void zs_demo_stop(int fadeFrames);
void zs_demo_on_end();
void zs_demo_on_unsuspend(int count);
// The message windows' voices: a voice of the sound-effect manager's message
// voice (loud for the loud variants), and the stop of the one playing.
// Nothing without a sound system.
void zs_play_message_voice(std::uint32_t id, bool loud);
void zs_stop_message_voice();
// Before a queued movie starts: the scene's sequences forget the last one.
void zs_reset_scene_seq_state();
// The creature sound-object manager singleton: made in every run (silent
// ones too: the creatures' sound objects need it), once; a second stops the
// program. The delete forgets it (nothing when there is none).
void zs_create_obj_mgr();
void zs_delete_obj_mgr();
// The music volume of the sound interface (0..1).
float zs_music_volume();
// A sound effect at a point the sound layer keeps reading while it plays
// (three floats that stay valid that long).
void zs_start_se_at(std::uint32_t id, const float* position);
// The treasure sensor's beat at its nearness (0..1), and its searching
// (state 3) and close (state 4) beeps with the flash ratio.
void zs_sensor_beat(float nearness);
void zs_sensor_state_beeps(int state, float flashRatio);

// The game's sound scene, as the surface HUD steers its music: whether it
// exists, a change of its main music's volume (to `volume` over `frames`
// frames, in the first or second fade mode), and a switch of its jump music
// to a part.
bool zs_game_scene_exists();
// A 2D menu over play: the current sound scene paused (music dipped, its
// ambient held, the captains' held voices stopped) and let go again.
// Nothing in a silent run.
void zs_scene_pause_on();
void zs_scene_pause_off();
void zs_change_main_bgm_volume(float volume, int frames, int mode);
void zs_switch_jump_bgm(int part);
// The battle HUD's music once a player is decided: a part of the current
// scene's second music slot, every sequence of the current sound scene
// stopped with a fade of `fadeFrames` frames, and its main music silenced.
void zs_play_scene_sub_seq(std::uint32_t part);
void zs_stop_all_seq(int fadeFrames);
void zs_mute_scene_main_bgm();
// Every sequence of the current sound scene paused in `state` (the
// sequences' pause states; 2 dips each to its dip level), as the two-player
// lose-reason screen does after its jingle. Nothing in a silent run.
void zs_pause_scene_seqs(int state);
// The sun meter's noon: the game scene's environment sounds move on to
// their afternoon phase. Nothing while the current scene is no game scene.
void zs_advance_game_scene_directors();
// The world map's rocket engine while the map's sound scene is current: its
// frame with the rocket's screen place, and its mode at the map's events
// (1 lift-off, 2 cruise, 3 approach circle, 5 hover, 6 window, 7 back).
// Nothing in a silent run.
void zs_world_map_rocket_update(float x, float y);
void zs_world_map_rocket_mode(int mode);
