/*
 * Runs several waypoint searches side by side, with a context for each, spread over repeated
 * calls. A caller gets a handle from start, lets update advance the search, polls check until the
 * state is no longer searching, reads the chain with getResultPath and gives the context back with
 * release. Inside a context the nodes come from a fixed pool and sit in an open or a closed list;
 * step expands the open node with the lowest cost so far plus straight-line distance to the goal.
 * The searches share the static routeMgr, which has to be set before any waypoint is looked up.
 */
#include "Game/Map/pathfinder.h"

#include <cmath>
#include <cstdio>

#include "Game/Map/WayPoint.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

namespace {
constexpr const char* kPathfinderSource = "plugProjectTervaneU/pathfinder";
}

Pathfinder* pathfinder = nullptr;
RouteMgr* Pathfinder::routeMgr = nullptr;

// --- PathNodeList ---

void PathNodeList::append(PathNode* node) {
    node->list = this;
    node->next = nullptr;
    node->prev = tail;
    if (tail)
        tail->next = node;
    else
        head = node;
    tail = node;
}

// The node must be linked in this very list: where it has no neighbour on a side, head or tail is
// overwritten from the node's own links.
void PathNodeList::remove(PathNode* node) {
    if (node->prev)
        node->prev->next = node->next;
    else
        head = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        tail = node->prev;
    node->next = node->prev = nullptr;
    node->list = nullptr;
}

// --- PathfindContext ---

PathfindContext::~PathfindContext() {
    delete[] pool;
    delete[] slotOf;
}

void PathfindContext::allocPool(int capacity_, int waypoints) {
    delete[] pool;
    delete[] slotOf;
    capacity = int16_t(capacity_);
    pool = capacity_ > 0 ? new PathNode[capacity_] : nullptr;
    slotOfLength = waypoints > 0 ? waypoints : 0;
    slotOf = slotOfLength > 0 ? new int16_t[slotOfLength] : nullptr;
    for (int i = 0; i < slotOfLength; ++i) slotOf[i] = -1;
    nodeCount = 0;
    state = kSearching;
    handle = 0;
}

void PathfindContext::init(EditorRouteMgr* mgr, int capacity_) {
    if (!mgr) return;
    Pathfinder::routeMgr = mgr;
    allocPool(capacity_ > 0 ? capacity_ : mgr->numWayPoints, mgr->numWayPoints);
}

// Undoes just the slots that the last search filled, so the work follows the nodes touched and not
// the size of the route. The pool entries say which slots those are, so nodeCount may drop to 0
// only after the loop.
void PathfindContext::clearNodes() {
    for (int i = 0; i < nodeCount; ++i) {
        const int16_t wp = pool[i].wpIndex;
        if (wp >= 0 && wp < slotOfLength) slotOf[wp] = -1;
    }
    nodeCount = 0;
}

// Finds or makes the node of a waypoint. slotOf maps a waypoint index to its place in the pool,
// with -1 for none yet; an index outside that table is looked for along the pool instead. A null
// answer means the pool is full.
PathNode* PathfindContext::nodeFor(int16_t wpIndex) {
    const bool indexed = wpIndex >= 0 && wpIndex < slotOfLength;
    if (indexed) {
        if (slotOf[wpIndex] >= 0) return &pool[slotOf[wpIndex]];
    } else {
        for (int i = 0; i < nodeCount; ++i)
            if (pool[i].wpIndex == wpIndex) return &pool[i];
    }
    // One node per waypoint at most, so a pool of the route's size is never
    // exhausted; a smaller pool (a unit's view) answers none past its end.
    if (nodeCount >= capacity) return nullptr;
    if (indexed) slotOf[wpIndex] = nodeCount;
    PathNode* node = &pool[nodeCount++];
    *node = PathNode{};
    node->wpIndex = wpIndex;
    return node;
}

// --- Pathfinder ---

namespace {

// Coincident waypoints give 0 without a root being taken. Both the link costs and the estimate use
// this straight distance, so the estimate never exceeds the length of a path along the links,
// rounding aside.
float wpDistance(int16_t a, int16_t b) {
    RouteMgr* mgr = Pathfinder::routeMgr;
    const Vector3f d = mgr->getWayPoint(a)->position - mgr->getWayPoint(b)->position;
    const float sqr = d.sqrLength();
    return sqr > 0.0f ? sqrtf(sqr) : 0.0f;
}

} // namespace

