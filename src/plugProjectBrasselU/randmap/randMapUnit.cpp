/*
 * Lays out a floor on a cell grid by joining units door to door. setMapUnit starts from one room
 * or an edit map; each round then picks a template from the kind lists, places a copy through
 * addNode and links its doors, until no door is open or the rounds run out. A chooser moves the
 * template itself to a trial position and tests it with canPlace, so that position must be read
 * off before another try. The order of mPlaced decides the numbers of nodes and open doors, and
 * the order of the kind lists decides which fitting unit wins.
 */
#include "Game/Cave/RandMapUnit.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Game/Cave/CaveInfo.h"
#include "Game/Cave/CaveRandom.h"
#include "Game/Cave/RandMapLayout.h"
#include "Game/Map/MapUnitInterface.h"
#include "Game/Map/RoomLink.h"

namespace Game {
namespace Cave {

namespace {

constexpr int kMaxRoomNames = kMaxRoomUnits;
constexpr int kMaxCorridorNames = kMaxStraightCorridors;
constexpr int kMaxDoorIndices = kMaxUnitDoors;

bool chance(float p) { return p > randFraction(); }

bool overlaps(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
    return ax < bx + bw && bx < ax + aw && ay < by + bh && by < ay + ah;
}

bool covers(MapNode* node, int x, int y) {
    return overlaps(node->mX, node->mY, node->getSizeX(), node->getSizeY(), x, y, 1, 1);
}

// Two doors meet when they stand at one position facing each other.
bool doorsMeet(MapNode* a, int i, MapNode* b, int m) {
    if (!DoorNode::isOppositeDir(a->getDoorDirect(i), b->getDoorDirect(m))) return false;
    int ax = 0, ay = 0, bx = 0, by = 0;
    a->getDoorOffset(i, ax, ay);
    b->getDoorOffset(m, bx, by);
    return ax == bx && ay == by;
}

// The door order to try a template's doors in, drawn afresh per template.
int shuffledDoors(MapNode* templ, int (&order)[kMaxDoorIndices]) {
    const int count = templ->getNumDoors();
    if (count > kMaxDoorIndices) return 0;
    for (int i = 0; i < count; ++i) order[i] = i;
    for (int i = 0; i < count; ++i) {
        const int j = randIndex(count);
        const int t = order[i];
        order[i] = order[j];
        order[j] = t;
    }
    return count;
}

// Directions run 0 up, 1 right, 2 down, 3 left, with y growing downwards. Only the upright
// rotation passes, so a name is collected from that one and findCorridor later looks for the
// rotation it needs.
bool isStraight(MapNode* node, int sizeX, int sizeY) {
    return node->getSizeX() == sizeX && node->getSizeY() == sizeY && node->getNumDoors() == 2 &&
           node->getDoorDirect(0) == 0 && node->getDoorDirect(1) == 2;
}

// A kind list's children as an array: the reorderings move many of them to
// the end, which on the chain walks it each time.
void takeChildren(CNode& list, std::vector<CNode*>& out) {
    out.clear();
    for (CNode* c = list.child; c; c = c->next) out.push_back(c);
}

// Puts the children back in the array's order; unlinking the head and adding
// at the head walk nothing.
void relinkChildren(CNode& list, const std::vector<CNode*>& order) {
    while (list.child) list.child->removeFromParent();
    for (auto it = order.rbegin(); it != order.rend(); ++it) list.addHead(*it);
}

void moveEntryToEnd(std::vector<CNode*>& order, size_t index) {
    CNode* node = order[index];
    order.erase(order.begin() + std::ptrdiff_t(index));
    order.push_back(node);
}

struct NameTable {
    const char* names[kMaxCorridorNames];
    int count = 0;

