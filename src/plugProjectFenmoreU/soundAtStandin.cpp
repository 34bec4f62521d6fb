// No sound system exists yet: a sound at a point plays nowhere.
#include "hooks/sound.h"

void zs_start_se_at(std::uint32_t, const float*) {}
