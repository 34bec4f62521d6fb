// The captain walked along the route network to a goal, and the climb state
// that exists only to hold its id.
#pragma once

#include <cstdint>

#include "Game/Navi/NaviState.h"
#include "Vector3.h"

namespace Game {

struct PathNode;

// The goal handed to the path move; none sends him back to walking.
struct NaviPathMoveArg : StateArg {
    explicit NaviPathMoveArg(const Vector3f& goal_) : goal(goal_) {}
    Vector3f goal;
};

class NaviPathMoveState : public NaviState {
public:
    enum Phase : uint16_t { kWaitSearch = 0, kFollow = 1 };
    enum SearchResult { kSearchStarted = 1, kSearchFailed = 2 };
    enum FollowResult { kContinue = 0, kArrived = 1 };
    // The path's pace on the ground, whatever his walking parameters.
    static constexpr float kSpeed = 150.0f;
    // Closer than this a waypoint counts as reached.
    static constexpr float kReach = 15.0f;

    NaviPathMoveState() : NaviState(NSID_PathMove) {}
    void init(Navi* navi, StateArg* arg) override;
    void exec(Navi* navi) override;
    void cleanup(Navi* navi) override;

    int startSearch(Navi* navi);
    int followPath(Navi* navi);

    uint16_t phase = kWaitSearch;
    int32_t searchHandle = 0;
    Vector3f goal;
    PathNode* currentNode = nullptr;
    PathNode* firstNode = nullptr;
    int32_t nodeCount = 0;

private:
    void releaseSearch();
    void waitForPath(Navi* navi);
};

// Registered so that the id is taken; nothing may enter it.
class NaviClimbState : public NaviState {
public:
    NaviClimbState() : NaviState(NSID_Climb) {}
    void init(Navi* navi, StateArg* arg) override;
};

} // namespace Game
