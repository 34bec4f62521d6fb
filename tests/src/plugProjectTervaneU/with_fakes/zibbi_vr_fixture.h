// The headset services' ground: a game section with its game system, a pool
// of two captains (the first on a pad, at the origin), a Zibbi pool of 16 on
// a flat map, the motions every Zibbi and captain plays (40 frames each),
// frames of 1/30 s, the headset player in play, and every headset record
// and fake as at start.
#pragma once

#include <gtest/gtest.h>

#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/PlayData/GameStat.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiVr.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/stand_in_system.h"

namespace vrtest {

class ZibbiVrTest : public ::testing::Test {
protected:
    static constexpr int kPool = 16;

    void SetUp() override {
        zbtest::fake::reset_all();
        frame_timing::resetForTest();
        Game::GameStat::clearAll();
        Game::PlayData::destroyGlobalForTest();
        Game::ZibbiMgr::resetVrForTest();
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        pc_srand(1);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        for (int i = 0; i < 70; ++i) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        Game::naviAnimMgr = &anims.mgr;
        Game::mapMgr = &ground.map;
        Game::gameSystem = &system;
        zibbis = new Game::ZibbiMgr(kPool);
        captains.alloc(2);
        Game::naviMgr = &captains;
        navi = captains.birth();
        other = captains.birth();
        for (Game::Navi* n : {navi, other}) {
            zbtest::giveMotions(*n, &anims.mgr);
            n->init(nullptr);
        }
        navi->mController = &pad;
        other->setPosition(Vector3f(500.0f, 0.0f, 500.0f), false);
        zbtest::fake::sysshape::vr().in_play = true;
    }
    void TearDown() override {
        Game::naviMgr = nullptr;
        delete[] captains.objects;
        delete[] captains.freeFlags;
        delete zibbis;
        Game::zibbiMgr = nullptr;
        Game::gameSystem = nullptr;
        Game::mapMgr = nullptr;
        Game::FakeZibbi::animMgr = nullptr;
        Game::naviAnimMgr = nullptr;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        Game::ZibbiMgr::resetVrForTest();
        Game::GameStat::clearAll();
        zbtest::fake::reset_all();
        sys = nullptr;
    }

    // A Zibbi born in WALK, still, at the point.
    Game::Zibbi* born(const Vector3f& at, int kind = Game::Zibbi::Blue) {
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Game::Zibbi* z = zibbis->birth(nullptr);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        EXPECT_NE(z, nullptr);
        zbtest::giveMotions(*z, &anims.mgr);
        if (kind != Game::Zibbi::Blue) z->changeShape(kind);
        z->setPosition(at, false);
        z->velocity = Vector3f();
        z->targetVelocity = Vector3f();
        return z;
    }
    // The stand motion, after the action's own start.
    static Game::Zibbi* standing(Game::Zibbi* z) {
        z->startMotion(Game::FakeZibbi::kMotionStand, Game::FakeZibbi::kMotionStand, nullptr, nullptr);
        return z;
    }
    // The same, in the squad of `captain` (the first captain by default).
    Game::Zibbi* squad(const Vector3f& at, int kind = Game::Zibbi::Blue, Game::Navi* captain = nullptr) {
        Game::Zibbi* z = born(at, kind);
        z->mCaptain = captain ? captain : navi;
        ZibbiAI::ActFormationInitArg arg(z->mCaptain);
        z->mBrain->start(Game::Zibbi::kActionFormation, &arg);
        return standing(z);
    }
    Game::Zibbi* free(const Vector3f& at, int kind = Game::Zibbi::Blue) {
        Game::Zibbi* z = born(at, kind);
        z->mBrain->start(Game::Zibbi::kActionFree, nullptr);
        return standing(z);
    }
    int indexOf(const Game::Zibbi* z) const { return int(z - zibbis->objects); }

    zbtest::Anims anims;
    zbtest::mapgrid::Map ground{zbtest::mapgrid::floorGrid()};
    Game::BaseGameSection section;
    Game::GameSystem system{&section};
    Game::NaviMgr captains;
    Game::ZibbiMgr* zibbis = nullptr;
    Game::Navi* navi = nullptr;
    Game::Navi* other = nullptr;
    Controller pad{0};
};

} // namespace vrtest
