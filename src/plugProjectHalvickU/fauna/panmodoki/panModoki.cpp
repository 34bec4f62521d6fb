// The pellet thief's object: its parameters, its life, each frame, its
// reactions and effects, and the two kinds and their managers. Its hold on
// the pellet and its way along the routes are in panModokiCarry.cpp.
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

// Changes only the body part's code, and does nothing when the tree or that part is missing.
// clearTargetVelocity and doFinishStoneState use it as a pair: one sets the code, the other puts
// the neutral one back.
void setCollCode(EnemyBase& e, uint32_t code) {
    if (!e.collTree) return;
    if (CollPart* part = e.collTree->getCollPart(kBodyTag)) part->code = code;
}

} // namespace

// Counters that ask this first advance on due ticks, not on each drawn frame, so their limits are
// in ticks.
bool tickDue() { return frame_timing::tickDue(); }

ProperParms::ProperParms()
    : Parameters("PanModokiBaseParms"),
      nestScale(this, makeID32("fp00"), "巣スケール", 1.0f, 0.0f, 5.0f),
      walkAnimSpeed(this, makeID32("fp16"), "歩きモーションスピード", 1.0f, 0.0f, 5.0f),
      quickTurnRate(this, makeID32("fp02"), "急回転速度率", 0.1f, 0.0f, 1.0f),
      quickTurnMax(this, makeID32("fp05"), "急回転速度最大", 1.0f, 0.0f, 180.0f),
      dragSpeed(this, makeID32("fp03"), "戻り速度", 10.0f, 0.0f, 100.0f),
      onionDamage(this, makeID32("fp04"), "コンテナダメージ", 10.0f, 0.0f, 1000.0f),
      pressDamage(this, makeID32("fp06"), "プレスダメージ", 10.0f, 0.0f, 1000.0f),
      waitTicks(this, makeID32("fp14"), "待機時間", 20.0f, 0.0f, 500.0f),
      hideTicks(this, makeID32("fp15"), "潜伏時間", 50.0f, 0.0f, 300.0f),
      slotBoundary(this, makeID32("ip01"), "ターゲットスロット数境界", 5, 1, 20) {}

// The stream is read in sequence: the base block first, then the thief's own. Swapping the two
// calls would load each block with the other's data.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// A failed base read stops here, so the thief's own block is then left unread.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- life ------------------------------------------------------------------------------

Obj::Obj(const KindConstants& kind_) : kind(kind_) {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
    mouths.alloc(1);
}

// The animator points at a member of this object, so it is only cleared; the machine and the slot
// array are deleted here.
Obj::~Obj() {
    delete fsm;
    delete[] mouths.slots;
    animator = nullptr;
}

void Obj::initMouthSlots() {
    if (model && model->getJoint("kamu")) mouths.setup(0, model, "kamu");
    // Both radii get the same value, so the slot's current size and its base size agree from the
    // start.
    if (MouthCollPart* part = mouths.getSlot(0)) part->radius = part->baseRadius = kMouthRadius;
}

// A model without both feet raises no dust rather than following a missing joint.
void Obj::initWalkSmokeEffect() {
    // A second call does nothing once the effects exist, so they are not allocated twice.
    if (!model || walkSmoke.effects) return;
    for (const char* foot : kSmokeFeet)
        if (!model->getJoint(foot)) return;
    walkSmoke.alloc(int(std::size(kSmokeFeet)));
    for (int i = 0; i < walkSmoke.count; ++i) walkSmoke.setup(i, model, kSmokeFeet[i], kSmokeSole);
}

// The machine is left with no current state; onInit later starts it in kAppear.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

ProperParms& Obj::own() const { return thiefParms().proper; }

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    // These two bits are cleared after the base has run, so whatever it set for them does not
    // last.
    statusFlags &= ~uint32_t(DamageWobble | ViewCulling);
    walkTarget = homePosition;
    carryHeading = faceDir;
    setBattleStateCalm();
    stuckReference = homePosition;
    wobbleReference = homePosition;
    // All three indices start equal. chooseNextWayPoint reads that equality as a thief that has
    // not left its first way point.
    previousWayPoint = currentWayPoint = homeWayPoint = 0;
    retryTimer = stuckCounter = nearTargetCounter = wobbleCounter = 0;
    routeReady = false;
    routeHandle = 0;
    path = pathCursor = nullptr;
    wallPushX = wallPushZ = slopePushX = slopePushZ = 0.0f;
    stuckWobble = false;
    sucked = 0;
    nextState = noStateId<StateID>();
    groundHeight = position.y;
    targetCreature = nullptr;
    bodyJoint = model ? model->getJoint("body") : nullptr;
    // Both joints are required: holdPelletInMouth reads the mouth joint without a test, so a model
    // lacking it must stop here.
    if (!bodyJoint) QUTException::panic(kPanSource, 137, "Z2Assert");
    mouthJoint = model ? model->getJoint("kamu") : nullptr;
    if (!mouthJoint) QUTException::panic(kPanSource, 140, "Z2Assert");
    fsm->start(this, kAppear, nullptr);
    // The effect is given the address of position, not a copy, so it must not outlive this object.
    smokeEffect.setPosPtr(&position);
    // The first state has already been started above, so anything stashed during that start would
    // be wiped by this loop.
    for (int i = 0; i < kStashSize; ++i) {
        stash[i] = nullptr;
        stashNames[i] = nullptr;
    }
    stashedCount = 0;
}

