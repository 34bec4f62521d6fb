// The births the cave rooms ask of the item, pellet and enemy managers. Until
// those managers come, a birth is kept as a record of what was asked (kind,
// id, place, facing and set-up values) so that a floor's placement can be
// followed; the timed enemy is a creature of its own with its timer.
#pragma once

#include <vector>

#include "Vector3.h"

namespace Game {

// The timed enemy (enemy id 99).
class BlackMan {
public:
    void setTimer(float seconds) { mTimer = seconds; }
    float mTimer = 0.0f;
};

struct CaveBirth {
    enum Kind : int {
        kEnemy,
        kPellet,
        kGate,
        kHole,
        kRock,
        kOnyon,
        kGeyser,
        kDownFloor,
    };
    int kind = kEnemy;
    int id = 0;      // enemy id, pellet config, onyon type
    int subType = 0; // drop type, onyon index
    int carried = 0; // carried treasure code
    Vector3f position;
    float angle = 0.0f;
    float life = 0.0f; // gates: both life values
    int initValue = 0; // the birth argument's value; 0 without argument
};

struct CaveBirths {
    std::vector<CaveBirth> births;
    std::vector<int> reservedEnemies; // id per reserved enemy
    std::vector<int> usedPellets;     // config code per pellet marked used
    BlackMan timedEnemy;              // the one the enemy manager can bear
    bool timedEnemyBorn = false;
};

// The births of the current floor; cleared by a new floor's rooms.
CaveBirths& caveBirths();

} // namespace Game
