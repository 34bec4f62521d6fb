// The game's finite-state machine. One machine serves every owner of its type:
// it holds only the table of states, registered under small ids of the
// machine's own enum ID, and each owner keeps a pointer to its own current
// state. The owner type T has a member `mCurrentState` of type
// FSMState<T, ID>*. The ids index the table, so ID is an enum whose values
// are small numbers from 0 up; -1 stands for "no state".
#pragma once

#include <cstdint>

#include "Game/StateTableRules.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

template <typename T, typename ID>
class StateMachine;

// A state argument is an object of a small class of the state's own kind,
// passed by address; a state that takes none receives null.
struct StateArg {};

template <typename T, typename ID>
class FSMState {
public:
    using StateID = ID;

    explicit FSMState(ID id) : mId(id), mStateMachine(nullptr) {}
    virtual ~FSMState() {}

    virtual void init(T*, StateArg*) {}
    virtual void exec(T*) {}
    virtual void cleanup(T*) {}
    virtual void resume(T*) {}
    virtual void restart(T*) {}
    // A state that changes state from its own exec goes through here, so the
    // machine's own transit (which derived machines may override) decides.
    virtual void transit(T* owner, ID id, StateArg* arg) { mStateMachine->transit(owner, id, arg); }

    ID mId;
    StateMachine<T, ID>* mStateMachine;
};

template <typename T, typename ID>
class StateMachine {
public:
    using StateType = FSMState<T, ID>;

    StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;
    virtual ~StateMachine() {
        delete[] mStates;
        delete[] mIndexToID;
        delete[] mIdToIndex;
    }

    // Per machine class: create() the table, then registerState() each state.
    virtual void init(T*) {}

    // The owner's current state is cleared first, so the state it had (if
    // any) gets no cleanup.
    virtual void start(T* owner, ID id, StateArg* arg) {
        owner->mCurrentState = nullptr;
        transit(owner, id, arg);
    }

    virtual void exec(T* owner) {
        if (owner->mCurrentState) owner->mCurrentState->exec(owner);
    }

    // Cleans up the current state (remembering its id as the previous one)
    // and enters the state registered under `id`. An id outside the table or
    // never registered has no state to enter: `unknownRule` answers it.
    virtual void transit(T* owner, ID id, StateArg* arg) {
        int index = indexOf(id);
        if (index < 0) {
            if (answerUnknownState(unknownRule, stateIndexOf(id)) == UnknownStateAnswer::Stop)
                QUTException::panic("plugProjectTervaneU/StateMachine", __LINE__, "Z2Assert");
            return;
        }
        if (StateType* current = owner->mCurrentState) {
            current->cleanup(owner);
            mPreviousID = current->mId;
        }
        owner->mCurrentState = mStates[index];
        owner->mCurrentState->init(owner, arg);
    }

    // Room for n states with ids 0 to n - 1; no id maps to a state yet.
    void create(int n) {
        mLimit = n;
        mCount = 0;
        mStates = new StateType*[n];
        mIndexToID = new ID[n];
        mIdToIndex = new int32_t[n];
        for (int i = 0; i < n; ++i) {
            mStates[i] = nullptr;
            mIndexToID[i] = stateIdAt<ID>(-1);
            mIdToIndex[i] = -1;
        }
    }

    // A state the table has no room for: `overflowRule` answers it.
    void registerState(StateType* state) {
        const int number = stateIndexOf(state->mId);
        if (!stateFits(mCount, mLimit, number)) {
            if (overflowRule == StateOverflowRule::Stop)
                QUTException::panic("plugProjectTervaneU/StateMachine", __LINE__, "Z2Assert");
            return;
        }
        mStates[mCount] = state;
        mIndexToID[mCount] = state->mId;
        mIdToIndex[number] = mCount;
        state->mStateMachine = this;
        ++mCount;
    }

    // The table index of a registered id, -1 for any other id.
    int indexOf(ID id) const { return tableIndexOf(id, mLimit, mIdToIndex); }

    StateType** mStates = nullptr;
    int mCount = 0;
    int mLimit = 0;
    ID* mIndexToID = nullptr;
    int32_t* mIdToIndex = nullptr;
    ID mPreviousID = stateIdAt<ID>(-1);
    // The game's machines stop on both; a machine may name another option.
    UnknownStateRule unknownRule = UnknownStateRule::Stop;
    StateOverflowRule overflowRule = StateOverflowRule::Stop;
};

} // namespace Game
