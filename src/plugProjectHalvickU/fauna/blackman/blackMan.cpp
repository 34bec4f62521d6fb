// The BlackMan's object: its birth on its tyre (or on foot in "y_01"), the
// drop from above when the floor's timer runs out, the coupling to the tyre,
// its reactions (only the stopped tyre takes harm), the joint callbacks and
// the see-through body. The walking controller, the path home and the pose on
// the tyre are in blackManWalk.cpp.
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
#include "Game/Enemies/FamilyTexOverlay.h"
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
#include "Game/ScreenPicture.h"
#include "ID32.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DTevBlock.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTNameTab.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Radar.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx_phantom.h"
#include "pc_port/texture/texture_registry.h"
#include "ZSGame/ZibSceneMgr.h"
#include "ZSM/EnemySound.h"
#include "ZSSystem/Scene.h"
#include "efx/TEnemyBoss.h"
#include "src/plugProjectHalvickU/fauna/liveObjects.h"
#include "src/plugProjectHalvickU/fauna/routeCandidates.h"
#include "sysMath.h"
#include "blackManLocal.h"

namespace Game::BlackMan {

namespace {

BaseGameSection* section() { return gameSystem ? gameSystem->mSection : nullptr; }

bool encyclopedia() { return gameSystemMode() == GAME_MODE_ENCYCLOPEDIA; }

// Gives false in the encyclopedia and without a section, so callers need no tests of their own for
// these.
bool inCave(uint32_t id) {
    BaseGameSection* s = section();
    return !encyclopedia() && s && s->getCaveID() == id;
}

// The joint callbacks get no object, so they work on Obj::current, which calcModelMatrix sets just
// for its own calculation. With no current object they do nothing, and passes other than 0 are
// skipped.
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

} // namespace

Obj* Obj::current = nullptr;

// --- free rules --------------------------------------------------------------------------

Landing landingRule(bool bossFloor, float captainDistance, float bossReveal) {
    // With no captain on the floor there is no one to wait for, except on
    // the boss floor, where it comes down only to meet one.
    if (captainDistance < 0.0f) return bossFloor ? Landing::Hold : Landing::Land;
    // The two kinds of floor test in opposite directions: on the boss floor it lands when a
    // captain is nearer than bossReveal, elsewhere only when the nearest one is farther away than
    // kOffBoss.
    if (bossFloor) return captainDistance < bossReveal ? Landing::Land : Landing::Hold;
    return captainDistance > kOffBoss ? Landing::Land : Landing::Hold;
}

// A fade of 1 means finished, so setting it to 0 starts a new one. While the body is stickable the
// alpha of c rises with the fade; otherwise that alpha sinks and a moves towards b.
void stepColourFade(float& fade, RGBA8& a, const RGBA8& b, RGBA8& c, bool stickable, float rate, float factor) {
    if (fade >= 1.0f) return;
    fade = std::fmin(1.0f, fade + rate * factor);
    if (stickable) {
        c.a = uint8_t(255.0f * fade);
        return;
    }
    const float u = fade;
    // Each step mixes the result of the step before, so the change is faster than linear: an alpha
    // of 200 becomes 100 at fade 0.5 and 25 at 0.75. The last step, with fade 1, lands exactly on
    // 0 and on the colour b.
    c.a = uint8_t(float(c.a) * (1.0f - u));
    a.r = uint8_t(float(a.r) * (1.0f - u) + float(b.r) * u);
    a.g = uint8_t(float(a.g) * (1.0f - u) + float(b.g) * u);
    a.b = uint8_t(float(a.b) * (1.0f - u) + float(b.b) * u);
}

void convertImageHeaderOnce(QUTImageHeader& h) { QUTTexture::convertHeader(&h); }

bool isBossFloor() {
    BaseGameSection* s = section();
    if (encyclopedia() || !s || s->getCaveID() != makeID32("y_04")) return false;
    auto* rooms = dynamic_cast<RoomMapMgr*>(mapMgr);
    // True on the last floor: with a floor maximum of 5 the current floor must be 4.
    return rooms && rooms->mCaveInfo && rooms->mCaveInfo->getFloorMax() == s->getCurrFloor() + 1;
}

bool isTyrelessCave() { return inCave(makeID32("y_01")); }

namespace {

// Its cave of the sound scene's sequences: the cave of its cutscene.
bool inBlackManMusicCave() { return inCave(makeID32("y_04")); }

// Sequence `index` of the current sound scene. A silent run's scene holds
// no sequences (nothing to stop or start); while the sound system runs the
// root, the scene and the sequence must be there.
ZSSystem::SeqBase* blackManSceneSeq(uint32_t index) {
    ZSGame::ZibSceneMgr* mgr = ZSGame::ZibSceneMgr::get();
    if (mgr && !mgr->root) QUTException::panic("include/ZSSystem/ZSScene", 199, "Z2Assert");
    ZSGame::ZibScene* scene = ZSGame::ZibSceneMgr::getCurrentScene();
    if (mgr && !scene) QUTException::panic("include/ZSSystem/ZSGame", 485, "Z2Assert");
    // A null result gets past the next check only when there is no manager, which is why callers
    // still test the pointer.
    ZSSystem::SeqBase* seq = scene ? scene->seqMgr.getSeq(index) : nullptr;
    if (mgr && !seq) QUTException::panic("include/ZSSystem/ZSGame", 487, "Z2Assert");
    return seq;
}

} // namespace

// With the factor 0.2, a ratio of 0.5 gives about 0.106. Two such steps leave 0.8 of the gap, just
// as one step of ratio 1 does.
float Obj::smoothSpeed(float smoothed, float wanted, float ratio) {
    // The per-frame factor 0.2 at the nominal frame, kept at any frame time.
    const float f = 1.0f - std::pow(1.0f - kSpeedSmoothing, ratio);
    return smoothed + (wanted - smoothed) * f;
}

// --- life ------------------------------------------------------------------------------

ProperParms::ProperParms()
    : Parameters("BlackManParms"),
      podSpeed(this, makeID32("fp01"), "ポッド移動速度", 10.0f, 0.0f, 100.0f),
      fleeSpeed(this, makeID32("fp02"), "逃げ速度", 10.0f, 0.0f, 1000.0f),
      fleeTurnRate(this, makeID32("fp03"), "逃げ回転速度率", 0.1f, 0.0f, 1.0f),
      fleeTurnMax(this, makeID32("fp04"), "逃げ回転最大速度", 10.0f, 0.0f, 360.0f),
      stage2Speed(this, makeID32("fp05"), "2段階速度", 200.0f, 10.0f, 500.0f),
      stage2TurnRate(this, makeID32("fp06"), "2段階回転速度率", 0.1f, 0.0f, 1.0f),
      stage2TurnMax(this, makeID32("fp07"), "2段階回転最大速度", 10.0f, 0.0f, 360.0f),
      walkSpeed(this, makeID32("fp11"), "歩き速度", 10.0f, 0.0f, 100.0f),
      stage1Ticks(this, makeID32("ip01"), "2段階へのタイマー", 300, 0, 3000),
      bentTicks(this, makeID32("ip03"), "ドシン停止タイマー", 200, 0, 600),
      frozenTicks(this, makeID32("ip04"), "逃げ停止タイマー", 200, 0, 600),
      fleeTicks(this, makeID32("ip05"), "連続逃げタイマー", 200, 0, 600),
      tiredTicks(this, makeID32("ip06"), "つかれ停止タイマー", 200, 0, 600) {}

// The general parameters come first in the stream and its own follow, so the two reads cannot
// change places.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// When the general part fails, its own part is not read at all.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// The machine is given here without a current state; onInit starts it with the first one.
Obj::Obj() {
    animator = &properAnimator;
    setFSM(new FSM);
}

// The animator pointer leads to a part of this object, so it is dropped before the base class is
// destroyed. Clearing current keeps the joint callbacks from reaching a deleted object.
Obj::~Obj() {
    delete fsm;
    animator = nullptr;
    if (current == this) current = nullptr;
}

// Takes over the machine, which the destructor deletes.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// The order matters: the tyre is born first, then the joints are looked up, then both are lifted
// and hidden. The state machine starts last, so its first state finds all of this in place.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    // Cleared after the base init, so whatever that call does with these flags does not stay.
    statusFlags &= ~uint32_t(ViewCulling | LeaveCarcass | DeathPop);
    walkMode = manParms().walkMode;
    tyre = nullptr;
    StateID first = kFall;
    if (isTyrelessCave()) {
        first = kWalk;
        walkMode = kModeOnFoot;
    } else if (EnemyMgrBase* tyres = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kTyreType) : nullptr) {
        (void)tyres;
        // The tyre is born at the same place and heading. If there is no tyre manager or the birth
        // fails, tyre stays null and the object still starts in kFall, which updateAppearance
        // allows for.
        EnemyBirthArg at;
        at.position = position;
        at.faceDir = faceDir;
        tyre = static_cast<Tyre::Obj*>(generalEnemyMgr->birth(kTyreType, at));
        if (tyre) {
            tyre->init(nullptr);
            tyre->rider = this;
        }
    }
    // The joint lookups and the material search below need the model and its data, so a missing
    // one stops the program here.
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
        // Both stay undrawn while they hang above the floor; updateAppearance and releaseTyre
        // clear the flag when each one drops.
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
    // Starts as finished, so the colours stand still until the body code changes.
    colourFade = 1.0f;
    Q3DModelData* data = model->q3dModel->modelData;
    // Stays -1 when the model has no name table, and onEnterDrawLists then leaves the tint out.
    kageMaterial = data->materialTable.names ? QUTNameTab(data->materialTable.names).getIndex("kage_mat") : -1;
    if (encyclopedia()) appearTimer = 0.0f;
    SysShape::Joint* chest = model->getJoint(kJointNames[1]);
    deadEffect.setMtxPtr(chest ? reinterpret_cast<Matrix34f*>(chest->getWorldMatrix()) : nullptr);
    fsm->start(this, first, nullptr);
}

