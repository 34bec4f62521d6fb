// The creatures a cave room brings: their resources reserved while the room
// is made, then born room by room once every room exists, then the floor's
// sinking walls.
#include <cstdio>

#include "Game/Cave/CaveInfo.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemDownFloor.h"
#include "Game/Items/ItemGate.h"
#include "Game/Items/ItemHole.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Items/ItemRock.h"
#include "Game/ObjectLayout.h"
#include "Game/Items/itemMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "Game/hooks/plugProjectHalvickU.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "Matrix34f.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

// The one id treated apart in placeEnemy: its birth depends on the cave save data, and once born
// it gets a timer and is remembered by the map.
constexpr int kTimedEnemyId = 99;
// The hole's and the geyser's birth states in the challenge modes.
constexpr int kChallengeHoleState = 2;
constexpr int kChallengeGeyserState = 3;
// A sinking wall: a plain down floor of the second kind that needs twenty.
constexpr int kSinkingWallWeight = 20;
constexpr int16_t kSinkingWallKind = 1;

// With no game system this answers false, so holes and geysers are then initialised with a null
// argument, as in the ordinary modes.
bool challengeMode() { return gameSystem && gameSystem->isChallengeMode(); }

// The layout gives only x and z, so the height is left at zero. Enemies, pellets and holes replace
// it with a height from the map; onions and geysers are placed with the zero as it stands.
Vector3f nodePosition(ObjectLayoutNode& node) {
    float x = 0.0f;
    float z = 0.0f;
    node.getPositionXZ(x, z);
    return Vector3f(x, 0.0f, z);
}

float groundBelow(const Vector3f& at) { return mapMgr ? mapMgr->getMinY(at) : 0.0f; }

// A treasure an enemy carries needs its kind's resources loaded, and its
// pellet made in advance by the birth buffer: the enemy's drop takes that
// reserved pellet, and without one the treasure was lost when the enemy died.
void reserveCarried(int code) {
    // The code is narrowed to 16 bits before the lookup. When the lookup fails, nothing is loaded
    // and nothing is reserved.
    PelletInitArg arg;
    if (!pelletMgr || !pelletMgr->makeInitArgByCode(arg, PelletCode(uint16_t(code)))) return;
    // The order matters: the pellet joins the birth buffer only after setUse has accepted the
    // kind, so a refused kind leaves no entry there.
    if (pelletMgr->setUse(&arg)) PelletBirthBuffer::add(arg);
}

// Unlike reserveCarried, this only marks the kind for use and adds nothing to the birth buffer: a
// pellet lying in the room is born directly by roomObjectsPlacePellet from the same index.
void reservePelletIndex(int indexCode) {
    if (!pelletMgr) return;
    PelletIndexInitArg arg(indexCode);
    pelletMgr->setUse(&arg);
}

void placeEnemy(RoomMapMgr* map, ObjectLayoutNode& node, Cave::FloorInfo* floor) {
    Vector3f at = nodePosition(node);
    at.y = groundBelow(at);
    const int id = node.getObjectId();
    node.getExtraFlag(); // asked, as the layout expects, and of no use here
    // This must come before the birth: once the save data says the timed enemy is no longer alive,
    // its node yields no creature at all.
    if (id == kTimedEnemyId && !playData().mCaveSaveData.mTimedEnemyAlive) return;
    Creature* enemy = game_enemy_birth_carrying(id, at, node.getAngle(), node.getCarriedItem(), node.getSubType());
    if (!enemy || id != kTimedEnemyId) return;
    // Only the timed enemy gets this far. Without floor data its timer is set to zero.
    game_timed_enemy_set_timer(*enemy, floor ? floor->mParms.mBlackManTimer.value : 0.0f);
    // The map keeps a single pointer, so if several timed enemies were born, the last one would be
    // the one remembered.
    if (map) map->mTimedEnemy = enemy;
}

// The treasure's centre stands half its height above the ground, and its
// ground texture lies under it.
void roomObjectsPlacePellet(ObjectLayoutNode& node) {
    if (!pelletMgr) return;
    PelletIndexInitArg arg(node.getObjectId());
    Pellet* pellet = pelletMgr->birth(&arg);
    if (!pellet) return;
    Vector3f at = nodePosition(node);
    // With ground at 10 and a pellet 8 high, the centre goes to 14. Without a map the height is
    // simply zero, with no half height added.
    at.y = mapMgr ? groundBelow(at) + 0.5f * pellet->getHeight() : 0.0f;
    pellet->setPosition(at, false);
    // The matrix carries the position as well as the turn about the vertical axis, so it has to be
    // built from the same point that setPosition was given, after the height is worked out.
    Matrix34f turned;
    turned.makeTR(at, Vector3f(0.0f, node.getAngle(), 0.0f));
    pellet->setOrientation(turned);
    pellet->setupTexCaster();
}

