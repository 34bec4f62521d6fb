// A pellet's life: birth from its config, death back into its pool, lifting
// and putting down, being held on a matrix, its save, its pop-up and its
// drawing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CollInfo.h"
#include "Game/GameSystem.h"
#include "ZSM/ObjMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletState.h"
#include "Game/Pellets/PelletView.h"
#include "Game/Sections/VsGameSection.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "Game/ShadowMgr.h"
#include "Radar.h"
#include "Stream.h"
#include "SysShape/Model.h"
#include "src/plugProjectTervaneU/items/modelViews.h"
#include "src/plugProjectTervaneU/system/systemFrameTime.h"

namespace Game {

namespace {

constexpr const char* kPelletSource = "plugProjectTervaneU/pelletMgr";
constexpr const char* kNoConfigName = "no config pellet";
// A config whose "min" is 128 is never to be lifted.
constexpr int kUnliftableMin = 128;
constexpr int kUnliftableOverride = 1000;
constexpr float kAnimFrameRate = 30.0f;
constexpr int kRadarTreasure = 16;
constexpr int kRadarItem = 18;
constexpr uint8_t kHeldPickupDelay = 90;

// The defaults a pellet without a config reads.
const PelletParms kNoParms;

[[noreturn]] void assertFailed(int line) { QUTException::panic(kPelletSource, line, "Z2Assert"); }

// Without a manager this is 0, which also pulls the minimum of a pellet born with limitToMap down
// to 0.
int zibbisOnMap() { return zibbiMgr ? zibbiMgr->liveCount : 0; }

// Whole names are compared, so a longer name that only begins with one of these stays SpecialNone.
uint8_t specialTypeOf(const char* name) {
    struct Named {
        const char* name;
        uint8_t type;
    };
    // The exact names are tried after the prefixes, the later winning.
    static constexpr Named kExact[] = {{"be_dama_yellow_l", Pellet::SpecialMarbleYellow},
                                       {"be_dama_red_l", Pellet::SpecialMarbleRed},
                                       {"be_dama_blue_l", Pellet::SpecialMarbleBlue},
                                       {"flower_red", Pellet::SpecialFlowerRed}};
    uint8_t type = Pellet::SpecialNone;
    if (std::strcmp(name, "wemsy") == 0) type = Pellet::SpecialWemsy;
    if (std::strcmp(name, "kesto") == 0) type = Pellet::SpecialKesto;
    for (const Named& n : kExact)
        if (std::strcmp(name, n.name) == 0) type = n.type;
    return type;
}

} // namespace

// These hooks start out null. The carry pop-up code tests its two before calling them, so a pellet
// can be carried without any pop-up.
Pellet::BuryHook Pellet::buryHook = nullptr;
Pellet::CarryInfoAppear Pellet::carryInfoAppear = nullptr;
Pellet::CarryInfoDisappear Pellet::carryInfoDisappear = nullptr;

// The pellet owns its state machine: it is created here and deleted in the destructor.
Pellet::Pellet() : mFsm(new PelletFSM) {
    typeID = kTypePellet;
    mFsm->init(this);
}

Pellet::~Pellet() {
    freeParticles();
    delete mFsm;
}

// Falls back to the shared defaults, so callers can read parameters without testing mParms first.
const PelletParms& Pellet::parms() const { return mParms ? *mParms : kNoParms; }

// mConfigName keeps the pointer and not a copy of the text, so the found name must stay valid as
// long as the pellet uses it. mParms has to be set before parms() is called below, or the copied
// sizes would come from the former record.
void Pellet::setConfig(const PelletKeeper::Found& found) {
    mConfig = found.config;
    mParms = found.parms;
    mConfigName = found.name ? found.name : "";
    mConfigIndex = found.index;
    const PelletParms& p = parms();
    mConfigMin = p.min;
    mConfigMax = p.max;
    mConfigHeight = p.height;
    mConfigRadius = p.pRadius;
    mConfigBodyRadius = p.radius;
}

// --- birth and death ----------------------------------------------------------

namespace {

// A pellet object is reused by later births without its constructor running again, so whatever a
// former life left behind is wiped here. An override of -1 means that none is set.
void clearBirthState(Pellet& p) {
    p.mWallPushCount = 0;
    p.mMinOverride = p.mMaxOverride = -1;
    p.mLanded = p.mInWater = false;
    p.mPickupDelay = 0;
    p.mStuckCount = 0;
    p.mSlotAngle = 0.0f;
    p.floorTriangle = nullptr;
    p.hasContact = p.hadContact = 0;
    p.mFaceDir = 0.0f;
    p.mAnimStep = 0.0f;
    p.mDugOut = false;
    p.mLiftFlags = 0;
    p.mCarryInfo = nullptr;
    p.captureMatrix = nullptr;
    p.mCarryStrength = 0.0f;
}

void startState(Pellet& p, int selector) {
    static constexpr PelletStateID kStateBySelector[] = {PelletStateID::Normal, PelletStateID::Appear,
                                                         PelletStateID::ScaleAppear, PelletStateID::Zukan};
    // Selectors outside 0 to 3 fall back to ScaleAppear, so 2 and 7 act alike. Only selector 0
    // starts at full size; the others start at a hundredth of it.
    const PelletStateID id = selector >= 0 && selector <= 3 ? kStateBySelector[selector] : PelletStateID::ScaleAppear;
    const float s = selector == 0 ? 1.0f : 0.01f;
    p.scale = Vector3f(s, s, s);
    // Cleared so that the new life does not start out from the state in which the last one ended.
    p.mCurrentState = nullptr;
    p.transitState(id);
}

} // namespace

// The order of the steps counts: the config is applied before the shadow, model, animations,
// dynamics and slots, which all read it, and the pellet is marked alive only when these are done.
void Pellet::onInit(CreatureInitArg* arg) {
    clearBirthState(*this);
    if (!arg) assertFailed(__LINE__);
    PelletInitArg* init = static_cast<PelletInitArg*>(arg);
    startState(*this, init->stateSelector);
    for (int& c : mColourCarriers) c = 0;
    mOtherCarriers = 0;
    mCarriers = 0;
    mConfigIndex = init->configIndex;

    PelletKeeper::Found found;
    // When there is no manager, no name or no matching config, the config fields keep the values
    // they had.
    if (mMgr && init->name && mMgr->findConfig(init->name, found)) setConfig(found);
    const PelletParms& p = parms();
    // With bit 0 of the code set, the shadow is left out here; startLift adds it and endLift takes
    // it away again.
    if ((p.code & 1) == 0) addShadow();

    if (init->limitToMap) mMinOverride = std::min(p.min, zibbisOnMap());
    // An explicit pair overrides the map limit, but only if both numbers are given. With a config
    // minimum of 20 and 12 on the map the override is 12; a pair of 5 and 10 replaces it with 5
    // and 10.
    if (init->minimum != -1 && init->maximum != -1) {
        mMinOverride = init->minimum;
        mMaxOverride = init->maximum;
    }
    mColour = int16_t(init->colour);
    mSpecialType = specialTypeOf(mConfigName);

    // With modelSupplied set, the caller must have put the model in place beforehand, since the
    // steps below already measure it.
    if (!init->modelSupplied) {
        model = mMgr ? mMgr->createModel(mConfigIndex, mPoolIndex) : nullptr;
        onModelCreated();
    }
    mAnimMgr = model && mMgr ? mMgr->getAnimMgr(mConfigIndex) : nullptr;
    mLODRadius = model ? 2.0f * model->getRoughBoundingRadius() : p.radius;
    // Until the manager's collision gives a better one.
    mBoundingSphere.radius = model ? 0.5f * mLODRadius : p.radius;
    startAnimations();
    if (mMgr) mMgr->setupCollision(*this);

    setDynamicsMode();
    for (Creature*& slotOwner : mSlotOwners) slotOwner = nullptr;
    // A positive override replaces the config's maximum, and the result is held between one slot
    // and kMaxSlots.
    const int max = mMaxOverride > 0 ? mMaxOverride : p.max;
    mSlotCount = int16_t(std::clamp(max, 1, kMaxSlots));
    // Comes after the slot count on purpose: the override of 1000 must not widen the slots, only
    // put the needed number out of reach.
    if (p.min == kUnliftableMin) mMinOverride = mMaxOverride = kUnliftableOverride;

    initParticles();
    onInitKind(init);
    if (getKind() == KindTreasure) Radar::Mgr::attach(this, kRadarTreasure, 0);
    if (getKind() == KindItem) Radar::Mgr::attach(this, kRadarItem, 0);
    setAlive(true);
    // The battle keeps its yellow marbles by these two notices.
    if (gameSystemMode() == GAME_MODE_VERSUS) {
        // Sent at the very end, so the receiving section meets a pellet that is alive and fully
        // set up.
        GameMessagePelletBorn born(this);
        sendToCurrentSection(born);
    }
}

// Starts the animation with a step of zero; startLift supplies the real step later. A pellet
// without an animation manager has no motions at all.
void Pellet::startAnimations() {
    mMotionCount = 0;
    if (!mAnimMgr) return;
    mAnimator.startAnim(0, this);
    mAnimStep = 0.0f;
    if (parms().numPmotions > 0) {
        mMotionCount = uint8_t(parms().numPmotions);
        mMotionAnimator.startAnim(0, nullptr);
        mMotionAnimator.startAnim(1, this);
    }
    if (gameSystemMode() == GAME_MODE_ENCYCLOPEDIA && mSpecialType == SpecialWemsy) mAnimStep = kAnimFrameRate;
}

// Any word other than "never" and "lod", an empty one included, means full dynamics.
void Pellet::setDynamicsMode() {
    const std::string& mode = parms().dynamics;
    mDynamicsMode = DynamicsFull;
    mDynamicsActive = true;
    if (mode == "never") {
        mDynamicsMode = DynamicsNever;
        mDynamicsActive = false;
        // The shared record changes for every pellet of this config.
        if (mParms) mParms->numParticles = 0;
    } else if (mode == "lod") {
        mDynamicsMode = DynamicsLod;
    }
}

// Without a state machine only the state's number is recorded, and no state object is entered.
void Pellet::transitState(PelletStateID id, StateArg* arg) {
    if (mFsm)
        mFsm->transit(this, id, arg);
    else
        mStateID = id;
}

// Marks the pellet dead before telling the section, so whoever counts living pellets on that
// notice no longer sees this one. Collision parts, pop-up, body and radar entry are all let go
// here, because the object may be born again.
void Pellet::onKill(CreatureKillArg* arg) {
    if (gameSystemMode() == GAME_MODE_VERSUS) {
        mCurrentState = nullptr;
        transitState(PelletState::Normal);
    }
    setAlive(false);
    delShadow();
    if (gameSystemMode() == GAME_MODE_VERSUS) {
        GameMessagePelletDead dead(this);
        sendToCurrentSection(dead);
    }
    baseMatrix.makeIdentity();
    if (model) {
        scale = Vector3f(1.0f, 1.0f, 1.0f);
        mBoundingSphere = Sys::Sphere(Vector3f(), 128000.0f);
    }
    freeParticles();
    releaseCollision();
    if (mMgr) mMgr->kill(*this);
    auto* pelletKill = dynamic_cast<PelletKillArg*>(arg);
    // The cast gives null for a null argument, so kill(nullptr) is an ordinary death and not a
    // removal. In versus mode the red flower is removed however it dies.
    const bool removed = (pelletKill && pelletKill->removes) ||
                         (gameSystemMode() == GAME_MODE_VERSUS && mSpecialType == SpecialFlowerRed);
    if (removed && mMgr) mMgr->markRemoved(*this);
    releaseCarryInfo();
    forgetBody();
    if (getKind() == KindTreasure || getKind() == KindItem) Radar::Mgr::detach(this);
}

// --- lifting --------------------------------------------------------------------

namespace {

// A pellet without dynamics counts as upright whatever its axis says; others can lie upside down,
// which flips the sign of the lift offset.
bool standsUpright(Pellet& p) { return p.mDynamicsMode == Pellet::DynamicsNever || p.upAxis().y > 0.0f; }

void moveParticleHeights(Pellet& p, float dy) {
    for (DynParticle* q = p.particles; q; q = q->next) q->localPosition.y += dy;
}

} // namespace

// Raises the pellet by kLiftOffset and moves its particles the same distance the other way in
// local space, so they stay at ground level. If the offset were 4, an upright pellet would rise by
// 4 and its particles' local y would drop by 4; upside down, both signs flip.
void Pellet::startLift() {
    // A repeated call must do nothing, or the offset would be added twice.
    if (isLifted()) return;
    if (parms().code & 1) addShadow();
    if (!mAnimMgr) {
        // Without animations of its own, the pellet has its body play the carry motion.
        if (mBody) mBody->viewStartCarryMotion();
    } else if ((mAnimFlags & AnimRestartOnLift) == 0) {
        // Skipped while AnimRestartOnLift is set: the motion is then left running, and onKeyEvent
        // restarts it.
        mAnimator.startAnim(0, this);
        // The step is in animation frames per update: at 30 frames a second and a frame time of
        // 1/60, it is 0.5.
        mAnimStep = kAnimFrameRate * systemFrameTime();
    }
    const float sign = standsUpright(*this) ? 1.0f : -1.0f;
    const Vector3f up = upAxis().normalised() * (kLiftOffset * sign);
    const Vector3f raised = mPosition + up;
    mPosition = raised;
    body.states[0].position = raised;
    moveParticleHeights(*this, -kLiftOffset * sign);
    // LiftedBefore outlasts endLift and is cleared at birth, so later lifts in the same life take
    // the other branch.
    if ((mLiftFlags & LiftedBefore) == 0) {
        onFirstLift();
        mLiftFlags |= LiftedBefore;
    } else {
        onLiftAgain();
    }
    mLiftFlags |= LiftNow;
}

// Puts the particles back but does not lower the position. With keepMotion the carry motion goes
// on and the shadow stays, even for a pellet that has one only while lifted.
void Pellet::endLift(bool keepMotion) {
    if (!isLifted()) return;
    mCarryTarget.reset();
    mCarryTeam = kNeutralTeam;
    onDrop();
    if (!keepMotion) {
        stopCarryMotion();
        if (parms().code & 1) delShadow();
    }
    mLiftFlags &= uint8_t(~LiftNow);
    mWallPushCount = 0;
    moveParticleHeights(*this, kLiftOffset * (standsUpright(*this) ? 1.0f : -1.0f));
}

// An animated pellet is not stopped at once. The flag makes onKeyEvent restart the animation at
// its next event of type 1000, and there the step becomes zero unless the pellet has been lifted
// again.
void Pellet::stopCarryMotion() {
    if (mAnimMgr)
        mAnimFlags |= AnimRestartOnLift;
    else if (mBody)
        mBody->viewEndCarryMotion();
}

// A body pellet's parts ride on its body's model, which outlives the pellet
// only until the body hears of the death: the parts go back to the pool now.
void Pellet::releaseCollision() {
    if (collTree) collTree->release();
    collTree = nullptr;
}

// The body hears first, while both still know each other; a pellet born
// again in this slot must not be the old body's any more. A body that let go
// of this pellet first (an enemy that vanished while carried, perhaps born
// again since) is not this pellet's to tell.
void Pellet::forgetBody() {
    PelletView* view = mBody;
    if (view && view->getCarrier() == this) {
        view->viewOnPelletKilled();
        // Asked a second time because the notice may already have made the body drop this pellet
        // or take another carrier.
        if (view->getCarrier() == this) view->clearCarrier();
    }
    mBody = nullptr;
}

void Pellet::onKeyEvent(const SysShape::KeyEvent& event) {
    if (event.type != 1000 || (mAnimFlags & AnimRestartOnLift) == 0) return;
    // Restarting in both cases brings the motion back to its beginning; the step chosen next
    // decides whether it runs on or rests there.
    mAnimator.startAnim(0, this);
    mAnimStep = isLifted() ? kAnimFrameRate * systemFrameTime() : 0.0f;
}

// The delay blocks a pickup in story mode only; in other modes a running delay has no effect.
bool Pellet::isPickupBlocked() const { return gameSystemMode() == GAME_MODE_STORY && mPickupDelay != 0; }

void Pellet::getZibbiCountRange(int& min, int& max) const {
    min = parms().zibbiCountMin;
    max = parms().zibbiCountMax;
}

float Pellet::getBuryDepthCurve(float t) const {
    // t past either end (a depth beyond "depth_max" gives a negative t)
    // would read outside the five points.
    const float c = std::clamp(t, 0.0f, 1.0f);
    // Each quarter of the range is one segment. For t = 0.6, i is 2 and f is 0.4, giving 0.6 *
    // v[2] + 0.4 * v[3].
    const int i = std::min(int(std::floor(4.0f * c)), 4);
    const float* d = parms().depthCurve;
    // The last point is doubled, so the curve is flat from 0.75 to 1.
    const float v[5] = {d[0], d[1], d[2], d[3], d[3]};
    // At exactly 1 there is no next point to blend with, and v[i + 1] would lie past the array.
    if (i == 4) return v[4];
    const float f = (c - 0.25f * float(i)) * 4.0f;
    return (1.0f - f) * v[i] + f * v[i + 1];
}

const char* Pellet::getCreatureName() { return mParms || mConfig ? mConfigName : kNoConfigName; }

int Pellet::getCreatureID() { return mParms || mConfig ? mConfigIndex : -1; }

// --- the carry pop-up -----------------------------------------------------------

CarryInfoList* Pellet::registerCarryInfo() { return carryInfoAppear ? carryInfoAppear(*this) : nullptr; }

// The pointer is cleared even when no hook takes the pop-up back, so a second call does nothing.
void Pellet::releaseCarryInfo() {
    if (mCarryInfo && carryInfoDisappear) carryInfoDisappear(mCarryInfo);
    mCarryInfo = nullptr;
}

// --- a hold on a matrix ---------------------------------------------------------

void Pellet::onStartCapture() {
    // Without a matrix the pellet is held where it is. The body, the bounding sphere and the
    // pellet all get the same point, so that none of them lags behind at the old place.
    const Vector3f at = captureMatrix ? captureMatrix->getTranslation() : mPosition;
    body.states[0].position = at;
    mBoundingSphere.center = at;
    mPosition = at;
    setVelocity(Vector3f());
    if (model) baseMatrix.makeT(at);
    delShadow();
}

void Pellet::onUpdateCapture(Matrix34f&) {
    if (mAnimMgr) mAnimator.animate(0.0f);
    // A pellet with a body is left out, since its parts ride on the body's model.
    if (!mBody && model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    // Held, and for a while after, it cannot be picked up.
    if (mSpecialType == SpecialWemsy) mPickupDelay = kHeldPickupDelay;
}

void Pellet::onEndCapture() {
    // Copied first, because the calls below may change baseMatrix before the orientation is set
    // from it.
    const Matrix34f held = baseMatrix;
    mDugOut = true;
    addShadow();
    const Vector3f at = body.states[0].position;
    setPosition(at, false);
    onReleased(at);
    setOrientation(mDynamicsMode == DynamicsNever ? Matrix34f() : held);
}

// --- save -----------------------------------------------------------------------

void Pellet::saveState(Stream& stream) { stream.writeByte(mDugOut ? 1 : 0); }

// Reads the single byte that saveState writes, so the two must change together. A zero byte does
// not clear mDugOut, and the pellet is moved away from the goals on every path.
void Pellet::loadState(Stream& stream) {
    // A save cut before the pellet's byte would stop the program in the
    // stream: it is read as a pellet never dug out.
    if (streamBytesLeft(stream) == 0) {
        std::printf("pellet %s: save cut short, dug-out flag not read\n", mConfigName);
    } else if (stream.readByte() != 0) {
        mDugOut = true;
    }
    placeAwayFromGoals();
}

// --- drawing --------------------------------------------------------------------

void Pellet::enterDrawLists() {
    // While the manager shows only movie actors, other pellets are not drawn.
    if (mMgr && mMgr->onlyMovieActors() && !isMovieActor()) return;
    entryModel();
}

void Pellet::entryModel() {
    // The views are prepared before the material is changed and the model entered; if that fails,
    // nothing is drawn.
    if (!model || !prepareModelForViews(*model, lodFlags)) return;
    changeMaterial();
    if (model->q3dModel) model->q3dModel->entry();
}

// Registered at the first activation: a pool slot's pellet keeps its node
// in the manager across its lives.
void Pellet::addShadow() {
    if (!shadowMgr) return;
    shadowMgr->createShadow(this);
    shadowMgr->addShadow(this);
}

void Pellet::delShadow() {
    if (shadowMgr) shadowMgr->delShadow(this);
}

// While only movie actors are shown, a shadow needs both a movie actor and a pellet that is
// visible.
bool Pellet::needShadow() {
    if (!mMgr || !mMgr->onlyMovieActors()) return true;
    return isMovieActor() && (lodFlags & kLODVisible) != 0;
}

void Pellet::getShadowParam(ShadowParam& out) {
    const Vector3f u = upAxis();
    const float h = 0.5f * mConfigHeight;
    // Picks whichever end of the pellet points down. For an upright pellet of height 40, this is
    // 20 below its position.
    Vector3f at = u.y > 0.0f ? mPosition - u * h : mPosition + u * h;
    at.y += 0.2f;
    out.position = at;
    out.up = u;
    out.height = 90.0f;
    // The radius shrinks with the tilt: it is halved when the axis has a y of 0.5, and zero when
    // the pellet lies on its side.
    out.radius = std::fabs(u.y) * mConfigRadius;
}

ZSM::SoundObj* Pellet::getSoundObject() { return mSoundObj; }

void Pellet::playPelletSound(int id) {
    if (mSoundObj) mSoundObj->startSound(uint32_t(id), 0);
}

void Pellet::getLODSphere(Sys::Sphere& out) {
    out.center = mBoundingSphere.center;
    out.radius = mBody ? mBoundingSphere.radius : mLODRadius;
}

void Pellet::makeViewMatrix(Matrix34f& out) {
    Matrix34f local;
    // Moves the model down the pellet's own axis by half its height: 20 for a height of 40. The
    // position is therefore the middle of the pellet, while the model's origin is at its base.
    local.makeST(scale, Vector3f(0.0f, -0.5f * mConfigHeight, 0.0f));
    pc_mtx_concat(baseMatrix.m, local.m, out.m);
}

// The carrier may be null or something other than a pellet; out is then left untouched, and the
// caller must heed the false.
bool PelletView::makeViewMatrix(Matrix34f& out) {
    auto* pellet = dynamic_cast<Pellet*>(carrier);
    if (!pellet) return false;
    pellet->makeViewMatrix(out);
    return true;
}

} // namespace Game
