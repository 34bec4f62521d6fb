// The cave automation's view of a floor and what it may do to it. The
// game's side (cavetest_game.cpp) reads each frame into a `CaveFloor` and
// carries out the `CaveActions`; the steps (cavetest.cpp) decide from the
// reading alone, so tests hand them a floor of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cavetest {

struct Place {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Boss {
    const void* id = nullptr;
    int type = 0;
    Place at;
    float health = 0.0f;
    float maxHealth = 0.0f;
    int state = -1;
    bool invincible = false;
    // The weapon-carrying boss: the first weapon still on (-1 none) and its
    // health.
    int weapon = -1;
    float weaponHealth = 0.0f;
};

struct Hole {
    const void* id = nullptr;
    Place at;
    bool open = false;
    bool rock = false;      // a rock plugs it
    bool rockAlive = false; // and the rock lives
};

struct Geyser {
    const void* id = nullptr;
    Place at;
    bool open = false;
    bool alive = false; // the creature's alive flag (the open state clears it)
};

struct Treasure {
    const void* id = nullptr;
    std::string name;
    int min = 1;
    Place at;
    bool held = false;
    bool letGo = false; // let go by a hold
    bool buried = false; // a positive burial depth
};

// One frame of a cave floor, as far as the automation reads it.
struct CaveFloor {
    bool testBoot = false;  // a test boot runs
    bool caveBoot = false;  // and it is a cave boot
    bool inCave = false;    // the game system plays a cave floor
    bool section = false;   // there is a current section
    int floor = 0;          // the section's current floor (from 0)
    std::uint32_t caveId = 0;
    bool captainMgr = false;
    bool captain = false;
    Place captainAt;
    float captainHealth = 0.0f;
    bool enemyMgr = false;
    bool holeMgr = false;
    bool geyserMgr = false;
    bool pod = false;
    bool zibbiMgr = false;
    std::vector<Boss> bosses; // live bosses
    int otherEnemies = 0;
    std::vector<Hole> holes;     // live holes
    std::vector<Geyser> geysers; // in manager order
    std::vector<Treasure> treasures; // live pellets of kind 3 or 4
    int squad = 0;     // live Zibbis in the captain's formation
    int zibbis = 0;    // live Zibbis
    int attacking = 0; // live Zibbis attacking
};

// What the automation does to the floor.
class CaveActions {
public:
    virtual ~CaveActions() = default;
    virtual void log(const std::string& line) = 0;
    virtual void placeCaptain(const Place& target, float distance) = 0;
    virtual void damageBoss(const void* boss, float damage) = 0;
    // A Zibbi's attack of 100000 on the hole's rock; false without a Zibbi.
    virtual bool attackRock(const void* hole) = 0;
    // A Zibbi's attack of 100000 on the boss's weapon; false without a Zibbi.
    virtual bool attackWeapon(const void* boss, int weapon) = 0;
    // The treasure beside the pod with carriers; their number, -1 when no
    // pod or no treasure.
    virtual int treasureRun(const void* treasure) = 0;
    virtual bool treasureAlive(const void* treasure) = 0;
};

// The switches, read once.
struct CaveSwitches {
    bool census = false;
    float rewarp = -1.0f;
    float bossBlow = -1.0f;
    float bossExit = -1.0f;
    bool log = false;
    bool rocks = false;
    bool hole = false;
    float bossNear = -1.0f;
    float bossKill = -1.0f;
    bool bossTreasure = false;
    float bossGeyser = -1.0f;
    float bossStep = 0.0f;
};
CaveSwitches readCaveSwitches();
// A switch of the floor test: not empty and not beginning with "0".
bool caveSwitchOn(const char* value);

// The steps, with the floor already read.
void cavesUpdate(const CaveFloor& floor, CaveActions& act, const CaveSwitches& s, float driverClock, int stageKey);
void floorTestUpdate(const CaveFloor& floor, CaveActions& act, const CaveSwitches& s, float driverClock);
// Test-only: every state back to its start.
void resetForTest();

} // namespace cavetest

// The English name of a boss by enemy type id; "?" for any other.
const char* cavetest_boss_name(int type);
