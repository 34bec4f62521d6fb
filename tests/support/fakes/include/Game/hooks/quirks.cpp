#include "tests/support/fakes/include/Game/hooks/quirks.h"

#include "Game/hooks/quirks.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
Quirks g_quirks;
const ResetRegistration g_reset([] { g_quirks = Quirks{}; });
} // namespace
Quirks& quirks() { return g_quirks; }
} // namespace zbtest::fake::game

int bw_quirks_take_poke(float, float, float) {
    auto& q = zbtest::fake::game::quirks();
    ++q.pokes;
    return q.pokeAnswer;
}
