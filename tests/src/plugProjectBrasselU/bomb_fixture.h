// A bomb rock for the tests of the bomb and of its carriers: its own
// parameter set, a sound object that keeps the last sound, and the two
// animations (the fuse, the blast). Born alive in the wait state.
#pragma once

#include "Game/Fauna/Bomb.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "tests/support/anim_list_fixture.h"

namespace zbtest {

struct BombAnims {
    BombAnims() {
        anims.add(60);
        anims.add(30);
    }
    Anims anims;
};

struct TestBombRock : BombAnims, Game::Bomb::Obj {
    TestBombRock() {
        parms = &parmSet;
        soundObj = &sound;
        properAnimator.getAnimator().manager = &anims.mgr;
        flags |= kFlagAlive;
        fsm->start(this, Game::Bomb::kWait, nullptr);
    }
    ~TestBombRock() override { soundObj = nullptr; }
    // Back to waiting with its fuse frozen, as a fresh bomb.
    void rewait() { fsm->start(this, Game::Bomb::kWait, nullptr); }
    int state() { return getStateID(); }

    Game::Bomb::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
};

} // namespace zbtest
