/*
 * Steers a walking enemy to a bridge and lets it bite there. findNearestBridge fills the shared
 * Walk with a bridge and a lateral offset, and chooseApproach then picks one of the caller's move
 * numbers from where the walker stands. The matching move function is meant for repeated calls:
 * each sets the target velocity and returns whether the point is reached. Without a bridge the
 * moves return false and leave the velocity as it was.
 */
#include "Game/Fauna/BridgeWalk.h"

#include <cmath>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Interaction.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Map/MapMgr.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::BridgeWalk {

namespace {

// Nearer than this (squared, on the ground) a walker has reached its point.
constexpr float kArrived2 = 250.0f;
constexpr float kTopStop2 = 50.0f;
constexpr float kSlowShare = 0.75f;
constexpr float kCentreShare = 0.7f;
// More than this above the floor under it, a walker stands on the deck.
constexpr float kDeckHeight = 5.0f;

float groundDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float walkSpeed(EnemyBase& enemy) { return enemy.enemyParms()->general.moveSpeed.value; }

// Leaves the vertical target speed alone. A facing of 0 points along +z.
void runAlongFacing(EnemyBase& enemy, float speed) {
    enemy.targetVelocity.x = tableSin(enemy.faceDir) * speed;
    enemy.targetVelocity.z = tableCos(enemy.faceDir) * speed;
}

// The side and centre walks: close by, the walker slows on its facing and
// has arrived; farther, it steers on at full speed.
bool approach(EnemyBase& enemy, const Vector3f& point) {
    const float speed = walkSpeed(enemy);
    // The limit is squared, so it stands for about 15.8 units.
    if (groundDistance2(enemy.position, point) < kArrived2) {
        runAlongFacing(enemy, kSlowShare * speed);
        return true;
    }
    steerToward(enemy, point, speed);
    return false;
}

} // namespace

void steerToward(EnemyBase& enemy, const Vector3f& point, float speed) {
    const EnemyParmsBase::Parms& g = enemy.enemyParms()->general;
    // The turn comes first, so the velocity follows the new facing and the walker curves towards
    // the point.
    EnemyFunc::turnToward(&enemy, point, g.turnSpeedRate.value, g.turnSpeedMax.value, EnemyFunc::frameRatio());
    runAlongFacing(enemy, speed);
}

void findNearestBridge(Walk& walk, EnemyBase& enemy, float territory, const Constants& c) {
    walk.bridge = nullptr;
    walk.lateralOffset = 0.0f;
    if (!ItemBridge::mgr) return;
    float best = territory * territory;
    ItemBridge::Mgr& bridges = *ItemBridge::mgr;
    for (void* it = bridges.getStart(); it != bridges.getEnd(); it = bridges.getNext(it)) {
        auto* bridge = static_cast<ItemBridge::Item*>(bridges.getObject(it));
        if (!bridge) continue;
        const float d2 = groundDistance2(bridge->getStartPos(), enemy.position);
        // Distances are squared and taken to the bridge's start. The territory radius is the first
        // best, so a bridge at or beyond it is not chosen.
        if (d2 < best) {
            best = d2;
            walk.bridge = bridge;
        }
    }
    if (!walk.bridge) return;
    // With a width of 80 and a margin of 20, the offset falls between -30 and 30 from the centre
    // line.
    const float across = walk.bridge->getBridgeWidth() - c.margin;
    walk.lateralOffset = across * (pc_rand_fraction() - 0.5f);
}

bool hasBuiltStages(const Walk& walk) { return walk.bridge && walk.bridge->currentStage != 0; }

// Sets sideOffset for moveAlongSide, but only once the walker is level with the bridge's start or
// past it.
int chooseApproach(Walk& walk, EnemyBase& enemy, const Constants& c) {
    if (!walk.bridge) return c.moveCentre;
    ItemBridge::Item& bridge = *walk.bridge;
    const Vector3f d = bridge.getStartPos() - enemy.position;
    // d runs from the walker to the start, so a positive value means the start still lies ahead.
    if (bridge.getBridgeZVec().dot(d) > 0.0f) return c.moveCentre;
    const float half = bridge.getBridgeWidth() / 2.0f;
    const float across = bridge.getBridgeXVec().dot(d);
    // d points away from the walker, hence the swapped signs. With half 40, gap 10 and a walker 60
    // out along +X, across is -60 and the offset +50, on the walker's own side.
    walk.sideOffset = across < 0.0f ? c.gap + half : -(c.gap + half);
    if (std::fabs(across) > half) return c.moveSide;
    const float floor = mapMgr ? mapMgr->getMinY(enemy.position) : 0.0f;
    // Within the bridge's width, height decides: on the deck it goes for the top, underneath it
    // goes round the side.
    return enemy.position.y - floor > kDeckHeight ? c.moveTop : c.moveSide;
}

bool moveAlongSide(Walk& walk, EnemyBase& enemy, const Constants& c) {
    if (!walk.bridge) return false;
    ItemBridge::Item& bridge = *walk.bridge;
    const Vector3f point =
        bridge.getStartPos() + bridge.getBridgeXVec() * walk.sideOffset - bridge.getBridgeZVec() * c.sideBack;
    return approach(enemy, point);
}

bool moveToCentre(Walk& walk, EnemyBase& enemy, const Constants&) {
    if (!walk.bridge) return false;
    ItemBridge::Item& bridge = *walk.bridge;
    return approach(enemy, bridge.getStartPos() + bridge.getBridgeXVec() * (kCentreShare * walk.lateralOffset));
}

bool moveToTop(Walk& walk, EnemyBase& enemy, const Constants& c) {
    if (!walk.bridge) return false;
    ItemBridge::Item& bridge = *walk.bridge;
    const int built = bridge.currentStage;
    // Stage positions count from 0, so with nothing built there is no last stage to ask for.
    if (built <= 0) return false;
    const float back = built >= 2 ? c.topBackMany : c.topBackFew;
    const Vector3f point =
        bridge.getStagePos(built - 1) + bridge.getBridgeXVec() * walk.lateralOffset - bridge.getBridgeZVec() * back;
    const float speed = walkSpeed(enemy);
    steerToward(enemy, point, speed);
    const float q = groundDistance2(enemy.position, point);
    // Overrides the velocity just set, so the walker halts within about 7 units. Between this and
    // topArrive2 it has arrived but keeps moving.
    if (q < kTopStop2) {
        enemy.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        return true;
    }
    return q < c.topArrive2;
}

void biteBridge(Walk& walk, EnemyBase& enemy, float power) {
    if (!walk.bridge) return;
    InteractBreakBridge bite(&enemy, power);
    walk.bridge->stimulate(bite);
}

} // namespace Game::BridgeWalk