    bool has(const char* name) const {
        for (int i = 0; i < count; ++i)
            if (std::strcmp(names[i], name) == 0) return true;
        return false;
    }
};

} // namespace

// Takes its measures once, so the catalogue and kind lists must be complete by now. The cap
// setting is a percentage, 30 becoming 0.3, held to the range 0 to 1; without floor info the
// members keep their defaults.
RandMapUnit::RandMapUnit(RandMapLayout* layout) : mLayout(layout) {
    for (CNode* c = layout->mCatalogue.child; c; c = c->next)
        if (asNode(c)->getNumDoors() > mMaxDoors) mMaxDoors = asNode(c)->getNumDoors();
    if (mMaxDoors > kMaxDoorIndices) mMaxDoors = kMaxDoorIndices;
    if (FloorInfo* floor = layout->mFloorInfo) {
        mRoomCount = floor->roomCount();
        mCorridorRatio = floor->corridorRatio();
        mCapChance = float(floor->maxCaps()) * 0.01f;
        if (mCapChance < 0.0f) mCapChance = 0.0f;
        if (mCapChance > 1.0f) mCapChance = 1.0f;
    }
    for (int k = 0; k < 3; ++k) mInitialSizes[k] = layout->mKindLists[k].getChildCount();
}

// --- queries ----------------------------------------------------------------

int RandMapUnit::countRooms() {
    int rooms = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next)
        if (asNode(c)->getUnitKind() == UnitData::kRoom) ++rooms;
    return rooms;
}

int RandMapUnit::countOpenDoors() {
    int open = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next)
        for (int i = 0, n = asNode(c)->getNumDoors(); i < n; ++i)
            if (!asNode(c)->isDoorSet(i)) ++open;
    return open;
}

// Counts open doors in the order countOpenDoors does: with 2 open on the first node and 3 on the
// second, k = 3 is the second open door of the second node. It returns false and sets nothing if k
// is too large. The numbers shift whenever a unit is placed or a door linked.
bool RandMapUnit::getOpenDoor(int k, MapNode*& node, int& door) {
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next)
        for (int i = 0, n = asNode(c)->getNumDoors(); i < n; ++i) {
            if (asNode(c)->isDoorSet(i)) continue;
            if (k-- == 0) {
                node = asNode(c);
                door = i;
                return true;
            }
        }
    return false;
}

// The far edges are the size only because normalizeOffsets keeps the smallest offsets at 0. With
// nothing placed both stay at -12800.
void RandMapUnit::getMapSize(int& width, int& height) {
    width = -12800;
    height = -12800;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* node = asNode(c);
        if (node->mX + node->getSizeX() > width) width = node->mX + node->getSizeX();
        if (node->mY + node->getSizeY() > height) height = node->mY + node->getSizeY();
    }
}

int RandMapUnit::getNodeIndex(MapNode* node) {
    int index = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next, ++index)
        if (c == node) return index;
    return -1;
}

RoomLink* RandMapUnit::makeRoomLinks(MapNode* node) {
    RoomLink* root = new RoomLink;
    for (int i = 0, n = node->getNumDoors(); i < n; ++i) {
        RoomLink* link = new RoomLink;
        link->mDoorIndex = int16_t(i);
        link->mLinkedDoorIndex = int16_t(node->mDoorLinks[i].mDoorIndex);
        link->mLinkedNodeIndex = int16_t(node->mDoorLinks[i].mNode ? getNodeIndex(node->mDoorLinks[i].mNode) : -1);
        root->add(link);
    }
    return root;
}

