// The pellet thief's hold on the pellet it steals, the loot in its nest, and
// its way along the routes.
#include "Game/Fauna/PanModoki.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "CollInfo.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Fauna/Nest.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/Pellets/PelletParms.h"
#include "Game/Pellets/PelletState.h"
#include "Game/RumbleMgr.h"
#include "Game/Map/WayPoint.h"
#include "Game/Zibbi/Zibbi.h"
#include "Sys/Triangle.h"
#include "FrameTiming.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "efx/Arg.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectHalvickU/fauna/routeCandidates.h"
#include "sysMath.h"
#include "panModokiLocal.h"

namespace Game::PanModokiBase {

namespace {

// The manager can be absent; callers test the result before using it.
RouteMgr* routes() { return Pathfinder::routeMgr; }

// The creature's pellet: a pellet itself, or the pellet that carries a
// carcass's body.
Pellet* asPellet(Creature* c) {
    if (!c) return nullptr;
    if (c->isPellet()) return static_cast<Pellet*>(c);
    // A creature need not be an enemy, so the cast is checked; anything else without a pellet
    // carrier gives null.
    auto* enemy = dynamic_cast<EnemyBase*>(c);
    Creature* carrier = enemy ? enemy->getCarrier() : nullptr;
    return carrier && carrier->isPellet() ? static_cast<Pellet*>(carrier) : nullptr;
}

// Height is ignored and no root is taken, so results are compared with squared limits: a reach of
// 30 is tested as 900.
float distance2XZ(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

float dt() { return Creature::frameTime(); }

bool isOpen(WayPoint* wp) { return wp && !wp->isFlag(WayPoint::kClosed); }

// Counts links in both directions. A total of 1 is a dead end, which the route choices below pass
// over.
int totalLinks(WayPoint& wp) { return wp.numToLinks + wp.numFromLinks; }

WayPoint* wayPointAt(int16_t index) {
    RouteMgr* r = routes();
    return r ? r->getWayPoint(index) : nullptr;
}

} // namespace

// --- the pellet ------------------------------------------------------------------------

Pellet* Obj::getHeldPellet() { return asPellet(targetCreature); }

// Lets go without touching the pellet's velocity or capture, where releasePellet may change both.
// Since getHeldPellet reads targetCreature, which searchAndWalk also sets for a pellet merely
// seen, stickTarget is tested separately.
void Obj::dropHold() {
    if (Pellet* pellet = getHeldPellet()) {
        if (stickTarget) endStick();
        pellet->mCarryTarget.release(kThiefSide);
    }
    targetCreature = nullptr;
}

void Obj::releasePellet() {
    if (Pellet* pellet = getHeldPellet()) {
        // When dragging, the pellet recoils: a velocity of (3, 1, -2) becomes (-3, 1, 2).
        if (getStateID() == kBack) {
            const Vector3f v = pellet->getVelocity();
            pellet->setVelocity(Vector3f(-v.x, v.y, -v.z));
        } else if (pellet->captureMatrix) {
            // The capture ends before the throw, so that the pellet is free when it gets its
            // velocity, forward along the thief's facing and upward.
            pellet->endCapture();
            pellet->setVelocity(Vector3f(kThrowSpeed * tableSin(faceDir), kThrowRise, kThrowSpeed * tableCos(faceDir)));
        }
        if (stickTarget) endStick();
        pellet->mCarryTarget.release(kThiefSide);
    }
    targetCreature = nullptr;
}

// The thief pulls with the strength halfway between the pellet's minimum and maximum carriers: 10
// and 20 give 15. The sum is made a float before halving, so 3 and 6 give 4.5, not 4.
float thiefPowerFor(Pellet& pellet) { return float(pellet.getPelletConfigMin() + pellet.getPelletConfigMax()) * 0.5f; }

bool Obj::canGrab(Pellet* pellet) {
    if (!pellet) return false;
    if (gameSystemMode() == GAME_MODE_VERSUS && pellet->mSpecialType == Pellet::SpecialFlowerRed) return false;
    // A full nest takes no more treasures (nor items); other pellets it still steals.
    if (pellet->getKind() > Pellet::KindFruit && stashedCount >= kStashSize) return false;
    if (pellet->parms().code & 1) return false;
    // Any other living creature stuck to the pellet rules it out; the thief itself does not count,
    // so the test also works once it holds on.
    for (Creature* c = pellet->firstSticker; c; c = c->nextSticker)
        if (c != this && c->isLivingThing()) return false;
    // The last word belongs to the pellet's carry target, asked with the same power that setupGrab
    // later stores.
    return pellet->mCarryTarget.canClaim(kThiefSide, thiefPowerFor(*pellet));
}

// A wider test than canGrab: it adds what matters only when looking for prey, such as size, height
// and view angle.
bool Obj::isTargetCandidate(Pellet& pellet) {
    if (!pellet.isPickable() || !pellet.isAlive()) return false;
    if (pellet.getKind() == Pellet::KindItem || pellet.captureMatrix || !canGrab(&pellet)) return false;
    if (!acceptsPelletSize(pellet.getPelletConfigMin(), own().slotBoundary.value)) return false;
    const Vector3f at = pellet.getPosition();
    // Compares the pellet's underside, not its centre, with the thief's height. A centre at 30 and
    // a height of 20 put the underside at 20.
    if (std::fabs(at.y - pellet.getHeight() * 0.5f - position.y) > kTargetHeightLimit) return false;
    const float toward = tableAtan2(at.x - position.x, at.z - position.z);
    // Either side of its facing counts alike.
    if (std::fabs(angleDifference(toward, faceDir)) > general(*this).searchAngle.value * kPanDegToRad) return false;
    // The captains' own bodies are never stolen.
    return !(pellet.getKind() == Pellet::KindCarcass && std::strcmp(pellet.getConfigName(), "kesto") == 0 &&
             (pellet.getConfigIndex() == 0 || pellet.getConfigIndex() == 1));
}

Pellet* Obj::findTargetPellet() {
    if (!pelletMgr) return nullptr;
    const float range = general(*this).searchRadius.value;
    // A negative search radius means no practical limit. Otherwise the squared radius is the first
    // distance to beat, so a pellet outside it can't win, and of two equally near the first is
    // kept.
    float best = range < 0.0f ? 1.0e30f : range * range;
    Pellet* found = nullptr;
    for (PelletIterator it; !it.isDone(); it.next()) {
        Pellet* pellet = *it;
        if (!isTargetCandidate(*pellet)) continue;
        const float d = distance2XZ(pellet->getPosition(), position);
        if (d < best) {
            best = d;
            found = pellet;
        }
    }
    return found;
}

// Finds the gripped spot on the rim from grabAngle, measured in the pellet's own axes, so it turns
// and tilts with the pellet. An angle of 0 is the point one radius along its z axis. Callers must
// check for a pellet first, since none is fatal here.
Vector3f Obj::getHoldPosition() {
    Pellet* pellet = getHeldPellet();
    if (!pellet) QUTException::panic(kPanSource, 1903, "Z2Assert");
    const float r = pellet->getPRadius();
    return pellet->baseMatrix.mtxMult(Vector3f(tableSin(grabAngle) * r, 0.0f, tableCos(grabAngle) * r));
}

void Obj::setupGrab(bool reversed) {
    Pellet* pellet = getHeldPellet();
    // The thief drags backwards: its heading is half a turn away from its facing, so facing 0
    // gives a heading of half a circle.
    carryHeading = normalizeAngle(faceDir + kPi);
    if (pellet) {
        // The offset from the pellet to the thief is turned into the pellet's own axes, so
        // grabAngle stays true while the pellet turns.
        const Vector3f local = pellet->baseMatrix.mtxMultDirTransposed(position - pellet->getPosition());
        grabAngle = tableAtan2(local.x, local.z);
        tugPower = thiefPowerFor(*pellet);
    }
    grabOffset = reversed ? kPi : 0.0f;
}

bool Obj::isWinningTug() {
    Pellet* pellet = getHeldPellet();
    // Asks with the power stored at the grab, the same one dragPellet claims with.
    return pellet && pellet->mCarryTarget.canClaim(kThiefSide, tugPower);
}

bool Obj::keepsGrip(Pellet* pellet) {
    if (!pellet) return false;
    const bool versus = gameSystemMode() == GAME_MODE_VERSUS;
    // In versus mode a hold needs either the stick or a capture; having the pellet as a target is
    // not enough.
    if (versus && stickTarget != pellet && !pellet->captureMatrix) return false;
    if (ownerGone(*pellet)) return false;
    // A pellet more than 50 above or below the thief has been lost, for instance over an edge.
    if (std::fabs(pellet->getPosition().y - position.y) > 50.0f) return false;
    for (Creature* c = pellet->firstSticker; c; c = c->nextSticker)
        if (c != this && c->isLivingThing()) return false;
    return true;
}

void Obj::dragPellet(float factor) {
    Pellet* pellet = getHeldPellet();
    if (!pellet) return;
    const EnemyParmsBase::Parms& p = general(*this);
    const bool pulled = getStateID() == kPulled;
    const float speed = factor * own().dragSpeed.value;
    float maxTurn = p.turnSpeedMax.value;
    float rate = p.turnSpeedRate.value * (pulled ? 0.5f : 1.0f);
    if (pulled && pellet->getStateID() != PelletStateID::Goal) {
        const Vector3f pv = pellet->getVelocity();
        const Vector3f at = pellet->getPosition();
        // While pulled, the thief strains against the pellet's motion: a pellet at x 100 moving at
        // 3 puts the target at x 70. A pellet already in its goal state leaves the target alone.
        walkTarget = Vector3f(at.x - 10.0f * pv.x, walkTarget.y, at.z - 10.0f * pv.z);
    }
    // Close to the target the normal turn could circle around it, so the quick rates take over.
    if (distance2XZ(walkTarget, position) < kQuickZone * kQuickZone) {
        rate = own().quickTurnRate.value;
        maxTurn = own().quickTurnMax.value;
    }
    // walkToPosition steers by faceDir, so the dragging heading is lent to it for this call and
    // read back afterwards. The real facing is worked out again at the end.
    faceDir = carryHeading;
    EnemyFunc::walkToPosition(this, walkTarget, speed, rate, maxTurn);
    carryHeading = faceDir;

    Vector3f v(targetVelocity.x, 0.0f, targetVelocity.z);
    const float vy = pellet->getVelocity().y;
    // Only the vertical speed is eased towards 0, by the frame's share of the ease time: a share
    // of 0.1 turns -10 into -9.
    v.y = vy + (0.0f - vy) * (dt() / kVelocityEase);
    if (thiefParms().wobble) {
        // A stuck thief adds half of its wanted velocity again, so 8 along x becomes 12. The mark
        // stays until a new way point or route search clears it.
        if (stuckWobble) {
            wallPushX = targetVelocity.x * 0.5f;
            wallPushZ = targetVelocity.z * 0.5f;
        } else {
            // Progress is measured once per kWobbleTicks. Too short a way from the reference point
            // means stuck; otherwise the reference moves up to here.
            if (tickDue() && ++wobbleCounter >= kWobbleTicks) {
                if (distance2XZ(position, wobbleReference) < kWobbleDistance2) {
                    stuckWobble = true;
                } else {
                    wobbleReference = position;
                }
                wobbleCounter = 0;
            }
            wallPushX = slopePushX;
            wallPushZ = slopePushZ;
        }
        v.x += wallPushX;
        v.z += wallPushZ;
    }
    // The thief's pull goes to the pellet's carry target as a claim. Once the pellet moves,
    // simulate places the thief at its rim.
    pellet->mCarryTarget.claim(kThiefSide, v, tugPower);
    // It faces the pellet; the pellet turns with it.
    faceDir = tableAtan2(pellet->getPosition().x - position.x, pellet->getPosition().z - position.z);
    rotation.y = faceDir;
    // This undoes the sum made in setupGrab. A level pellet turned 0.5 and gripped at heading 2.0
    // has grabAngle 1.5, and 2.0 - 1.5 gives 0.5 again, so it does not jump when first dragged. A
    // reversed grab adds half a turn.
    pellet->setFaceDir(normalizeAngle(carryHeading + grabOffset - grabAngle));
}

void Obj::checkPelletSucked() {
    Pellet* pellet = getHeldPellet();
    if (!pellet || pellet->getStateID() != PelletStateID::Goal) return;
    statusFlags |= StoneDeferred;
    fadeSmokeEffect();
}

void Obj::stashPellet() {
    Pellet* pellet = getHeldPellet();
    if (!pellet) {
        constraintOn();
        return;
    }
    for (Creature* c = pellet->firstSticker; c;) {
        // The next sticker is read before the kill, because dying may take this one off the list.
        Creature* next = c->nextSticker;
        if (c->isZibbi()) {
            InteractKill kill(this, nullptr);
            c->stimulate(kill);
        }
        c = next;
    }
    // Capture, stick and claim are all ended before the pellet is killed or moved, so nothing
    // still ties it to the thief.
    if (pellet->captureMatrix) pellet->endCapture();
    if (stickTarget) endStick();
    pellet->mCarryTarget.release(kThiefSide);
    targetCreature = nullptr;
    if (pellet->getKind() != Pellet::KindTreasure) {
        // Fruit, number pellets and carcasses are gone for good.
        PelletKillArg gone(false);
        pellet->kill(&gone);
        return;
    }
    if (stashedCount >= kStashSize) {
        // A full nest: the treasure stays where the nest is.
        ++refusedTreasures;
        const Vector3f at = nest ? nest->getPosition() : position;
        pellet->setPosition(at, false);
        return;
    }
    // The slot and its name are written before the count goes up. The name pointer is kept after
    // the pellet is killed, so the text must outlast the pellet.
    stash[stashedCount] = pellet;
    stashNames[stashedCount] = pellet->getConfigName();
    // From the second treasure on, the pellet is killed and only its name remains. The third one
    // fills stashNames[2], leaves stash[2] null and makes the count 3.
    if (stashedCount > 0) {
        PelletKillArg gone(false);
        pellet->kill(&gone);
        stash[stashedCount] = nullptr;
    } else {
        // The first one stays in sight at the nest, where no Zibbi takes it.
        pellet->mPickable = false;
    }
    ++stashedCount;
}

Vector3f Obj::respawnVelocity(int i, int count) {
    Vector3f v(0.0f, kRespawnRise, 0.0f);
    // Several pellets are spread evenly round a circle: with four, number 1 gets a quarter turn
    // and flies along +x. A single one goes straight up.
    if (count > 1) {
        const float a = float(i) * 2.0f * kPi / float(count);
        v.x += kRespawnSpread * tableSin(a);
        v.z += kRespawnSpread * tableCos(a);
    }
    return v;
}

void Obj::releaseStolenPellets() {
    // The treasure on show is killed too, since the loop below makes it again from its name;
    // keeping it would leave two.
    if (stashedCount > 0 && stash[0]) {
        if (stash[0]->captureMatrix) stash[0]->endCapture();
        PelletKillArg gone(false);
        stash[0]->kill(&gone);
        stash[0] = nullptr;
    }
    const int count = stashedCount;
    for (int i = 0; i < count; ++i) {
        PelletInitArg arg;
        // A name that can't be turned into a pellet is skipped and the rest still come out. The
        // count is unchanged, so its place in the circle stays empty.
        if (!pelletMgr || !stashNames[i] || !pelletMgr->makeInitArgByName(arg, stashNames[i])) continue;
        arg.stateSelector = 2;
        Pellet* pellet = pelletMgr->birth(&arg);
        if (!pellet) continue;
        pellet->setPosition(position + Vector3f(0.0f, kRespawnLift, 0.0f), false);
        pellet->setVelocity(respawnVelocity(i, count));
        if (soundObj) soundObj->startSound(kRespawnSound);
    }
    // Emptying the stash makes a second call do nothing.
    stashedCount = 0;
    for (int i = 0; i < kStashSize; ++i) stash[i] = nullptr, stashNames[i] = nullptr;
}

// --- the route -------------------------------------------------------------------------

void Obj::releaseRoute() {
    routeReady = false;
    if (routeHandle && pathfinder) pathfinder->release(routeHandle);
    routeHandle = 0;
    path = pathCursor = nullptr;
}

void Obj::startRouteAtNearestWayPoint() {
    RouteMgr* r = routes();
    if (!r) return;
    WPSearchArg any(position, nullptr, false, 10.0f);
    WayPoint* wp = r->getNearestWayPoint(any);
    if (!wp) QUTException::panic(kPanSource, 1369, "Z2Assert");
    if (!r->getWayPoint(wp->index)) QUTException::panic(kPanSource, 1374, "Z2Assert");
    WPEdgeSearchArg edge(position);
    if (r->getNearestEdge(edge) && edge.nearer) {
        // The nearest edge replaces the nearest way point found above. A closed near end gives way
        // to the far one, if there is one.
        WayPoint* end = edge.nearer->isFlag(WayPoint::kClosed) && edge.farther ? edge.farther : edge.nearer;
        wp = end;
    }
    // Whichever way point is chosen here becomes home for the route, the goal that
    // startRouteSearch later asks for.
    homeWayPoint = currentWayPoint = previousWayPoint = wp->index;
    walkTarget = wp->position;
    EnemyFunc::turnToward(this, walkTarget, 1.0f, 360.0f, EnemyFunc::frameRatio());
}

void Obj::chooseNextWayPoint(Retry retry) {
    stuckWobble = false;
    RouteMgr* r = routes();
    if (!r) return;
    // The retry branch needs a running retryTimer, so a caller must set the timer before calling,
    // as searchAndWalk does.
    if (retry == Retry::Yes && retryTimer > 0) {
        // All three indices equal means no way point has been chosen since the start, so it goes
        // back to its home position.
        if (currentWayPoint == previousWayPoint && currentWayPoint == homeWayPoint) {
            walkTarget = homePosition;
            return;
        }
        WPEdgeSearchArg edge(position);
        if (r->getNearestEdge(edge) && edge.nearer) {
            // An open end with more than one link; the nearer first.
            WayPoint* pick = nullptr;
            for (WayPoint* end : {edge.nearer, edge.farther})
                if (isOpen(end) && totalLinks(*end) > 1 && end->index != currentWayPoint) {
                    pick = end;
                    break;
                }
            if (pick) {
                previousWayPoint = currentWayPoint;
                currentWayPoint = pick->index;
                walkTarget = pick->position;
            } else {
                // With no usable end nearby it backs straight away from where it faces.
                walkTarget = position - Vector3f(tableSin(faceDir), 0.0f, tableCos(faceDir)) * kBackOff;
            }
            return;
        }
    }
    WayPoint* current = r->getWayPoint(currentWayPoint);
    if (!current) QUTException::panic(kPanSource, 993, "Z2Assert");
    RouteCandidates candidates;
    for (WayPointLinks links(current, true); !links.isDone(); links.next()) {
        WayPoint* wp = r->getWayPoint(*links);
        // Closed points and dead ends are not offered, so wandering does not lead into them.
        if (isOpen(wp) && totalLinks(*wp) > 1) candidates.offer(wp);
    }
    const int count = candidates.count;
    if (count > 0) {
        int pick = int(pc_rand_fraction() * float(count));
        // Guards the top of the range: a fraction of 0.7 with 3 candidates gives 2, but a fraction
        // of 1 would give 3, one past the last.
        if (pick >= count) pick = count - 1;
        WayPoint* chosen = candidates[pick];
        // If the draw falls on the point it came from, it keeps the current one and a later call
        // draws again. Only when that is the sole candidate does it turn back.
        if (chosen->index != previousWayPoint || count == 1) {
            previousWayPoint = currentWayPoint;
            currentWayPoint = chosen->index;
            current = chosen;
        }
    }
    walkTarget = current->position;
}

// The radius is widened before the test, by the pellet's radius or to double without a pellet: 20
// becomes 40, tested as 1600. With a pellet in reach while walking, it also moves the thief to
// kStick, so the caller's state may have changed on return.
bool Obj::reachedTarget(float radius) {
    if (!isAlive() || life <= 0.0f) return false;
    Pellet* pellet = getHeldPellet();
    if (pellet)
        radius += pellet->getRadius();
    else
        radius *= 2.0f;
    if (!(radius * radius > distance2XZ(walkTarget, position))) return false;
    if (getStateID() == kWalk && pellet && distance2XZ(pellet->getPosition(), position) < radius * radius)
        transitTo(kStick);
    nearTargetCounter = 0;
    return true;
}

void Obj::searchAndWalk() {
    const EnemyParmsBase::Parms& p = general(*this);
    float speed = p.moveSpeed.value;
    float rate = p.turnSpeedRate.value;
    float maxTurn = p.turnSpeedMax.value;
    const bool tick = tickDue();
    // A square zone, tested per axis. A thief that lingers in it slows to half speed, and past
    // kNearReset the count starts over at full speed.
    if (std::fabs(walkTarget.x - position.x) < kind.nearZone && std::fabs(walkTarget.z - position.z) < kind.nearZone) {
        if (tick) ++nearTargetCounter;
        if (nearTargetCounter > kNearReset) nearTargetCounter = 0;
        if (nearTargetCounter > kNearSlow) speed *= 0.5f;
    } else {
        nearTargetCounter = 0;
    }
    if (retryTimer != 0) {
        rate = own().quickTurnRate.value;
        maxTurn = own().quickTurnMax.value;
    } else {
        Pellet* found = findTargetPellet();
        // The target is chosen anew on each call, and becomes null when nothing qualifies;
        // walkTarget then keeps its last value.
        targetCreature = found;
        if (found) walkTarget = found->getPosition();
    }
    EnemyFunc::walkToPosition(this, walkTarget, speed, rate, maxTurn);
    // On a slope it leans against it, a push that dies away on the flat.
    if (floorTriangle) {
        const Vector3f n = floorTriangle->trianglePlane.normal;
        // Raising the decay to the frame ratio makes the push fade equally fast at any frame rate.
        const float decay = std::pow(kSlopeDecay, EnemyFunc::frameRatio());
        // The floor's normal leans downhill, so the push takes the opposite sign and points
        // uphill. dragPellet uses the last push as well.
        slopePushX = n.x > kSlopeNormal ? -kSlopePush : n.x < -kSlopeNormal ? kSlopePush : slopePushX * decay;
        slopePushZ = n.z > kSlopeNormal ? -kSlopePush : n.z < -kSlopeNormal ? kSlopePush : slopePushZ * decay;
        velocity.x += slopePushX;
        velocity.z += slopePushZ;
    }
    if (retryTimer != 0 || !tick) return;
    if (++stuckCounter < kStuckTicks) return;
    if (distance2XZ(position, stuckReference) < kStuckDistance2) {
        // The timer must be set first, or chooseNextWayPoint would skip its retry branch. While it
        // runs, the thief turns quickly and looks for no pellets.
        retryTimer = kRetryTicks;
        targetCreature = nullptr;
        chooseNextWayPoint(Retry::Yes);
    }
    stuckReference = position;
    stuckCounter = 0;
}

void Obj::startRouteSearch(bool retry) {
    // The old handle is released first, otherwise the new one would overwrite it and its search
    // slot would stay taken.
    releaseRoute();
    stuckWobble = false;
    wobbleCounter = 0;
    wallPushX = wallPushZ = 0.0f;
    RouteMgr* r = routes();
    if (!r) QUTException::panic(kPanSource, 1756, "Z2Assert");
    WPEdgeSearchArg edge(position);
    if (!r->getNearestEdge(edge) || !edge.nearer)
        QUTException::panic(kPanSource, 1810, "Z2Assert: %s (type %d) finds no route at (%.0f, %.0f, %.0f)",
                            getCreatureName(), getEnemyTypeID(), position.x, position.y, position.z);
    WayPoint* first = edge.nearer;
    WayPoint* second = edge.farther ? edge.farther : edge.nearer;
    // The end nearer home, unless it is closed.
    WayPoint* start =
        distance2XZ(first->position, homePosition) <= distance2XZ(second->position, homePosition) ? first : second;
    WayPoint* other = start == first ? second : first;
    // Swapping keeps both ends known, though only start is used from here on.
    if (start->isFlag(WayPoint::kClosed)) std::swap(start, other);
    // With both ends open, height overrides nearness to home: a chosen end too far above or below
    // the thief is exchanged for the other.
    if (!first->isFlag(WayPoint::kClosed) && !second->isFlag(WayPoint::kClosed)) {
        if (start != first && std::fabs(second->position.y - position.y) > kRouteEndHeight)
            start = first;
        else if (start == first && std::fabs(first->position.y - position.y) > kRouteEndHeight)
            start = second;
    }
    previousWayPoint = currentWayPoint;
    currentWayPoint = start->index;
    walkTarget = start->position;
    if (!pathfinder) QUTException::panic(kPanSource, 1708, "Z2Assert");
    PathfindRequest request(start->index, homeWayPoint, retry ? kRetryFlags : kSearchFlags);
    // A handle of 0 means that no search slot was free; checkRouteSearch sees it and tries again.
    routeHandle = pathfinder->start(request);
}

// Meant to be polled: it answers true once the path is stored, and until then it restarts a search
// that failed or never began.
bool Obj::checkRouteSearch() {
    if (routeReady) return true;
    if (!pathfinder) return false;
    if (!routeHandle) {
        // Every search slot was busy: ask again.
        startRouteSearch(true);
        return false;
    }
    switch (pathfinder->check(routeHandle)) {
    case PathfindContext::kFound:
        pathfinder->getResultPath(routeHandle, path);
        pathCursor = path;
        routeReady = true;
        return true;
    case PathfindContext::kFailed:
        // The waiting motion is started only if it is not already playing, so repeated failures do
        // not set it back to its first frame.
        if (getCurrAnimIndex() != Motion::kWait) startMotion(Motion::kWait, nullptr);
        startRouteSearch(true);
        return false;
    default: return false;
    }
}

bool Obj::followRouteHome() {
    if (!routeReady) return false;
    const float homeRange = general(*this).homeRadius.value;
    float home2 = homeRange * homeRange;
    // Squared reaches: 30 for the thief and 50 for its pellet. After lingering too long they grow
    // to 60 and 75, and the home range becomes 60 whatever homeRadius says.
    float enemyZone = 900.0f;
    float pelletZone = 2500.0f;
    if (nearTargetCounter > kNearFar) {
        home2 = 3600.0f;
        enemyZone = 3600.0f;
        pelletZone = 5625.0f;
    }
    if (distance2XZ(position, homePosition) < home2) {
        releaseRoute();
        return true;
    }
    Pellet* pellet = getHeldPellet();
    const bool pelletIn = pellet && distance2XZ(pellet->getPosition(), walkTarget) < pelletZone;
    // Either the thief or its pellet reaching the way point is enough, as a wide pellet may arrive
    // while the thief is still outside.
    if (!(distance2XZ(position, walkTarget) < enemyZone) && !pelletIn) return false;
    nearTargetCounter = 0;
    if (currentWayPoint != homeWayPoint) {
        // The current point is looked up from the start of the path each time. If it is not on the
        // path, or is its last node, the next stop is the home way point.
        PathNode* node = path;
        while (node && node->wpIndex != currentWayPoint) node = node->nextOnPath;
        PathNode* after = node ? node->nextOnPath : nullptr;
        previousWayPoint = currentWayPoint;
        currentWayPoint = after ? after->wpIndex : homeWayPoint;
        if (WayPoint* wp = wayPointAt(currentWayPoint)) walkTarget = wp->position;
        return false;
    }
    walkTarget = homePosition;
    // pelletIn was measured against the old target, the home way point. A pellet still outside
    // that zone gives false, and the next calls head for the home position itself.
    return !pellet || pelletIn;
}

} // namespace Game::PanModokiBase
