/*
 * Fills a generated cave floor with enemies. The RandTekiUnit constructor shares the floor's
 * maximum out over four spawn slots, and setTekis then works through door, special, hard and easy
 * until a slot's target is met or a placement fails. Each placement gathers the free doors or
 * spots, draws one, draws an enemy entry of the matching spawn type and hangs a new node under the
 * chosen map node. Those nodes and the counts in mPlaced and mTotalPlaced are what later
 * placements go by, so the order of the slots affects the result.
 */
#include "Game/Cave/RandTekiUnit.h"

#include "Game/Cave/CaveRandom.h"
#include "Game/Cave/MapNode.h"
#include "Game/Cave/ObjectNode.h"
#include "Game/Cave/RandItemUnit.h"
#include "Game/Cave/RandMapLayout.h"
#include "QSystem/QMath/QMath.h"
#include "sysMath.h"

namespace Game {
namespace Cave {

namespace {

constexpr int kMaxGroup = 64;
constexpr int kMaxChoices = 1024;
constexpr int kPushPasses = 5;
constexpr float kVersusClearance = 400.0f;

MapNode* asNode(CNode* c) { return static_cast<MapNode*>(c); }
EnemyNode* asEnemy(CNode* c) { return static_cast<EnemyNode*>(c); }

// Height counts too: all three axes go into the distance.
float planeDistance(const Vector3f& a, const Vector3f& b) { return distance3D(a.x, a.y, a.z, b.x, b.y, b.z); }

struct SpotChoice {
    MapNode* node;
    BaseGen* spot;
    int door;
    int weight;
};

struct SpotChoices {
    SpotChoice items[kMaxChoices];
    int count = 0;
    void add(MapNode* node, BaseGen* spot, int door, int weight) {
        // Candidates beyond kMaxChoices are dropped silently, so on a very large floor the spots
        // listed last could not be drawn.
        if (count < kMaxChoices) items[count++] = {node, spot, door, weight};
    }
};

// One static list serves all the placements and is emptied on each call. A reference kept from an
// earlier call sees its contents replaced, so take what is needed before calling again.
SpotChoices& choices() {
    static SpotChoices c;
    c.count = 0;
    return c;
}

// The entries of one spawn type, in list order.
struct TypeEntries {
    EnemyNode* items[kMaxChoices];
    int count = 0;
};

void collectEntries(RandMapLayout* layout, int spawnType, TypeEntries& out) {
    out.count = 0;
    for (CNode* c = layout->mEnemyRoot.child; c; c = c->next) {
        TekiInfo* info = asEnemy(c)->getTekiInfo();
        // Entries without a TekiInfo are left out here, which lets pickTypeEntry read the weight
        // without a null test.
        if (info && info->mSpawnType == spawnType && out.count < kMaxChoices) out.items[out.count++] = asEnemy(c);
    }
}

EnemyNode* pickTypeEntry(TypeEntries& entries, int placed, int* remaining) {
    const int e = pickEntry(
        entries.count, [&](int i) { return entries.items[i]->getTekiInfo()->mWeight; }, placed, remaining);
    return e < 0 ? nullptr : entries.items[e];
}

void place(MapNode* node, EnemyNode* enemy) { node->mEnemyRoot->add(enemy); }

} // namespace

int tekiSpawnType(int slot) {
    // The order must match the slot constants: the constructor fills mTarget by position in this
    // table, and setTekis reads it back by kEasy, kHard, kDoor and kSpecial.
    static constexpr int kTypes[RandTekiUnit::kTypeCount] = {TekiInfo::kSpawnEasy, TekiInfo::kSpawnHard,
                                                             TekiInfo::kSpawnDoor, TekiInfo::kSpawnSpecial};
    return kTypes[slot];
}

void EnemyNode::makeGlobalData(MapNode* node) {
    mPosition = node->getBaseGenGlobalPosition(mSpot);
    mFacing = node->getBaseGenGlobalDirection(mSpot);
    if (!mSpot || mSpot->mType != BaseGen::kEasy) return;
    // Easy spots scatter their enemy within the radius. A draw of 16384 with radius 100 gives r =
    // 50. The angle serves both for the offset and for the facing, so the enemy looks away from
    // the spot's centre.
    const float r = float(pc_rand()) * mSpot->mRadius / 32768.0f;
    const float a = float(pc_rand()) * kTwoPi / 32768.0f;
    mFacing = a;
    mPosition.x += tableSin(a) * r;
    mPosition.z += tableCos(a) * r;
}

RandTekiUnit::RandTekiUnit(RandMapLayout* layout, bool versusSwitch) : mLayout(layout) {
    mBarrierSwitch = versusSwitch && layout->mVersus;
    mBarrierInfo.mEnemyId = kBarrierEnemyId;
    mBarrierInfo.mSpawnType = TekiInfo::kSpawnDoor;
    mBarrierInfo.mWeight = 1;
    if (layout->mFloorInfo) mMax = layout->mFloorInfo->maxEnemies();
    int randomWeight[kTypeCount] = {};
    for (CNode* c = layout->mEnemyRoot.child; c; c = c->next) {
        TekiInfo* info = asEnemy(c)->getTekiInfo();
        if (!info) continue;
        for (int s = 0; s < kTypeCount; ++s)
            if (info->mSpawnType == tekiSpawnType(s)) {
                // The weight packs two numbers: the tens and above are a guaranteed count, the
                // ones digit a share in the random rest. A weight of 23 guarantees 2 and adds 3 to
                // the random weight.
                mTarget[s] += info->mWeight / 10;
                randomWeight[s] += info->mWeight % 10;
            }
    }
    int sum = mTarget[0] + mTarget[1] + mTarget[2] + mTarget[3];
    const int total = randomWeight[0] + randomWeight[1] + randomWeight[2] + randomWeight[3];
    // Hands out what the guaranteed counts leave of mMax. With random weights 3 for easy and 4 for
    // hard, a draw of 0 to 2 goes to easy and 3 to 6 to hard. Guaranteed counts that already reach
    // mMax are not cut down.
    for (; sum < mMax; ++sum) {
        const int r = randIndex(total);
        int edge = 0;
        for (int s = 0; s < kTypeCount; ++s) {
            edge += randomWeight[s];
            if (r < edge) {
                ++mTarget[s];
                break;
            }
        }
    }
}

void RandTekiUnit::placeBarriers() {
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* room = asNode(c);
        if (room->getUnitKind() != UnitData::kRoom) continue;
        for (int i = 0; i < room->getNumDoors(); ++i) {
            // hasDoorObject looks at both sides of a joint, so once one room has its barrier the
            // room linked to that door skips it. Barriers are not added to the placed counts, but
            // they do take their doors from placeDoorEnemy.
            if (room->hasDoorObject(i)) continue;
            EnemyNode* enemy = new EnemyNode(&mBarrierHolder, nullptr, 1);
            enemy->mPosition = room->getDoorGlobalPosition(i);
            enemy->mFacing = room->getDoorGlobalDirection(i);
            enemy->mDoorIndex = i;
            place(room, enemy);
        }
    }
}

bool RandTekiUnit::placeDoorEnemy() {
    SpotChoices& doors = choices();
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* node = asNode(c);
        const int kind = node->getUnitKind();
        if (kind != UnitData::kRoom && kind != UnitData::kCorridor) continue;
        // Outside versus, a room door weighs as much as a hundred corridor doors: with 2 free room
        // doors and 50 free corridor doors, rooms get 200 parts of 250. A free joint between two
        // nodes is listed once from each side.
        const int weight = mLayout->mVersus ? 1 : (kind == UnitData::kRoom ? 100 : 1);
        for (int i = 0; i < node->getNumDoors(); ++i)
            if (!node->hasDoorObject(i)) doors.add(node, nullptr, i, weight);
    }
    const int d = randWeighted(doors.count, [&](int i) { return doors.items[i].weight; });
    if (d < 0) return false;
    static TypeEntries entries;
    collectEntries(mLayout, TekiInfo::kSpawnDoor, entries);
    EnemyNode* entry = pickTypeEntry(entries, mPlaced[kDoor], nullptr);
    if (!entry) return false;
    MapNode* node = doors.items[d].node;
    const int door = doors.items[d].door;
    EnemyNode* enemy = new EnemyNode(entry->mEntry, nullptr, 1);
    enemy->mPosition = node->getDoorGlobalPosition(door);
    enemy->mFacing = node->getDoorGlobalDirection(door);
    enemy->mDoorIndex = door;
    place(node, enemy);
    ++mPlaced[kDoor];
    ++mTotalPlaced;
    return true;
}