// A door test only matters where a cell is taken, so the cheap cell test
// comes first; the door tests then look only at the nodes near enough to
// take a cell or hold a door they look at.
bool RandMapUnit::canPlace(MapNode* candidate) {
    // Tests the position the candidate has now. It fails on a shared cell, on a door that would
    // open onto a neighbour's wall, and on covering the way out of a neighbour's open door, unless
    // the two doors in question meet.
    const int cx = candidate->mX;
    const int cy = candidate->mY;
    const int cw = candidate->getSizeX();
    const int ch = candidate->getSizeY();
    std::vector<MapNode*>& near = mNearNodes;
    near.clear();
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* placed = asNode(c);
        if (!placed->mayTouch(candidate)) continue;
        if (overlaps(cx, cy, cw, ch, placed->mX, placed->mY, placed->getSizeX(), placed->getSizeY())) return false;
        near.push_back(placed);
    }
    // A door of the candidate that meets no open door must lead into free space.
    for (int i = 0, n = candidate->getNumDoors(); i < n; ++i) {
        int ox = 0, oy = 0;
        candidate->getOutsideCell(i, ox, oy);
        bool blocked = false;
        for (size_t p = 0; p < near.size() && !blocked; ++p) blocked = covers(near[p], ox, oy);
        if (!blocked) continue;
        bool met = false;
        for (size_t p = 0; p < near.size() && !met; ++p)
            for (int m = 0, k = near[p]->getNumDoors(); m < k && !met; ++m)
                met = !near[p]->isDoorSet(m) && doorsMeet(candidate, i, near[p], m);
        if (!met) return false;
    }
    // And the candidate must not wall up an open door it does not meet.
    for (MapNode* placed : near) {
        for (int m = 0, k = placed->getNumDoors(); m < k; ++m) {
            if (placed->isDoorSet(m)) continue;
            int ox = 0, oy = 0;
            placed->getOutsideCell(m, ox, oy);
            if (!covers(candidate, ox, oy)) continue;
            bool met = false;
            for (int i = 0, n = candidate->getNumDoors(); i < n && !met; ++i) met = doorsMeet(candidate, i, placed, m);
            if (!met) return false;
        }
    }
    return true;
}

// --- the main loop ----------------------------------------------------------

void RandMapUnit::setMapUnit() {
    if (mLayout->mEditMapSet)
        placeEditMap();
    else
        placeStartRoom();
    if (!mLayout->mPlaced.child || countOpenDoors() == 0) return;
    for (int round = 0; round < mMaxRounds; ++round) {
        MapNode* candidate = nullptr;
        // Until enough rooms stand, units go on at random open doors. After that cap doors are
        // reserved once, and each round extends a corridor towards another door or, failing that,
        // shuts the first open door. A round that finds no candidate places nothing, and
        // mMaxRounds bounds the whole.
        if (countRooms() < mRoomCount) {
            candidate = chooseByOpenDoor();
        } else {
            if (mCapReservePending) reserveCapDoors();
            candidate = chooseCorridorJoin();
            if (!candidate) candidate = chooseCloser();
        }
        if (candidate) addNode(candidate->mUnit, candidate->mX, candidate->mY, Finish::kNow);
        if (countOpenDoors() > 0) continue;
        // With all doors shut, a cap backing onto a corridor may be turned into a passage, which
        // can open doors and send the loop round again. The floor is finished only when this and
        // the merging leave nothing open.
        replaceCapCorridor();
        if (countOpenDoors() > 0) continue;
        mergeCorridors();
        if (countOpenDoors() == 0) return;
    }
}

// Uses the first room with a start spot in the mixed room list; if there is none, setMapUnit stops
// with nothing placed. It must return right after addNode, which puts that same list into a new
// order and so breaks the walk over c.
void RandMapUnit::placeStartRoom() {
    for (CNode* c = mLayout->mKindLists[UnitData::kRoom].child; c; c = c->next) {
        BaseGen* gens = asNode(c)->mUnit->getBaseGen();
        if (!gens) continue;
        for (CNode* g = gens->child; g; g = g->next) {
            if (static_cast<BaseGen*>(g)->mType != BaseGen::kStart) continue;
            addNode(asNode(c)->mUnit, 0, 0, Finish::kNow);
            return;
        }
    }
}

void RandMapUnit::placeEditMap() {
    EditMapSet* set = mLayout->mEditMapSet;
    if (set->mLayoutCount <= 0) return;
    int index = set->mSelection;
    // A negative selection gets here when loadResource took the set by chance, so the layout is
    // drawn now.
    if (index < 0) index = randIndex(set->mLayoutCount);
    if (index >= set->mLayoutCount) index = set->mLayoutCount - 1;
    EditMapLayout& layout = set->mLayouts[index];
    for (int e = 0; e < layout.mEntryCount; ++e) {
        EditMapEntry& entry = layout.mEntries[e];
        // Linking and shifting wait for the last entry: normalizing earlier would move the placed
        // nodes away from the grid that the remaining entries' coordinates refer to.
        const bool last = e == layout.mEntryCount - 1;
        if (!entry.mName) continue;
        for (CNode* c = mLayout->mCatalogue.child; c; c = c->next) {
            MapNode* node = asNode(c);
            if (node->getRotation() == entry.mRotation && std::strcmp(node->getUnitName(), entry.mName) == 0)
                addNode(node->mUnit, entry.mX, entry.mY, last ? Finish::kNow : Finish::kLater);
        }
    }
}