// The three indices start on the same point, or at -1 when there are no routes or none is found.
// The target and the stuck check begin at its own position, so both have a valid value before the
// first route step.
void Obj::takeStartWayPoint() {
    WPSearchArg near(position, nullptr, false, kStartRadius);
    WayPoint* start = routes() ? routes()->getNearestWayPoint(near) : nullptr;
    startWayPoint = currentWayPoint = previousWayPoint = start ? start->index : -1;
    routeTarget = stuckCheckPosition = position;
}

// Also accepts null, which leaves it without a tyre. The rest needs the model and is skipped when
// that is missing.
void Obj::attachTyre(Tyre::Obj* ridden) {
    tyre = ridden;
    if (!tyre || !model) return;
    tyre->rider = this;
    for (int i = 0; i < kLimbCount; ++i) limbJoints[i] = int16_t(model->getJointIndex(kLimbNames[i]));
    // Keeps pointers to the tyre's joint matrices, not copies, so they follow the tyre's motion
    // and are valid only as long as its model. A missing joint gives null.
    for (int i = 0; i < 4; ++i) {
        SysShape::Joint* j = tyre->model ? tyre->model->getJoint(kTyreJointNames[i]) : nullptr;
        tyreJoints[i] = j ? reinterpret_cast<Matrix34f*>(j->getWorldMatrix()) : nullptr;
    }
    // These are plain functions, so hanging them on the joints does not tie them to this object;
    // Obj::current decides whom they serve.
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

// The draw buffer is a setting of the whole game system, so it is put back to 0 after the base
// call; otherwise later creatures would go into this one's buffer.
void Obj::doAnimation() {
    if (gameSystem) gameSystem->setDrawBuffer(manParms().translucentDrawBuffer ? 8 : 4);
    EnemyBase::doAnimation();
    if (gameSystem) gameSystem->setDrawBuffer(0);
}

// True in the three states where it stands still and whenever it is petrified. calcModelMatrix
// uses the same answer for the tyre's hidden flag.
bool Obj::isAttackable() {
    const StateID id = getStateID();
    return id == kFreeze || id == kBend || id == kTired || isPetrified();
}

void Obj::getShadowParam(ShadowParam& out) {
    // Follows the chest in x and z, so the shadow stays under the leaning body, but takes its
    // height from the position, raised by 2.
    out.position = Vector3f(chestPosition.x, position.y + 2.0f, chestPosition.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 50.0f;
    out.radius = 30.0f;
}

void Obj::setParameters() {
    EnemyBase::setParameters();
    if ((statusFlags & Constrained) && mapMgr) {
        // The height is set from the ground and not added to the old one, so repeated calls leave
        // it at the same dropHeight. The tyre is moved along to keep the pair together.
        position.y = mapMgr->getMinY(position) + manParms().dropHeight;
        if (tyre) tyre->setPosition(position, false);
    }
    const float s = manParms().bodyScale;
    scale = Vector3f(s, s, s);
    scaleFactor = s;
    // The collision tree and the tyre get the same scale as the body; changing one alone would
    // make the drawn and the touched size differ.
    if (collTree && collTree->root) collTree->root->setScale(s);
    if (tyre) {
        tyre->scale = scale;
        tyre->scaleFactor = s;
    }
}

void Obj::initWalkSmokeEffect() {
    // Existing effects make a second call do nothing. Both feet must be there, because one slot is
    // set up for each.
    if (!model || walkSmoke.effects || !model->getJoint("footR") || !model->getJoint("footL")) return;
    walkSmoke.alloc(2);
    walkSmoke.setup(0, model, "footR", 10.0f);
    walkSmoke.setup(1, model, "footL", 10.0f);
}

// The foot smoke belongs to walking: there is none while it rides, and it becomes available when
// checkTyreLost drops the tyre. The two water functions below follow the same rule.
WalkSmokeEffect::Mgr* Obj::getWalkSmokeEffectMgr() { return tyre ? nullptr : &walkSmoke; }

void Obj::startWaterEffect() {
    if (!tyre) EnemyBase::startWaterEffect();
}

void Obj::updateEffects() {
    if (!tyre) EnemyBase::updateEffects();
}

void Obj::fillLifeGaugeParam(LifeGaugeParam& out) {
    EnemyBase::fillLifeGaugeParam(out);
    // On foot the base class's gauge position stands. On the tyre the gauge follows the waist
    // joint in x and z, since the pose moves the body away from its position.
    if (!tyre || walkMode == kModeOnFoot || !model || joints[0] < 0) return;
    if (pc_mtx34* waist = reinterpret_cast<pc_mtx34*>(model->getJoint(kJointNames[0])->getWorldMatrix())) {
        out.position.x = (*waist)[0][3];
        out.position.z = (*waist)[2][3];
    }
    out.position.y = position.y + general(*this).lifeGaugeHeight.value;
}

// --- appearance ------------------------------------------------------------------------

float Obj::captainDistance() {
    // The search's squared distance goes in as a bound too: it starts
    // unbounded, or no captain would ever be nearer than it.
    float d2 = FLT_MAX;
    Navi* captain = EnemyFunc::getNearestNavi(this, 180.0f, -1.0f, &d2);
    // The search gives the distance squared, hence the root. The -1 is how landingRule learns that
    // there is no captain.
    return captain ? std::sqrt(d2) : -1.0f;
}

void Obj::doUpdate() {
    // The state runs first, so a body code it sets is already seen by the fade below in the same
    // frame.
    fsm->exec(this);
    CollPart* waist = collTree ? collTree->getCollPart(kBodyParts[0]) : nullptr;
    // Reads back the code that setBodyCode wrote, so the colour follows the body's real state. A
    // dead body fades as a stickable one.
    const bool stickable = (waist && waist->specialTag == makeID32("st__")) || life <= 0.0f;
    stepColourFade(colourFade, colourA, colourB, colourC, stickable, manParms().colourFadeRate,
                   EnemyFunc::frameFactor());
    updateAppearance();
}

void Obj::updateAppearance() {
    appearTimer -= Creature::frameTime();
    const Parms& p = manParms();
    if ((statusFlags & Constrained) && getStateID() == kFall) {
        // The tyre is freed once the timer is below 0 and the body follows bodyDelay later: with a
        // delay of 0.5 it drops below -0.5. Without a tyre there is nothing to wait for.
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
            // Puts the timer back to the reveal time, which holds the countdown there until
            // landingRule allows the landing.
            appearTimer = p.revealTime;
        }
    }
    // releaseTyre ends the constraint this tests, so it runs once per drop.
    if (tyre && appearTimer < 0.0f && (tyre->statusFlags & Constrained)) releaseTyre();
    if (landed && appearTimer < -1.0f && tyre) tyre->growShadow();
}

void Obj::releaseTyre() {
    // Its cave's floor music gives way as the tyre drops in: the ride's own
    // music (the second sequence) takes over once it rides.
    if (inBlackManMusicCave())
        if (ZSSystem::SeqBase* main = blackManSceneSeq(kFloorMusicSeq)) main->stopSeq(kFloorMusicFade);
    bool playedNow = false;
    // The cutscene is tried only in its cave, off the boss floor and while its story flag is not
    // set. Its place uses the ground height, because the body itself still hangs above.
    if (inBlackManMusicCave() && !isBossFloor() && !playData().isDemoFlag(kStoryFlagCutscene) && moviePlayer) {
        const Vector3f at(position.x, mapMgr ? mapMgr->getMinY(position) : position.y, position.z);
        playedNow = EnemyFunc::playFirstTimeCutscene(kCutscene, kStoryFlagCutscene, at, faceDir);
        cutscenePending = cutscenePlayed = playedNow;
    }
    // The drop sound is left to the cutscene when one plays.
    if (!playedNow && !cutscenePlayed && tyre->soundObj) tyre->soundObj->startSound(kDropSound);
    tyre->constraintOff();
    tyre->statusFlags &= ~uint32_t(NoDraw);
}

// --- the tyre coupling -----------------------------------------------------------------

void Obj::simulate(float frameTime) {
    // The tyre gets the position from before this frame's movement, so this has to come ahead of
    // the base call.
    if (tyre) tyre->riderPosition = position;
    if (stuckCooldown > 0 && tickNow()) --stuckCooldown;
    EnemyBase::simulate(frameTime);
    if (!tyre) return;
    const StateID id = getStateID();
    if (id == kFall) {
        if (!isStopMotion()) {
            // While falling it keeps above the tyre but has its own height, since the two are
            // freed at different times. The small offset keeps x and z from being equal to the
            // tyre's.
            position.x = tyre->position.x + 0.01f;
            position.z = tyre->position.z + 0.01f;
        } else {
            position = tyre->position;
        }
        return;
    }
    // Replaces the movement the base call just made: on the tyre, the tyre's position counts and
    // the rider only steers.
    position = tyre->position;
    // Its velocities drive the tyre, except in these three states, where the tyre keeps its own.
    if (id != kBend && id != kRecover && id != kFlick) {
        tyre->velocity = velocity;
        tyre->targetVelocity = targetVelocity;
    }
}

void Obj::calcModelMatrix() {
    // Taken before the new matrices are calculated, so the chest point is that of the previous
    // calculation.
    if (model && joints[1] >= 0) chestPosition = jointTranslation(reinterpret_cast<Matrix34f*>(worldOf(joints[1])));
    const bool callbacks = tyre && getStateID() != kFall && manParms().jointCallbacksOn;
    {
        // The scope covers only this calculation, so the callbacks do not act on this object while
        // another one is calculated. Null switches them off without taking them from the joints.
        CurrentScope scope(callbacks ? this : nullptr);
        EnemyBase::calcModelMatrix();
    }
    if (tyre) tyre->hidden = isAttackable() ? 0 : 1;
    // Passed on with each calculation, so running effects follow the colour fade and the change of
    // stage.
    const RGBA8 c = effectColour();
    moveEffect.setPrmColor(c.r, c.g, c.b, c.a);
    runEffect.setPrmColor(c.r, c.g, c.b, c.a);
    deadEffect.setPrmColor(c.r, c.g, c.b, c.a);
    // The encyclopedia has no boss music, so no vote is cast there.
    if (!encyclopedia()) {
        if (soundObj) requireMidBossSound(soundObj, kSpecies);
        bossFaderVote(soundObj, signals, true);
    }
}

RGBA8 Obj::effectColour() const {
    // Only the second stage on the tyre is tinted. The alpha is fixed at full, whatever colourA
    // holds.
    if (stage2 && tyre) return RGBA8{colourA.r, colourA.g, colourA.b, 0xFF};
    return kWhite;
}

// --- the see-through body ----------------------------------------------------------------

namespace {

// The screen copy becomes the model data's texture 0: its header brought to
// host order once, then laid over the slot with the offsets rebased to reach
// the copy's image and palette. A copy out of the slot's reach leaves the
// body's own texture.
void bindScreenCopy(Q3DModelData& data, QUTTexture* copy) {
    // Without a picture or a texture table nothing is touched, and the body keeps the texture it
    // has.
    if (!copy || !copy->getHeader() || !data.materialTable.texture) return;
    convertImageHeaderOnce(*const_cast<QUTImageHeader*>(copy->getHeader()));
    const Q3DTexHeader* slot = data.materialTable.texture->getHeader(0);
    // The slot lies in the loaded model file, which is the manager's.
    if (slot) putPictureHeader(const_cast<Q3DTexHeader*>(slot), *copy);
}

Q3DMaterial* firstMaterial(Q3DModelData& data) {
    return data.materialTable.count ? data.materialTable.getMaterial(0) : nullptr;
}

Q3DTexGenBlock* firstTexGens(Q3DModelData& data) {
    Q3DMaterial* first = firstMaterial(data);
    return first ? first->texGenBlock : nullptr;
}

// The first material's texture matrix 0 maps each vertex to the point of the
// screen it falls on, through the camera of the view being drawn.
void projectScreenCopy(Q3DModelData& data) {
    Q3DTexGenBlock* gens = firstTexGens(data);
    Q3DTexMatrix* matrix = gens ? gens->getMatrix(0) : nullptr;
    // When the camera or the matrix is missing, the matrix keeps its last values.
    if (Camera* camera = currentViewCamera(); camera && matrix) screenPointMatrix(camera, matrix->info.effect);
}

const Q3DShapePacket* firstOwnPacket(const Q3DModel& q3d) {
    return q3d.matPackets ? q3d.matPackets[0].initShapePacket : nullptr;
}

// The copy beside texture 0, the graphics layer's record of copies into the
// copy's pixels, and the first material's own list and its change flags.
void printCopyTrace(Q3DModel& q3d, const QUTTexture* copy) {
    Q3DModelData& data = *q3d.modelData;
    const QUTImageHeader* h = copy ? copy->getHeader() : nullptr;
    const void* pixels = copy ? static_cast<const void*>(copy->getImage()) : nullptr;
    const Q3DTexHeader* tex0 = data.materialTable.texture ? data.materialTable.texture->getHeader(0) : nullptr;
    // The image offset counts from the header itself, so the address is found from the header's
    // place in memory. It equals pixels when the slot really reaches the copy.
    const void* image = tex0 ? static_cast<const void*>(Q3DTexHeaderData(*tex0, tex0->imageOffset)) : nullptr;
    uint32_t hits = 0;
    // Without pixels there is nothing to look up, and both figures are printed as 0.
    const int efbCopy = pixels ? pc_gx_find_efb_copy(uint64_t(reinterpret_cast<uintptr_t>(pixels)), &hits) : 0;
    const Q3DShapePacket* own = firstOwnPacket(q3d);
    std::printf(
        "[PHANTOM] xfb=%p data=%p %ux%u fmt=%u | tex0 image=%p %ux%u fmt=%u same=%d | efbCopy=%d hits=%u | "
        "diff=%d flag=%08X\n",
        static_cast<const void*>(h), pixels, h ? unsigned(h->width) : 0u, h ? unsigned(h->height) : 0u,
        h ? unsigned(h->format) : 0u, image, tex0 ? unsigned(tex0->width) : 0u, tex0 ? unsigned(tex0->height) : 0u,
        tex0 ? unsigned(tex0->format) : 0u, int(pixels && image == pixels), efbCopy, unsigned(hits),
        int(own && own->displayList), unsigned(own ? own->diffFlags : 0u));
}

void printTexGenTrace(Q3DTexGenBlock& gens) {
    for (uint32_t i = 0; i < gens.getGeneratorCount(); ++i)
        if (const Q3DTexCoordGen* g = gens.getGenerator(i))
            std::printf("[PHANTOM]   texgen%u type=%u src=%u mtx=%u\n", unsigned(i), unsigned(g->func),
                        unsigned(g->source), unsigned(g->matrix));
}

void printTexMatrixTrace(Q3DTexGenBlock& gens) {
    for (uint32_t i = 0; i < 2; ++i) {
        const Q3DTexMatrix* m = gens.getMatrix(i);
        // A missing matrix is passed over, and the other one is still printed.
        if (!m) continue;
        const auto& r = m->result;
        std::printf(
            "[PHANTOM]   texmtx%u proj=%u info=%02X | %.3f %.3f %.3f %.3f | %.3f %.3f %.3f %.3f | %.3f %.3f "
            "%.3f %.3f\n",
            unsigned(i), unsigned(m->info.projection), unsigned(m->info.mode), double(r[0][0]), double(r[0][1]),
            double(r[0][2]), double(r[0][3]), double(r[1][0]), double(r[1][1]), double(r[1][2]), double(r[1][3]),
            double(r[2][0]), double(r[2][1]), double(r[2][2]), double(r[2][3]));
    }
}

// Called after the screen copy is bound, so the trace shows the state this frame is drawn with.
void printPhantomTrace(Q3DModel& q3d, const QUTTexture* copy) {
    Q3DModelData& data = *q3d.modelData;
    printCopyTrace(q3d, copy);
    if (Q3DTexGenBlock* gens = firstTexGens(data)) {
        printTexGenTrace(*gens);
        printTexMatrixTrace(*gens);
    }
    Q3DMaterial* first = firstMaterial(data);
    const char* name = data.materialTable.names && first ? QUTNameTab(data.materialTable.names).getName(0) : nullptr;
    std::printf("[PHANTOM]   mat0=%s tevStages=%u\n", name ? name : "(none)",
                unsigned(first && first->tevBlock ? first->tevBlock->getStageCount() : 0u));
    // Flushed at once, so the lines are out even if the program stops soon after.
    std::fflush(stdout);
}

} // namespace

// Changes the shared material settings first and calls rewriteOwnLists last, because that step
// brings this frame's changes into the lists. A setting changed after it would miss the frame.
void Obj::onEnterDrawLists() {
    Q3DModel* q3d = model ? model->q3dModel : nullptr;
    Q3DModelData* data = q3d ? q3d->modelData : nullptr;
    if (!data) return;
    // Colour 0 carries the tint and colour 3 the one whose alpha stepColourFade moves, so this is
    // where the fade becomes visible.
    if (Q3DMaterial* kage = kageMaterial >= 0 ? data->materialTable.getMaterial(uint32_t(kageMaterial)) : nullptr;
        kage && kage->tevBlock) {
        kage->tevBlock->setKonstColor(0, GXColor{colourA.r, colourA.g, colourA.b, colourA.a});
        kage->tevBlock->setKonstColor(3, GXColor{colourC.r, colourC.g, colourC.b, colourC.a});
    }
    q3d->calcMaterial();
    if (matAnimator.animation && matAnimator.animation->getAnimation()) matAnimator.animate(30.0f);
    projectScreenCopy(*data);
    QUTTexture* copy = gameSystem ? gameSystem->mFrameBufferTexture : nullptr;
    bindScreenCopy(*data, copy);
    if (trace.due(pc_gx_phantom_debug())) printPhantomTrace(*q3d, copy);
    // The materials' own lists are patched for this frame, not rebuilt.
    FamilyTexOverlay::rewriteOwnLists(*q3d);
}

// --- reactions -------------------------------------------------------------------------

bool Obj::damageCallBack(Creature* source, float damage, CollPart* part) {
    const StateID id = getStateID();
    if (id == kTired) {
        // Only a purple zibbi with no floor under it, so one coming down from the air, gets
        // through here.
        if (!source || !source->isZibbi() || static_cast<Zibbi*>(source)->mKind != kPurple || source->floorTriangle)
            return false;
        // The counter is shared by the states, so it is cleared for kFreeze to count its full
        // time.
        stateTicks = 0;
        transitTo(kFreeze);
        return EnemyBase::damageCallBack(source, damage, part);
    }
    if ((id == kFreeze || id == kBend) && !isPetrified()) {
        if (!tyre) return EnemyBase::damageCallBack(source, damage, part);
        // The body takes the hit with no damage and the tyre takes all of it: a hit of 10 costs
        // the tyre 10 and the rider 0. Without a tyre the body takes the damage itself.
        EnemyBase::damageCallBack(source, 0.0f, part);
        tyre->addDamage(damage, 1.0f);
        return true;
    }
    return false;
}

bool Obj::hipdropCallBack(Creature* source, float damage, CollPart* part) {
    const StateID id = getStateID();
    // A negative share means the hit does not count, which is still so at the check below when
    // neither branch sets it.
    float share = -1.0f;
    if (id == kTired) {
        stateTicks = 0;
        transitTo(kFreeze);
        return EnemyBase::hipdropCallBack(source, damage, part);
    }
    if (id == kFreeze || id == kBend) {
        if (!tyre) return EnemyBase::hipdropCallBack(source, damage, part);
        // Petrified, it passes on a fixed share instead of the hit's own damage.
        share = isPetrified() ? kPetrifiedHipShare : damage;
    } else if (isPetrified() && tyre) {
        share = kPetrifiedHipShare;
    }
    if (share < 0.0f) return false;
    // A tyre with less than 1 life left loses no more, but the hit is still accepted and marked.
    if (tyre->life < 1.0f) share = 0.0f;
    tyre->addDamage(share, 1.0f);
    statusFlags |= HardHit;
    // Adds a hit without loss of life, so the body reacts while the tyre bears the damage.
    addDamage(0.0f, 1.0f);
    return true;
}

// On the tyre the shock goes to the tyre, and its own state does not change here. On foot it can
// freeze, if the parameter allows it and it walks or is tired. The base reaction follows in either
// case.
bool Obj::earthquakeCallBack(Creature* source, float power) {
    const StateID id = getStateID();
    if (tyre) {
        tyre->earthquakeCallBack(source, power);
    } else if (manParms().quakeFreezes && (id == kWalk || id == kTired)) {
        // Both counters restart, so time spent walking or chasing is not counted in the frozen
        // state.
        stateTicks = chaseTicks = 0;
        transitTo(kFreeze);
    }
    return EnemyBase::earthquakeCallBack(source, power);
}

void Obj::collisionCallback(CollEvent& event) {
    Creature* other = event.other;
    const StateID id = getStateID();
    // While it stands still or is petrified, zibbis may touch it without being thrown off.
    if (other && id != kFreeze && id != kBend && !isPetrified() && other->isZibbi()) {
        auto* zibbi = static_cast<Zibbi*>(other);
        if (zibbi->mKind == kPurple) {
            // A purple zibbi is not thrown; its touch reaches the tyre as a shock of power 0.
            if (tyre && (id == kWalk || id == kTired)) tyre->earthquakeCallBack(this, 0.0f);
        } else {
            InteractFlick flick(this, general(*this).shakeForce.value, 0.0f, -1000.0f);
            // The sound and the note of a first attack follow only when the zibbi accepts the
            // throw.
            if (zibbi->stimulate(flick)) {
                if (soundObj) soundObj->startSound(kFlickSound);
                EnemyFunc::noteFirstAttack(this);
            }
        }
    }
    if (!other || !other->isLivingThing()) {
        // On foot the base reaction is left out, here and at the end of the function.
        if (walkMode != kModeOnFoot) EnemyBase::collisionCallback(event);
        return;
    }
    // Its hips reach round the tyre it rides: the tyre's touch leaves it no
    // push, which would turn the velocity it hands its tyre.
    if (auto* enemy = dynamic_cast<EnemyBase*>(other); enemy && enemy->getEnemyTypeID() == kTyreType)
        acceleration = Vector3f();
    if (walkMode != kModeOnFoot) EnemyBase::collisionCallback(event);
}

// Writes the code into the listed body parts that exist: "st__" lets zibbis stick, "____" does
// not. doUpdate reads it back from the waist to choose the direction of the fade.
void Obj::setBodyCode(uint32_t code) {
    if (!collTree) return;
    for (uint32_t tag : kBodyParts)
        if (CollPart* part = collTree->getCollPart(tag)) part->specialTag = code;
}

// Stopping and opening the body go together: it halts itself and the tyre, becomes stickable and
// lets its movement effects fade. A fall is left alone, since clearing the velocity would stop it
// in the air.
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
    // In these two states the body is meant to be stickable, so the end of the stone leaves it
    // open. In the others it is closed again and the zibbis on it are shaken off.
    if (id == kFreeze || id == kBend) return;
    setBodyCode(makeID32("____"));
    flickStuckZibbis();
    fadeMoveEffect();
}

