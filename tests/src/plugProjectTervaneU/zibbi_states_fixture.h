// Zibbis for the state tests: born as the manager births them, with actions
// that write down every start (id, the captain and flags of a squad start,
// the target of a crop), a captain with his parameters, a system whose frame
// lasts as long as the test says, and the rumble, shake and settings records
// emptied.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "FrameTiming.h"
#include "Game/CameraMgr.h"
#include "Game/PlayData/GameStat.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviParms.h"
#include "Game/PlayData/PlayData.h"
#include "tests/support/rumble_recorder.h"
#include "Game/StateMachine.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiSound.h"
#include "Game/Zibbi/ZibbiState.h"
#include "Game/Zibbi/ZibbiStateArgs.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/stand_in_system.h"

namespace statetest {

struct Start {
    int id;
    Game::Creature* creature; // the squad's captain, the crop's target
    int flags;
};

// An action that only notes its starts.
struct StartProbe : ZibbiAI::Action {
    StartProbe(Game::Zibbi* parent, int id_, std::vector<Start>& log_) : Action(parent), id(id_), log(log_) {
        mName = "probe";
    }
    void init(ZibbiAI::ActionArg* arg) override {
        Start s{id, nullptr, -1};
        if (arg && id == ZibbiAI::ACT_Formation) {
            auto* a = static_cast<ZibbiAI::ActFormationInitArg*>(arg);
            s.creature = a->creature;
            s.flags = a->flags;
        } else if (arg && id == ZibbiAI::ACT_Crop) {
            s.creature = static_cast<ZibbiAI::ActCropArg*>(arg)->target;
        }
        log.push_back(s);
    }
    int id;
    std::vector<Start>& log;
};

// A captain state that is only an id.
struct CaptainStateProbe : Game::FSMState<Game::Navi, Game::NaviStateID> {
    explicit CaptainStateProbe(Game::NaviStateID id) : FSMState<Game::Navi, Game::NaviStateID>(id) {}
};

class ZibbiStatesTest : public ::testing::Test {
protected:
    static constexpr int kMotionCount = 58;
    zbtest::RumbleRecorder rumble;

    void SetUp() override {
        frame_timing::resetForTest(); // every frame a game tick
        Game::GameStat::clearAll();
        Game::PlayData::destroyGlobalForTest();
        rumble.clear();
        Game::CameraMgr::resetForTest();
        ZSGame::ZibSceneMgr::resetForTest();
        settings_apply_load_defaults(settings_store);
        pc_srand(1);
        sys = zbtest::standInSystem(1.0f / 30.0f);
        for (int i = 0; i < kMotionCount; i++) anims.add(40);
        Game::FakeZibbi::animMgr = &anims.mgr;
        captain.mParms = &captainParms;
        captain.mIndex = 1;
        captain.setAlive(true);
        birth(zibbi);
    }
    void TearDown() override {
        zibbi.mCurrentState = nullptr;
        captain.mCurrentState = nullptr;
        Game::FakeZibbi::animMgr = nullptr;
        sys = nullptr;
        settings_apply_load_defaults(settings_store);
        Game::GameStat::clearAll();
        Game::PlayData::destroyGlobalForTest();
    }

    // Born in WALK, its squad, free and crop actions noting their starts.
    void birth(Game::Zibbi& z, int kind = Game::Zibbi::Blue, int happa = Game::Zibbi::Leaf) {
        zbtest::giveMotions(z, &anims.mgr);
        z.init(nullptr);
        if (kind != Game::Zibbi::Blue) z.changeShape(kind);
        z.changeHappa(happa);
        for (int id : {ZibbiAI::ACT_Formation, ZibbiAI::ACT_Free, ZibbiAI::ACT_Crop}) {
            delete z.mBrain->mActions[id];
            z.mBrain->mActions[id] = new StartProbe(&z, id, starts);
        }
        starts.clear();
    }
    void enter(Game::Zibbi::StateID id, Game::StateArg* arg = nullptr) { zibbi.mFsm->transit(&zibbi, id, arg); }
    void frame() { zibbi.mFsm->exec(&zibbi); }
    Game::ZibbiState& current() { return *zibbi.getCurrState(); }
    void key(int type) { current().onKeyEvent(&zibbi, zbtest::keyEvent(type)); }
    void captainIn(Game::NaviStateID id) {
        captainState = std::make_unique<CaptainStateProbe>(id);
        captain.mCurrentState = captainState.get();
    }
    uint32_t lastSound() const { return zibbi.mSound ? zibbi.mSound->last.id : 0; }

    zbtest::Anims anims;
    Game::ZibbiMgr mgr;
    Game::NaviParms captainParms;
    Game::Navi captain;
    std::unique_ptr<CaptainStateProbe> captainState;
    std::vector<Start> starts;
    Game::Zibbi zibbi;
};

} // namespace statetest