// --- rooms and corridors at a random open door ------------------------------

bool RandMapUnit::tryTemplate(MapNode* templ, MapNode* node, int door, int doorX, int doorY) {
    int order[kMaxDoorIndices];
    const int count = shuffledDoors(templ, order);
    DoorNode* from = node->getDoorNode(door);
    // On success the template is left standing where it fits, and the caller takes mX and mY from
    // it.
    for (int i = 0; i < count; ++i)
        if (templ->setDoorClosedBy(from, doorX, doorY, order[i]) && canPlace(templ)) return true;
    return false;
}

MapNode* RandMapUnit::chooseByOpenDoor() {
    MapNode* node = nullptr;
    int door = 0;
    if (!getOpenDoor(randIndex(countOpenDoors()), node, door)) return nullptr;
    int doorX = 0, doorY = 0;
    node->getDoorOffset(door, doorX, doorY);
    // A ratio of 0.3 gives corridors a chance of 0.6 to be tried first at a room's door and 0.3
    // elsewhere. The other kind is still tried if none of the first fits, so corridors can appear
    // even with mCorridorsOff set.
    float corridorChance = mCorridorsOff ? 0.0f : mCorridorRatio;
    if (node->getUnitKind() == UnitData::kRoom) corridorChance *= 2.0f;
    const bool corridorsFirst = chance(corridorChance);
    const int kinds[2] = {corridorsFirst ? UnitData::kCorridor : UnitData::kRoom,
                          corridorsFirst ? UnitData::kRoom : UnitData::kCorridor};
    for (int kind : kinds) {
        if (kind == UnitData::kCorridor) sortCorridorsByDoors();
        for (CNode* c = mLayout->mKindLists[kind].child; c; c = c->next)
            if (asNode(c)->getNumDoors() > 0 && tryTemplate(asNode(c), node, door, doorX, doorY)) return asNode(c);
    }
    return nullptr;
}

// Groups corridors by door count so that chooseByOpenDoor meets the wanted ones first. Each group
// goes to the end in turn, so with at most 3 doors per unit and 2 open doors the order 3, 2, 1
// leaves three-door corridors ahead and the floor branches out. From 10 open doors the order is 1,
// 2, 3 and the floor closes up; from 4 to 9 it is random.
void RandMapUnit::sortCorridorsByDoors() {
    const int open = countOpenDoors();
    const int most = mMaxDoors;
    int order[kMaxDoorIndices];
    for (int i = 0; i < most; ++i) order[i] = open <= 3 ? most - i : i + 1;
    if (open >= 4 && open < 10) {
        for (int i = 0; i < most; ++i) {
            const int j = randIndex(most);
            const int t = order[i];
            order[i] = order[j];
            order[j] = t;
        }
    }
    CNode& list = mLayout->mKindLists[UnitData::kCorridor];
    std::vector<CNode*>& nodes = mKindOrder;
    takeChildren(list, nodes);
    for (int i = 0; i < most; ++i) {
        // Stable: the group keeps its order at the end, the rest theirs.
        std::stable_partition(nodes.begin(), nodes.end(),
                              [&](CNode* c) { return asNode(c)->getNumDoors() != order[i]; });
    }
    relinkChildren(list, nodes);
}

// --- closing the floor ------------------------------------------------------

void RandMapUnit::reserveCapDoors() {
    // Each open door is reserved with the chance mCapChance, and chooseCorridorJoin then starts no
    // corridor there, which leaves it to chooseCloser and its caps. Node and door are stored
    // instead of k, because k shifts as units are added.
    mCapReservePending = false;
    const int open = countOpenDoors();
    for (int k = 0; k < open && mReservedCount < kMaxReserved; ++k) {
        if (!chance(mCapChance)) continue;
        MapNode* node = nullptr;
        int door = 0;
        getOpenDoor(k, node, door);
        mReservedNodes[mReservedCount] = node;
        mReservedDoors[mReservedCount] = door;
        ++mReservedCount;
    }
}

