#include "tests/support/fakes/include/Game/hooks/quirks.h"

#include "Game/hooks/quirks.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
Anims g_anims;
const ResetRegistration g_reset([] { g_anims = Anims{}; });
} // namespace
Anims& anims() { return g_anims; }
} // namespace zbtest::fake::game

int bw_anims_enabled() { return zbtest::fake::game::anims().enabled; }
void bw_anims_pose_zibbi(int index) { zbtest::fake::game::anims().posed.push_back(index); }
void bw_anims_restore_game_pose() { ++zbtest::fake::game::anims().restores; }
