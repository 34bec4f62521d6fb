/*
 * Runs a plant that waits in a small, middle or big stage, bears a number pellet when it grows
 * big, and can wither or die. StateWait decides what comes next, from the damage taken and, when
 * its motion loops or ends, from the grow timer and the farm power; the other states play a motion
 * or a blend and hand over when it is done. The pellet is captured by the head joint, whose size
 * comes from joint callbacks that find their plant through sCurrent, set only while the model
 * matrix is calculated.
 */
#include "Game/Fauna/Pelplant.h"

#include <cmath>
#include <cstdio>

#include "CollInfo.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/Farm.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Pellets/Pellet.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Pellets/PelletMgr.h"
#include "Game/PlayData/PlayData.h"
#include "QSystem/QUtility/QUTRomFont.h"
#include "System.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DMtxBuffer.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "Sys/Triangle.h"
#include "SysShape/Model.h"
#include "efx/TPelplant.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace Game::Pelplant {

namespace {

// The wait state of each of the three growth stages a setting names.
constexpr StateID kWaitOfStage[] = {WaitSmall, WaitMiddle, WaitBig};

// Colours 0 to 2 are given as they are; a setting colour of 3 asks for the cycle through them, and
// such a pellet starts at colour 1.
constexpr int kColourCycle = 3;
constexpr float kSmallLodRadius = 45.0f;
// The game system's mode in which new plants start growing to big, and the
// encyclopedia viewer's, in which growth thresholds are random.
constexpr int kModeGrowBig = 1;
constexpr int kModeRandomGrowth = 4;

Obj& plant(EnemyBase* enemy) { return *static_cast<Obj*>(enemy); }

// The key event that arrived this frame, or -1.
int pendingKey(EnemyBase* enemy) {
    return enemy->animKeyEvent && enemy->animKeyEvent->pending ? enemy->animKeyEvent->type : -1;
}
bool loopedOrEnded(int key) { return key == SysShape::KeyEvent::kLoopEnd || key == SysShape::KeyEvent::kAnimEnd; }

// A part whose tag ends in '0' is the plant's weak point.
bool isWeakPart(const CollPart* part) { return part && part->tag.str[3] == '0'; }

// A null model gives null, but a model without the joint stops the game, so callers have only the
// missing model to deal with.
Matrix34f* jointMatrix(SysShape::Model* model, const char* name) {
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    if (model && !joint) QUTException::panic(Obj::kSource, __LINE__, "Z2Assert");
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

// The next met colour after c, wrapping past 2; 1 when none is met.
int nextMetColour(int c) {
    const PlayData& data = playData();
    // With none of the three met, the search below could go round forever.
    if (!data.hasMeetZibbi(0) && !data.hasMeetZibbi(1) && !data.hasMeetZibbi(2)) return 1;
    // From c = 0 with only 0 and 2 met, e starts at 1, finds it unmet and stops at 2. The wrap to
    // 0 lets the search reach colours below c, and c itself when it is the only one met.
    int e = c + 1;
    while (!data.hasMeetZibbi(e)) {
        ++e;
        if (e >= 3) e = 0;
        if (e == c + 1) e = 1;
    }
    return e > 2 ? 0 : e;
}

// The rotation rows of the joint's world matrix times the factors, the
// translation column kept; the calculation goes on from the result.
void scaleJointRows(Q3DJoint* joint, float row0, float row1, float row2) {
    if (!joint || !Q3DMtxCalc::sMtxBuffer) return;
    pc_mtx34& world = Q3DMtxCalc::sMtxBuffer->jointMatrices[joint->index];
    // Each row of a world matrix is one world axis, so row1 changes the height and row0 and row2
    // the width, whichever way the joint is turned.
    const float factors[3] = {row0, row1, row2};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) world[r][c] *= factors[r];
    pc_mtx_copy(world, Q3DMtxCalc::sCurrentMtx);
}

SysShape::Joint* requireJoint(SysShape::Model& model, const char* name) {
    SysShape::Joint* joint = model.getJoint(name);
    if (!joint || !joint->q3dJoint) QUTException::panic(Obj::kSource, __LINE__, "Z2Assert");
    return joint;
}

} // namespace

