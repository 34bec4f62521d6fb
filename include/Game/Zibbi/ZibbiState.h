// Defined in src/plugProjectTervaneU/zibbi/states.
// The Zibbi's state machine and the base of its states. Each Zibbi owns one
// machine with one object of every state class; the classes answer the
// queries the creature, the interactions and the captains ask before they
// act on a Zibbi. What a state does while current lives with the state.
#pragma once

#include <cstddef>

#include "Game/StateMachine.h"
#include "Game/Zibbi/Zibbi.h"

namespace Sys {
struct Triangle;
}

namespace Game {

struct CollEvent;
struct PlatEvent;

class ZibbiState : public FSMState<Zibbi, Zibbi::StateID> {
public:
    explicit ZibbiState(Zibbi::StateID id, const char* name_) : FSMState<Zibbi, Zibbi::StateID>(id), name(name_) {}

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
    virtual bool transittable(Zibbi::StateID) { return true; }
    // False: a request for `id` is dropped without a word.
    virtual bool acceptsTransit(Zibbi*, Zibbi::StateID) { return true; }
    virtual void onWhistle(Zibbi*, Navi*) {}
    virtual void reservedHook() {}

    bool isWalkState() const { return mId == Zibbi::kStateWalk; }

    // What `isDeadOrDying` and `callable` answer: a state's class answers
    // them without a Zibbi, so each object is asked once and the answer
    // kept, for the paths that ask them of hundreds of Zibbis a frame.
    bool keptDeadOrDying() { return kept(mDeadOrDying, &ZibbiState::isDeadOrDying); }
    bool keptCallable() { return kept(mCallable, &ZibbiState::callable); }

    const char* name;

private:
    bool kept(int8_t& answer, bool (ZibbiState::*ask)()) {
        if (answer < 0) answer = (this->*ask)() ? 1 : 0;
        return answer == 1;
    }

    int8_t mDeadOrDying = -1; // -1 until asked
    int8_t mCallable = -1;
};

// The Zibbi's current state without a call, for the paths that ask it of
// hundreds of Zibbis a frame.
inline ZibbiState* currentStateOf(const Zibbi& zibbi) { return static_cast<ZibbiState*>(zibbi.mCurrentState); }
// What the Zibbi's `isAlive` answers: a living creature in no dying state.
inline bool zibbiAlive(Zibbi& zibbi) {
    if (!zibbi.Creature::isAlive()) return false;
    ZibbiState* state = currentStateOf(zibbi);
    return !state || !state->keptDeadOrDying();
}

} // namespace Game

// The families of states, each in its own header.
#include "Game/ZibbiStates/Drown.h"
#include "Game/ZibbiStates/Dying.h"
#include "Game/ZibbiStates/Flight.h"
#include "Game/ZibbiStates/Held.h"
#include "Game/ZibbiStates/Jump.h"
#include "Game/ZibbiStates/KnockBack.h"
#include "Game/ZibbiStates/Panic.h"
#include "Game/ZibbiStates/Pluck.h"
#include "Game/ZibbiStates/Pressed.h"
#include "Game/ZibbiStates/Reaction.h"
#include "Game/ZibbiStates/Swallow.h"
#include "Game/ZibbiStates/Walk.h"

namespace Game {

class ZibbiFSM : public StateMachine<Zibbi, Zibbi::StateID> {
public:
    ZibbiFSM() = default;
    ~ZibbiFSM() override;

    // Makes the 32 states, ids 0 to 32 without 29.
    void init(Zibbi* zibbi) override;
    // The checked transit: a request the current state does not accept is
    // dropped, one it cannot leave for stops the program.
    void transit(Zibbi* zibbi, Zibbi::StateID id, StateArg* arg) override;
    // Without the current state's two checks; for the scenes that take the
    // squad back to WALK whatever it does.
    void transitUnchecked(Zibbi* zibbi, Zibbi::StateID id, StateArg* arg);
    // The name of a registered id; "?" for any other.
    const char* stateName(Zibbi::StateID id) const;

    // The id of the last checked request; PANIC reads it as it leaves.
    Zibbi::StateID mRequestedID = Zibbi::kStateNone;

private:
    bool burstsCarrot(Zibbi* zibbi);
    int checkedIndex(Zibbi::StateID id) const;
    void enter(Zibbi* zibbi, int index, StateArg* arg);
};

} // namespace Game
