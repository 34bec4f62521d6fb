// A boss of the rolling and burrowing species on its own parameter set, a
// boss sound object and as many motions as its states start, without files
// or model; key events arrive as the animator would hand them over. Also a
// Zibbi that records what it is sent and lets go of what it clings to when
// flicked or blown away.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Zibbi/Zibbi.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/boss_harness.h"

namespace bosstest {

template <class Boss, class SpeciesParms>
struct Rig {
    explicit Rig(int motions, float life = 1000.0f) : lifeAtBirth(life) {
        boss.parms = &parmSet;
        boss.soundObj = &sound;
        parmSet.general.life.value = life;
        for (int i = 0; i < motions; ++i) anims.add(60)->calc = nullptr;
        boss.animator->setAnimMgr(&anims.mgr);
    }
    ~Rig() {
        boss.soundObj = nullptr;
        // The game's heap keeps a blend animator's calculator; here the rig does.
        if (boss.animator && boss.animator->getTypeName() == Game::EnemyAnimatorBase::kTagBlend)
            delete static_cast<Game::EnemyBlendAnimatorBase*>(boss.animator)->blend.calc;
    }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void bear(const Vector3f& at = Vector3f(0.0f, 0.0f, 0.0f)) {
        boss.onBirth(at, 0.0f);
        boss.init(nullptr);
        boss.life = lifeAtBirth;
        boss.signals.clearLog();
    }
    // One run of the boss's behaviour with the key event of that type
    // arriving in it (-1: none).
    void frame(int key = -1) {
        if (key >= 0) {
            boss.animKeyEvent->type = key;
            boss.animKeyEvent->pending = 1;
        }
        boss.doUpdate();
        boss.animKeyEvent->pending = 0;
    }
    int state() { return boss.getStateID(); }

    float lifeAtBirth;
    zbtest::BossWorld world{zbtest::kFrame30};
    zbtest::Anims anims;
    SpeciesParms parmSet;
    Game::EnemySoundObj sound{Game::EnemySoundObj::kBoss, nullptr};
    Boss boss;
};

// A Zibbi of a colour that records each interaction by its class; a flick
// or a blow makes it let go.
struct RecordingZibbi : Game::Zibbi {
    explicit RecordingZibbi(uint8_t kind = Blue) { mKind = kind; }
    bool stimulate(Game::Interaction& interaction) override {
        received.push_back(typeid(interaction).name());
        if (auto* flick = dynamic_cast<Game::InteractFlick*>(&interaction)) {
            lastAngle = flick->mAngle;
            lastKnockback = flick->mKnockback;
            endStick();
        }
        if (auto* blow = dynamic_cast<Game::InteractWind*>(&interaction)) {
            lastVelocity = blow->mVelocity;
            lastDamage = blow->mDamage;
            endStick();
        }
        if (auto* press = dynamic_cast<Game::InteractDamage*>(&interaction)) lastDamage = press->mDamage;
        return true;
    }
    bool got(const std::type_info& type) const {
        for (const char* name : received)
            if (std::string(name) == type.name()) return true;
        return false;
    }

    std::vector<const char*> received;
    float lastAngle = 0.0f;
    float lastKnockback = 0.0f;
    float lastDamage = 0.0f;
    Vector3f lastVelocity{0.0f, 0.0f, 0.0f};
};

} // namespace bosstest
