// Defined in src/plugProjectTervaneU/map.
// Route searches over the current map's waypoints, spread over frames: a
// client starts a search and gets a handle, every running search expands one
// node per frame (A* with straight-line distances), and the client polls the
// handle, reads the path and releases it.
#pragma once

#include <cstdint>

namespace Game {

class RouteMgr;
class EditorRouteMgr;

struct PathfindRequest {
    static constexpr uint8_t kAvoidBlocked = 0x01;
    static constexpr uint8_t kAllowWater = 0x02;
    static constexpr uint8_t kNoBridgeFromWater = 0x04;
    static constexpr uint8_t kAllowClosed = 0x40;
    static constexpr uint8_t kUseBackLinks = 0x80;

    PathfindRequest(int16_t start_, int16_t goal_, uint8_t flags_) : start(start_), goal(goal_), flags(flags_) {}

    int16_t start;
    int16_t goal;
    uint8_t flags;
};

struct PathNodeList;

struct PathNode {
    enum State : uint8_t { kOpen = 0, kClosed = 1, kNew = 2 };

    float cost = 0;     // from the start
    float estimate = 0; // to the goal
    PathNode* parent = nullptr;
    PathNode* nextOnPath = nullptr; // filled by getResultPath
    PathNodeList* list = nullptr;
    PathNode* next = nullptr;
    PathNode* prev = nullptr;
    int16_t wpIndex = -1;
    uint8_t state = kNew;
};

// A doubly linked list of nodes, appended at the tail.
struct PathNodeList {
    void append(PathNode* node);
    void remove(PathNode* node);
    void clear() { head = tail = nullptr; }
    bool empty() const { return head == nullptr; }

    PathNode* head = nullptr;
    PathNode* tail = nullptr;
};

struct PathfindContext {
    enum State : uint8_t { kFound = 0, kFailed = 1, kSearching = 2 };

    PathfindContext() = default;
    ~PathfindContext();
    PathfindContext(const PathfindContext&) = delete;
    PathfindContext& operator=(const PathfindContext&) = delete;

    // For a context owned outside the path finder (a map unit's view):
    // makes `mgr` the path finder's route manager and sizes the pool to
    // `capacity` nodes (the manager's waypoint count when not above 0).
    void init(EditorRouteMgr* mgr, int capacity);
    // `waypoints` is the route's waypoint count, the length of the slot index.
    void allocPool(int capacity, int waypoints);
    // Forgets every node before a new search.
    void clearNodes();
    // The node of a waypoint among the used ones, or a fresh one.
    PathNode* nodeFor(int16_t wpIndex);

    int16_t start = -1;
    int16_t goal = -1;
    uint8_t flags = 0;
    PathNodeList open;
    PathNodeList closed;
    int16_t nodeCount = 0;
    int16_t capacity = 0;
    PathNode* pool = nullptr;
    // Pool slot of each waypoint's node (-1: none yet), so that finding a
    // neighbour's node does not walk the used nodes; waypoints past its
    // length are looked up by that walk.
    int16_t* slotOf = nullptr;
    int slotOfLength = 0;
    uint8_t state = kSearching;
    PathNode* result = nullptr;
    uint32_t handle = 0;
};

class Pathfinder {
public:
    static constexpr uint32_t kHandleLimit = 20000; // handles run 1-19999

    Pathfinder();
    ~Pathfinder();
    Pathfinder(const Pathfinder&) = delete;
    Pathfinder& operator=(const Pathfinder&) = delete;

    void create(int contextCount, RouteMgr* mgr);
    // The handle of a new search, or 0 when every context is in use (logged
    // once) so that the caller tries again later.
    uint32_t start(PathfindRequest& request);
    // 0 found, 1 failed, 2 searching.
    uint8_t check(uint32_t handle);
    // Links the found path from start to goal; returns its node count.
    int getResultPath(uint32_t handle, PathNode*& first);
    void release(uint32_t handle);
    // One expansion for every running search.
    void update();

    static RouteMgr* routeMgr;

    uint32_t nextHandle = 1;
    int32_t clients = 0;
    int32_t numContexts = 0;
    PathfindContext* contexts = nullptr;

private:
    PathfindContext* findContext(uint32_t handle);
    bool handleInUse(uint32_t handle);
    uint32_t takeHandle();
    void prepare(PathfindContext& context);
    void step(PathfindContext& context);
    bool mayEnter(const PathfindContext& context, int16_t from, int16_t to);

    bool mFullReported = false;
};

// The path finder of the running game section, or null.
extern Pathfinder* pathfinder;

} // namespace Game
