// The enemies' links into the battle and presence directors' lists. The
// directors belong to the current scene's main music; without a sound
// scene (a silent run, or between two scenes) there is no list and the
// links stay out.
#include <cmath>

#include "QSystem/QUtility/QUTException.h"
#include "ZSM/EnemyDirectorLinks.h"
#include "ZSSystem/hooks/game.h"

namespace ZSM {

namespace {

constexpr const char* kZSMainSideEnemyLinksSource = "src/utilityU/ZSMainSide_ObjSound";

// Presence radii by kind minus 2 (the inner ones as single precision
// gives 0.78 x outer).
constexpr PresenceRadii kEnemyLinkPresenceRadii[] = {{233.99998f, 300.0f}, {156.0f, 200.0f},      {780.0f, 1000.0f},
                                                     {780.0f, 1000.0f},    {935.99994f, 1200.0f}, {1248.0f, 1600.0f},
                                                     {467.99997f, 600.0f}};

bool enemyLinkIsBossKind(int castType) {
    return castType == kCastBoss || castType == kCastMidBoss || castType == kCastBigBoss;
}

} // namespace

PresenceRadii presenceRadiiOf(int castType) {
    if (castType < kCastEnemy || castType > kCastBig)
        QUTException::panic(kZSMainSideEnemyLinksSource, 1290, "Z2Assert");
    return kEnemyLinkPresenceRadii[castType - kCastEnemy];
}

bool presenceNear(int castType, const pc_vec3& at, const pc_vec3& captain) {
    const PresenceRadii radii = presenceRadiiOf(castType);
    const float dx = std::fabs(at.x - captain.x), dy = std::fabs(at.y - captain.y), dz = std::fabs(at.z - captain.z);
    if (enemyLinkIsBossKind(castType)) return radii.outer > std::sqrt(dx * dx + dy * dy + dz * dz);
    const bool inBox = dx < radii.outer && dy < radii.outer && dz < radii.outer;
    if (castType != kCastBig) return inBox;
    return inBox && (dx <= radii.inner || dy <= radii.inner || dz <= radii.inner);
}

EnemyDirectorLinks::EnemyDirectorLinks(Game::Creature* owner, int castType_)
    : battle(owner, castType_), kehai(owner, castType_), castType(castType_) {}

bool EnemyDirectorLinks::captainNear() const {
    const pc_vec3 at = zs_game_creature_position(kehai.getObject());
    for (int i = 0; i < zs_game_captain_count(); ++i) {
        const ZSCaptainPlace captain = zs_game_captain(i);
        if (captain.present && presenceNear(castType, at, pc_vec3{captain.x, captain.y, captain.z})) return true;
    }
    return false;
}

void EnemyDirectorLinks::updateKehai(bool eligible_) {
    eligible = eligible_;
    if (castType == kCastNotAggressive) return;
    const bool near = eligible && captainNear();
    if (near && !inPresence()) joinRoleList(findPresenceDirector, kehai);
    if (!near && inPresence()) leaveRoleList(kehai);
}

void EnemyDirectorLinks::updateBattle(bool alive, uint8_t battleState) {
    if (castType == kCastNotAggressive) return;
    if (alive && battleState == kFightingState) {
        joinRoleList(findBattleDirector, battle);
        return;
    }
    if (inBattle()) leaveBattle();
}

void EnemyDirectorLinks::leaveBattle() {
    leaveRoleList(battle);
    updateKehai(eligible);
}

void EnemyDirectorLinks::leaveAll() {
    leaveRoleList(battle);
    leaveRoleList(kehai);
}

} // namespace ZSM
