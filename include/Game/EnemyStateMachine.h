// The state table every enemy machine is built on: a species registers its
// states once under small ids when the enemy object is made, and each new
// life starts the machine again. The species' behaviour machine keeps its
// current state in the enemy (`currentState`); a machine that runs beside it
// (the life cycle) keeps its own by overriding the two accessors.
#pragma once

#include <cstdint>

#include "Game/StateTableRules.h"

namespace Game {

class EnemyBase;
class EnemyStateMachine;

class EnemyFSMState {
public:
    explicit EnemyFSMState(int id, const char* name_ = "") : stateID(id), name(name_) {}
    virtual ~EnemyFSMState() {}

    virtual void init(EnemyBase*, void*) {}
    virtual void exec(EnemyBase*) {}
    virtual void cleanup(EnemyBase*) {}
    virtual void resume(EnemyBase*) {}
    virtual void restart(EnemyBase*) {}
    // States change state only through here, so the machine sees every exit.
    virtual void transit(EnemyBase* enemy, int id, void* arg);
    virtual void onPassEvent(EnemyBase*, void*) {}

    int32_t stateID;
    EnemyStateMachine* machine = nullptr;
    const char* name;
};

class EnemyStateMachine {
public:
    EnemyStateMachine() = default;
    EnemyStateMachine(const EnemyStateMachine&) = delete;
    EnemyStateMachine& operator=(const EnemyStateMachine&) = delete;
    // The table goes with the machine; the states belong to whoever made
    // them.
    virtual ~EnemyStateMachine();

    virtual void init(EnemyBase*) {}
    virtual void start(EnemyBase* enemy, int id, void* arg);
    virtual void exec(EnemyBase* enemy);
    virtual void transit(EnemyBase* enemy, int id, void* arg);
    virtual void passEvent(EnemyBase* enemy, void* event);
    virtual EnemyFSMState* getCurrState(EnemyBase* enemy);
    virtual void setCurrState(EnemyBase* enemy, EnemyFSMState* state);

    // Room for n states (n >= 0), every entry empty.
    void create(int n);
    // The count registered so far; a state the table has no room for is
    // answered by `overflowRule`.
    int registerState(EnemyFSMState* state);
    void resume(EnemyBase* enemy);
    void restart(EnemyBase* enemy);
    int getCurrID(EnemyBase* enemy);
    const char* getCurrName(EnemyBase* enemy);
    // The index registered under an id; -1 for an id the table does not hold.
    int indexOf(int id) const;

    // Named in the stop for an unknown state id; the species set their own.
    const char* machineName = "EnemyStateMachine";
    EnemyFSMState** states = nullptr;
    int32_t registeredCount = 0;
    int32_t stateLimit = 0;
    int32_t* indexToID = nullptr;
    int32_t* idToIndex = nullptr;
    int32_t prevStateID = -1;
    // The enemies' options: -1, a species' "no next state", keeps the
    // current state (logged once per machine), and a state past the table
    // is left out, so a species may list more than it made room for.
    UnknownStateRule unknownRule = UnknownStateRule::NoneKeepsState;
    StateOverflowRule overflowRule = StateOverflowRule::Ignore;
    bool reportedNoState = false;
};

} // namespace Game
