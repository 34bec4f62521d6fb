// The fixture of the two-player and challenge section's states' tests.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <vector>

#include "Game/PlayData/CommonSaveData.h"
#include "Game/Items/ItemHole.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Sections/VsGameStates.h"
#include "Game/ZibSceneMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Screen/Game2DMgr.h"
#include "System.h"
#include "Game/hooks/overlays.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/stand_in_system.h"

namespace vstest {

using Game::VsGameSection;
using Game::VsGame::FSM;

// The floors the load state was asked to build.
inline int g_floorLoads = 0;
inline void countFloorLoad(Game::VsGameSection*) { ++g_floorLoads; }

// Zibbis on the field: born into a pool of their own, each started in its
// state and alive, with the motions their states play. The pool and the
// motions are the game's while the object lives.
struct FieldZibbis {
    struct Motions {
        Motions() {
            for (int i = 0; i < 57; i++) anims.add(40);
            Game::FakeZibbi::animMgr = &anims.mgr;
        }
        ~Motions() { Game::FakeZibbi::animMgr = nullptr; }
        zbtest::Anims anims;
    };

    explicit FieldZibbis(std::initializer_list<int> states) : pool(int(states.size())) {
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (std::size_t i = 0; i < states.size(); ++i) born.push_back(pool.birth());
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
        auto state = states.begin();
        for (Game::Zibbi* zibbi : born) {
            Game::ZibbiInitArg arg(*state++);
            zibbi->init(&arg);
            zibbi->setAlive(true);
        }
    }

    Motions motions; // outlives the pool, whose Zibbis hold them
    Game::ZibbiMgr pool;
    std::vector<Game::Zibbi*> born;
};

// The two-player and challenge section's states over the pellet lists, with
// the stand-in system, the common save data, the 2D manager and the world's
// update and the battle's start left out.
class VsStates : public pellettest::PelletMgrFixture {
protected:
    void SetUp() override {
        PelletMgrFixture::SetUp();
        sys = zbtest::standInSystem(1.0f / 30.0f);
        sys->commonSaveData = &common;
        Screen::game2DMgr = &screens;
        Game::VsGame::LoadState::floorLoader = countFloorLoad;
        g_floorLoads = 0;
        Game::VsGame::GameState::worldUpdate = [](VsGameSection*) {};
        Game::VsGame::GameState::battleStart = [](VsGameSection*) {};
    }
    void TearDown() override {
        Game::VsGame::LoadState::floorLoader = [](VsGameSection* s) { s->setupFloatMemory(); };
        Game::VsGame::GameState::worldUpdate = [](VsGameSection* s) { s->BaseGameSection::doUpdate(); };
        Game::VsGame::GameState::battleStart = [](VsGameSection* s) { s->setupVsStart(); };
        ZSGame::ZibSceneMgr::resetForTest();
        Screen::game2DMgr = nullptr;
        sys = nullptr;
        PelletMgrFixture::TearDown();
    }
    // A section whose machine is started in the title state.
    void startIn(VsGameSection& section) {
        section.fsm = new FSM;
        section.fsm->init(&section);
        section.fsm->start(&section, FSM::kTitle, nullptr);
    }
    int stateOf(VsGameSection& section) { return section.mCurrentState ? section.mCurrentState->mId : -1; }
    // The title state's three steps to the stage select. The Captains screen
    // it opens on the way is the settings' own (this program links the hook
    // providers); the player leaves it with Start and the stored choices.
    void passTitle(VsGameSection& section) {
        for (int i = 0; i < 3; ++i) {
            section.fsm->exec(&section);
            if (!overlay_captains_is_open()) continue;
            CaptainsState& captains = overlay_captains_state();
            captains.open = false;
            captains.result = kOverlayGoOn;
        }
    }
    // Stage records for the lists: `count` of them, stage numbers from 1.
    void addChallengeStages(VsGameSection& section, int count) {
        section.challengeStages = new Game::ChallengeGame::StageList;
        for (int i = 0; i < count; ++i) {
            auto* stage = new Game::ChallengeGame::StageData;
            stage->stageNumber = i + 1;
            stage->sprayCount0 = 2;
            section.challengeStages->root.add(stage);
        }
    }
    Game::CommonSaveData common;
    Screen::Game2DMgr screens;
};

} // namespace vstest
