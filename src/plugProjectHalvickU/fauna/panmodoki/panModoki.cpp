// The pellet thief's object: its parameters, its hold on the pellet each
// frame, its reactions, the loot in its nest and its way along the routes.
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

namespace Game::PanModokiBase {

namespace {

constexpr float kPanDegToRad = kPi / 180.0f;
constexpr float kNoAngle = -1000.0f;
constexpr float kShadowLift = 2.0f;
constexpr float kShadowHeight = 50.0f;
constexpr float kMouthLead = 0.2f;
constexpr float kNestTreasureScale = 0.1f;
constexpr float kRespawnLift = 10.0f;
constexpr float kRespawnRise = 200.0f;
constexpr float kRespawnSpread = 50.0f;
constexpr float kThrowSpeed = 50.0f;
constexpr float kThrowRise = 100.0f;
constexpr float kTargetHeightLimit = 10.0f;
constexpr float kRouteEndHeight = 15.0f;
constexpr float kSlopeNormal = 0.1f;
constexpr float kSlopePush = 10.0f;
constexpr float kSlopeDecay = 0.99f;
constexpr float kStuckDistance2 = 100.0f;
constexpr float kWobbleDistance2 = 100.0f;
constexpr float kBackOff = 100.0f;
constexpr float kQuickZone = 100.0f;
constexpr float kVelocityEase = 0.15f;
constexpr int kStuckTicks = 61;
constexpr int kRetryTicks = 120;
constexpr int kWobbleTicks = 90;
constexpr int kNearSlow = 100;
constexpr int kNearReset = 200;
constexpr int kNearFar = 100;
constexpr uint8_t kSearchFlags = 0xC3;
constexpr uint8_t kRetryFlags = 0xC2;
constexpr uint32_t kRespawnSound = 22544;
constexpr uint32_t kBodyTag = 0x626f6479; // 'body'
constexpr float kMouthRadius = 30.0f;
constexpr const char* kSmokeFeet[] = {"asiL", "asiR"};
// The soles lie at the foot joints. (The feet's dust is asked at size 2.0,
// which the walk smoke's puffs do not take: they keep their own size.)
constexpr float kSmokeSole = 0.0f;

float dt() { return Creature::frameTime(); }
EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }

float distance2XZ(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// The creature's pellet: a pellet itself, or the pellet that carries a
// carcass's body.
Pellet* asPellet(Creature* c) {
    if (!c) return nullptr;
    if (c->isPellet()) return static_cast<Pellet*>(c);
    auto* enemy = dynamic_cast<EnemyBase*>(c);
    Creature* carrier = enemy ? enemy->getCarrier() : nullptr;
    return carrier && carrier->isPellet() ? static_cast<Pellet*>(carrier) : nullptr;
}

RouteMgr* routes() { return Pathfinder::routeMgr; }

WayPoint* wayPointAt(int16_t index) {
    RouteMgr* r = routes();
    return r ? r->getWayPoint(index) : nullptr;
}

int totalLinks(WayPoint& wp) { return wp.numToLinks + wp.numFromLinks; }

bool isOpen(WayPoint* wp) { return wp && !wp->isFlag(WayPoint::kClosed); }

// A carcass pellet whose enemy is gone.
bool ownerGone(Pellet& pellet) {
    if (pellet.getKind() != Pellet::KindCarcass || !pellet.mBody) return false;
    Creature* owner = pellet.mBody->owner;
    return owner && !owner->isAlive();
}

void setCollCode(EnemyBase& e, uint32_t code) {
    if (!e.collTree) return;
    if (CollPart* part = e.collTree->getCollPart(kBodyTag)) part->code = code;
}

} // namespace

bool tickDue() { return frame_timing::tickDue(); }

ProperParms::ProperParms()
    : Parameters("PanModokiBaseParms"),
      fp00(this, makeID32("fp00"), "巣スケール", 1.0f, 0.0f, 5.0f),
      fp16(this, makeID32("fp16"), "歩きモーションスピード", 1.0f, 0.0f, 5.0f),
      fp02(this, makeID32("fp02"), "急回転速度率", 0.1f, 0.0f, 1.0f),
      fp05(this, makeID32("fp05"), "急回転速度最大", 1.0f, 0.0f, 180.0f),
      fp03(this, makeID32("fp03"), "戻り速度", 10.0f, 0.0f, 100.0f),
      fp04(this, makeID32("fp04"), "コンテナダメージ", 10.0f, 0.0f, 1000.0f),
      fp06(this, makeID32("fp06"), "プレスダメージ", 10.0f, 0.0f, 1000.0f),
      fp14(this, makeID32("fp14"), "待機時間", 20.0f, 0.0f, 500.0f),
      fp15(this, makeID32("fp15"), "潜伏時間", 50.0f, 0.0f, 300.0f),
      ip01(this, makeID32("ip01"), "ターゲットスロット数境界", 5, 1, 20) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- life ------------------------------------------------------------------------------

Obj::Obj(const KindConstants& kind_) : kind(kind_) {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
    mouths.alloc(1);
}

Obj::~Obj() {
    delete fsm;
    delete[] mouths.slots;
    animator = nullptr;
}

void Obj::initMouthSlots() {
    if (model && model->getJoint("kamu")) mouths.setup(0, model, "kamu");
    if (MouthCollPart* part = mouths.getSlot(0)) part->radius = part->baseRadius = kMouthRadius;
}

// A model without both feet raises no dust rather than following a missing joint.
void Obj::initWalkSmokeEffect() {
    if (!model || walkSmoke.effects) return;
    for (const char* foot : kSmokeFeet)
        if (!model->getJoint(foot)) return;
    walkSmoke.alloc(int(std::size(kSmokeFeet)));
    for (int i = 0; i < walkSmoke.count; ++i) walkSmoke.setup(i, model, kSmokeFeet[i], kSmokeSole);
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

ProperParms& Obj::own() const { return thiefParms().proper; }

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(DamageWobble | ViewCulling);
    walkTarget = homePosition;
    carryHeading = faceDir;
    setBattleStateCalm();
    stuckReference = homePosition;
    wobbleReference = homePosition;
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
    if (!bodyJoint) QUTException::panic(kPanSource, 137, "Z2Assert");
    mouthJoint = model ? model->getJoint("kamu") : nullptr;
    if (!mouthJoint) QUTException::panic(kPanSource, 140, "Z2Assert");
    fsm->start(this, kAppear, nullptr);
    smokeEffect.setPosPtr(&position);
    for (int i = 0; i < kStashSize; ++i) {
        stash[i] = nullptr;
        stashNames[i] = nullptr;
    }
    stashedCount = 0;
}

void Obj::onKill(CreatureKillArg* arg) {
    EnemyBase::onKill(arg);
    releaseStolenPellets();
    releaseRoute();
    releaseNest();
}

void Obj::onBirth(const Vector3f& birthPosition, float birthFaceDir) {
    EnemyBase::onBirth(birthPosition, birthFaceDir);
    nest = nullptr;
    EnemyMgrBase* nests = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kNestType) : nullptr;
    if (!nests) return;
    EnemyBirthArg at;
    at.position = birthPosition;
    at.faceDir = birthFaceDir;
    nest = generalEnemyMgr->birth(kNestType, at);
    if (!nest) QUTException::panic(kPanSource, 89, "Z2Assert");
    nest->init(nullptr);
    static_cast<Nest::Obj*>(nest)->setOwnerType(getEnemyTypeID());
    const float s = own().fp00.value;
    nest->scale = Vector3f(s, s, s);
    nest->scaleFactor = s;
}

