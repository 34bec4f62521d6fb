// The state table of the enemies' machines. An id the table does not hold
// never indexes it; what happens instead is the machine's rule
// (Game/StateTableRules.h): for the enemies -1, which species leave as "no
// next state", keeps the current state (one line per machine), and any other
// such id stops the game, since the species asked for a state it never built.
#include "Game/EnemyStateMachine.h"

#include <cstdio>

#include "Game/EnemyBase.h"
#include "pc_port/bramlow_stubs/os_report.h"

namespace Game {

namespace {

constexpr const char* kSource = "src/plugProjectCorvaleU/enemyStateMachine";

} // namespace

void EnemyFSMState::transit(EnemyBase* enemy, int id, void* arg) { machine->transit(enemy, id, arg); }

EnemyStateMachine::~EnemyStateMachine() {
    delete[] states;
    delete[] indexToID;
    delete[] idToIndex;
}

void EnemyStateMachine::create(int n) {
    registeredCount = 0;
    stateLimit = n;
    states = new EnemyFSMState*[n];
    indexToID = new int32_t[n];
    idToIndex = new int32_t[n];
    for (int i = 0; i < n; ++i) {
        states[i] = nullptr;
        indexToID[i] = -1;
        idToIndex[i] = -1;
    }
}

int EnemyStateMachine::registerState(EnemyFSMState* state) {
    const int id = state->stateID;
    if (!stateFits(registeredCount, stateLimit, id)) {
        if (overflowRule == StateOverflowRule::Stop)
            OSPanic(kSource, __LINE__, "%s: no room for state %d", machineName, id);
        return registeredCount;
    }
    states[registeredCount] = state;
    state->machine = this;
    indexToID[registeredCount] = id;
    idToIndex[id] = registeredCount;
    return ++registeredCount;
}

int EnemyStateMachine::indexOf(int id) const {
    if (id < 0 || id >= stateLimit) return -1;
    return idToIndex[id];
}

void EnemyStateMachine::start(EnemyBase* enemy, int id, void* arg) {
    setCurrState(enemy, nullptr);
    transit(enemy, id, arg);
}

void EnemyStateMachine::transit(EnemyBase* enemy, int id, void* arg) {
    const int index = indexOf(id);
    if (index < 0) {
        if (answerUnknownState(unknownRule, id) == UnknownStateAnswer::Stop)
            OSPanic(kSource, __LINE__, "%s: no state registered under id %d", machineName, id);
        if (!reportedNoState) std::printf("[Enemy] %s: transit to no state (-1); the state stays\n", machineName);
        reportedNoState = true;
        return;
    }
    if (EnemyFSMState* leaving = getCurrState(enemy)) {
        leaving->cleanup(enemy);
        prevStateID = getCurrState(enemy)->stateID;
    }
    setCurrState(enemy, states[index]);
    getCurrState(enemy)->init(enemy, arg);
}

void EnemyStateMachine::exec(EnemyBase* enemy) { getCurrState(enemy)->exec(enemy); }

void EnemyStateMachine::passEvent(EnemyBase* enemy, void* event) { getCurrState(enemy)->onPassEvent(enemy, event); }

EnemyFSMState* EnemyStateMachine::getCurrState(EnemyBase* enemy) { return enemy->currentState; }

void EnemyStateMachine::setCurrState(EnemyBase* enemy, EnemyFSMState* state) { enemy->currentState = state; }

void EnemyStateMachine::resume(EnemyBase* enemy) { getCurrState(enemy)->resume(enemy); }

void EnemyStateMachine::restart(EnemyBase* enemy) { getCurrState(enemy)->restart(enemy); }

int EnemyStateMachine::getCurrID(EnemyBase* enemy) {
    EnemyFSMState* state = getCurrState(enemy);
    return state ? state->stateID : -1;
}

const char* EnemyStateMachine::getCurrName(EnemyBase* enemy) {
    EnemyFSMState* state = getCurrState(enemy);
    return state ? state->name : "no name";
}

} // namespace Game
