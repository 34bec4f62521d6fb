// A family beetle or frog of the species' tests: its parameter set, an
// animation list holding every index the states start, a scripted search
// (the creature it sees and whether it stands in the line of fire), frames
// stepped with key events delivered as the animator would.
#pragma once

#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Fauna/Frog.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Fauna/Kabuto.h"
#include "efx/TEnemy.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"

namespace zbtest {

struct AnimSet {
    AnimSet() {
        for (int i = 0; i < 14; ++i) anims.add(30);
    }
    Anims anims;
};

template <class Species, class SpeciesParms>
struct Scripted : AnimSet, Species {
    Scripted() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~Scripted() override { this->soundObj = nullptr; }
    Game::Creature* findTarget() override {
        if (seen) Species::alertTimer = 0.0f;
        return seen;
    }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) {
        this->onBirth(at, 0.0f);
        this->init(nullptr);
    }
    // One frame, with the key event of that type arriving in it (-1: none).
    void frame(int key = -1) {
        if (key >= 0) this->onKeyEvent(keyEvent(key));
        this->doUpdate();
        this->animKeyEvent->pending = 0;
    }
    int state() { return this->getStateID(); }

    SpeciesParms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
    Game::Creature* seen = nullptr;
};

template <class Species>
struct ScriptedBeetle : Scripted<Species, Game::Kabuto::Parms> {
    bool isTargetInShotLine() override { return inLine; }
    bool getMouthPosition(Vector3f& out) override {
        if (!hasMouth) return false;
        out = this->position + Vector3f(0.0f, 25.0f, 0.0f);
        return true;
    }
    bool inLine = false;
    bool hasMouth = true;
};

using GreenBeetle = ScriptedBeetle<Game::GreenKabuto::Obj>;
using RedBeetle = ScriptedBeetle<Game::RedKabuto::Obj>;
using FixBeetle = ScriptedBeetle<Game::FixKabuto::Obj>;
using TestFrog = Scripted<Game::Frog::Obj, Game::Frog::Parms>;
using TestMaroFrog = Scripted<Game::MaroFrog::Obj, Game::Frog::Parms>;

} // namespace zbtest
