/*
 * Holds what both Ujinko kinds share outside their states: setting up and freeing the body,
 * placing effects, timing its rise from the ground and finding targets. onInit resets the fields
 * the states read and starts the machine in kStay; from then on doUpdate runs the current state,
 * which calls back into the helpers here. The kind's male flag decides whether there is a mouth
 * slot and how appearTest weighs bridges against prey. States and helpers meet in targetCreature,
 * nextState, walk and appearDelay.
 */
#include "Game/Fauna/Ujinko.h"

#include <algorithm>
#include <cmath>

#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Map/MapMgr.h"
#include "ID32.h"
#include "SysShape/Model.h"
#include "efx/TObject.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace Ujinko {

namespace {

constexpr const char* kShadowJoint = "kosijnt";
constexpr float kMouthRadius = 15.0f;
constexpr float kWaterDamage = 2.0f;
// The encyclopedia's viewer brings its burrowers up one after another.
constexpr float kAppearSpread = 30.0f;
constexpr int kAppearPerIndex = 5;

} // namespace

// Only prepares the machine: setFSM registers the states and leaves none current, so no state runs
// until onInit starts kStay.
Body::Body(const Kind& kind_) : kind(kind_) {
    animator = &properAnimator;
    if (kind.male) mouths.alloc(1);
    fsm = new FSM(kind.male);
    setFSM(fsm);
}

Body::~Body() {
    delete fsm;
    // Pairs with the alloc in the constructor, which is made for the male only.
    if (kind.male) delete[] mouths.slots;
    animator = nullptr;
}

void Body::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

Matrix34f* Body::jointMatrix(const char* name) {
    SysShape::Joint* joint = model ? model->getJoint(name) : nullptr;
    return joint ? reinterpret_cast<Matrix34f*>(joint->getWorldMatrix()) : nullptr;
}

// With the joint found, the effect is handed the joint's matrix; otherwise it is created at the
// body's position, turned to its facing.
void Body::startOnBody(efx::TSimpleMtxN<2>& effect) {
    if (Matrix34f* at = jointMatrix(kBodyJoint)) {
        effect.mMtx = at;
        effect.create(nullptr);
        return;
    }
    efx::createTurnedAt(effect, position, faceDir);
}

void Body::startAtMouth(efx::TSimple1& effect) {
    Matrix34f* mouth = jointMatrix(kMouthJoint);
    efx::Arg at(mouth ? mouth->getTranslation() : position);
    effect.create(&at);
}

void Body::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags &= ~uint32_t(ViewCulling | LifeGauge);
    setAppearDelay();
    searchPending = true;
    hidden = false;
    nextState = noStateId<StateID>();
    walk = BridgeWalk::Walk();
    fsm->start(this, kStay, nullptr);
    // kStay has just cleared CalcModelMatrix, so the matrices are worked out once by hand here.
    calcModelMatrix();
}

void Body::initMouthSlots() {
    if (!kind.male) return;
    if (model && model->getJoint(kMouthJoint)) mouths.setup(0, model, kMouthJoint);
    // Slot 0 exists only because the constructor allocated one for the male, hence the early
    // return above.
    MouthCollPart* part = mouths.getSlot(0);
    part->radius = part->baseRadius = kMouthRadius;
}

void Body::doUpdate() {
    fsm->exec(this);
    if (kind.male) mouths.update();
}

void Body::getShadowParam(ShadowParam& out) {
    Matrix34f* joint = jointMatrix(kShadowJoint);
    out.position = joint ? joint->getTranslation() : position;
    out.position.y -= 2.5f;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = (physicsFlags & EarthquakeStun) ? 50.0f : 15.0f;
    out.radius = 8.0f;
}

bool Body::pressCallBack(Creature* presser, float, CollPart*) {
    if (!presser || !presser->isZibbi()) return false;
    // Leans on the order of StateID: a state numbered up to kDive refuses the press, so a new
    // state's place in the enum decides whether it can be crushed.
    if ((statusFlags & Petrified) || getStateID() <= kDive) return false;
    transitTo(kPress);
    return true;
}

// --- coming up and going down -----------------------------------------------------------------

