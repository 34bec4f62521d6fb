/*
 * Runs a creature that surfaces, wanders around its home point, calls Zibbi with a growing whistle
 * ring and leaves again by a jump. Each update runs the current state first, and the states call
 * back into the tests, target choices and whistle steps defined here. They share appearTimer,
 * whistleTimer, whistleGrowth, formationTimer and target. A state is usually left in two steps:
 * finishWith records the next one and stops the motion, and the change follows at the motion's end
 * event.
 */
#include "Game/Fauna/Fuefuki.h"

#include <algorithm>
#include <cmath>

#include "FrameTiming.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/GameSystem.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/Zibbi/ZibbiState.h"
#include "ID32.h"
#include "Radar.h"
#include "efx/Arg.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::Fuefuki {

namespace {

// A trail point every few frames at most.
constexpr float kFootmarkFrames = 2.5f;
// Squared, to be compared with groundDistance2: 625 is a distance of 25.
constexpr float kReached2 = 625.0f;
// In a cave it surfaces and wanders close to home.
constexpr float kCaveNear = 50.0f;
// Added on top of kCaveNear by a random fraction: 0.4 gives 50 + 0.4 * 25 = 60.
constexpr float kCaveSpread = 25.0f;

// Ignores height and returns the square, so callers compare it with a squared radius and save the
// root.
float groundDistance2(const Vector3f& a, const Vector3f& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

} // namespace

Obj::Obj() {
    animator = &properAnimator;
    setFSM(new FSM);
    footmarks.alloc(kFootmarkCount);
    whistleRing.init(kRingKind, kRingDots);
    noteEffect.setPosPtr(&position);
}

// Only the machine is deleted. The animator pointer refers to properAnimator, which was not
// allocated on its own, so it is just cleared.
Obj::~Obj() {
    delete fsm;
    animator = nullptr;
}

// Takes ownership of the machine, which the destructor deletes.
void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    flippable = false;
    resetAppearTimer();
    stateTimer = 0.0f;
    // With the defaults this is 5 - 0 = 5, exactly the interval. isWhistleTime asks for more than
    // that, so any further time makes the first whistle due.
    whistleTimer = proper().whistleAlone.value - proper().firstWhistle.value;
    whistleGrowth = 0.0f;
    formationTimer = 0.0f;
    nextState = noStateId<StateID>();
    // Must come last: StateLand::init sets nextState and the timers itself, and the resets above
    // would wipe its choice of kWait.
    fsm->start(this, kLand, nullptr);
}

// While one lives the radar is jammed: one count a life.
void Obj::onBirth(const Vector3f& at, float facing) {
    EnemyBase::onBirth(at, facing);
    if (Radar::mgr) Radar::mgr->jam();
}

void Obj::onKill(CreatureKillArg* arg) {
    fadeWhistleEffects();
    // Gives back the count taken in onBirth, so the two calls must stay paired.
    if (Radar::mgr) Radar::mgr->unjam();
    EnemyBase::onKill(arg);
}

