// How a pellet moves and comes to rest: the frame's update, the rigid-body
// and single-sphere paths, landing, the push that frees a stuck pellet, the
// way back after a fall out of the world and the placement after loading.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "FrameTiming.h"
#include "Game/Zibbi/AIConstants.h"
#include "Game/GameSystem.h"
#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemHole.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletState.h"
#include "Game/Map/PlatMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "Game/Map/WayPoint.h"
#include "ZSM/ObjMgr.h"
#include "Game/Map/seaMgr.h"
#include "efx/TObject.h"
#include "Game/Map/pathfinder.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "Quat.h"
#include "SysShape/Model.h"
#include "TexCaster.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "Sys/Sphere.h"
#include "sysMath.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game {

namespace {

// Advances a pellet by one frame and puts it in place when it is set down. In play, doAnimation
// runs updateMovement, which settles carrying, the state machine and the detail level before it
// moves the pellet as a sphere or as a rigid body. Both paths trace a sphere through the map and
// the platforms and leave the result in body.states[0], from which position and draw matrix are
// then copied. Pushes from outside arrive in collisionPush and are zeroed once a move has dealt
// with them. Placement resets the body and rebuilds its inertia, so whatever should outlast it
// must be written afterwards.
constexpr float kPelletMoveWallLimit = 0.70710677f; // sine of 45 degrees
constexpr float kPelletMoveFloorLimit = 0.6f;
constexpr uint8_t kPelletMoveFrontSide = 1;
constexpr uint8_t kPelletMoveTwoSided = 0;
constexpr float kDefaultBounce = 0.5f;
constexpr float kSlideDrag = 10.0f;
constexpr float kRestSpeed = 10.0f;
constexpr float kRestTurn = 100.0f;
constexpr float kStuckPush = 30.0f;
constexpr float kFallLimit = -500.0f;
constexpr float kRecoveryHeight = 100.0f;
constexpr float kSpotExclusion = 70.0f;
constexpr float kWallPushLimit = 0.5f;
constexpr int kWallPushRise = 2;
constexpr int kWallPushTop = 99;
// onBounce adds a size of 0 to 2, so landings use 14344 to 14346 and dives 14347 to 14349; the
// ranges meet without overlapping.
constexpr int kLandingSound = 14344;
constexpr int kDiveSound = 14347;
constexpr float kCasterFade = 0.5f;
constexpr int kTreasureCall = 16386;
constexpr PelletStateID kEncyclopediaState = PelletStateID::Zukan;
// The level-of-detail bits every cutscene actor keeps: seen in every view.
constexpr uint8_t kMovieActorDetail = 0x34;

// A null triangle means nothing was touched. floorNormal starts as straight up and can be read
// without a floor, but wallNormal means something only together with wall.
struct Trace {
    Sys::Triangle* wall = nullptr;
    Vector3f wallNormal;
    Sys::Triangle* floor = nullptr;
    Vector3f floorNormal{0.0f, 1.0f, 0.0f};
};

// One sphere moved through the map and then the platforms.
Trace pelletMoveTraceSphere(Pellet& p, Sys::Sphere& sphere, Vector3f& move, float bounce, float dt) {
    MoveInfo info;
    // Sphere and move go in by address, so the map's trace and then the platforms' work on the
    // same values. Callers read the outcome from sphere.center and move.
    info.sphere = &sphere;
    info.velocity = &move;
    info.bounceFactor = bounce;
    info.creature = &p;
    info.testMode = kPelletMoveFrontSide;
    info.wallLimit = kPelletMoveWallLimit;
    info.floorLimit = kPelletMoveFloorLimit;
    Trace out;
    if (mapMgr) mapMgr->traceMove(info, dt);
    // Saved before the platform trace, which shares info and may overwrite it. A platform's wall
    // is taken only when the map gave none.
    out.wall = info.wallTriangle;
    out.wallNormal = info.wallNormal;
    if (platMgr) {
        info.testMode = kPelletMoveTwoSided;
        platMgr->traceMove(info, dt);
        if (!out.wall && info.wallTriangle) {
            out.wall = info.wallTriangle;
            out.wallNormal = info.wallNormal;
        }
    }
    // Read after both traces, so a platform's floor, unlike its wall, can replace the map's.
    out.floor = info.floorTriangle;
    if (out.floor) out.floorNormal = info.floorNormal;
    return out;
}

// A zero vector comes back as zero instead of being divided by its length, so a pellet at rest
// simply has no direction.
Vector3f unitOrZero(const Vector3f& v) {
    const float l = v.length();
    return l > 0.0f ? v * (1.0f / l) : Vector3f();
}

} // namespace

