// Fake of the story's farm stage hooks of include/Game/hooks/plugProjectCorvaleU.h,
// apart from the header's other fakes: a program that links the farms' own
// module takes its small stage file instead and never this one, so the two
// meet no symbol twice.
#include "Game/hooks/plugProjectCorvaleU.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectCorvaleU.h"

void game_farm_mgr_join_stage(bool inCave) { zbtest::fake::game::farms().stageCalls.push_back(inCave ? 2 : 1); }

bool game_farm_mgr_leave_stage() {
    zbtest::fake::game::farms().stageCalls.push_back(3);
    return zbtest::fake::game::farms().present;
}

void game_farm_mgr_clean_up() { ++zbtest::fake::game::farms().cleanUps; }
void game_farm_mgr_forget() { ++zbtest::fake::game::farms().forgets; }
