/*
 * Gives a small biting creature its parameters, its single mouth, its senses and its movement, and
 * registers the manager that makes it. doUpdate runs the state machine and then the mouth; the
 * running state calls updateMove, which looks for a target, turns and walks, and itself switches
 * to the bite once the target is near and in front. The death states call dropHoney, and the bite
 * asks mouthHolds whether it caught anything. In the encyclopedia it skips hatching and wanders
 * round its home when it sees no target.
 */
#include "Game/Fauna/Baby.h"

#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Items/ItemHoney.h"
#include "ID32.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Baby {

namespace {

constexpr float kMouthRadius = 20.0f;
constexpr const char* kMouthJoint = "kamu";
constexpr float kDegToRadBaby = kPi / 180.0f;
// Wandering: a new point once within this squared distance of the last.
constexpr float kWanderReached2 = 500.0f;
constexpr float kWanderNear = 50.0f;
constexpr float kWanderSpread = 100.0f;
constexpr float kHoneyRise = 250.0f;

EnemyParmsBase::Parms& babyGeneral(const Obj& o) { return o.enemyParms()->general; }
bool encyclopedia() { return gameSystemMode() == GAME_MODE_ENCYCLOPEDIA; }

} // namespace

ProperParms::ProperParms()
    : Parameters("BabyParms"),
      whiteDamage(this, makeID32("fp01"), "白ジベット", 300.0f, 0.0f, 10000.0f),
      honeyChance(this, makeID32("fp11"), "蜜出し確率", 0.2f, 0.0f, 1.0f) {}

// The common parameters come first in the stream and this family's follow; the two reads must keep
// that order.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// Stops at the first failure: when the common part is refused, the family's values are not read.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Obj::Obj() {
    animator = &properAnimator;
    mouths.alloc(1);
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    bornEffect.forceKill();
    // The slots come from mouths.alloc in the constructor and are released here. The animator is a
    // member, so its pointer is cleared and not deleted.
    delete[] mouths.slots;
    delete fsm;
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// The slot is bound to its joint only when the model has one, but the radius is set either way.
void Obj::initMouthSlots() {
    if (model && model->getJoint(kMouthJoint)) mouths.setup(0, model, kMouthJoint);
    MouthCollPart* part = mouths.getSlot(0);
    part->radius = part->baseRadius = kMouthRadius;
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(ViewCulling | LeaveCarcass);
    // Starting on its own position puts it within reach of the last point, so the first wander
    // draws a new one.
    wanderTarget = position;
    if (!encyclopedia()) {
        fsm->start(this, kBorn, nullptr);
        return;
    }
    fsm->start(this, kMove, nullptr);
    // A random starting frame keeps several of them from moving in step.
    setMotionFrame(pc_rand_fraction() * getMotionFrameMax());
}

void Obj::doUpdate() {
    fsm->exec(this);
    mouths.update();
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = position + Vector3f(0.0f, 2.5f, 0.0f);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = (physicsFlags & EarthquakeStun) ? 50.0f : 10.0f;
    out.radius = 10.0f;
}

// Only a running or biting Baby is crushed; one hatching or dying is not.
bool Obj::pressCallBack(Creature* source, float, CollPart*) {
    if (!source || (statusFlags & Petrified)) return false;
    const StateID s = getStateID();
    if (s != kMove && s != kAttack) return false;
    transitTo(kPress);
    return true;
}

void Obj::startStationaryMode() {
    EnemyBase::startStationaryMode();
    bornEffect.show();
}

// Stone that ends during hatching cuts the rest of the hatching short.
void Obj::doFinishStoneState() {
    if (getStateID() == kBorn) transitTo(kMove);
}

Creature* Obj::findTarget() {
    const EnemyParmsBase::Parms& p = babyGeneral(*this);
    return EnemyFunc::getNearestZibbiOrNavi(this, p.sightAngle.value, p.sightRadius.value);
}

// The angle is measured before this frame's turn, and that same angle decides the speed and the
// bite. With an attack angle of 15 degrees and a speed of 80, a target 40 degrees off is
// approached at 20, one 10 degrees off at 80. The vertical target velocity is kept. This may
// change the state, so the caller must check it afterwards.
void Obj::updateMove() {
    const EnemyParmsBase::Parms& p = babyGeneral(*this);
    Creature* target = findTarget();
    if (!target) {
        if (!encyclopedia()) {
            targetVelocity.x = targetVelocity.z = 0.0f;
            return;
        }
        wander();
        return;
    }
    const Vector3f at = target->getPosition();
    const float d = angleDifference(tableAtan2(at.x - position.x, at.z - position.z), faceDir);
    const float ratio = EnemyFunc::frameRatio();
    faceDir = normalizeAngle(
        faceDir + EnemyFunc::frameTurn(d, p.turnSpeedRate.value, p.turnSpeedMax.value * kDegToRadBaby, ratio));
    rotation.y = faceDir;
    const bool faced = std::fabs(d) <= p.attackAngle.value * kDegToRadBaby;
    const float speed = faced ? p.moveSpeed.value : p.moveSpeed.value * 0.25f;
    targetVelocity = Vector3f(std::sin(faceDir) * speed, targetVelocity.y, std::cos(faceDir) * speed);
    if ((at - position).length() < p.attackRange.value && faced) transitTo(kAttack);
}

// The squared limit of 500 is about 22 units. The new direction lies 90 to 270 degrees round from
// its present bearing from home, so it crosses to the other side, at 50 to 150 units from home.
void Obj::wander() {
    const EnemyParmsBase::Parms& p = babyGeneral(*this);
    const float dx = wanderTarget.x - position.x;
    const float dz = wanderTarget.z - position.z;
    if (dx * dx + dz * dz < kWanderReached2) {
        const float angle =
            tableAtan2(position.x - homePosition.x, position.z - homePosition.z) + kPi * pc_rand_fraction() + kHalfPi;
        const float radius = kWanderNear + kWanderSpread * pc_rand_fraction();
        wanderTarget = Vector3f(homePosition.x + tableSin(angle) * radius, homePosition.y,
                                homePosition.z + tableCos(angle) * radius);
    }
    EnemyFunc::walkToPosition(this, wanderTarget, p.moveSpeed.value, p.turnSpeedRate.value, p.turnSpeedMax.value);
}

// With a chance of 0.2 a draw of 0.1 gives honey and a draw of 0.2 does not.
bool Obj::honeyDrawn() { return static_cast<Parms*>(parms)->proper.honeyChance.value > pc_rand_fraction(); }

void Obj::dropHoney() {
    if (!honeyDrawn()) return;
    ItemHoney::InitArg arg(0, false);
    ItemHoney::throwDrop(&arg, position, Vector3f(0.0f, kHoneyRise, 0.0f));
}

bool Obj::mouthHolds() {
    for (int i = 0; i < mouths.count; ++i)
        if (mouths.getSlot(i)->stuckCreature) return true;
    return false;
}

Mgr::Mgr(int count, uint8_t viewCount_) : EnemyMgrBase(count, viewCount_) { name = "ベビーチャッピーマネージャ"; }

Mgr::~Mgr() {}

// Returns null for any other type; otherwise the caller receives a newly allocated manager.
EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Baby
