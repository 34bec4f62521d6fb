#include "Game/Navi.h"

#include "Game/GameSystem.h"
#include "Game/NaviMgr.h"
#include "Game/Zibbi.h"
#include "ID32.h"

namespace Game {

Navi::Navi(int16_t index)
    : mIndex(index),
      mParms(&defaultNaviParms()),
      mFootmarks(new Footmarks),
      mPlate(new CPlate(kPlateSlots)),
      mFsm(new NaviFSM) {
    typeID = kTypeNavi;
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
        // A captain listed as down stays down through his birth.
        if (naviMgr->isListedDown(mIndex)) setAlive(false);
    }
    naviFlags = 0;
    notPlaced = 0;
    mIdleTime = 0.0f;
    nextThrowZibbi = nullptr;
    chargeTime = 0.0f;
    mFsm->start(this, NSID_Walk, nullptr);
    resetHealth();
    pluckChain = 0;
}

void Navi::onKill(CreatureKillArg*) { releaseShadow(); }

void Navi::transit(int id, StateArg* arg) {
    if (id == kStateFlick && arg) mStateSender = static_cast<NaviFlickArg*>(arg)->sender;
    mFsm->transit(this, id, arg);
}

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

void Navi::onKeyEvent(const SysShape::KeyEvent& event) {
    if (mCurrentState) currState()->onKeyEvent(this, event);
}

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
    if (!latest || now - latest->stamp > kTrailInterval || latest->stamp - now > kTrailInterval)
        mFootmarks->add(position);
}

void Navi::updatePlate() {
    mPlate->setPos(position, normalizeAngle(faceDir + kPi), velocity, 1.0f);
    mPlate->shape(mPlate->mUsed, 0.0f);
    mPlate->tickSqueeze();
}

} // namespace Game
