// Two born captains in story play, with the motions of their list 40 frames
// each, a system whose frame lasts as the test says, fresh play data and no
// rumble yet; a section that writes down what it is told; a creature that
// writes down the sprays it receives; and a map with a wall ahead, water
// boxes and a ground shape the test gives.
#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/GameMessage.h"
#include "Game/GameSystem.h"
#include "Game/Interaction.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "tests/support/rumble_recorder.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Map/seaMgr.h"
#include "SysShape/AnimMgr.h"
#include "System.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace hurttest {

// What the captains tell their section.
struct RecordingSection : Game::BaseGameSection {
    void onCaptainDown(int index) override { down.push_back(index); }
    bool sendMessage(Game::GameMessage& message) override {
        if (auto* doping = dynamic_cast<Game::GameMessageVsGetDoping*>(&message)) {
            dopings.push_back(*doping);
            if (onDoping) onDoping(*doping);
        }
        return true;
    }
    std::vector<int> down;
    std::vector<Game::GameMessageVsGetDoping> dopings;
    std::function<void(const Game::GameMessageVsGetDoping&)> onDoping;
};

// A body that takes sprays and writes them down.
struct SprayTarget : Game::FakeZibbi {
    bool stimulate(Game::Interaction& interaction) override {
        if (auto* dope = dynamic_cast<Game::InteractDope*>(&interaction)) {
            kinds.push_back(dope->mKind);
            if (onSpray) onSpray();
        }
        return true;
    }
    std::vector<int> kinds;
    std::function<void()> onSpray;
};

// A squad Zibbi that writes down the sprays it receives.
struct SprayedZibbi : Game::Zibbi {
    bool stimulate(Game::Interaction& interaction) override {
        if (auto* dope = dynamic_cast<Game::InteractDope*>(&interaction)) kinds.push_back(dope->mKind);
        return true;
    }
    std::vector<int> kinds;
};

struct NaviHurtTest : zbtest::NaviPoolTest {
    zbtest::RumbleRecorder rumble;
    void SetUp() override {
        frame_timing::resetForTest();
        sys = zbtest::standInSystem(frameTime);
        for (int i = 0; i < 40; ++i) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        Game::naviAnimMgr = &anims.mgr;
        Game::PlayData::destroyGlobalForTest();
        rumble.clear();
        zbtest::NaviPoolTest::SetUp();
        system.mFlags |= Game::GAMESYS_ACTIVE_PLAY;
        system.mSection = &section;
        Game::gameSystem = &system;
    }
    void TearDown() override {
        Game::gameSystem = nullptr;
        Game::moviePlayer = nullptr;
        zbtest::NaviPoolTest::TearDown();
        Game::FakeZibbi::animMgr = nullptr;
        Game::naviAnimMgr = nullptr;
        Game::PlayData::destroyGlobalForTest();
        rumble.clear();
        sys = nullptr;
    }
    // One frame of the captain's current state.
    static void step(Game::Navi* navi) { navi->mFsm->exec(navi); }
    // The running motion ends: another one plays.
    static void endMotion(Game::Navi* navi) { navi->startMotion(31, 31, nullptr, nullptr); }
    void startCutscene() {
        movie.mFlags |= Game::MoviePlayer::kCutscene;
        Game::moviePlayer = &movie;
    }

    float frameTime = 1.0f / 30.0f;
    zbtest::Anims anims;
    Game::GameSystem system{nullptr};
    RecordingSection section;
    Game::MoviePlayer movie;
};

// Flat ground whose height the test shapes, a wall across the z axis at
// `wallZ` (none when not finite), a start point and water boxes.
struct HarnessMap : zbtest::NullMap {
    int traceMove(Game::MoveInfo& info, float) override {
        Sys::Sphere& sphere = *info.sphere;
        if (sphere.center.z + info.velocity->z + sphere.radius > wallZ) {
            info.wallTriangle = &wall;
            return 1;
        }
        sphere.center += *info.velocity;
        return 0;
    }
    float getMinY(const Vector3f& p) override { return ground ? ground(p.x, p.z) : 0.0f; }
    const Matrix34f* getStartMatrix() override { return hasStart ? &start : nullptr; }
    Game::AABBWaterBox* addWater(const Vector3f& lo, const Vector3f& hi, float surface) {
        Game::AABBWaterBox* box = seaMgr->addBox(BoundBox(lo, hi));
        box->surface = surface;
        return box;
    }

    float wallZ = 1e30f;
    Sys::Triangle wall;
    std::function<float(float x, float z)> ground;
    bool hasStart = false;
    Matrix34f start;
};

} // namespace hurttest
