// The giant Derede's senses and the decisions its states call every frame.
#include "Game/Fauna/KingDerede.h"

#include <algorithm>
#include <cmath>

#include "Game/Sections/BaseGameSection.h"
#include "Game/Fauna/Bomb.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Map/seaMgr.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "kingDeredeLocal.h"

namespace Game::KingDerede {

namespace {

// Chooses the giant's target and walking goal, turns it, and decides when death, a flick or an
// attack interrupts what it is doing. findTarget fills targetCreature and targetPosition, walkStep
// steers by them, and the checks read them to pick the next state. A check may call transitTo, so
// its caller has to compare getStateID before going on with its own state. Parameters give angles
// in degrees, and they are converted to radians here before they meet the result of angleTo.
float kdDegrees(float d) { return d * 0.0055555557f * 3.1415927f; }

} // namespace

// --- senses and decisions ------------------------------------------------------------------

float Obj::walkSpeed() const { return big ? proper().bigSpeed.value : common().moveSpeed.value; }
// A share of the remaining angle, not an angle: turnToTarget multiplies it by the angle still to
// go and caps the product with maxRotation.
float Obj::rotationRate() const { return big ? proper().bigTurnRate.value : common().turnSpeedRate.value; }
float Obj::maxRotation() const { return big ? proper().bigTurnMax.value : common().turnSpeedMax.value; }
float Obj::attackReach() const { return big ? proper().bigAttackHitRange.value : common().attackRange.value; }
float Obj::attackAngle() const { return big ? proper().bigAttackAngle.value : common().attackAngle.value; }

// The result is signed and in radians, so turnToTarget can add a share of it to faceDir. With x
// passed before z, a heading of zero looks along positive z.
float Obj::angleTo(const Vector3f& p) const {
    return angleDifference(normalizeAngle(tableAtan2(p.x - position.x, p.z - position.z)), faceDir);
}

// Height is ignored and both sides stay squared, which spares a root. A factor of 1 tests the full
// territory radius.
bool Obj::isOutsideTerritory(float factor) const {
    const float reach = factor * common().territoryRadius.value;
    return flat2(position, homePosition) > reach * reach;
}

bool Obj::isNearTarget(float radius) const { return flat2(position, targetPosition) < radius * radius; }

// The old target is dropped before the early returns, so a pause or noWander leaves the giant
// without one. When nothing is found, targetPosition keeps its value and the walk goes on to the
// earlier goal.
void Obj::findTarget() {
    targetCreature = nullptr;
    if (searchPause > 0.0f || parmSet().noWander) return;
    const EnemyParmsBase::Parms& g = common();
    // No search on the way home from far out.
    const bool goingHome = targetPosition.x == homePosition.x && targetPosition.z == homePosition.z;
    const float homeReach = kHomeShare * g.territoryRadius.value;
    // With a territory radius of 300 the limit is 240: a giant walking home from 260 away ignores
    // prey, and at 230 it searches again.
    if (goingHome && flat2(position, homePosition) > homeReach * homeReach) return;
    // Squared, because the loop compares it with squared flat distances. The captain search gets
    // its address, so zibbis are measured against whatever value that search leaves in it.
    float best = g.searchRadius.value * g.searchRadius.value;
    Creature* target = EnemyFunc::getNearestNavi(this, g.searchAngle.value, g.searchRadius.value, &best);
    const float invisible2 = proper().blindRange.value * proper().blindRange.value;
    std::vector<Creature*> zibbis;
    gatherZibbis(zibbis);
    for (Creature* z : zibbis) {
        if (!z->isAlive() || !z->isAttackable() || z->isStickToMouth()) continue;
        const Vector3f p = z->getPosition();
        if (std::fabs(p.y - position.y) > kZibbiHeightBand) continue;
        if (std::fabs(angleTo(p)) > kdDegrees(g.searchAngle.value)) continue;
        const float d2 = flat2(p, position);
        // Prey must lie outside the blind circle and nearer than the best so far. With a blind
        // range of 70 the inner bound is 4900, so a zibbi 60 away (3600) is passed over.
        if (!(invisible2 < d2 && d2 < best)) continue;
        target = z;
        best = d2;
    }
    targetCreature = target;
    if (target) targetPosition = target->getPosition();
}

void Obj::walkStep() {
    findTarget();
    EnemyFunc::walkToPosition(this, targetPosition, walkSpeed(), rotationRate(), maxRotation());
    stuckCounter += kdTick();
    if (stuckCounter <= kStuckTicks) return;
    // Runs once the counter has passed 120 ticks. Less than 30 units from the last checked place
    // counts as stuck: 20 units give 400, below 900. The giant then heads home, and the search
    // pause keeps findTarget from choosing the same prey again at once.
    if (flat2(position, lastCheckPosition) < kStuckDistance2) {
        targetPosition = homePosition;
        searchPause = kSearchPauseTicks;
        targetCreature = nullptr;
    }
    lastCheckPosition = position;
    stuckCounter = 0.0f;
}

// The order of choice is home when outside the territory, then the current target, then a random
// point. The checkTurn on the way home can change the state, so StateWalk tests it after this
// call.
void Obj::pickWalkTarget() {
    if (isOutsideTerritory(1.0f)) {
        targetPosition = homePosition;
        checkTurn(true);
        return;
    }
    if (targetCreature) {
        targetPosition = targetCreature->getPosition();
        return;
    }
    const float r1 = pc_rand_fraction();
    const float r2 = pc_rand_fraction();
    const float a = r2 * 6.2831855f;
    // The added 0.3 keeps the goal away from home itself. With r1 at 0.5 and a radius of 300 the
    // point lies 240 from home.
    const float d = (r1 + 0.3f) * common().territoryRadius.value;
    targetPosition = Vector3f(homePosition.x + tableSin(a) * d, homePosition.y, homePosition.z + tableCos(a) * d);
}

// Search and target are dropped first; otherwise the next findTarget could send the giant straight
// back against the wall. After that it gets home or a fresh random point as its goal.
void Obj::wallCallback(const MoveInfo&) {
    searchPause = kSearchPauseTicks;
    targetCreature = nullptr;
    if (isOutsideTerritory(1.0f)) {
        targetPosition = homePosition;
        checkTurn(true);
        return;
    }
    const float r1 = pc_rand_fraction();
    const float r2 = pc_rand_fraction();
    const float a = r2 * 6.2831855f;
    const float d = (r1 + 0.3f) * common().territoryRadius.value;
    targetPosition = Vector3f(homePosition.x + tableSin(a) * d, homePosition.y, homePosition.z + tableCos(a) * d);
}

// One frame's turn, per frame and not by the frame rate: the giant's turn
// is tuned to the frame.
float Obj::turnToTarget(float rateFactor) {
    const Vector3f aim = targetCreature ? targetCreature->getPosition() : targetPosition;
    const float a = angleTo(aim);
    const float cap = kdDegrees(maxRotation() * rateFactor);
    // With a rate of 0.1 and a maximum of 10 degrees, 90 degrees to go turns it by 9, while 180
    // would give 18 and is cut to 10. The turn thus slows as it nears the aim.
    const float turn = std::clamp(rotationRate() * rateFactor * a, -cap, cap);
    faceDir = normalizeAngle(faceDir + turn);
    rotation.y = faceDir;
    // This is the angle measured before the turn just made, so StateTurn judges its end by the
    // facing at the start of the frame.
    return a;
}

// With blend set, the check waits for a running blend to finish; the other checks share this rule.
// It measures against targetPosition, whereas turnToTarget prefers the live position of
// targetCreature.
void Obj::checkTurn(bool blend) {
    if (getStateID() == kDead || (blend && isBlending())) return;
    if (std::fabs(angleTo(targetPosition)) <= kdDegrees(proper().turnStartAngle.value)) return;
    blendRequest = blend;
    transitTo(kTurn);
}

void Obj::checkDead(bool blend) {
    const StateID now = getStateID();
    if (now == kDead || (blend && isBlending())) return;
    // A war cry runs to its end, which leads to death by itself; a check
    // here would start it again every frame.
    if (now == kWarCry) return;
    if (life > 0.0f) return;
    blendRequest = blend;
    // With the default chance of 0 this goes straight to kDead. A war cry chosen here reaches
    // kDead at its end event, since life is still zero or less.
    transitTo(pc_rand_fraction() < proper().deathWarCryChance.value ? kWarCry : kDead);
}

void Obj::checkFlick(bool blend) {
    if (getStateID() == kDead || (blend && isBlending())) return;
    const float invisible = proper().blindRange.value;
    std::vector<Creature*> captains;
    gatherCaptains(captains);
    // Captains have no grip on the giant to shake off, so standing close to it counts instead:
    // each one inside the blind range adds 0.1 per tick, and two of them add 1 in five ticks.
    for (Creature* c : captains)
        if (c->isAlive() && (c->getPosition() - position).length() < invisible)
            shakeHitCount += 0.1f * EnemyFunc::frameRatio();
    if (!EnemyFunc::shouldFlick(this, false)) return;
    blendRequest = blend;
    // The cry can replace the flick only below half of full life; with the default chance that is
    // about every second time.
    if (life < 0.5f * common().life.value && pc_rand_fraction() < proper().flickWarCryChance.value)
        transitTo(kWarCry);
    else
        transitTo(kFlick);
}

void Obj::checkAttack(bool blend) {
    if (getStateID() == kDead || (blend && isBlending())) return;
    if (!animator) QUTException::panic(kSource, 1098, "Z2Assert\n");
    const EnemyParmsBase::Parms& g = common();
    const float invisible = proper().blindRange.value;
    if (targetCreature && targetCreature->isAlive()) {
        const Vector3f p = targetCreature->getPosition();
        const float d2 = flat2(p, position);
        const float dy = p.y - position.y;
        const float angle = std::fabs(angleTo(p));
        const bool beyondSight = d2 > g.privateRadius.value * g.privateRadius.value &&
                                 d2 > g.sightRadius.value * g.sightRadius.value && std::fabs(dy) < g.sightHeight.value;
        if (beyondSight || angle > kdDegrees(g.sightAngle.value)) {
            targetCreature = nullptr;
        } else if ((p - position).length() < attackReach() && angle <= kdDegrees(attackAngle())) {
            // The target is given up as soon as it is in reach and in front, even when it proves
            // too close to lash at. The code then goes on to the bombs, and a later findTarget
            // chooses anew.
            targetCreature = nullptr;
            // Straight under it the giant cannot see what it would lash at.
            if (d2 > invisible * invisible) {
                blendRequest = blend;
                transitTo(kAttack);
                return;
            }
        }
    }
    // Bombs are a second choice, looked at when no lash at the target has begun, and only while
    // the giant shows in the main view.
    if (!parmSet().bombCheck || !isSeenInMainView()) return;
    std::vector<Bomb::Obj*> bombs;
    gatherBombs(bombs);
    for (Bomb::Obj* bomb : bombs) {
        if (!bomb->isIdle()) continue;
        const Vector3f p = bomb->getPosition();
        if ((p - position).length() >= attackReach() || std::fabs(angleTo(p)) > kdDegrees(attackAngle())) continue;
        // Bombs obey the same blind circle as living prey, measured flat, while the reach above
        // also counts height.
        if (flat2(p, position) <= invisible * invisible) continue;
        blendRequest = blend;
        targetCreature = nullptr;
        transitTo(kAttack);
        return;
    }
}

} // namespace Game::KingDerede