void Pellet::updateWallPush(bool wall, const Vector3f& wallNormal, const Vector3f& move) {
    if (!isLifted()) {
        mWallPushCount = 0;
        return;
    }
    // Counting on due ticks keeps the rate free of the frame rate. The reset above stands before
    // this test, so a pellet that is put down loses its count at once.
    if (!frame_timing::tickDue()) return;
    // Moving into the wall or along it counts, and so does leaving it very slowly. Against normal
    // (0, 0, 1) a move of (0, 0, -20) gives -20 and counts; (0, 0, 5) gives 5 and does not.
    if (wall && wallNormal.dot(move) <= kWallPushLimit) {
        // The count climbs by 2 and falls by 1. It rises only from 99 or less, so it ends at 100
        // or 101 and stays within its byte.
        if (mWallPushCount <= kWallPushTop) mWallPushCount = uint8_t(mWallPushCount + kWallPushRise);
    } else if (mWallPushCount > 0) {
        --mWallPushCount;
    }
}

void Pellet::doAnimation() {
    if (mMgr && mMgr->onlyMovieActors() && !isMovieActor()) return;
    if (gameSystemInPlay()) updateMovement();
    if (mStateID == kEncyclopediaState || (!captureMatrix && !mBody && model)) animate();
    if (captureMatrix || mStateID == kEncyclopediaState) return;
    // The body's state is the source here and mPosition and baseMatrix are copies, so a change
    // made to mPosition alone is lost at this point.
    mPosition = body.states[0].position;
    baseMatrix.makeTQ(mPosition, body.states[0].orientation);
    placeParticles();
    if (!mBody && model && model->q3dModel) {
        // The matrix and the scale have to be in the model before calc, which works from them.
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->scale[0] = scale.x;
        model->q3dModel->scale[1] = scale.y;
        model->q3dModel->scale[2] = scale.z;
        model->q3dModel->calc();
    }
}

// An unlifted treasure or item calls from where it lies in story play, but
// not in a cave's sound scene nor while a cutscene plays.
void Pellet::callFromTheGround() {
    const int kind = getKind();
    if (gameSystemMode() != GAME_MODE_STORY || isLifted() || (kind != KindTreasure && kind != KindItem)) return;
    if ((moviePlayer && moviePlayer->isPlaying()) || gameSystemInCave()) return;
    playPelletSound(kTreasureCall);
}

void Pellet::updateDetail() {
    CreatureLODParm parm;
    updateLOD(parm);
    // 0x34 does not contain the value 2 that updateMovement tests, so these bits do not decide how
    // the actor is moved.
    if (isMovieActor()) lodFlags |= kMovieActorDetail;
}

void Pellet::animate() {
    if (!mAnimMgr) return;
    mAnimator.animate(mAnimStep);
    for (int i = 0; i < mMotionCount; ++i) mMotionAnimator.animate(1.0f);
}

void Pellet::updateMovement() {
    const float dt = systemFrameTime();
    const float h = mConfigHeight;
    // The sphere hangs below the position with its top at it: at y 100 and h 20 it reaches from 60
    // to 100.
    Sys::Sphere water(Vector3f(mPosition.x, mPosition.y - h, mPosition.z), h);
    mWaterBox = checkWater(mWaterBox, water);
    mInWater = mWaterBox != nullptr;
    if (mPickupDelay != 0 && frame_timing::tickDue()) --mPickupDelay;
    if (mSoundObj) mSoundObj->frameWork();
    callFromTheGround();

    Vector3f claimed;
    // Carriers steer the horizontal part, while v.y is kept so that gravity goes on. getVelocity
    // stands first in the test and so runs even when nobody holds the pellet.
    if (mCarryTarget.getVelocity(claimed, dt) && firstSticker) {
        Vector3f& v = body.states[0].velocity;
        v = Vector3f(claimed.x, v.y, claimed.z);
    } else if (!firstSticker) {
        mCarryTarget.reset();
    }

    if (isLifted()) {
        // Too few carriers are left: with a minimum of 5, a power of 4 ends the lift. Target and
        // velocity are cleared too, or the pellet would coast on at carrying speed.
        if (getTotalCarryPower() < getPelletConfigMin()) {
            endLift(false);
            mCarryTarget.reset();
            setVelocity(Vector3f());
        }
    } else {
        pushTowardCarriers();
    }
    updateCell();
    // Runs before the tests below, so a state change, a kill or a capture made by the state takes
    // effect in this same frame.
    if (mFsm) mFsm->exec(this);
    if (mStateID == kEncyclopediaState) {
        updateDetail();
        return;
    }
    updateDetail();
    if (!isAlive() || captureMatrix) return;

    // Depends on the lodFlags that updateDetail has just set. In DynamicsLod the choice can change
    // from frame to frame, so both paths have to leave body.states[0] fit for the other.
    const bool sphere = mDynamicsMode == DynamicsNever || (mDynamicsMode == DynamicsLod && (lodFlags & 2) != 0);
    mDynamicsActive = !sphere;
    if (sphere)
        moveAsSphere(dt);
    else
        moveAsBody(dt);
    updateKind();
}

