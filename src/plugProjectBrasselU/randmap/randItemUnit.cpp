/*
 * Fills the placed map nodes of a cave floor with a start, exits, plants, items, cap enemies and
 * gates. RandFixObjUnit picks the start and spreads path scores from it through the doors; exits,
 * items and gates are then chosen by those scores. The steps communicate through the layout's list
 * of placed nodes and the enemy, item and gate lists of each node, so a later step sees what an
 * earlier one put there. Start, scores and exits therefore come first, then items, cap enemies and
 * gates, since gates look for caps that are already occupied.
 */
#include "Game/Cave/RandItemUnit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Game/Cave/CappedList.h"
#include "Game/Cave/CaveRandom.h"
#include "Game/Cave/MapNode.h"
#include "Game/Cave/RandMapLayout.h"
#include "QSystem/QUtility/QUTException.h"
#include "sysMath.h"

namespace Game {
namespace Cave {

namespace {

// Offers costing this much or more are never queued, so a door reachable only at such a cost stays
// unscored.
constexpr int kNoScore = 12800000;
// Limits the relaxation after the seeds are scored. Each step scores one door link, and links
// still unscored after the last step stay that way.
constexpr int kMaxRelaxSteps = 500;
constexpr float kExitClearance = 150.0f;
constexpr int kLowDoorScore = 128000;

bool isRoom(MapNode* node) { return node->getUnitKind() == UnitData::kRoom; }

bool startsWithItem(MapNode* node) { return std::strncmp(node->getUnitName(), "item", 4) == 0; }

// The spots of `type` in the node's unit, in file order, through `visit`.
template <typename Visit>
void forSpots(MapNode* node, int type, Visit visit) {
    // A unit without spots has no root, and the visitor is then simply not called.
    BaseGen* root = node->mUnit->getBaseGen();
    if (!root) return;
    for (CNode* c = root->child; c; c = c->next)
        if (static_cast<BaseGen*>(c)->mType == type) visit(static_cast<BaseGen*>(c));
}

int countSpots(MapNode* node, int type) {
    int n = 0;
    forSpots(node, type, [&](BaseGen*) { ++n; });
    return n;
}

// An enemy that is neither standing in a door nor plant-type.
bool isPlainEnemy(EnemyNode* enemy) {
    TekiInfo* info = enemy->getTekiInfo();
    return info && info->mSpawnType != TekiInfo::kSpawnDoor && info->mSpawnType != TekiInfo::kSpawnPlant;
}

// Looks at plain enemies only, so a plant or door enemy with drop type 0 does not count. Item and
// gate placement both use this to recognise a cap that is already taken.
bool holdsDropZeroEnemy(MapNode* node) {
    for (CNode* c = node->mEnemyRoot->child; c; c = c->next)
        if (isPlainEnemy(asEnemy(c)) && asEnemy(c)->getTekiInfo()->mDropType == 0) return true;
    return false;
}

// A candidate of a choice among (node, spot) pairs.
struct Candidate {
    MapNode* node;
    BaseGen* spot;
    int value;
};

constexpr int kMaxCandidates = 1024;

// The users keep their lists in static storage and reset count before filling, so a list's
// contents last only until the next call of the same function.
struct Candidates : CappedList<Candidate, kMaxCandidates> {
    // Keeps the highest values and draws one of them uniformly.
    bool pickHighest(MapNode*& node, BaseGen*& spot) {
        if (count == 0) return false;
        int best = items[0].value;
        for (int i = 1; i < count; ++i)
            if (items[i].value > best) best = items[i].value;
        // The best entries are moved to the front of the same array. This is sound because kept
        // never passes i, but it destroys the rest of the list. With values 5, 9, 9 the front
        // becomes 9, 9 and kept is 2.
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (items[i].value == best) items[kept++] = items[i];
        const Candidate& c = items[randIndex(kept)];
        node = c.node;
        spot = c.spot;
        return true;
    }
    bool pickWeighted(MapNode*& node, BaseGen*& spot) {
        if (count == 0) return false;
        const int i = randWeighted(count, [&](int k) { return items[k].value; });
        // A negative index means that nothing was drawn; node and spot then keep what the caller
        // had in them.
        if (i < 0) return false;
        node = items[i].node;
        spot = items[i].spot;
        return true;
    }
};

} // namespace

// Both passes of setCapTekis leave a cap alone when one of its plain enemies has such an id.
bool isPomKind(int enemyId) { return (enemyId >= 3 && enemyId <= 8) || enemyId == 82; }

// Stricter than the name test alone: the unit must also be of cap kind. isFreeItemCap accepts a
// node of any kind but room whose unit name starts with "item".
bool isItemCap(MapNode* node) { return node->getUnitKind() == UnitData::kCap && startsWithItem(node); }

// Spots are compared by pointer within this node's own list. Enemies put into caps carry a null
// spot and so never block a real one.
bool isFreeForEnemies(MapNode* node, BaseGen* spot) {
    for (CNode* c = node->mEnemyRoot->child; c; c = c->next)
        if (asEnemy(c)->mSpot == spot) return false;
    return true;
}

bool isFreeForItems(MapNode* node, BaseGen* spot) {
    for (CNode* c = node->mItemRoot->child; c; c = c->next)
        if (static_cast<ItemNode*>(c)->mSpot == spot) return false;
    return true;
}

// Stores the world position and direction as they are at this moment, so the spot must be set and
// the node must already be in its final place.
void ItemNode::makeGlobalData(MapNode* node) {
    mPosition = node->getBaseGenGlobalPosition(mSpot);
    mFacing = node->getBaseGenGlobalDirection(mSpot);
}

// --- the objects of one node ------------------------------------------------

ObjectLayout::ObjectLayout(MapNode* node) {
    // These three roots belong to the map node and are only borrowed, so none of them is marked as
    // owned here.
    mRoots[kEnemies] = node->mEnemyRoot;
    mRoots[kItems] = node->mItemRoot;
    mRoots[kGates] = node->mGateRoot;
}

ObjectLayout::~ObjectLayout() {
    // Frees only the roots marked as owned, which makeFixObjNodes creates. Freeing a borrowed root
    // would destroy lists the map node still uses.
    for (int k = 0; k < kKindCount; ++k)
        if (mOwned[k]) {
            deleteChildren(*mRoots[k]);
            delete mRoots[k];
        }
}

int ObjectLayout::getCount(int kind) {
    if (kind < 0 || kind >= kKindCount || !mRoots[kind]) return 0;
    return mRoots[kind]->getChildCount();
}

ObjectLayoutNode* ObjectLayout::getNode(int kind, int index) {
    if (kind < 0 || kind >= kKindCount || !mRoots[kind]) return nullptr;
    return static_cast<ObjectLayoutNode*>(mRoots[kind]->getChildAt(index));
}

// --- fixed objects and path scores ------------------------------------------

Vector3f RandFixObjUnit::getFixPosition(int slot) {
    // An empty slot yields the origin, which a caller cannot tell from a real position there.
    if (!mNodes[slot]) return {0.0f, 0.0f, 0.0f};
    return mNodes[slot]->getBaseGenGlobalPosition(mSpots[slot]);
}

// A slot with a node but no spot takes up the whole node, as with an exit in a cap. setExit asks
// this so that hole and geyser do not end up in the same cap or corridor.
bool RandFixObjUnit::holdsSpotless(MapNode* node) {
    for (int s = 0; s < kSlotCount; ++s)
        if (mNodes[s] == node && !mSpots[s]) return true;
    return false;
}

void RandFixObjUnit::makeFixObjNodes(MapNode* node, ObjectLayout& layout) {
    static constexpr int kTypes[kSlotCount] = {FixObjNode::kStart, FixObjNode::kHole, FixObjNode::kGeyser,
                                               FixObjNode::kVersusStart1, FixObjNode::kVersusStart2};
    for (int s = 0; s < kSlotCount; ++s) {
        if (mNodes[s] != node) continue;
        FixObjNode* root = new FixObjNode;
        root->mType = kTypes[s];
        FixObjNode* data = new FixObjNode;
        data->mType = kTypes[s];
        data->mFacing = node->getBaseGenGlobalDirection(mSpots[s]);
        data->mPosition = node->getBaseGenGlobalPosition(mSpots[s]);
        root->add(data);
        // The fixed kinds follow kFixedFirst in the order of the FixObjNode types counted from
        // kHole, so a hole lands on kFixedFirst itself. Reordering either enumeration alone would
        // put objects under the wrong kind.
        const int kind = ObjectLayoutInfo::kFixedFirst + (kTypes[s] - FixObjNode::kHole);
        // Filling the same kind twice must free the earlier owned list first, or its nodes would
        // leak when the pointer is replaced.
        if (layout.mOwned[kind]) {
            deleteChildren(*layout.mRoots[kind]);
            delete layout.mRoots[kind];
        }
        layout.mRoots[kind] = root;
        layout.mOwned[kind] = true;
    }
}

// Takes the first room in the placed list, so list order decides the node and chance only the
// spot. A room without start spots is still taken, with a null spot, and isFreeSpot then applies
// no clearance around it. A start that is already set is kept.
void RandFixObjUnit::setStart() {
    if (mNodes[kStart]) return;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* node = asNode(c);
        if (!isRoom(node)) continue;
        BaseGen* spots[kMaxStartSpots];
        int n = 0;
        forSpots(node, BaseGen::kStart, [&](BaseGen* g) {
            if (n < kMaxStartSpots) spots[n++] = g;
        });
        mNodes[kStart] = node;
        mSpots[kStart] = n > 0 ? spots[randIndex(n)] : nullptr;
        return;
    }
}

void ScoreQueue::begin(CNode& placed) {
    offers.clear();
    placeOfNode.clear();
    // Counts door ends, not links: a door joining two placed nodes adds one from each side.
    // writeDoorScore counts the same way, and the relaxation stops at zero.
    unscored = 0;
    int index = 0;
    for (CNode* c = placed.child; c; c = c->next) {
        placeOfNode.push_back({asNode(c), index++});
        unscored += asNode(c)->getNumDoors();
    }
    // Sorted by address for the binary search in indexOf. The stored index still gives the list
    // position, so ties between offers do not depend on where the nodes lie in memory.
    std::sort(placeOfNode.begin(), placeOfNode.end());
}

int ScoreQueue::indexOf(MapNode* node) {
    // Real indices start at 0, so a key with -1 sorts just before the node's own entry. A node
    // that is not in the placed list gets the list's size, which writeDoorScore takes as not
    // placed.
    auto at = std::lower_bound(placeOfNode.begin(), placeOfNode.end(), std::pair<MapNode*, int>{node, -1});
    return at != placeOfNode.end() && at->first == node ? at->second : int(placeOfNode.size());
}

// Writes a door score on both ends of the door and offers what the scored
// doors can reach next. Either end takes part only while its node is placed.
void RandFixObjUnit::writeDoorScore(MapNode* node, int index, int door, int score) {
    MapNode* other = node->mDoorLinks[door].mNode;
    const int otherDoor = node->mDoorLinks[door].mDoorIndex;
    const int otherIndex = other ? mScoring.indexOf(other) : -1;
    const bool placed = index < int(mScoring.placeOfNode.size());
    const bool otherPlaced = other && otherIndex < int(mScoring.placeOfNode.size());
    auto scoredEnds = [&] {
        return (placed && node->isDoorScoreSet(door) ? 1 : 0) +
               (otherPlaced && other->isDoorScoreSet(otherDoor) ? 1 : 0);
    };
    // Comparing the scored ends before and after the write keeps unscored right when an end
    // already had a score: such an end is not subtracted again.
    const int before = scoredEnds();
    node->setDoorScore(door, score);
    mScoring.unscored -= scoredEnds() - before;
    if (placed) offerReach(node, index, door);
    if (otherPlaced) offerReach(other, otherIndex, otherDoor);
}

// Every door of the same unit the scored door leads to, at its cost then.
// An offer stays in the queue until its target is scored; one whose source
// score has changed since is dropped when it comes up.
void RandFixObjUnit::offerReach(MapNode* node, int index, int door) {
    const int score = node->mDoorLinks[door].mScore;
    if (score < 0) return;
    int entry = 0;
    for (CNode* a = node->getAdjustList(door)->child; a; a = a->next, ++entry) {
        const AdjustInfo& adj = *static_cast<AdjustNode*>(a)->mInfo;
        if (adj.mTargetDoor < 0 || adj.mTargetDoor >= node->getNumDoors()) continue;
        // With enemy flag 1, enemy score 10, distance 300, source score 500 and door cost 20, the
        // offer costs 830. With flag 0 the enemies on the way add nothing and it costs 820.
        const int cost =
            adj.mEnemyFlag * node->mEnemyScore + adj.mDistance + score + node->getDoorCost(adj.mTargetDoor);
        if (cost >= kNoScore) continue;
        // The source score is stored with the offer so that relaxScores can tell later whether the
        // offer was computed from a score that no longer holds.
        mScoring.offers.push_back({cost, index, door, entry, adj.mTargetDoor, score, node});
        std::push_heap(mScoring.offers.begin(), mScoring.offers.end(), ScoreOffer::Later());
    }
}

// Gives the doors of a starting node their first scores. With enemy score 20 and door cost 5 a
// door gets 20 + 5 + 1 = 26, and a neighbour with enemy score 40 gets 66 unless it already has a
// lower score. Doors scored from an earlier seed are skipped, so with two seeds the first keeps a
// door they share.
void RandFixObjUnit::seedScores(MapNode* node) {
    if (node->mNodeScore < 0 || node->mNodeScore < node->mEnemyScore) node->mNodeScore = node->mEnemyScore;
    const int index = mScoring.indexOf(node);
    for (int i = 0; i < node->getNumDoors(); ++i) {
        if (node->isDoorScoreSet(i)) continue;
        const int s = node->getDoorCost(i) + node->mNodeScore + 1;
        writeDoorScore(node, index, i, s);
        MapNode* linked = node->mDoorLinks[i].mNode;
        if (!linked) continue;
        const int t = s + linked->mEnemyScore;
        if (linked->mNodeScore < 0 || linked->mNodeScore > t) linked->mNodeScore = t;
    }
}

// One relaxation step: the cheapest unscored door reachable across a scored
// door of the same unit gets its score; of equal costs the first in list,
// door and entry order. False when no door could be reached.
bool RandFixObjUnit::relaxScores() {
    std::vector<ScoreOffer>& offers = mScoring.offers;
    while (!offers.empty()) {
        // This must be a copy: writeDoorScore pushes new offers into the same vector, which may
        // reallocate it or move the front element.
        const ScoreOffer best = offers.front();
        // Outdated offers are removed only here, when they reach the front. The offer used below
        // is not popped either; its target is scored by then, so the next call drops it.
        if (best.node->mDoorLinks[best.door].mScore != best.sourceScore || best.node->isDoorScoreSet(best.target)) {
            std::pop_heap(offers.begin(), offers.end(), ScoreOffer::Later());
            offers.pop_back();
            continue;
        }
        writeDoorScore(best.node, best.nodeIndex, best.target, best.cost);
        MapNode* linked = best.node->mDoorLinks[best.target].mNode;
        if (linked) {
            const int t = best.cost + linked->mEnemyScore;
            if (linked->mNodeScore < 0 || linked->mNodeScore > t) linked->mNodeScore = t;
        }
        return true;
    }
    return false;
}

// Starts again from nothing on each call, so earlier scores are lost. Enemy scores are computed
// before the seeds because seeding and relaxing both add them, which means enemies placed later do
// not count until the next call. A node that no path reaches keeps -1, and null seeds are skipped.
void RandFixObjUnit::calcScoresFrom(MapNode* const* seeds, int count) {
    mScoring.begin(mLayout->mPlaced);
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        asNode(c)->calcEnemyScore();
        asNode(c)->mNodeScore = -1;
        asNode(c)->resetDoorScores();
    }
    for (int i = 0; i < count; ++i)
        if (seeds[i]) seedScores(seeds[i]);
    for (int step = 0; step < kMaxRelaxSteps && mScoring.unscored > 0; ++step)
        if (!relaxScores()) break;
}

