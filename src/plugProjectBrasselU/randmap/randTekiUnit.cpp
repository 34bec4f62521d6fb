/*
 * Fills a cave floor with enemies by adding EnemyNode objects to the placed map nodes, up to
 * targets worked out once in the constructor. Each entry's mWeight carries two numbers: the tens
 * are a guaranteed count and the last digit is a share in the random draws that fill the rest of
 * the floor. setTekis then runs door, special, hard and easy placement in that order, drawing a
 * location first and an entry second. The methods share mPlaced, mTotalPlaced and mTarget, so an
 * earlier step changes what a later one may still place. Versus floors get extra passes that split
 * the guaranteed enemies between the two sides.
 */
#include "Game/Cave/RandTekiUnit.h"

#include <algorithm>
#include <cstdint>

#include "Game/Cave/CappedList.h"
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

struct SpotChoice {
    MapNode* node;
    BaseGen* spot;
    int door;
    int weight;
};

using SpotChoices = CappedList<SpotChoice, kMaxChoices>;

// One static list serves both door and spot choices and is emptied on every call. A reference from
// an earlier call therefore sees its contents replaced, so the choosers copy the winner out before
// they return.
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

// Entries past kMaxChoices are dropped without notice. Nodes without a TekiInfo are skipped, so
// users of the list may dereference getTekiInfo() unchecked.
void collectEntries(RandMapLayout* layout, int spawnType, TypeEntries& out) {
    out.count = 0;
    for (CNode* c = layout->mEnemyRoot.child; c; c = c->next) {
        TekiInfo* info = asEnemy(c)->getTekiInfo();
        if (info && info->mSpawnType == spawnType && out.count < kMaxChoices) out.items[out.count++] = asEnemy(c);
    }
}

EnemyNode* pickTypeEntry(TypeEntries& entries, int placed, int* remaining) {
    const int e = pickEntry(
        entries.count, [&](int i) { return entries.items[i]->getTekiInfo()->mWeight; }, placed, remaining);
    return e < 0 ? nullptr : entries.items[e];
}

void place(MapNode* node, EnemyNode* enemy) { node->mEnemyRoot->add(enemy); }

// A random point within `radius` of `centre` on its level, drawing the
// distance and then the angle, which comes back in `angle`.
Vector3f pointInSpot(const Vector3f& centre, float radius, float& angle) {
    // Two draws from the random stream, distance first; swapping them would change every later
    // result. Sine goes to x and cosine to z, so angle 0 points along +z, matching the atan2(x, z)
    // used for group facings.
    const float r = randScaled(radius);
    angle = randScaled(kTwoPi);
    return {centre.x + tableSin(angle) * r, centre.y, centre.z + tableCos(angle) * r};
}

} // namespace

int tekiSpawnType(int slot) {
    // Indexed by slot, so the order here must stay in step with kEasy, kHard, kDoor and kSpecial
    // and with the tables in sidePass. The slot is not range-checked.
    static constexpr int kTypes[RandTekiUnit::kTypeCount] = {TekiInfo::kSpawnEasy, TekiInfo::kSpawnHard,
                                                             TekiInfo::kSpawnDoor, TekiInfo::kSpawnSpecial};
    return kTypes[slot];
}

void EnemyNode::makeGlobalData(MapNode* node) {
    mPosition = node->getBaseGenGlobalPosition(mSpot);
    mFacing = node->getBaseGenGlobalDirection(mSpot);
    if (!mSpot || mSpot->mType != BaseGen::kEasy) return;
    // On an easy spot the drawn angle replaces the spot's own direction, so the enemy stands off
    // centre and faces away from it.
    mPosition = pointInSpot(mPosition, mSpot->mRadius, mFacing);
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
                // A weight of 23 adds 2 to the slot's target and 3 to its random weight. Going
                // through 64 bits lets large weights stop at the int limit instead of wrapping.
                mTarget[s] = clampToInt(int64_t(mTarget[s]) + info->mWeight / 10);
                randomWeight[s] += info->mWeight % 10; // below 10 each
            }
    }
    int64_t sum = int64_t(mTarget[0]) + mTarget[1] + mTarget[2] + mTarget[3];
    const int total = randomWeight[0] + randomWeight[1] + randomWeight[2] + randomWeight[3];
    // Hands out the places that the guarantees leave open. With mMax 10 and guarantees of 7 there
    // are three draws; with random weights 3, 1, 0 and 6, a draw of 3 passes the first edge (3)
    // and lands under the second (4), so slot 1 gains one. Guarantees above mMax are not cut back.
    // sum advances even if no slot matches, so the loop ends.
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

