// A play camera following the first captain of the captain-at-play fixture:
// his pad fed from `pads`, the camera's parameter sets at their defaults, a
// system whose frame lasts as long as the test says, the fakes of the
// settings, the sound and the VR view reset around each test.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "Game/CameraParms.h"
#include "Game/Map/MapMgr.h"
#include "Game/PlayCamera.h"
#include "Sys/Triangle.h"
#include "System.h"
#include "tests/src/plugProjectTervaneU/with_fakes/navi_pad_feed.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/support/fakes/include/Game/hooks/vr_view.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/fakes/pc_port/host/hooks/settings.h"
#include "tests/support/null_map.h"
#include "tests/support/stand_in_system.h"

namespace zbtest {

// Ground of `height` under every point farther than `from` behind the
// origin along +z (the side the camera looks from at azimuth 0).
struct WallMap : NullMap {
    float from = 1.0e9f;
    float height = 0.0f;
    Sys::Triangle triangle;
    void getCurrTri(Game::CurrTriInfo& info) override {
        if (info.position.z < from) return;
        info.triangle = &triangle;
        info.lowestHeight = info.highestHeight = height;
    }
};

class PlayCameraTest : public naviplay::FedNaviPlay {
protected:
    static constexpr float kHz30 = 1.0f / 30.0f;

    void SetUp() override {
        FedNaviPlay::SetUp();
        sys = standInSystem(kHz30);
        Game::PlayCamera::resetPlayerTablesForTest();
        first->setPosition(Vector3f(0.0f, 0.0f, 0.0f), false);
        first->faceDir = kPi; // facing -z: the camera stands behind him at azimuth 0
        first->whistle.offset = Vector3f(0.0f, 0.0f, -40.0f);
        camera = std::make_unique<Game::PlayCamera>(first);
        camera->setCameraParms(&parms);
        camera->setVibrationParms(&vibration);
        camera->init();
        fake::sysVTU::sound() = fake::sysVTU::Sound{};
    }
    void TearDown() override {
        camera.reset();
        Game::mapMgr = nullptr;
        sys = nullptr;
        Game::PlayCamera::resetPlayerTablesForTest();
        FedNaviPlay::TearDown();
    }

    void setFrameTime(float t) { sys->deltaTime = t; }
    // One frame with these buttons held (and the L trigger's raw value).
    uint32_t frame(uint16_t held = 0, uint8_t lTrigger = 0, int8_t stickX = 0) {
        pads[0].buttons = held;
        pads[0].trigger_left = lTrigger;
        pads[0].stick_x = stickX;
        readPads();
        camera->update();
        return camera->mInput;
    }
    // Frames for `seconds` at the current frame time.
    void run(float seconds, uint16_t held = 0) {
        const int n = int(seconds / sys->deltaTime + 0.5f);
        for (int i = 0; i < n; ++i) frame(held);
    }
    int sounds(const char* line) const { return fake::sysVTU::sound().log.count(line); }

    Game::CameraParms parms;
    Game::VibrationParms vibration;
    std::unique_ptr<Game::PlayCamera> camera;
};

} // namespace zbtest