Obj* Obj::sCurrent = nullptr;

// The callback gets a joint and a phase but no plant, hence sCurrent. Outside calcModelMatrix that
// is null and the joint keeps its own size.
void Obj::headScaleCallBack(Q3DJoint* joint, int phase) {
    if (phase != 0 || !sCurrent || !sCurrent->pellet) return;
    const float s = sCurrent->sizeScale();
    scaleJointRows(joint, s, s, s);
}

// Sizes 10 and 20 make the stem wider and shorter.
void Obj::bodyScaleCallBack(Q3DJoint* joint, int phase) {
    if (phase != 0 || !sCurrent || !sCurrent->pellet) return;
    if (sCurrent->size == 10) scaleJointRows(joint, 1.5f, 0.85f, 1.5f);
    if (sCurrent->size == 20) scaleJointRows(joint, 2.0f, 0.75f, 2.0f);
}

// A straight line with a swing that dies out towards t = 1, so the ends stay at 0 and 1. At t =
// 0.25 the sine is 1 and the value 0.25 + 0.375 = 0.625; at t = 1/12 the sine is -1, the sum falls
// below 0 and is held at 0.
float BlendAccelerationFunc::getValue(float t) {
    const float v = t + 0.5f * (1.0f - t) * std::sin(-6.0f * float(M_PI) * t);
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

Parms::ProperParms::ProperParms()
    : Parameters("Pelplant::ProperParms"),
      growSmallTime(this, makeID32("fp01"), "成長(小→中）", 120.0f, 0.0f, 300.0f),
      growMiddleTime(this, makeID32("fp02"), "成長(中→大）", 120.0f, 0.0f, 300.0f),
      colourChangeTime(this, makeID32("fp03"), "カラー変更時間", 1.5f, 0.0f, 5.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- the plant ------------------------------------------------------------------

Obj::Obj() {
    animator = new ProperAnimator;
    machine = new FSM;
    machine->init(this);
    currentState = nullptr;
}

Obj::~Obj() {
    delete machine;
    delete animator;
    // The base destructor runs after this body and must not find the freed animator.
    animator = nullptr;
}

// The scale depends on the pellet as well as the size: a plant of size 10 counts as 1 until its
// pellet is there, and as 3.5 from then on.
float Obj::sizeScale() const {
    if (!pellet) return 1.0f;
    switch (size) {
    case 5: return 2.0f;
    case 10: return 3.5f;
    case 20: return 4.8f;
    default: return 1.0f;
    }
}

float Obj::bigLodRadius() const {
    switch (size) {
    case 5: return 60.0f;
    case 10: return 103.0f;
    case 20: return 133.0f;
    default: return kSmallLodRadius;
    }
}

StateID Obj::stateID() { return machine->getCurrID(this); }

void Obj::putOnFloor() {
    if (!mapMgr) return;
    Vector3f at = position;
    at.y = mapMgr->getMinY(position);
    setPosition(at, false);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    growTimer = 0.0f;
    setBattleStateCalm();
    if (farmPower == 0)
        plantFlags |= kGrowing;
    else
        plantFlags &= ~kGrowing;
    // A plant that already has a state enters that same state anew. Its id is read before the call
    // because start clears the current state first, which also means that the old state's cleanup
    // does not run.
    machine->start(this, currentState ? machine->getCurrID(this) : WaitSmall, nullptr);
    // Sprays never petrify the plant and quakes never stun it.
    statusFlags &= ~uint32_t(LeaveCarcass | DeathPop | PlatformTrace);
    statusFlags |= NoInterrupt;
    constraintOn();
}

void Obj::onBirth(const Vector3f& at, float faceDir_) {
    EnemyBase::onBirth(at, faceDir_);
    // Cleared before the plant joins a farm: addPlant works out and sends the farm's power at
    // once, and clearing afterwards could wipe what was just received.
    farmPower = 0;
    if (Farm::farmMgr) Farm::farmMgr->addPlant(this);
    machine->start(this, gameSystemMode() == kModeGrowBig ? GrowBig : WaitSmall, nullptr);
    bodyMatrix = jointMatrix(model, "bodyjnt2");
}

void Obj::setInitialSetting(void* param) {
    InitialSetting setting = param ? *static_cast<InitialSetting*>(param) : InitialSetting{};
    // The growing flag feeds only the timer and the colour cycle. A plant with positive power
    // still moves up at the end of a motion loop, while a negative power overrides the setting and
    // starts the plant small.
    if (farmPower != 0) {
        plantFlags &= ~kGrowing;
        if (farmPower < 0) setting.stage = 0;
    } else {
        plantFlags |= kGrowing;
    }
    colour = setting.colour;
    if (pellet) giveColour(colour < kColourCycle ? colour : 1);
    // The size has to be in place before the machine starts and the pellet is made: the big wait
    // takes its view radius from it, and birthPellet asks for a pellet of that size.
    size = setting.size;
    // A stage above 2 names no wait state, so the machine stays in the state it has.
    if (setting.stage <= 2) machine->start(this, kWaitOfStage[setting.stage], nullptr);
    if (setting.stage == 2) makePellet();
    setJointCallBacks();
    // Comes after makePellet, since sizeScale is 1 as long as there is no pellet.
    scaleHeadCollision();
}

void Obj::setJointCallBacks() {
    // Size 1 is drawn unscaled and needs no callbacks; for the other sizes a missing joint stops
    // the game in requireJoint.
    if (!model || size == 1) return;
    requireJoint(*model, "headjnt")->q3dJoint->callback = &headScaleCallBack;
    if (size == 10 || size == 20) requireJoint(*model, "bodyjnt1")->q3dJoint->callback = &bodyScaleCallBack;
}

void Obj::scaleHeadCollision() {
    CollPart* head = collTree ? collTree->getCollPart(makeID32("head")) : nullptr;
    if (!head) return;
    // The first offset is kept so that repeated calls do not build on each other: at scale 3.5 an
    // offset of 2 becomes 7 each time, not 24.5 on the second call.
    if (!headOffsetKept) {
        headOffset = head->offset;
        headOffsetKept = true;
    }
    const float s = sizeScale();
    head->radius = head->baseRadius * s;
    head->offset = headOffset * s;
}

void Obj::calcModelMatrix() {
    sCurrent = this;
    EnemyBase::calcModelMatrix();
    sCurrent = nullptr;
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = position;
    out.position.y += 2.0f;
    out.up = floorTriangle ? floorTriangle->trianglePlane.normal : Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 50.0f;
    // The length of the first row is the stem's scale along that axis, so the shadow widens with
    // the stem: a length of 2 gives a radius of 16.
    const float rowLength =
        bodyMatrix ? Vector3f(bodyMatrix->m[0][0], bodyMatrix->m[0][1], bodyMatrix->m[0][2]).length() : 1.0f;
    out.radius = 8.0f * rowLength;
}

// The power arrives signed; the plant keeps it rounded half away from zero,
// and is updated even out of view from then on.
bool Obj::farmCallBack(Creature*, float power) {
    farmPower = int8_t(std::lround(power));
    statusFlags &= ~uint32_t(ViewCulling);
    if (power < 0.0f)
        plantFlags &= ~kGrowing;
    else
        plantFlags |= kGrowing;
    return true;
}

void Obj::doUpdate() {
    // The machine runs first because StateDead may let go of the pellet in this very step; the
    // test after it then ends the update.
    machine->exec(this);
    if (!pellet) return;
    if (size != 1 && size != 5 && size != 10 && size != 20)
        QUTException::panic(kSource, __LINE__, "Unknown Pellet size. %d \n", int(size));
    // The head joint that holds the pellet is enlarged by sizeScale, and the inverse cancels that:
    // at size 10 the pellet is scaled by 1 / 3.5, about 0.286, and keeps its own size.
    const float inverse = 1.0f / sizeScale();
    Matrix34f local;
    local.makeSRT(Vector3f(inverse, inverse, inverse), Vector3f(0.0f, float(M_PI) / 2.0f, -float(M_PI) / 2.0f),
                  Vector3f(12.0f, 0.0f, 0.0f));
    pellet->updateCapture(local);
}

void Obj::updateAnimation() {
    if (!animator) return;
    static BlendAccelerationFunc curve;
    // Turns seconds into motion frames at 30 per second: a frame time of 1/60 advances the motion
    // by 0.5.
    const float step = frameTime() * 30.0f;
    static_cast<ProperAnimator*>(animator)->animate(&curve, step, step, step);
    SysShape::Animator& playing = animator->getAnimator();
    setRootCalc(playing.animation ? playing.getCalc() : nullptr);
}

bool Obj::damageCallBack(Creature*, float damage, CollPart* part) {
    if (!isDamageable()) return true;
    addDamage(damage, 1.0f);
    // A hit on the weak point adds a full maxLife of damage on top of the hit itself, so its
    // strength no longer matters.
    if (isWeakPart(part)) addDamage(maxLife, 1.0f);
    return true;
}

void Obj::onStickStart(Creature* creature) {
    EnemyBase::onStickStart(creature);
    if (creature && isWeakPart(creature->stickPart)) addDamage(maxLife, 1.0f);
}

void Obj::fillLifeGaugeParam(LifeGaugeParam& out) {
    out.position = bodyMatrix ? bodyMatrix->getTranslation() : position;
    out.position.y += 60.0f;
    out.ratio = life / maxLife; // the gauge refuses a ratio that is no number
    out.radius = 10.0f;
}

void Obj::debugLines(char (&power)[kDebugLine], char (&state)[kDebugLine]) {
    std::snprintf(power, sizeof power, "FARM_POW(%d) Grow%s", int(farmPower), plantFlags & kGrowing ? "on" : "off");
    const char* name = currentState && currentState->name ? currentState->name : "";
    std::snprintf(state, sizeof state, "%s %4.2f", name, growTimer);
}

void Obj::drawDebugInfo(Graphics& gfx) {
    char power[kDebugLine];
    char state[kDebugLine];
    debugLines(power, state);
    WorldTextInfo info;
    info.font = sys ? sys->romFont : nullptr;
    gfx.printWorldText(info, position + Vector3f(0.0f, 100.0f, 0.0f), "%s", power);
    gfx.printWorldText(info, position + Vector3f(0.0f, 116.0f, 0.0f), "%s", state);
}

// A number pellet of the plant's size, colour 0, from the pellet manager;
// none when there is no manager or its pool is full, and the plant grows on
// without one. Tests hand pellets in through `pelletBirth`.
Pellet* Obj::birthPellet() {
    if (pelletBirth) return pelletBirth(size);
    if (!pelletMgr) return nullptr;
    PelletNumberInitArg arg(size, 0);
    return pelletMgr->birth(&arg);
}

void Obj::makePellet() {
    // Both setInitialSetting and the growth to big call this, and a plant that has its pellet
    // keeps it.
    if (pellet) return;
    Pellet* born = birthPellet();
    if (!born) return; // the plant grows on without one
    Matrix34f* head = jointMatrix(model, "headjnt");
    if (head) born->startCapture(head);
    // Set before giveColour, which writes the colour into the pellet only through this pointer.
    pellet = born;
    giveColour(colour < kColourCycle ? colour : 1);
}

// The plant keeps the colour it gives (its cycle steps from it) and writes
// it into its number pellet's colour field, which the pellet's material and
// the carriers' goal read.
void Obj::giveColour(int c) {
    pelletColour = uint8_t(c);
    if (pellet) pellet->mColour = int16_t(c);
}

void Obj::changePelletColour() {
    // Only the cycling colour 3 changes. The timer runs while the plant is growing and keeps its
    // value when growth stops, so the cycle goes on from there later.
    if (!pellet || colour != kColourCycle) return;
    if (colourTimer > plantParms()->proper.colourChangeTime.value) {
        const int next = nextMetColour(pelletColour);
        giveColour(playData().hasMeetZibbi(next) ? next : 1);
        colourTimer = 0.0f;
    } else if (plantFlags & kGrowing) {
        colourTimer += frameTime();
    }
}

// --- the states -----------------------------------------------------------------

namespace {
const char* waitName(int stage) { return stage == 0 ? "wait_small" : stage == 1 ? "wait_middle" : "wait_big"; }
const char* witherName(StateID id) {
    return id == WitherBig ? "wither_big" : id == WitherMiddle ? "wither_Middle" : "wither_Small";
}
} // namespace

StateWait::StateWait(StateID id, int stage_) : State(id, waitName(stage_)), stage(stage_) {}

void StateWait::init(EnemyBase* enemy, void*) {
    Obj& p = plant(enemy);
    p.plantFlags &= ~Obj::kBig;
    // The two lower stages are invincible and exempt from view culling. Only the big plant can be
    // hurt, and it may be culled, by a radius that fits its size.
    if (stage < 2) {
        p.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        p.statusFlags |= EnemyBase::Invincible;
        p.startMotion(stage == 0 ? 4 : 5, nullptr);
    } else {
        p.plantFlags |= Obj::kBig;
        p.statusFlags &= ~uint32_t(EnemyBase::ViewCulling | EnemyBase::Invincible);
        p.startMotion(6, nullptr);
        p.setLodRadius(p.bigLodRadius());
        p.statusFlags |= EnemyBase::ViewCulling;
    }
    p.putOnFloor();
}

void StateWait::exec(EnemyBase* enemy) {
    Obj& p = plant(enemy);
    if (p.plantFlags & Obj::kGrowing) p.growTimer += Creature::frameTime();
    const int key = pendingKey(enemy);
    if (key == -1) {
        p.changePelletColour();
        // Damage is applied at every stage, but only the big plant answers it with a change of
        // state. A frame that brings a key event does not get here and leaves both damage and
        // colour alone.
        if (p.applyDamage() && stage == 2) transit(enemy, p.life <= 0.0f ? Dead : Damage, nullptr);
        return;
    }
    if (!loopedOrEnded(key)) return;
    const Parms::ProperParms& parms = p.plantParms()->proper;
    // In the random mode a new threshold from 0 up to about 5 seconds is drawn at each loop end,
    // in place of the parameter times.
    const float threshold = gameSystemMode() == kModeRandomGrowth ? pc_rand_fraction() * 5.0f
                            : stage == 0                          ? parms.growSmallTime.value
                                                                  : parms.growMiddleTime.value;
    // Positive farm power moves the plant up at each loop end without waiting for the timer.
    // Growth is tested before withering, and a big plant, having no higher stage, only gets its
    // timer reset.
    if (p.growTimer > threshold || p.farmPower > 0) {
        p.growTimer = 0.0f;
        if (stage == 0) transit(enemy, GrowMiddle, nullptr);
        if (stage == 1) transit(enemy, GrowBig, nullptr);
    } else if (p.farmPower < 0) {
        if (stage == 1) transit(enemy, WitherMiddle, nullptr);
        if (stage == 2) transit(enemy, WitherBig, nullptr);
    }
}

void StateGrow::init(EnemyBase* enemy, void*) {
    Obj& p = plant(enemy);
    p.statusFlags |= EnemyBase::Invincible;
    // The motion number also tells the two growths apart: the FSM registers GrowBig with 3 and
    // GrowMiddle with 2, so changing those numbers changes who gets a pellet.
    if (anim == 3) p.makePellet();
    const bool toBig = anim == 3;
    efx::Arg at(p.position);
    if (!toBig) {
        efx::TPplGrow1().create(&at);
    } else {
        if (p.size == 5)
            efx::TPpl5Grow2().create(&at);
        else if (p.size == 10)
            efx::TPpl10Grow2().create(&at);
        else if (p.size == 20)
            efx::TPpl20Grow2().create(&at);
        else
            efx::TPplGrow2().create(&at);
        p.setLodRadius(p.bigLodRadius());
    }
    // Sizes 10 and 20 use motion 7 for the growth to big; the growth to middle plays motion 2 at
    // every size.
    p.startMotion(toBig && (p.size == 10 || p.size == 20) ? 7 : anim, nullptr);
}

void StateGrow::exec(EnemyBase* enemy) {
    if (loopedOrEnded(pendingKey(enemy))) transit(enemy, next, nullptr);
}

void StateDamage::init(EnemyBase* enemy, void*) {
    enemy->startMotion(anim, nullptr);
    enemy->statusFlags &= ~uint32_t(EnemyBase::Invincible);
}

void StateDamage::exec(EnemyBase* enemy) {
    // transit stored the id of the state it left, so a big plant goes back to WaitBig. The cleanup
    // below makes it invincible on the way out, and the init of WaitBig, which runs after it,
    // lifts that again.
    if (pendingKey(enemy) == SysShape::KeyEvent::kAnimEnd) transit(enemy, machine->prevStateID, nullptr);
    plant(enemy).changePelletColour();
}

void StateDamage::cleanup(EnemyBase* enemy) { enemy->statusFlags |= EnemyBase::Invincible; }

void StateDead::init(EnemyBase* enemy, void*) {
    Obj& p = plant(enemy);
    p.startMotion(p.size == 10 || p.size == 20 ? 9 : anim, nullptr);
    p.becomeCarcass();
}

void StateDead::exec(EnemyBase* enemy) {
    if (pendingKey(enemy) != SysShape::KeyEvent::kAnimEnd) return;
    Obj& p = plant(enemy);
    // The pellet is released and forgotten before the kill, so the dead plant no longer holds it.
    if (p.pellet) p.pellet->endCapture();
    p.pellet = nullptr;
    p.kill(nullptr);
}

void StateBlendAnim::init(EnemyBase* enemy, void*) {
    static SysShape::BlendQuadraticFunc quadratic;
    enemy->startBlendAnimation(from, to, &quadratic, 30.0f, enemy);
}

void StateBlendAnim::exec(EnemyBase* enemy) {
    // The blend has an end event of its own; the loop and end keys of the motions do not finish
    // this state.
    if (pendingKey(enemy) != SysShape::KeyEvent::kBlendEnd) return;
    enemy->endBlendAnimation();
    transit(enemy, next, nullptr);
}

StateWither::StateWither(StateID id, StateID next_, int from_, int to_)
    : StateBlendAnim(id, witherName(id), next_, from_, to_) {}

void StateWither::init(EnemyBase* enemy, void* arg) {
    StateBlendAnim::init(enemy, arg);
    enemy->statusFlags |= EnemyBase::Invincible;
    EnemyFunc::flickStickZibbi(enemy, 1.0f, 10.0f, 0.0f, -1000.0f);
}

// Undoes the larger radius of the big stage, as each wither ends in the small wait.
void StateWither::cleanup(EnemyBase* enemy) { plant(enemy).setLodRadius(kSmallLodRadius); }

FSM::FSM() {
    machineName = "Pelplant::FSM";
    // Makes the tables that registerState fills, so it has to come first; StateCount bounds both
    // the number of states and their ids.
    create(StateCount);
    registerState(new StateWait(WaitSmall, 0));
    registerState(new StateWait(WaitMiddle, 1));
    registerState(new StateWait(WaitBig, 2));
    registerState(new StateGrow(GrowMiddle, 2, WaitMiddle));
    registerState(new StateGrow(GrowBig, 3, WaitBig));
    registerState(new StateDamage(Damage, 0));
    registerState(new StateDead(Dead, 1));
    // Big and middle plants both wither straight to small. The last two numbers are the motions
    // blended from and to, and they match what StateWait starts: 6 for big, 5 for middle, 4 for
    // small.
    registerState(new StateWither(WitherBig, WaitSmall, 6, 4));
    registerState(new StateWither(WitherMiddle, WaitSmall, 5, 4));
    registerState(new StateWither(WitherSmall, WaitSmall, 4, 4));
}

FSM::~FSM() {
    // The base class frees only its tables, so the states made in the constructor are deleted
    // here, before the base destructor takes the table away.
    for (int i = 0; i < registeredCount; ++i) delete states[i];
}

void FSM::init(EnemyBase*) { prevStateID = noStateId<StateID>(); }

// --- the manager ----------------------------------------------------------------

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "ペレット草マネージャ"; }

// The pool goes with the enemy heap.
Mgr::~Mgr() {}

void Mgr::createObj(int count) { pool = new Obj[count]; }

void Mgr::doAlloc() { init(new Parms); }

} // namespace Game::Pelplant
