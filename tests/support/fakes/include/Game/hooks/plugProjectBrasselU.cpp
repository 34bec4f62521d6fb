#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"

#include "Game/hooks/plugProjectBrasselU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
CaveGen g_caveGen;
const ResetRegistration g_reset([] { g_caveGen = CaveGen{}; });
} // namespace
CaveGen& caveGen() { return g_caveGen; }
} // namespace zbtest::fake::game

void cave_gen_create(Game::CaveFloorReceiver& roomMap, Game::MapUnitInterface*, int unitCount,
                     Game::Cave::FloorInfo* floor, bool lastFloor, Game::Cave::EditMapSet*) {
    auto& fake = zbtest::fake::game::caveGen();
    ++fake.creates;
    fake.unitCount = unitCount;
    fake.floor = floor;
    fake.lastFloor = lastFloor;
    if (fake.create) fake.create(roomMap);
}

void cave_gen_setup_rooms(Game::CaveFloorReceiver& roomMap) {
    auto& fake = zbtest::fake::game::caveGen();
    ++fake.setups;
    if (fake.setupRooms) fake.setupRooms(roomMap);
}

void cave_gen_bind_textures(Game::CaveFloorReceiver&) { ++zbtest::fake::game::caveGen().binds; }

void cave_gen_destroy() { ++zbtest::fake::game::caveGen().destroys; }

// The shadow manager keeps its recording drawers.
Game::CylinderBase* game_make_shadow_cylinder(int, Game::ShadowParms*, const uint8_t*) { return nullptr; }