// Hands back what the thief holds outside itself: the loot returns to the field, the search handle
// goes back to the pathfinder and the nest is killed.
void Obj::onKill(CreatureKillArg* arg) {
    EnemyBase::onKill(arg);
    releaseStolenPellets();
    releaseRoute();
    releaseNest();
}

void Obj::onBirth(const Vector3f& birthPosition, float birthFaceDir) {
    EnemyBase::onBirth(birthPosition, birthFaceDir);
    nest = nullptr;
    // Without a nest manager the thief lives on with no nest, which is why other methods test the
    // pointer before using it.
    EnemyMgrBase* nests = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kNestType) : nullptr;
    if (!nests) return;
    EnemyBirthArg at;
    at.position = birthPosition;
    at.faceDir = birthFaceDir;
    nest = generalEnemyMgr->birth(kNestType, at);
    // A manager that exists but yields no nest is treated as fatal, unlike a missing manager.
    if (!nest) QUTException::panic(kPanSource, 89, "Z2Assert");
    nest->init(nullptr);
    static_cast<Nest::Obj*>(nest)->setOwnerType(getEnemyTypeID());
    const float s = own().nestScale.value;
    nest->scale = Vector3f(s, s, s);
    nest->scaleFactor = s;
}

// Applies the nest scale again, so a changed parameter reaches a nest that already exists. Here
// the root of its collision tree is scaled as well, to keep the touchable size in step with the
// visible one.
void Obj::setParameters() {
    EnemyBase::setParameters();
    if (!nest) return;
    const float s = own().nestScale.value;
    nest->scale = Vector3f(s, s, s);
    nest->scaleFactor = s;
    if (nest->collTree && nest->collTree->root) nest->collTree->root->setScale(s);
}

// The living test avoids killing a nest that is already dead, and clearing the pointer makes a
// second call harmless.
void Obj::releaseNest() {
    if (!nest) return;
    if (nest->isAlive()) nest->kill(nullptr);
    nest = nullptr;
}

// --- every frame -----------------------------------------------------------------------

void Obj::doAnimation() {
    EnemyBase::doAnimation();
    // While petrified, neither the pellet in the mouth nor the one on show is moved.
    if (statusFlags & Petrified) return;
    const StateID id = getStateID();
    if ((id == kHide || id == kCarryEnd) && targetCreature) holdPelletInMouth();
    // Only slot 0 can hold a live pellet; later loot is kept by name alone. The nest's matrix is
    // copied into a member so that the capture has a lasting address, and comparing that address
    // starts the capture once instead of every frame.
    if (stashedCount > 0 && stash[0] && nest) {
        nestMatrix = nest->baseMatrix;
        if (stash[0]->captureMatrix != &nestMatrix) stash[0]->startCapture(&nestMatrix);
        Matrix34f local;
        local.makeSR(Vector3f(kNestTreasureScale, kNestTreasureScale, kNestTreasureScale), Vector3f());
        stash[0]->updateCapture(local);
    }
}

