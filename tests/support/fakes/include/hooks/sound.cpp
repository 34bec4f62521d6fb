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

bool zs_sound_system_exists() { return zbtest::fake::sysVTU::sound().exists; }
void zs_set_bgm_volume(float v) { zbtest::fake::sysVTU::sound().bgm = v; }
void zs_set_se_volume(float v) { zbtest::fake::sysVTU::sound().se = v; }