void Pellet::moveAsSphere(float dt) {
    const float g = aiGravity();
    Vector3f start = mPosition;
    // This path does not turn the pellet, and spin left over from the rigid body would come back
    // when that path takes over again.
    body.states[0].angularVelocity = Vector3f();
    body.states[0].angularMomentum = Vector3f();
    // A lifted pellet is traced kLiftOffset below its position, and the same amount is added back
    // at the end.
    if (isLifted()) start.y -= kLiftOffset;

    Vector3f& v = body.states[0].velocity;
    // floorTriangle is still the last frame's here. A lifted pellet with a floor feels no gravity,
    // but one carried over an edge starts to fall on the next frame.
    if (!(isLifted() && floorTriangle)) v.y -= g * dt;
    Vector3f move = v;
    if (isPushable() && mSpecialType != SpecialKesto && !isLifted()) {
        move.x += collisionPush.x;
        move.z += collisionPush.z;
    }
    // Cleared even when the push was not used, so pushes on a lifted or unpushable pellet do not
    // pile up.
    collisionPush = Vector3f();

    Sys::Sphere s(start, 0.5f * mConfigHeight);
    const Trace trace = pelletMoveTraceSphere(*this, s, move, kDefaultBounce, dt);
    updateWallPush(trace.wall != nullptr, trace.wallNormal, move);
    v = move;

    if (!trace.floor) {
        floorTriangle = nullptr;
    } else {
        // Tested before floorTriangle is updated, so onBounce is called on the change from air to
        // floor and not on each frame of contact.
        if (!floorTriangle) onBounce(trace.floor);
        floorTriangle = trace.floor;
        floorNormal = trace.floorNormal;
        if (!isLifted()) {
            const Vector3f n = floorNormal;
            const Vector3f grav(0.0f, -g * dt, 0.0f);
            // Slows the part of the velocity along the floor and takes out gravity's pull down the
            // slope, so a pellet does not creep downhill. On flat ground with dt 1/30 the drag is
            // a third: a speed of 30 becomes 20.
            v = v - (v - n * v.dot(n)) * (kSlideDrag * dt) - (grav - n * grav.dot(n));
        }
    }
    Vector3f at = s.center;
    if (isLifted()) at.y += kLiftOffset;
    mPosition = at;
    body.states[0].position = at;
}

bool Pellet::restsOnGround(float dt) {
    const DynBodyState& s = body.states[0];
    const bool resting = mStateID == PelletState::Normal && hasContact && !isLifted() &&
                         s.velocity.length() < kRestSpeed && s.angularVelocity.length() < kRestTurn;
    if (!resting) return false;
    const float h = 0.5f * mConfigHeight;
    Sys::Sphere probe(Vector3f(mPosition.x, mPosition.y - h, mPosition.z), h);
    // The probe and this vector are locals and just the floor is read back, so the test does not
    // move the pellet. A bounce of 0 is enough for that.
    Vector3f down(0.0f, -aiGravity(), 0.0f);
    return pelletMoveTraceSphere(*this, probe, down, 0.0f, dt).floor != nullptr;
}

