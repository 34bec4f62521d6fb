/*
 * Answers the animation and poke hooks from two file-local records, which tests set and read
 * through anims() and quirks(). The hooks write their calls back into the same records, and the
 * reset lambda returns both to their defaults.
 */
#include "tests/support/fakes/include/Game/hooks/quirks.h"

#include "Game/hooks/quirks.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
Anims g_anims;
Quirks g_quirks;
const ResetRegistration g_reset([] {
    g_anims = Anims{};
    g_quirks = Quirks{};
});
} // namespace
Anims& anims() { return g_anims; }
Quirks& quirks() { return g_quirks; }
} // namespace zbtest::fake::game

int bw_anims_enabled() { return zbtest::fake::game::anims().enabled; }
void bw_anims_pose_zibbi(int index) { zbtest::fake::game::anims().posed.push_back(index); }
void bw_anims_restore_game_pose() { ++zbtest::fake::game::anims().restores; }

int bw_quirks_take_poke(float, float, float) {
    auto& q = zbtest::fake::game::quirks();
    // Counted before the answer, so a declined poke shows too.
    ++q.pokes;
    return q.pokeAnswer;
}