// In versus mode both starts are seeds, so a node's score measures the way from the start that
// reaches it more cheaply. The starts must be set before this runs.
void RandFixObjUnit::calcScores() {
    if (mLayout->mVersus) {
        MapNode* seeds[2] = {mNodes[kVersusStart1], mNodes[kVersusStart2]};
        calcScoresFrom(seeds, 2);
        return;
    }
    calcScoresFrom(&mNodes[kStart], 1);
}

// Finds two starts far apart in two sweeps: from a random room to the farthest start spot, then
// from there to the farthest one again. If either sweep finds none, both slots stay empty. The
// node scores left behind are measured from the second start alone, so calcScores has to run again
// before they can serve for both.
void RandFixObjUnit::setVersusStarts() {
    if (mNodes[kVersusStart1] || mNodes[kVersusStart2]) return;
    MapNode* rooms[kMaxCandidates];
    int n = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next)
        if (isRoom(asNode(c)) && n < kMaxCandidates) rooms[n++] = asNode(c);
    if (n == 0) return;
    MapNode* a = rooms[randIndex(n)];
    calcScoresFrom(&a, 1);
    // The farthest start spot from `from`: a higher score wins, an equal one
    // on a coin toss.
    auto bestStart = [&](MapNode* from, MapNode*& node, BaseGen*& spot) {
        int best = -1;
        node = nullptr;
        spot = nullptr;
        for (int i = 0; i < n; ++i) {
            // Leaving out the room measured from guarantees that the two starts are in different
            // rooms.
            if (rooms[i] == from) continue;
            forSpots(rooms[i], BaseGen::kStart, [&](BaseGen* g) {
                // The added 10 keeps an unreached room eligible: its score of -1 becomes 9, which
                // still beats the initial best of -1.
                const int v = rooms[i]->mNodeScore + 10;
                if (v > best || (v == best && randFraction() < 0.5f)) {
                    best = v;
                    node = rooms[i];
                    spot = g;
                }
            });
        }
    };
    MapNode* b = nullptr;
    BaseGen* bSpot = nullptr;
    bestStart(a, b, bSpot);
    if (!b) return;
    calcScoresFrom(&b, 1);
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) asNode(c)->mVersusScore = asNode(c)->mNodeScore;
    MapNode* cNode = nullptr;
    BaseGen* cSpot = nullptr;
    bestStart(b, cNode, cSpot);
    if (!cNode) return;
    calcScoresFrom(&cNode, 1);
    // The versus score becomes the path score from the first start minus that from the second. A
    // node at 100 from the first and 500 from the second gets -400, so negative values lie nearer
    // the first start and positive ones nearer the second.
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) asNode(c)->mVersusScore -= asNode(c)->mNodeScore;
    mNodes[kVersusStart1] = b;
    mSpots[kVersusStart1] = bSpot;
    mNodes[kVersusStart2] = cNode;
    mSpots[kVersusStart2] = cSpot;
}

