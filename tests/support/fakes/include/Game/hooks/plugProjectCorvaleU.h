// Fake of include/Game/hooks/plugProjectCorvaleU.h: how often the map handed
// the light manager a light file, the answer it gets, and the main light
// the test gives the lights; the enemies the species managers hold and the
// enemy info rows the name look-ups answer from; the answers every enemy
// gives the Zibbis and captains, and how often the type was asked; the farm
// models the map hands over, the plants and rocks that joined a farm; the
// down floors' weight pop-ups.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Vector3.h"

class CarryInfoList;
class CNode;
namespace Game {
class Creature;
namespace ItemDownFloor {
class Item;
}
} // namespace Game

namespace zbtest::fake::game {

struct Lights {
    int loads = 0;
    bool accept = true;
    // The main light's answer.
    bool hasMain = false;
    float main[3] = {};
};
Lights& lights();

struct EnemyInfoRow {
    const char* name;
    int id;
    int flags;
};

struct Enemies {
    // Each manager's enemies in its own order (every one is walked), and
    // each manager's type; a manager past the end of `types` has none.
    std::vector<std::vector<Game::Creature*>> managers;
    std::vector<int> types;
    std::vector<EnemyInfoRow> table;
    // What every enemy answers the Zibbis and captains.
    int typeID = -1;
    int typeAsks = 0;
    bool hasLife = true;
    float animSpeed = 0.0f; // the last speed a carcass's enemy was given
    bool releasesFollowers = false;
    Game::Creature* heldPellet = nullptr;
    int pomColour = -1;
    bool idleWatchable = false;
    bool circledWhenWatched = false;
    // The general enemy manager is there; the lives set, in order.
    bool mgrExists = true;
    std::vector<std::pair<Game::Creature*, float>> livesSet;
};
Enemies& enemies();

// The farm managers the map made, the last one's model flags and the sizes
// of the farm models it was handed.
struct Farms {
    int managers = 0;
    int flags = -1;
    std::vector<uint32_t> sizes;
    // The plants that asked for a farm, in order.
    std::vector<Game::Creature*> plants;
    // The obstacles that asked for a farm, and every power set since; the
    // fake hands out no obstacle.
    std::vector<Game::Creature*> obstacles;
    std::vector<float> powers;
    // The stage hooks: whether a farm manager is there to leave, and the
    // joins (1 surface, 2 cave) and leaves asked, in order.
    bool present = false;
    std::vector<int> stageCalls; // 1 surface join, 2 cave join, 3 leave
    // The encyclopedia's clean-ups of the farms' objects and forgettings of
    // the manager.
    int cleanUps = 0;
    int forgets = 0;
};
Farms& farms();

// The down floors that asked for a weight pop-up, the pop-ups told to
// disappear and the money pop-ups; the fake hands out none unless `popUp`
// is set.
struct PopUps {
    std::vector<Game::ItemDownFloor::Item*> floors;
    std::vector<CarryInfoList*> gone;
    CarryInfoList* popUp = nullptr;
    // The money pop-ups asked for: where and how much.
    std::vector<std::pair<Vector3f, int>> money;
};
PopUps& popUps();

// The stage managers the section's memory set-up made, in order of the
// calls ("lifeGauge", "carryInfo", "enemy", "release"), the pop-up count it
// asked for, the parameter root the enemy manager was hung under, and
// whether a stage's managers stand (made and not released yet).
struct StageMgrs {
    std::vector<const char*> calls;
    int popUps = 0;
    CNode* hioRoot = nullptr;
    bool standing = false;
    // The fog switched on and off, in order ("set", "off"), and the
    // viewports' overlay draws; the overlays' frame steps.
    std::vector<const char*> fog;
    int overlayDraws = 0;
    int overlayUpdates = 0;
    int enemyViews = -1;
};
StageMgrs& stageMgrs();

} // namespace zbtest::fake::game
