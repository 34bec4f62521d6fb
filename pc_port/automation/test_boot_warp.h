// The test boot's warps: a few seconds into each stage the frame driver
// (test_boot_frame.cpp) puts the active captain beside the kind of place
// BRIMWATER_WARP names, or brings a treasure or a number pellet beside the
// ship with his squad already carrying it. The placement routine here also
// serves the cave automation. Main thread only.
#pragma once

#include <cstdint>

#include "Vector3.h"

namespace Game {
class Navi;
}

// What BRIMWATER_WARP asks for; the number is the kind the log and the
// cave automation speak of.
enum TestBootWarpKind : std::int32_t {
    kWarpNone = 0,
    kWarpHole = 1,
    kWarpGeyser = 2,
    kWarpCave = 3,
    kWarpShip = 4,
    kWarpTreasure = 5,
    kWarpEnemy = 6,
    kWarpBoss = 7,
    kWarpPellet = 8,
    kWarpOnion = 9,
};

// The run's warp: its kind, for "cave:<id>" the cave id as a tag (first
// character in the top byte; 0 for any cave), and for "enemy:<type>" or
// "boss:<type>" the enemy type it takes (-1 for any).
struct TestBootWarp {
    std::int32_t kind = kWarpNone;
    std::uint32_t caveTag = 0;
    std::int32_t foeType = -1;
};

// Parsed from BRIMWATER_WARP once, on first use.
const TestBootWarp& test_boot_get_warp();

// The bosses of the test boot: the enemy types the cave automation names.
bool test_boot_is_boss(int typeID);

// How far from an enemy of that bounding radius the captain stands: 1.5
// radii but at least 45 for an enemy, 0.8 radii but at least 110 for a boss.
enum class WarpFoe { Enemy, Boss };
float test_boot_warp_foe_distance(WarpFoe foe, float radius);

// The nearest target of kinds 1-4, 6, 7 and 9 to the active captain on the
// ground plane (the first in manager order of equal ones); false for other
// kinds, without a captain or without a target. Kinds 6 and 7 overwrite the
// distance with test_boot_warp_foe_distance's.
bool test_boot_find_warp_target(int kind, Vector3f* point, float* distance);

// The heading the test boot places things along: the head's on the ground
// plane (a unit vector) while VR maps play, else (0, -1), along -z.
void test_boot_heading(float* x, float* z);

// Puts the captain `distance` from the point, looking at it along the head's
// heading (along -z without VR), and his formation squad behind him.
void test_boot_place_captain(Game::Navi* captain, const Vector3f& point, float distance);

// One attempt at the stage's warp at `stageClock` seconds of the stage's
// play; true when the warp of this stage is done (found, given up, or
// nothing to do), false to try again next frame.
bool test_boot_warp_step(float stageClock);

// Tests only: BRIMWATER_WARP is read again on next use.
void test_boot_warp_reset_for_tests();