// Both positions compared for the clearance are local to the same unit, so no conversion to world
// space is needed. The other slots block only the exact spot they hold, not its surroundings.
bool RandFixObjUnit::isFreeSpot(MapNode* node, BaseGen* spot) {
    if (node == mNodes[kStart] && mSpots[kStart] &&
        distance3D(mSpots[kStart]->mPosition, spot->mPosition) < kExitClearance)
        return false;
    for (int s : {kHole, kGeyser, kVersusStart1, kVersusStart2})
        if (mNodes[s] == node && mSpots[s] == spot) return false;
    return true;
}

void RandFixObjUnit::setExit(int slot) {
    static Candidates candidates;
    candidates.count = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* node = asNode(c);
        if (!isRoom(node)) continue;
        forSpots(node, BaseGen::kExit, [&](BaseGen* g) {
            if (isFreeSpot(node, g)) candidates.add(node, g, node->mNodeScore);
        });
    }
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next)
        if (isItemCap(asNode(c)) && !holdsSpotless(asNode(c)))
            candidates.add(asNode(c), nullptr, asNode(c)->mNodeScore);
    // Corridors are a last resort, considered only when no room spot and no item cap is available.
    if (candidates.count == 0)
        for (CNode* c = mLayout->mPlaced.child; c; c = c->next)
            if (asNode(c)->getUnitKind() == UnitData::kCorridor && !holdsSpotless(asNode(c)))
                candidates.add(asNode(c), nullptr, asNode(c)->mNodeScore);
    bool found = false;
    if (mLayout->mModeValue == 4) {
        found = candidates.pickHighest(mNodes[slot], mSpots[slot]);
    } else {
        for (int i = 0; i < candidates.count; ++i) {
            const int score = candidates.items[i].value;
            // The square root flattens the preference for distant places. A score of 400 weighs 30
            // and one of 10000 weighs 110, so 25 times the score gives less than 4 times the
            // weight. Scores of zero or below weigh 10 and stay possible.
            candidates.items[i].value = score <= 0 ? 10 : int(std::sqrt(float(score))) + 10;
        }
        found = candidates.pickWeighted(mNodes[slot], mSpots[slot]);
    }
    if (!found) {
        mNodes[slot] = nullptr;
        mSpots[slot] = nullptr;
    }
}