void Obj::setParameters() {
    EnemyBase::setParameters();
    if (!nest) return;
    const float s = own().fp00.value;
    nest->scale = Vector3f(s, s, s);
    nest->scaleFactor = s;
    if (nest->collTree && nest->collTree->root) nest->collTree->root->setScale(s);
}

void Obj::releaseNest() {
    if (!nest) return;
    if (nest->isAlive()) nest->kill(nullptr);
    nest = nullptr;
}

// --- every frame -----------------------------------------------------------------------

void Obj::doAnimation() {
    EnemyBase::doAnimation();
    if (statusFlags & Petrified) return;
    const StateID id = getStateID();
    if ((id == kHide || id == kCarryEnd) && targetCreature) holdPelletInMouth();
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
    if ((gameSystemMode() == GAME_MODE_VERSUS && stickTarget != pellet) || ownerGone(*pellet)) {
        releasePellet();
        return;
    }
    const Matrix34f joint = *reinterpret_cast<Matrix34f*>(mouthJoint->getWorldMatrix());
    const float lead = pellet->getPosition().distance(getHoldPosition()) + kMouthLead * kind.grabRadius;
    mouthMatrix = joint;
    const Vector3f axis(joint.m[0][0], joint.m[1][0], joint.m[2][0]);
    mouthMatrix.setTranslation(joint.getTranslation() + axis * lead);
    if (pellet->captureMatrix != &mouthMatrix) pellet->startCapture(&mouthMatrix);
    Matrix34f local;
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
    if (stickTarget) acceleration = Vector3f();
    if (retryTimer > 0 && tickDue()) --retryTimer;
    EnemyBase::simulate(frameTime);
    if (!isViewCalcNeeded() || !stickTarget || (statusFlags & (HoldStill | Constrained))) return;
    if (!getHeldPellet()) return;
    const Vector3f p = getHoldPosition();
    const float x = p.x - tableSin(faceDir) * kind.grabRadius;
    const float z = p.z - tableCos(faceDir) * kind.grabRadius;
    const float hang = thiefParms().hangDistance;
    const float g = mapMgr ? mapMgr->getMinY(Vector3f(x, p.y + hang, z)) : p.y - hang;
    groundHeight = g;
    position = Vector3f(x, hangHeight(g, p.y, hang), z);
}

