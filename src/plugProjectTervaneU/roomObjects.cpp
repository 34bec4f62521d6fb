// The creatures a cave room brings: their resources reserved while the room
// is made, then born room by room once every room exists, then the floor's
// sinking walls.
#include <cstdio>

#include "Game/Cave/CaveInfo.h"
#include "Game/CaveObjectBirths.h"
#include "Game/GameSystem.h"
#include "Game/ObjectLayout.h"
#include "Game/PelletMgr.h"
#include "Game/PlayData.h"
#include "Game/RoomMapMgr.h"
#include "Game/WayPoint.h"
#include "pc_port/bramlow_stubs/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr int kTimedEnemyId = 99;

// Shared by all rooms: the reserve methods add ids to it, the place functions add births, and
// caveBirths() hands it out.
CaveBirths g_births;

bool challengeMode() { return gameSystem && gameSystem->isChallengeMode(); }

// The reference points into the births vector, and the next call may move its elements. Fill in
// the remaining fields before calling born again.
CaveBirth& born(int kind, const Vector3f& position, float angle) {
    CaveBirth b;
    b.kind = kind;
    b.position = position;
    b.angle = angle;
    g_births.births.push_back(b);
    return g_births.births.back();
}

// The layout gives x and z only; y stays 0 until the caller looks up the ground.
Vector3f nodePosition(ObjectLayoutNode& node) {
    float x = 0.0f;
    float z = 0.0f;
    node.getPositionXZ(x, z);
    return Vector3f(x, 0.0f, z);
}

float groundBelow(const Vector3f& at) { return mapMgr ? mapMgr->getMinY(at) : 0.0f; }

void placeEnemy(RoomMapMgr* map, ObjectLayoutNode& node, Cave::FloorInfo* floor) {
    Vector3f at = nodePosition(node);
    at.y = groundBelow(at);
    const int id = node.getObjectId();
    // The timed enemy is born only while the play data says it is alive; other ids pass this test
    // untouched.
    if (id == kTimedEnemyId && !playData().mCaveSaveData.mTimedEnemyAlive) return;
    CaveBirth& b = born(CaveBirth::kEnemy, at, node.getAngle());
    b.id = id;
    b.subType = node.getSubType();
    b.carried = node.getCarriedItem();
    if (id != kTimedEnemyId) return;
    // The timer starts from the floor's parameter, or from 0 when there is no floor info.
    g_births.timedEnemy.setTimer(floor ? floor->mParms.mBlackManTimer.value : 0.0f);
    g_births.timedEnemyBorn = true;
    // The map gets a pointer into g_births and does not own the object.
    if (map) map->mTimedEnemy = &g_births.timedEnemy;
}

void placeItem(ObjectLayoutNode& node) {
    Vector3f at = nodePosition(node);
    // The pellets' own heights come with the pellet managers: the centre
    // stands on the ground until then.
    at.y = mapMgr ? groundBelow(at) : 0.0f;
    born(CaveBirth::kPellet, at, node.getAngle()).id = node.getObjectId();
}

// Births a gate at the waypoint of the node's door, turned to the door's outward direction. A door
// index of -1 skips the node silently, while an index outside the room's doors is reported and
// skipped.
void placeGate(MapRoom& room, ObjectLayoutNode& node) {
    const int d = node.getDoorIndex();
    if (d == -1) return;
    // Must come before mDoors is indexed: with 3 doors, 0 to 2 are valid and 3 is refused.
    if (d < 0 || d >= room.mDoorCount) {
        std::printf("[Cave] room %d: a gate names door %d of %d; no gate\n", int(room.mIndex), d, room.mDoorCount);
        return;
    }
    const MapRoom::DoorRecord& door = room.mDoors[d];
    WayPoint* wp = mapMgr && mapMgr->route ? mapMgr->route->getWayPoint(door.wayPoint) : nullptr;
    const float angle = tableAtan2(door.outward.x, door.outward.z);
    CaveBirth& b = born(CaveBirth::kGate, wp ? wp->position : Vector3f(0, 0, 0), angle);
    b.id = node.getObjectId();
    b.life = node.getGateLife();
}