// A last floor gets a geyser and no hole; other floors get a hole, plus a geyser if the layout
// asks for one. The hole is chosen first, so the geyser has to avoid its place. Slots that are
// already filled are kept.
void RandFixObjUnit::setExits() {
    const bool wantHole = !mLayout->mLastFloor;
    const bool wantGeyser = mLayout->mLastFloor || mLayout->mGeyser;
    if (wantHole && !mNodes[kHole]) setExit(kHole);
    if (wantGeyser && !mNodes[kGeyser]) setExit(kGeyser);
}

// --- plant-type enemies -----------------------------------------------------

namespace {

TekiInfo* entryInfo(CNode* c) { return asEnemy(c)->getTekiInfo(); }

} // namespace

RandPlantUnit::RandPlantUnit(RandMapLayout* layout) : mLayout(layout) {
    // Each sum is formed in 64 bits before it is brought back to int, so adding a large weight
    // cannot wrap around.
    for (CNode* c = mLayout->mEnemyRoot.child; c; c = c->next)
        if (entryInfo(c) && entryInfo(c)->mSpawnType == TekiInfo::kSpawnPlant)
            mTotal = clampToInt(int64_t(mTotal) + entryInfo(c)->mWeight);
}

void RandPlantUnit::setPlants() {
    for (int round = 0; round < kMaxRounds && mPlaced < mTotal; ++round) {
        static Candidates spots;
        // The free spots are gathered anew each round because the plant placed in the round before
        // has used one up.
        spots.count = 0;
        for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
            MapNode* node = asNode(c);
            forSpots(node, BaseGen::kPlant, [&](BaseGen* g) {
                if (isFreeForEnemies(node, g)) spots.add(node, g, 1);
            });
        }
        if (spots.count == 0) return;
        const Candidate spot = spots.items[randIndex(spots.count)];
        EnemyNode* entry = nullptr;
        int sum = 0;
        for (CNode* c = mLayout->mEnemyRoot.child; c && !entry; c = c->next) {
            if (!entryInfo(c) || entryInfo(c)->mSpawnType != TekiInfo::kSpawnPlant) continue;
            sum += entryInfo(c)->mWeight;
            // The number already placed walks through the weights, so a weight acts as an exact
            // count. With weights 2 and 3, the first entry serves plants 0 and 1 and the second
            // serves plants 2 to 4.
            if (sum > mPlaced) entry = asEnemy(c);
        }
        if (!entry) return;
        EnemyNode* enemy = new EnemyNode(entry->mEntry, spot.spot, 1);
        enemy->makeGlobalData(spot.node);
        spot.node->mEnemyRoot->add(enemy);
        ++mPlaced;
    }
}

