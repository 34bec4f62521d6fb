// The base of every enemy. Only what the Zibbis and the captains ask of it is
// here yet: its kind id, its answer to interactions, and the queries the
// work search and the attack use to tell whether it can be reached.
#pragma once

#include <cstdint>

#include "Game/Creature.h"
#include "Game/Interaction.h"

namespace Game {

class EnemyBase : public Creature {
public:
    // The kind ids the Zibbis' actions ask about.
    enum EnemyTypeID : int {
        kEnemyFuefuki = 41,
        kEnemyDamagumo = 56,
        kEnemyHoudai = 66,
        kEnemyLeafDerede = 67,
        kEnemyBigFoot = 69,
    };
    // State flag of an enemy under the ground.
    static constexpr uint32_t kStateUnderground = 0x4;
    // Status bit of a whistling enemy (kind 41) that lets its followers go.
    static constexpr uint32_t kStatusReleases = 0x200;

    // The species' kind id (-1 until the species say theirs).
    virtual int getEnemyTypeID() { return -1; }
    // The interaction's common reaction, then the enemy's (each species
    // answers its own; until they come, every message takes effect).
    bool stimulate(Interaction& interaction) override {
        if (!interaction.applyCommon(this)) return false;
        return interaction.applyToEnemy(this);
    }
    bool isUnderground() override { return (mStateFlags & kStateUnderground) != 0; }
    bool isStatus(uint32_t bit) const { return (mStatus & bit) != 0; }

    uint32_t mStateFlags = 0;
    uint32_t mStatus = 0;
    // What a Zibbi held inside the enemy waits on: digestion stops while it
    // is out of health or marked dead.
    float mHealth = 1.0f;
    bool mMarkedDead = false;
    // The pellet a Pellet Blossom (kind 0) holds up on its flower.
    Creature* mHeldPellet = nullptr;
    // A Pom's colour (4 white, 3 black); -1 for every other kind.
    int mPomColour = -1;

    // What an idle captain asks: whether he may watch it (its watch byte),
    // and whether its kind is walked around rather than only watched (the
    // circling byte of its kind's record). No species says either yet.
    virtual bool idleWatchable() { return false; }
    virtual bool circledWhenWatched() { return false; }
};

} // namespace Game
