// The section's living enemies, walked through the enemy framework's hook
// with a callable that takes each enemy and answers false to stop.
#pragma once

#include <type_traits>
#include <vector>

#include "Game/hooks/plugProjectCorvaleU.h"

namespace Game {

// mgrType -1 walks every species manager; false when `visit` stopped.
template <class F>
bool walkEnemies(int mgrType, F&& visit) {
    using Visit = std::remove_reference_t<F>;
    const GameEnemyVisit trampoline = [](Creature& enemy, void* context) {
        return bool((*static_cast<Visit*>(context))(&enemy));
    };
    return game_enemies_walk(mgrType, trampoline, const_cast<void*>(static_cast<const void*>(&visit)));
}

// The room `walkEnemiesGathered` gathers into, kept from search to search
// (it grows to the largest section's enemies once), and whether a walk is
// using it.
struct EnemyGathering {
    std::vector<Creature*> enemies = std::vector<Creature*>(256);
    bool busy = false;
};

inline EnemyGathering& enemyGathering() {
    static EnemyGathering gathering;
    return gathering;
}

// The enemies living at its making, gathered by one call across the
// framework's hook, in `walkEnemies(-1, ...)`'s order, for the per-frame
// searches, whose visits only ask questions (none births or kills an
// enemy). They are the shared room's while it lives; one made while another
// holds that room (a search inside another's visit) gathers into a room of
// its own.
class GatheredEnemies {
public:
    GatheredEnemies() : mShared(enemyGathering()) {
        if (mShared.busy) {
            mCount = gatherInto(mOwn);
            mEnemies = mOwn.data();
            return;
        }
        mShared.busy = true;
        mHoldsShared = true;
        mCount = gatherInto(mShared.enemies);
        mEnemies = mShared.enemies.data();
    }
    ~GatheredEnemies() {
        if (mHoldsShared) mShared.busy = false;
    }
    GatheredEnemies(const GatheredEnemies&) = delete;
    GatheredEnemies& operator=(const GatheredEnemies&) = delete;

    Creature* const* enemies() const { return mEnemies; }
    int count() const { return mCount; }

private:
    static int gatherInto(std::vector<Creature*>& room) {
        int count = game_enemies_collect(room.data(), int(room.size()));
        if (count > int(room.size())) {
            room.resize(size_t(count));
            count = game_enemies_collect(room.data(), count);
        }
        return count;
    }

    EnemyGathering& mShared;
    std::vector<Creature*> mOwn;
    Creature* const* mEnemies = nullptr;
    int mCount = 0;
    bool mHoldsShared = false;
};

// `walkEnemies(-1, visit)` for the per-frame searches: the enemies living at
// the start visited in the same order from one gathering.
template <class F>
bool walkEnemiesGathered(F&& visit) {
    const GatheredEnemies gathered;
    Creature* const* enemies = gathered.enemies();
    const int count = gathered.count();
    for (int i = 0; i < count; ++i)
        if (!visit(enemies[i])) return false;
    return true;
}

} // namespace Game
