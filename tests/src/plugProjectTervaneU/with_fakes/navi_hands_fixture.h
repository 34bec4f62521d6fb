// The tracked hands' world: the captain and his squad on the scripted pad,
// headset play on with both hands scripted, a ground whose height the test
// sets, enemies of one species manager filed in an installed cell pyramid,
// the lockable item lists, and every hand record fresh.
#pragma once

#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "Game/Items/LockableItems.h"
#include "Game/Navi/NaviHands.h"
#include "Game/ScopeTimer.h"
#include "navi_walk_fixture.h"
#include "tests/src/plugProjectTervaneU/enemy_fixture.h"
#include "tests/support/cell_filing.h"
#include "tests/support/enemy_lists.h"
#include "tests/support/fakes/include/Game/hooks/quirks.h"
#include "tests/support/fakes/include/Game/hooks/vr_controls.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/null_map.h"

namespace handstest {

// Flat at `floor` unless the test gives a ground of its own.
struct GroundMap : zbtest::NullMap {
    float getMinY(const Vector3f& p) override { return ground ? ground(p) : floor; }
    float floor = 0.0f;
    std::function<float(const Vector3f&)> ground;
};

inline const char* kSwitches[] = {"BRIMWATER_LOG_HOLD", "BRIMWATER_LOG_FOLLOW", "BRIMWATER_TEST_HELD_WAITS",
                                  "BRIMWATER_LOG_PUNCH"};

class HandsTest : public navitest::NaviPlayTest {
protected:
    void SetUp() override {
        for (const char* name : kSwitches) unsetenv(name);
        NaviPlayTest::SetUp();
        bw_hands_reset_for_test();
        Game::Navi::resetLeafLogForTest();
        quickThrowArcAssistStats.resetForTest();
        Game::mapMgr = &map;
        enemies.addMgr(5);
        Game::lockableItems = &items;
        zbtest::fake::sysshape::vr().in_play = true;
    }
    void TearDown() override {
        Game::lockableItems = nullptr;
        Game::mapMgr = nullptr;
        bw_hands_reset_for_test();
        for (const char* name : kSwitches) unsetenv(name);
        NaviPlayTest::TearDown();
    }

    static zbtest::fake::game::Hand& hand(int i) { return zbtest::fake::game::hands().hands[i]; }
    static void track(int i, const Vector3f& at, float yaw = 0.0f) {
        hand(i).tracked = true;
        hand(i).position = at;
        hand(i).yaw = yaw;
    }

    // Touch (kind 1) with a reach of 3 and a margin of 0.25.
    int touch(int i, const Vector3f& at, float reach = 3.0f) {
        return bw_hands_take(i, 1, at, at, reach, 0.25f, -1, 0.0f, 0.0f, 0.0f, &hop, &distance);
    }
    int call(int i, const Vector3f& at, int colour = -1, float hopSpeed = 520.0f, float radius = 300.0f) {
        return bw_hands_take(i, 2, at, at, 0.0f, 0.0f, colour, radius, hopSpeed, 30.0f, &hop, &distance);
    }
    // A Zibbi of his squad at a world point.
    Game::Zibbi* member(const Vector3f& at, int kind = Game::Zibbi::Blue) {
        return squadZibbi(at - navi->position, kind);
    }

    enemytest::FakeEnemy& enemy(const Vector3f& at, int kind = 5, float radius = 4.0f) {
        auto& e = fakeEnemies.emplace_back(kind, radius);
        e.putAt(at);
        e.setAlive(true);
        enemies.add(0, &e);
        return e;
    }

    template <class F>
    static std::string captured(F&& run) {
        testing::internal::CaptureStdout();
        run();
        return testing::internal::GetCapturedStdout();
    }

    GroundMap map;
    zbtest::EnemyLists enemies;
    Game::LockableItems items;
    std::deque<enemytest::FakeEnemy> fakeEnemies;
    float hop = -1.0f;
    float distance = -1.0f;
};

} // namespace handstest