// --- items ------------------------------------------------------------------

RandItemUnit::RandItemUnit(RandMapLayout* layout) : mLayout(layout) {
    if (mLayout->mFloorInfo) mMax = mLayout->mFloorInfo->maxItems();
}

// A cap counts as free only without an exit, an item or a plain enemy of drop type 0. Exits must
// therefore be chosen first, or an item could take a cap that an exit needs.
bool RandItemUnit::isFreeItemCap(MapNode* node) {
    if (isRoom(node) || !startsWithItem(node)) return false;
    if (mFixObjUnit && mFixObjUnit->isExitNode(node)) return false;
    return node->mItemRoot->getChildCount() == 0 && !holdsDropZeroEnemy(node);
}

bool RandItemUnit::chooseSpotFarthest(MapNode*& node, BaseGen*& spot) {
    static Candidates candidates;
    candidates.count = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* n = asNode(c);
        if (isRoom(n)) {
            // Dividing by the items already there spreads them over the rooms: a score of 300
            // counts 300 when empty, 150 with one item and 100 with two.
            const int value = n->mNodeScore / (n->mItemRoot->getChildCount() + 1);
            forSpots(n, BaseGen::kItem, [&](BaseGen* g) {
                if (isFreeForItems(n, g)) candidates.add(n, g, value);
            });
        } else if (isFreeItemCap(n)) {
            candidates.add(n, nullptr, n->mNodeScore + 1);
        }
    }
    return candidates.pickHighest(node, spot);
}

bool RandItemUnit::chooseSpotWeighted(MapNode*& node, BaseGen*& spot) {
    static Candidates candidates;
    candidates.count = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* n = asNode(c);
        if (isRoom(n)) {
            const int spots = countSpots(n, BaseGen::kItem);
            forSpots(n, BaseGen::kItem, [&](BaseGen* g) {
                // A room's score is shared among its item spots, so many spots do not make a room
                // likelier. A score of 100 over 4 spots gives 26 each, while a cap of the same
                // score weighs 1001. The visitor runs only for existing spots, so the divisor is
                // never zero.
                if (isFreeForItems(n, g)) candidates.add(n, g, n->mNodeScore / spots + 1);
            });
        } else if (isFreeItemCap(n)) {
            candidates.add(n, nullptr, n->mNodeScore * 10 + 1);
        }
    }
    return candidates.pickWeighted(node, spot);
}