bool RandMapUnit::isReserved(MapNode* node, int door) {
    for (int i = 0; i < mReservedCount; ++i)
        if (mReservedNodes[i] == node && mReservedDoors[i] == door) return true;
    return false;
}

namespace {

bool onOutwardSide(int s, int sx, int sy, int tx, int ty) {
    switch (s) {
    case 0: return ty <= sy;
    case 1: return tx >= sx;
    case 2: return ty >= sy;
    default: return tx <= sx;
    }
}

} // namespace

MapNode* RandMapUnit::chooseCorridorJoin() {
    std::vector<MapNode*>& pieces = mJoinPieces;
    pieces.clear();
    // Only 1 by 1 pieces with two doors are used, so a join grows one cell per round and is aimed
    // afresh each time.
    for (CNode* c = mLayout->mKindLists[UnitData::kCorridor].child; c; c = c->next)
        if (asNode(c)->getSizeX() == 1 && asNode(c)->getSizeY() == 1 && asNode(c)->getNumDoors() == 2)
            pieces.push_back(asNode(c));
    const int count = int(pieces.size());
    for (int m = 0; m < count; ++m) {
        const int j = randIndex(count);
        MapNode* t = pieces[size_t(m)];
        pieces[size_t(m)] = pieces[size_t(j)];
        pieces[size_t(j)] = t;
    }
    // The open doors in order, as the k-th open door counts them; nothing is
    // placed while joining, so where they stand is worked out once.
    std::vector<OpenDoor>& openDoors = mOpenDoors;
    openDoors.clear();
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next)
        for (int i = 0, n = asNode(c)->getNumDoors(); i < n; ++i)
            if (!asNode(c)->isDoorSet(i)) {
                OpenDoor open{asNode(c), i, 0, 0, asNode(c)->getDoorDirect(i)};
                asNode(c)->getDoorOffset(i, open.x, open.y);
                openDoors.push_back(open);
            }
    for (const OpenDoor& source : openDoors) {
        MapNode* node = source.node;
        const int door = source.door;
        if (isReserved(node, door)) continue;
        const int sx = source.x;
        const int sy = source.y;
        const int s = source.direction;
        // The nearest open door of another node ahead of this one.
        int best = 255;
        int bestDx = 0, bestDy = 0, bestDir = -1;
        for (const OpenDoor& target : openDoors) {
            if (target.node == node) continue;
            const int tx = target.x;
            const int ty = target.y;
            if (std::abs(tx - sx) > 9 || std::abs(ty - sy) > 9 || !onOutwardSide(s, sx, sy, tx, ty)) continue;
            const int distance = std::abs(tx - sx) + std::abs(ty - sy);
            if (distance < best) {
                best = distance;
                bestDx = tx - sx;
                bestDy = ty - sy;
                bestDir = target.direction;
            }
        }
        if (bestDir < 0) continue;
        const int wanted[2] = {getJoinDirection(s, bestDir, bestDx, bestDy), s};
        // The piece is entered from the side facing the source: a door to the right, 1, needs a
        // piece with a door to the left, 3. Below, enter is a door index while leave is a
        // direction.
        const int entering = (s + 2) % 4;
        DoorNode* from = node->getDoorNode(door);
        for (int want : wanted)
            for (MapNode* piece : pieces) {
                const int e = piece->getDoorDirect(0);
                const int f = piece->getDoorDirect(1);
                int enter = 0;
                int leave = 0;
                if (e == entering) {
                    enter = 0;
                    leave = f;
                } else if (f == entering) {
                    enter = 1;
                    leave = e;
                } else {
                    continue;
                }
                if (leave == want && piece->setDoorClosedBy(from, sx, sy, enter) && canPlace(piece)) return piece;
            }
    }
    return nullptr;
}