void Obj::holdPelletInMouth() {
    Pellet* pellet = getHeldPellet();
    if (!pellet) return;
    // In versus mode the thief must also be stuck to this very pellet. When the hold fails,
    // releasePellet ends the capture and throws the pellet.
    if ((gameSystemMode() == GAME_MODE_VERSUS && stickTarget != pellet) || ownerGone(*pellet)) {
        releasePellet();
        return;
    }
    const Matrix34f joint = *reinterpret_cast<Matrix34f*>(mouthJoint->getWorldMatrix());
    // The lead is the distance from the pellet's centre to the gripped spot plus a share of the
    // grab radius, so a wider pellet sits further out and its rim, not its middle, is at the
    // mouth.
    const float lead = pellet->getPosition().distance(getHoldPosition()) + kMouthLead * kind.grabRadius;
    mouthMatrix = joint;
    // Column 0 of the joint matrix is its x axis in the world; the pellet is pushed out along it.
    const Vector3f axis(joint.m[0][0], joint.m[1][0], joint.m[2][0]);
    mouthMatrix.setTranslation(joint.getTranslation() + axis * lead);
    if (pellet->captureMatrix != &mouthMatrix) pellet->startCapture(&mouthMatrix);
    Matrix34f local;
    // Taking grabAngle off the last angle keeps the gripped side at the mouth. A grabAngle of a
    // quarter turn gives 0 there, and a grabAngle of 0 gives a quarter turn.
    local.makeTR(Vector3f(), Vector3f(0.0f, kPi, kHalfPi - grabAngle));
    pellet->updateCapture(local);
}

// The creature collision has given the push before it calls back: dropping
// it here keeps the thief where it is, at its hole or on its pellet.
void Obj::collisionCallback(CollEvent& event) {
    acceleration = Vector3f();
    EnemyBase::collisionCallback(event);
}

void Obj::simulate(float frameTime) {
    // While it is stuck to something, outside pushes are dropped before the base integrates them.
    if (stickTarget) acceleration = Vector3f();
    if (retryTimer > 0 && tickDue()) --retryTimer;
    EnemyBase::simulate(frameTime);
    // From here on the thief is placed by the pellet, not by its own motion, so this must follow
    // the base's step or that step would move it off the grip.
    if (!isViewCalcNeeded() || !stickTarget || (statusFlags & (HoldStill | Constrained))) return;
    if (!getHeldPellet()) return;
    const Vector3f p = getHoldPosition();
    // It stands one grab radius behind the gripped spot, opposite to its facing. Facing 0 looks
    // along +z, so only z is reduced.
    const float x = p.x - tableSin(faceDir) * kind.grabRadius;
    const float z = p.z - tableCos(faceDir) * kind.grabRadius;
    const float hang = thiefParms().hangDistance;
    // The ground is probed from above the grip, by the hang distance. With no map the ground is
    // taken to be that same distance below it.
    const float g = mapMgr ? mapMgr->getMinY(Vector3f(x, p.y + hang, z)) : p.y - hang;
    groundHeight = g;
    position = Vector3f(x, hangHeight(g, p.y, hang), z);
}

// With the grip at 20 and a hang of 15, ground at 0 gives 5, and ground at 10 gives 10, since it
// never hangs below the floor. Ground at 30 gives 25.
float Obj::hangHeight(float ground, float grabY, float hang) {
    // Higher ground under the grab point: it hangs halfway up.
    return ground > grabY ? (ground + grabY) * 0.5f : std::fmax(grabY - hang, ground);
}

void Obj::calcBaseMatrix() {
    Pellet* pellet = getHeldPellet();
    // A captured pellet follows the thief's mouth, so taking the thief's pose from it would be
    // circular; the base pose is used then.
    if (!pellet || pellet->captureMatrix) {
        EnemyBase::calcBaseMatrix();
        return;
    }
    // Upright on the pellet's slope, looking along its facing.
    Vector3f up;
    pellet->getYVector(up);
    Vector3f forward(tableSin(faceDir), 0.0f, tableCos(faceDir));
    // On a slope the flat facing is not at right angles to up, so side is found first and forward
    // is rebuilt from it. On level ground with facing 0 this gives x, y and z unchanged.
    Vector3f side = up.cross(forward);
    side.normalise();
    forward = side.cross(up);
    forward.normalise();
    up.normalise();
    baseMatrix.m[0][0] = side.x, baseMatrix.m[1][0] = side.y, baseMatrix.m[2][0] = side.z;
    baseMatrix.m[0][1] = up.x, baseMatrix.m[1][1] = up.y, baseMatrix.m[2][1] = up.z;
    baseMatrix.m[0][2] = forward.x, baseMatrix.m[1][2] = forward.y, baseMatrix.m[2][2] = forward.z;
    baseMatrix.setTranslation(position);
}

void Obj::inWaterCallback(WaterBox* box) {
    EnemyBase::inWaterCallback(box);
    fadeSmokeEffect();
}

void Obj::outWaterCallback() {
    EnemyBase::outWaterCallback();
    // Entering water faded the smoke; it comes back only if the thief is still being pulled when
    // it leaves.
    if (getStateID() == kPulled) createSmokeEffect();
}

