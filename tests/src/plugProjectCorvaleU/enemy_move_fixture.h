// An enemy on a map whose trace the test scripts, with the frame time set:
// the movement, water and helper tests share it.
#pragma once

#include <cmath>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Map/MapMgr.h"
#include "Game/Map/seaMgr.h"
#include "Sys/Sphere.h"
#include "efx/TEnemy.h"
#include "tests/support/fake_trace_map.h"
#include "tests/support/live_emitters.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/test_enemy.h"

namespace elifetest {

// An enemy with the general parameters and a landing effect of scale 1.
struct MovingEnemy : zbtest::TestEnemy {
    MovingEnemy() : TestEnemy(7) {
        parms = &parmSet;
        parmSet.general.mapCollRadius.value = 10.0f;
        parmSet.property.accel.value = 0.5f;
        soundObj = &sound;
    }
    ~MovingEnemy() override { soundObj = nullptr; }
    float getDownSmokeScale() override { return smokeScale; }
    void startWaterEffect() override { ++waterStarts; }
    void finishWaterEffect() override { ++waterEnds; }
    void bear(const Vector3f& at) {
        onBirth(at, 0.0f);
        init(nullptr);
        // Always seen, so the simulation always has view work.
        statusFlags &= ~uint32_t(ViewCulling);
    }

    Game::EnemyParmsBase parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
    float smokeScale = 1.0f;
    int waterStarts = 0;
    int waterEnds = 0;
};

// The frame time and map of one test; both are put back afterwards.
struct World {
    explicit World(float frameTime) {
        sys = zbtest::standInSystem(frameTime);
        Game::mapMgr = &map;
        Game::resetEnemyDiagnosticsForTest();
    }
    ~World() {
        Game::mapMgr = nullptr;
        sys = nullptr;
    }
    zbtest::FakeTraceMap map;
    zbtest::effects::TestWorldEffects effects;
};

inline bool near(float a, float b, float tolerance = 1e-4f) { return std::fabs(a - b) <= tolerance; }

} // namespace elifetest