// Places one item per round until the maximum is reached, and stops at the first round without a
// free place or an entry. Choosing the place again each time lets the item just added lower its
// room's value or close its cap.
void RandItemUnit::setItems() {
    CNode& entries = mLayout->mItemRoot;
    auto weightOf = [&](int i) {
        ItemInfo* info = static_cast<ItemNode*>(entries.getChildAt(i))->getItemInfo();
        return info ? info->mWeight : 0;
    };
    for (int round = 0; round < kMaxRounds && mPlaced < mMax; ++round) {
        MapNode* node = nullptr;
        BaseGen* spot = nullptr;
        const bool found = mLayout->mModeValue == 4 ? chooseSpotFarthest(node, spot) : chooseSpotWeighted(node, spot);
        if (!found) return;
        const int e = pickEntry(entries.getChildCount(), weightOf, mPlaced);
        if (e < 0) return;
        ItemNode* item = new ItemNode(static_cast<ItemNode*>(entries.getChildAt(e))->mEntry, spot, 1);
        item->makeGlobalData(node);
        node->mItemRoot->add(item);
        ++mPlaced;
    }
}

// --- versus item slots ------------------------------------------------------

namespace {

constexpr const char* kRandItemUnitSource = "plugProjectBrasselU/RandItemUnit";
constexpr int kFarScore = 1280000;
constexpr float kNearStart = 400.0f;
constexpr int kMaxSlots = 1024;

float xzDistance(const Vector3f& a, const Vector3f& b) { return distance2D(a.x, a.z, b.x, b.z); }

} // namespace

// Besides rooms and item caps, this accepts corridors with two doors whose directions add up to an
// even number. Opposite doors such as 0 and 2 or 1 and 3 pass; a bend such as 0 and 1 does not.
bool RandItemUnit::isSlotHolder(MapNode* node) {
    if (isRoom(node) || isItemCap(node)) return true;
    if (node->getUnitKind() != UnitData::kCorridor || node->getNumDoors() != 2) return false;
    return (node->getDoorDirect(0) + node->getDoorDirect(1)) % 2 == 0;
}

// Finds the holder whose versus score is closest to the target, then a spot inside it. No holder
// within kFarScore of the target is fatal.
Vector3f RandItemUnit::nearestHolderSpot(int target) {
    MapNode* best = nullptr;
    int bestDiff = kFarScore;
    for (CNode* root : {&mLayout->mPlaced, &mLayout->mRevealed})
        for (CNode* c = root->child; c; c = c->next) {
            MapNode* node = asNode(c);
            if (!isSlotHolder(node)) continue;
            const int diff = std::abs(node->mVersusScore - target);
            if (diff < bestDiff || (diff == bestDiff && best && randFraction() < 0.5f)) {
                bestDiff = diff;
                best = node;
            }
        }
    if (!best) QUTException::panic(kRandItemUnitSource, __LINE__, "item slot none\n");
    // If the node's score is above the target, the node lies too far toward the second start, so a
    // spot on the first start's side is preferred, and the other way round.
    const int ref = target < best->mVersusScore ? RandFixObjUnit::kVersusStart1 : RandFixObjUnit::kVersusStart2;
    const Vector3f refPos = mFixObjUnit ? mFixObjUnit->getFixPosition(ref) : Vector3f{0.0f, 0.0f, 0.0f};
    const Vector3f centre = best->getBaseGenGlobalPosition(nullptr);
    static Candidates all;
    static Candidates nearer;
    all.count = 0;
    nearer.count = 0;
    for (int type : {BaseGen::kEasy, BaseGen::kHard, BaseGen::kItem})
        forSpots(best, type, [&](BaseGen* g) {
            all.add(best, g, 1);
            if (xzDistance(best->getBaseGenGlobalPosition(g), refPos) < xzDistance(centre, refPos))
                nearer.add(best, g, 1);
        });
    // If no spot is nearer to the reference start than the node's centre, any of its spots will
    // do; a node without spots gives its centre.
    Candidates& from = nearer.count > 0 ? nearer : all;
    if (from.count == 0) return centre;
    return best->getBaseGenGlobalPosition(from.items[randIndex(from.count)].spot);
}

// Returns the best ranked slot that the request has not used yet. The index does not select a
// rank: it is checked against the number of slots and tells where the result is recorded in the
// request. The request must be kept between calls, or the same slot may come back.
Vector3f RandItemUnit::rankedSlot(int target, int index, ItemSlotRequest& request) {
    static ItemSlot slots[kMaxSlots];
    static int keys[kMaxSlots];
    int n = 0;
    auto add = [&](MapNode* node, BaseGen* spot) {
        if (n < kMaxSlots) slots[n++] = {node, spot};
    };
    for (CNode* root : {&mLayout->mPlaced, &mLayout->mRevealed})
        for (CNode* c = root->child; c; c = c->next) {
            MapNode* node = asNode(c);
            if (!isSlotHolder(node)) continue;
            if (isRoom(node))
                forSpots(node, BaseGen::kItem, [&](BaseGen* g) { add(node, g); });
            else
                add(node, nullptr);
        }
    if (index >= n) QUTException::panic(kRandItemUnitSource, __LINE__, "item slot not enough\n");
    for (int i = 0; i < n; ++i) {
        keys[i] = std::abs(slots[i].node->mVersusScore - target);
        for (int s : {RandFixObjUnit::kVersusStart1, RandFixObjUnit::kVersusStart2}) {
            if (!mFixObjUnit || mFixObjUnit->mNodes[s] != slots[i].node) continue;
            BaseGen* start = mFixObjUnit->mSpots[s];
            const Vector3f a = start ? start->mPosition : Vector3f{0.0f, 0.0f, 0.0f};
            const Vector3f b = slots[i].spot ? slots[i].spot->mPosition : Vector3f{0.0f, 0.0f, 0.0f};
            const float d = distance3D(a, b);
            // Slots close to a start get a large key that sends them behind those with a smaller
            // score difference. At distance 150 the key is 12650, so the nearer the start, the
            // later the slot.
            if (d < kNearStart) keys[i] = int(12800.0f - d);
        }
    }
    for (int i = 0; i < n; ++i)
        for (int m = i + 1; m < n; ++m)
            if (keys[m] < keys[i] || (keys[m] == keys[i] && randFraction() < 0.5f)) {
                std::swap(keys[m], keys[i]);
                std::swap(slots[m], slots[i]);
            }
    for (int i = 0; i < n; ++i) {
        // Node and spot must both match, since a slot without a spot is told apart only by its
        // node.
        bool taken = false;
        for (int t = 0; t < request.count && !taken; ++t)
            taken = request.taken[t].node == slots[i].node && request.taken[t].spot == slots[i].spot;
        if (taken) continue;
        // A request keeps at most its table's slots; later ones may repeat.
        if (index < ItemSlotRequest::kMaxTaken) {
            request.taken[index] = slots[i];
            if (request.count <= index) request.count = index + 1;
        }
        return slots[i].node->getBaseGenGlobalPosition(slots[i].spot);
    }
    QUTException::panic(kRandItemUnitSource, __LINE__, "not search item slot\n");
}