float Obj::hangHeight(float ground, float grabY, float hang) {
    // Higher ground under the grab point: it hangs halfway up.
    return ground > grabY ? (ground + grabY) * 0.5f : std::fmax(grabY - hang, ground);
}

void Obj::calcBaseMatrix() {
    Pellet* pellet = getHeldPellet();
    if (!pellet || pellet->captureMatrix) {
        EnemyBase::calcBaseMatrix();
        return;
    }
    // Upright on the pellet's slope, looking along its facing.
    Vector3f up;
    pellet->getYVector(up);
    Vector3f forward(tableSin(faceDir), 0.0f, tableCos(faceDir));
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
    if (getStateID() == kPulled) createSmokeEffect();
}

void Obj::platCallback(PlatEvent&) {
    if (getStateID() == kSucked) transitTo(kDamage);
}

void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f body =
        bodyJoint ? reinterpret_cast<Matrix34f*>(bodyJoint->getWorldMatrix())->getTranslation() : position;
    out.position = Vector3f(body.x, position.y + kShadowLift, body.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = kShadowHeight;
    out.radius = kind.shadowSize;
}

bool Obj::needShadow() { return EnemyBase::needShadow() && !(statusFlags & (HoldStill | Constrained)); }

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
    startDamage();
    return true;
}

bool Obj::hipdropCallBack(Creature* source, float damage, CollPart* part) {
    return pressCallBack(source, damage, part);
}

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    setCollCode(*this, makeID32("stp_"));
    releasePellet();
}

void Obj::doFinishStoneState() {
    setCollCode(*this, makeID32("____"));
    const EnemyParmsBase::Parms& p = general(*this);
    EnemyFunc::flickStickZibbi(this, p.fp16.value, p.fp17.value, p.fp18.value, kNoAngle);
    shakeHitCount = 0.0f;
    const StateID id = getStateID();
    if (id == kBack || id == kPulled) transitTo(kWait);
}