void Obj::setBodyStickable() {
    setBodyCode(makeID32("st__"));
    // In the tired motion the fade is not restarted, so the colours stay as they are.
    if (getCurrAnimIndex() != Motion::kTired) colourFade = 0.0f;
}

void Obj::clearBodyStickable() {
    // The code changes before the shake, so the body is already closed when the zibbis come off.
    setBodyCode(makeID32("____"));
    colourFade = 0.0f;
    flickStuckZibbis();
}

void Obj::flickStuckZibbis() {
    const EnemyParmsBase::Parms& g = general(*this);
    EnemyFunc::flickStickZibbi(this, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f, nullptr);
    // The count of hits towards the next shake starts again.
    shakeHitCount = 0.0f;
}

// Throws off everything at once, in its facing direction: zibbis on the tyre with twice the force,
// then those on its body, then zibbis and captains within the shake range.
void Obj::flickAll() {
    const EnemyParmsBase::Parms& g = general(*this);
    if (tyre)
        EnemyFunc::flickStickZibbi(tyre, g.shakeRate.value, 2.0f * g.shakeForce.value, g.shakeDamage.value, faceDir,
                                   nullptr);
    EnemyFunc::flickStickZibbi(this, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, faceDir, nullptr);
    EnemyFunc::flickNearbyZibbi(this, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, faceDir, nullptr);
    EnemyFunc::flickNearbyNavi(this, g.shakeRange.value, g.shakeForce.value, g.shakeDamage.value, faceDir, nullptr);
}