void Obj::getShadowParam(ShadowParam& out) {
    out.position = Vector3f(boundingSphere.center.x, position.y + 5.0f, boundingSphere.center.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = (physicsFlags & EarthquakeStun) ? 75.0f : 50.0f;
    out.radius = 15.0f;
}

void Obj::doUpdate() {
    fsm->exec(this);
    appearTimer += Creature::frameTime();
    // Counted in ticks, not in seconds, so it drops by a whole 1 on a due tick whatever the frame
    // time is.
    if (hasFormation() && frame_timing::tickDue()) formationTimer -= 1.0f;
    const int now = gameSystem ? gameSystem->mFrameCounter : 0;
    // After a stamp of 100 the next point comes at 103, as 2 is not above 2.5. The absolute value
    // also lets a point through when the counter has gone back below the stamp.
    if (std::fabs(float(footmarks.mLastStamp - now)) > kFootmarkFrames) footmarks.add(position);
}

// While it is dead or on its back the body lies away from position, so the offset moves collision
// to the bounding sphere's centre, on the ground plane only.
Vector3f Obj::getCollisionOffset() {
    const StateID s = getStateID();
    if (s != kDead && s != kStruggle) return Vector3f(0.0f, 0.0f, 0.0f);
    return Vector3f(boundingSphere.center.x - position.x, 0.0f, boundingSphere.center.z - position.z);
}

// A following Zibbi keeps the formation up.
bool Obj::stimulate(Interaction& interaction) {
    if (dynamic_cast<InteractFuefukiTimerReset*>(&interaction)) {
        formationTimer = kFormationTicks;
        return true;
    }
    return EnemyBase::stimulate(interaction);
}

// Pressed while it stands it goes on its back; it never takes damage here.
bool Obj::pressCallBack(Creature* presser, float, CollPart*) {
    // flippable is false while it is hidden, during the first part of landing, after take-off and
    // while it already struggles, so a press then changes nothing here.
    if (!presser || !flippable || (statusFlags & Petrified)) return true;
    transitTo(kStruggle);
    return false;
}

void Obj::clearTargetVelocity() {
    EnemyBase::clearTargetVelocity();
    fadeWhistleIfWhistling();
}

void Obj::startStationaryMode() {
    EnemyBase::startStationaryMode();
    showWhistleEffects();
}

void Obj::updateEffects() {
    if (!isUnderground()) EnemyBase::updateEffects();
}

// The effects keep their emitters; only their drawing stops and resumes.
void Obj::hideWhistleEffects() {
    whistleRing.mOneEmitter.hide();
    noteEffect.hide();
}

void Obj::showWhistleEffects() {
    whistleRing.mOneEmitter.show();
    noteEffect.show();
}

void Obj::fadeWhistleEffects() {
    whistleRing.fade();
    noteEffect.fade();
}

void Obj::fadeWhistleIfWhistling() {
    if (isWhistling()) fadeWhistleEffects();
}

void Obj::restartWhistleIfWhistling() {
    if (isWhistling()) startWhistleEffect();
}

// Changes no state by itself. A later call before the end event overwrites the earlier choice,
// which the states use to rank their tests.
void Obj::finishWith(StateID next) {
    nextState = next;
    stopMotion();
}

// Gives the timer a random head start, while the limit stays appearMax. With 30 and 20 and a
// fraction of 0.5 it starts at 5, leaving 25 until the escape; the stay thus lies between the two
// parameters.
void Obj::resetAppearTimer() {
    appearTimer = pc_rand_fraction() * (proper().appearMax.value - proper().appearMin.value);
}

// One that already follows this creature is not free, so it is neither called again nor taken for
// an intruder.
bool Obj::isFreeZibbi(Zibbi& zibbi) {
    if (!zibbi.isAlive() || zibbi.isStickToMouth() || zibbi.isFollowingEnemy(this)) return false;
    ZibbiState* state = zibbi.getCurrState();
    return state && state->callable();
}

bool Obj::shouldEscape() {
    const float most = proper().appearMax.value;
    if (appearTimer > most) return true;
    // With a formation up only the time limit drives it away; intruders are not looked for.
    if (hasFormation() || !cellPyramid) return false;
    const float reach = general().privateRadius.value;
    CellIteratorArg arg(Sys::Sphere(position, reach));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (creature == this || !creature->isAlive()) continue;
        const bool intruder =
            creature->isNavi() || (creature->isZibbi() && isFreeZibbi(*static_cast<Zibbi*>(creature)));
        if (!intruder || !(groundDistance2(creature->getPosition(), position) < reach * reach)) continue;
        // Makes the alarm last: doUpdate then adds the frame time, so the next call passes the
        // first test even if the intruder has left.
        appearTimer = most;
        return true;
    }
    return false;
}

// The longer interval holds only while a formation is up and no Zibbi is stuck to it. With the
// defaults a timer of 7 is due when alone (5) but not when followed (10).
bool Obj::isWhistleTime() {
    const float interval =
        hasFormation() && stuckZibbiCount == 0 ? proper().whistleFollowed.value : proper().whistleAlone.value;
    return whistleTimer > interval;
}

int Obj::emitWhistle() {
    // Grows by the frame time and stops at 1, so the ring never exceeds attackHitRange. At 0.5 and
    // a range of 200 the radius is 100.
    whistleGrowth = std::min(1.0f, whistleGrowth + Creature::frameTime());
    const float radius = whistleGrowth * general().attackHitRange.value;
    efx::ArgCursor at(position, radius);
    whistleRing.update(&at);
    // The hit angle, in degrees as every angle parameter, is the ring's turn.
    whistleRing.mAngleStep = general().attackHitAngle.value * kPi / 180.0f;
    int called = 0;
    ZibbiMgr* zibbis = zibbiMgr;
    for (int i = 0; zibbis && i < zibbis->capacity; ++i) {
        if (zibbis->freeFlags[i] != 0) continue;
        Zibbi& zibbi = zibbis->objects[i];
        if (!isFreeZibbi(zibbi) || !(groundDistance2(zibbi.getPosition(), position) < radius * radius)) continue;
        InteractFueFuki call(this);
        // Counts only the Zibbi that accept the call; being in range is not enough.
        if (zibbi.stimulate(call)) ++called;
    }
    if (called > 0) EnemyFunc::noteFirstAttack(this);
    if (Radar::mgr) Radar::mgr->addNoise();
    return called;
}

