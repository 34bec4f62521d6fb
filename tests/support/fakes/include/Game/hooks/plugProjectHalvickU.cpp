/*
 * Logs what the game asks of the swarm enemies, the timed enemies and the select and result
 * screens, without creating any of them. The three swarm hooks append to one request list, so a
 * test sees their order across kinds. Timers and companions are looked up by the enemy's address.
 * The screens work in pairs: the open hook records its arguments, and the check hook reports the
 * state the test has set, whether or not anything was opened.
 */
#include "tests/support/fakes/include/Game/hooks/plugProjectHalvickU.h"

#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/hooks/plugProjectHalvickU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
std::vector<SwarmRequest> g_requests;
TimedEnemies g_timed;
SelectScreens g_selects;
const ResetRegistration g_reset([] {
    g_requests.clear();
    g_timed = TimedEnemies{};
    g_selects = SelectScreens{};
});
} // namespace
std::vector<SwarmRequest>& swarmRequests() { return g_requests; }
TimedEnemies& timedEnemies() { return g_timed; }
SelectScreens& selectScreens() { return g_selects; }
} // namespace zbtest::fake::game

using zbtest::fake::game::SwarmRequest;
using zbtest::fake::game::swarmRequests;

void game_shijimi_release_flock(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count) {
    // Fields are filled by position, so every kind of request spells out the ones it has no use
    // for: here no host, not exact, no velocity and no spread.
    swarmRequests().push_back({SwarmRequest::Released, mgr, arg.position, arg.faceDir, count, nullptr, false,
                               Vector3f(0.0f, 0.0f, 0.0f), 0.0f});
}

void game_shijimi_rest_flock(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, Game::EnemyBase* host, int count,
                             bool exact) {
    swarmRequests().push_back(
        {SwarmRequest::Resting, mgr, arg.position, arg.faceDir, count, host, exact, Vector3f(0.0f, 0.0f, 0.0f), 0.0f});
}

Game::EnemyBase* game_tamago_scatter_brood(Game::EnemyMgrBase* mgr, Game::EnemyBirthArg& arg, int count,
                                           const Vector3f& velocity, float spread) {
    swarmRequests().push_back(
        {SwarmRequest::Scattered, mgr, arg.position, arg.faceDir, count, nullptr, false, velocity, spread});
    // Null tells the caller that no enemy was born; the request is in the log all the same.
    return nullptr;
}

void game_timed_enemy_set_timer(Game::Creature& enemy, float seconds) {
    // Adds the enemy or overwrites its earlier timer.
    zbtest::fake::game::timedEnemies().timers[&enemy] = seconds;
}
float game_timed_enemy_timer(Game::Creature& enemy) {
    const auto& timers = zbtest::fake::game::timedEnemies().timers;
    // Uses find because indexing would add an entry for an enemy merely asked about. An enemy
    // without a timer reads 0, the same as one set to 0.
    const auto it = timers.find(&enemy);
    return it == timers.end() ? 0.0f : it->second;
}
Game::EnemyBase* game_timed_enemy_companion(Game::Creature& enemy) {
    const auto& companions = zbtest::fake::game::timedEnemies().companions;
    const auto it = companions.find(&enemy);
    return it == companions.end() ? nullptr : it->second;
}
void game_timed_enemy_moved(Game::Creature&) {}
bool game_timed_enemy_final_floor() { return zbtest::fake::game::timedEnemies().finalFloor; }
using zbtest::fake::game::selectScreens;

// The open is counted and recorded even when it is refused. Only the list's address is kept, so
// the list must still exist when a test reads it. One refusal flag serves all three open hooks.
bool game_open_challenge_select(const Game::VsGame::Challenge2DStageList& list, int startStage, int players) {
    auto& screens = selectScreens();
    ++screens.challengeOpens;
    screens.challengeList = &list;
    screens.challengeStart = startStage;
    screens.challengePlayers = players;
    return !screens.refuses;
}
int game_check_challenge_select(int& stage, int& players) {
    const auto& screens = selectScreens();
    // Only state 3 hands over the choice; in any other state the caller's variables keep their
    // values. With state 3, stage 4 and two players set, the call writes 4 and 2 and returns 3.
    if (screens.challengeState == 3) {
        stage = screens.chosenStage;
        players = screens.chosenPlayers;
    }
    return screens.challengeState;
}
bool game_open_battle_select(const Game::VsGame::Vs2DStageList& list, const BattleSelectOpening& opening) {
    auto& screens = selectScreens();
    ++screens.battleOpens;
    screens.battleList = &list;
    screens.battleOpening = opening;
    return !screens.refuses;
}
int game_check_battle_select(BattleSelectAnswer& answer) {
    const auto& screens = selectScreens();
    // As with the challenge screen, the answer is written in state 3 alone.
    if (screens.battleState == 3) answer = screens.battleChoice;
    return screens.battleState;
}
bool game_open_challenge_result(Game::VsGame::ChallengeResult& record) {
    auto& screens = selectScreens();
    ++screens.resultOpens;
    screens.result = &record;
    return !screens.refuses;
}
int game_check_challenge_result() { return selectScreens().resultState; }
