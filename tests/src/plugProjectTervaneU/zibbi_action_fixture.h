// A Zibbi born as the manager births it, with the manager's parameter set
// and a system whose frame lasts as long as the test says: the ground the
// movement primitives and the formation action stand on.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "FrameTiming.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "System.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/stand_in_system.h"

namespace actiontest {

struct ZibbiActionTest : ::testing::Test {
    void SetUp() override {
        frame_timing::resetForTest(); // every frame a game tick, time scale 1
        Game::GameStat::clearAll();
        sys = zbtest::standInSystem(frameTime);
        // The motions of the movers' list, each 40 frames long.
        for (int i = 0; i < 63; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        zbtest::giveMotions(zibbi, &anims.mgr);
        zibbi.init(nullptr);
    }
    void TearDown() override {
        Game::FakeZibbi::animMgr = nullptr;
        sys = nullptr;
        Game::GameStat::clearAll();
    }
    void setFrameTime(float t) { sys->deltaTime = t; }

    float frameTime = 1.0f / 30.0f;
    zbtest::Anims anims;
    Game::ZibbiMgr mgr;
    Game::Zibbi zibbi;
};

inline bool isFinite(const Vector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace actiontest
