// Object placement on a generated floor: the start, the exits, plant-type
// enemies, items, enemies in dead-end caps and gates in doors, steered by the
// path scores (how costly a node is to reach from the start). Each decision
// is a node in a map node's enemy, item or gate list or a fixed-object slot.
#pragma once

#include <utility>
#include <vector>

#include "Game/Cave/CaveRandom.h"
#include "Game/Cave/ObjectNode.h"
#include "Game/ObjectLayout.h"
#include "Vector3.h"

namespace Game {
namespace Cave {

class MapNode;
class RandMapLayout;

// Guaranteed-first selection over `count` entries of weight w: guaranteed
// counts w / 10 in list order until `placed` is reached, then a draw over
// the random weights w % 10. -1 when neither gives one. `remaining` is the
// entry's guaranteed count still to place (0 for a drawn entry).
template <typename WeightOf>
int pickEntry(int count, WeightOf weightOf, int placed, int* remaining = nullptr);

// The objects of one placed node as the room map reads them: kinds 0-2 are
// the node's own lists, 3-7 the fixed objects by type (owned here).
class ObjectLayout : public ObjectLayoutInfo {
public:
    explicit ObjectLayout(MapNode* node);
    ObjectLayout(const ObjectLayout&) = delete;
    ObjectLayout& operator=(const ObjectLayout&) = delete;
    ~ObjectLayout() override;

    int getCount(int kind) override;
    ObjectLayoutNode* getNode(int kind, int index) override;

    CNode* mRoots[kKindCount] = {};
    bool mOwned[kKindCount] = {};
};

// A door of a unit that a scored door of it can reach, at the cost it
// would get: the path scores' relaxation takes the cheapest first.
struct ScoreOffer {
    int cost;
    int nodeIndex; // the source node's place in the placed list
    int door;      // the scored source door
    int entry;     // the adjust entry's place in the door's list
    int target;    // the unscored door of the same node
    int sourceScore;
    MapNode* node;

    // Heap order: the cheapest on top, then list, door and entry order.
    struct Later {
        bool operator()(const ScoreOffer& a, const ScoreOffer& b) const {
            if (a.cost != b.cost) return a.cost > b.cost;
            if (a.nodeIndex != b.nodeIndex) return a.nodeIndex > b.nodeIndex;
            if (a.door != b.door) return a.door > b.door;
            return a.entry > b.entry;
        }
    };
};

// The working set of one score computation, kept between computations so
// that it allocates once per floor.
struct ScoreQueue {
    std::vector<ScoreOffer> offers;                    // a heap by ScoreOffer::Later
    std::vector<std::pair<MapNode*, int>> placeOfNode; // sorted by node
    int unscored = 0;                                  // doors of the placed nodes without a score

    void begin(CNode& placed);
    // The node's place in the placed list; the list's length when absent.
    int indexOf(MapNode* node);
};

class RandFixObjUnit {
public:
    enum Slot : int {
        kStart = 0,
        kHole = 1,
        kGeyser = 2,
        kVersusStart1 = 3,
        kVersusStart2 = 4,
        kSlotCount = 5,
    };
    static constexpr int kMaxStartSpots = 16;

    explicit RandFixObjUnit(RandMapLayout* layout) : mLayout(layout) {}

    void setStart();
    void setVersusStarts();
    void setExits();
    // Scores from the start (or the two versus starts).
    void calcScores();
    // Scores from the given nodes alone.
    void calcScoresFrom(MapNode* const* seeds, int count);
    bool isFreeSpot(MapNode* node, BaseGen* spot);
    // (node, no spot) holds a fixed object.
    bool holdsSpotless(MapNode* node);
    bool isExitNode(MapNode* node) { return node && (node == mNodes[kHole] || node == mNodes[kGeyser]); }
    bool isSet(int slot) { return mNodes[slot] != nullptr; }
    // World position of the slot's spot (the node's centre without one).
    Vector3f getFixPosition(int slot);
    void makeFixObjNodes(MapNode* node, ObjectLayout& layout);