void Pellet::moveAsBody(float dt) {
    if (!isLifted()) applyContactFriction(parms().friction);
    // A pellet at rest skips the step altogether, so gravity and contacts cannot set it trembling.
    if (restsOnGround(dt)) return;
    DynBodyState& s = body.states[0];
    if (isPushable() && !isLifted()) {
        s.velocity.x += collisionPush.x;
        s.velocity.z += collisionPush.z;
    }
    // Gravity as a force is mass times acceleration, with the mass taken from invMass. The lower
    // bound keeps an invMass of 0 from dividing by zero.
    s.force = Vector3f(0.0f, -aiGravity() / std::max(body.invMass, 1e-6f), 0.0f);
    const Vector3f before = s.position;
    stepBody(0.5f * dt);
    stepBody(0.5f * dt);

    // stepBody has already moved the body, so its displacement is turned back into a velocity that
    // the trace can repeat from the old position: 3 units in 1/30 s give 90. A dt of 0 gives no
    // move.
    Vector3f move = dt > 0.0f ? (s.position - before) * (1.0f / dt) : Vector3f();
    // Kept because the trace can change move through its pointer; the wall push is judged by the
    // move as it was wanted.
    const Vector3f given = move;
    Sys::Sphere sphere(before, 0.5f * mConfigHeight);
    const Trace trace = pelletMoveTraceSphere(*this, sphere, move, kDefaultBounce, dt);
    updateWallPush(trace.wall != nullptr, trace.wallNormal, given);
    // Walls correct x and z only. The height stays as the rigid-body steps left it.
    s.position.x = sphere.center.x;
    s.position.z = sphere.center.z;

    const Vector3f q = collisionPush;
    const float speed = s.velocity.length();
    const float push = q.length();
    const Vector3f dir = unitOrZero(s.velocity);
    // Takes the push's length off the speed and keeps the direction: speed 50 with a push of 20
    // leaves 30. A push as long as the speed or longer takes nothing off, so the velocity is not
    // reversed.
    s.velocity = dir * (push < speed ? speed - push : speed);
    collisionPush = Vector3f();
}

void Pellet::onBounce(Sys::Triangle*) {
    const float r = mConfigRadius;
    // Both limits belong to the smaller size: radius 10 gives 0, 30 gives 1 and 31 gives 2.
    const int size = r > 30.0f ? 2 : r > 10.0f ? 1 : 0;
    // mLanded lets the splash happen once. The water branch sets it without calling onLanded,
    // which is kept for dry ground.
    if (mInWater) {
        if (!mLanded) {
            // Where it breaks the surface, sized by its carry radius.
            const Vector3f at = getPosition();
            efx::ArgScale dive(Vector3f(at.x, mWaterBox ? mWaterBox->getSeaLevel() : at.y, at.z), r);
            efx::TZudarurDive().create(&dive);
            playPelletSound(kDiveSound + size);
        }
        mLanded = true;
        return;
    }
    // A carcass leaves with mLanded still false, so it makes no landing sound and gets no onLanded
    // call.
    if (mLanded || getKind() == KindCarcass) return;
    playPelletSound(kLandingSound + size);
    mLanded = true;
    onLanded();
}

void Pellet::pushTowardCarriers() {
    if (mStuckCount > 9 && firstSticker) {
        Vector3f sum;
        int n = 0;
        for (Creature* c = firstSticker; c; c = c->nextSticker, ++n) sum += c->getPosition();
        // firstSticker is not null here, so n is at least 1. Carriers at x 0 and x 10 pull toward
        // x 5.
        const Vector3f centre = sum * (1.0f / float(n));
        body.states[0].velocity += unitOrZero(centre - mPosition) * kStuckPush;
    }
    // Zeroed on each call, pushed or not, so the count has to pass 9 between two calls.
    mStuckCount = 0;
}

namespace {

// An open waypoint with no cave hole or geyser within 70 on the ground.
class NotOff final : public WPCondition {
public:
    bool satisfy(WayPoint* wp) override {
        if (wp->isFlag(WayPoint::kClosed)) return false;
        return !near(wp->position);
    }

private:
    static bool within(const Vector3f& a, const Vector3f& b) {
        const float dx = a.x - b.x, dz = a.z - b.z;
        // Height is ignored and squares are compared, which saves the root. Offsets of 42 and 56
        // give 1764 + 3136 = 4900, exactly 70 away, and that no longer counts as near.
        return dx * dx + dz * dz < kSpotExclusion * kSpotExclusion;
    }
    static bool near(const Vector3f& at) {
        if (ItemHole::mgr)
            for (ItemHole::Item* hole : ItemHole::mgr->items)
                if (hole && within(hole->getPosition(), at)) return true;
        if (ItemBigFountain::mgr)
            for (ItemBigFountain::Item* geyser : ItemBigFountain::mgr->items)
                if (geyser && within(geyser->getPosition(), at)) return true;
        return false;
    }
};

} // namespace

