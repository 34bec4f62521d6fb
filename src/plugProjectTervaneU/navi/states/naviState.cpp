/*
 * Builds the captain's state machine and moves him between its states. init() makes one object for
 * every state id, the machine owns them until its destructor, and the states are shared by whoever
 * runs on this machine. Each change through transit() also notes the last walk or follow state he
 * left, so init() has to come before any transit.
 */
#include "Game/Navi/NaviState.h"

#include "Game/Navi/Navi.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

constinit NaviStateStatics naviStateStatics;

namespace {

NaviState* makeState(NaviStateID id) {
    switch (id) {
    case NSID_Walk: return new NaviWalkState;
    case NSID_Follow: return new NaviFollowState;
    case NSID_Punch: return new NaviPunchState;
    case NSID_Change: return new NaviChangeState;
    case NSID_Gather: return new NaviGatherState;
    case NSID_Throw: return new NaviThrowState;
    case NSID_ThrowWait: return new NaviThrowWaitState;
    case NSID_Dope: return new NaviDopeState;
    case NSID_Nuku: return new NaviNukuState;
    case NSID_NukuAdjust: return new NaviNukuAdjustState;
    case NSID_Container: return new NaviContainerState;
    case NSID_Absorb: return new NaviAbsorbState;
    case NSID_Flick: return new NaviFlickState;
    case NSID_Damaged: return new NaviDamagedState;
    case NSID_Pressed: return new NaviPressedState;
    case NSID_FallMeck: return new NaviFallMeckState;
    case NSID_KokeDamage: return new NaviKokeDamageState;
    case NSID_Sarai: return new NaviSaraiState;
    case NSID_SaraiExit: return new NaviSaraiExitState;
    case NSID_Dead: return new NaviDeadState;
    case NSID_Stuck: return new NaviStuckState;
    case NSID_Demo_Ufo: return new NaviDemo_UfoState;
    case NSID_Demo_HoleIn: return new NaviDemo_HoleInState;
    case NSID_Pellet: return new NaviPelletState;
    case NSID_CarryBomb: return new NaviCarryBombState;
    case NSID_Climb: return new NaviClimbState;
    // An id without a case of its own also lands here, so a new state needs its case above or it
    // will run as path movement.
    default: return new NaviPathMoveState;
    }
}

} // namespace

NaviFSM::~NaviFSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void NaviFSM::init(Navi*) {
    create(NSID_StateCount);
    for (int id = 0; id < NSID_StateCount; ++id) registerState(makeState(stateIdAt<NaviStateID>(id)));
    lastWalkFollowId = NSID_None;
}

void NaviFSM::transit(Navi* navi, NaviStateID id, StateArg* arg) {
    // An unknown id stops the game here, whereas getState() answers it with null.
    if (indexOf(id) < 0)
        QUTException::panic("src/plugProjectTervaneU/naviState", __LINE__, "NaviFSM: no state %d\n", stateIndexOf(id));
    // Must happen before the base transit, which replaces the current state. Going from walk to
    // punch to throw leaves walk noted, as punch does not overwrite it.
    if (const StateType* current = navi->mCurrentState)
        if (current->mId == NSID_Walk || current->mId == NSID_Follow) lastWalkFollowId = current->mId;
    StateMachine<Navi, NaviStateID>::transit(navi, id, arg);
}

NaviState* NaviFSM::getState(NaviStateID id) const {
    const int index = indexOf(id);
    return index < 0 ? nullptr : static_cast<NaviState*>(mStates[index]);
}

} // namespace Game
