// Hitting the creature the Zibbi clings to, in the rhythm of its attack
// motion: the motion's key events open and close a hit window, each window
// delivers one attack, and a further key plays the hit's effect and sound.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/Action.h"
#include "SysShape/Animator.h"

namespace ZibbiAI {

class ActStickAttack : public Action, public SysShape::MotionListener {
public:
    // The attack motion unless the caller asks for another.
    static constexpr int kDefaultMotion = 27;
    // The motion's key events.
    enum Key : int { kKeyOpen = 2, kKeyClose = 3, kKeyHitEffect = 100, kKeyEnd = 1000 };
    // What a landed hit looks and sounds like, chosen by the caller.
    enum EffectType : uint8_t {
        kEffectDamage = 0,
        kEffectGate1 = 1,
        kEffectGate2 = 2,
        kEffectElectric = 3,
        kEffectBridge = 4,
        kEffectStone = 5,
        kEffectDig = 6,
        kEffectContact = 7,
    };

    explicit ActStickAttack(Game::Zibbi* zibbi);

    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    Game::Creature* mTarget = nullptr;
    float mDamage = 0.0f;
    bool mWindowOpen = false;
    bool mWasStuck = false;
    bool mMotionFinished = false;
    bool mHitDone = false;
    bool mLastHitLanded = false;
    uint8_t mEffectType = kEffectDamage;
    int mMotion = kDefaultMotion;

private:
    void hit();
    void playHitEffect();
    void playCountedHit(uint32_t sound);
    void showCountedHit();
    void playStoneHit();
};

} // namespace ZibbiAI
