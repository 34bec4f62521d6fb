// The sound interface the system layer drives. No sound system is created
// yet, so it never exists and the volume calls reach nothing.
#include "hooks/sound.h"

bool zs_sound_system_exists() { return false; }
void zs_set_bgm_volume(float) {}
void zs_set_se_volume(float) {}

// Without a sound system every call below is skipped by its callers; these
// answer as an empty sound layer would.
void zs_play_system_se(std::uint32_t) {}
bool zs_boot_stream_busy() { return false; }
void zs_boot_start_stream(std::uint32_t) {}
void zs_create_game_scene(int) {}
void zs_start_scene_bgm() {}
void zs_delete_current_scene() {}
void zs_seq_start(int) {}
void zs_seq_stop(int, int) {}
void zs_stop_scene_sub_seq() {}
void zs_select_movie_sound_parm(int) {}
void zs_create_obj_mgr() {}
float zs_music_volume() { return 1.0f; }

// No sound system, so no game scene: the HUD's music steps are skipped.
bool zs_game_scene_exists() { return false; }
void zs_change_main_bgm_volume(float, int, int) {}
void zs_switch_jump_bgm(int) {}
