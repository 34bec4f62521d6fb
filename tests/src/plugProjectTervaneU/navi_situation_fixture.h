// Two born captains in the pool with the captains' motions, a pad on port 0
// fed from a status the test sets, and the fakes the held, carried and
// walk-in states meet: a plain creature for bomb rocks and carrying pellets,
// and a honey drop that writes down what it is offered.
#pragma once

#include <gtest/gtest.h>

#include "CollInfo.h"
#include "Controller.h"
#include "FrameTiming.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "System.h"
#include "pc_port/host/pc_pad.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/stand_in_system.h"

namespace situationtest {

inline pc_pad_status g_pad;

// A creature with no behaviour of its own: a bomb rock in the hands, a
// pellet that carries a captain.
struct Thing : Game::Creature {
    explicit Thing(int16_t type = kTypeRock) { typeID = type; }
    const char* getCreatureName() override { return "thing"; }
    void setVelocity(const Vector3f& v) override { thrown = v; }
    Vector3f thrown;
};

// The grabbing flyer: it holds the captain on its mouth part until it lets
// him go.
struct FakeSarai : Thing {
    FakeSarai() : Thing(kTypeTeki) {}
    bool grab(Game::Navi* navi) {
        Game::InteractSarai grip(this, 0.0f, &mouth, 0);
        return navi->stimulate(grip);
    }
    void letGo(Game::Navi* navi) { navi->endStick(); }
    MouthCollPart mouth;
};

struct Drop : Game::ItemHoney::Item {
    bool stimulate(Game::Interaction& interaction) override {
        if (dynamic_cast<Game::InteractAbsorb*>(&interaction)) ++offers;
        return true;
    }
    int offers = 0;
};

class NaviSituationTest : public ::testing::Test {
protected:
    static constexpr int kMotionCount = 70;

    void SetUp() override {
        zbtest::fake::reset_all();
        frame_timing::resetForTest();
        QUTGamePad::resetClassState();
        g_pad = pc_pad_status{};
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = g_pad; };
        sys = zbtest::standInSystem(kFrameTime);
        for (int i = 0; i < kMotionCount; ++i) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        mgr.alloc(2);
        Game::naviMgr = &mgr;
        navi = mgr.birth();
        other = mgr.birth();
        navi->init(nullptr);
        other->init(nullptr);
        // The captains' own animation manager is the movers' list here.
        for (Game::Navi* n : {navi, other}) {
            n->mainAnimator.manager = &anims.mgr;
            n->lowerAnimator.manager = &anims.mgr;
        }
        navi->mController = &pad;
    }
    void TearDown() override {
        Game::naviMgr = nullptr;
        delete[] mgr.objects;
        delete[] mgr.freeFlags;
        Game::FakeZibbi::animMgr = nullptr;
        sys = nullptr;
        zbtest::fake::reset_all();
        // The next case's pad reads the ports when it is made, before its
        // set-up: it must find them at rest, not with this case's stick.
        QUTGamePad::resetClassState();
        g_pad = pc_pad_status{};
    }
    // The pad as it reads on the next frame.
    void pads(uint16_t buttons, int8_t stickX = 0, int8_t stickY = 0) {
        g_pad.buttons = buttons;
        g_pad.stick_x = stickX;
        g_pad.stick_y = stickY;
        QUTGamePad::read();
    }
    void frame() { navi->currState()->exec(navi); }
    void key(int type) { navi->onKeyEvent(zbtest::keyEvent(type)); }
    int state() const { return navi->getStateID(); }

    static constexpr float kFrameTime = 1.0f / 30.0f;
    zbtest::Anims anims;
    Game::NaviMgr mgr;
    Game::Navi* navi = nullptr;
    Game::Navi* other = nullptr;
    Controller pad{0};
};

} // namespace situationtest
