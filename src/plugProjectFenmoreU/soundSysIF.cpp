// The sound interface the system layer drives. No sound system is created
// yet, so it never exists and the volume calls reach nothing.
#include "hooks/sound.h"

bool zs_sound_system_exists() { return false; }
void zs_set_bgm_volume(float) {}
void zs_set_se_volume(float) {}
