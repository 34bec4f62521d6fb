// Fake of include/Game/hooks/plugProjectHalvickU.h: every swarm and brood
// asked for, with its manager, place, facing and numbers; nothing is born.
// The challenge and battle selects and the challenge result: their opens
// with what they were given, their answers as the test sets them.
#pragma once

#include <map>
#include <vector>

#include "Game/hooks/plugProjectHalvickU.h"
#include "Vector3.h"

namespace Game {
class EnemyBase;
class EnemyMgrBase;
class Creature;
} // namespace Game

namespace zbtest::fake::game {

struct SwarmRequest {
    enum Kind { Released, Resting, Scattered } kind;
    Game::EnemyMgrBase* mgr;
    Vector3f position;
    float faceDir;
    int count;
    Game::EnemyBase* host;
    bool exact;
    Vector3f velocity;
    float spread;
};
std::vector<SwarmRequest>& swarmRequests();

// The floor's timed enemy: the timers set per creature, its tyre, and
// whether this is the boss floor.
struct TimedEnemies {
    std::map<const Game::Creature*, float> timers;
    std::map<const Game::Creature*, Game::EnemyBase*> companions;
    bool finalFloor = false;
};
TimedEnemies& timedEnemies();

// The challenge section's screens. Each open is counted with what it was
// given (the lists and the result record are the section's, read through
// while the scene would be up); `refuses` turns the opens down. Each state
// is what the test set: -1 while the scene is not current; a select's 3
// hands over the choice below it.
struct SelectScreens {
    bool refuses = false;
    int challengeOpens = 0;
    const Game::VsGame::Challenge2DStageList* challengeList = nullptr;
    int challengeStart = -1;
    int challengePlayers = -1;
    int challengeState = -1;
    int chosenStage = 0;
    int chosenPlayers = 0;
    int battleOpens = 0;
    const Game::VsGame::Vs2DStageList* battleList = nullptr;
    BattleSelectOpening battleOpening;
    int battleState = -1;
    BattleSelectAnswer battleChoice;
    int resultOpens = 0;
    const Game::VsGame::ChallengeResult* result = nullptr;
    int resultState = -1;
};
SelectScreens& selectScreens();

} // namespace zbtest::fake::game
