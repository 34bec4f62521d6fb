/*
 * Moves a carried pellet along a route of waypoints to its goal. plan finds the start waypoint,
 * takes the goal from the pellet and starts a search; exec then waits for the route, follows it as
 * a curve, circles in front of a blocked waypoint and ends with a straight approach. The pellet is
 * moved by claiming a velocity on its mCarryTarget, and a refused claim suspends the carry until a
 * claim is possible again. mHandle and mRoute belong together: releaseHandle drops both before a
 * new search.
 */
#include "Game/ZibbiAI/ActPathMove.h"

#include <cmath>
#include <cstdio>

#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiParms.h"
#include "Game/hooks/settings.h"
#include "Game/Map/pathfinder.h"
#include "QSystem/QUtility/QUTException.h"
#include "Sys/Tube.h"
#include "aiWorkHelpers.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace ZibbiAI {

namespace {

// The carrying primitives share one source name in the game's reports.
constexpr const char* kAiPathMoveSource = "plugProjectTervaneU/aiPrimitives";
constexpr uint8_t kSwimmersFlags = 0x07;
constexpr uint8_t kWalkersFlags = 0x05;
constexpr uint8_t kRetryFlags = 0x06;
constexpr uint8_t kRetryFlagsAnyGate = 0x46;
constexpr int kRetryCountCap = 3;

bool isBlocked(Game::WayPoint* wp) { return wp && wp->isFlag(Game::WayPoint::kBlocked); }

// The tangent of the Catmull-Rom curve (tension 0.5) through the four points.
Vector3f curveTangent(const Vector3f* p, float t) {
    // At t 0 the result is half of p[2] - p[0], at t 1 half of p[3] - p[1]. The next segment's
    // points are shifted by one, so the direction does not jump where two segments meet.
    const Vector3f a = p[2] - p[0];
    const Vector3f b = p[0] * 2.0f - p[1] * 5.0f + p[2] * 4.0f - p[3];
    const Vector3f c = -p[0] + p[1] * 3.0f - p[2] * 3.0f + p[3];
    return (a + b * (2.0f * t) + c * (3.0f * t * t)) * 0.5f;
}

// The first, or the second when the first is blocked, of a found edge.
Game::WayPoint* openEnd(const Game::WPEdgeSearchArg& arg) {
    if (arg.nearer && !isBlocked(arg.nearer)) return arg.nearer;
    if (arg.farther && !isBlocked(arg.farther)) return arg.farther;
    return nullptr;
}

// Looks through the whole set and returns null when it holds no open waypoint.
Game::WayPoint* nearestOpenWayPoint(Game::RouteMgr* routes, const Vector3f& position) {
    Game::WayPoint* best = nullptr;
    float bestDistance = 0.0f;
    for (void* c = routes->getStart(); c != routes->getEnd(); c = routes->getNext(c)) {
        Game::WayPoint* wp = routes->getObject(c);
        if (isBlocked(wp)) continue;
        const float d = wp->position.sqrDistance(position);
        if (!best || d < bestDistance) {
            best = wp;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

ActPathMove::ActPathMove(Game::Zibbi* parent) : Action(parent) {}

void ActPathMove::init(ActionArg* arg) {
    checkActionArg<PathMoveArg>(arg, kAiPathMoveSource, 790);
    mPellet = static_cast<Game::Pellet*>(static_cast<PathMoveArg*>(arg)->pellet);
    // With no goal stored, takeGoal sees the pellet's goal as new. If the old one stayed, plan
    // would return before it starts a search; the other callers that want a fresh route clear it
    // for the same reason.
    mGoal = nullptr;
    releaseHandle();
    mDirection = Vector3f();
    mStuckCheckOn = false;
    mNoHandleReported = false;
    plan(true);
    mCarrying = true;
    mLastPosition = mPellet->getPosition();
}

void ActPathMove::cleanup() {
    if (mPellet && mPellet->isPellet() && mPellet->isCarried()) mPellet->mCarryTarget.reset();
    releaseHandle();
}

float ActPathMove::getCarrySpeed() {
    const Game::ZibbiParmSet& p = mParent->zibbiParms().zibbiParms;
    const float run = p.runSpeed.value;
    Game::Creature* holder = mPellet->getHolder();
    if (holder && holder->isNavi()) return run;
    if (Game::gameSystemMode() == Game::GAME_MODE_VERSUS && mPellet->mKind == 3) return run;
    const int max = mPellet->getPelletConfigMax();
    // max is the divisor below, so zero has to stop here.
    if (max == 0) QUTException::panic(kAiPathMoveSource, 1248, "max is 0 [%s]\n", mPellet->getConfigName());
    const float slow = p.carrySlowFactor.value * run;
    const float fast = p.carryFastFactor.value * run;
    const int over = 1 + mPellet->getTotalCarryPower() - mPellet->getPelletConfigMin();
    // Goes from slow to fast with the carrying power above the minimum. With slow 40, fast 100,
    // min 10, max 20 and a power of 14, over is 5 and the speed 40 + 60 * 5 / 20 = 55, before the
    // settings factor. Exactly the minimum power already gives an over of 1.
    return settings_factor_carrySpeedPct() * (slow + (fast - slow) * float(over) / float(max));
}

void ActPathMove::stopPellet() {
    if (!mPellet->isPellet()) return;
    mPellet->setVelocity(Vector3f());
    mPellet->collisionPush = Vector3f();
    if (mPellet->getTopSlot() == Game::Pellet::kTopSlotTaken) mPellet->mCarryTarget.reset();
}

// Can be called with no search running: a handle of 0 or below is just cleared. The route is
// forgotten too, because its nodes were handed out under that handle.
void ActPathMove::releaseHandle() {
    if (mHandle > 0 && Game::pathfinder) Game::pathfinder->release(uint32_t(mHandle));
    mHandle = 0;
    mRoute = nullptr;
}

void ActPathMove::plan(bool reset) {
    // replan passes false to keep the waypoint it wants avoided; a plan with true starts with
    // none.
    if (reset) mAvoid.valid = 0;
    stopPellet();
    mStartWayPoint = findStartWayPoint();
    if (!mPellet->isPellet()) QUTException::panic(kAiPathMoveSource, 998, "Z2Assert");
    // An unchanged goal keeps the running search or route as it is.
    if (!takeGoal()) return;
    startSearch(searchFlags());
    mRetryCount = 0;
}

// Whether the goal changed: a new goal waits for a fresh route.
bool ActPathMove::takeGoal() {
    Game::PelletGoal goal;
    if (!mPellet->getCarryGoal(goal)) QUTException::panic(kAiPathMoveSource, 937, "newgoal == 0");
    mPellet->setGoalKind(goal.kind);
    if (goal.creature == mGoal) return false;
    mRequestGoal = goal.wayPoint;
    mGoalPosition = goal.creature->getGoalPos();
    mGoal = goal.creature;
    releaseHandle();
    mState = kWaitRoute;
    return true;
}

// Widens the search step by step: the nearest edge in the room without the avoided waypoint, then
// with it, then an edge found with the default search settings, and last the nearest open waypoint
// of all. It panics when nothing usable is left.
int16_t ActPathMove::findStartWayPoint() {
    Game::RouteMgr* routes = Game::Pathfinder::routeMgr;
    if (!routes) QUTException::panic(kAiPathMoveSource, 925, "zannen !\n");
    const Vector3f at = mPellet->getPosition();
    const bool water = mPellet->inWater();
    int16_t room = mParent->roomIndex;
    // In a cave the room is looked up from the pellet's own place, since the Zibbi's room index
    // belongs to the Zibbi.
    if (Game::gameSystemInCave() && Game::mapMgr)
        room = int16_t(static_cast<Game::RoomMapMgr*>(Game::mapMgr)->findRoomIndex(Sys::Sphere(at, 1.0f)));

    Game::WPIndexList avoid;
    if (mAvoid.valid) {
        avoid.indices[0] = mAvoid.wayPoint;
        avoid.count = 1;
    }
    Game::WPEdgeSearchArg near(at);
    near.avoidBridges = water ? 1 : 0;
    near.exclude = &avoid;
    near.room = room;
    bool found = routes->getNearestEdge(near);
    if (!found) {
        near.exclude = nullptr;
        found = routes->getNearestEdge(near);
    }
    if (found) {
        Game::WayPoint* wp = isBlocked(near.nearer) ? near.farther : near.nearer;
        if (!wp) QUTException::panic(kAiPathMoveSource, 929, "start==0");
        return wp->index;
    }

    std::fprintf(stderr,
                 "[PC Port] PathMove: no route edge near carry (%.1f, %.1f, %.1f) room=%d water=%d; using fallback\n",
                 double(at.x), double(at.y), double(at.z), int(room), int(water));
    Game::WPEdgeSearchArg anywhere(at);
    if (routes->getNearestEdge(anywhere)) {
        Game::WayPoint* wp = openEnd(anywhere);
        if (!wp) QUTException::panic(kAiPathMoveSource, 925, "zannen !\n");
        return wp->index;
    }
    Game::WayPoint* wp = nearestOpenWayPoint(routes, at);
    if (!wp) QUTException::panic(kAiPathMoveSource, 925, "zannen !\n");
    return wp->index;
}

uint8_t ActPathMove::searchFlags() {
    bool allSwim = true;
    for (int colour = 0; colour < Game::Pellet::kColours; ++colour)
        if (colour != Game::Zibbi::Blue && colour != Game::Zibbi::Gloamlet && mPellet->getCarriers(colour) > 0)
            allSwim = false;
    // A single carrier that is neither Blue nor Gloamlet is enough for the walkers' flags.
    uint8_t flags = allSwim ? kSwimmersFlags : kWalkersFlags;
    if (Game::gameSystemMode() == Game::GAME_MODE_VERSUS) {
        Game::PelletGoal goal;
        mPellet->getCarryGoal(goal);
        flags |= goal.kind == 0 ? 0x60 : 0x50;
    }
    return flags;
}

void ActPathMove::startSearch(uint8_t flags) {
    // Kept so that execWaitRoute can repeat the same request when no search was free.
    mPendingFlags = flags;
    mRoute = nullptr;
    mHandle = 0;
    if (Game::pathfinder) {
        Game::PathfindRequest request(mStartWayPoint, mRequestGoal, flags);
        mHandle = int32_t(Game::pathfinder->start(request));
    }
    // Every search context busy: the pellet waits and the search is asked
    // for again on later frames.
    if (mHandle == 0 && !mNoHandleReported) {
        std::printf("[PC Port] PathMove: no free route search; the carry waits for one\n");
        std::fflush(stdout);
        mNoHandleReported = true;
    }
}

int ActPathMove::exec() {
    if (!mCarrying) {
        // After a refused claim the Zibbi asks here on each call. Once a claim is possible it
        // plans from where the pellet is by then, not along the old route.
        if (mPellet->mCarryTarget.canClaim(kSide, mPellet->getTotalCarryPower())) {
            mPellet->onCarryStart();
            releaseHandle();
            mCarrying = true;
            mGoal = nullptr;
            plan(true);
        }
        return ACTEXEC_Continue;
    }
    switch (mState) {
    case kWaitRoute: return execWaitRoute();
    case kFollow: return execFollow();
    case kFinal: return execFinal();
    case kBlocked: return execBlocked();
    default: return ACTEXEC_Continue;
    }
}

int ActPathMove::execWaitRoute() {
    // Claiming a zero velocity holds the pellet still and keeps this side's claim during the wait.
    claimVelocity(Vector3f());
    if (mHandle == 0 || mHandle == -1 || !Game::pathfinder) {
        // The route searches were all busy (or none runs): keep the claim
        // and ask again, rather than dropping the pellet.
        startSearch(mPendingFlags);
        return ACTEXEC_Continue;
    }
    if (mPellet->isCarried()) stopPellet();
    switch (Game::pathfinder->check(uint32_t(mHandle))) {
    case Game::PathfindContext::kFailed: {
        releaseHandle();
        ++mRetryCount;
        uint8_t flags = Game::gameSystemMode() == Game::GAME_MODE_VERSUS ? kRetryFlagsAnyGate : kRetryFlags;
        // Outside versus the first failure retries with kRetryFlags, and from the second on with
        // kRetryFlagsAnyGate.
        if (mRetryCount >= 2) flags = kRetryFlagsAnyGate;
        // Only whether the count has reached 2 matters, so it is capped instead of growing with
        // each failure.
        if (mRetryCount > kRetryCountCap) mRetryCount = kRetryCountCap;
        startSearch(flags);
        return ACTEXEC_Continue;
    }
    case Game::PathfindContext::kFound:
        // The handle is not released here, because mRoute is followed node by node from now on.
        mRouteLength = Game::pathfinder->getResultPath(uint32_t(mHandle), mRoute);
        mState = kFollow;
        setupCurve();
        return ACTEXEC_Continue;
    default: return ACTEXEC_Continue;
    }
}

// Walks the list from its head, so index k costs k steps. An index outside the route gives null,
// which the callers replace with a default.
Game::WayPoint* ActPathMove::routeWayPoint(int k) {
    if (k < 0 || k >= mRouteLength || !Game::Pathfinder::routeMgr) return nullptr;
    Game::PathNode* node = mRoute;
    for (int i = 0; i < k && node; ++i) node = node->nextOnPath;
    return node ? Game::Pathfinder::routeMgr->getWayPoint(node->wpIndex) : nullptr;
}

// Extends the route at both ends: an index below 0 is the place where the pellet started, one past
// the last waypoint the goal. The curve thus has four points on every segment.
Vector3f ActPathMove::routePoint(int k) {
    if (k < 0) return mStartPosition;
    if (k >= mRouteLength) return mGoalPosition;
    Game::WayPoint* wp = routeWayPoint(k);
    return wp ? wp->position : mGoalPosition;
}

float ActPathMove::corridorRadius(int k) {
    Game::WayPoint* wp = routeWayPoint(k);
    return wp ? wp->radius : kDefaultCorridor;
}

void ActPathMove::buildControlPoints() {
    // On a route of three waypoints, index 1 takes waypoints 0, 1 and 2 and then the goal. The
    // pellet travels between the two middle points.
    for (int j = 0; j < 4; ++j) mControl[j] = routePoint(mRouteIndex - 1 + j);
}

void ActPathMove::setupCurve() {
    mRouteIndex = -1;
    mStartPosition = mPellet->getPosition();
    const Vector3f p0 = routePoint(0);
    const Vector3f p1 = routePoint(1);
    mControl[0] = mControl[1] = mStartPosition;
    mControl[2] = p0;
    mControl[3] = p1;
    if (!(p0 == p1)) {
        const Sys::Tube tube(p0, p1, corridorRadius(0), corridorRadius(1));
        Vector3f push;
        float ratio = 0.0f;
        Sys::Sphere at(mStartPosition, 0.0f);
        // A pellet already between the first two waypoints starts on that segment, so it is not
        // pulled back to the first. A blocked second waypoint rules this out.
        if (tube.collide(at, push, ratio) && !isBlocked(routeWayPoint(1))) {
            mRouteIndex = 0;
            mControl[2] = p1;
            mControl[3] = routePoint(2);
            return;
        }
    }
    if (mRouteLength >= 2) {
        const Sys::Tube segment(p0, p1, 0.0f, 0.0f);
        float t = segment.getRatio(mStartPosition);
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        // Otherwise it joins the first segment at its nearest point; the clamp keeps that point
        // between the two waypoints.
        mControl[2] = segment.getPosition(t);
    }
}

// One segment on: true while the route goes on, false (final approach) at
// its end.
bool ActPathMove::advanceSegment() {
    // With three waypoints the index goes from -1 to 0 and 1, the segment into the last waypoint,
    // and the next call switches to the final approach.
    if (mRouteIndex < mRouteLength - 2) {
        ++mRouteIndex;
        buildControlPoints();
        return true;
    }
    mState = kFinal;
    return false;
}

bool ActPathMove::insideCorridor() {
    Sys::Sphere body;
    if (mPellet->isPellet()) {
        body = Sys::Sphere(mPellet->getPosition(), mPellet->getRadius());
    } else {
        mPellet->getBoundingSphere(body);
        if (!(body.radius > 0.0f)) QUTException::panic(kAiPathMoveSource, 1858, "Z2Assert");
    }
    const int i = mRouteIndex;
    // Before the first segment there is no corridor yet, so the distance from the start is the
    // measure.
    if (i < 0) return horizontalDistance(body.center, mStartPosition) <= kStartCorridor;
    const Vector3f a = routePoint(i);
    const Vector3f b = routePoint(i + 1);
    const float ra = corridorRadius(i);
    const float rb = corridorRadius(i + 1);
    Vector3f push;
    float ratio = 0.0f;
    if (Sys::Tube(a, b, ra, rb).collide(body, push, ratio)) return true;
    // The spheres at both ends cover the joints, where a pellet in a bend can be outside the tube.
    if (body.intersect(Sys::Sphere(a, ra))) return true;
    return body.intersect(Sys::Sphere(b, rb));
}

// Sets the direction to pull in. A pellet that left the corridor stops and
// waits for a new route.
void ActPathMove::steer() {
    const int i = mRouteIndex;
    const Vector3f at = mPellet->getPosition();
    Game::WayPoint* ahead = (i >= 0 || mRouteLength > 1) ? routeWayPoint(i + 1) : nullptr;
    // Tested before the other cases, so the pellet does not move on to a segment whose end is
    // closed.
    if (isBlocked(ahead)) {
        mBlockedWayPoint = ahead;
        mState = kBlocked;
        mBlockedAnchor = at;
        mWobbleAngle = 0.0f;
        return;
    }
    if (horizontalDistance(at, mControl[2]) < kNextPointReach) {
        // advanceSegment rebuilds mControl before curveTangent reads it, so 0 is the start of the
        // new segment. At the route's end the points stay, and 1 is the end of the last segment.
        mDirection = curveTangent(mControl, advanceSegment() ? 0.0f : 1.0f);
        mDirection.normalise();
        return;
    }
    if (!insideCorridor()) {
        mDirection = Vector3f();
        releaseHandle();
        mGoal = nullptr;
        plan(true);
        return;
    }
    const Vector3f a = routePoint(i);
    const Vector3f b = routePoint(i + 1);
    const Sys::Tube segment(a, b, 0.0f, 0.0f);
    float t = segment.getRatio(at);
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    const Vector3f projection = segment.getPosition(t);
    const float width = corridorRadius(i + 1) * t + corridorRadius(i) * (1.0f - t);
    const float off = horizontalDistance(projection, at);
    const float o = off / width;
    // This far off the line the direction of the last frame is kept.
    if (o > 2.0f && off > 130.0f) return;
    // The pull back to the line grows with the offset in corridor widths. In a width of 50, an
    // offset of 10 is 0.2 and ignored, 25 gives an even mix of along and back, and from 50 on the
    // pellet heads straight back.
    const float k = o < 0.3f ? 0.0f : (o <= 1.0f ? o : 1.0f);
    if (t >= 1.0f) {
        mDirection = curveTangent(mControl, advanceSegment() ? 0.0f : 1.0f);
        mDirection.normalise();
        return;
    }
    const Vector3f along = curveTangent(mControl, t).normalised();
    const Vector3f back = (projection - at).normalised();
    mDirection = along * (1.0f - k) + back * k;
    const Vector3f axis = b - a;
    // A mix that points backwards or square to the segment is replaced by the segment's own
    // direction, so the pellet does not turn round.
    if (mDirection.dot(axis) <= 0.0f) mDirection = axis.normalised();
    return;
}

void ActPathMove::claimVelocity(const Vector3f& wanted) {
    // The claim is tried even when the carry is suspended, but onCarryEnd runs just on the change
    // from carrying to not carrying.
    if (!mPellet->mCarryTarget.claim(kSide, wanted, mPellet->getTotalCarryPower()) && mCarrying) {
        mCarrying = false;
        mPellet->onCarryEnd(false);
    }
}

int ActPathMove::execFollow() {
    const float speed = getCarrySpeed();
    steer();
    // Flattened before it is normalised, so a sloping route does not reduce the horizontal speed.
    Vector3f flat(mDirection.x, 0.0f, mDirection.z);
    flat.normalise();
    claimVelocity(flat * speed);
    // steer may have planned anew, and a pellet waiting for its route must not be counted as
    // stuck.
    if (mState == kWaitRoute) return ACTEXEC_Continue;
    checkStuck();
    return ACTEXEC_Continue;
}

void ActPathMove::checkStuck() {
    if (!mPellet->isPellet()) return;
    const Vector3f at = mPellet->getPosition();
    const float moved = at.distance(mLastPosition);
    mLastPosition = at;
    bool stuck = false;
    if (settings_get_betterPathfinding()) {
        if (!mStuckCheckOn) {
            mStuckCheckOn = true;
            mStuckAnchor = at;
            mStuckTimer = 0.0f;
        } else {
            mStuckTimer += Game::systemFrameTime();
            // Leaving the range moves the anchor and restarts the timer. A pellet that keeps
            // moving but stays within the range of the anchor is therefore still found stuck.
            if (horizontalDistance(at, mStuckAnchor) > kStuckRange) {
                mStuckAnchor = at;
                mStuckTimer = 0.0f;
            } else if (mStuckTimer > kStuckTime) {
                mStuckAnchor = at;
                mStuckTimer = 0.0f;
                stuck = true;
            }
        }
    } else {
        mStuckCheckOn = false;
    }
    if ((mPellet->mStuckCounter & 0xFF) > 99 && moved < 1.0f) stuck = true;
    if (stuck) replan();
}

void ActPathMove::replan() {
    mPellet->resetStuckCounter();
    mGoal = nullptr;
    releaseHandle();
    // The waypoint this route began from is marked, so findStartWayPoint first looks for another
    // one; an index of -1 marks nothing.
    mAvoid.wayPoint = mStartWayPoint;
    mAvoid.valid = mStartWayPoint != -1 ? 1 : 0;
    plan(false);
}

int ActPathMove::execBlocked() {
    if (!isBlocked(mBlockedWayPoint)) {
        mState = kFollow;
        return ACTEXEC_Continue;
    }
    Vector3f aim = mBlockedAnchor;
    if (mRouteIndex >= 0) {
        aim = routePoint(mRouteIndex);
        Vector3f towards = mBlockedWayPoint->position - aim;
        // normalise returns the length, so the aim lies short of the blocked waypoint: with 100
        // between the two and a keep-away of 30, it is 70 along. If they are closer than the
        // keep-away, the aim stays at the segment's start.
        const float gap = towards.normalise() - kBlockedKeepAway;
        if (gap > 0.0f) aim += towards * gap;
    }
    // The angle grows by pi per unit of frame time, so one circle round the aim takes two units.
    // Half the carry speed is used for it.
    mWobbleAngle += kPi * Game::systemFrameTime();
    if (mWobbleAngle >= kTwoPi) mWobbleAngle -= kTwoPi;
    aim += Vector3f(tableSin(mWobbleAngle), 0.0f, tableCos(mWobbleAngle)) * kWobbleRadius;
    Vector3f heading = aim - mPellet->getPosition();
    heading.y = 0.0f;
    heading.normalise();
    claimVelocity(heading * (getCarrySpeed() * 0.5f));
    return ACTEXEC_Continue;
}

void ActPathMove::letGo() {
    {
        Game::Stickers stickers(mPellet);
        for (int i = 0; i < stickers.count(); ++i) stickers.get(indexCookie(i))->startMovie(false);
    }
    mParent->finishMotion();
    mParent->endStick();
    // Listed anew after this Zibbi has let go, since the first list was taken while it still held
    // on.
    Game::Stickers stickers(mPellet);
    for (int i = 0; i < stickers.count(); ++i) {
        Game::Creature* c = stickers.get(indexCookie(i));
        // Other creatures stuck to the pellet got the startMovie call above but keep their hold.
        if (c->isZibbi()) c->endStick();
    }
}

int ActPathMove::execFinal() {
    const Vector3f at = mPellet->getPosition();
    // Height is left out, so a goal above or below the pellet can still be reached.
    if (horizontalDistance(at, mGoalPosition) <= kArrivalRadius) {
        letGo();
        return ACTEXEC_Success;
    }
    claimVelocity((mGoalPosition - at).normalised() * getCarrySpeed());
    return ACTEXEC_Continue;
}

} // namespace ZibbiAI
