/*
 * Runs a captain's body around his state machine: birth resets him and starts the machine, and
 * collisions, wall hits and key events are passed on to whichever state is current. Until a state
 * is set these events do nothing. Movies bypass the stick and write his position and velocity
 * directly, while the plate that holds his squad is placed from his position and facing.
 */
#include "Game/Navi.h"

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "Game/NaviMgr.h"
#include "Game/NaviState.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiAI/ActFormation.h"
#include "Game/ZibbiState.h"
#include "ID32.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/Model.h"

namespace Game {

namespace {
constexpr const char* kSource = "src/plugProjectTervaneU/navi";
} // namespace

// The machine, plate and trail are made once and live until the destructor. onInit only resets and
// restarts, so it can run again without allocating them anew.
Navi::Navi(int16_t index)
    : mIndex(index),
      mParms(&defaultNaviParms()),
      mFootmarks(new Footmarks),
      mPlate(new CPlate(kPlateSlots)),
      mFsm(new NaviFSM) {
    typeID = kTypeNavi;
    // A new pool of captains starts with no headset view in any of them.
    firstPersonCaptain[0] = firstPersonCaptain[1] = nullptr;
    mFsm->init(this);
    mFootmarks->alloc(kTrailPoints);
}

Navi::~Navi() {
    delete mFsm;
    delete mPlate;
    delete mFootmarks;
}

void Navi::onInit(CreatureInitArg*) {
    swarmFrames = 0;
    stuckZibbiCount = 0;
    dismissTimer = 0;
    pluckHoldTimer = 0;
    invincibleTimer = 0;
    formationAngle = 0.0f;
    vsSprays[0] = vsSprays[1] = 0;
    resetForBirth();
    if (naviMgr) {
        naviMgr->createModels(this);
        // The collision parts hang on the model's joints, so createModels has to come first, and a
        // captain left without a model gets no tree.
        if (model && naviMgr->collPartFactory) buildCollision(naviMgr->collPartFactory);
        // A captain listed as down stays down through his birth.
        if (naviMgr->isListedDown(mIndex)) setAlive(false);
    }
    naviFlags = 0;
    notPlaced = 0;
    mIdleTime = 0.0f;
    nextThrowZibbi = nullptr;
    chargeTime = 0.0f;
    whistle.init(this);
    mFsm->start(this, NSID_Walk, nullptr);
    resetHealth();
    pluckChain = 0;
}

void Navi::onKill(CreatureKillArg*) { releaseShadow(); }

void Navi::buildCollision(CollPartFactory* factory) {
    ownCollTree.createFromFactory(model, factory, nullptr);
    if (!ownCollTree.root) QUTException::panic(kSource, __LINE__, "ザンーー（・д・）−−ネン\n");
    ownCollTree.attachModel(model);
    // A part file may name a joint this model lacks: with 10 joints, index 10 or above is replaced
    // by kHandJoint.
    if (CollPart* hand = ownCollTree.getCollPart(makeID32("rhnd")); hand && hand->jointIndex >= model->jointCount)
        hand->jointIndex = kHandJoint;
}

// Puts the living squad members into the demo wait, passing over empty slots and the Gloamlet
// kind. A member whose state refuses that change is sent to walk first, so the wait is then
// entered from there.
void Navi::setSquadDemoWait() {
    for (int i = 0; i < mPlate->mUsed; ++i) {
        Creature* member = mPlate->mSlots[i].creature;
        if (!member || !member->isZibbi() || !member->isAlive()) continue;
        auto* zibbi = static_cast<Zibbi*>(member);
        if (zibbi->mKind == Zibbi::Gloamlet) continue;
        auto* state = static_cast<ZibbiState*>(zibbi->mCurrentState);
        if (state && !state->acceptsTransit(zibbi, Zibbi::kStateDemoWait))
            zibbi->mFsm->transit(zibbi, Zibbi::kStateWalk, nullptr);
        zibbi->mFsm->transit(zibbi, Zibbi::kStateDemoWait, nullptr);
    }
}

void Navi::getShadowParam(ShadowParam& out) {
    out.position = position;
    out.position.y += 0.5f;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 10.0f;
    out.radius = 4.0f;
}

void Navi::onEndMovie(bool) {
    naviFlags &= ~kFlagInMovie;
    if (model && animMgr) startMotion(kMotionStand, kMotionStand, nullptr, nullptr);
}

// All three motions are cleared so that no old speed or push carries him off the new spot.
// previousPosition is copied before onSetPosition is given the point.
void Navi::movieSetTranslation(const Vector3f& point, float facing) {
    velocity = targetVelocity = collisionPush = Vector3f();
    previousPosition = position;
    onSetPosition(point);
    faceDir = facing;
}

// Meant to be called again until it returns true, as each call only aims the velocity from where
// he stands now. Arrival is judged on the ground plane within 20 units, 400 being the square:
// offsets 12 and 15 give 369 and arrive, 12 and 16 give exactly 400 and do not.
bool Navi::movieGotoPosition(const Vector3f& point) {
    const float dx = point.x - position.x;
    const float dz = point.z - position.z;
    if (dx * dx + dz * dz < 400.0f) {
        velocity = targetVelocity = Vector3f();
        return true;
    }
    Vector3f way = point - position;
    way.normalise();
    velocity = way * (0.5f * mParms->naviParms.p004.value);
    return false;
}

void Navi::transit(int id, StateArg* arg) {
    // The sender is stored before the change of state, so it is in place when the flick state
    // begins. An argument given with kStateFlick has to be a NaviFlickArg.
    if (id == kStateFlick && arg) mStateSender = static_cast<NaviFlickArg*>(arg)->sender;
    mFsm->transit(this, id, arg);
}

// A captain waiting to throw adds the weight of the one in his hand: a base of 1 becomes 2, or 3
// for the heavy colour.
int Navi::getSeesawWeight() {
    int weight = mParms->naviParms.q009.value;
    if (getStateID() == kStateThrowWait && heldZibbiState == kHeldZibbiState)
        weight += heldZibbiColour == kHeavyColour ? 2 : 1;
    return weight;
}

void Navi::onStickStart(Creature* creature) {
    if (creature && creature->isZibbi()) ++stuckZibbiCount;
}

void Navi::onStickEnd(Creature* creature) {
    // onInit zeroes the count, so an end whose start came before that must not take it below zero.
    if (creature && creature->isZibbi() && stuckZibbiCount > 0) --stuckZibbiCount;
}

bool Navi::ignoresCollisionWith(Creature* creature) {
    return mCurrentState && currState()->ignoresCollisionWith(this, creature);
}

void Navi::getLODSphere(Sys::Sphere& out) {
    out.center = boundingSphere.center;
    out.radius = 24.0f;
}

void Navi::onWallHit(Vector3f& normal) {
    if (mCurrentState) currState()->onWallHit(this, normal);
}

void Navi::bounceCallback(Sys::Triangle* triangle) {
    if (mCurrentState) currState()->onGroundHit(this, triangle);
}

void Navi::collisionCallback(CollEvent& event) {
    if (mCurrentState) currState()->onCreatureHit(this, event);
}

void Navi::onKeyEvent(const SysShape::KeyEvent& event) {
    if (mCurrentState) currState()->onKeyEvent(this, event);
}

// Steering and idling are judged apart, so a slight push can end the idle time without counting as
// steering. Any input that is not neutral sets the idle time back to zero.
void Navi::setStick(const Vector3f& stick, float frameTime) {
    mStick = stick;
    mSteering = stick.length() > kSteeringStick;
    if (isStickNeutral()) {
        mIdleTime += frameTime;
    } else {
        mIdleTime = 0.0f;
    }
    mIdle = isStickNeutral();
}

void Navi::updateTrail() {
    int now = gameSystem ? gameSystem->mFrameCounter : 0;
    Footmark* latest = mFootmarks->get(0);
    // The second comparison catches a frame counter that went back: with a stamp of 5000 and a
    // counter of 0, the first difference is -5000 and would add no point for a long time.
    if (!latest || now - latest->stamp > kTrailInterval || latest->stamp - now > kTrailInterval)
        mFootmarks->add(position);
}

void Navi::updatePlate() {
    // Adding half a turn points the plate away from his facing, so the squad gathers behind him.
    mPlate->setPos(position, normalizeAngle(faceDir + kPi), velocity, 1.0f);
    mPlate->shape(mPlate->mUsed, 0.0f);
    mPlate->tickSqueeze();
}

void NaviThrowWaitState::placePlate(Navi* navi) {
    CPlate* plate = navi->mPlate;
    plate->setPos(navi->position, normalizeAngle(navi->faceDir + kPi), navi->velocity, 1.0f);
    for (void* c = plate->getStart(); c != plate->getEnd(); c = plate->getNext(c)) {
        Creature* member = plate->get(c);
        if (!member || !member->isZibbi()) continue;
        Zibbi* zibbi = static_cast<Zibbi*>(member);
        // The cast below holds only for a member whose current action is the formation one; the
        // others are left to what they are doing.
        if (zibbi->getCurrActionID() == ZibbiAI::ACT_Formation)
            static_cast<ZibbiAI::ActFormation*>(zibbi->getCurrAction())->startReform();
    }
}

} // namespace Game