Pathfinder::Pathfinder() {}

Pathfinder::~Pathfinder() {
    delete[] contexts;
    if (pathfinder == this) pathfinder = nullptr;
}

void Pathfinder::create(int contextCount, RouteMgr* mgr) {
    delete[] contexts;
    numContexts = contextCount;
    contexts = new PathfindContext[contextCount];
    routeMgr = mgr;
    for (int i = 0; i < contextCount; ++i) {
        PathfindContext& c = contexts[i];
        c.start = c.goal = -1;
        c.flags = 0;
        c.handle = 0;
        if (mgr) c.allocPool(mgr->numWayPoints, mgr->numWayPoints);
    }
    clients = 0;
    nextHandle = 1;
    mFullReported = false;
}

PathfindContext* Pathfinder::findContext(uint32_t handle) {
    // Handle 0 marks a free context, so a lookup of 0 would otherwise match the first one that is
    // idle.
    if (handle == 0) return nullptr;
    for (int i = 0; i < numContexts; ++i)
        if (contexts[i].handle == handle) return &contexts[i];
    return nullptr;
}

bool Pathfinder::handleInUse(uint32_t handle) { return findContext(handle) != nullptr; }

// Handles wrap after 19999; a long-held search (a pellet waiting on a
// blocked route) may still own the number that comes round again, and two
// searches under one handle would answer each other's polls.
uint32_t Pathfinder::takeHandle() {
    for (;;) {
        const uint32_t handle = nextHandle;
        // Numbering restarts at 1, because start returns 0 to say that no search was begun.
        nextHandle = handle + 1 >= kHandleLimit ? 1 : handle + 1;
        if (!handleInUse(handle)) return handle;
    }
}

void Pathfinder::prepare(PathfindContext& context) {
    // The pool nodes are about to be reused, so the lists that still link them from the previous
    // search are emptied along with the slots.
    context.clearNodes();
    context.open.clear();
    context.closed.clear();
    context.result = nullptr;
    PathNode* node = context.nodeFor(context.start);
    if (!node) return; // no pool: the first update fails the search
    node->cost = 0.0f;
    node->estimate = wpDistance(context.start, context.goal);
    node->parent = nullptr;
    node->state = PathNode::kOpen;
    context.open.append(node);
}

uint32_t Pathfinder::start(PathfindRequest& request) {
    // Every context taken (a hundred pellets carried at once do it): the
    // caller gets no handle and asks again on a later frame.
    if (clients >= numContexts) {
        if (!mFullReported)
            std::printf("[Route] path finder: all %d searches in use; the request waits for a free one\n",
                        int(numContexts));
        std::fflush(stdout);
        mFullReported = true;
        return 0;
    }
    PathfindContext* context = nullptr;
    for (int i = 0; i < numContexts && !context; ++i)
        if (contexts[i].handle == 0) context = &contexts[i];
    if (!context) QUTException::panic(kPathfinderSource, 258, "no context is available (clients=%d)!\n", int(clients));
    const uint32_t handle = takeHandle();
    ++clients;
    context->state = PathfindContext::kSearching;
    context->handle = handle;
    context->start = request.start;
    context->goal = request.goal;
    context->flags = request.flags;
    prepare(*context);
    return handle;
}

// An unknown handle panics here and in getResultPath, while release ignores it. A caller that got
// 0 from start must therefore not poll with it.
uint8_t Pathfinder::check(uint32_t handle) {
    PathfindContext* context = findContext(handle);
    if (!context) QUTException::panic(kPathfinderSource, 332, " no handle ! %d\n", int(handle));
    return context->state;
}

int Pathfinder::getResultPath(uint32_t handle, PathNode*& first) {
    PathfindContext* context = findContext(handle);
    if (!context) QUTException::panic(kPathfinderSource, 293, "no such handle %d\n", int(handle));
    if (context->state != PathfindContext::kFound)
        QUTException::panic(kPathfinderSource, 290, "context state is %d\n", int(context->state));
    int count = 0;
    PathNode* successor = nullptr;
    PathNode* node = context->result;
    // Parents lead from the goal back to the start, so the walk turns the chain round through
    // nextOnPath. For a goal 7 reached from 4 and 4 from 2, it visits 7, 4, 2, sets 4 to lead to 7
    // and 2 to lead to 4, and returns first = 2 with a count of 3.
    for (; node; node = node->parent) {
        node->nextOnPath = successor;
        successor = node;
        ++count;
    }
    first = successor;
    return count;
}

