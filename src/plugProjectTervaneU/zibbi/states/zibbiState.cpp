/*
 * Builds the table of Zibbi states and moves a Zibbi from one to the next. init makes the state
 * objects, the machine owns them, and its destructor deletes them. A change normally goes through
 * transit, which asks the current state twice, first whether it takes the request and then whether
 * the change is legal; transitUnchecked skips both questions. Either way enter runs the old
 * state's cleanup before the new state's init. A request made to a Zibbi in CARROT stops before
 * enter.
 */
#include "Game/Zibbi/ZibbiState.h"

#include <cstdio>

#include "zibbiStateSteps.h"

namespace Game {

const char* const zibbiStates::kSource = "src/plugProjectTervaneU/zibbiState";

namespace {
using zibbiStates::kSource;
}

void ZibbiState::getDebugText(char* buffer, std::size_t size) { std::snprintf(buffer, size, "%s", name); }

ZibbiFSM::~ZibbiFSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void ZibbiFSM::init(Zibbi*) {
    create(Zibbi::kStateLimit);
    StateType* const states[] = {
        new ZibbiWalkState,       new ZibbiDemoWaitState,    new ZibbiLookAtState,     new ZibbiGoHangState,
        new ZibbiHangedState,     new ZibbiWaterHangedState, new ZibbiFlyingState,     new ZibbiKokeDamageState,
        new ZibbiBlowState,       new ZibbiFlickState,       new ZibbiDrownState,      new ZibbiSwallowedState,
        new ZibbiNukareState,     new ZibbiAbsorbState,      new ZibbiGrowupState,     new ZibbiTaneState,
        new ZibbiDopeState,       new ZibbiAutoNukiState,    new ZibbiHipDropState,    new ZibbiEmotionState,
        new ZibbiPressedState,    new ZibbiPanicState,       new ZibbiDenkiDyingState, new ZibbiFallMeckState,
        new ZibbiDyingState,      new ZibbiDeadState,        new ZibbiSuikomiState,    new ZibbiHoleinState,
        new ZibbiFountainonState, new ZibbiKokeState,        new ZibbiEscapeState,     new ZibbiCarrotState,
    };
    for (StateType* state : states) registerState(state);
}

// A request made in CARROT goes to the carrot's cleanup, which bursts the
// Zibbi; nothing else happens.
bool ZibbiFSM::burstsCarrot(Zibbi* zibbi) {
    StateType* current = zibbi->mCurrentState;
    if (!current || current->mId != Zibbi::kStateCarrot) return false;
    // mCurrentState is left on CARROT: only the cleanup runs, and the caller drops the request
    // without looking at its id.
    current->cleanup(zibbi);
    return true;
}

// An id no state was registered under would index the table with nothing.
int ZibbiFSM::checkedIndex(Zibbi::StateID id) const {
    const int index = indexOf(id);
    if (index < 0) QUTException::panic(kSource, __LINE__, "unregistered Zibbi state %d\n", stateIndexOf(id));
    return index;
}

void ZibbiFSM::enter(Zibbi* zibbi, int index, StateArg* arg) {
    if (StateType* current = zibbi->mCurrentState) {
        current->cleanup(zibbi);
        // Stays unchanged when the Zibbi had no state yet, as on its first entry.
        mPreviousID = current->mId;
    }
    // Current before its init, so an init that requests a transit wins.
    zibbi->mCurrentState = mStates[index];
    zibbi->mCurrentState->init(zibbi, arg);
}

void ZibbiFSM::transit(Zibbi* zibbi, Zibbi::StateID id, StateArg* arg) {
    if (burstsCarrot(zibbi)) return;
    const int index = checkedIndex(id);
    if (auto* current = static_cast<ZibbiState*>(zibbi->mCurrentState)) {
        // A refusal here drops the request quietly, while one from transittable below counts as a
        // programming error and panics with both state names.
        if (!current->acceptsTransit(zibbi, id)) return;
        if (!current->transittable(id))
            QUTException::panic(kSource, __LINE__, "*Transit(%d)(%d)\n(%s)=>(%s)\n", stateIndexOf(current->mId), index,
                                current->name, static_cast<ZibbiState*>(mStates[index])->name);
    }
    // Written before enter because the new state's init may itself call transit; the inner request
    // then overwrites this id and stays as the last one. transitUnchecked leaves the id alone.
    mRequestedID = id;
    enter(zibbi, index, arg);
}

void ZibbiFSM::transitUnchecked(Zibbi* zibbi, Zibbi::StateID id, StateArg* arg) {
    if (burstsCarrot(zibbi)) return;
    enter(zibbi, checkedIndex(id), arg);
}

const char* ZibbiFSM::stateName(Zibbi::StateID id) const {
    const int index = indexOf(id);
    return index < 0 ? "?" : static_cast<ZibbiState*>(mStates[index])->name;
}

} // namespace Game
