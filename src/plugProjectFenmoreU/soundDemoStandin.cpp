// The cutscene sound's calls from the movie player. The cutscene sound
// object is not built yet: a movie plays over the game's own sound, which
// it neither quiets nor gives back; a silent run has nothing to do either.
#include "hooks/sound.h"

void zs_demo_start(const char*, std::uint64_t, std::uint32_t) {}
void zs_demo_on_begin() {}
void zs_demo_stop(int) {}
void zs_demo_on_end() {}
void zs_demo_on_unsuspend(int) {}
void zs_reset_scene_seq_state() {}
