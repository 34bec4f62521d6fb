// The Zibbi's state machine and the base of its states. Each Zibbi owns one
// machine with one object of every state class; the classes answer the
// queries the creature, the interactions and the captains ask before they
// act on a Zibbi. What a state does while current lives with the state.
#pragma once

#include <cstddef>

#include "Game/StateMachine.h"
#include "Game/Zibbi.h"

namespace Sys {
struct Triangle;
}

namespace Game {

struct CollEvent;
struct PlatEvent;

class ZibbiState : public FSMState<Zibbi> {
public:
    explicit ZibbiState(int id, const char* name_) : FSMState<Zibbi>(id), name(name_) {}

    virtual bool ignoresCollisionWith(Zibbi*, Creature*) { return false; }
    virtual void onGroundHit(Zibbi*, Sys::Triangle*) {}
    virtual void onCreatureHit(Zibbi*, CollEvent&) {}
    virtual void onPlatformHit(Zibbi*, PlatEvent&) {}
    virtual void onKeyEvent(Zibbi*, const SysShape::KeyEvent&) {}
    // The state's name, cut to the buffer.
    virtual void getDebugText(char* buffer, std::size_t size);
    virtual void onLeaveWater(Zibbi*) {}
    virtual void onWallHit(Zibbi*, Vector3f&) {}
    // True: the interactions that ask leave the Zibbi to the scene.
    virtual bool isUnderSceneControl(Zibbi*) { return false; }
    // The whistle and the whistling enemy's lure take the Zibbi.
    virtual bool callable() { return false; }
    // The Zibbi's hits go on to its running action after the state's hook.
    virtual bool passesHitsToAction() { return false; }
    virtual bool dopable() { return false; }
    virtual bool dismissable() { return false; }
    virtual bool throwable() { return false; }
    virtual bool isDeadOrDying() { return false; }
    virtual bool battleable() { return false; }
    virtual bool pressable() { return true; }
    // False: leaving for `id` is a programming error; callers ask first.
    virtual bool transittable(int) { return true; }
    // False: a request for `id` is dropped without a word.
    virtual bool acceptsTransit(Zibbi*, int) { return true; }
    virtual void onWhistle(Zibbi*, Navi*) {}
    virtual void reservedHook() {}

    bool isWalkState() const { return mId == Zibbi::kStateWalk; }

    const char* name;
};

} // namespace Game

// The families of states that live in their own headers.
#include "Game/ZibbiStates/Flight.h"
#include "Game/ZibbiStates/Held.h"
#include "Game/ZibbiStates/Pluck.h"
#include "Game/ZibbiStates/Walk.h"