void placeFixed(int kind, ObjectLayoutNode& node, Cave::FloorInfo* floor) {
    Vector3f at = nodePosition(node);
    const float angle = node.getAngle();
    switch (kind) {
    case 3: {
        CurrTriInfo tri;
        tri.position = at;
        if (mapMgr) mapMgr->getCurrTri(tri);
        // Uses the highest height the triangle query reports at this spot, unlike enemies and
        // items, which use getMinY.
        at.y = mapMgr ? tri.highestHeight : 0.0f;
        born(CaveBirth::kHole, at, angle).initValue = challengeMode() ? 2 : 0;
        // The rock shares the hole's position, so it covers the exit.
        if (floor && floor->exitUnderRock()) born(CaveBirth::kRock, at, 0.0f);
        return;
    }
    case 4:
        if (gameSystemMode() == GAME_MODE_VERSUS) return;
        born(CaveBirth::kOnyon, at, angle).id = 1;
        return;
    case 5: born(CaveBirth::kGeyser, at, angle).initValue = challengeMode() ? 3 : 0; return;
    case 6:
    case 7: {
        CaveBirth& b = born(CaveBirth::kOnyon, at, angle);
        b.id = 0;
        // Kind 6 gives subtype 0 and kind 7 gives subtype 1.
        b.subType = kind - 6;
        return;
    }
    default: return;
    }
}

} // namespace

CaveBirths& caveBirths() { return g_births; }

// Adds an enemy id once per creature, so a node with a count of 3 reserves three. A carried item
// code of 0 means nothing is carried; other codes are noted as pellets in use.
void MapRoom::reserveEnemies() {
    if (!mLayout) return;
    for (int i = 0; i < mLayout->getCount(ObjectLayoutInfo::kEnemies); ++i) {
        ObjectLayoutNode* node = mLayout->getNode(ObjectLayoutInfo::kEnemies, i);
        if (!node) continue;
        if (const int code = node->getCarriedItem()) g_births.usedPellets.push_back(code);
        for (int n = 0; n < node->getCount(); ++n) g_births.reservedEnemies.push_back(node->getObjectId());
    }
}

void MapRoom::reservePellets() {
    if (!mLayout) return;
    for (int i = 0; i < mLayout->getCount(ObjectLayoutInfo::kItems); ++i)
        if (ObjectLayoutNode* node = mLayout->getNode(ObjectLayoutInfo::kItems, i))
            g_births.usedPellets.push_back(node->getObjectId());
    if (gameSystemMode() == GAME_MODE_VERSUS) {
        const int flower = PelletMgr::getConfigIndexByName("flower_red");
        // A negative index means the name was not found, so nothing is added.
        if (flower >= 0) g_births.usedPellets.push_back(flower);
    }
}

// Needs a layout: unlike the reserve methods it does not test mLayout, and
// RoomMapMgr::placeObjects checks it before the call.
void MapRoom::placeObjects(Cave::FloorInfo* floor) {
    auto* map = static_cast<RoomMapMgr*>(mapMgr);
    for (int kind = 0; kind < ObjectLayoutInfo::kKindCount; ++kind)
        for (int i = 0; i < mLayout->getCount(kind); ++i) {
            ObjectLayoutNode* node = mLayout->getNode(kind, i);
            if (!node) continue;
            // A count of 0 or less still places one object; a count of 3 runs the placing three
            // times for the same node.
            const int count = node->getCount() > 1 ? node->getCount() : 1;
            for (int n = 0; n < count; ++n) {
                if (kind == ObjectLayoutInfo::kEnemies)
                    placeEnemy(map, *node, floor);
                else if (kind == ObjectLayoutInfo::kItems)
                    placeItem(*node);
                else if (kind == ObjectLayoutInfo::kGates)
                    placeGate(*this, *node);
                else
                    placeFixed(kind, *node, floor);
            }
        }
}

// Places the objects of every room in use first, then adds two sinking walls if the floor asks for
// them. Without a route or floor info the walls are left out.
void RoomMapMgr::placeObjects() {
    for (int i = 0; i < mRoomMax; ++i)
        if (mRooms[i].mInUse && mRooms[i].mLayout) mRooms[i].placeObjects(mFloorInfo);
    if (!route || !mFloorInfo || mFloorInfo->mParms.mSinkingWalls.value == 0) return;
    const int count = route->numWayPoints;
    // With a single waypoint both draws below would be 0 each time and the loop would never end.
    if (count < 2) {
        // Two different waypoints cannot be drawn from fewer than two.
        std::printf("[Cave] floor %d: sinking walls need two waypoints, the route has %d; none placed\n", mFloorIndex,
                    count);
        return;
    }
    int a = 0;
    int b = 0;
    do {
        // The cast cuts off the fraction: with 9 waypoints a draw of 0.5 gives 4.5 and so index 4.
        // Both indices are drawn again until they differ, so the two walls never share a waypoint.
        a = int(pc_rand_fraction() * float(count));
        b = int(pc_rand_fraction() * float(count));
    } while (a == b);
    for (int index : {a, b}) {
        WayPoint* wp = route->getWayPoint(int16_t(index));
        CaveBirth& wall = born(CaveBirth::kDownFloor, wp ? wp->position : Vector3f(0, 0, 0), 0.0f);
        wall.id = 20;
        wall.subType = 1;
    }
}

} // namespace Game
