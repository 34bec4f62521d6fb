/*
 * Walks a captain to a goal along a route of waypoints. Entering the state starts a search, exec
 * polls it frame by frame, and once a path is there it steers him from node to node. The search
 * handle is held for as long as the nodes are in use and given back in cleanup. A missing manager,
 * a failed search or the end of the path all lead back to walking.
 */
#include <cmath>

#include "Game/Navi/Navi.h"
#include "Game/NaviStates/PathMove.h"
#include "Game/Map/WayPoint.h"
#include "Game/Map/pathfinder.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

namespace {

// The route search of the path move: the cheapest route avoiding blocked
// waypoints.
constexpr uint8_t kSearchFlags = PathfindRequest::kAvoidBlocked;
constexpr float kGoalSearchRadius = 10.0f;

void backToWalk(Navi* navi) { navi->transit(NSID_Walk, nullptr); }

// Picks where the route begins: an end of the nearest edge for his room, with bridges avoided
// while he is in water. The nearer end is taken unless it is blocked, then the farther one. Null
// means no usable edge.
WayPoint* startWayPoint(RouteMgr& routes, Navi* navi) {
    WPEdgeSearchArg near(navi->position);
    near.room = navi->roomIndex;
    near.avoidBridges = navi->inWater() ? 1 : 0;
    if (!routes.getNearestEdge(near) && !routes.getNearestEdge(near)) return nullptr;
    if (!near.nearer) return nullptr;
    return near.nearer->isFlag(WayPoint::kBlocked) ? near.farther : near.nearer;
}

} // namespace

void NaviPathMoveState::init(Navi* navi, StateArg* arg) {
    // Cleared before anything can fail, because cleanup releases whatever handle is not 0.
    searchHandle = 0;
    auto* goalArg = static_cast<NaviPathMoveArg*>(arg);
    if (goalArg) {
        goal = goalArg->goal;
        if (startSearch(navi) == kSearchStarted) return;
    }
    backToWalk(navi);
}

int NaviPathMoveState::startSearch(Navi* navi) {
    RouteMgr* routes = Pathfinder::routeMgr;
    if (!routes) return kSearchFailed;
    WayPoint* start = startWayPoint(*routes, navi);
    if (!start) return kSearchFailed;
    // An earlier search is given back first; the new handle would overwrite the only record of it.
    releaseSearch();
    WPSearchArg goalSearch(goal, nullptr, false, kGoalSearchRadius);
    WayPoint* end = routes->getNearestWayPoint(goalSearch);
    if (!end || !pathfinder) return kSearchFailed;
    PathfindRequest request(start->index, end->index, kSearchFlags);
    searchHandle = int32_t(pathfinder->start(request));
    phase = kWaitSearch;
    return kSearchStarted;
}

void NaviPathMoveState::exec(Navi* navi) {
    if (phase == kWaitSearch) {
        waitForPath(navi);
        return;
    }
    if (followPath(navi) == kArrived) backToWalk(navi);
}

void NaviPathMoveState::waitForPath(Navi* navi) {
    if (searchHandle == 0 || !pathfinder) {
        backToWalk(navi);
        return;
    }
    // 0 means the path is ready and 1 that the search failed. Any other answer means it is still
    // running, so he waits for the next frame.
    switch (pathfinder->check(uint32_t(searchHandle))) {
    case 0:
        // The handle is not released here, since followPath goes on walking the nodes that came
        // with it.
        nodeCount = pathfinder->getResultPath(uint32_t(searchHandle), firstNode);
        currentNode = firstNode;
        phase = kFollow;
        break;
    case 1: backToWalk(navi); break;
    default: break;
    }
}

int NaviPathMoveState::followPath(Navi* navi) {
    WayPoint* wp =
        (currentNode && Pathfinder::routeMgr) ? Pathfinder::routeMgr->getWayPoint(currentNode->wpIndex) : nullptr;
    // A path whose waypoints have gone has nothing more to walk.
    if (!wp) return kArrived;
    float dx = wp->position.x - navi->position.x;
    float dz = wp->position.z - navi->position.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Standing exactly on the waypoint gives a length of 0, and dividing by it would spoil the
    // velocity. Otherwise dx and dz become a direction: 30 and 40 turn into 0.6 and 0.8.
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    }
    // Reaching a node only moves the pointer on. This frame still uses the direction to the old
    // node, and the next one aims at the new.
    if (length < kReach) {
        currentNode = currentNode->nextOnPath;
        if (!currentNode) return kArrived;
    }
    navi->control();
    // Written after control(), so that the route and not the stick decides where he goes.
    navi->velocity = Vector3f(kSpeed * dx, 0.0f, kSpeed * dz);
    return kContinue;
}

void NaviPathMoveState::cleanup(Navi*) { releaseSearch(); }

void NaviPathMoveState::releaseSearch() {
    if (searchHandle != 0 && pathfinder) pathfinder->release(uint32_t(searchHandle));
    searchHandle = 0;
}

void NaviClimbState::init(Navi*, StateArg*) {
    QUTException::panic("src/plugProjectTervaneU/naviState", __LINE__, "navi climb\n");
}

} // namespace Game