void Obj::startDamage() {
    if (statusFlags & Petrified) return;
    const StateID id = getStateID();
    if (id != kWalk && id != kBack && id != kPulled && id != kWait && id != kStick) return;
    if (thiefParms().damageWaitsForMotion && isStopMotion()) return;
    stopFlat();
    velocity = Vector3f();
    sucked = 0;
    if (thiefParms().damageWaitsForMotion) {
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

void Obj::stopFlat() { targetVelocity = Vector3f(); }

// --- the pellet ------------------------------------------------------------------------

Pellet* Obj::getHeldPellet() { return asPellet(targetCreature); }

void Obj::dropHold() {
    if (Pellet* pellet = getHeldPellet()) {
        if (stickTarget) endStick();
        pellet->mCarryTarget.release(kThiefSide);
    }
    targetCreature = nullptr;
}

void Obj::releasePellet() {
    if (Pellet* pellet = getHeldPellet()) {
        if (getStateID() == kBack) {
            const Vector3f v = pellet->getVelocity();
            pellet->setVelocity(Vector3f(-v.x, v.y, -v.z));
        } else if (pellet->captureMatrix) {
            pellet->endCapture();
            pellet->setVelocity(Vector3f(kThrowSpeed * tableSin(faceDir), kThrowRise, kThrowSpeed * tableCos(faceDir)));
        }
        if (stickTarget) endStick();
        pellet->mCarryTarget.release(kThiefSide);
    }
    targetCreature = nullptr;
}

float thiefPowerFor(Pellet& pellet) { return float(pellet.getPelletConfigMin() + pellet.getPelletConfigMax()) * 0.5f; }

bool Obj::canGrab(Pellet* pellet) {
    if (!pellet) return false;
    if (gameSystemMode() == GAME_MODE_VERSUS && pellet->mSpecialType == Pellet::SpecialFlowerRed) return false;
    // A full nest takes no more treasures (nor items); other pellets it still steals.
    if (pellet->getKind() > Pellet::KindFruit && stashedCount >= kStashSize) return false;
    if (pellet->parms().code & 1) return false;
    for (Creature* c = pellet->firstSticker; c; c = c->nextSticker)
        if (c != this && c->isLivingThing()) return false;
    return pellet->mCarryTarget.canClaim(kThiefSide, thiefPowerFor(*pellet));
}

bool Obj::isTargetCandidate(Pellet& pellet) {
    if (!pellet.isPickable() || !pellet.isAlive()) return false;
    if (pellet.getKind() == Pellet::KindItem || pellet.captureMatrix || !canGrab(&pellet)) return false;
    if (!acceptsPelletSize(pellet.getPelletConfigMin(), own().ip01.value)) return false;
    const Vector3f at = pellet.getPosition();
    if (std::fabs(at.y - pellet.getHeight() * 0.5f - position.y) > kTargetHeightLimit) return false;
    const float toward = tableAtan2(at.x - position.x, at.z - position.z);
    // Either side of its facing counts alike.
    if (std::fabs(angleDifference(toward, faceDir)) > general(*this).fp15.value * kPanDegToRad) return false;
    // The captains' own bodies are never stolen.
    return !(pellet.getKind() == Pellet::KindCarcass && std::strcmp(pellet.getConfigName(), "kesto") == 0 &&
             (pellet.getConfigIndex() == 0 || pellet.getConfigIndex() == 1));
}

Pellet* Obj::findTargetPellet() {
    if (!pelletMgr) return nullptr;
    const float range = general(*this).fp14.value;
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

Vector3f Obj::getHoldPosition() {
    Pellet* pellet = getHeldPellet();
    if (!pellet) QUTException::panic(kPanSource, 1903, "Z2Assert");
    const float r = pellet->getPRadius();
    return pellet->baseMatrix.mtxMult(Vector3f(tableSin(grabAngle) * r, 0.0f, tableCos(grabAngle) * r));
}

void Obj::setupGrab(bool reversed) {
    Pellet* pellet = getHeldPellet();
    carryHeading = normalizeAngle(faceDir + kPi);
    if (pellet) {
        const Vector3f local = pellet->baseMatrix.mtxMultDirTransposed(position - pellet->getPosition());
        grabAngle = tableAtan2(local.x, local.z);
        tugPower = thiefPowerFor(*pellet);
    }
    grabOffset = reversed ? kPi : 0.0f;
}

bool Obj::isWinningTug() {
    Pellet* pellet = getHeldPellet();
    return pellet && pellet->mCarryTarget.canClaim(kThiefSide, tugPower);
}

bool Obj::keepsGrip(Pellet* pellet) {
    if (!pellet) return false;
    const bool versus = gameSystemMode() == GAME_MODE_VERSUS;
    if (versus && stickTarget != pellet && !pellet->captureMatrix) return false;
    if (ownerGone(*pellet)) return false;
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
    const float speed = factor * own().fp03.value;
    float maxTurn = p.fp28.value;
    float rate = p.fp08.value * (pulled ? 0.5f : 1.0f);
    if (pulled && pellet->getStateID() != PelletStateID::Goal) {
        const Vector3f pv = pellet->getVelocity();
        const Vector3f at = pellet->getPosition();
        walkTarget = Vector3f(at.x - 10.0f * pv.x, walkTarget.y, at.z - 10.0f * pv.z);
    }
    if (distance2XZ(walkTarget, position) < kQuickZone * kQuickZone) {
        rate = own().fp02.value;
        maxTurn = own().fp05.value;
    }
    faceDir = carryHeading;
    EnemyFunc::walkToPosition(this, walkTarget, speed, rate, maxTurn);
    carryHeading = faceDir;

    Vector3f v(targetVelocity.x, 0.0f, targetVelocity.z);
    const float vy = pellet->getVelocity().y;
    v.y = vy + (0.0f - vy) * (dt() / kVelocityEase);
    if (thiefParms().wobble) {
        if (stuckWobble) {
            wallPushX = targetVelocity.x * 0.5f;
            wallPushZ = targetVelocity.z * 0.5f;
        } else {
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
    pellet->mCarryTarget.claim(kThiefSide, v, tugPower);
    // It faces the pellet; the pellet turns with it.
    faceDir = tableAtan2(pellet->getPosition().x - position.x, pellet->getPosition().z - position.z);
    rotation.y = faceDir;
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
        Creature* next = c->nextSticker;
        if (c->isZibbi()) {
            InteractKill kill(this, nullptr);
            c->stimulate(kill);
        }
        c = next;
    }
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
    stash[stashedCount] = pellet;
    stashNames[stashedCount] = pellet->getConfigName();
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
    if (count > 1) {
        const float a = float(i) * 2.0f * kPi / float(count);
        v.x += kRespawnSpread * tableSin(a);
        v.z += kRespawnSpread * tableCos(a);
    }
    return v;
}

void Obj::releaseStolenPellets() {
    if (stashedCount > 0 && stash[0]) {
        if (stash[0]->captureMatrix) stash[0]->endCapture();
        PelletKillArg gone(false);
        stash[0]->kill(&gone);
        stash[0] = nullptr;
    }
    const int count = stashedCount;
    for (int i = 0; i < count; ++i) {
        PelletInitArg arg;
        if (!pelletMgr || !stashNames[i] || !pelletMgr->makeInitArgByName(arg, stashNames[i])) continue;
        arg.stateSelector = 2;
        Pellet* pellet = pelletMgr->birth(&arg);
        if (!pellet) continue;
        pellet->setPosition(position + Vector3f(0.0f, kRespawnLift, 0.0f), false);
        pellet->setVelocity(respawnVelocity(i, count));
        if (soundObj) soundObj->startSound(kRespawnSound);
    }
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
        WayPoint* end = edge.nearer->isFlag(WayPoint::kClosed) && edge.farther ? edge.farther : edge.nearer;
        wp = end;
    }
    homeWayPoint = currentWayPoint = previousWayPoint = wp->index;
    walkTarget = wp->position;
    EnemyFunc::turnToward(this, walkTarget, 1.0f, 360.0f, EnemyFunc::frameRatio());
}

void Obj::chooseNextWayPoint(Retry retry) {
    stuckWobble = false;
    RouteMgr* r = routes();
    if (!r) return;
    if (retry == Retry::Yes && retryTimer > 0) {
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
        if (isOpen(wp) && totalLinks(*wp) > 1) candidates.offer(wp);
    }
    const int count = candidates.count;
    if (count > 0) {
        int pick = int(pc_rand_fraction() * float(count));
        if (pick >= count) pick = count - 1;
        WayPoint* chosen = candidates[pick];
        if (chosen->index != previousWayPoint || count == 1) {
            previousWayPoint = currentWayPoint;
            currentWayPoint = chosen->index;
            current = chosen;
        }
    }
    walkTarget = current->position;
}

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
    float speed = p.fp06.value;
    float rate = p.fp08.value;
    float maxTurn = p.fp28.value;
    const bool tick = tickDue();
    if (std::fabs(walkTarget.x - position.x) < kind.nearZone && std::fabs(walkTarget.z - position.z) < kind.nearZone) {
        if (tick) ++nearTargetCounter;
        if (nearTargetCounter > kNearReset) nearTargetCounter = 0;
        if (nearTargetCounter > kNearSlow) speed *= 0.5f;
    } else {
        nearTargetCounter = 0;
    }
    if (retryTimer != 0) {
        rate = own().fp02.value;
        maxTurn = own().fp05.value;
    } else {
        Pellet* found = findTargetPellet();
        targetCreature = found;
        if (found) walkTarget = found->getPosition();
    }
    EnemyFunc::walkToPosition(this, walkTarget, speed, rate, maxTurn);
    // On a slope it leans against it, a push that dies away on the flat.
    if (floorTriangle) {
        const Vector3f n = floorTriangle->trianglePlane.normal;
        const float decay = std::pow(kSlopeDecay, EnemyFunc::frameRatio());
        slopePushX = n.x > kSlopeNormal ? -kSlopePush : n.x < -kSlopeNormal ? kSlopePush : slopePushX * decay;
        slopePushZ = n.z > kSlopeNormal ? -kSlopePush : n.z < -kSlopeNormal ? kSlopePush : slopePushZ * decay;
        velocity.x += slopePushX;
        velocity.z += slopePushZ;
    }
    if (retryTimer != 0 || !tick) return;
    if (++stuckCounter < kStuckTicks) return;
    if (distance2XZ(position, stuckReference) < kStuckDistance2) {
        retryTimer = kRetryTicks;
        targetCreature = nullptr;
        chooseNextWayPoint(Retry::Yes);
    }
    stuckReference = position;
    stuckCounter = 0;
}

void Obj::startRouteSearch(bool retry) {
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
    if (start->isFlag(WayPoint::kClosed)) std::swap(start, other);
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
    routeHandle = pathfinder->start(request);
}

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
        if (getCurrAnimIndex() != Motion::kWait) startMotion(Motion::kWait, nullptr);
        startRouteSearch(true);
        return false;
    default: return false;
    }
}

