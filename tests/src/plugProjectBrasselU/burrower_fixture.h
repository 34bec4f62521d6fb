// The buried burrowers' tests share these: an enemy with its parameter set
// and long animations, stepped frame by frame with the key events given;
// captains out of sight; Zibbis of the game's manager that bites take in.
#pragma once

#include <vector>

#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "tests/src/plugProjectBrasselU/floater_fixture.h"
#include "tests/support/captain_pool.h"

namespace zbtest {

template <class Species, class ParmSet>
struct TestBurrower : FloaterAnims, Species {
    TestBurrower() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
        this->initMouthSlots();
    }
    ~TestBurrower() override { this->soundObj = nullptr; }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) { bearAt(*this, at); }
    void frame(int key = -1) { step(*this, key); }
    int state() { return this->getStateID(); }
    Game::EnemyParmsBase::Parms& general() { return parmSet.general; }

    ParmSet parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
};

// Captains out of everyone's sight unless a test brings them near.
struct FarCaptains : Captains {
    FarCaptains() {
        first->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
        second->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
    }
};

// Zibbis of the game's Zibbi manager, standing on a floor, in a game where
// bites take Zibbis in (demo flag 39) rather than knock them away.
struct LiveZibbis {
    explicit LiveZibbis(int n) : pool(n) {
        Game::PlayData::destroyGlobalForTest();
        Game::playData().setDemoFlag(39);
        // Motions for whatever state a bite hands them.
        for (int i = 0; i < 120; ++i) motions.add(30);
        Game::zibbiMgr = &pool;
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthAlways;
        for (int i = 0; i < n; ++i) {
            Game::Zibbi* z = pool.birth(nullptr);
            giveMotions(*z, &motions.mgr);
            z->init(nullptr);
            z->floorTriangle = &floor;
            z->setPosition(Vector3f(0.0f, 0.0f, 9000.0f), false);
            all.push_back(z);
        }
        Game::ZibbiMgr::sBirthMode = Game::ZibbiMgr::kBirthLimited;
    }
    ~LiveZibbis() {
        for (Game::Zibbi* z : all)
            if (z->isStickTo()) z->endStick();
        Game::zibbiMgr = nullptr;
        Game::PlayData::destroyGlobalForTest();
    }
    LiveZibbis(const LiveZibbis&) = delete;
    LiveZibbis& operator=(const LiveZibbis&) = delete;
    Game::Zibbi* operator[](int i) { return all[size_t(i)]; }

    Anims motions;
    Game::ZibbiMgr pool;
    Sys::Triangle floor;
    std::vector<Game::Zibbi*> all;
};

} // namespace zbtest