// Shuts the first open door while opening as few others as possible: caps come before corridors
// and rooms, and within a kind units with one door come before those with two.
MapNode* RandMapUnit::chooseCloser() {
    MapNode* node = nullptr;
    int door = 0;
    if (!getOpenDoor(0, node, door)) return nullptr;
    int doorX = 0, doorY = 0;
    node->getDoorOffset(door, doorX, doorY);
    const int kinds[3] = {UnitData::kCap, UnitData::kCorridor, UnitData::kRoom};
    for (int kind : kinds)
        for (int n = 1; n <= mMaxDoors; ++n)
            for (CNode* c = mLayout->mKindLists[kind].child; c; c = c->next)
                if (asNode(c)->getNumDoors() == n && tryTemplate(asNode(c), node, door, doorX, doorY)) return asNode(c);
    return nullptr;
}

// --- placing ----------------------------------------------------------------

MapNode* RandMapUnit::addNode(UnitRotation* unit, int x, int y, Finish finish) {
    MapNode* node = new MapNode(unit);
    node->setOffset(x, y);
    // Read before the flag is cleared below. If the floor was settled, only the new node's doors
    // can bring new matches; otherwise linkDoorsTo(nullptr) has to compare every open door.
    const bool settled = mLinksSettled;
    mLayout->mPlaced.add(node);
    mLinksSettled = false;
    if (finish == Finish::kNow) {
        linkDoorsTo(settled ? node : nullptr);
        normalizeOffsets();
        reorderKindList(unit);
    }
    return node;
}

// Every open door is held against every door of the other nodes, in list
// order (a later match overwrites); a node whose doors cannot stand at the
// open door's position is passed over whole.
void RandMapUnit::linkDoors() { linkDoorsTo(nullptr); }

// With `added` set, the floor was settled before it came, so an open door of
// any other node can only meet a door of `added`.
void RandMapUnit::linkDoorsTo(MapNode* added) {
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* node = asNode(c);
        if (added && node != added && !node->mayTouch(added)) continue;
        for (int i = 0, n = node->getNumDoors(); i < n; ++i) {
            if (node->isDoorSet(i)) continue;
            int x = 0, y = 0;
            node->getDoorOffset(i, x, y);
            for (CNode* b = added && node != added ? added : mLayout->mPlaced.child; b; b = b->next) {
                MapNode* other = asNode(b);
                if (other != node && other->mayHaveDoorAt(x, y))
                    for (int m = 0, k = other->getNumDoors(); m < k; ++m)
                        if (doorsMeet(node, i, other, m)) node->setDoorLink(i, other, m);
                if (added && node != added) break;
            }
        }
    }
    mLinksSettled = true;
}

void RandMapUnit::normalizeOffsets() {
    int minX = 12800, minY = 12800, maxX = -12800, maxY = -12800;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* node = asNode(c);
        if (node->mX < minX) minX = node->mX;
        if (node->mY < minY) minY = node->mY;
        if (node->mX + node->getSizeX() > maxX) maxX = node->mX + node->getSizeX();
        if (node->mY + node->getSizeY() > maxY) maxY = node->mY + node->getSizeY();
    }
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next)
        asNode(c)->setOffset(asNode(c)->mX - minX, asNode(c)->mY - minY);
    // Once the floor is too large in either direction the flag stays set, and chooseByOpenDoor
    // tries rooms first from then on.
    if (!mCorridorsOff && (maxX - minX > kMaxMapCells || maxY - minY > kMaxMapCells)) mCorridorsOff = true;
}