void Body::setAppearDelay() {
    appearDelay = 0;
    if (gameSystemMode() != GAME_MODE_ENCYCLOPEDIA) return;
    // From the 47th of a pool the wait would pass a byte: it is held there.
    const int wait = int(pc_rand_fraction() * kAppearSpread) + kAppearPerIndex * int(poolIndex);
    // The high byte holds the wait and the low byte the calls counted so far. Index 4 adds 20 to
    // the random part; a wait of 0 leaves the whole field 0, which means no delay.
    appearDelay = uint16_t(std::min(wait, kMaxAppearWait) << 8);
}

// Each call counts one step, so it must be asked once per update. A wait of 3 is stored as 0x0300:
// three calls return false, and the fourth counts 4, clears the field and returns true.
bool Body::isAppearDelayOver() {
    if (appearDelay == 0) return true;
    const int wait = appearDelay >> 8;
    const int counted = (appearDelay & 0xff) + 1;
    if (counted > wait) {
        appearDelay = 0;
        return true;
    }
    appearDelay = uint16_t((wait << 8) | counted);
    return false;
}

void Body::updateBridgeSearch() {
    if (!searchPending) return;
    // Cleared before the search, so a search that finds nothing isn't repeated until the flag is
    // set again, as onInit does.
    searchPending = false;
    BridgeWalk::findNearestBridge(walk, *this, general().territoryRadius.value, kBridgeWalk);
}

Creature* Body::findInCone(float angle, float range) { return EnemyFunc::getNearestZibbiOrNavi(this, angle, range); }

Creature* Body::findInView() { return findInCone(general().sightAngle.value, general().sightRadius.value); }

// The male's target is overwritten on each call, even with null, and a bridge still has to sit out
// the delay. The female rises for a bridge at once and keeps its old target. In both, the delay
// advances only while there is a reason to rise, since isAppearDelayOver comes last in the test.
bool Body::appearTest() {
    if (kind.male) {
        Creature* found = findInView();
        targetCreature = found;
        return (found || hasBridgeStages()) && isAppearDelayOver();
    }
    if (hasBridgeStages()) return true;
    Creature* found = findInView();
    if (!found || !isAppearDelayOver()) return false;
    targetCreature = found;
    return true;
}

void Body::resetForAppear() {
    statusFlags &= ~uint32_t(Damaged);
    frameDamage = 0.0f;
    // Without this a body that dug in with its life spent would go from kAppear straight to kDead.
    if (life <= 0.0f) life = 1.0f;
}

void Body::takeWaterDamage() {
    if (waterBox) addDamage(kWaterDamage, 1.0f);
}

float Body::distanceFromHome() { return distance3D(position, homePosition); }

float Body::groundHeight() { return mapMgr ? mapMgr->getMinY(position) : 0.0f; }

// Doesn't change state itself: WalkingState makes the change at the animation's end event, and
// until then a later decision can replace this one.
void Body::finishWith(StateID next) {
    nextState = next;
    stopMotion();
}

// --- managers ----------------------------------------------------------------------------------

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    if (typeID == Ujia::kType) return new Ujia::Mgr(count, views, "ウジンコ♀マネージャ", Ujia::kType);
    if (typeID == Ujib::kType) return new Ujib::Mgr(count, views, "ウジンコ♂マネージャ", Ujib::kType);
    return nullptr;
}

void registerCreators() {
    GeneralEnemyMgr::registerMgrCreator(Ujia::kType, createMgr);
    GeneralEnemyMgr::registerMgrCreator(Ujib::kType, createMgr);
}

} // namespace Ujinko

namespace Ujia {

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"), bitePower(this, makeID32("fp01"), "橋食いパワー", 25.0f, 0.0f, 100.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

} // namespace Ujia

namespace Ujib {

// The ID fp01 is the white damage here but the bite power in Ujia, so the two kinds' parameter
// data can't be swapped.
ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      whiteDamage(this, makeID32("fp01"), "白ジベット", 300.0f, 0.0f, 10000.0f),
      bitePower(this, makeID32("fp02"), "橋食いパワー", 50.0f, 0.0f, 100.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

} // namespace Ujib

} // namespace Game