// Touching a platform matters only in kSucked, where it moves the thief on to its damage state.
void Obj::platCallback(PlatEvent&) {
    if (getStateID() == kSucked) transitTo(kDamage);
}

void Obj::getShadowParam(ShadowParam& out) {
    // The shadow follows the body joint sideways but takes its height from position, so the body's
    // bobbing does not lift it.
    const Vector3f body =
        bodyJoint ? reinterpret_cast<Matrix34f*>(bodyJoint->getWorldMatrix())->getTranslation() : position;
    out.position = Vector3f(body.x, position.y + kShadowLift, body.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = kShadowHeight;
    out.radius = kind.shadowSize;
}

bool Obj::needShadow() { return EnemyBase::needShadow() && !(statusFlags & (HoldStill | Constrained)); }

// The effects are hidden, not faded, so that doEndMovie can show the same ones again.
void Obj::doStartMovie() {
    hideEffect.hide();
    smokeEffect.hide();
}

void Obj::doEndMovie() {
    hideEffect.show();
    smokeEffect.show();
}

// --- reactions -------------------------------------------------------------------------

bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    if (statusFlags & Petrified) EnemyBase::damageCallBack(source, damage, part);
    return false;
}

bool Obj::hurtsByPress(Creature* source) { return source && source->isZibbi(); }

bool Obj::pressCallBack(Creature* source, float, CollPart*) {
    if (!isAlive() || !hurtsByPress(source)) return false;
    // The press counts as taken even when startDamage declines because of the current state.
    startDamage();
    return true;
}

bool Obj::hipdropCallBack(Creature* source, float damage, CollPart* part) {
    return pressCallBack(source, damage, part);
}

// Does more than its name says: it also changes the body's code and lets go of the pellet. A stop
// that must keep the pellet uses stopFlat.
void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    setCollCode(*this, makeID32("stp_"));
    releasePellet();
}

void Obj::doFinishStoneState() {
    setCollCode(*this, makeID32("____"));
    const EnemyParmsBase::Parms& p = general(*this);
    EnemyFunc::flickStickZibbi(this, p.shakeRate.value, p.shakeForce.value, p.shakeDamage.value, kNoAngle);
    shakeHitCount = 0.0f;
    const StateID id = getStateID();
    // Both states drag a pellet, and clearTargetVelocity drops the pellet, so a thief coming out
    // of stone in either of them goes back to waiting.
    if (id == kBack || id == kPulled) transitTo(kWait);
}

// Only five states accept damage; a thief that is hiding, appearing or already damaged ignores it.
void Obj::startDamage() {
    if (statusFlags & Petrified) return;
    const StateID id = getStateID();
    if (id != kWalk && id != kBack && id != kPulled && id != kWait && id != kStick) return;
    // A motion already asked to stop keeps the state chosen for it, so a second press does not
    // replace nextState.
    if (thiefParms().damageWaitsForMotion && isStopMotion()) return;
    stopFlat();
    velocity = Vector3f();
    sucked = 0;
    if (thiefParms().damageWaitsForMotion) {
        // The change is only noted here; the transition does not happen in this call, unlike the
        // direct path below.
        nextState = kDamage;
        stopMotion();
        return;
    }
    transitTo(kDamage);
}

void Obj::startContainerDamageShake() {
    CameraMgr::startVibration(3, position, RumbleMgr::kBothPlayers);
    RumbleMgr::startRumbleAt(11, position, RumbleMgr::kBothPlayers);
}

// Clears the wanted velocity in all three axes, height included, but leaves the actual velocity as
// it is.
void Obj::stopFlat() { targetVelocity = Vector3f(); }

// --- effects ---------------------------------------------------------------------------

void Obj::createAppearEffect() {
    if (waterBox) {
        createDropEffect(position, kind.smokeScale);
        return;
    }
    efx::TPanApp burst;
    efx::ArgScale at(position, kind.effectScale);
    burst.create(&at);
}

void Obj::createHideEffect() {
    // Under water there is no hide effect. Elsewhere it is placed at the nest, or at the thief if
    // it has none.
    if (waterBox) return;
    efx::ArgScale at(nest ? nest->getPosition() : position, kind.effectScale);
    hideEffect.create(&at);
}

void Obj::fadeHideEffect() { hideEffect.fade(); }

void Obj::createSmokeEffect() {
    efx::ArgScale at(position, kind.effectScale);
    smokeEffect.create(&at);
}

void Obj::fadeSmokeEffect() { smokeEffect.fade(); }

void Obj::createDeadSmokeEffect() { createBounceEffect(position, kind.smokeScale); }