// Changes which unit the choosers meet first after a placement. Caps and corridors are mixed with
// as many draws as the list had nodes at the start. Rooms end up with unplaced ones first, then
// least used, then most used: with A placed twice, B once and C never, C leads, then B, then A.
void RandMapUnit::reorderKindList(UnitRotation* unit) {
    const int kind = unit->getUnitKind();
    if (kind < 0 || kind > 2) return;
    CNode& list = mLayout->mKindLists[kind];
    const int initial = mInitialSizes[kind];
    std::vector<CNode*>& nodes = mKindOrder;
    takeChildren(list, nodes);
    if (kind != UnitData::kRoom) {
        for (int i = 0; i < initial; ++i) {
            const size_t index = size_t(randIndex(initial));
            if (index < nodes.size()) moveEntryToEnd(nodes, index);
        }
        relinkChildren(list, nodes);
        return;
    }
    // Rooms used least go first, so unplaced rooms are tried before the rest.
    const char* names[kMaxRoomNames];
    int counts[kMaxRoomNames];
    int nameCount = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        if (asNode(c)->getUnitKind() != UnitData::kRoom) continue;
        const char* roomName = asNode(c)->getUnitName();
        int i = 0;
        while (i < nameCount && std::strcmp(names[i], roomName) != 0) ++i;
        if (i < nameCount) {
            ++counts[i];
        } else if (nameCount < kMaxRoomNames) {
            names[nameCount] = roomName;
            counts[nameCount++] = 1;
        }
    }
    for (int i = 0; i < nameCount; ++i)
        for (int m = i + 1; m < nameCount; ++m)
            if (counts[m] < counts[i]) {
                const int t = counts[i];
                counts[i] = counts[m];
                counts[m] = t;
                const char* s = names[i];
                names[i] = names[m];
                names[m] = s;
            }
    for (int i = 0; i < nameCount; ++i) {
        for (int t = 0; t < 4; ++t)
            for (size_t k = 0; k < nodes.size(); ++k)
                if (std::strcmp(asNode(nodes[k])->getUnitName(), names[i]) == 0) {
                    moveEntryToEnd(nodes, k);
                    break;
                }
        for (int t = 0; t < 4; ++t) {
            // Mixes the tail: with 12 rooms the index runs from 8 to 11, where the entries moved
            // last stand. Fewer than 4 rooms can give a negative index, which is skipped.
            const int index = randIndex(4) + (initial - 4);
            if (index < 0) continue;
            if (size_t(index) < nodes.size()) moveEntryToEnd(nodes, size_t(index));
        }
    }
    relinkChildren(list, nodes);
}

// Detaches the node's doors and takes it off the floor. It is kept in mAbandoned until the layout
// goes, so pointers in mReservedNodes stay valid. Clearing mLinksSettled makes the next finishing
// addNode compare every open door, not just those near the new node.
void RandMapUnit::removePlaced(MapNode* node) {
    mLinksSettled = false;
    node->detachDoors();
    node->removeFromParent();
    mLayout->mAbandoned.add(node);
}

namespace {

void collectStraightNames(CNode& corridors, int sizeX, int sizeY, NameTable& out) {
    for (CNode* c = corridors.child; c && out.count < kMaxCorridorNames; c = c->next)
        if (isStraight(asNode(c), sizeX, sizeY)) out.names[out.count++] = asNode(c)->getUnitName();
}

MapNode* findCorridor(CNode& corridors, const char* name, int door0Direction) {
    for (CNode* c = corridors.child; c; c = c->next)
        if (std::strcmp(asNode(c)->getUnitName(), name) == 0 && asNode(c)->getNumDoors() > 0 &&
            asNode(c)->getDoorDirect(0) == door0Direction)
            return asNode(c);
    return nullptr;
}

} // namespace

// Looks for a cap with a corridor directly behind it and puts a straight piece in the cap's place,
// so the way can run on through the cell the corridor held. Both are taken off first, and the walk
// ends there because the list has changed.
bool RandMapUnit::replaceCapCorridor() {
    CNode& corridors = mLayout->mKindLists[UnitData::kCorridor];
    NameTable straight;
    collectStraightNames(corridors, 1, 1, straight);
    if (straight.count == 0) return false;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* cap = asNode(c);
        if (cap->getUnitKind() != UnitData::kCap || cap->getNumDoors() == 0) continue;
        const int x = cap->mX;
        const int y = cap->mY;
        const int direction = cap->getDoorDirect(0);
        // Behind is the side away from the cap's door: a cap at (4, 5) whose door faces right, 1,
        // looks for a corridor at (3, 5).
        const int behindX = direction == 1 ? x - 1 : direction == 3 ? x + 1 : x;
        const int behindY = direction == 0 ? y + 1 : direction == 2 ? y - 1 : y;
        for (CNode* b = mLayout->mPlaced.child; b; b = b->next) {
            MapNode* corridor = asNode(b);
            if (corridor->getUnitKind() != UnitData::kCorridor || corridor->mX != behindX || corridor->mY != behindY)
                continue;
            removePlaced(cap);
            removePlaced(corridor);
            const char* name = straight.names[randIndex(straight.count)];
            if (MapNode* templ = findCorridor(corridors, name, direction)) addNode(templ->mUnit, x, y, Finish::kNow);
            return true;
        }
    }
    return false;
}