void placeGate(MapRoom& room, ObjectLayoutNode& node) {
    const int d = node.getDoorIndex();
    // A door index of -1 is the quiet way to say that the gate has no door, so it is passed over
    // without a message. Other bad indices are reported below: in a room with 3 doors, only 0 to 2
    // are accepted.
    if (d == -1) return;
    if (d < 0 || d >= room.mDoorCount) {
        std::printf("[Cave] room %d: a gate names door %d of %d; no gate\n", int(room.mIndex), d, room.mDoorCount);
        return;
    }
    if (!itemGateMgr) return;
    const MapRoom::DoorRecord& door = room.mDoors[d];
    WayPoint* wp = mapMgr && mapMgr->route ? mapMgr->route->getWayPoint(door.wayPoint) : nullptr;
    ItemGate* gate = itemGateMgr->birth();
    if (!gate) return;
    // The gate faces along the door's outward direction. With x first and z second, an outward of
    // (0, 1) in x and z gives angle 0, and (1, 0) gives a quarter turn.
    ItemGateInitArg arg(tableAtan2(door.outward.x, door.outward.z));
    gate->init(&arg);
    // Both values are set from the node, so the gate starts with full life.
    gate->life = gate->maxLife = node.getGateLife();
    // The door's waypoint supplies the whole position, height included; the node's own position is
    // not used. If the waypoint is not found, the gate is still born, but at the origin.
    gate->setPosition(wp ? wp->position : Vector3f(0.0f, 0.0f, 0.0f), false);
}

void placeHole(ObjectLayoutNode& node, Cave::FloorInfo* floor) {
    Vector3f at = nodePosition(node);
    CurrTriInfo tri;
    // The query needs the x and z filled in first; it hands back the height in the same structure.
    tri.position = at;
    if (mapMgr) mapMgr->getCurrTri(tri);
    at.y = mapMgr ? tri.highestHeight : 0.0f;
    auto* hole = ItemHole::mgr ? static_cast<ItemHole::Item*>(ItemHole::mgr->birth()) : nullptr;
    if (hole) {
        ItemHole::InitArg challenge(kChallengeHoleState);
        // The argument lives on the stack of this block and is passed only in the challenge modes;
        // otherwise init gets null.
        hole->init(challengeMode() ? &challenge : nullptr);
        hole->faceDir = node.getAngle();
        hole->setPosition(at, false);
    }
    // The rock does not depend on the hole's birth: if the hole failed, a rock is still placed
    // here, with no hole to link to.
    if (!floor || !floor->exitUnderRock()) return;
    ItemRock::Mgr* rocks = itemMgr ? itemMgr->addExitRocks() : ItemRock::mgr;
    if (!rocks) return;
    if (BaseItem* rock = rocks->birth()) {
        rock->init(nullptr);
        rock->setPosition(at, false);
        // The rock stands on the hole's own place: it is the hole's plug
        // until it breaks.
        if (hole) hole->rock = rock;
    }
}

// Onions are born initialised by their manager.
void placeOnyon(ObjectLayoutNode& node, int kind, int index) {
    Onyon* onyon = ItemOnyon::mgr ? ItemOnyon::mgr->birth(kind, index) : nullptr;
    if (!onyon) return;
    onyon->faceDir = node.getAngle();
    onyon->setPosition(nodePosition(node), false);
}

void placeGeyser(ObjectLayoutNode& node) {
    auto* geyser = ItemBigFountain::mgr ? static_cast<ItemBigFountain::Item*>(ItemBigFountain::mgr->birth()) : nullptr;
    if (!geyser) return;
    ItemBigFountain::InitArg challenge(kChallengeGeyserState);
    geyser->init(challengeMode() ? &challenge : nullptr);
    geyser->faceDir = node.getAngle();
    geyser->setPosition(nodePosition(node), false);
}

void placeFixed(int kind, ObjectLayoutNode& node, Cave::FloorInfo* floor) {
    switch (kind) {
    case ObjectLayoutInfo::kHole: placeHole(node, floor); return;
    case ObjectLayoutInfo::kStart:
        // In versus mode the ordinary start places nothing; the two versus starts below give the
        // onions of index 0 and 1 instead.
        if (gameSystemMode() != GAME_MODE_VERSUS) placeOnyon(node, ItemOnyon::Mgr::KindPod, 0);
        return;
    case ObjectLayoutInfo::kGeyser: placeGeyser(node); return;
    case ObjectLayoutInfo::kVersusStartOne: placeOnyon(node, ItemOnyon::Mgr::KindOnion, 0); return;
    case ObjectLayoutInfo::kVersusStartTwo: placeOnyon(node, ItemOnyon::Mgr::KindOnion, 1); return;
    default: return;
    }
}

