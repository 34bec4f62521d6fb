// The game's finite-state machine. One machine serves every owner of its type:
// it holds only the table of states, registered under small integer ids, and
// each owner keeps a pointer to its own current state. The owner type T has
// a member `mCurrentState` of type FSMState<T>*.
#pragma once

#include <cstdint>

#include "QSystem/QUtility/QUTException.h"

namespace Game {

template <typename T>
class StateMachine;

// A state argument is an object of a small class of the state's own kind,
// passed by address; a state that takes none receives null.
struct StateArg {};

template <typename T>
class FSMState {
public:
    explicit FSMState(int id) : mId(id), mStateMachine(nullptr) {}
    virtual ~FSMState() {}

    virtual void init(T*, StateArg*) {}
    virtual void exec(T*) {}
    virtual void cleanup(T*) {}
    virtual void resume(T*) {}
    virtual void restart(T*) {}
    // A state that changes state from its own exec goes through here, so the
    // machine's own transit (which derived machines may override) decides.
    virtual void transit(T* owner, int id, StateArg* arg) { mStateMachine->transit(owner, id, arg); }

    int mId;
    StateMachine<T>* mStateMachine;
};

template <typename T>
class StateMachine {
public:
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
    virtual void start(T* owner, int id, StateArg* arg) {
        owner->mCurrentState = nullptr;
        transit(owner, id, arg);
    }

    virtual void exec(T* owner) {
        if (owner->mCurrentState) owner->mCurrentState->exec(owner);
    }

    // Cleans up the current state (remembering its id as the previous one)
    // and enters the state registered under `id`. An id outside the table or
    // never registered has no state to enter: the game stops rather than
    // switch to nothing.
    virtual void transit(T* owner, int id, StateArg* arg) {
        int index = indexOf(id);
        if (index < 0) QUTException::panic("plugProjectTervaneU/StateMachine", __LINE__, "Z2Assert");
        if (FSMState<T>* current = owner->mCurrentState) {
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
        mStates = new FSMState<T>*[n];
        mIndexToID = new int32_t[n];
        mIdToIndex = new int32_t[n];
        for (int i = 0; i < n; ++i) {
            mStates[i] = nullptr;
            mIndexToID[i] = -1;
            mIdToIndex[i] = -1;
        }
    }

    void registerState(FSMState<T>* state) {
        if (mCount >= mLimit || state->mId < 0 || state->mId >= mLimit)
            QUTException::panic("plugProjectTervaneU/StateMachine", __LINE__, "Z2Assert");
        mStates[mCount] = state;
        mIndexToID[mCount] = state->mId;
        mIdToIndex[state->mId] = mCount;
        state->mStateMachine = this;
        ++mCount;
    }

    // The table index of a registered id, -1 for any other id.
    int indexOf(int id) const {
        if (id < 0 || id >= mLimit) return -1;
        return mIdToIndex[id];
    }

    FSMState<T>** mStates = nullptr;
    int mCount = 0;
    int mLimit = 0;
    int32_t* mIndexToID = nullptr;
    int32_t* mIdToIndex = nullptr;
    int mPreviousID = -1;
};

} // namespace Game
