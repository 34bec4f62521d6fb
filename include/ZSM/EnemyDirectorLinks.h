// An enemy's places in the current music's battle and presence directors'
// creature lists: in the battle list while it fights, in the presence list
// while a player's captain is near (within its kind's radii). The enemy's
// sound object moves them; leaving play or view takes it out of both.
#pragma once

#include <cstdint>

#include "ZSM/Director.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace ZSM {

// The sound-object kinds (the value of getCastType) of the enemy objects.
enum EnemyCastType : int {
    kCastEnemy = 2,
    kCastHekoi = 3,
    kCastBoss = 4,
    kCastMidBoss = 6,
    kCastBigBoss = 7,
    kCastBig = 8,
    kCastNotAggressive = 9,
};

// The presence radii of a kind (2 to 8): inner = 0.78 x outer.
struct PresenceRadii {
    float inner;
    float outer;
};
PresenceRadii presenceRadiiOf(int castType);

// Whether a captain at `captain` is near an enemy of the kind at `at`: the
// box test with the outer radius (the big enemies' also needs one axis
// within the inner radius); a boss's by its distance to the nearest
// captain.
bool presenceNear(int castType, const pc_vec3& at, const pc_vec3& captain);

class EnemyDirectorLinks {
public:
    // The battle state in which an enemy fights.
    static constexpr uint8_t kFightingState = 2;

    EnemyDirectorLinks(Game::Creature* owner, int castType_);

    // In the battle list while alive in the fighting state, else out (the
    // presence list then re-evaluated).
    void updateBattle(bool alive, uint8_t battleState);
    // In the presence list while `eligible` (alive and attackable) and a
    // player's captain is near.
    void updateKehai(bool eligible);
    void leaveBattle();
    // Out of view or out of play: out of both.
    void leaveAll();
    bool inBattle() const { return battle.isListed(); }
    bool inPresence() const { return kehai.isListed(); }

    DirectorListLink battle;
    DirectorListLink kehai;
    int castType;
    // The last eligibility given, kept for the battle list's leave.
    bool eligible = false;

private:
    bool captainNear() const;
};

} // namespace ZSM