// Replaces two linked 1 by 1 straight corridors by one piece of 1 by 2 until no pair is left,
// which needs names of both lengths. Each merge changes the list, so the search restarts from the
// head.
void RandMapUnit::mergeCorridors() {
    CNode& corridors = mLayout->mKindLists[UnitData::kCorridor];
    NameTable shortNames;
    NameTable longNames;
    collectStraightNames(corridors, 1, 1, shortNames);
    collectStraightNames(corridors, 1, 2, longNames);
    if (shortNames.count == 0 || longNames.count == 0) return;
    bool merged = true;
    while (merged) {
        merged = false;
        for (CNode* c = mLayout->mPlaced.child; c && !merged; c = c->next) {
            MapNode* a = asNode(c);
            if (!shortNames.has(a->getUnitName())) continue;
            for (int door = 0; door < 2 && door < a->getNumDoors() && !merged; ++door) {
                MapNode* b = a->mDoorLinks[door].mNode;
                if (!b || !shortNames.has(b->getUnitName())) continue;
                // The long piece takes the upper left corner of the pair. Short pieces at (3, 5)
                // and (4, 5) give x 3, y 5 and direction 1, the rotation lying sideways.
                const int x = a->mX < b->mX ? a->mX : b->mX;
                const int y = a->mY < b->mY ? a->mY : b->mY;
                const int direction = a->mX != b->mX ? 1 : 0;
                removePlaced(a);
                removePlaced(b);
                const char* name = longNames.names[randIndex(longNames.count)];
                if (MapNode* templ = findCorridor(corridors, name, direction))
                    addNode(templ->mUnit, x, y, Finish::kNow);
                merged = true;
            }
        }
    }
}

// --- joining corridors ------------------------------------------------------

int getJoinDirection(int s, int t, int dx, int dy) {
    // Chooses the side by which the path should leave a one-cell piece: s is the way the source
    // door faces, t the way the target door faces, dx and dy the step from source to target. The
    // result is only a preference, as chooseCorridorJoin also tries going straight on.
    const bool t23 = t == 2 || t == 3;
    const bool t03 = t == 0 || t == 3;
    const bool t12 = t == 1 || t == 2;
    switch (s) {
    case 0:
        // A target level with the door or one row up leaves no room to go straight, so the path
        // turns, to the right when dx is 0.
        if (dy >= -1) return dx < 0 ? 3 : 1;
        if (dx < -1) return 3;
        if (dx == -1) return t23 ? 3 : 0;
        // Straight above at dy = -3, a door facing down, t = 2, is met by going on, 0; one facing
        // up, t = 0, has to be reached round the side, so 3.
        if (dx == 0) return t03 ? 3 : 0;
        if (dx == 1) return t12 ? 1 : 0;
        return 1;
    case 1:
        if (dx == 0) return dy > 0 ? 2 : 0;
        if (dy < -1) return 0;
        if (dy == -1) return t12 ? 1 : 0;
        if (dy == 0) return t23 ? 1 : 0;
        // For dx = 3 and dy = 1, a target facing left, t = 3, gives 2, so the path drops to its
        // row first; one facing up, t = 0, gives 1 and carries on above it.
        if (dy == 1) return t23 ? 2 : 1;
        return 2;
    case 2:
        if (dy == 0) return dx <= 0 ? 3 : 1;
        if (dx < -1) return 3;
        if (dx == -1) return t03 ? 3 : 2;
        if (dx == 0) return t23 ? 3 : 2;
        if (dx == 1) return t23 ? 2 : 1;
        return 1;
    default:
        if (dx >= -1) return dy > 0 ? 2 : 0;
        if (dy < -1) return 0;
        if (dy == -1) return t23 ? 3 : 0;
        if (dy == 0) return t12 ? 3 : 0;
        if (dy == 1) return t03 ? 3 : 2;
        return 2;
    }
}

} // namespace Cave
} // namespace Game
