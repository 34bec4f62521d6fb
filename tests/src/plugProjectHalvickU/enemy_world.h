// The world this module's creatures run in under test: the system's frame at
// thirty a second, a flat map, frame timing at its own rate with a tick due,
// the random numbers from one seed and the first notes not yet given, put
// back as they were afterwards.
#pragma once

#include "FrameTiming.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Map/MapMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace halvicktest {

constexpr float kEnemyFrame = 1.0f / 30.0f;

struct EnemyWorld {
    EnemyWorld() {
        sys = zbtest::standInSystem(kEnemyFrame);
        Game::mapMgr = &map;
        frame_timing::setForTest(1.0f, true);
        pc_srand(1);
        Game::EnemyFunc::resetFirstNotesForTest();
    }
    ~EnemyWorld() {
        Game::mapMgr = nullptr;
        frame_timing::resetForTest();
    }
    EnemyWorld(const EnemyWorld&) = delete;
    EnemyWorld& operator=(const EnemyWorld&) = delete;

    zbtest::NullMap map;
};

} // namespace halvicktest
