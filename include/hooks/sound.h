// What the system layer asks of the game sound layer (src/plugProjectFenmoreU).
#pragma once

// True once the sound system has been created; every sound call of the
// system layer is skipped without it.
bool zs_sound_system_exists();
// The music and effect volumes (0..1), applied over 3 frames.
void zs_set_bgm_volume(float volume);
void zs_set_se_volume(float volume);