void Pellet::simulate(float) {
    if (mPosition.y >= kFallLimit || !Pathfinder::routeMgr) return;
    NotOff open;
    WPSearchArg arg(mPosition, &open, false, 0.0f);
    WayPoint* wp = Pathfinder::routeMgr->getNearestWayPoint(arg);
    // With no open waypoint the pellet stays where it is, and the next call tries again.
    if (!wp) return;
    Vector3f at = wp->position;
    // The pellet comes back 100 above the map's ground and drops the rest: ground at 20 puts it at
    // 120. Without a map the waypoint's own height is used.
    at.y = (mapMgr ? mapMgr->getMinY(at) : at.y) + kRecoveryHeight;
    setPosition(at, false);
}

void Pellet::placeAwayFromGoals() {
    if (!Pathfinder::routeMgr) return;
    WPSearchArg any(mPosition, nullptr, false, 0.0f);
    WayPoint* nearest = Pathfinder::routeMgr->getNearestWayPoint(any);
    WPExcludeSpot spot;
    // If the nearest waypoint already passes the spot's test, the pellet keeps its place; the
    // second search is for those that fail it.
    if (!nearest || spot.satisfy(nearest)) return;
    WPSearchArg away(mPosition, &spot, false, 0.0f);
    WayPoint* wp = Pathfinder::routeMgr->getNearestWayPoint(away);
    if (!wp) return;
    // The position is the middle of the pellet, so it goes half its height above the waypoint: 20
    // for a height of 40.
    setPosition(Vector3f(wp->position.x, wp->position.y + 0.5f * mConfigHeight, wp->position.z), false);
}

void Pellet::onSetPosition(const Vector3f& position) {
    // Has to come first, since onDynamicsPlaced builds the body and the bounding sphere from
    // mPosition.
    mPosition = position;
    onDynamicsPlaced();
}

bool Pellet::buriesAtPlacement() {
    const int mode = gameSystemMode();
    if (mode == GAME_MODE_ENCYCLOPEDIA || captureMatrix || mDugOut) return false;
    const bool versus = mode == GAME_MODE_VERSUS;
    const float depth = parms().depth;
    // With a depth, pellets are buried except red and blue marbles in versus. Without one, only
    // the yellow marble in versus qualifies, and not while it is in ScaleAppear.
    const bool buried = depth > 0.0f
                            ? !(versus && (mSpecialType == SpecialMarbleRed || mSpecialType == SpecialMarbleBlue))
                            : versus && mSpecialType == SpecialMarbleYellow && mStateID != PelletState::ScaleAppear;
    if (!buried) return false;
    // The depth curve is read at depth / "depth_max": without a positive
    // maximum there is no curve to read.
    if (!(parms().depthMax > 0.0f)) {
        std::printf("pellet %s: no positive depth_max, not buried\n", mConfigName);
        return false;
    }
    return true;
}

void Pellet::onDynamicsPlaced() {
    // Asked before the body is reset, so a position changed by the hook is the one the body gets.
    // A hook that returns false is a panic; with no hook the pellet is placed as it stands.
    if (buriesAtPlacement() && buryHook && !buryHook(*this))
        QUTException::panic("plugProjectTervaneU/pelletMgr", __LINE__, "がっかり\n");
    body.reset(mPosition, Vector3f());
    baseMatrix = body.transform;
    mBoundingSphere.center = mPosition;
    placeParticles();
    body.invMass = 1.0f;
    mImpulseScale = mSpecialType == SpecialKesto ? 0.1f : 0.0f;
    const PelletParms& p = parms();
    float s = p.inertiaScaling;
    if (s == 0.0f) {
        // Mended in the shared record, so that the config logs it once.
        std::printf("pellet %s: inertiascaling 0, 1 used\n", mConfigName);
        s = 1.0f;
        if (mParms) mParms->inertiaScaling = s;
    }
    // A solid cylinder of radius r/s and height h/s on its axis. The body
    // keeps the inverse; a row of no inertia keeps the reset's.
    const float a = (p.radius / s) * (p.radius / s);
    const float b = (p.height / s) * (p.height / s) / 12.0f + a / 4.0f;
    Matrix34f& inverse = body.invInertiaBody;
    // Radius 12, height 24 and s 1 give a = 144 and b = 48 + 36 = 84, so the rows are divided by
    // 84, 72 and 84. The middle one belongs to the cylinder's own axis, y.
    const float rows[3] = {b, a / 2.0f, b};
    // Divides in place and so relies on the reset above; a second pass without it would divide
    // twice.
    for (int r = 0; r < 3; ++r)
        if (rows[r] > 0.0f)
            for (int c = 0; c < 3; ++c) inverse.m[r][c] /= rows[r];
    mPlaced = true;
}

