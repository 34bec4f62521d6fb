// The stay, land and dead states the four-legged bosses share (BigFoot and
// Damagumo): hidden until a captain or a Zibbi comes within the private
// distance, the landing whose touch-down sets all four feet on the ground,
// and the death with its drop and its fade. A species answers what it does
// its own way through `LeggedStateHost`; what differs only in numbers (the
// state ids, the feet that land one by one) is a parameter of the state.
#pragma once

#include <cstdint>
#include <span>

#include "Game/EnemyStateMachine.h"

namespace Game {

class EnemyBase;
class IKLegSystem;
class WaterBox;

// The key events the legged bosses' animations send, by what they mean.
namespace LeggedKey {
inline constexpr int kTouchDown = 2; // landing: the four feet meet the ground
inline constexpr int kShakeOff = 2;  // shake-off: the clinging Zibbis fly
inline constexpr int kDeathDrop = 2; // death: the treasure and the brood
inline constexpr int kDeathFade = 3; // death: colours and shadows start to go
} // namespace LeggedKey

// What the shared states ask of the boss they run.
class LeggedStateHost {
public:
    virtual ~LeggedStateHost() = default;

    virtual IKLegSystem& legSystem() = 0;
    // No target creature, no target velocity.
    virtual void clearTarget() = 0;
    virtual void clearNextState() = 0;
    // The scale of the joint shadows (and what follows them) while landing.
    virtual void setAppearScale(float to) = 0;
    virtual void growAppearScale() = 0;
    virtual void footDown(int leg, WaterBox* water) = 0;
    virtual void startDeadEffects() = 0;
    // What the boss leaves besides its treasure: the species' brood.
    virtual void releaseBrood() = 0;
    virtual void startDeathFade() = 0;
    // Every frame of the death animation, before its key event.
    virtual void updateDeadFrame() {}
    // The landing is over and the legs walk: the boss is announced.
    virtual void announceLanding() = 0;
};

// The ids of the states the shared ones lead to, and the way from the
// machine's enemy to its host.
struct LeggedStateSet {
    int dead;
    int stay;
    int land;
    int wait;
    int flick;
    LeggedStateHost& (*hostOf)(EnemyBase*);
};

class LeggedDeadState : public EnemyFSMState {
public:
    explicit LeggedDeadState(const LeggedStateSet& set_) : EnemyFSMState(set_.dead, "dead"), set(set_) {}
    void init(EnemyBase* enemy, void*) override;
    void exec(EnemyBase* enemy) override;

    LeggedStateSet set;
};

class LeggedStayState : public EnemyFSMState {
public:
    explicit LeggedStayState(const LeggedStateSet& set_) : EnemyFSMState(set_.stay, "stay"), set(set_) {}
    void init(EnemyBase* enemy, void*) override;
    // Either kind of visitor wakes it alone.
    void exec(EnemyBase* enemy) override;

    LeggedStateSet set;
};

// `laterFeet` lists the legs whose feet land again one by one at the key
// events after the touch-down (the first at key 3); none for a boss whose
// landing has no such keys.
class LeggedLandState : public EnemyFSMState {
public:
    LeggedLandState(const LeggedStateSet& set_, std::span<const int> laterFeet_ = {})
        : EnemyFSMState(set_.land, "land"), set(set_), laterFeet(laterFeet_) {}
    void init(EnemyBase* enemy, void*) override;
    void exec(EnemyBase* enemy) override;
    void cleanup(EnemyBase* enemy) override;

    LeggedStateSet set;
    std::span<const int> laterFeet;
};

} // namespace Game