Vector3f RandItemUnit::getItemSlotPosition(float ratio, int index, ItemSlotRequest* request) {
    const int vs1 = mFixObjUnit && mFixObjUnit->mNodes[RandFixObjUnit::kVersusStart1]
                        ? mFixObjUnit->mNodes[RandFixObjUnit::kVersusStart1]->mVersusScore
                        : 0;
    const int vs2 = mFixObjUnit && mFixObjUnit->mNodes[RandFixObjUnit::kVersusStart2]
                        ? mFixObjUnit->mNodes[RandFixObjUnit::kVersusStart2]->mVersusScore
                        : 0;
    // Ratio 1 gives the first start's versus score and ratio 0 the second's. With -200 and 200, a
    // ratio of 0.25 gives 150 - 50 = 100, which is on the second start's side. A missing start
    // counts as 0.
    const int target = int(float(vs2) * (1.0f - ratio) + float(vs1) * ratio);
    if (index < 0 || !request) return nearestHolderSpot(target);
    return rankedSlot(target, index, *request);
}

// --- enemies in caps --------------------------------------------------------

namespace {

// The cap holds an enemy (neither in a door nor plant-type) passing `test`.
template <typename Test>
bool capHolds(MapNode* cap, Test test) {
    for (CNode* c = cap->mEnemyRoot->child; c; c = c->next)
        if (isPlainEnemy(asEnemy(c)) && test(asEnemy(c)->getTekiInfo())) return true;
    return false;
}

} // namespace

void RandCapTekiUnit::select(MapNode* cap, CNode& list, int& placed) {
    auto weightOf = [&](int i) {
        TekiInfo* info = entryInfo(list.getChildAt(i));
        return info ? info->mWeight : 0;
    };
    int remaining = 0;
    const int e = pickEntry(list.getChildCount(), weightOf, placed, &remaining);
    if (e < 0) return;
    EnemyNode* entry = asEnemy(list.getChildAt(e));
    TekiInfo* info = entry->getTekiInfo();
    const bool easy = info && info->mSpawnType == TekiInfo::kSpawnEasy;
    // An easy enemy comes as a pair unless pickEntry reports exactly one remaining, when a single
    // one is placed. The pair raises placed by 2, so the next pick moves on by two.
    const int count = easy && (remaining == 0 || remaining >= 2) ? 2 : 1;
    EnemyNode* enemy = new EnemyNode(entry->mEntry, nullptr, count);
    enemy->makeGlobalData(cap);
    cap->mEnemyRoot->add(enemy);
    placed += count;
}

// Items must be placed beforehand, because the first pass skips caps that hold one. The second
// pass ignores items and accepts caps whose plain enemies are all of drop type 0, but skips those
// the first pass gave an enemy of another drop type. Without an item unit, exits are not excluded.
void RandCapTekiUnit::setCapTekis() {
    RandFixObjUnit* fix = mItemUnit ? mItemUnit->mFixObjUnit : nullptr;
    auto usable = [&](MapNode* node) { return isItemCap(node) && !(fix && fix->isExitNode(node)); };
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* cap = asNode(c);
        if (!usable(cap) || cap->mItemRoot->getChildCount() > 0) continue;
        if (capHolds(cap, [](TekiInfo* t) { return t->mDropType == 0 || isPomKind(t->mEnemyId); })) continue;
        select(cap, mLayout->mPlainCapRoot, mPlainPlaced);
    }
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* cap = asNode(c);
        if (!usable(cap)) continue;
        if (capHolds(cap, [](TekiInfo* t) { return t->mDropType != 0 || isPomKind(t->mEnemyId); })) continue;
        select(cap, mLayout->mFallCapRoot, mFallPlaced);
    }
}

// --- gates ------------------------------------------------------------------

