// The brain's Battle action: two Zibbis of the two-player battle mode fight
// each other, strike by strike, until one of them falls.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/Action.h"
#include "Game/ZibbiAI/Primitives.h"
#include "SysShape/Animator.h"

namespace ZibbiAI {

class ActBattle : public Action, public virtual SysShape::MotionListener {
public:
    enum State : uint8_t { kApproaching = 0, kStriking = 1 };
    // Flag bit: this Zibbi still fights.
    static constexpr uint8_t kLeader = 0x2;
    static constexpr int kStrikeMotion = 64;
    static constexpr int kStrikeMotionAlt = 65;
    // The motion's key event on which the strike lands.
    static constexpr int kKeyHit = 2;
    // More completed strikes than this plus a draw below 2.2 fell the opponent.
    static constexpr int kStrikesToWin = 5;
    static constexpr float kStrikeSpread = 2.2f;
    static constexpr float kRingRadius = 10.0f;
    // The push that clears bystanders out of the ring.
    static constexpr float kClearSpeed = 50.0f;
    static constexpr float kClearRise = 100.0f;
    static constexpr float kFlickSpeed = 60.0f;

    explicit ActBattle(Game::Zibbi* parent);
    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override { mOpponent = nullptr; }
    void startEmotion() override { startZibbiEmotion(mParent, 1); }
    void onCreatureHit(Game::Zibbi*, Game::CollEvent&) override {}
    void onKeyEvent(const SysShape::KeyEvent& event) override;

    bool leads() const { return (mFlags & kLeader) != 0; }

    Game::Zibbi* mOpponent = nullptr;
    uint8_t mState = kApproaching;
    ActApproachPos mApproach;
    uint8_t mFlags = 0;
    uint8_t mHitCount = 0;

private:
    void startApproach();
    void clearRing();
    void onStrikeLands();
    void onStrikeEnds();
    // The opponent's side of a strike that landed on it.
    void takeHit();
};

} // namespace ZibbiAI
