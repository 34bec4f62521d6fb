// Carrying a pellet home along the route: the leading carrier asks the route
// graph for an edge near the pellet and the path finder for the waypoints to
// the pellet's goal, then pulls the pellet along a smooth curve through them,
// waits before blocked waypoints, plans again when the pellet leaves the
// corridor or sticks, and lets go within reach of the goal. The pellet moves
// by what is claimed on its carry target, so that two groups pulling one
// pellet are settled by their carry power.
#pragma once

#include <cstdint>

#include "Game/ZibbiAI/Action.h"
#include "Vector3.h"

namespace Game {
class Pellet;
struct PathNode;
struct WayPoint;
} // namespace Game

namespace ZibbiAI {

class ActPathMove : public Action {
public:
    enum State : uint16_t { kWaitRoute = 0, kFollow = 1, kFinal = 2, kBlocked = 3 };

    // A start waypoint the next plan must not use.
    struct AvoidRecord {
        int16_t wayPoint = -1;
        uint8_t valid = 0;
    };

    static constexpr float kArrivalRadius = 10.0f;
    static constexpr float kNextPointReach = 6.0f;
    static constexpr float kStartCorridor = 700.0f;
    static constexpr float kDefaultCorridor = 50.0f;
    static constexpr float kStuckTime = 3.0f;
    static constexpr float kStuckRange = 10.0f;
    static constexpr float kBlockedKeepAway = 160.0f;
    static constexpr float kWobbleRadius = 10.0f;
    // The side the carriers claim on the pellet's carry target.
    static constexpr int kSide = 0;

    explicit ActPathMove(Game::Zibbi* parent);

    void init(ActionArg* arg) override;
    int exec() override;
    void cleanup() override;

    // The speed the carriers pull at: the run speed when a captain holds the
    // pellet (and for treasures in the versus battle), else between P019
    // and P018 of it by the power between the pellet's minimum and maximum.
    float getCarrySpeed();
    Game::Creature* getGoal() const { return mGoal; }

    AvoidRecord mAvoid;
    Vector3f mLastPosition;
    int16_t mStartWayPoint = -1;
    uint16_t mState = kWaitRoute;
    int32_t mHandle = 0;
    Vector3f mGoalPosition;
    Game::Pellet* mPellet = nullptr;
    Game::Creature* mGoal = nullptr;
    Game::PathNode* mRoute = nullptr;
    int32_t mRouteLength = 0;
    int32_t mRetryCount = 0;
    int16_t mRequestGoal = -1;
    Vector3f mBlockedAnchor;
    Game::WayPoint* mBlockedWayPoint = nullptr;
    float mWobbleAngle = 0.0f;
    bool mCarrying = true;
    int32_t mRouteIndex = -1;
    Vector3f mControl[4];
    Vector3f mStartPosition;
    Vector3f mDirection;
    Vector3f mStuckAnchor;
    float mStuckTimer = 0.0f;
    bool mStuckCheckOn = false;
    // The flags of the search waiting for a free path-finder context; the
    // "no free search" line is told once a run.
    uint8_t mPendingFlags = 0;
    bool mNoHandleReported = false;

private:
    void stopPellet();
    void plan(bool reset);
    int16_t findStartWayPoint();
    bool takeGoal();
    uint8_t searchFlags();
    void startSearch(uint8_t flags);
    void releaseHandle();
    int execWaitRoute();
    int execFollow();
    int execFinal();
    int execBlocked();
    void replan();
    void checkStuck();
    void steer();
    void setupCurve();
    void buildControlPoints();
    bool advanceSegment();
    bool insideCorridor();
    float corridorRadius(int k);
    Vector3f routePoint(int k);
    Game::WayPoint* routeWayPoint(int k);
    void claimVelocity(const Vector3f& velocity);
    void letGo();
};

} // namespace ZibbiAI
