// The BlackMan's object: its birth on its tyre (or on foot in "y_01"), the
// drop from above when the floor's timer runs out, the coupling to the tyre,
// the walking controller on the route network with its two stages, the path
// home, its reactions (only the stopped tyre takes harm), the pose on the
// tyre through its joint callbacks and the see-through body.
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

namespace Game::BlackMan {

namespace {

constexpr float kRollCircumference = 138.23009f;
constexpr float kStuckMove = 10.0f;
constexpr int kStuckTicks = 60;
constexpr int kStuckCooldown = 120;
constexpr float kTurnBrakeAngle = 0.25f;
constexpr float kTurnBrakeChange = 0.05f;
constexpr float kFarCaptain = 800.0f;
constexpr float kMiddleCaptain = 400.0f;
constexpr float kPodNear = 100.0f;
constexpr float kSpeedSmoothing = 0.2f;
constexpr float kStageTwoFoot = 15.0f;
constexpr float kOffBoss = 100.0f;
constexpr float kBackOff = 100.0f;
constexpr float kStartRadius = 10.0f;
constexpr float kLifeRegain = 5.0f;
constexpr float kPetrifiedHipShare = 0.1f;
constexpr uint8_t kSearchFlags = 0xC3;
constexpr uint8_t kRetryFlags = 0xC2;
constexpr uint32_t kFlickSound = 22903;
constexpr uint32_t kDropSound = 22907;
constexpr uint32_t kRideSound = 20852;
constexpr int kStoryFlagCutscene = 50;
constexpr int kPurple = 3;
constexpr const char* kCutscene = "x20_blackman";
constexpr const char* kSpecies = "BlackMan";
constexpr RGBA8 kWhite = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr const char* kJointNames[6] = {"waist", "chest", "handLend", "handRend", "footL", "footR"};
// The limbs that follow a hand or a foot, in the order of `Limb`.
constexpr const char* kLimbNames[] = {"legBL", "legTL", "clouchL",   "legBR", "legTR", "clouchR",
                                      "handL", "armBL", "shoulderL", "handR", "armBR", "shoulderR"};
constexpr int kLimbCount = int(std::size(kLimbNames));
static_assert(kLimbCount == Obj::kLimbCount);
constexpr const char* kTyreJointNames[4] = {"tyreFL", "TyreFR", "TyreBL", "tyreBR"};
const uint32_t kBodyParts[3] = {makeID32("kosi"), makeID32("mune"), makeID32("head")};

float distanceXZ(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool tickNow() { return frame_timing::tickDue(); }

RouteMgr* routes() { return Pathfinder::routeMgr; }

bool isOpen(WayPoint* wp) { return wp && !wp->isFlag(WayPoint::kClosed); }

int totalLinks(WayPoint& wp) { return wp.numToLinks + wp.numFromLinks; }

int forwardLinks(WayPoint& wp) { return wp.numToLinks; }

BaseGameSection* section() { return gameSystem ? gameSystem->mSection : nullptr; }

bool encyclopedia() { return gameSystemMode() == GAME_MODE_ENCYCLOPEDIA; }

bool inCave(uint32_t id) {
    BaseGameSection* s = section();
    return !encyclopedia() && s && s->getCaveID() == id;
}

EnemyParmsBase::Parms& general(const Obj& o) { return o.enemyParms()->general; }

Vector3f jointTranslation(const Matrix34f* m) { return m ? Vector3f(m->m[0][3], m->m[1][3], m->m[2][3]) : Vector3f(); }

pc_mtx34* worldOf(int16_t index) {
    if (index < 0 || !Q3DMtxCalc::sMtxBuffer) return nullptr;
    return &Q3DMtxCalc::sMtxBuffer->jointMatrices[index];
}

void moveJoint(int16_t index, const Vector3f& by) {
    pc_mtx34* m = worldOf(index);
    if (!m) return;
    (*m)[0][3] += by.x, (*m)[1][3] += by.y, (*m)[2][3] += by.z;
}

// The joint callbacks act on the BlackMan of this matrix calculation and on
// none after it, whichever way the calculation ends.
struct CurrentScope {
    explicit CurrentScope(Obj* o) { Obj::current = o; }
    ~CurrentScope() { Obj::current = nullptr; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;
};

void footLCallback(Q3DJoint*, int pass) {
    if (pass == 0 && Obj::current) Obj::current->placeFoot(0);
}
void footRCallback(Q3DJoint*, int pass) {
    if (pass == 0 && Obj::current) Obj::current->placeFoot(1);
}
void handLCallback(Q3DJoint*, int pass) {
    if (pass == 0 && Obj::current) Obj::current->reachForTyre(0);
}
void handRCallback(Q3DJoint*, int pass) {
    if (pass == 0 && Obj::current) Obj::current->reachForTyre(1);
}
void chestCallback(Q3DJoint*, int pass) {
    if (pass == 0 && Obj::current && Obj::current->manParms().steeringPoseOn) Obj::current->pullHandsToTyre();
}

uint16_t swap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
uint32_t swap32(uint32_t v) { return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24); }

} // namespace

Obj* Obj::current = nullptr;

// --- free rules --------------------------------------------------------------------------

Landing landingRule(bool bossFloor, float captainDistance, float bossReveal) {
    // With no captain on the floor there is no one to wait for, except on
    // the boss floor, where it comes down only to meet one.
    if (captainDistance < 0.0f) return bossFloor ? Landing::Hold : Landing::Land;
    if (bossFloor) return captainDistance < bossReveal ? Landing::Land : Landing::Hold;
    return captainDistance > kOffBoss ? Landing::Land : Landing::Hold;
}

void stepColourFade(float& fade, RGBA8& a, const RGBA8& b, RGBA8& c, bool stickable, float rate, float factor) {
    if (fade >= 1.0f) return;
    fade = std::fmin(1.0f, fade + rate * factor);
    if (stickable) {
        c.a = uint8_t(255.0f * fade);
        return;
    }
    const float u = fade;
    c.a = uint8_t(float(c.a) * (1.0f - u));
    a.r = uint8_t(float(a.r) * (1.0f - u) + float(b.r) * u);
    a.g = uint8_t(float(a.g) * (1.0f - u) + float(b.g) * u);
    a.b = uint8_t(float(a.b) * (1.0f - u) + float(b.b) * u);
}

void convertImageHeaderOnce(QUTImageHeader& h) {
    if (h.mark == QUTImageHeader::kConverted) return;
    h.width = swap16(h.width);
    h.height = swap16(h.height);
    h.paletteCount = swap16(h.paletteCount);
    h.lodBias = int16_t(swap16(uint16_t(h.lodBias)));
    h.paletteOffset = swap32(h.paletteOffset);
    h.imageOffset = swap32(h.imageOffset);
    h.mark = QUTImageHeader::kConverted;
}

bool isBossFloor() {
    BaseGameSection* s = section();
    if (encyclopedia() || !s || s->getCaveID() != makeID32("y_04")) return false;
    auto* rooms = dynamic_cast<RoomMapMgr*>(mapMgr);
    return rooms && rooms->mCaveInfo && rooms->mCaveInfo->getFloorMax() == s->getCurrFloor() + 1;
}

bool isTyrelessCave() { return inCave(makeID32("y_01")); }

float Obj::smoothSpeed(float smoothed, float wanted, float ratio) {
    // The per-frame factor 0.2 at the nominal frame, kept at any frame time.
    const float f = 1.0f - std::pow(1.0f - kSpeedSmoothing, ratio);
    return smoothed + (wanted - smoothed) * f;
}

// --- life ------------------------------------------------------------------------------

ProperParms::ProperParms()
    : Parameters("BlackManParms"),
      fp01(this, makeID32("fp01"), "ポッド移動速度", 10.0f, 0.0f, 100.0f),
      fp02(this, makeID32("fp02"), "逃げ速度", 10.0f, 0.0f, 1000.0f),
      fp03(this, makeID32("fp03"), "逃げ回転速度率", 0.1f, 0.0f, 1.0f),
      fp04(this, makeID32("fp04"), "逃げ回転最大速度", 10.0f, 0.0f, 360.0f),
      fp05(this, makeID32("fp05"), "2段階速度", 200.0f, 10.0f, 500.0f),
      fp06(this, makeID32("fp06"), "2段階回転速度率", 0.1f, 0.0f, 1.0f),
      fp07(this, makeID32("fp07"), "2段階回転最大速度", 10.0f, 0.0f, 360.0f),
      fp11(this, makeID32("fp11"), "歩き速度", 10.0f, 0.0f, 100.0f),
      ip01(this, makeID32("ip01"), "2段階へのタイマー", 300, 0, 3000),
      ip03(this, makeID32("ip03"), "ドシン停止タイマー", 200, 0, 600),
      ip04(this, makeID32("ip04"), "逃げ停止タイマー", 200, 0, 600),
      ip05(this, makeID32("ip05"), "連続逃げタイマー", 200, 0, 600),
      ip06(this, makeID32("ip06"), "つかれ停止タイマー", 200, 0, 600) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Obj::Obj() {
    animator = &properAnimator;
    setFSM(new FSM);
}

Obj::~Obj() {
    delete fsm;
    animator = nullptr;
    if (current == this) current = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(ViewCulling | LeaveCarcass | DeathPop);
    walkMode = manParms().walkMode;
    tyre = nullptr;
    StateID first = kFall;
    if (isTyrelessCave()) {
        first = kWalk;
        walkMode = kModeOnFoot;
    } else if (EnemyMgrBase* tyres = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kTyreType) : nullptr) {
        (void)tyres;
        EnemyBirthArg at;
        at.position = position;
        at.faceDir = faceDir;
        tyre = static_cast<Tyre::Obj*>(generalEnemyMgr->birth(kTyreType, at));
        if (tyre) {
            tyre->init(nullptr);
            tyre->rider = this;
        }
    }
    if (!model) QUTException::panic(kManSource, 209, "Z2Assert");
    if (!model->q3dModel || !model->q3dModel->modelData) QUTException::panic(kManSource, 212, "Z2Assert");
    if (auto* mgr = static_cast<Mgr*>(manager); mgr && mgr->texAnimation.getAnimation())
        matAnimator.start(&mgr->texAnimation);
    stateTicks = stuckCooldown = stage1Ticks = stage2 = chaseTicks = stuckCheckTicks = 0;
    smoothedSpeed = 0.0f;
    flickReturn = -1;
    pathReady = false;
    pathHandle = 0;
    path = nullptr;
    landed = musicStarted = cutscenePending = cutscenePlayed = false;
    for (int i = 0; i < 6; ++i) joints[i] = int16_t(model->getJointIndex(kJointNames[i]));
    if (tyre) {
        attachTyre(tyre);
        statusFlags |= NoDraw;
        tyre->statusFlags |= NoDraw;
        position.y += manParms().dropHeight;
        tyre->setPosition(position, false);
    }
    takeStartWayPoint();
    if (isBossFloor())
        setEnemyAppear(false);
    else if (tyre)
        hideTreasureFromRadar();
    colourA = colourB = {0xB5, 0xC0, 0xAE, 0xFF};
    colourC = {0x30, 0x3F, 0x57, 0x00};
    colourFade = 1.0f;
    Q3DModelData* data = model->q3dModel->modelData;
    kageMaterial = data->materialTable.names ? QUTNameTab(data->materialTable.names).getIndex("kage_mat") : -1;
    if (encyclopedia()) appearTimer = 0.0f;
    SysShape::Joint* chest = model->getJoint(kJointNames[1]);
    deadEffect.setMtxPtr(chest ? reinterpret_cast<Matrix34f*>(chest->getWorldMatrix()) : nullptr);
    fsm->start(this, first, nullptr);
}

void Obj::takeStartWayPoint() {
    WPSearchArg near(position, nullptr, false, kStartRadius);
    WayPoint* start = routes() ? routes()->getNearestWayPoint(near) : nullptr;
    startWayPoint = currentWayPoint = previousWayPoint = start ? start->index : -1;
    routeTarget = stuckCheckPosition = position;
}

void Obj::attachTyre(Tyre::Obj* ridden) {
    tyre = ridden;
    if (!tyre || !model) return;
    tyre->rider = this;
    for (int i = 0; i < kLimbCount; ++i) limbJoints[i] = int16_t(model->getJointIndex(kLimbNames[i]));
    for (int i = 0; i < 4; ++i) {
        SysShape::Joint* j = tyre->model ? tyre->model->getJoint(kTyreJointNames[i]) : nullptr;
        tyreJoints[i] = j ? reinterpret_cast<Matrix34f*>(j->getWorldMatrix()) : nullptr;
    }
    const std::pair<const char*, Q3DJoint::Callback> callbacks[] = {{"handLend", handLCallback},
                                                                    {"handRend", handRCallback},
                                                                    {"footL", footLCallback},
                                                                    {"footR", footRCallback},
                                                                    {"chest", chestCallback}};
    for (const auto& [name, callback] : callbacks)
        if (SysShape::Joint* j = model->getJoint(name); j && j->q3dJoint) j->q3dJoint->callback = callback;
}

void Obj::onKill(CreatureKillArg* arg) {
    EnemyBase::onKill(arg);
    releasePath();
    fadeFlickEffect();
}

void Obj::doAnimation() {
    if (gameSystem) gameSystem->setDrawBuffer(manParms().translucentDrawBuffer ? 8 : 4);
    EnemyBase::doAnimation();
    if (gameSystem) gameSystem->setDrawBuffer(0);
}

bool Obj::isAttackable() {
    const StateID id = getStateID();
    return id == kFreeze || id == kBend || id == kTired || isPetrified();
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = Vector3f(chestPosition.x, position.y + 2.0f, chestPosition.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 50.0f;
    out.radius = 30.0f;
}

void Obj::setParameters() {
    EnemyBase::setParameters();
    if ((statusFlags & Constrained) && mapMgr) {
        position.y = mapMgr->getMinY(position) + manParms().dropHeight;
        if (tyre) tyre->setPosition(position, false);
    }
    const float s = manParms().bodyScale;
    scale = Vector3f(s, s, s);
    scaleFactor = s;
    if (collTree && collTree->root) collTree->root->setScale(s);
    if (tyre) {
        tyre->scale = scale;
        tyre->scaleFactor = s;
    }
}

void Obj::initWalkSmokeEffect() {
    if (!model || walkSmoke.effects || !model->getJoint("footR") || !model->getJoint("footL")) return;
    walkSmoke.alloc(2);
    walkSmoke.setup(0, model, "footR", 10.0f);
    walkSmoke.setup(1, model, "footL", 10.0f);
}

WalkSmokeEffect::Mgr* Obj::getWalkSmokeEffectMgr() { return tyre ? nullptr : &walkSmoke; }

void Obj::startWaterEffect() {
    if (!tyre) EnemyBase::startWaterEffect();
}

void Obj::updateEffects() {
    if (!tyre) EnemyBase::updateEffects();
}

void Obj::fillLifeGaugeParam(LifeGaugeParam& out) {
    EnemyBase::fillLifeGaugeParam(out);
    if (!tyre || walkMode == kModeOnFoot || !model || joints[0] < 0) return;
    if (pc_mtx34* waist = reinterpret_cast<pc_mtx34*>(model->getJoint(kJointNames[0])->getWorldMatrix())) {
        out.position.x = (*waist)[0][3];
        out.position.z = (*waist)[2][3];
    }
    out.position.y = position.y + general(*this).fp27.value;
}

// --- appearance ------------------------------------------------------------------------

float Obj::captainDistance() {
    // The search's squared distance goes in as a bound too: it starts
    // unbounded, or no captain would ever be nearer than it.
    float d2 = FLT_MAX;
    Navi* captain = EnemyFunc::getNearestNavi(this, 180.0f, -1.0f, &d2);
    return captain ? std::sqrt(d2) : -1.0f;
}

void Obj::doUpdate() {
    fsm->exec(this);
    CollPart* waist = collTree ? collTree->getCollPart(kBodyParts[0]) : nullptr;
    const bool stickable = (waist && waist->specialTag == makeID32("st__")) || life <= 0.0f;
    stepColourFade(colourFade, colourA, colourB, colourC, stickable, manParms().colourFadeRate,
                   EnemyFunc::frameFactor());
    updateAppearance();
}

void Obj::updateAppearance() {
    appearTimer -= Creature::frameTime();
    const Parms& p = manParms();
    if ((statusFlags & Constrained) && getStateID() == kFall) {
        if (!tyre || appearTimer < -p.bodyDelay) {
            constraintOff();
            statusFlags &= ~uint32_t(NoDraw);
            if (soundObj) soundObj->startSound(kDropSound);
        }
    } else if (!landed) {
        if (appearTimer >= p.revealTime) return;
        if (encyclopedia()) {
            landed = true;
        } else if (landingRule(isBossFloor(), captainDistance(), p.bossRevealDistance) == Landing::Land) {
            landed = true;
            if (tyre) tyre->shadowOn = 1;
        } else {
            appearTimer = p.revealTime;
        }
    }
    if (tyre && appearTimer < 0.0f && (tyre->statusFlags & Constrained)) releaseTyre();
    if (landed && appearTimer < -1.0f && tyre) tyre->growShadow();
}

void Obj::releaseTyre() {
    bool playedNow = false;
    if (inCave(makeID32("y_04")) && !isBossFloor() && !playData().isDemoFlag(kStoryFlagCutscene) && moviePlayer) {
        const Vector3f at(position.x, mapMgr ? mapMgr->getMinY(position) : position.y, position.z);
        playedNow = EnemyFunc::playFirstTimeCutscene(kCutscene, kStoryFlagCutscene, at, faceDir);
        cutscenePending = cutscenePlayed = playedNow;
    }
    if (!playedNow && !cutscenePlayed && tyre->soundObj) tyre->soundObj->startSound(kDropSound);
    tyre->constraintOff();
    tyre->statusFlags &= ~uint32_t(NoDraw);
}

// --- the tyre coupling -----------------------------------------------------------------

void Obj::simulate(float frameTime) {
    if (tyre) tyre->riderPosition = position;
    if (stuckCooldown > 0 && tickNow()) --stuckCooldown;
    EnemyBase::simulate(frameTime);
    if (!tyre) return;
    const StateID id = getStateID();
    if (id == kFall) {
        if (!isStopMotion()) {
            position.x = tyre->position.x + 0.01f;
            position.z = tyre->position.z + 0.01f;
        } else {
            position = tyre->position;
        }
        return;
    }
    position = tyre->position;
    if (id != kBend && id != kRecover && id != kFlick) {
        tyre->velocity = velocity;
        tyre->targetVelocity = targetVelocity;
    }
}

void Obj::calcModelMatrix() {
    if (model && joints[1] >= 0) chestPosition = jointTranslation(reinterpret_cast<Matrix34f*>(worldOf(joints[1])));
    const bool callbacks = tyre && getStateID() != kFall && manParms().jointCallbacksOn;
    {
        CurrentScope scope(callbacks ? this : nullptr);
        EnemyBase::calcModelMatrix();
    }
    if (tyre) tyre->hidden = isAttackable() ? 0 : 1;
    const RGBA8 c = effectColour();
    moveEffect.setPrmColor(c.r, c.g, c.b, c.a);
    runEffect.setPrmColor(c.r, c.g, c.b, c.a);
    deadEffect.setPrmColor(c.r, c.g, c.b, c.a);
    if (!encyclopedia()) {
        if (soundObj) requireMidBossSound(soundObj, kSpecies);
        bossFaderVote(soundObj, signals, true);
    }
}

RGBA8 Obj::effectColour() const {
    if (stage2 && tyre) return RGBA8{colourA.r, colourA.g, colourA.b, 0xFF};
    return kWhite;
}

// --- the see-through body ----------------------------------------------------------------

void Obj::onEnterDrawLists() {
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    Q3DModelData* data = q3d ? q3d->modelData : nullptr;
    if (!data) return;
    if (Q3DMaterial* kage = kageMaterial >= 0 ? data->materialTable.getMaterial(uint32_t(kageMaterial)) : nullptr;
        kage && kage->tevBlock) {
        kage->tevBlock->setKonstColor(0, GXColor{colourA.r, colourA.g, colourA.b, colourA.a});
        kage->tevBlock->setKonstColor(3, GXColor{colourC.r, colourC.g, colourC.b, colourC.a});
    }
    q3d->calcMaterial();
    if (matAnimator.animation && matAnimator.animation->getAnimation()) matAnimator.animate(30.0f);
    QUTTexture* copy = gameSystem ? gameSystem->mFrameBufferTexture : nullptr;
    if (copy && copy->getHeader()) convertImageHeaderOnce(*const_cast<QUTImageHeader*>(copy->getHeader()));
    if (trace.due(pc_gx_phantom_debug())) {
        const QUTImageHeader* h = copy ? copy->getHeader() : nullptr;
        const void* pixels = copy ? static_cast<const void*>(copy->getImage()) : nullptr;
        uint32_t hits = 0;
        const int efbCopy = pixels ? pc_gx_find_efb_copy(uint64_t(reinterpret_cast<uintptr_t>(pixels)), &hits) : 0;
        std::printf("[PHANTOM] xfb=%p data=%p %ux%u fmt=%u | efbCopy=%d hits=%u | mat0=%s\n",
                    static_cast<const void*>(h), pixels, h ? unsigned(h->width) : 0u, h ? unsigned(h->height) : 0u,
                    h ? unsigned(h->format) : 0u, efbCopy, unsigned(hits), kageMaterial >= 0 ? "kage_mat" : "(none)");
        std::fflush(stdout);
    }
}

// --- reactions -------------------------------------------------------------------------

bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    const StateID id = getStateID();
    if (id == kTired) {
        if (!source || !source->isZibbi() || static_cast<Zibbi*>(source)->mKind != kPurple || source->floorTriangle)
            return false;
        stateTicks = 0;
        transitTo(kFreeze);
        return EnemyBase::damageCallBack(source, damage, part);
    }
    if ((id == kFreeze || id == kBend) && !isPetrified()) {
        if (!tyre) return EnemyBase::damageCallBack(source, damage, part);
        EnemyBase::damageCallBack(source, 0.0f, part);
        tyre->addDamage(damage, 1.0f);
        return true;
    }
    return false;
}

bool Obj::hipdropCallBack(Creature* source, float damage, CollPart* part) {
    const StateID id = getStateID();
    float share = -1.0f;
    if (id == kTired) {
        stateTicks = 0;
        transitTo(kFreeze);
        return EnemyBase::hipdropCallBack(source, damage, part);
    }
    if (id == kFreeze || id == kBend) {
        if (!tyre) return EnemyBase::hipdropCallBack(source, damage, part);
        share = isPetrified() ? kPetrifiedHipShare : damage;
    } else if (isPetrified() && tyre) {
        share = kPetrifiedHipShare;
    }
    if (share < 0.0f) return false;
    if (tyre->life < 1.0f) share = 0.0f;
    tyre->addDamage(share, 1.0f);
    statusFlags |= HardHit;
    addDamage(0.0f, 1.0f);
    return true;
}

bool Obj::earthquakeCallBack(Creature* source, float power) {
    const StateID id = getStateID();
    if (tyre) {
        tyre->earthquakeCallBack(source, power);
    } else if (manParms().quakeFreezes && (id == kWalk || id == kTired)) {
        stateTicks = chaseTicks = 0;
        transitTo(kFreeze);
    }
    return EnemyBase::earthquakeCallBack(source, power);
}

void Obj::collisionCallback(CollEvent& event) {
    Creature* other = event.other;
    const StateID id = getStateID();
    if (other && id != kFreeze && id != kBend && !isPetrified() && other->isZibbi()) {
        auto* zibbi = static_cast<Zibbi*>(other);
        if (zibbi->mKind == kPurple) {
            if (tyre && (id == kWalk || id == kTired)) tyre->earthquakeCallBack(this, 0.0f);
        } else {
            InteractFlick flick(this, general(*this).fp17.value, 0.0f, -1000.0f);
            if (zibbi->stimulate(flick)) {
                if (soundObj) soundObj->startSound(kFlickSound);
                EnemyFunc::noteFirstAttack(this);
            }
        }
    }
    if (!other || !other->isLivingThing()) {
        if (walkMode != kModeOnFoot) EnemyBase::collisionCallback(event);
        return;
    }
    // Its hips reach round the tyre it rides: the tyre's touch leaves it no
    // push, which would turn the velocity it hands its tyre.
    if (auto* enemy = dynamic_cast<EnemyBase*>(other); enemy && enemy->getEnemyTypeID() == kTyreType)
        acceleration = Vector3f();
    if (walkMode != kModeOnFoot) EnemyBase::collisionCallback(event);
}

void Obj::setBodyCode(uint32_t code) {
    if (!collTree) return;
    for (uint32_t tag : kBodyParts)
        if (CollPart* part = collTree->getCollPart(tag)) part->specialTag = code;
}

void Obj::clearTargetVelocity() {
    if (getStateID() == kFall) return;
    velocity = targetVelocity = Vector3f();
    if (tyre) tyre->drivingSpeed = 0.0f;
    setBodyCode(makeID32("st__"));
    fadeMoveEffect();
    fadeFlickEffect();
}

void Obj::doFinishStoneState() {
    const StateID id = getStateID();
    if (id == kFreeze || id == kBend) return;
    setBodyCode(makeID32("____"));
    flickStuckZibbis();
    fadeMoveEffect();
}

void Obj::setBodyStickable() {
    setBodyCode(makeID32("st__"));
    if (getCurrAnimIndex() != Motion::kTired) colourFade = 0.0f;
}

void Obj::clearBodyStickable() {
    setBodyCode(makeID32("____"));
    colourFade = 0.0f;
    flickStuckZibbis();
}

void Obj::flickStuckZibbis() {
    const EnemyParmsBase::Parms& g = general(*this);
    EnemyFunc::flickStickZibbi(this, g.fp16.value, g.fp17.value, g.fp18.value, -1000.0f, nullptr);
    shakeHitCount = 0.0f;
}

void Obj::flickAll() {
    const EnemyParmsBase::Parms& g = general(*this);
    if (tyre) EnemyFunc::flickStickZibbi(tyre, g.fp16.value, 2.0f * g.fp17.value, g.fp18.value, faceDir, nullptr);
    EnemyFunc::flickStickZibbi(this, g.fp16.value, g.fp17.value, g.fp18.value, faceDir, nullptr);
    EnemyFunc::flickNearbyZibbi(this, g.fp19.value, g.fp17.value, g.fp18.value, faceDir, nullptr);
    EnemyFunc::flickNearbyNavi(this, g.fp19.value, g.fp17.value, g.fp18.value, faceDir, nullptr);
}

void Obj::holdTyre() {
    if (!tyre) return;
    if (!isPetrified() && (tyre->statusFlags & Petrified)) {
        // It rocks the stone tyre between frames 1 and 5.
        const float frame = getMotionFrame();
        if (frame >= 5.0f) setAnimSpeed(-15.0f);
        if (frame < 1.0f) setAnimSpeed(30.0f);
    } else {
        resetAnimSpeed();
    }
    tyre->held = true;
    handsMidpoint = (leftHand + rightHand) * 0.5f;
    tyre->heldPoint = handsMidpoint;
    tyre->steering *= std::pow(0.8f, EnemyFunc::frameFactor());
}

void Obj::slamTyre() {
    if (tyre) tyre->landingPress();
}

void Obj::restartTyre() {
    if (!tyre) return;
    tyre->startMoving();
    tyre->held = false;
    if (encyclopedia()) musicStarted = false;
    const EnemyParmsBase::Parms& g = general(*this);
    EnemyFunc::flickStickZibbi(tyre, g.fp16.value, g.fp17.value, g.fp18.value, -1000.0f, nullptr);
}

void Obj::startTyreLandEffect() {
    if (!tyre) return;
    tyre->createLandingEffect(handsMidpoint);
    tyre->updateEffects();
}

// --- the effects -------------------------------------------------------------------------

void Obj::startMoveEffect() {
    if (tyre)
        moveEffect.create(nullptr);
    else
        runEffect.create(nullptr);
}

void Obj::fadeMoveEffect() {
    moveEffect.fade();
    runEffect.fade();
}

void Obj::startFlickEffect() {
    flickLeft.create(nullptr);
    flickRight.create(nullptr);
}

void Obj::fadeFlickEffect() {
    flickLeft.fade();
    flickRight.fade();
}

void Obj::startBendEffect() {
    // A model without its head has nowhere to show it.
    SysShape::Joint* head = model ? model->getJoint("head") : nullptr;
    if (!head) return;
    efx::TKageBend1 bend(reinterpret_cast<Matrix34f*>(head->getWorldMatrix()));
    bend.create(nullptr);
}

// Lifting a stone tyre it does not lift it off the water.
void Obj::startTyreUpEffect() {
    if (!isPetrified() && tyre && (tyre->statusFlags & Petrified)) return;
    if (tyre) tyre->finishWaterEffect();
    tyreUpEffect.create(nullptr);
}

void Obj::startDeadEffect() { deadEffect.create(nullptr); }

// Its treasure comes out here, not when it is killed.
void Obj::startDeathEffects() {
    createEnemyBombEffect();
    EnemyBase::throwupItem();
    if (soundObj) soundObj->startDeadSe(position);
    efx::ArgPrmColor white(chestPosition, kWhite.r, kWhite.g, kWhite.b, kWhite.a);
    efx::TKageDead2().create(&white);
}

// --- the boss music ----------------------------------------------------------------------

bool Obj::soundAppeared() {
    if (!soundObj) return true;
    requireMidBossSound(soundObj, kSpecies);
    auto* boss = static_cast<ZSM::EnemyBoss*>(soundObj->sound());
    return !boss || boss->appeared;
}

void Obj::jumpBossBgm(int part) {
    if (soundAppeared()) bossRequestBgm(soundObj, signals, part);
}

void Obj::setEnemyAppear(bool shown) {
    if (soundObj) requireMidBossSound(soundObj, kSpecies);
    bossAppear(soundObj, signals, shown);
}

void Obj::hideTreasureFromRadar() {
    // Without the pellets no treasure it carries went on the radar.
    if (treasureCode == 0 || !pelletMgr || !Radar::mgr) return;
    if (!PelletCode(treasureCode).isCollected()) Radar::Mgr::detach(this);
}

void Obj::shake(int cameraType, int rumbleType) {
    CameraMgr::startVibration(cameraType, position, 2);
    RumbleMgr::startRumbleAt(rumbleType, position, 2);
}

bool Obj::checkTyreLost() {
    if (!tyre || tyre->life > 0.0f) return false;
    if (!isFinishMotion()) {
        stopMotion();
        return false;
    }
    tyre->statusFlags |= Invincible;
    tyre->rider = nullptr;
    tyre = nullptr;
    walkMode = kModeOnFoot;
    return true;
}

bool Obj::canLand() {
    if (!tyre) return floorTriangle != nullptr;
    return tyre->isStopped() || tyre->bouncing || floorTriangle != nullptr;
}

bool Obj::isNearTarget(float radius) const { return distanceXZ(position, routeTarget) < radius; }

// --- the walking controller --------------------------------------------------------------

void Obj::walkUpdate() {
    const Parms& p = manParms();
    if (tyre) {
        if (tyre->statusFlags & Petrified) return;
        if (tyre->isStopped()) {
            stateTicks = 0;
            transitTo(kBend);
            return;
        }
        if (walkMode != kModeOnFoot) life = std::fmin(maxLife, life + kLifeRegain * EnemyFunc::frameFactor());
    }
    const EnemyParmsBase::Parms& g = general(*this);
    float speed = g.fp06.value, rate = g.fp08.value, maxTurn = g.fp28.value;
    if (p.forcedStage < 0) {
        if (tickNow()) ++stage1Ticks;
    } else {
        stage2 = p.forcedStage;
    }
    if (!stage2 && stage1Ticks > own().ip01.value) {
        colourFade = 0.0f;
        stage1Ticks = 0;
        stage2 = 1;
    }
    if (stage2) {
        speed = own().fp05.value;
        rate = own().fp06.value;
        maxTurn = own().fp07.value;
    }
    if (walkMode == kModeOnFoot) {
        const float d = captainDistance();
        if (d >= 0.0f) {
            const int anim = getCurrAnimIndex();
            if (d > kFarCaptain || d > kMiddleCaptain) {
                chaseTicks = 0;
                const int wanted = d > kFarCaptain ? Motion::kIdle : Motion::kSlowWalk;
                if (anim != wanted) {
                    if (endEvent())
                        startMotion(wanted, nullptr);
                    else
                        letMotionEnd();
                }
            } else {
                if (tickNow()) ++chaseTicks;
                if (chaseTicks > own().ip05.value || anim != Motion::kRun) {
                    if (endEvent()) {
                        if (chaseTicks > own().ip05.value) {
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
        const int anim = getCurrAnimIndex();
        float wanted = own().fp02.value;
        if (anim == Motion::kIdle) wanted = 0.0f;
        if (anim == Motion::kSlowWalk) wanted = own().fp11.value;
        smoothedSpeed = smoothSpeed(smoothedSpeed, wanted, EnemyFunc::frameRatio());
        speed = smoothedSpeed;
        rate = own().fp03.value;
        maxTurn = own().fp04.value;
    }
    if (tyre && walkMode != int(p.walkMode)) {
        walkMode = p.walkMode;
        if (walkMode == kModeHome) {
            velocity = targetVelocity = Vector3f();
            startPathToHome(false);
        } else {
            releasePath();
        }
    }
    if (tyre) tyre->referenceHeading = faceDir;
    if (walkMode == kModeHome) {
        if (!updatePath()) return;
        speed = own().fp01.value;
    }
    const float faceBefore = faceDir;
    EnemyFunc::walkToPosition(this, routeTarget, speed, rate, maxTurn);
    if (tyre) {
        tyre->drivingSpeed = distanceXZ(tyre->riderPosition, position) / kRollCircumference;
        tyre->faceDir = faceDir;
        tyre->rotation.y = faceDir;
    }
    if (stuckCooldown == 0 && tickNow() && ++stuckCheckTicks > kStuckTicks) {
        if (distanceXZ(position, stuckCheckPosition) < kStuckMove) {
            stuckCooldown = kStuckCooldown;
            chooseNextRoutePoint(RouteChoice::Unstick);
        }
        stuckCheckPosition = position;
        stuckCheckTicks = 0;
    }
    const float toTarget = tableAtan2(routeTarget.x - position.x, routeTarget.z - position.z);
    if (std::fabs(angleDifference(toTarget, faceDir)) > kTurnBrakeAngle ||
        std::fabs(angleDifference(faceDir, faceBefore)) > kTurnBrakeChange) {
        const float k = std::pow(0.5f, EnemyFunc::frameFactor());
        velocity.x *= k;
        velocity.z *= k;
    }
    if (tyre && soundObj) soundObj->startSound(kRideSound);
}

void Obj::chooseNextRoutePoint(RouteChoice why) {
    RouteMgr* r = routes();
    if (!r) return;
    if (pathReady || walkMode == kModeHome) {
        advanceAlongPath();
        return;
    }
    // The cooldown the stuck check set runs on: the stuck check waits out
    // its 120 ticks whichever waypoint this picks.
    if (why == RouteChoice::Unstick) {
        if (currentWayPoint == previousWayPoint && currentWayPoint == startWayPoint) {
            routeTarget = homePosition;
            return;
        }
        WPEdgeSearchArg edge(position);
        if (r->getNearestEdge(edge) && edge.nearer) {
            WayPoint* a = edge.nearer;
            WayPoint* b = edge.farther ? edge.farther : edge.nearer;
            const int16_t oldCurrent = currentWayPoint, oldPrevious = previousWayPoint;
            if (a->isFlag(WayPoint::kClosed)) {
                currentWayPoint = previousWayPoint = b->index;
            } else if (forwardLinks(*a) == 1 && isOpen(b)) {
                previousWayPoint = currentWayPoint;
                currentWayPoint = b->index;
            } else {
                currentWayPoint = a->index;
                previousWayPoint = isOpen(b) && forwardLinks(*b) >= 2 ? b->index : a->index;
            }
            if (currentWayPoint == oldCurrent && previousWayPoint == oldPrevious) {
                routeTarget = position - Vector3f(tableSin(faceDir), 0.0f, tableCos(faceDir)) * kBackOff;
                routeTarget.y = position.y;
            } else if (WayPoint* wp = r->getWayPoint(currentWayPoint)) {
                previousWayPoint = currentWayPoint;
                routeTarget = wp->position;
            }
        }
        return;
    }
    WayPoint* here = r->getWayPoint(currentWayPoint);
    if (!here) QUTException::panic(kManSource, 1557, "Z2Assert");
    RouteCandidates candidates;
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
        routeTarget = here->position;
        return;
    }
    bool tookPrevious = false;
    int pick = pickRouteCandidate(candidates, tookPrevious);
    if (pick >= count) pick = count - 1;
    WayPoint* chosen = candidates[pick];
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

int Obj::randomCandidate(int count) { return int(pc_rand_fraction() * float(count)); }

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
    const bool considerPrevious = manParms().uTurnsAllowed && !uTurned;
    const float reach = general(*this).fp14.value;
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
    tookPrevious = considerPrevious;
    if (best >= 0) return best;
    int pick = randomCandidate(count);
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
    float bestD = 1000000.0f;
    int shunned = -1;
    for (int i = 0; i < count; ++i) {
        if (candidates[i]->index == previousWayPoint) continue;
        const Vector3f d = candidates[i]->position - captain->getPosition();
        const float dd = d.x * d.x + d.y * d.y + d.z * d.z;
        if (dd < bestD) bestD = dd, shunned = i;
    }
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
    Vector3f travel = from && to ? to->position - from->position : Vector3f();
    travel.y = 0.0f;
    if (travel.length() > 0.0f) travel.normalise();
    const Vector3f side = Vector3f(0.0f, 1.0f, 0.0f).cross(travel);
    float bestDot = 0.0f;
    int best = -1;
    for (int i = 0; i < count; ++i) {
        if (candidates[i]->index == previousWayPoint) continue;
        Vector3f d = candidates[i]->position - position;
        if (d.length() > 0.0f) d.normalise();
        const float dot = d.dot(side);
        if (dot > bestDot) bestDot = dot, best = i;
    }
    return best >= 0 ? best : randomCandidate(count);
}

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

void Obj::releasePath() {
    pathReady = false;
    if (pathHandle && pathfinder) pathfinder->release(pathHandle);
    pathHandle = 0;
    path = nullptr;
}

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
    WayPoint* pick = distanceXZ(a->position, homePosition) <= distanceXZ(b->position, homePosition) ? a : b;
    if (pick->isFlag(WayPoint::kClosed)) pick = pick == a ? b : a;
    previousWayPoint = currentWayPoint;
    currentWayPoint = pick->index;
    routeTarget = pick->position;
    if (!pathfinder) QUTException::panic(kManSource, 1850, "Z2Assert");
    PathfindRequest request(currentWayPoint, startWayPoint, restart ? kRetryFlags : kSearchFlags);
    pathHandle = pathfinder->start(request);
}

bool Obj::updatePath() {
    if (pathReady) return true;
    if (!pathfinder) QUTException::panic(kManSource, 1850, "Z2Assert");
    if (!pathHandle) QUTException::panic(kManSource, 1870, "no handle pathFinder\n");
    switch (pathfinder->check(pathHandle)) {
    case PathfindContext::kFound:
        pathfinder->getResultPath(pathHandle, path);
        pathReady = true;
        return true;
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
    Vector3f swing = d * 0.1f;
    if (p.steeringPoseOn) {
        const float s = std::fabs(tableSin(tyre->steering));
        const bool swings = (tyre->steering < 0.0f) == (hand == 0);
        const float k = hand == 0 ? p.handSwing * s : -(p.handSwing * s);
        swing = swings ? Vector3f(k * grip->m[0][0], p.handSwingHeight * s, k * grip->m[2][0]) : Vector3f();
    }
    moveJoint(arm[1], swing);
    moveJoint(arm[2], swing * p.rootFollow);
    pc_mtx_copy(*end, Q3DMtxCalc::sCurrentMtx);
}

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