void Obj::holdTyre() {
    if (!tyre) return;
    if (!isPetrified() && (tyre->statusFlags & Petrified)) {
        // It rocks the stone tyre between frames 1 and 5.
        const float frame = getMotionFrame();
        // At frame 5 it turns back at half the forward speed, and below frame 1 forward again.
        // Between them the last speed goes on, which makes the rocking.
        if (frame >= 5.0f) setAnimSpeed(-15.0f);
        if (frame < 1.0f) setAnimSpeed(30.0f);
    } else {
        resetAnimSpeed();
    }
    tyre->held = true;
    handsMidpoint = (leftHand + rightHand) * 0.5f;
    // The tyre is held at the point midway between the hands, which startTyreLandEffect uses again
    // later.
    tyre->heldPoint = handsMidpoint;
    // The power keeps the decay even at any frame time: one step of factor 1 leaves 0.8 of the
    // steering, and so do two steps of factor 0.5.
    tyre->steering *= std::pow(0.8f, EnemyFunc::frameFactor());
}

// Clears the waiting mark only while a movie plays, so a landing outside a cutscene leaves it set.
void Obj::notifyCutsceneLanding() {
    if (!moviePlays() || !cutscenePending) return;
    cutscenePending = false;
}

void Obj::slamTyre() {
    if (tyre) tyre->landingPress();
}