// The nodes are left in the pool until prepare clears them for a new search, so a path from
// getResultPath must be used up before its context is taken again.
void Pathfinder::release(uint32_t handle) {
    PathfindContext* context = findContext(handle);
    if (!context) return;
    context->handle = 0;
    context->state = PathfindContext::kSearching;
    --clients;
}

void Pathfinder::update() {
    for (int i = 0; i < numContexts; ++i) {
        PathfindContext& context = contexts[i];
        // A search advances by one expanded node per call, so one that has to expand 40 nodes
        // needs 40 updates.
        if (context.handle != 0 && context.state == PathfindContext::kSearching) step(context);
    }
}

bool Pathfinder::mayEnter(const PathfindContext& context, int16_t from, int16_t to) {
    WayPoint* w = routeMgr->getWayPoint(from);
    WayPoint* n = routeMgr->getWayPoint(to);
    const uint8_t flags = context.flags;
    // Blocked waypoints are open unless the request asks to avoid them, whereas water and closed
    // ones are shut unless the request allows them. Only the waypoint being entered is tested for
    // these, so a search may start on a waypoint it could not enter.
    if ((flags & PathfindRequest::kAvoidBlocked) && n->isFlag(WayPoint::kBlocked)) return false;
    if (n->isFlag(WayPoint::kInWater) && !(flags & PathfindRequest::kAllowWater)) return false;
    if (n->isFlag(WayPoint::kClosed) && !(flags & PathfindRequest::kAllowClosed)) return false;
    if (w->isFlag(WayPoint::kInWater) && (flags & PathfindRequest::kNoBridgeFromWater) &&
        n->isFlag(WayPoint::kOnBridge))
        return false;
    return true;
}

void Pathfinder::step(PathfindContext& context) {
    if (context.open.empty()) {
        context.state = PathfindContext::kFailed;
        return;
    }
    PathNode* current = nullptr;
    float best = 1280000.0f;
    for (PathNode* n = context.open.head; n; n = n->next) {
        const float score = n->cost + n->estimate;
        if (score < best) {
            best = score;
            current = n;
        }
    }
    // Scores beyond the start value are never chosen; such a search cannot
    // end in a real path over this map, so it fails rather than spin.
    if (!current) {
        context.state = PathfindContext::kFailed;
        return;
    }
    context.open.remove(current);
    if (current->wpIndex == context.goal) {
        context.result = current;
        context.state = PathfindContext::kFound;
        return;
    }
    WayPoint* w = routeMgr->getWayPoint(current->wpIndex);
    WayPointLinks links(w, (context.flags & PathfindRequest::kUseBackLinks) != 0);
    for (links.first(); !links.isDone(); links.next()) {
        const int16_t neighbour = *links;
        PathNode* node = context.nodeFor(neighbour);
        if (!node || !mayEnter(context, current->wpIndex, neighbour)) continue;
        const float cost = current->cost + wpDistance(current->wpIndex, neighbour);
        // A node met before is kept unless the new way is cheaper: one at cost 120 reached again
        // at 90 takes the new parent and cost. If it is open it stays where it is in the list; if
        // it was closed it moves back to open, so that its own neighbours are costed again.
        if (node->state != PathNode::kNew && cost >= node->cost) continue;
        node->parent = current;
        node->cost = cost;
        node->estimate = wpDistance(neighbour, context.goal);
        if (node->state == PathNode::kClosed) context.closed.remove(node);
        if (node->state != PathNode::kOpen) {
            node->state = PathNode::kOpen;
            context.open.append(node);
        }
    }
    current->state = PathNode::kClosed;
    context.closed.append(current);
    // With nothing left to expand the search fails now, without waiting for the next update.
    context.state = context.open.empty() ? PathfindContext::kFailed : PathfindContext::kSearching;
}

} // namespace Game