void Obj::turnTo(const Vector3f& point, float rate, float maxTurn) {
    EnemyFunc::turnToward(this, point, rate, maxTurn, EnemyFunc::frameRatio());
}

// --- the two kinds and their managers --------------------------------------------------

namespace {
constexpr KindConstants kSmall{20.0f, 15.0f, 0.6f, 1.0f, 0.6f, 100.0f};
constexpr KindConstants kLarge{40.0f, 30.0f, 0.9f, 1.6f, 1.0f, 150.0f};
constexpr uint32_t kLargeLoaderFlags = 0x240030u;
constexpr uint32_t kMtxMask = 0xF000u;
constexpr uint32_t kMtxMode2 = 0x2000u;
} // namespace

} // namespace Game::PanModokiBase

namespace Game {

PanModoki::Obj::Obj() : PanModokiBase::Obj(PanModokiBase::kSmall) {}
OoPanModoki::Obj::Obj() : PanModokiBase::Obj(PanModokiBase::kLarge) {}

// Only the heavy purple Zibbi's weight hurts the large one.
bool OoPanModoki::Obj::hurtsByPress(Creature* source) {
    // The cast is valid only after isZibbi has answered true, so the order of these tests matters.
    return source && source->isZibbi() && static_cast<Zibbi*>(source)->mKind == Zibbi::Purple;
}

void OoPanModoki::Obj::startAppearRumble() { RumbleMgr::startRumbleAt(11, position, RumbleMgr::kBothPlayers); }

void OoPanModoki::Obj::startHideRumble() { RumbleMgr::startRumbleAt(10, position, RumbleMgr::kBothPlayers); }

PanModoki::Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "パンモドキマネージャ"; }
PanModoki::Mgr::~Mgr() {}
// Each manager creates its own set, so the two kinds can hold different values although they share
// one parameter class.
void PanModoki::Mgr::doAlloc() { init(new PanModokiBase::Parms); }

OoPanModoki::Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) {
    name = "大パンモドキマネージャ";
}
OoPanModoki::Mgr::~Mgr() {}
void OoPanModoki::Mgr::doAlloc() { init(new PanModokiBase::Parms); }

Q3DModelData* OoPanModoki::Mgr::loadBmd(void* resource) {
    return loadModelFile(resource, PanModokiBase::kLargeLoaderFlags);
}

void OoPanModoki::Mgr::loadModelData() {
    EnemyMgrBase::loadModelData();
    if (!modelData) return;
    // Every material of the large one loads its matrices in mode 2.
    Q3DMaterialTable& table = modelData->materialTable;
    // Only the four bits under the mask are replaced: a mode of 0x1043 becomes 0x2043. The base
    // must have loaded the model first, since the table belongs to it.
    for (uint16_t i = 0; i < table.count; ++i)
        if (Q3DMaterial* m = table.getMaterial(i))
            m->materialMode = (m->materialMode & ~PanModokiBase::kMtxMask) | PanModokiBase::kMtxMode2;
}

namespace PanModokiBase {

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    if (typeID == kSmallType) return new PanModoki::Mgr(count, views);
    if (typeID == kLargeType) return new OoPanModoki::Mgr(count, views);
    return nullptr;
}

// The suck-finish of a pellet reaching its goal: a thief holding it is
// dragged in with it; every other enemy lets it pass.
bool hearSuckFinish(EnemyBase* enemy, InteractSuckFinish&) {
    // A null enemy gets type -1, which matches neither kind. The cast to Obj below relies on this
    // check.
    const int type = enemy ? enemy->getEnemyTypeID() : -1;
    if (type != kSmallType && type != kLargeType) return false;
    auto* thief = static_cast<Obj*>(enemy);
    Pellet* pellet = thief->getHeldPellet();
    if (thief->stickTarget) thief->endStick();
    // The claim is given up directly instead of through releasePellet, which could change the
    // velocity of a pellet that is on its way into the goal.
    if (pellet) pellet->mCarryTarget.release(kThiefSide);
    // The target is cleared only after the transition, so code run by the transition can still
    // find the pellet.
    thief->transitTo(kSucked);
    thief->targetCreature = nullptr;
    thief->fadeSmokeEffect();
    return true;
}

// Must run before a manager of either type is asked for. The suck-finish handler is a single slot,
// so this assignment replaces one set earlier.
void registerCreators() {
    GeneralEnemyMgr::registerMgrCreator(kSmallType, createMgr);
    GeneralEnemyMgr::registerMgrCreator(kLargeType, createMgr);
    InteractSuckFinish::enemyHandler = hearSuckFinish;
}

} // namespace PanModokiBase

} // namespace Game
