// A Kurage or OniKurage of the species' tests (and a vent, below): its parameter set, long
// animations (so that frames past 95 exist), Zibbi and captain stubs in
// place of the managers and the cell pyramid, a "suck" part at a fixed
// place below the body, frames stepped with key events as the animator
// delivers them.
#pragma once

#include <deque>
#include <vector>

#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Fauna/Kurage.h"
#include "ZSM/ObjMgr.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"

namespace zbtest {

// A Zibbi or captain that lives, stands where told and, for a seize, takes
// the mouth part it was given as the real captain does.
struct Body : InteractionStub {
    explicit Body(int kind, const Vector3f& at_ = Vector3f(0.0f, 0.0f, 0.0f)) : InteractionStub(kind) {
        flags |= kFlagAlive;
        at = at_;
    }
    bool stimulate(Game::Interaction& interaction) override {
        const bool taken = InteractionStub::stimulate(interaction);
        if (!taken) return false;
        if (auto* seize = dynamic_cast<Game::InteractSarai*>(&interaction)) {
            mouth = static_cast<MouthCollPart*>(seize->mCollPart);
            mouth->stuckCreature = this;
        }
        // A flick lets go of whatever held it.
        if (dynamic_cast<Game::InteractFlick*>(&interaction) && mouth) {
            releasedAt = mouth->offset;
            mouth->stuckCreature = nullptr;
            mouth = nullptr;
        }
        if (auto* blow = dynamic_cast<Game::InteractBomb*>(&interaction)) bombDamage = blow->mDamage;
        return true;
    }
    ZSM::CreatureObj* getSoundCreatureObj() override { return voice; }
    int sent(const char* typeName) const {
        int n = 0;
        for (const char* r : received) n += std::string(r).find(typeName) != std::string::npos;
        return n;
    }
    MouthCollPart* mouth = nullptr;
    Vector3f releasedAt;
    float bombDamage = -1.0f;
    ZSM::CreatureObj* voice = nullptr;
};

// A new life at the point, facing +z.
inline void bearAt(Game::EnemyBase& e, const Vector3f& at) {
    e.onBirth(at, 0.0f);
    e.init(nullptr);
}

// One frame, with the key event of that type arriving in it (-1: none).
inline void step(Game::EnemyBase& e, int key) {
    if (key >= 0) e.onKeyEvent(keyEvent(key));
    e.doUpdate();
    e.animKeyEvent->pending = 0;
}

struct FloaterAnims {
    FloaterAnims() {
        for (int i = 0; i < 12; ++i) anims.add(130);
    }
    Anims anims;
};

template <class Species>
struct TestFloater : FloaterAnims, Species {
    TestFloater() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestFloater() override { this->soundObj = nullptr; }

    void gatherZibbis(std::vector<Game::Creature*>& out) override {
        out.clear();
        for (Body* z : zibbis) out.push_back(z);
    }
    void gatherTargets(float, std::vector<Game::Creature*>& out) override {
        out.clear();
        for (Game::Creature* c : targets()) out.push_back(c);
    }
    int heavyClingers() override { return heavy; }
    bool suckPoint(Vector3f& out) override {
        if (!hasSuck) return false;
        out = this->position + Vector3f(0.0f, -20.0f, 0.0f);
        return true;
    }
    virtual std::vector<Game::Creature*> targets() {
        return std::vector<Game::Creature*>(zibbis.begin(), zibbis.end());
    }

    void bear(const Vector3f& at = Vector3f(0.0f, 100.0f, 0.0f)) { bearAt(*this, at); }
    void frame(int key = -1) { step(*this, key); }
    int state() { return this->getStateID(); }

    Game::Floater::Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
    std::vector<Body*> zibbis;
    int heavy = 0;
    bool hasSuck = true;
};

using TestKurage = TestFloater<Game::Kurage::Obj>;

struct TestOniKurage : TestFloater<Game::OniKurage::Obj> {
    void gatherCaptains(std::vector<Game::Creature*>& out) override {
        out.clear();
        for (Body* c : captains) out.push_back(c);
    }
    std::vector<Game::Creature*> targets() override {
        std::vector<Game::Creature*> all(captains.begin(), captains.end());
        all.insert(all.end(), zibbis.begin(), zibbis.end());
        return all;
    }
    std::vector<Body*> captains;
};

// A fire, gas or electric vent with its parameter set and animations.
template <class Species>
struct TestVent : FloaterAnims, Species {
    TestVent() {
        this->parms = &parmSet;
        this->soundObj = &sound;
        this->properAnimator.getAnimator().manager = &anims.mgr;
    }
    ~TestVent() override { this->soundObj = nullptr; }
    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) { bearAt(*this, at); }
    void frame(int key = -1) { step(*this, key); }
    typename Species::ParmsType parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBase, nullptr};
};

} // namespace zbtest