bool RandTekiUnit::isSpotAllowed(MapNode* node, BaseGen* spot, float fromStart, float fromHole, float fromGeyser) {
    const Vector3f pos = node->getBaseGenGlobalPosition(spot);
    RandFixObjUnit* fix = mFixObjUnit;
    if (!fix) return true;
    if (mLayout->mVersus) {
        for (int s : {RandFixObjUnit::kVersusStart1, RandFixObjUnit::kVersusStart2})
            if (fix->isSet(s) && planeDistance(pos, fix->getFixPosition(s)) < kVersusClearance) return false;
        return true;
    }
    // A limit of zero switches that check off. The comparison is strict, so with a limit of 200 a
    // spot at 199 is refused and one at exactly 200 is allowed. Versus floors ignore these three
    // limits and use their own clearance.
    const float limits[3] = {fromStart, fromHole, fromGeyser};
    const int slots[3] = {RandFixObjUnit::kStart, RandFixObjUnit::kHole, RandFixObjUnit::kGeyser};
    for (int k = 0; k < 3; ++k)
        if (limits[k] > 0.0f && fix->isSet(slots[k]) && planeDistance(pos, fix->getFixPosition(slots[k])) < limits[k])
            return false;
    return true;
}

bool RandTekiUnit::placeSpotEnemy(int slot, int spotType, float fromStart, float fromHole, float fromGeyser) {
    SpotChoices& spots = choices();
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* node = asNode(c);
        if (node->getUnitKind() != UnitData::kRoom || !node->mUnit->getBaseGen()) continue;
        for (CNode* g = node->mUnit->getBaseGen()->child; g; g = g->next) {
            BaseGen* spot = static_cast<BaseGen*>(g);
            if (spot->mType == spotType && isFreeForEnemies(node, spot) &&
                isSpotAllowed(node, spot, fromStart, fromHole, fromGeyser))
                spots.add(node, spot, -1, 1);
        }
    }
    if (spots.count == 0) return false;
    // Fails if there is no free spot or no entry to draw, and setTekis then gives up on the slot.
    // Nothing is counted until the enemy has been placed.
    const SpotChoice chosen = spots.items[randIndex(spots.count)];
    static TypeEntries entries;
    collectEntries(mLayout, tekiSpawnType(slot), entries);
    EnemyNode* entry = pickTypeEntry(entries, mPlaced[slot], nullptr);
    if (!entry) return false;
    EnemyNode* enemy = new EnemyNode(entry->mEntry, chosen.spot, 1);
    enemy->makeGlobalData(chosen.node);
    place(chosen.node, enemy);
    ++mPlaced[slot];
    ++mTotalPlaced;
    return true;
}