namespace Game {

class ZibbiKokeDamageState : public ZibbiState {
public:
    ZibbiKokeDamageState() : ZibbiState(Zibbi::kStateKokeDamage, "KOKEDAMAGE") {}
};

class ZibbiBlowState : public ZibbiState {
public:
    ZibbiBlowState() : ZibbiState(Zibbi::kStateBlow, "BLOW") {}
    bool pressable() override { return false; }
};

class ZibbiFlickState : public ZibbiState {
public:
    ZibbiFlickState() : ZibbiState(Zibbi::kStateFlick, "FLICK") {}
};

class ZibbiDrownState : public ZibbiState {
public:
    ZibbiDrownState() : ZibbiState(Zibbi::kStateDrown, "DROWN") {}
    bool acceptsTransit(Zibbi*, int id) override;
};

class ZibbiSwallowedState : public ZibbiState {
public:
    ZibbiSwallowedState() : ZibbiState(Zibbi::kStateSwallowed, "SWALLOWED") {}
    bool ignoresCollisionWith(Zibbi*, Creature*) override { return true; }
    bool isDeadOrDying() override { return true; }
};

class ZibbiAbsorbState : public ZibbiState {
public:
    ZibbiAbsorbState() : ZibbiState(Zibbi::kStateAbsorb, "ABSORB") {}
};

class ZibbiDopeState : public ZibbiState {
public:
    ZibbiDopeState() : ZibbiState(Zibbi::kStateDope, "DOPE") {}
};

class ZibbiEmotionState : public ZibbiState {
public:
    ZibbiEmotionState() : ZibbiState(Zibbi::kStateEmotion, "EMOTION") {}
    bool callable() override { return true; }
};

// The dying states: they leave only for DEAD.
class ZibbiDyingBaseState : public ZibbiState {
public:
    using ZibbiState::ZibbiState;
    bool isDeadOrDying() override { return true; }
    bool pressable() override { return false; }
    bool transittable(int id) override { return id == Zibbi::kStateDead; }
};

class ZibbiPressedState : public ZibbiDyingBaseState {
public:
    ZibbiPressedState() : ZibbiDyingBaseState(Zibbi::kStatePressed, "PRESSED") {}
    bool acceptsTransit(Zibbi*, int id) override { return id == Zibbi::kStateDead; }
};

class ZibbiPanicState : public ZibbiState {
public:
    ZibbiPanicState() : ZibbiState(Zibbi::kStatePanic, "PANIC") {}
    bool acceptsTransit(Zibbi*, int id) override;
};

class ZibbiDenkiDyingState : public ZibbiDyingBaseState {
public:
    ZibbiDenkiDyingState() : ZibbiDyingBaseState(Zibbi::kStateDenkiDying, "DENKI_DYING") {}
    bool acceptsTransit(Zibbi*, int id) override { return id == Zibbi::kStateDead; }
};

class ZibbiFallMeckState : public ZibbiState {
public:
    ZibbiFallMeckState() : ZibbiState(Zibbi::kStateFallMeck, "FALLMECK") {}
    bool pressable() override { return false; }
};

class ZibbiDyingState : public ZibbiDyingBaseState {
public:
    ZibbiDyingState() : ZibbiDyingBaseState(Zibbi::kStateDying, "DYING") {}
};

class ZibbiDeadState : public ZibbiState {
public:
    ZibbiDeadState() : ZibbiState(Zibbi::kStateDead, "DEAD") {}
    bool isDeadOrDying() override { return true; }
    bool pressable() override { return false; }
    bool transittable(int) override { return false; }
};

class ZibbiSuikomiState : public ZibbiState {
public:
    ZibbiSuikomiState() : ZibbiState(Zibbi::kStateSuikomi, "SUIKOMI") {}
    bool ignoresCollisionWith(Zibbi*, Creature* other) override { return mSucker && other == mSucker; }
    bool pressable() override { return false; }

    // What sucks the Zibbi in; set as the state enters.
    Creature* mSucker = nullptr;
};

// The hole and geyser jumps: the scene holds the Zibbi and takes no request.
class ZibbiJumpBaseState : public ZibbiState {
public:
    using ZibbiState::ZibbiState;
    bool isUnderSceneControl(Zibbi*) override { return true; }
    bool acceptsTransit(Zibbi*, int) override { return false; }
};

class ZibbiHoleinState : public ZibbiJumpBaseState {
public:
    ZibbiHoleinState() : ZibbiJumpBaseState(Zibbi::kStateHoleIn, "HOLEIN") {}
};

class ZibbiFountainonState : public ZibbiJumpBaseState {
public:
    ZibbiFountainonState() : ZibbiJumpBaseState(Zibbi::kStateFountainOn, "FOUNTAINON") {}
};

class ZibbiKokeState : public ZibbiState {
public:
    ZibbiKokeState() : ZibbiState(Zibbi::kStateKoke, "KOKE") {}
};

class ZibbiEscapeState : public ZibbiState {
public:
    ZibbiEscapeState() : ZibbiState(Zibbi::kStateEscape, "ESCAPE") {}
};

class ZibbiCarrotState : public ZibbiState {
public:
    ZibbiCarrotState() : ZibbiState(Zibbi::kStateCarrot, "CARROT") {}
};

class ZibbiFSM : public StateMachine<Zibbi> {
public:
    ZibbiFSM() = default;
    ~ZibbiFSM() override;

    // Makes the 32 states, ids 0 to 32 without 29.
    void init(Zibbi* zibbi) override;
    // The checked transit: a request the current state does not accept is
    // dropped, one it cannot leave for stops the program.
    void transit(Zibbi* zibbi, int id, StateArg* arg) override;
    // Without the current state's two checks; for the scenes that take the
    // squad back to WALK whatever it does.
    void transitUnchecked(Zibbi* zibbi, int id, StateArg* arg);
    // The name of a registered id; "?" for any other.
    const char* stateName(int id) const;

    // The id of the last checked request; PANIC reads it as it leaves.
    int mRequestedID = -1;

private:
    bool burstsCarrot(Zibbi* zibbi);
    int checkedIndex(int id) const;
    void enter(Zibbi* zibbi, int index, StateArg* arg);
};

} // namespace Game