// Puts a barrier at every room door that has no object yet. Barriers leave mPlaced and
// mTotalPlaced alone, so they use up none of the floor's enemy allowance.
void RandTekiUnit::placeBarriers() {
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* room = asNode(c);
        if (room->getUnitKind() != UnitData::kRoom) continue;
        for (int i = 0; i < room->getNumDoors(); ++i) {
            if (room->hasDoorObject(i)) continue;
            EnemyNode* enemy = new EnemyNode(&mBarrierHolder, nullptr, 1);
            enemy->mPosition = room->getDoorGlobalPosition(i);
            enemy->mFacing = room->getDoorGlobalDirection(i);
            enemy->mDoorIndex = i;
            place(room, enemy);
        }
    }
}

// Player 1's side prefers nodes near its start, player 2's near its own; no
// side weighs every spot alike.
int RandTekiUnit::sideWeight(MapNode* node, int side) {
    if (side < 0 || !mFixObjUnit) return 1;
    MapNode* a = mFixObjUnit->mNodes[RandFixObjUnit::kVersusStart1];
    MapNode* b = mFixObjUnit->mNodes[RandFixObjUnit::kVersusStart2];
    const int vsA = a ? a->mVersusScore : 0;
    const int vsB = b ? b->mVersusScore : 0;
    // The two sides use opposite signs: a score of -5 with vsA at -10 gives side 0 a weight of 15,
    // and 5 with vsB at 10 gives side 1 the same. A missing start counts as 0. The floor of 1
    // below keeps nodes on the far side possible, though unlikely.
    const int w = side == 0 ? -(vsA + node->mVersusScore) : vsB + node->mVersusScore;
    return std::max(1, w);
}

// Draws one free door and leaves node and door untouched on failure. Every free door is its own
// choice, so a room with four of them is four times as likely as a room with one.
bool RandTekiUnit::chooseDoor(int side, MapNode*& node, int& door) {
    SpotChoices& doors = choices();
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* n = asNode(c);
        const int kind = n->getUnitKind();
        if (kind != UnitData::kRoom && kind != UnitData::kCorridor) continue;
        int weight = kind == UnitData::kRoom ? 100 : 1;
        // On versus floors this replaces the room and corridor weights, so with no side given both
        // kinds count the same. Elsewhere a room door outweighs a corridor door 100 to 1.
        if (mLayout->mVersus) weight = sideWeight(n, side);
        for (int i = 0; i < n->getNumDoors(); ++i)
            if (!n->hasDoorObject(i)) doors.add(n, nullptr, i, weight);
    }
    const int d = randWeighted(doors.count, [&](int i) { return doors.items[i].weight; });
    if (d < 0) return false;
    node = doors.items[d].node;
    door = doors.items[d].door;
    return true;
}

// Draws one spot of the wanted type among the rooms, keeping those that are free and far enough
// from the fixed objects. A negative side draws evenly, otherwise sideWeight decides. The outputs
// are written only on success.
bool RandTekiUnit::chooseSpot(int spotType, int side, float fromStart, float fromHole, float fromGeyser, MapNode*& node,
                              BaseGen*& spot) {
    SpotChoices& spots = choices();
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* n = asNode(c);
        if (n->getUnitKind() != UnitData::kRoom || !n->mUnit->getBaseGen()) continue;
        for (CNode* g = n->mUnit->getBaseGen()->child; g; g = g->next) {
            BaseGen* s = static_cast<BaseGen*>(g);
            if (s->mType == spotType && isFreeForEnemies(n, s) && isSpotAllowed(n, s, fromStart, fromHole, fromGeyser))
                spots.add(n, s, -1, sideWeight(n, side));
        }
    }
    if (spots.count == 0) return false;
    const int i =
        side < 0 ? randIndex(spots.count) : randWeighted(spots.count, [&](int k) { return spots.items[k].weight; });
    if (i < 0) return false;
    node = spots.items[i].node;
    spot = spots.items[i].spot;
    return true;
}

void RandTekiUnit::putDoorEnemy(EnemyNode* entry, MapNode* node, int door) {
    EnemyNode* enemy = new EnemyNode(entry->mEntry, nullptr, 1);
    enemy->mPosition = node->getDoorGlobalPosition(door);
    enemy->mFacing = node->getDoorGlobalDirection(door);
    enemy->mDoorIndex = door;
    place(node, enemy);
    ++mPlaced[kDoor];
    ++mTotalPlaced;
}

