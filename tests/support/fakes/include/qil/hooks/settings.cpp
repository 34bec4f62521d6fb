/*
 * Scripts the New Game screen: opening it only adds to a count, and the result and hard answers
 * are available at once, even before an open.
 */
#include "tests/support/fakes/include/qil/hooks/settings.h"

#include "qil/hooks/settings.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::qil {
namespace {
NewGame g_newGame;
const ResetRegistration g_reset([] { g_newGame = NewGame{}; });
} // namespace
NewGame& newGame() { return g_newGame; }
} // namespace zbtest::fake::qil

void overlay_newgame_open() { ++zbtest::fake::qil::newGame().opens; }
int overlay_newgame_result() { return zbtest::fake::qil::newGame().result; }
bool overlay_newgame_hard() { return zbtest::fake::qil::newGame().hard; }
