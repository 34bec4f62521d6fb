// A legged boss on its parameter set, a boss sound object and its motions
// without files (each 60 frames with no joint tracks, so the model keeps its
// own pose), in the harness's world, for the species' tests and benchmarks.
#pragma once

#include <vector>

#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"
#include "tests/support/live_emitters.h"

namespace zbtest {

inline constexpr float kLife = 1000.0f;

template <class Obj, class Parms, int kMotions = 4>
struct BossRig {
    BossRig() {
        boss.parms = &parmSet;
        boss.soundObj = &sound;
        parmSet.general.life.value = kLife;
        for (int i = 0; i < kMotions; ++i) anims.add(60)->calc = nullptr;
        boss.animator->setAnimMgr(&anims.mgr);
    }
    ~BossRig() { boss.soundObj = nullptr; }
    BossRig(const BossRig&) = delete;
    BossRig& operator=(const BossRig&) = delete;

    void bear() {
        boss.onBirth(Vector3f(0.0f, 0.0f, 0.0f), 0.0f);
        boss.init(nullptr);
        boss.life = kLife;
        boss.signals.clearLog();
    }
    // The animator's key event of this frame.
    void key(int type) {
        boss.animKeyEvent->type = type;
        boss.animKeyEvent->pending = 1;
    }
    void exec() { boss.machine.exec(&boss); }
    int state() { return boss.machine.getCurrID(&boss); }

    BossWorld world{kFrame30};
    Anims anims;
    Parms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBoss, nullptr};
    Obj boss;
};

// The world's effects, made before the boss and gone after it.
struct WorldEffectsFirst {
    effects::TestWorldEffects effects;
};
// A boss that plays its effects into the world's manager, where the tests
// read its emitters.
template <class Obj, class Parms, int kMotions = 4>
struct EffectsBossRig : WorldEffectsFirst, BossRig<Obj, Parms, kMotions> {};

} // namespace zbtest

namespace zbtest {

// An interaction stub that also keeps each interaction's damage and push
// (0 and zero where the kind has none).
struct HitStub : InteractionStub {
    explicit HitStub(int kind) : InteractionStub(kind) { flags |= kFlagAlive; }
    bool stimulate(Game::Interaction& interaction) override {
        float damage = 0.0f;
        Vector3f push(0.0f, 0.0f, 0.0f);
        if (auto* wind = dynamic_cast<Game::InteractWind*>(&interaction)) {
            damage = wind->mDamage;
            push = wind->mVelocity;
        } else if (auto* attack = dynamic_cast<Game::InteractAttack*>(&interaction)) {
            damage = attack->mDamage;
        } else if (auto* hurt = dynamic_cast<Game::InteractDamage*>(&interaction)) {
            damage = hurt->mDamage;
        } else if (auto* flick = dynamic_cast<Game::InteractFlick*>(&interaction)) {
            damage = flick->mDamage;
        }
        damages.push_back(damage);
        pushes.push_back(push);
        return InteractionStub::stimulate(interaction);
    }
    std::vector<float> damages;
    std::vector<Vector3f> pushes;
};

} // namespace zbtest