void Obj::restartTyre() {
    if (!tyre) return;
    tyre->startMoving();
    // Ends what holdTyre sets, so the tyre is free to roll again.
    tyre->held = false;
    if (encyclopedia()) {
        musicStarted = false;
    } else if (inBlackManMusicCave() && !isBossFloor() && !musicStarted && !cutscenePlayed) {
        // The first ride starts its music; after its cutscene the cutscene's
        // end starts it instead.
        if (ZSSystem::SeqBase* ride = blackManSceneSeq(kRideMusicSeq)) ride->startSeq();
        // Set even when there was no sequence to start, so later restarts do not try again.
        musicStarted = true;
    }
    const EnemyParmsBase::Parms& g = general(*this);
    // Shakes only the zibbis on the tyre; those on the body are dealt with elsewhere.
    EnemyFunc::flickStickZibbi(tyre, g.shakeRate.value, g.shakeForce.value, g.shakeDamage.value, -1000.0f, nullptr);
}

void Obj::startTyreLandEffect() {
    if (!tyre) return;
    // Uses the hand point stored by the last holdTyre, so the tyre has to be held before it lands.
    tyre->createLandingEffect(handsMidpoint);
    tyre->updateEffects();
}

// --- the effects -------------------------------------------------------------------------

void Obj::startMoveEffect() {
    // Riding and walking have separate effects, chosen by whether there is a tyre at this moment.
    if (tyre)
        moveEffect.create(nullptr);
    else
        runEffect.create(nullptr);
}

