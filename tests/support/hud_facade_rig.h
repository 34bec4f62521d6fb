// The game's 2D facade over the surface HUD (scene 10000), with a
// synchronous loader serving the archives a test gives and the pad of port
// 0 pressed frame by frame; at 60 frames a second every other frame carries
// a game tick. For the tests of the screens the game opens over its HUD.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "FrameTiming.h"
#include "LoadResource.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace zbtest {

using ServedArchive = std::pair<const char*, std::vector<std::uint8_t>>;

class HudFacadeMgr final : public newScreen::Mgr {
public:
    explicit HudFacadeMgr(const std::vector<ServedArchive>& archives) {
        setLoader(loader);
        for (const auto& [name, bytes] : archives) loader.serve(name, bytes);
        createSceneHeap();
    }
    SyncSceneLoader loader;
};

struct HudFacadeRig {
    static inline pc_pad_status pressedNow{};

    HudFacadeRig(float frameTime, const std::vector<ServedArchive>& archives)
        : mgr(new HudFacadeMgr(archives)), framesPerTick(frameTime < 1.0f / 45.0f ? 2 : 1) {
        sys = standInSystem(frameTime);
        LoadResource::Mgr::create();
        fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = pressedNow; };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
        mgr->setScene(::Screen::SetSceneArg(10000, ::Screen::SwitchTiming::Immediate, ::Screen::Backup::Drop));
        mgr->startScene(nullptr);
        for (int i = 0; i < 5; ++i) frame();
    }
    void frame(std::uint16_t pressed = 0) {
        pressedNow.buttons = pressed;
        QUTGamePad::read();
        frame_timing::setForTest(1.0f / float(framesPerTick), frameCount++ % framesPerTick == 0);
        facade.update();
    }
    // The current scene's object of the name while the scene is of the type.
    template <typename Obj>
    Obj* current(int sceneType, const char* name) {
        ::Screen::SceneBase* scene = mgr->getCurrentScene();
        if (!scene || mgr->getCurrentSceneType() != sceneType) return nullptr;
        return static_cast<Obj*>(scene->findObj(name));
    }

    QUTGamePad pad{0};
    newScreen::Facade facade;
    HudFacadeMgr* mgr;
    int framesPerTick;
    int frameCount = 0;
};

} // namespace zbtest