bool Obj::followRouteHome() {
    if (!routeReady) return false;
    const float homeRange = general(*this).fp10.value;
    float home2 = homeRange * homeRange;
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
    if (!(distance2XZ(position, walkTarget) < enemyZone) && !pelletIn) return false;
    nearTargetCounter = 0;
    if (currentWayPoint != homeWayPoint) {
        PathNode* node = path;
        while (node && node->wpIndex != currentWayPoint) node = node->nextOnPath;
        PathNode* after = node ? node->nextOnPath : nullptr;
        previousWayPoint = currentWayPoint;
        currentWayPoint = after ? after->wpIndex : homeWayPoint;
        if (WayPoint* wp = wayPointAt(currentWayPoint)) walkTarget = wp->position;
        return false;
    }
    walkTarget = homePosition;
    return !pellet || pelletIn;
}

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
    return source && source->isZibbi() && static_cast<Zibbi*>(source)->mKind == Zibbi::Purple;
}

void OoPanModoki::Obj::startAppearRumble() { RumbleMgr::startRumbleAt(11, position, RumbleMgr::kBothPlayers); }

void OoPanModoki::Obj::startHideRumble() { RumbleMgr::startRumbleAt(10, position, RumbleMgr::kBothPlayers); }

PanModoki::Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "パンモドキマネージャ"; }
PanModoki::Mgr::~Mgr() {}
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
    const int type = enemy ? enemy->getEnemyTypeID() : -1;
    if (type != kSmallType && type != kLargeType) return false;
    auto* thief = static_cast<Obj*>(enemy);
    Pellet* pellet = thief->getHeldPellet();
    if (thief->stickTarget) thief->endStick();
    if (pellet) pellet->mCarryTarget.release(kThiefSide);
    thief->transitTo(kSucked);
    thief->targetCreature = nullptr;
    thief->fadeSmokeEffect();
    return true;
}

void registerCreators() {
    GeneralEnemyMgr::registerMgrCreator(kSmallType, createMgr);
    GeneralEnemyMgr::registerMgrCreator(kLargeType, createMgr);
    InteractSuckFinish::enemyHandler = hearSuckFinish;
}

} // namespace PanModokiBase

} // namespace Game