void placeSinkingWall(const Vector3f& at) {
    auto* wall = ItemDownFloor::mgr ? static_cast<ItemDownFloor::Item*>(ItemDownFloor::mgr->birth()) : nullptr;
    if (!wall) return;
    // These fields are filled before init is called, while facing and position follow it. Keep
    // that order, since init runs with the wall's weight, kind, role and id already in place.
    wall->weightNeeded = kSinkingWallWeight;
    wall->kind = kSinkingWallKind;
    wall->role = ItemDownFloor::Item::kPlain;
    wall->id.setID(makeID32("0000"));
    wall->init(nullptr);
    wall->faceDir = 0.0f;
    wall->setPosition(at, false);
}

} // namespace

void MapRoom::reserveEnemies() {
    if (!mLayout) return;
    for (int i = 0; i < mLayout->getCount(ObjectLayoutInfo::kEnemies); ++i) {
        ObjectLayoutNode* node = mLayout->getNode(ObjectLayoutInfo::kEnemies, i);
        if (!node) continue;
        // A carried code of zero means that the enemy holds nothing. The treasure is reserved once
        // for the node, whereas the enemy's own reservation is given the node's count.
        if (const int code = node->getCarriedItem()) reserveCarried(code);
        game_enemy_reserve(node->getObjectId(), node->getCount());
    }
}

void MapRoom::reservePellets() {
    if (!mLayout) return;
    for (int i = 0; i < mLayout->getCount(ObjectLayoutInfo::kItems); ++i)
        if (ObjectLayoutNode* node = mLayout->getNode(ObjectLayoutInfo::kItems, i))
            reservePelletIndex(node->getObjectId());
    if (gameSystemMode() == GAME_MODE_VERSUS) {
        // Versus mode needs one more kind, which no layout node has to name. A negative index
        // means the name was not found, and it is then skipped.
        const int flower = PelletMgr::getConfigIndexByName("flower_red");
        if (flower >= 0) reservePelletIndex(flower);
    }
}

// The layout is used here without a check, so the caller must make sure the room has one, as
// RoomMapMgr::placeObjects does.
void MapRoom::placeObjects(Cave::FloorInfo* floor) {
    auto* map = static_cast<RoomMapMgr*>(mapMgr);
    for (int kind = 0; kind < ObjectLayoutInfo::kKindCount; ++kind)
        for (int i = 0; i < mLayout->getCount(kind); ++i) {
            ObjectLayoutNode* node = mLayout->getNode(kind, i);
            if (!node) continue;
            // A count of 0 or 1 gives one object, and a count of 3 gives three. The node is asked
            // again for its position and angle on each pass.
            const int count = node->getCount() > 1 ? node->getCount() : 1;
            for (int n = 0; n < count; ++n) {
                if (kind == ObjectLayoutInfo::kEnemies)
                    placeEnemy(map, *node, floor);
                else if (kind == ObjectLayoutInfo::kItems)
                    roomObjectsPlacePellet(*node);
                else if (kind == ObjectLayoutInfo::kGates)
                    placeGate(*this, *node);
                else
                    placeFixed(kind, *node, floor);
            }
        }
}

void RoomMapMgr::placeObjects() {
    // Slots not in use, or without a layout, are skipped. The walls come after this loop because
    // they belong to the floor's route and not to a room.
    for (int i = 0; i < mRoomMax; ++i)
        if (mRooms[i].mInUse && mRooms[i].mLayout) mRooms[i].placeObjects(mFloorInfo);
    // The parameter works as a switch, not as a number of walls: 1 and 5 both give one pair.
    if (!route || !mFloorInfo || mFloorInfo->mParms.mSinkingWalls.value == 0) return;
    const int count = route->numWayPoints;
    // This check also guards the loop below: with a single waypoint both draws would be 0 every
    // time and the loop would not end.
    if (count < 2) {
        // Two different waypoints cannot be drawn from fewer than two.
        std::printf("[Cave] floor %d: sinking walls need two waypoints, the route has %d; none placed\n", mFloorIndex,
                    count);
        return;
    }
    int a = 0;
    int b = 0;
    do {
        // A fraction of 0.74 with 5 waypoints gives 3.7, cut down to index 3. If both draws agree,
        // both are made again.
        a = int(pc_rand_fraction() * float(count));
        b = int(pc_rand_fraction() * float(count));
    } while (a == b);
    for (int index : {a, b}) {
        WayPoint* wp = route->getWayPoint(int16_t(index));
        placeSinkingWall(wp ? wp->position : Vector3f(0, 0, 0));
    }
}

} // namespace Game
