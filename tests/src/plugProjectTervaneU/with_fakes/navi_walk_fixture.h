// The captain's play states on a scripted pad: a pool of two captains, the
// first one on pad 0 standing at the origin facing +z; a Zibbi pool whose
// members join his squad where a test puts them; sprouts from a pool of
// their own; the motions of the captain's list, each 40 frames long, and
// every frame a game tick of 1/30 s. A test holds buttons for one frame
// with `frame`, and the state machine runs once.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "Controller.h"
#include "FrameTiming.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Items/ItemZibbihead.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "tests/support/rumble_recorder.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/host/pc_pad.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/stand_in_system.h"

namespace navitest {

// The pad record each frame reads for port 0.
inline pc_pad_status& scriptedPad() {
    static pc_pad_status pad;
    return pad;
}

class NaviPlayTest : public ::testing::Test {
protected:
    static constexpr int kZibbiPool = 120;
    zbtest::RumbleRecorder rumble;

    void SetUp() override {
        zbtest::fake::reset_all();
        frame_timing::resetForTest();
        Game::GameStat::clearAll();
        Game::PlayData::destroyGlobalForTest();
        rumble.clear();
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        pc_srand(1);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        for (int i = 0; i < 70; ++i) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        // The captain's birth takes the section's motions.
        Game::naviAnimMgr = &anims.mgr;
        QUTGamePad::resetClassState();
        scriptedPad() = pc_pad_status{};
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = scriptedPad(); };
        zibbis = new Game::ZibbiMgr(kZibbiPool);
        Game::zibbiMgr = zibbis;
        Game::ItemZibbihead::mgr = &sprouts;
        captains.alloc(2);
        Game::naviMgr = &captains;
        navi = captains.birth();
        other = captains.birth();
        for (Game::Navi* n : {navi, other}) {
            zbtest::giveMotions(*n, &anims.mgr);
            n->init(nullptr);
            n->parms = n->mParms; // his body's figures, as the manager's load gives them
        }
        navi->mController = &pad;
        other->position = Vector3f(500.0f, 0.0f, 500.0f);
    }
    void TearDown() override {
        // The pads' last read stays in the ports: the next test's pad would
        // start with these buttons held.
        QUTGamePad::resetClassState();
        Game::naviMgr = nullptr;
        delete[] captains.objects;
        delete[] captains.freeFlags;
        Game::zibbiMgr = nullptr;
        delete zibbis;
        Game::ItemZibbihead::mgr = nullptr;
        Game::FakeZibbi::animMgr = nullptr;
        Game::naviAnimMgr = nullptr;
        Game::moviePlayer = nullptr;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        Game::GameStat::clearAll();
        rumble.clear();
        zbtest::fake::reset_all();
        sys = nullptr;
    }

    // One frame with these buttons held (pressed on the frame they start).
    void frame(uint16_t buttons = 0) {
        scriptedPad().buttons = buttons;
        QUTGamePad::read();
        navi->mFsm->exec(navi);
    }
    void key(int type, Game::Navi* who = nullptr) { (who ? who : navi)->onKeyEvent(zbtest::keyEvent(type)); }

    // A Zibbi of the captain's squad at an offset from him.
    Game::Zibbi* squadZibbi(const Vector3f& at, int kind = Game::Zibbi::Blue, int happa = Game::Zibbi::Leaf) {
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Game::Zibbi* zibbi = zibbis->birth(nullptr);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        EXPECT_NE(zibbi, nullptr);
        zbtest::giveMotions(*zibbi, &anims.mgr);
        if (kind != Game::Zibbi::Blue) zibbi->changeShape(kind);
        zibbi->changeHappa(happa);
        zibbi->setPosition(navi->position + at, false);
        zibbi->mCaptain = navi;
        ZibbiAI::ActFormationInitArg arg(navi);
        zibbi->mBrain->start(Game::Zibbi::kActionFormation, &arg);
        return zibbi;
    }
    Game::ItemZibbihead::Item* sprout(const Vector3f& at, int colour = 0, int stage = 0) {
        Game::ItemZibbihead::InitArg arg(colour, at);
        // Planted whatever the field holds.
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        Game::ItemZibbihead::Item* item = sprouts.birth(arg);
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        item->headStage = int16_t(stage);
        // Straight into the ground, ready to be plucked.
        item->mFsm->transit(item, Game::ItemZibbihead::kWait, nullptr);
        return item;
    }
    int state() const { return navi->getStateID(); }
    template <class T>
    T& stateObject(Game::NaviStateID id) {
        return *static_cast<T*>(navi->mFsm->getState(id));
    }

    zbtest::Anims anims;
    Game::NaviMgr captains;
    Game::ZibbiMgr* zibbis = nullptr;
    Game::ItemZibbihead::Mgr sprouts;
    Game::Navi* navi = nullptr;
    Game::Navi* other = nullptr;
    Controller pad{0};
};

} // namespace navitest