bool RandTekiUnit::placeEasyGroup() {
    SpotChoices& spots = choices();
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* node = asNode(c);
        if (node->getUnitKind() != UnitData::kRoom || !node->mUnit->getBaseGen()) continue;
        for (CNode* g = node->mUnit->getBaseGen()->child; g; g = g->next) {
            BaseGen* spot = static_cast<BaseGen*>(g);
            if (spot->mType == BaseGen::kEasy && isFreeForEnemies(node, spot) &&
                isSpotAllowed(node, spot, 300.0f, 0.0f, 0.0f))
                spots.add(node, spot, -1, 1);
        }
    }
    if (spots.count == 0) return false;
    const SpotChoice chosen = spots.items[randIndex(spots.count)];
    static TypeEntries entries;
    collectEntries(mLayout, TekiInfo::kSpawnEasy, entries);
    int remaining = 0;
    EnemyNode* entry = pickTypeEntry(entries, mPlaced[kEasy], &remaining);
    if (!entry) return false;
    const int maximum = chosen.spot->mMaximum;
    const int minimum = chosen.spot->mMinimum;
    // With maximum 5, minimum 2 and 4 remaining, the cap is 4 and the size is drawn from 2 to 4,
    // both included. When the cap is not above the minimum it is used as it stands: minimum 3 with
    // 2 remaining gives 2.
    int size = remaining > 0 ? std::min(maximum, remaining) : std::min(maximum, mMax - mTotalPlaced);
    if (minimum < size) size = minimum + randIndex(size - minimum + 1);
    if (size == 0) return false;
    mPlaced[kEasy] += size;
    mTotalPlaced += size;
    if (size < 0) return true;

    const Vector3f centre = chosen.node->getBaseGenGlobalPosition(chosen.spot);
    Vector3f members[kMaxGroup];
    const int n = std::min(size, kMaxGroup);
    for (int i = 0; i < n; ++i) {
        const float r = float(pc_rand()) * chosen.spot->mRadius / 32768.0f;
        const float a = float(pc_rand()) * kTwoPi / 32768.0f;
        members[i] = {centre.x + tableSin(a) * r, centre.y, centre.z + tableCos(a) * r};
    }
    // Members drawn too close stand apart; two at one point have no
    // direction to part in and stay together.
    for (int pass = 0; pass < kPushPasses; ++pass)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                if (i == j) continue;
                const float dx = members[i].x - members[j].x;
                const float dz = members[i].z - members[j].z;
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d >= kGroupSpacing || d <= 0.0f) continue;
                const float push = (kGroupSpacing - d) / 2.0f;
                members[i].x += dx / d * push;
                members[i].z += dz / d * push;
                members[j].x -= dx / d * push;
                members[j].z -= dz / d * push;
            }
    for (int i = 0; i < n; ++i) {
        EnemyNode* enemy = new EnemyNode(entry->mEntry, chosen.spot, 1);
        enemy->mPosition = members[i];
        // Faces away from the centre. The x difference comes first because angle zero points along
        // z, as in the sine and cosine used for the offsets.
        enemy->mFacing = QMath::sAtanTable.atan2(members[i].x - centre.x, members[i].z - centre.z);
        place(chosen.node, enemy);
    }
    return true;
}

void RandTekiUnit::setTekis() {
    // A floor with a maximum of zero stops here and gets no barriers either.
    if (mTotalPlaced >= mMax) return;
    if (mBarrierSwitch) placeBarriers();
    for (int r = 0; r < kMaxRounds && mPlaced[kDoor] < mTarget[kDoor]; ++r)
        if (!placeDoorEnemy()) break;
    for (int r = 0; r < kMaxRounds && mPlaced[kSpecial] < mTarget[kSpecial]; ++r)
        if (!placeSpotEnemy(kSpecial, BaseGen::kSpecial, 300.0f, 150.0f, 150.0f)) break;
    for (int r = 0; r < kMaxRounds && mPlaced[kHard] < mTarget[kHard]; ++r)
        if (!placeSpotEnemy(kHard, BaseGen::kHard, 300.0f, 200.0f, 200.0f)) break;
    // A round can add a whole group, whereas a round of the other slots adds one enemy.
    for (int r = 0; r < kMaxRounds && mPlaced[kEasy] < mTarget[kEasy]; ++r)
        if (!placeEasyGroup()) break;
}

} // namespace Cave
} // namespace Game
