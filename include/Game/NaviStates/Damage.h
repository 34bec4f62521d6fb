// The captain hurt: the short hurt reaction after a hit, thrown back through
// the air, fallen from above, knocked to the ground and flattened. Each brings
// him back on his feet; the flick and the fall end on the ground in the
// koke-damage state, which applies their damage.
#pragma once

#include "Game/Navi/NaviState.h"

namespace Game {

// The hit the damaged state shows; the health was already lowered.
struct NaviDamageArg : StateArg {
    explicit NaviDamageArg(float damage_) : damage(damage_) {}
    float damage;
};

// A blow: who dealt it (may be null), the push it gives him and the damage he
// takes once down.
struct NaviFlickInitArg : StateArg {
    NaviFlickInitArg(Creature* source_, const Vector3f& velocity_, float damage_)
        : source(source_), velocity(velocity_), damage(damage_) {}
    Creature* source;
    Vector3f velocity;
    float damage;
};

// Down on the ground: the damage applied when the fall-down motion ends, the
// seconds he lies, and whether the damage comes with the hurt reaction.
struct NaviKokeDamageInitArg : StateArg {
    NaviKokeDamageInitArg(Creature* source_, float damage_, float lieTime_, bool withReaction_)
        : source(source_), damage(damage_), lieTime(lieTime_), withReaction(withReaction_) {}
    Creature* source;
    float damage;
    float lieTime;
    bool withReaction;
};

// The fall's damage.
struct NaviFallMeckArg : StateArg {
    explicit NaviFallMeckArg(float damage_) : damage(damage_) {}
    float damage;
};

class NaviDamagedState : public NaviState {
public:
    NaviDamagedState() : NaviState(NSID_Damaged) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    // Leaving gives him a moment nothing hurts him in.
    void cleanup(Navi* navi) override;
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;
    bool invincible(Navi*) override { return true; }
    bool vsCardUsable() override { return false; }
};

class NaviFlickState : public NaviState {
public:
    enum Phase : int { kFlying = 0, kFalling = 1 };
    NaviFlickState() : NaviState(NSID_Flick) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;
    void onGroundHit(Navi* navi, Sys::Triangle* triangle) override;
    bool pressable() override { return true; }
    bool vsCardUsable() override { return false; }

    int phase = kFlying;
    Creature* source = nullptr;
    Vector3f velocity;
    float damage = 0.0f;

private:
    void fly(Navi* navi);
    void knockDown(Navi* navi, Creature* by);
};

class NaviFallMeckState : public NaviState {
public:
    NaviFallMeckState() : NaviState(NSID_FallMeck) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void onGroundHit(Navi* navi, Sys::Triangle* triangle) override;
    bool pressable() override { return false; }

    float damage = 0.0f;
    int phase = 0; // falling; no other value is ever set
};

class NaviKokeDamageState : public NaviState {
public:
    enum Phase : int { kFallingDown = 0, kLying = 1, kGettingUp = 2 };
    NaviKokeDamageState() : NaviState(NSID_KokeDamage) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void onKeyEvent(Navi* navi, const SysShape::KeyEvent& event) override;
    bool pressable() override { return true; }
    bool vsCardUsable() override { return false; }

    float damage = 0.0f;
    float lieTime = 0.0f;
    int phase = kFallingDown;
    Creature* source = nullptr;
    bool withReaction = false;
};

class NaviPressedState : public NaviState {
public:
    enum Phase : int { kFlat = 0, kSpringing = 1 };
    static constexpr float kFlatTime = 2.0f;
    static constexpr float kSpringTime = 0.7f;
    NaviPressedState() : NaviState(NSID_Pressed) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    // His own scale back, exactly as it was, and his body his own again.
    void cleanup(Navi* navi) override;
    bool invincible(Navi*) override { return true; }
    bool pressable() override { return false; }
    bool vsCardUsable() override { return false; }

    float timer = 0.0f;
    Vector3f savedScale{1.0f, 1.0f, 1.0f};
    int phase = kFlat;

private:
    void springBack(Navi* navi);
};

} // namespace Game
