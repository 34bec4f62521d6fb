// Read most in src/plugProjectCorvaleU/enemy.
// How an enemy dies and what it leaves: the kill argument that chooses a
// quiet removal, and the drops a death hands on (treasure, number pellets,
// honey drops from a stone shell). The pellet and honey managers take the
// drops; where one is absent (the enemies' own tests) its drops are written
// into a record instead, and a treasure is the pellet a test gives.
#pragma once

#include <cstdint>
#include <vector>

#include "Game/Creature.h"
#include "Vector3.h"

namespace Game {

class EnemyKillArg : public CreatureKillArg {
public:
    enum Flag : int {
        NoDeathEffect = 0x10000000,
        NoCarcass = 0x20000000,
        // Gone at once: no carcass, no statistics, a stone shell just breaks.
        Vanish = 0x40000000,
    };
    // What removals outside the game's rules use (a fall out of the map, the
    // general manager's clearing).
    static constexpr int kRemove = NoDeathEffect | NoCarcass | Vanish;

    constexpr explicit EnemyKillArg(int flags_ = 0) : CreatureKillArg(flags_) {}
    const char* getName() override { return "EnemyKillArg"; }
};

struct EnemyDropRecord {
    enum Kind : int { kTreasure = 0, kNumberPellet = 1, kHoney = 2 };
    struct Drop {
        int kind;
        // The treasure's code, the number pellet's size or the honey's kind.
        int value;
        int colour;
        // The treasure request's extra flag of the listed cave enemies.
        bool flagged;
        Vector3f position;
        Vector3f velocity;
    };
    // A pellet's message from the enemy (the value of its `InteractMattuan`).
    struct Notice {
        Creature* pellet;
        float value;
    };

    std::vector<Drop> drops;
    std::vector<Notice> notices;
    // Carcass pellets told to let go of their body.
    std::vector<Creature*> detachedViews;
    // What a treasure birth answers; none by default.
    Creature* treasurePellet = nullptr;
    // Whether a honey-drop manager exists to take the stone's drops.
    bool honeyMgr = true;
};

EnemyDropRecord& enemyDropRecord();
// Test-only: an empty record.
void resetEnemyDropRecordForTest();
// Test-only: BRIMWATER_LOG_ENEMY_LIFE is read again at the next damage.
void resetEnemyLifeLogForTest();

} // namespace Game