void RandTekiUnit::putSpotEnemy(EnemyNode* entry, int slot, MapNode* node, BaseGen* spot) {
    EnemyNode* enemy = new EnemyNode(entry->mEntry, spot, 1);
    enemy->makeGlobalData(node);
    place(node, enemy);
    ++mPlaced[slot];
    ++mTotalPlaced;
}

// Versus floors ignore the three distances passed in and keep kVersusClearance from both starts
// instead. Elsewhere a distance of 0 switches that test off, and a spot exactly at the limit is
// accepted. Without a fixed-object unit nothing is excluded.
bool RandTekiUnit::isSpotAllowed(MapNode* node, BaseGen* spot, float fromStart, float fromHole, float fromGeyser) {
    const Vector3f pos = node->getBaseGenGlobalPosition(spot);
    RandFixObjUnit* fix = mFixObjUnit;
    if (!fix) return true;
    if (mLayout->mVersus) {
        for (int s : {RandFixObjUnit::kVersusStart1, RandFixObjUnit::kVersusStart2})
            if (fix->isSet(s) && distance3D(pos, fix->getFixPosition(s)) < kVersusClearance) return false;
        return true;
    }
    const float limits[3] = {fromStart, fromHole, fromGeyser};
    const int slots[3] = {RandFixObjUnit::kStart, RandFixObjUnit::kHole, RandFixObjUnit::kGeyser};
    for (int k = 0; k < 3; ++k)
        if (limits[k] > 0.0f && fix->isSet(slots[k]) && distance3D(pos, fix->getFixPosition(slots[k])) < limits[k])
            return false;
    return true;
}

// A group of `size` (raised from the spot's minimum at random) on the spot:
// false for size 0; a negative size places nothing but counts.
bool RandTekiUnit::putEasyGroup(EnemyNode* entry, MapNode* node, BaseGen* spot, int size) {
    const int minimum = spot->mMinimum;
    // With a minimum of 2 and a size of 5 this is 2 plus a draw from 0 to 3, so 2 to 5 members.
    // The minimum is only the low end of the draw: a size at or below it is kept as it is, so 1
    // stays 1.
    if (minimum < size) size = clampToInt(int64_t(minimum) + randIndex(clampToInt(int64_t(size) - minimum + 1)));
    if (size == 0) return false;
    // A negative size still counts; the counts stop at the ends of their range
    // rather than wrap.
    mPlaced[kEasy] = clampToInt(int64_t(mPlaced[kEasy]) + size);
    mTotalPlaced = clampToInt(int64_t(mTotalPlaced) + size);
    if (size < 0) return true;

    const Vector3f centre = node->getBaseGenGlobalPosition(spot);
    Vector3f members[kMaxGroup];
    // The stack array limits the enemies created to kMaxGroup, while the counters above have
    // already taken the full size.
    const int n = std::min(size, kMaxGroup);
    for (int i = 0; i < n; ++i) {
        float a = 0.0f;
        members[i] = pointInSpot(centre, spot->mRadius, a);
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
                // Each of the two takes half the shortfall, so a pair 4 units too close moves 2
                // units apiece. Moves apply at once and can crowd a third member, which is why the
                // passes repeat; they may also carry a member beyond the spot's radius.
                const float push = (kGroupSpacing - d) / 2.0f;
                members[i].x += dx / d * push;
                members[i].z += dz / d * push;
                members[j].x -= dx / d * push;
                members[j].z -= dz / d * push;
            }
    for (int i = 0; i < n; ++i) {
        EnemyNode* enemy = new EnemyNode(entry->mEntry, spot, 1);
        enemy->mPosition = members[i];
        // Taken after the pushing, so members face outward from the centre as seen from where they
        // finally stand.
        enemy->mFacing = QMath::sAtanTable.atan2(members[i].x - centre.x, members[i].z - centre.z);
        place(node, enemy);
    }
    return true;
}

// The door is drawn before the entry, so a floor with no free door costs no entry draw. Returning
// false ends the caller's rounds for this slot.
bool RandTekiUnit::placeDoorEnemy() {
    MapNode* node = nullptr;
    int door = -1;
    if (!chooseDoor(-1, node, door)) return false;
    // Static to keep the large pointer array off the stack; it is refilled on every call.
    static TypeEntries entries;
    collectEntries(mLayout, TekiInfo::kSpawnDoor, entries);
    EnemyNode* entry = pickTypeEntry(entries, mPlaced[kDoor], nullptr);
    if (!entry) return false;
    putDoorEnemy(entry, node, door);
    return true;
}