    RandMapLayout* mLayout;
    MapNode* mNodes[kSlotCount] = {};
    BaseGen* mSpots[kSlotCount] = {};

private:
    void seedScores(MapNode* node);
    // `index` is the node's place in the placed list.
    void writeDoorScore(MapNode* node, int index, int door, int score);
    void offerReach(MapNode* node, int index, int door);
    bool relaxScores();

    ScoreQueue mScoring;
    void setExit(int slot);
};

class RandPlantUnit {
public:
    static constexpr int kMaxRounds = 100;
    explicit RandPlantUnit(RandMapLayout* layout);
    void setPlants();

    RandMapLayout* mLayout;
    int mTotal = 0;
    int mPlaced = 0;
};

// A place for a dropped item in the two-player battle: a unit's spot, or the
// unit itself.
struct ItemSlot {
    MapNode* node = nullptr;
    BaseGen* spot = nullptr;
};

// The slots one request has taken so far.
struct ItemSlotRequest {
    static constexpr int kMaxTaken = 16;
    ItemSlot taken[kMaxTaken];
    int count = 0;
};

class RandItemUnit {
public:
    static constexpr int kMaxRounds = 100;
    explicit RandItemUnit(RandMapLayout* layout);
    void setItems();
    // The world position of a slot for the versus ratio (0 towards the second
    // start, 1 towards the first). Without index (below 0) one spot of the
    // holder nearest in versus score; with index k the k-th slot of the
    // request, skipping the slots it took before. No slot at all stops the
    // game.
    Vector3f getItemSlotPosition(float ratio, int index, ItemSlotRequest* request);
    // An item cap, or any other node whose unit name begins with "item", that
    // can still take an item.
    bool isFreeItemCap(MapNode* node);

    RandMapLayout* mLayout;
    RandFixObjUnit* mFixObjUnit = nullptr;
    int mMax = 0;
    int mPlaced = 0;

private:
    bool isSlotHolder(MapNode* node);
    Vector3f nearestHolderSpot(int target);
    Vector3f rankedSlot(int target, int index, ItemSlotRequest& request);
    bool chooseSpotFarthest(MapNode*& node, BaseGen*& spot);
    bool chooseSpotWeighted(MapNode*& node, BaseGen*& spot);
};

class RandCapTekiUnit {
public:
    explicit RandCapTekiUnit(RandMapLayout* layout) : mLayout(layout) {}
    void setCapTekis();

    RandMapLayout* mLayout;
    RandItemUnit* mItemUnit = nullptr;
    int mPlainPlaced = 0;
    int mFallPlaced = 0;

private:
    void select(MapNode* cap, CNode& list, int& placed);
};

class RandGateUnit {
public:
    static constexpr int kMaxRounds = 100;
    explicit RandGateUnit(RandMapLayout* layout);
    void setGates();

    RandMapLayout* mLayout;
    RandItemUnit* mItemUnit = nullptr;
    RandFixObjUnit* mFixObjUnit = nullptr;
    int mMax = 0;
    int mPlaced = 0;
    int mTotalWeight = 0;

private:
    bool chooseCapDoor(MapNode*& node, int& door);
    bool chooseLowRoomDoor(MapNode*& node, int& door);
    bool chooseScoredRoomDoor(MapNode*& node, int& door);
    bool chooseAnyDoor(MapNode*& node, int& door);
};

// Shared tests of the placement units.
bool isPomKind(int enemyId);
bool isItemCap(MapNode* node);
// Spawn points of the node's unit of the type, free for enemies / items.
bool isFreeForEnemies(MapNode* node, BaseGen* spot);
bool isFreeForItems(MapNode* node, BaseGen* spot);

template <typename WeightOf>
int pickEntry(int count, WeightOf weightOf, int placed, int* remaining) {
    if (remaining) *remaining = 0;
    // Wide sums: weights and counts come from the floor's text.
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += weightOf(i) / 10;
        if (sum > placed) {
            if (remaining) *remaining = clampToInt(sum - placed);
            return i;
        }
    }
    return randWeighted(count, [&](int i) { return weightOf(i) % 10; });
}

} // namespace Cave
} // namespace Game
