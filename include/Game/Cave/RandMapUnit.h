// Unit placement: grows a cave floor from map units. A first room holding a
// start spot goes to cell (0, 0); rooms, corridors and caps are then attached
// to open doors until the floor has its rooms and every door is closed. Every
// random choice draws from pc_rand in a fixed order, so a seeded source gives
// the same floor again.
#pragma once

#include <vector>

#include "Game/Cave/MapNode.h"

namespace Game {

class RoomLink;

namespace Cave {

class RandMapLayout;

class RandMapUnit {
public:
    // Whether a placed node is linked, the grid moved back to (0, 0) and its
    // kind list reordered at once, or only once a later node is placed.
    enum class Finish : bool { kLater = false, kNow = true };

    static constexpr int kMaxReserved = 16;
    static constexpr int kMaxRounds = 500;
    static constexpr int kMaxMapCells = 35;

    explicit RandMapUnit(RandMapLayout* layout);

    // The whole placement; run once per floor.
    void setMapUnit();
    // Largest x + sizeX and y + sizeY over the placed nodes.
    void getMapSize(int& width, int& height);
    // Position in the placed list; -1 when absent.
    int getNodeIndex(MapNode* node);
    // The room map's record of the node's doors: a root with one child per
    // door (its index, the linked door and the linked node's position).
    RoomLink* makeRoomLinks(MapNode* node);
    bool canPlace(MapNode* candidate);

    int countRooms();
    int countOpenDoors();
    // The k-th open door over the placed list, in node and door order.
    bool getOpenDoor(int k, MapNode*& node, int& door);

    RandMapLayout* mLayout;
    int mMaxDoors = 0;
    int mRoomCount = 2;
    float mCorridorRatio = 0.0f;
    bool mCorridorsOff = false;
    bool mCapReservePending = true;
    MapNode* mReservedNodes[kMaxReserved] = {};
    int mReservedDoors[kMaxReserved] = {};
    int mReservedCount = 0;
    float mCapChance = 0.0f;
    int mInitialSizes[3] = {0, 0, 0}; // caps, rooms, corridors
    // No open door of the placed nodes meets a door of another: each one
    // left open met none when the doors were last linked. Placing a node
    // then needs only its own doors matched.
    bool mLinksSettled = true;
    // An open door and where it stands, as the corridor join reads them.
    struct OpenDoor {
        MapNode* node;
        int door, x, y, direction;
    };
    // The corridor join's lists, kept so that a floor allocates them once.
    std::vector<OpenDoor> mOpenDoors;
    std::vector<MapNode*> mJoinPieces;
    // A kind list's children while it is reordered.
    std::vector<CNode*> mKindOrder;
    // The placed nodes a candidate's door tests look at.
    std::vector<MapNode*> mNearNodes;
    // A floor whose doors never all close grows for this many rounds.
    int mMaxRounds = kMaxRounds;

    // The steps of setMapUnit.
    void placeStartRoom();
    void placeEditMap();
    // Candidates: a template moved to the cell where it would fit, or null.
    MapNode* chooseByOpenDoor();
    void sortCorridorsByDoors();
    void reserveCapDoors();
    bool isReserved(MapNode* node, int door);
    MapNode* chooseCorridorJoin();
    MapNode* chooseCloser();
    bool tryTemplate(MapNode* templ, MapNode* node, int door, int doorX, int doorY);
    MapNode* addNode(UnitRotation* unit, int x, int y, Finish finish);
    // Links every open door that meets a door of another node.
    void linkDoors();
    void linkDoorsTo(MapNode* added);
    void normalizeOffsets();
    void reorderKindList(UnitRotation* unit);
    // True when it replaced a cap and the corridor behind it.
    bool replaceCapCorridor();
    void mergeCorridors();
    void removePlaced(MapNode* node);
};

// The direction a joining corridor piece must leave by, from the source
// door's direction s, the target door's direction t and the offset to it.
int getJoinDirection(int s, int t, int dx, int dy);

} // namespace Cave
} // namespace Game
