// The egg: its rates, how it lies, is held and let go, wobbles and breaks,
// and what comes out of it.
#include "Game/Fauna/Egg.h"

#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Fauna/TamagoMushi.h"
#include "Game/hooks/modes.h"
#include "ID32.h"
#include "SysShape/Model.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "efx/Arg.h"
#include "efx/TEnemyGeneral.h"
#include "efx/TSwarms.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "src/plugProjectHalvickU/fauna/swarmDrops.h"
#include "sysMath.h"

namespace Game::Egg {

namespace {

// Carries the egg from birth to breaking with a single wait state that watches its life. Landing
// and collisions do not break it directly: breakOnLanding sets life to zero and the next run of
// the state calls breakOpen. That drops the content, plays the effects and then kills the egg. The
// content comes from one random draw against the summed rates, or from a forced value. While
// captureMatrix is set, the egg's position follows that matrix instead of the normal simulation.
constexpr uint32_t kInitCleared = 0x100u | 0x80u | 0x8u;
constexpr float kDropLift = 2.0f;
constexpr float kLaunchRise = 250.0f;
constexpr float kDoubleSide = 50.0f;
constexpr float kFloorProbe = 20.0f;
constexpr float kInsectRise = 200.0f;
constexpr int kRedSprayFlag = 29;
constexpr int kBlackSprayFlag = 30;
constexpr uint32_t kBreakSound = 22748;
constexpr int kWobbleMotion = 0;

float rnd() { return pc_rand_fraction(); }
Obj& egg(EnemyBase* e) { return *static_cast<Obj*>(e); }

// Without global play data every flag counts as set.
bool storyFlag(int flag) { return !PlayData::hasGlobal() || playData().isDemoFlag(flag); }

struct StateWait : EnemyState<StateID> {
    StateWait() : EnemyState(kWait, "wait") {}
    void init(EnemyBase* e, void*) override {
        e->startMotion(kWobbleMotion, nullptr);
        e->finishMotion();
    }
    void exec(EnemyBase* e) override {
        Obj& o = egg(e);
        // Checked before the wobble, and followed by a return because breakOpen kills the egg.
        if (o.life <= 0.0f) {
            o.breakOpen();
            return;
        }
        // However many shakes came in since the last update, they restart the wobble once, as the
        // count is cleared.
        if (o.shakeHitCount >= 1.0f) {
            o.restartMotion();
            o.shakeHitCount = 0.0f;
        }
        if (o.endEvent()) {
            o.startMotion(kWobbleMotion, nullptr);
            o.finishMotion();
        }
    }
};

} // namespace

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      honeyRate(this, makeID32("fp01"), "ハチミツ率", 1.0f, 0.0f, 1.0f),
      doubleHoneyRate(this, makeID32("fp02"), "ダブルハチミツ率", 1.0f, 0.0f, 1.0f),
      insectRate(this, makeID32("fp03"), "タマゴムシ１０匹率", 1.0f, 0.0f, 1.0f),
      redSprayRate(this, makeID32("fp04"), "赤スプレー率", 1.0f, 0.0f, 1.0f),
      blackSprayRate(this, makeID32("fp05"), "黒スプレー率", 1.0f, 0.0f, 1.0f) {}

void Parms::read(Stream& stream) {
    // The base values come first in the stream, so the two reads cannot be swapped.
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// If the base part fails, the egg's own part is not read.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

FSM::~FSM() { delete wait; }

void FSM::init(EnemyBase*) {
    // The table is sized before a state is registered in it. The state allocated here belongs to
    // the machine, whose destructor deletes it.
    create(kStateCount);
    machineName = "EggFSM";
    wait = new StateWait;
    registerState(wait);
}

Obj::Obj() {
    animator = &properAnimator;
    setFSM(new FSM);
}

Obj::~Obj() {
    delete fsm;
    // The animator is a member of this object and is destroyed before the base destructor runs, so
    // the base must not be left pointing at it.
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    // The base sets up the flags first; the changes below would otherwise be overwritten.
    EnemyBase::onInit(arg);
    statusFlags &= ~kInitCleared;
    setBattleStateCalm();
    released = false;
    statusFlags |= NoInterrupt;
    fsm->start(this, kWait, nullptr);
    // A dropped egg stays free to fall. Any other is held still and set on the ground, which is
    // sought from kFloorProbe above its position so that a floor slightly higher than the egg is
    // still found.
    if (isBirthTypeDrop()) return;
    statusFlags |= HoldStill;
    if (mapMgr) position.y = mapMgr->getMinY(position + Vector3f(0.0f, kFloorProbe, 0.0f));
    animKeyEvent->pending = 0;
    updateAnimation();
    // The pose is worked out once here because calcModelMatrix skips an egg that has not moved and
    // has no motion running.
    baseMatrix.makeSRT(scale, rotation, position);
    if (model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
}

void Obj::doUpdate() {
    // On a floor the egg is brought to rest. In the air its target is its own velocity, so a throw
    // or fall is not slowed toward zero.
    targetVelocity = floorTriangle ? Vector3f(0.0f, 0.0f, 0.0f) : velocity;
    fsm->exec(this);
}

void Obj::simulate(float frameTime) {
    if (!captureMatrix) {
        EnemyBase::simulate(frameTime);
        return;
    }
    // A held egg skips the base simulation, so its bounding sphere has to be refreshed by hand.
    position = captureMatrix->getTranslation();
    updateBoundingSphere();
}

// Avoids recalculating an egg at rest. If it has moved, the matrix is rebuilt; if it has not but
// still wobbles, the old matrix is kept and the model recalculated; if neither, the method returns
// early.
void Obj::calcModelMatrix() {
    animKeyEvent->pending = 0;
    updateAnimation();
    if (captureMatrix) {
        const Vector3f held = captureMatrix->getTranslation();
        if (held == baseMatrix.getTranslation()) {
            if (isFinishMotion()) return;
        } else {
            baseMatrix = *captureMatrix;
        }
    } else if (position == baseMatrix.getTranslation()) {
        if (isFinishMotion()) return;
    } else {
        baseMatrix.makeSRT(scale, rotation, position);
    }
    if (model && model->q3dModel) {
        pc_mtx_copy(baseMatrix.m, model->q3dModel->baseMatrix);
        model->q3dModel->calc();
    }
    // Comes after the model calculation so the collision parts take up the new joint positions.
    if (collTree) collTree->update();
}

void Obj::onStartCapture() {
    if (captureMatrix) setPosition(captureMatrix->getTranslation(), false);
    velocity = Vector3f(0.0f, 0.0f, 0.0f);
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    statusFlags &= ~uint32_t(ViewCulling);
    statusFlags |= HoldStill | Invincible;
}

// Gives the egg back to the simulation and marks it released, which makes its next bounce break
// it.
void Obj::onEndCapture() {
    statusFlags &= ~uint32_t(HoldStill);
    statusFlags |= ViewCulling;
    released = true;
}

// Only empties the life. The breaking itself waits for the state's next run, so the egg is not
// killed in the middle of a collision callback.
void Obj::breakOnLanding() {
    statusFlags |= LifeGauge;
    life = 0.0f;
}

void Obj::bounceCallback(Sys::Triangle*) {
    // An egg that was placed and never carried can touch the ground without breaking.
    if (released || isBirthTypeDrop()) breakOnLanding();
}

void Obj::collisionCallback(CollEvent& event) {
    EnemyBase::collisionCallback(event);
    // Applies to dropped eggs only: they break against objects but not against living things.
    if (!isBirthTypeDrop() || getStateID() != kWait || !event.other) return;
    if (!event.other->isLivingThing()) breakOnLanding();
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = position + Vector3f(0.0f, 2.0f, 0.0f);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 20.0f;
    out.radius = 10.0f;
}

// The content is thrown first, while the egg is still alive and in place, and kill comes last.
void Obj::breakOpen() {
    dropItem();
    Vector3f centre;
    getCollisionCentre(centre);
    efx::ArgEnemyType at(centre, kType, 1.0f);
    efx::TEggdown().create(&at);
    efx::TEnemyBomb().create(&at);
    if (soundObj) soundObj->startSound(kBreakSound);
    EnemyFunc::noteFirstDeath(this);
    kill(nullptr);
}

Content Obj::contentFor(float r) const {
    const Parms& p = eggParms();
    // A forced content bypasses the rates altogether.
    if (p.forcedContent != kDrawn) return Content(p.forcedContent);
    const ProperParms& q = p.proper;
    // Each rate is a share of one draw, added up in order. With rates 0.5, 0.35, 0.05, 0.05 and
    // 0.05, a draw of 0.87 passes 0.5 and 0.85, falls below 0.9 and gives insects. If the rates
    // total less than 1, the remainder becomes honey.
    float sum = q.honeyRate.value;
    if (r < sum) return kHoney;
    if (r < (sum += q.doubleHoneyRate.value)) return kDoubleHoney;
    if (r < (sum += q.insectRate.value)) return kInsects;
    if (r < (sum += q.redSprayRate.value)) return kRedSpray;
    if (r < (sum += q.blackSprayRate.value)) return kBlackSpray;
    return kHoney;
}

void Obj::dropItem() {
    const Vector3f at = position + Vector3f(0.0f, kDropLift, 0.0f);
    const Vector3f launch(0.0f, kLaunchRise, 0.0f);
    const uint8_t content = contentFor(rnd());
    switch (content) {
    case kHoney: throwHoneyDrop(0, at, launch); return;
    case kDoubleHoney: {
        // Under the hard rules the double portion shrinks to a single drop.
        if (rules_hard_flag()) {
            throwHoneyDrop(0, at, launch);
            return;
        }
        // The two drops fly in opposite directions from a random angle: with an angle of 0, one
        // goes toward +z and the other toward -z, each at kDoubleSide.
        const float a = rnd() * kTwoPi;
        for (int i = 0; i < 2; ++i) {
            const float t = a + float(i) * kPi;
            throwHoneyDrop(0, at, Vector3f(kDoubleSide * tableSin(t), kLaunchRise, kDoubleSide * tableCos(t)));
        }
        return;
    }
    case kInsects: {
        EnemyMgrBase* found = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(TamagoMushi::kType) : nullptr;
        auto* insects = dynamic_cast<TamagoMushi::Mgr*>(found);
        EnemyBirthArg arg;
        arg.position = position;
        arg.faceDir = rnd() * kTwoPi;
        // A missing manager, one of another type or a failed birth all end in a honey drop, so the
        // egg is not empty.
        if (!insects || !insects->birthBrood(arg, TamagoMushi::kGroupSize, Vector3f(0.0f, kInsectRise, 0.0f)))
            throwHoneyDrop(0, at, launch);
        return;
    }
    case kRedSpray:
    case kBlackSpray: {
        const bool red = content == kRedSpray;
        // A spray whose story flag is required but not yet set is replaced by honey.
        if (eggParms().sprayNeedsStoryFlag && !storyFlag(red ? kRedSprayFlag : kBlackSprayFlag))
            throwHoneyDrop(0, at, launch);
        else
            throwHoneyDrop(red ? 1 : 2, at, launch);
        return;
    }
    case kPelletOne:
    // Number pellets come only from a forced content, as the draw never returns them. The second
    // argument is 0, 1 or 2 at random.
    case kPelletFive: throwNumberPellet(content == kPelletOne ? 1 : 5, int(rnd() * 3.0f), at, launch); return;
    default: return;
    }
}

Mgr::Mgr(int count, uint8_t views) : EnemyMgrBase(count, views) { name = "タマゴマネージャ"; }

Mgr::~Mgr() {}

void Mgr::doAlloc() { init(new Parms); }

// Returns null for any other type, so the caller has to allow for that.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Egg