void Obj::startWhistleEffect() {
    // Cleared so that the whistle goes on while out of view; stopWhistleEffect sets the flag
    // again.
    statusFlags &= ~uint32_t(ViewCulling);
    whistleTimer = 0.0f;
    whistleGrowth = 0.0f;
    efx::ArgCursor at(position, 0.0f);
    whistleRing.create(&at);
    efx::Arg on(position);
    noteEffect.create(&on);
}

void Obj::stopWhistleEffect() {
    statusFlags |= ViewCulling;
    // Zeroed here as well as at the start, so the next interval counts from the end of the
    // whistle.
    whistleTimer = 0.0f;
    whistleGrowth = 0.0f;
    fadeWhistleEffects();
}

float Obj::targetDistance() {
    if (gameSystemInCave()) return kCaveNear + pc_rand_fraction() * kCaveSpread;
    const EnemyParmsBase::Parms& g = general();
    return g.homeRadius.value + pc_rand_fraction() * (g.territoryRadius.value - g.homeRadius.value);
}

// Any direction around home will do. The height is taken from the map because StateLand::init puts
// the creature straight onto this point.
void Obj::chooseLandingTarget() {
    const float angle = pc_rand_fraction() * kTwoPi;
    const float distance = targetDistance();
    target = Vector3f(homePosition.x + tableSin(angle) * distance, homePosition.y,
                      homePosition.z + tableCos(angle) * distance);
    if (mapMgr) target.y = mapMgr->getMinY(target);
}

// The next point lies on the far side of home.
void Obj::chooseWanderTarget() {
    const float distance = targetDistance();
    const float away = tableAtan2(position.x - homePosition.x, position.z - homePosition.z);
    // Adds 90 to 270 degrees to its own direction from home; a fraction of 0.5 gives 180, straight
    // across. The height stays that of home, which does no harm as isTargetReached ignores it.
    const float angle = away + kPi / 2.0f + pc_rand_fraction() * kPi;
    target = Vector3f(homePosition.x + tableSin(angle) * distance, homePosition.y,
                      homePosition.z + tableCos(angle) * distance);
}

// Touching a wall counts as arrival, so it does not keep pushing towards a point behind it.
bool Obj::isTargetReached() { return wallTriangle != nullptr || groundDistance2(position, target) < kReached2; }

// appearMin should not exceed appearMax: resetAppearTimer scales their difference, and a negative
// one would lengthen the stay beyond appearMax.
ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      appearMax(this, makeID32("fp01"), "出現時間(Max)", 30.0f, 0.0f, 100.0f),
      appearMin(this, makeID32("fp02"), "出現時間(Min)", 20.0f, 0.0f, 100.0f),
      hiddenTime(this, makeID32("fp03"), "出現間隔", 3.0f, 0.0f, 100.0f),
      firstWhistle(this, makeID32("fp11"), "フエ間隔(1)", 0.0f, 0.0f, 5.0f),
      whistleAlone(this, makeID32("fp12"), "フエ間隔(2～:隊列ナシ)", 5.0f, 0.0f, 10.0f),
      whistleFollowed(this, makeID32("fp13"), "フエ間隔(2～:隊列アリ)", 10.0f, 0.0f, 20.0f),
      struggleTime(this, makeID32("fp21"), "もがき時間", 3.0f, 0.0f, 10.0f),
      escapeJumpTime(this, makeID32("fp22"), "逃げジャンプ時間", 0.0f, 0.0f, 5.0f),
      normalAppearShare(this, makeID32("fp31"), "通常出現率", 0.5f, 0.0f, 1.0f) {}

// The base block comes first in the stream, so the order of the two reads is part of the format.
void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// If the base block fails, the proper block is not read at all.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

Mgr::Mgr(int count, uint8_t views) : EnemyMgrBase(count, views) { name = "フエフキムシマネージャ"; }

EnemyMgrBase* createMgr(int typeID, int count, uint8_t views) {
    return typeID == kType ? new Mgr(count, views) : nullptr;
}

void registerCreators() { GeneralEnemyMgr::registerMgrCreator(kType, createMgr); }

} // namespace Game::Fuefuki