// Fades both, because the tyre may have been lost since the effect was started.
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
    // Lifted off the ground, the tyre leaves the water, so its water effect ends before the
    // lifting effect starts.
    if (tyre) tyre->finishWaterEffect();
    tyreUpEffect.create(nullptr);
}

void Obj::startDeadEffect() { deadEffect.create(nullptr); }

// Its treasure comes out here, not when it is killed.
void Obj::startDeathEffects() {
    // Takes its place and chest point as they are now, so it has to run while the body is still
    // there.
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
    // Without a sound object or a boss sound there is nothing to wait for, and the answer is true.
    // It is false only while an existing boss sound has not appeared.
    return !boss || boss->appeared;
}

// A request made before the boss has appeared is dropped, not kept for later.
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
    // A treasure already collected is left out; for any other, this object is taken off the radar.
    if (!PelletCode(treasureCode).isCollected()) Radar::Mgr::detach(this);
}

void Obj::shake(int cameraType, int rumbleType) {
    CameraMgr::startVibration(cameraType, position, 2);
    RumbleMgr::startRumbleAt(rumbleType, position, 2);
}

// Gives true just once, in the call that parts it from the tyre, because tyre is null from then
// on.
bool Obj::checkTyreLost() {
    if (!tyre || tyre->life > 0.0f) return false;
    // A broken tyre is not dropped in the middle of a motion: the motion is asked to stop, and
    // later calls wait for its end.
    if (!isFinishMotion()) {
        stopMotion();
        return false;
    }
    // The tyre's side is settled while the pointer is still there: no more harm, and no rider.
    // Clearing both links keeps either one from reaching the other after it is gone.
    tyre->statusFlags |= Invincible;
    tyre->rider = nullptr;
    tyre = nullptr;
    // From here the rules for walking on foot apply, such as leaving out the base collision
    // reaction.
    walkMode = kModeOnFoot;
    return true;
}

// On foot it needs ground under it. With a tyre, a stopped or bouncing tyre counts as well, since
// the rider may not touch the floor itself.
bool Obj::canLand() {
    if (!tyre) return floorTriangle != nullptr;
    return tyre->isStopped() || tyre->bouncing || floorTriangle != nullptr;
}

// Leaves height out, so a target above or below counts as near. A distance equal to the radius
// does not.
bool Obj::isNearTarget(float radius) const { return distanceXZ(position, routeTarget) < radius; }

} // namespace Game::BlackMan
