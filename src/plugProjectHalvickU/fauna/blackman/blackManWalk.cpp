// The BlackMan's walking controller on the route network, its two stages and
// the path home, and its pose on the tyre through the joint callbacks.
#include "Game/Fauna/BlackMan.h"

#include <cmath>
#include <iterator>
#include <utility>
#include <cfloat>
#include <cstdio>

#include "FrameTiming.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Bosses/BossFrame.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Map/RoomMapMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Fauna/Tyre.h"
#include "Game/Map/WayPoint.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Cave/CaveInfo.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Radar.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx_phantom.h"
#include "pc_port/texture/texture_registry.h"
#include "ZSM/EnemySound.h"
#include "efx/TEnemyBoss.h"
#include "src/plugProjectHalvickU/fauna/liveObjects.h"
#include "src/plugProjectHalvickU/fauna/routeCandidates.h"
#include "sysMath.h"
#include "blackManLocal.h"

namespace Game::BlackMan {

namespace {

// Drives the creature along the waypoint network and poses it on its tyre. Each update, walkUpdate
// settles speed, turning and motion from the stage and walk mode, then walks toward routeTarget.
// chooseNextRoutePoint moves currentWayPoint, previousWayPoint and routeTarget on, with a picker
// for each mode or along a found path. The way home is a request opened by startPathToHome, polled
// by updatePath and ended by releasePath, so walking home waits until pathReady is set. The pose
// methods shift joint matrices in world space and copy the last one into sCurrentMtx.
bool isOpen(WayPoint* wp) { return wp && !wp->isFlag(WayPoint::kClosed); }

// Counts links in both directions. A total of 1 marks a waypoint hanging on a single link, which
// chooseNextRoutePoint passes over while it has anything better.
int totalLinks(WayPoint& wp) { return wp.numToLinks + wp.numFromLinks; }

int forwardLinks(WayPoint& wp) { return wp.numToLinks; }

// Adds to the translation column only, so the joint keeps its rotation and scale and the shift is
// in world axes.
void moveJoint(int16_t index, const Vector3f& by) {
    pc_mtx34* m = worldOf(index);
    if (!m) return;
    (*m)[0][3] += by.x, (*m)[1][3] += by.y, (*m)[2][3] += by.z;
}

} // namespace

// --- the walking controller --------------------------------------------------------------

void Obj::walkUpdate() {
    const Parms& p = manParms();
    if (tyre) {
        // A petrified tyre ends the update before any counter, speed or target is touched.
        if (tyre->statusFlags & Petrified) return;
        if (tyre->isStopped()) {
            // A tyre that has stopped hands over to the bend state. The return matters, because
            // the rest of the update would go on walking in a state already left.
            stateTicks = 0;
            transitTo(kBend);
            return;
        }
        // Life comes back only while riding, scaled by the frame factor so the rate does not hang
        // on the frame rate, and capped at maxLife.
        if (walkMode != kModeOnFoot) life = std::fmin(maxLife, life + kLifeRegain * EnemyFunc::frameFactor());
    }
    const EnemyParmsBase::Parms& g = general(*this);
    // These three are the defaults. Stage two replaces all three, being on foot replaces them
    // again, and home mode replaces only the speed, so the order of the blocks below decides which
    // wins.
    float speed = g.moveSpeed.value, rate = g.turnSpeedRate.value, maxTurn = g.turnSpeedMax.value;
    // A negative forcedStage leaves the stage to the tick count. Zero or more is written into
    // stage2 on each update and stops the count.
    if (p.forcedStage < 0) {
        if (tickNow()) ++stage1Ticks;
    } else {
        stage2 = p.forcedStage;
    }
    // The comparison is strict: with a limit of 300 the change comes when the count reaches 301.
    // Clearing colourFade starts the colour change from its beginning.
    if (!stage2 && stage1Ticks > own().stage1Ticks.value) {
        colourFade = 0.0f;
        stage1Ticks = 0;
        stage2 = 1;
    }
    if (stage2) {
        speed = own().stage2Speed.value;
        rate = own().stage2TurnRate.value;
        maxTurn = own().stage2TurnMax.value;
    }
    if (walkMode == kModeOnFoot) {
        const float d = captainDistance();
        // A negative distance skips the choice of motion, so the current motion and the chase
        // count stay as they were.
        if (d >= 0.0f) {
            const int anim = getCurrAnimIndex();
            // Distance falls into three bands: beyond kFarCaptain it idles, beyond kMiddleCaptain
            // it walks slowly, and nearer than that it runs. Leaving the nearest band clears the
            // chase count, so tiredness needs one unbroken chase.
            if (d > kFarCaptain || d > kMiddleCaptain) {
                chaseTicks = 0;
                const int wanted = d > kFarCaptain ? Motion::kIdle : Motion::kSlowWalk;
                if (anim != wanted) {
                    // A motion is not cut short. It is asked to end on each update, and the new
                    // one starts only once the end event arrives.
                    if (endEvent())
                        startMotion(wanted, nullptr);
                    else
                        letMotionEnd();
                }
            } else {
                if (tickNow()) ++chaseTicks;
                // Two cases need the current motion to end: the run has lasted too long, or it is
                // not running yet. At the end event the first leads to the tired state and the
                // second starts the run.
                if (chaseTicks > own().fleeTicks.value || anim != Motion::kRun) {
                    if (endEvent()) {
                        if (chaseTicks > own().fleeTicks.value) {
                            chaseTicks = 0;
                            transitTo(kTired);
                            return;
                        }
                        startMotion(Motion::kRun, nullptr);
                    } else {
                        letMotionEnd();
                    }
                }
            }
        }
        // Read again because startMotion may have changed it above. The speed follows the motion
        // actually playing, so while an old motion plays out the creature keeps that motion's
        // pace.
        const int anim = getCurrAnimIndex();
        float wanted = own().fleeSpeed.value;
        if (anim == Motion::kIdle) wanted = 0.0f;
        if (anim == Motion::kSlowWalk) wanted = own().walkSpeed.value;
        // Easing from the last smoothed value avoids a jump in speed when the motion changes.
        smoothedSpeed = smoothSpeed(smoothedSpeed, wanted, EnemyFunc::frameRatio());
        speed = smoothedSpeed;
        rate = own().fleeTurnRate.value;
        maxTurn = own().fleeTurnMax.value;
    }
    // Only a rider takes up a new mode from the parameters. Entering home mode stops it and opens
    // a path search; changing to another mode gives the path back, since chooseNextRoutePoint
    // would go on following it while pathReady is set.
    if (tyre && walkMode != int(p.walkMode)) {
        walkMode = p.walkMode;
        if (walkMode == kModeHome) {
            velocity = targetVelocity = Vector3f();
            startPathToHome(false);
        } else {
            releasePath();
        }
    }
    // Stored before walkToPosition turns the creature, so the tyre has the heading from the start
    // of this update.
    if (tyre) tyre->referenceHeading = faceDir;
    if (walkMode == kModeHome) {
        // Until the path is found the rest of the update is skipped: no step, no stuck check and
        // no new rolling speed for the tyre.
        if (!updatePath()) return;
        speed = own().podSpeed.value;
    }
    const float faceBefore = faceDir;
    EnemyFunc::walkToPosition(this, routeTarget, speed, rate, maxTurn);
    if (tyre) {
        // Ground covered since the tyre's riderPosition, in turns of the wheel: a gap of a quarter
        // of kRollCircumference gives 0.25.
        tyre->drivingSpeed = distanceXZ(tyre->riderPosition, position) / kRollCircumference;
        tyre->faceDir = faceDir;
        tyre->rotation.y = faceDir;
    }
    // The order of the tests matters: the count grows only when the cooldown is zero and a tick is
    // due. Once it passes kStuckTicks the distance from the last sample is judged, and a new
    // sample is taken whatever the result.
    if (stuckCooldown == 0 && tickNow() && ++stuckCheckTicks > kStuckTicks) {
        if (distanceXZ(position, stuckCheckPosition) < kStuckMove) {
            stuckCooldown = kStuckCooldown;
            chooseNextRoutePoint(RouteChoice::Unstick);
        }
        stuckCheckPosition = position;
        stuckCheckTicks = 0;
    }
    const float toTarget = tableAtan2(routeTarget.x - position.x, routeTarget.z - position.z);
    // Brakes on the ground plane when the target lies far to the side or this update turned
    // sharply, which tightens the curve. The power keeps the braking independent of frame rate: a
    // factor of 1 halves the velocity, and two frames of 0.5 multiply it by about 0.707 each,
    // again a half. Vertical velocity is left alone.
    if (std::fabs(angleDifference(toTarget, faceDir)) > kTurnBrakeAngle ||
        std::fabs(angleDifference(faceDir, faceBefore)) > kTurnBrakeChange) {
        const float k = std::pow(0.5f, EnemyFunc::frameFactor());
        velocity.x *= k;
        velocity.z *= k;
    }
    if (tyre && soundObj) soundObj->startSound(kRideSound);
}

// Moves the waypoint pair and routeTarget on by one step. Without a route manager nothing changes.
void Obj::chooseNextRoutePoint(RouteChoice why) {
    RouteMgr* r = routes();
    if (!r) return;
    // A path overrides the reason for the call, so even an Unstick request here just steps to the
    // next node.
    if (pathReady || walkMode == kModeHome) {
        advanceAlongPath();
        return;
    }
    // The cooldown the stuck check set runs on: the stuck check waits out
    // its 120 ticks whichever waypoint this picks.
    if (why == RouteChoice::Unstick) {
        // With all three indices equal it has not left its start waypoint, so it heads for the
        // exact home position.
        if (currentWayPoint == previousWayPoint && currentWayPoint == startWayPoint) {
            routeTarget = homePosition;
            return;
        }
        WPEdgeSearchArg edge(position);
        if (r->getNearestEdge(edge) && edge.nearer) {
            WayPoint* a = edge.nearer;
            // An edge with no farther end is treated as one whose two ends are the same waypoint.
            WayPoint* b = edge.farther ? edge.farther : edge.nearer;
            const int16_t oldCurrent = currentWayPoint, oldPrevious = previousWayPoint;
            // Three cases: a closed near end sends it to the far end, a near end with a single
            // forward link sends it on to an open far end, and otherwise it goes to the near end.
            if (a->isFlag(WayPoint::kClosed)) {
                currentWayPoint = previousWayPoint = b->index;
            } else if (forwardLinks(*a) == 1 && isOpen(b)) {
                previousWayPoint = currentWayPoint;
                currentWayPoint = b->index;
            } else {
                currentWayPoint = a->index;
                previousWayPoint = isOpen(b) && forwardLinks(*b) >= 2 ? b->index : a->index;
            }
            // The same pair as before would lead it back to where it got stuck. It keeps the pair
            // and aims kBackOff behind itself instead: with faceDir 0 it faces +z, so the target
            // is its own z minus kBackOff.
            if (currentWayPoint == oldCurrent && previousWayPoint == oldPrevious) {
                routeTarget = position - Vector3f(tableSin(faceDir), 0.0f, tableCos(faceDir)) * kBackOff;
                routeTarget.y = position.y;
            } else if (WayPoint* wp = r->getWayPoint(currentWayPoint)) {
                // The previous index chosen above served only for the comparison. Making it equal
                // to the current one means no neighbour counts as the way back at the next choice.
                previousWayPoint = currentWayPoint;
                routeTarget = wp->position;
            }
        }
        return;
    }
    WayPoint* here = r->getWayPoint(currentWayPoint);
    if (!here) QUTException::panic(kManSource, 1557, "Z2Assert");
    RouteCandidates candidates;
    // The first pass takes open neighbours with more than one link. Only if it finds none does the
    // second pass admit those on a single link, so dead ends are a last resort.
    for (WayPointLinks links(here, true); !links.isDone(); links.next()) {
        WayPoint* wp = r->getWayPoint(*links);
        if (isOpen(wp) && totalLinks(*wp) > 1) candidates.offer(wp);
    }
    if (candidates.count == 0)
        for (WayPointLinks links(here, true); !links.isDone(); links.next()) {
            WayPoint* wp = r->getWayPoint(*links);
            if (isOpen(wp)) candidates.offer(wp);
        }
    const int count = candidates.count;
    if (count == 0) {
        // With every neighbour closed it holds to the current waypoint, and the pair is unchanged.
        routeTarget = here->position;
        return;
    }
    bool tookPrevious = false;
    int pick = pickRouteCandidate(candidates, tookPrevious);
    // Guards the index should the random fraction reach 1: int(1.0 * 3) is 3, one past the last of
    // three candidates.
    if (pick >= count) pick = count - 1;
    WayPoint* chosen = candidates[pick];
    // A lone candidate, or a picker that allowed the way back, is accepted even if it is the
    // previous waypoint, and uTurned records whether it was. Otherwise drawing the previous
    // waypoint changes nothing: routeTarget becomes the current waypoint again and the next call
    // draws afresh.
    if (count == 1 || tookPrevious) {
        uTurned = chosen->index == previousWayPoint;
        previousWayPoint = currentWayPoint;
        currentWayPoint = chosen->index;
        here = chosen;
    } else if (chosen->index != previousWayPoint) {
        previousWayPoint = currentWayPoint;
        currentWayPoint = chosen->index;
        uTurned = false;
        here = chosen;
    }
    routeTarget = here->position;
}

// Truncation gives equal shares: of three candidates, a fraction of 0.5 makes 1.5 and picks index
// 1.
int Obj::randomCandidate(int count) { return int(pc_rand_fraction() * float(count)); }

// Only the near-prey picker writes tookPrevious. For the others the caller's false stands, so it
// refuses the way back when there are several candidates.
int Obj::pickRouteCandidate(const RouteCandidates& candidates, bool& tookPrevious) {
    const int count = candidates.count;
    switch (walkMode) {
    case kModeNearPrey: return nearPreyCandidate(candidates, tookPrevious);
    case kModeOnFoot: return awayFromCaptainCandidate(candidates);
    case kModeSideways: return sidewaysCandidate(candidates);
    default: return randomCandidate(count);
    }
}

// The candidate nearest on the ground to a Zibbi stuck to a creature or to
// the nearest captain, within the search distance; the way back only where
// U-turns are allowed and it did not just make one. With none close enough
// a random one, drawn again while it is the way back.
int Obj::nearPreyCandidate(const RouteCandidates& candidates, bool& tookPrevious) {
    const int count = candidates.count;
    // Since uTurned is set after a turn back, two U-turns in a row are ruled out while there is
    // another way to go.
    const bool considerPrevious = manParms().uTurnsAllowed && !uTurned;
    const float reach = general(*this).searchRadius.value;
    // Starts at the squared search radius and is shared by all calls of offer, so the result is
    // the closest pairing of any prey with any candidate inside that radius.
    float bestD = reach * reach;
    int best = -1;
    auto offer = [&](const Vector3f& prey) {
        for (int i = 0; i < count; ++i) {
            if (!considerPrevious && candidates[i]->index == previousWayPoint) continue;
            const float dx = candidates[i]->position.x - prey.x, dz = candidates[i]->position.z - prey.z;
            if (dx * dx + dz * dz < bestD) bestD = dx * dx + dz * dz, best = i;
        }
    };
    forEachLive(zibbiMgr, [&](Zibbi& z) {
        if (z.isAlive() && z.isStickTo()) offer(z.getPosition());
    });
    float d2 = FLT_MAX;
    if (Navi* captain = EnemyFunc::getNearestNavi(this, 180.0f, -1.0f, &d2)) offer(captain->getPosition());
    // Tells the caller that the way back was permitted, not that it was picked; the caller
    // compares the indices itself.
    tookPrevious = considerPrevious;
    if (best >= 0) return best;
    int pick = randomCandidate(count);
    // The limit ends the loop when the way back is the only candidate. The index is clamped here
    // just as the caller clamps it.
    for (int tries = 0; tries < 100 && candidates[pick < count ? pick : count - 1]->index == previousWayPoint; ++tries)
        pick = randomCandidate(count);
    return pick;
}

// On foot it shuns the candidate nearest the nearest captain (the way back
// aside) when it has three or more to choose from.
int Obj::awayFromCaptainCandidate(const RouteCandidates& candidates) {
    const int count = candidates.count;
    int pick = randomCandidate(count);
    float d2 = FLT_MAX;
    Navi* captain = EnemyFunc::getNearestNavi(this, 180.0f, -1.0f, &d2);
    if (!captain) return pick;
    // This is a squared distance, so a candidate 1000 units or more from the captain is not
    // shunned. Height counts here, unlike in the near-prey search.
    float bestD = 1000000.0f;
    int shunned = -1;
    for (int i = 0; i < count; ++i) {
        if (candidates[i]->index == previousWayPoint) continue;
        const Vector3f d = candidates[i]->position - captain->getPosition();
        const float dd = d.x * d.x + d.y * d.y + d.z * d.z;
        if (dd < bestD) bestD = dd, shunned = i;
    }
    // With fewer than three candidates, shunning one could leave only the way back. The redraws
    // are limited to ten, so the shunned candidate can still come out on rare occasions.
    if (shunned >= 0 && count >= 3)
        for (int tries = 0; tries < 10 && pick == shunned; ++tries) pick = randomCandidate(count);
    return pick;
}

// Sideways: the candidate (not the way back) lying most to the side of its
// travel from the previous waypoint to the current one, up crossed with the
// travel; a random one when none lies to that side.
int Obj::sidewaysCandidate(const RouteCandidates& candidates) {
    const int count = candidates.count;
    RouteMgr* r = routes();
    WayPoint* from = r ? r->getWayPoint(previousWayPoint) : nullptr;
    WayPoint* to = r ? r->getWayPoint(currentWayPoint) : nullptr;
    // A missing waypoint, or two equal ones, gives zero travel. The side vector is then zero too,
    // no dot product exceeds 0, and the pick is random.
    Vector3f travel = from && to ? to->position - from->position : Vector3f();
    travel.y = 0.0f;
    if (travel.length() > 0.0f) travel.normalise();
    // Travel along +z gives a side of +x, and travel along +x gives -z.
    const Vector3f side = Vector3f(0.0f, 1.0f, 0.0f).cross(travel);
    float bestDot = 0.0f;
    int best = -1;
    for (int i = 0; i < count; ++i) {
        if (candidates[i]->index == previousWayPoint) continue;
        // Measured from where the creature stands, not from the current waypoint, and normalised
        // so that direction alone decides.
        Vector3f d = candidates[i]->position - position;
        if (d.length() > 0.0f) d.normalise();
        const float dot = d.dot(side);
        if (dot > bestDot) bestDot = dot, best = i;
    }
    return best >= 0 ? best : randomCandidate(count);
}

// Steps from the current waypoint's node to the next one. On a path 4, 7, 9 with current 7 it
// moves to 9 and returns true; called again it heads for startWayPoint and returns false. With no
// path at all it also heads for startWayPoint, but a path lacking the current waypoint is a panic.
bool Obj::advanceAlongPath() {
    RouteMgr* r = routes();
    PathNode* node = path;
    while (node && node->wpIndex != currentWayPoint) node = node->nextOnPath;
    if (!node && path) QUTException::panic(kManSource, 1838, "failed traceRoutePoint\n");
    PathNode* after = node ? node->nextOnPath : nullptr;
    previousWayPoint = currentWayPoint;
    currentWayPoint = after ? after->wpIndex : startWayPoint;
    if (WayPoint* wp = r ? r->getWayPoint(currentWayPoint) : nullptr) routeTarget = wp->position;
    return after != nullptr;
}

// Can be called repeatedly, because the handle is zeroed once released. The path pointer came from
// that request, so it is dropped along with it.
void Obj::releasePath() {
    pathReady = false;
    if (pathHandle && pathfinder) pathfinder->release(pathHandle);
    pathHandle = 0;
    path = nullptr;
}

// Releases any earlier request first, so one handle is held at a time. The search runs from the
// chosen waypoint, so currentWayPoint has to be set before the request is built; the result is
// collected later by updatePath.
void Obj::startPathToHome(bool restart) {
    releasePath();
    RouteMgr* r = routes();
    if (!r) QUTException::panic(kManSource, 1893, "Z2Assert");
    WPEdgeSearchArg edge(position);
    if (!r->getNearestEdge(edge) || !edge.nearer)
        QUTException::panic(kManSource, 1934, "Z2Assert: %s (type %d) finds no route edge at (%.0f, %.0f, %.0f)",
                            getCreatureName(), getEnemyTypeID(), double(position.x), double(position.y),
                            double(position.z));
    WayPoint* a = edge.nearer;
    WayPoint* b = edge.farther ? edge.farther : edge.nearer;
    // Takes the end of the edge closer to home, the nearer end on a tie. If that end is closed,
    // the other is used.
    WayPoint* pick = distanceXZ(a->position, homePosition) <= distanceXZ(b->position, homePosition) ? a : b;
    if (pick->isFlag(WayPoint::kClosed)) pick = pick == a ? b : a;
    previousWayPoint = currentWayPoint;
    currentWayPoint = pick->index;
    routeTarget = pick->position;
    if (!pathfinder) QUTException::panic(kManSource, 1850, "Z2Assert");
    PathfindRequest request(currentWayPoint, startWayPoint, restart ? kRetryFlags : kSearchFlags);
    pathHandle = pathfinder->start(request);
}

// Returns true once the path can be followed. It needs an open handle from startPathToHome and
// panics without one.
bool Obj::updatePath() {
    if (pathReady) return true;
    if (!pathfinder) QUTException::panic(kManSource, 1850, "Z2Assert");
    if (!pathHandle) QUTException::panic(kManSource, 1870, "no handle pathFinder\n");
    switch (pathfinder->check(pathHandle)) {
    case PathfindContext::kFound:
        pathfinder->getResultPath(pathHandle, path);
        pathReady = true;
        return true;
    // A failure opens a new search from the edge nearest the present position, with the retry
    // flags, and the creature keeps waiting.
    case PathfindContext::kFailed: startPathToHome(true); return false;
    default: return false;
    }
}

// --- the pose on the tyre ----------------------------------------------------------------

void Obj::placeFoot(int side) {
    if (!tyre || !model) return;
    Matrix34f* back = tyreJoints[side == 0 ? 2 : 3];
    pc_mtx34* foot = worldOf(joints[side == 0 ? 4 : 5]);
    if (!back || !foot) return;
    // In stage two the foot shifts along the tyre joint's second axis, in opposite directions for
    // the two sides; in stage one the offset is zero.
    const float offset = (stage2 ? kStageTwoFoot : 0.0f) * (side == 0 ? 1.0f : -1.0f);
    const Vector3f to = jointTranslation(back) + Vector3f(back->m[0][1], back->m[1][1], back->m[2][1]) * offset;
    const Vector3f from((*foot)[0][3], (*foot)[1][3], (*foot)[2][3]);
    const Vector3f d = to - from;
    (*foot)[0][3] = to.x, (*foot)[1][3] = to.y, (*foot)[2][3] = to.z;
    const Parms& p = manParms();
    const int16_t* leg = &limbJoints[side == 0 ? 0 : 3];
    moveJoint(leg[0], d * p.firstLinkFollow);
    moveJoint(leg[1], d * p.secondLinkFollow);
    moveJoint(leg[2], d * p.rootFollow);
    pc_mtx_copy(*foot, Q3DMtxCalc::sCurrentMtx);
}

void Obj::reachForTyre(int hand) {
    if (!tyre || !model) return;
    const StateID id = getStateID();
    // During flick and recover the hands are left to the animation, except when the tyre is
    // petrified and the creature is not.
    if ((id == kFlick || id == kRecover) && !((tyre->statusFlags & Petrified) && !isPetrified())) return;
    Matrix34f* grip = tyreJoints[hand == 0 ? 0 : 1];
    pc_mtx34* end = worldOf(joints[hand == 0 ? 2 : 3]);
    if (!grip || !end) return;
    const Vector3f to = jointTranslation(grip);
    const Vector3f d = to - Vector3f((*end)[0][3], (*end)[1][3], (*end)[2][3]);
    (*end)[0][3] = to.x, (*end)[1][3] = to.y, (*end)[2][3] = to.z;
    (hand == 0 ? leftHand : rightHand) = to;
    const Parms& p = manParms();
    const int16_t* arm = &limbJoints[hand == 0 ? 6 : 9];
    moveJoint(arm[0], d * p.firstLinkFollow);
    // Without the steering pose the second arm joint simply takes a tenth of the hand's
    // displacement.
    Vector3f swing = d * 0.1f;
    if (p.steeringPoseOn) {
        const float s = std::fabs(tableSin(tyre->steering));
        // Only one arm swings: hand 0 for negative steering, the other for positive. The opposite
        // arm gets a zero swing, and with steering at 0 the sine makes both zero.
        const bool swings = (tyre->steering < 0.0f) == (hand == 0);
        const float k = hand == 0 ? p.handSwing * s : -(p.handSwing * s);
        swing = swings ? Vector3f(k * grip->m[0][0], p.handSwingHeight * s, k * grip->m[2][0]) : Vector3f();
    }
    moveJoint(arm[1], swing);
    moveJoint(arm[2], swing * p.rootFollow);
    pc_mtx_copy(*end, Q3DMtxCalc::sCurrentMtx);
}

// Leans the chest toward one grip and twists it by the steering. Both effects scale with the sine
// of the steering, so driving straight leaves the chest as animated.
void Obj::pullHandsToTyre() {
    if (!tyre) return;
    pc_mtx34* chestMtx = worldOf(joints[1]);
    Matrix34f* target = tyreJoints[tyre->steering > 0.0f ? 0 : 1];
    if (!chestMtx || !target) return;
    Vector3f d = jointTranslation(target) - position;
    if (d.length() > 0.0f) d.normalise();
    const Parms& p = manParms();
    const float s = tableSin(tyre->steering);
    (*chestMtx)[0][3] += p.chestPull * std::fabs(s) * d.x;
    (*chestMtx)[2][3] += p.chestPull * std::fabs(s) * d.z;
    // The twist runs against the sign of the steering. Multiplied on the right, it turns the chest
    // about its own vertical axis and leaves its position alone.
    const float turn = -p.chestTurn * s;
    if (turn != 0.0f) {
        pc_mtx34 r;
        pc_mtx_identity(r);
        r[0][0] = std::cos(turn), r[0][2] = std::sin(turn);
        r[2][0] = -std::sin(turn), r[2][2] = std::cos(turn);
        pc_mtx_concat(*chestMtx, r, *chestMtx);
    }
    pc_mtx_copy(*chestMtx, Q3DMtxCalc::sCurrentMtx);
}

} // namespace Game::BlackMan