bool RandTekiUnit::placeSpotEnemy(int slot, int spotType, float fromStart, float fromHole, float fromGeyser) {
    MapNode* node = nullptr;
    BaseGen* spot = nullptr;
    if (!chooseSpot(spotType, -1, fromStart, fromHole, fromGeyser, node, spot)) return false;
    static TypeEntries entries;
    collectEntries(mLayout, tekiSpawnType(slot), entries);
    EnemyNode* entry = pickTypeEntry(entries, mPlaced[slot], nullptr);
    if (!entry) return false;
    putSpotEnemy(entry, slot, node, spot);
    return true;
}

bool RandTekiUnit::placeEasyGroup() {
    MapNode* node = nullptr;
    BaseGen* spot = nullptr;
    if (!chooseSpot(BaseGen::kEasy, -1, 300.0f, 0.0f, 0.0f, node, spot)) return false;
    static TypeEntries entries;
    collectEntries(mLayout, TekiInfo::kSpawnEasy, entries);
    int remaining = 0;
    EnemyNode* entry = pickTypeEntry(entries, mPlaced[kEasy], &remaining);
    if (!entry) return false;
    // An entry with a positive remaining count is capped by that count, otherwise by what the
    // floor still holds: with mMax 20, 17 placed and a spot maximum of 5, the size is 3. If the
    // total has passed mMax the size turns negative, which putEasyGroup counts without creating
    // anything.
    const int size = remaining > 0 ? std::min(spot->mMaximum, remaining)
                                   : std::min(spot->mMaximum, clampToInt(int64_t(mMax) - mTotalPlaced));
    return putEasyGroup(entry, node, spot, size);
}

// Two-player floors: each entry's guaranteed enemies shared out between the
// two sides before the normal rounds.
void RandTekiUnit::sidePass(int slot) {
    static TypeEntries entries;
    collectEntries(mLayout, tekiSpawnType(slot), entries);
    static const float kLimits[kTypeCount][3] = {{300, 0, 0}, {300, 200, 200}, {0, 0, 0}, {300, 150, 150}};
    static const int kSpotTypes[kTypeCount] = {BaseGen::kEasy, BaseGen::kHard, -1, BaseGen::kSpecial};
    int64_t running = 0;
    for (int e = 0; e < entries.count; ++e) {
        EnemyNode* entry = entries.items[e];
        // The guarantees add up along the list and are compared with the slot's overall count, not
        // a count per entry. Weights 30 and 20 give sums of 3 and 5, so after three placements the
        // second entry has n = 2. Anything placed beforehand is thus charged to the first entries
        // in the list.
        running += entry->getTekiInfo()->mWeight / 10;
        const int sum = clampToInt(running);
        const int n = sum - mPlaced[slot];
        if (n <= 0) continue;
        int side = randIndex(2);
        auto placeOne = [&](int forSide) {
            MapNode* node = nullptr;
            if (slot == kDoor) {
                int door = -1;
                if (!chooseDoor(forSide, node, door)) return false;
                putDoorEnemy(entry, node, door);
                return true;
            }
            BaseGen* spot = nullptr;
            const float* l = kLimits[slot];
            if (!chooseSpot(kSpotTypes[slot], forSide, l[0], l[1], l[2], node, spot)) return false;
            putSpotEnemy(entry, slot, node, spot);
            return true;
        };
        if (slot == kEasy) {
            // One round may place several enemies, so the loop usually stops at sum; n only bounds
            // the rounds. Sides alternate by group here, not by enemy.
            for (int round = 0; round < n && mPlaced[kEasy] < sum; ++round) {
                MapNode* node = nullptr;
                BaseGen* spot = nullptr;
                if (!chooseSpot(BaseGen::kEasy, side, 300.0f, 0.0f, 0.0f, node, spot)) return;
                if (!putEasyGroup(entry, node, spot, std::min(spot->mMaximum, sum - mPlaced[kEasy]))) return;
                side = 1 - side;
            }
            continue;
        }
        // Only the even part alternates between sides. For n = 3, one goes to each side and the
        // third is placed with no side preference. Running out of places ends the whole pass, not
        // just this entry.
        for (int k = 0; k < 2 * (n / 2); ++k) {
            if (!placeOne(side)) return;
            side = 1 - side;
        }
        if (n % 2 == 1 && !placeOne(-1)) return;
    }
}

