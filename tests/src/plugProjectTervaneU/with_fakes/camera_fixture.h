// The camera manager over the play cameras' recording fakes: two cameras in
// their viewports, the captains' targets at the origin, a running game
// system. Shared by the manager's tests and its switch's own process.
#pragma once

#include <gtest/gtest.h>

#include "Game/CameraMgr.h"
#include "Game/CameraParms.h"
#include "Game/GameSystem.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Viewport.h"
#include "tests/src/plugProjectTervaneU/navi_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/plugProjectBrasselU.h"

namespace cameratest {

using Game::CameraMgr;
using zbtest::fake::game::PlayCameraFake;

inline PlayCameraFake& fakeOf(Game::PlayCamera* camera) { return *reinterpret_cast<PlayCameraFake*>(camera); }

// A manager with its default sets and two cameras in their viewports, the
// captains' targets at the origin; a running game system.
class CameraMgrTest : public zbtest::NaviPoolTest {
protected:
    void SetUp() override {
        NaviPoolTest::SetUp();
        zbtest::fake::reset_all();
        CameraMgr::resetForTest();
        Game::gameSystem = &system;
        mgr.mSingleParms = new Game::CameraParms();
        mgr.mBothParms = new Game::CameraParms();
        mgr.mVibrationParms = new Game::VibrationParms();
        for (int i = 0; i < 2; i++) {
            cameras[i] = game_play_camera_make(nullptr);
            viewports[i].setRect(Rectf(0.0f, 0.0f, 640.0f, 480.0f));
            viewports[i].camera = game_play_camera_view(cameras[i]);
            mgr.setViewport(&viewports[i], i);
        }
        mgr.setMode(CameraMgr::kFirst);
        Game::cameraMgr = &mgr;
    }
    void TearDown() override {
        Game::cameraMgr = nullptr;
        Game::gameSystem = nullptr;
        for (Game::PlayCamera* camera : cameras) delete &fakeOf(camera);
        CameraMgr::resetForTest();
        NaviPoolTest::TearDown();
    }
    PlayCameraFake& cam(int i) { return fakeOf(cameras[i]); }

    Game::GameSystem system{nullptr};
    CameraMgr mgr;
    Game::PlayCamera* cameras[2] = {};
    Viewport viewports[2];
};

} // namespace cameratest