void Pellet::updateTrMatrix() {
    if (captureMatrix) return;
    mPosition = body.states[0].position;
    baseMatrix.makeTQ(mPosition, body.states[0].orientation);
}

void Pellet::setOrientation(const Matrix34f& m) {
    Quat q;
    q.fromMatrix(m);
    q.normalise();
    body.states[0].orientation = q;
    baseMatrix.makeTQ(mPosition, q);
    body.transform = baseMatrix;
    const bool up = m.m[1][1] > 0.0f;
    // An upright pellet takes its facing from the matrix's third column, one on its head from the
    // first.
    const float a = up ? m.m[0][2] : m.m[0][0];
    const float b = up ? m.m[2][2] : m.m[2][0];
    // Rounding can carry b just past 1, where the arc cosine has no value. The result lies between
    // 0 and pi, so the sign of a picks the side: a = -1 with b = 0 gives minus a quarter turn.
    const float angle = checkedAcos(std::clamp(b, -1.0f, 1.0f));
    mFaceDir = normalizeAngle(a < 0.0f ? -angle : angle);
}

void Pellet::setFaceDir(float angle) {
    mFaceDir = angle;
    // Turns about the pellet's present up axis and so keeps its tilt; the axis is read before
    // baseMatrix is overwritten.
    baseMatrix.makeFromUpAndAngle(upAxis().normalised(), angle);
    baseMatrix.setTranslation(mPosition);
    // The quaternion has to follow, because doAnimation rebuilds baseMatrix from it and would
    // otherwise undo the turn.
    body.states[0].orientation.fromMatrix(baseMatrix);
    body.transform = baseMatrix;
}

void Pellet::setupTexCaster() {
    if (mTexCaster || (getKind() != KindTreasure && getKind() != KindItem) || !TexCaster::Mgr::instance) return;
    const float angle = pc_rand_fraction() * kTwoPi;
    mTexCaster = TexCaster::Mgr::instance->makeCaster(mPosition, 2.0f * mConfigRadius, angle);
    if (!mTexCaster) return;
    // A captured pellet starts with its caster cleared, the others fade theirs in.
    if (captureMatrix)
        mTexCaster->clear();
    else
        mTexCaster->fadeIn(kCasterFade);
}

void Pellet::initParticles() {
    const PelletParms& p = parms();
    const int count = p.numParticles;
    centreLocal = Vector3f();
    mParticleCount = 0;
    freeParticles();
    if (count <= 0) return;
    const bool simple = p.particleType == "simple";
    const float half = 0.5f * p.height;
    // Types other than "simple" get one more particle at the centre, so a count of 8 allocates 9.
    // They also run as a full rigid body at any detail level.
    const int total = simple ? count : count + 1;
    if (!simple) {
        mDynamicsMode = DynamicsFull;
        mDynamicsActive = true;
    }
    if (!allocParticles(total)) return;
    const bool tall = simple && p.radius < p.height;
    // A tall pellet gets a low ring of small spheres: radius 12 and height 30 give k 10, rr 2 and
    // y -5, so the ring's underside is at -15, the pellet's bottom. A flat one of radius 20 and
    // height 10 gives k 5, rr 15 and y 0.
    const float k = tall ? std::min(10.0f, half) : half;
    const float rr = p.radius - k;
    const float y = tall ? -(half - k) : 0.0f;
    Vector3f sum;
    int i = 0;
    for (DynParticle* q = particles; q; q = q->next, ++i) {
        if (i < count) {
            // Spreads the ring evenly over a full turn: with a count of 4 the particles stand 90
            // degrees apart.
            const float angle = kTwoPi * float(i) / float(count);
            q->localPosition = Vector3f(rr * tableSin(angle), y, rr * tableCos(angle));
        } else {
            q->localPosition = Vector3f();
        }
        q->radius = k;
        sum += q->localPosition;
    }
    centreLocal = sum * (1.0f / float(total));
    // Set last, so a failed allocation leaves the count at 0.
    mParticleCount = total;
}

} // namespace Game
