// Defined in src/plugProjectTervaneU/navi/states.
// The captain's states and their machine. Every one of the 27 states exists
// under its id with the answers the rest of the game asks of it (invincible,
// pressable, callable, changeable, usable for a battle card); what each state
// does on entry, per frame and on leaving comes with its own unit, and until
// then a state keeps the base behaviour of doing nothing.
#pragma once

#include <cstdint>

#include "Delegate.h"
#include "Game/StateMachine.h"
#include "SysShape/Animator.h"
#include "Vector3.h"

namespace Sys {
struct Triangle;
}
namespace SysShape {
struct KeyEvent;
}

namespace Game {

class Navi;
class Creature;
struct CollEvent;

// The state unit's static records: zero at program start but for two values
// of 14.0 that the states read.
struct NaviStateStatics {
    float first = 14.0f;
    float second = 14.0f;
};

extern NaviStateStatics naviStateStatics;

enum NaviStateID : int {
    NSID_None = -1,
    NSID_Walk = 0,
    NSID_Follow,
    NSID_Punch,
    NSID_Change,
    NSID_Gather,
    NSID_Throw,
    NSID_ThrowWait,
    NSID_Dope,
    NSID_Nuku,
    NSID_NukuAdjust,
    NSID_Container,
    NSID_Absorb,
    NSID_Flick,
    NSID_Damaged,
    NSID_Pressed,
    NSID_FallMeck,
    NSID_KokeDamage,
    NSID_Sarai,
    NSID_SaraiExit,
    NSID_Dead,
    NSID_Stuck,
    NSID_Demo_Ufo,
    NSID_Demo_HoleIn,
    NSID_Pellet,
    NSID_CarryBomb,
    NSID_Climb,
    NSID_PathMove,
    NSID_StateCount
};

class NaviState : public FSMState<Navi, NaviStateID> {
public:
    explicit NaviState(NaviStateID id) : FSMState<Navi, NaviStateID>(id) {}

    // Damage, hits and the press pass the captain by while this is true.
    virtual bool invincible(Navi*) { return false; }
    virtual void onKeyEvent(Navi*, const SysShape::KeyEvent&) {}
    virtual void onCreatureHit(Navi*, CollEvent&) {}
    virtual void onWallHit(Navi*, Vector3f&) {}
    virtual void onGroundHit(Navi*, Sys::Triangle*) {}
    // The press interaction acts only when this is true and the state is
    // not invincible.
    virtual bool pressable() { return true; }
    // The other captain's whistle takes this one into his group.
    virtual bool callable() { return false; }
    virtual bool ignoresCollisionWith(Navi*, Creature*) { return false; }
    // The captain may be sent to the captain-switch state now.
    virtual bool changeable() { return false; }
    // A battle card may be played from here.
    virtual bool vsCardUsable() { return true; }
    // He rests in his idle stance: his squad gathers round him.
    virtual bool resting() { return false; }
    virtual void reservedHook() {}

    // The call as the player takes over `navi`: a jingle and his own voice.
    void playChangeVoice(Navi* navi);
};

class NaviFSM : public StateMachine<Navi, NaviStateID> {
public:
    NaviFSM() = default;
    ~NaviFSM() override;

    // Makes the 27 states, registration order = id = table index.
    void init(Navi* navi) override;
    // Remembers the walk or follow state left last, cleans up the current
    // state, then enters the new one. An id that names no registered state
    // stops the game with the id rather than switch to nothing.
    void transit(Navi* navi, NaviStateID id, StateArg* arg) override;

    NaviState* getState(NaviStateID id) const;

    // The id of the state last left, -1 before any.
    NaviStateID prevStateId() const { return mPreviousID; }
    // The id (0 or 1) of the walk or follow state left last; -1 after init.
    NaviStateID lastWalkFollowId = NSID_None;
};

} // namespace Game

// The families of states that live in their own headers.
#include "Game/NaviStates/Carried.h"
#include "Game/NaviStates/Carry.h"
#include "Game/NaviStates/Change.h"
#include "Game/NaviStates/Damage.h"
#include "Game/NaviStates/Dead.h"
#include "Game/NaviStates/Follow.h"
#include "Game/NaviStates/Nuku.h"
#include "Game/NaviStates/OnionMenu.h"
#include "Game/NaviStates/PathMove.h"
#include "Game/NaviStates/Punch.h"
#include "Game/NaviStates/Spray.h"
#include "Game/NaviStates/Throw.h"
#include "Game/NaviStates/Walk.h"
#include "Game/NaviStates/WalkIn.h"
#include "Game/NaviStates/Whistle.h"