namespace {

GateInfo* gateEntryInfo(CNode* c) { return static_cast<GateNode*>(c)->getGateInfo(); }

// A missing entry weighs 1.
int gateWeight(CNode* c) { return gateEntryInfo(c) ? gateEntryInfo(c)->mWeight : 1; }

struct DoorChoice {
    MapNode* node;
    int door;
    int weight;
};

struct DoorChoices : CappedList<DoorChoice, kMaxCandidates> {
    bool take(int i, MapNode*& node, int& door) {
        // The weighted draws pass their result straight in, so a negative index for no choice is
        // refused here.
        if (i < 0 || i >= count) return false;
        node = items[i].node;
        door = items[i].door;
        return true;
    }
};

} // namespace

RandGateUnit::RandGateUnit(RandMapLayout* layout) : mLayout(layout) {
    if (mLayout->mFloorInfo) mMax = mLayout->mFloorInfo->maxGates();
    for (CNode* c = mLayout->mGateRoot.child; c; c = c->next)
        mTotalWeight = clampToInt(int64_t(mTotalWeight) + gateWeight(c));
}

// Closes off caps that have something in them: an exit, an item or a plain enemy of drop type 0.
// Those must be in place before gates are set, or their caps are missed here.
bool RandGateUnit::chooseCapDoor(MapNode*& node, int& door) {
    static DoorChoices doors;
    doors.count = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* cap = asNode(c);
        if (!isItemCap(cap)) continue;
        const bool holds = (mFixObjUnit && mFixObjUnit->isExitNode(cap)) || cap->mItemRoot->getChildCount() > 0 ||
                           holdsDropZeroEnemy(cap);
        if (!holds) continue;
        for (int i = 0; i < cap->getNumDoors(); ++i)
            if (!cap->hasDoorObject(i)) doors.add(cap, i, 1);
    }
    if (doors.count == 0) return false;
    return doors.take(randIndex(doors.count), node, door);
}

// Takes the first fitting room in list order, without any chance involved. Only a room's lowest
// scored door is considered, with the lower index winning a tie; if that door is occupied, the
// room is passed over. The start room is left out.
bool RandGateUnit::chooseLowRoomDoor(MapNode*& node, int& door) {
    MapNode* start = mFixObjUnit ? mFixObjUnit->mNodes[RandFixObjUnit::kStart] : nullptr;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* room = asNode(c);
        if (!isRoom(room) || room == start || room->getNumDoors() == 0) continue;
        int low = 0;
        for (int i = 1; i < room->getNumDoors(); ++i)
            if (room->mDoorLinks[i].mScore < room->mDoorLinks[low].mScore) low = i;
        if (room->mDoorLinks[low].mScore < kLowDoorScore && !room->hasDoorObject(low)) {
            node = room;
            door = low;
            return true;
        }
    }
    return false;
}

bool RandGateUnit::chooseScoredRoomDoor(MapNode*& node, int& door) {
    static DoorChoices doors;
    doors.count = 0;
    int highest = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* room = asNode(c);
        if (!isRoom(room)) continue;
        for (int i = 0; i < room->getNumDoors(); ++i) {
            if (room->hasDoorObject(i)) continue;
            if (doors.count == 0 || room->mDoorLinks[i].mScore > highest) highest = room->mDoorLinks[i].mScore;
            doors.add(room, i, room->mDoorLinks[i].mScore);
        }
    }
    // Turns the scores round so that low ones weigh most and the highest still weighs 1. Scores of
    // 100 and 300 become weights 201 and 1. This has to wait until the highest score is known.
    for (int i = 0; i < doors.count; ++i) doors.items[i].weight = highest - doors.items[i].weight + 1;
    return doors.take(randWeighted(doors.count, [&](int i) { return doors.items[i].weight; }), node, door);
}

bool RandGateUnit::chooseAnyDoor(MapNode*& node, int& door) {
    static DoorChoices doors;
    doors.count = 0;
    for (CNode* c = mLayout->mPlaced.child; c; c = c->next) {
        MapNode* n = asNode(c);
        const int count = n->getNumDoors();
        // Each corridor door weighs less the more doors the corridor has, while elsewhere it
        // weighs more: 5 for a corridor with two doors, 3 with three, but 4 for a room with four.
        const int weight = n->getUnitKind() == UnitData::kCorridor ? (count > 0 ? 10 / count : 0) : count;
        for (int i = 0; i < count; ++i)
            if (!n->hasDoorObject(i)) doors.add(n, i, weight);
    }
    return doors.take(randWeighted(doors.count, [&](int i) { return doors.items[i].weight; }), node, door);
}

void RandGateUnit::setGates() {
    CNode& entries = mLayout->mGateRoot;
    for (int round = 0; round < kMaxRounds && mPlaced < mMax; ++round) {
        const int e = randWeighted(entries.getChildCount(), [&](int i) { return gateWeight(entries.getChildAt(i)); });
        if (e < 0) return;
        MapNode* node = nullptr;
        int door = -1;
        // The order sets the priority: occupied caps first, then low scored room doors. Only when
        // both fail is the chance drawn, and a failed draw or search falls through to any door.
        const bool found = chooseCapDoor(node, door) || chooseLowRoomDoor(node, door) ||
                           (randFraction() < 0.8f && chooseScoredRoomDoor(node, door)) || chooseAnyDoor(node, door);
        if (!found) return;
        // Door directions are quarter turns, so direction 1 faces -90 degrees and direction 2
        // faces -180.
        const float facing = float(node->getDoorDirect(door)) * (-kPi / 2.0f);
        node->mGateRoot->add(new GateNode(static_cast<GateNode*>(entries.getChildAt(e))->mEntry, door, facing));
        ++mPlaced;
    }
}

} // namespace Cave
} // namespace Game