// Pellet plants and the other start kind first, their guaranteed groups
// shared between the two start rooms.
void RandTekiUnit::placeStartGroups() {
    static constexpr int kKinds[2] = {0, 12};
    CNode* moved[kMaxChoices];
    int count = 0;
    // Nodes are gathered first and moved afterwards, because relinking one during the walk would
    // change the next pointer being followed.
    for (CNode* c = mLayout->mEnemyRoot.child; c; c = c->next) {
        TekiInfo* info = asEnemy(c)->getTekiInfo();
        const bool startKind = info && (info->mEnemyId == kKinds[0] || info->mEnemyId == kKinds[1]);
        if (startKind && info->mSpawnType == TekiInfo::kSpawnEasy && count < kMaxChoices) moved[count++] = c;
    }
    // To the head, in the order met.
    for (int i = count - 1; i >= 0; --i) {
        moved[i]->removeFromParent();
        mLayout->mEnemyRoot.addHead(moved[i]);
    }
    if (!mFixObjUnit) return;
    for (int kind : kKinds) {
        int total = 0;
        EnemyNode* last = nullptr;
        for (CNode* c = mLayout->mEnemyRoot.child; c; c = c->next) {
            TekiInfo* info = asEnemy(c)->getTekiInfo();
            if (!info || info->mSpawnType != TekiInfo::kSpawnEasy || info->mEnemyId != kind) continue;
            total = clampToInt(int64_t(total) + info->mWeight / 10);
            // The guarantees of all matching entries are pooled, but the groups are built from the
            // last one met.
            last = asEnemy(c);
        }
        if (!last || total <= 0) continue;
        int second = total / 2;
        // An odd total gives its extra member to a random side: 5 becomes 3 and 2, or 2 and 3.
        if (total % 2 == 1 && randFraction() < 0.5f) ++second;
        const int shares[2] = {total - second, second};
        for (int s = 0; s < 2; ++s) {
            MapNode* room = mFixObjUnit->mNodes[RandFixObjUnit::kVersusStart1 + s];
            BaseGen* start = mFixObjUnit->mSpots[RandFixObjUnit::kVersusStart1 + s];
            if (shares[s] == 0 || !room || !room->mUnit->getBaseGen()) continue;
            BaseGen* best = nullptr;
            BaseGen* closer = nullptr;
            float bestDistance = 0.0f;
            for (CNode* g = room->mUnit->getBaseGen()->child; g; g = g->next) {
                BaseGen* spot = static_cast<BaseGen*>(g);
                if (spot->mType != BaseGen::kEasy || !isFreeForEnemies(room, spot)) continue;
                const Vector3f a = start ? start->mPosition : Vector3f{0.0f, 0.0f, 0.0f};
                const float d = distance3D(a, spot->mPosition);
                // Prefers the nearest spot at least 200 from the start. Spots inside that distance
                // are a fallback, and of those the last in the list wins, not the nearest.
                if (d < 200.0f) {
                    closer = spot;
                } else if (!best || d < bestDistance) {
                    best = spot;
                    bestDistance = d;
                }
            }
            BaseGen* spot = best ? best : closer;
            // The spot's maximum may cut the share short; sidePass(kEasy) then still sees the
            // shortfall in mPlaced.
            if (spot) putEasyGroup(last, room, spot, std::min(spot->mMaximum, shares[s]));
        }
    }
}

void RandTekiUnit::setTekis() {
    // The floor maximum is tested only here; after this each loop runs against its own slot's
    // target.
    if (mTotalPlaced >= mMax) return;
    if (mBarrierSwitch) placeBarriers();
    const bool versus = mLayout->mVersus;
    if (versus) sidePass(kDoor);
    // On versus floors sidePass has already raised mPlaced, so this loop only tops up to the
    // target. kMaxRounds bounds it in any case.
    for (int r = 0; r < kMaxRounds && mPlaced[kDoor] < mTarget[kDoor]; ++r)
        if (!placeDoorEnemy()) break;
    if (versus) sidePass(kSpecial);
    for (int r = 0; r < kMaxRounds && mPlaced[kSpecial] < mTarget[kSpecial]; ++r)
        if (!placeSpotEnemy(kSpecial, BaseGen::kSpecial, 300.0f, 150.0f, 150.0f)) break;
    if (versus) sidePass(kHard);
    for (int r = 0; r < kMaxRounds && mPlaced[kHard] < mTarget[kHard]; ++r)
        if (!placeSpotEnemy(kHard, BaseGen::kHard, 300.0f, 200.0f, 200.0f)) break;
    if (versus) {
        placeStartGroups();
        sidePass(kEasy);
    }
    // Easy enemies come last because their group size can depend on how much of mMax the other
    // slots have left. The round limit matters here, since a group of negative size succeeds while
    // lowering the count.
    for (int r = 0; r < kMaxRounds && mPlaced[kEasy] < mTarget[kEasy]; ++r)
        if (!placeEasyGroup()) break;
}

} // namespace Cave
} // namespace Game
