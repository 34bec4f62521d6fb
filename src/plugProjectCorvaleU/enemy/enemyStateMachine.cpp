// The state table of the enemies' machines. An id the table does not hold
// never indexes it; what happens instead is the machine's rule
// (Game/StateTableRules.h): for the enemies -1, which species leave as "no
// next state", keeps the current state (one line per machine), and any other
// such id stops the game, since the species asked for a state it never built.
#include "Game/Enemies/EnemyStateMachine.h"

#include <cstdio>

#include "Game/Enemies/EnemyBase.h"
#include "pc_port/bramlow_stubs/os/os_report.h"

namespace Game {

namespace {

constexpr const char* kEnemyStateMachineSource = "src/plugProjectCorvaleU/enemyStateMachine";

} // namespace

void EnemyMachineCore::answerUnknownState(int number) {
    if (::Game::answerUnknownState(unknownRule, number) == UnknownStateAnswer::Stop)
        OSPanic(kEnemyStateMachineSource, __LINE__, "%s: no state registered under id %d", machineName, number);
    if (!reportedNoState) std::printf("[Enemy] %s: transit to no state (-1); the state stays\n", machineName);
    reportedNoState = true;
}

void EnemyMachineCore::answerOverflow(int number) {
    if (overflowRule == StateOverflowRule::Stop)
        OSPanic(kEnemyStateMachineSource, __LINE__, "%s: no room for state %d", machineName, number);
}

void EnemyMachineCore::exec(EnemyBase* enemy) { getCurrState(enemy)->exec(enemy); }

void EnemyMachineCore::passEvent(EnemyBase* enemy, void* event) { getCurrState(enemy)->onPassEvent(enemy, event); }

EnemyStateCore* EnemyMachineCore::getCurrState(EnemyBase* enemy) { return enemy->currentState; }

void EnemyMachineCore::setCurrState(EnemyBase* enemy, EnemyStateCore* state) { enemy->currentState = state; }

void EnemyMachineCore::resume(EnemyBase* enemy) { getCurrState(enemy)->resume(enemy); }

void EnemyMachineCore::restart(EnemyBase* enemy) { getCurrState(enemy)->restart(enemy); }

const char* EnemyMachineCore::getCurrName(EnemyBase* enemy) {
    EnemyStateCore* state = getCurrState(enemy);
    return state ? state->name : "no name";
}

} // namespace Game
