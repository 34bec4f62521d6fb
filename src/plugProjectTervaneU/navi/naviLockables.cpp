// The lockable objects, the part of one a throw aims at, and the Quick
// Throw laser's stop at a part up in the air.
#include <cstring>
#include <vector>

#include "CollInfo.h"
#include "Game/Items/ItemBarrel.h"
#include "Game/Items/ItemBridge.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemRock.h"
#include "Game/Items/ItemTreasure.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviLockOn.h"
#include "Game/ScopeTimer.h"
#include "naviHeldToUnit.h"
#include "naviLockablesWalk.h"
#include "Sys/Sphere.h"

namespace Game {

LockableItems* lockableItems = nullptr;

namespace {

// A part this far above its ground counts as up in the air.
constexpr float kUpInAir = 12.0f;
// The ground under the aim point is looked for from a little above it.
constexpr float kGroundProbeLift = 5.0f;
// The laser's cheap filter round each object, and its part's tolerance.
constexpr float kLaserNear = 120.0f;
constexpr float kLaserPartSlack = 5.0f;
constexpr float kShortestLaser2 = 1.0f;

constexpr const char* kUpInAirText = "it, up in the air";
constexpr const char* kFeetText = "its feet";
constexpr const char* kFlowerText = "its Pellet Blossom's flower";

uint32_t tag(const char* text) {
    uint32_t code = 0;
    for (int i = 0; i < 4 && text[i]; ++i) code = code << 8 | uint8_t(text[i]);
    return code;
}

// The first live Pellet Blossom with a body that holds the pellet.
Creature* blossomHolding(Creature* pellet) {
    Creature* found = nullptr;
    walkEnemies(-1, [&](Creature* enemy) {
        if (enemy->isAlive() && game_enemy_type_id(*enemy) == lockables::kPelletBlossom && enemy->collTree &&
            game_enemy_held_pellet(*enemy) == pellet)
            found = enemy;
        return !found;
    });
    return found;
}

// Only a held pellet aims elsewhere than where it stands (at its Pellet
// Blossom's flower): the laser passes by any other object that cannot beat
// the best before its ground is asked.
bool aimsElsewhere(const Creature& object) { return object.typeID == Creature::kTypePellet && object.captureMatrix; }

bool takeFlower(Creature& object, NaviAimPart& part) {
    if (!aimsElsewhere(object)) return false;
    Creature* blossom = blossomHolding(&object);
    CollPart* head = blossom ? blossom->collTree->getCollPart(tag("head")) : nullptr;
    if (!head) return false;
    Sys::Sphere sphere;
    head->getSphere(sphere);
    part.position = sphere.center;
    part.radius = sphere.radius;
    part.description = kFlowerText;
    return true;
}

struct LaserSearch {
    Vector3f start;
    Vector3f delta;
    float length2;
    float bestFraction = 2.0f;
    Vector3f hit;
    float hitRadius = 0.0f;
    int32_t lockables = 0;
    int32_t near = 0;
    // The object `laserNear` last measured: its radius, where along the
    // laser it stands (not held to the laser's ends) and how far from it.
    float radius = 0.0f;
    float fraction = 0.0f;
    float distance2 = 0.0f;
};

// Whether a part at the point would stop the laser before the best so far.
bool beatsBest(const LaserSearch& s, const Vector3f& point, float radius) {
    const float f = (point - s.start).dot(s.delta) / s.length2;
    if (f < 0.0f || f > 1.0f || f >= s.bestFraction) return false;
    const float slack = radius + kLaserPartSlack;
    return (point - (s.start + s.delta * f)).sqrLength() <= slack * slack;
}

// What the laser's filter measures of an object: its radius, where along
// the laser it stands (not held to the laser's ends) and how far from it.
struct LaserMeasure {
    float radius, fraction, distance2;
    bool near;
};

// Whether the object stands near enough to the laser to be looked at
// closely, with the measures the closer look takes. Both questions are
// asked before the arithmetic, so only the position is kept across the
// radius's call. Inline in every walk: it runs for every lockable, and a
// call of its own would cost as much as its arithmetic.
[[gnu::always_inline]] inline LaserMeasure measureNear(const LaserSearch& s, Creature& object) {
    const Vector3f p = object.getPosition();
    const float radius = Navi::getTargetRadius(&object);
    const float f = (p - s.start).dot(s.delta) / s.length2;
    const Vector3f closest = s.start + s.delta * heldToUnit(f);
    const float reach = radius + kLaserNear;
    const float distance2 = (closest - p).sqrLength();
    return LaserMeasure{radius, f, distance2, !(distance2 > reach * reach)};
}

// `measureNear`, its measures kept in the search for the closer look.
[[gnu::always_inline]] inline bool laserNear(LaserSearch& s, Creature& object) {
    const LaserMeasure m = measureNear(s, object);
    s.radius = m.radius;
    s.fraction = m.fraction;
    s.distance2 = m.distance2;
    return m.near;
}

// `beatsBest` at the object `laserNear` measured, from its measures: within
// the laser's ends its nearest point on the laser is the one beatsBest
// finds, so the answer is the same.
bool measuredBeatsBest(const LaserSearch& s) {
    const float f = s.fraction;
    if (f < 0.0f || f > 1.0f || f >= s.bestFraction) return false;
    const float slack = s.radius + kLaserPartSlack;
    return s.distance2 <= slack * slack;
}

// Whether the closer look at an object `laserNear` let through may change
// the search.
bool worthLooking(const LaserSearch& s, const Creature& object) {
    return aimsElsewhere(object) || measuredBeatsBest(s);
}

// The closer look at a near object.
bool laserLook(LaserSearch& s, Creature& object) {
    s.near += 1;
    if (!worthLooking(s, object)) return true;
    const NaviAimPart part = Navi::getAimPart(&object);
    if (!part.upInAir || !beatsBest(s, part.position, part.radius)) return true;
    const float f = (part.position - s.start).dot(s.delta) / s.length2;
    s.bestFraction = f;
    s.hit = part.position;
    s.hitRadius = part.radius;
    return true;
}

// An enemy the laser's filter let through, with what `laserNear` measured.
struct NearEnemy {
    Creature* object;
    float radius, fraction, distance2;
};

// The room the laser's near enemies are kept in, from search to search.
std::vector<NearEnemy>& nearEnemies() {
    static std::vector<NearEnemy> room(256);
    return room;
}

// The gathered enemies measured, the near ones kept at the front of the
// room in their order; how many were kept.
size_t measureGathered(const LaserSearch& s, std::vector<NearEnemy>& room) {
    const GatheredEnemies gathered;
    if (room.size() < size_t(gathered.count())) room.resize(size_t(gathered.count()));
    Creature* const* enemies = gathered.enemies();
    NearEnemy* near = room.data();
    size_t count = 0;
    for (int i = 0, n = gathered.count(); i < n; ++i) {
        Creature* enemy = enemies[i];
        const LaserMeasure m = measureNear(s, *enemy);
        near[count] = NearEnemy{enemy, m.radius, m.fraction, m.distance2};
        count += m.near ? 1 : 0;
    }
    return count;
}

// The laser's walk for every call but the reported one: the same objects
// looked at in the same order as `lockables::walk` with the filter first.
// The gathered enemies are measured in one tight pass of its own over the
// gathering that keeps the near ones without a branch on the answer (about
// a third of a section's enemies stand near a laser, in no order a
// predictor can learn); the closer look then goes over the near ones only.
// Each question is a pure one, so measuring ahead of the looks changes no
// answer.
void naviLockablesSearchNear(LaserSearch& s) {
    std::vector<NearEnemy>& room = nearEnemies();
    const size_t count = measureGathered(s, room);
    for (size_t i = 0; i < count; ++i) {
        const NearEnemy& e = room[i];
        s.radius = e.radius;
        s.fraction = e.fraction;
        s.distance2 = e.distance2;
        if (worthLooking(s, *e.object) && lockables::isEnemyLockable(*e.object)) laserLook(s, *e.object);
    }
    if (!lockableItems) return;
    auto visitItem = [&s](Creature& object) {
        return !(laserNear(s, object) && worthLooking(s, object)) || laserLook(s, object);
    };
    lockables::walkItems(*lockableItems, visitItem);
}

} // namespace

namespace lockables {

void forEach(Visit visit, void* context) {
    walk([&](Creature& object) { return visit(object, context); });
}

bool isLockable(const Creature* object) {
    bool found = false;
    if (object) walk([&](Creature& candidate) { return !(found = &candidate == object); });
    return found;
}

} // namespace lockables

NaviAimPart Navi::getAimPart(Creature* object) {
    NaviAimPart part;
    part.position = object->getPosition();
    part.radius = getTargetRadius(object);
    const bool flower = takeFlower(*object, part);
    const Vector3f probe(part.position.x, part.position.y + kGroundProbeLift, part.position.z);
    part.ground = mapMgr ? mapMgr->getMinY(probe) : part.position.y;
    part.upInAir = part.position.y - part.ground > kUpInAir;
    if (!flower) part.description = part.upInAir ? kUpInAirText : kFeetText;
    return part;
}

bool Navi::testLaserParts(const Vector3f& start, const Vector3f& end, float out[4]) {
    LaserSearch s;
    s.start = start;
    s.delta = end - start;
    s.length2 = s.delta.sqrLength();
    if (s.length2 < kShortestLaser2) return false;
    {
        ScopeTimer timer(&quickThrowLaserPartsStats, s.lockables, s.near);
        // Only the reported call needs every lockable counted; the others
        // pass the far objects by before asking whether they are lockable.
        if (quickThrowLaserPartsStats.reportsAtNextCall())
            lockables::walk([&s](Creature& object) {
                s.lockables += 1;
                return !laserNear(s, object) || laserLook(s, object);
            });
        else
            naviLockablesSearchNear(s);
    }
    if (s.bestFraction > 1.0f) return false;
    out[0] = s.hit.x;
    out[1] = s.hit.y;
    out[2] = s.hit.z;
    out[3] = s.hitRadius;
    return true;
}

namespace {

// A kind manager's items in its list order.
template <class Holder, class T>
void collect(Holder* mgr, std::vector<T*>& out) {
    out.clear();
    if (!mgr) return;
    auto& list = mgr->mHolder;
    for (void* cookie = list.getStart(); cookie != list.getEnd(); cookie = list.getNext(cookie))
        if (auto* object = list.getObject(cookie)) out.push_back(static_cast<T*>(object));
}

} // namespace

void refillLockableItems(LockableItems& items) {
    items.pellets.clear();
    for (PelletIterator it; !it.isDone(); it.next()) items.pellets.push_back(*it);
    collect(itemGateMgr, items.gates);
    collect(ItemDengekiGate::mgr, items.electricGates);
    collect(ItemBridge::mgr, items.bridges);
    collect(ItemRock::mgr, items.rocks);
    collect(ItemBarrel::mgr, items.barrels);
    collect(ItemTreasure::mgr, items.treasures);
    collect(ItemDownFloor::mgr, items.downFloors);
}

} // namespace Game
