/*
 * Gives an electric bug its wandering, its pairing with a second bug and the shocks the two deal.
 * searchPartner links two bugs through their partner pointers and sends the other one into
 * kChildCharge. While they discharge, shockBetween strikes zibbis and captains in a band between
 * the pair, and collisionCallback strikes those that touch a bug. The links and the effects'
 * position pointers reach into the other bug, so a pair must be undone on both sides before either
 * goes away. A zibbi can turn a bug over by pressing or quaking it.
 */
#include "Game/Fauna/ElecBug.h"

#include <cmath>

#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Interaction.h"
#include "ID32.h"
#include "SysShape/Model.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game::ElecBug {

namespace {

// The charge timer starts again anywhere below this.
constexpr float kChargeDraw = 10.0f;
// The share of the angle a pair turns a base frame while charging.
constexpr float kChargeTurnRate = 0.15f;
constexpr int kSpecialMotion = 7;

EnemyParmsBase::Parms& bugGeneral(const Obj& o) { return o.enemyParms()->general; }

} // namespace

ProperParms::ProperParms()
    : Parameters("ElecBugParms"),
      overturnedTime(this, makeID32("fp01"), "ひっくり返り時間", 5.0f, 0.0f, 10.0f),
      waitTime(this, makeID32("fp02"), "ウェイト時間", 1.5f, 0.0f, 10.0f),
      dischargeTime(this, makeID32("fp11"), "放電時間", 3.0f, 0.0f, 10.0f) {}

void Parms::read(Stream& stream) {
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- the effects -------------------------------------------------------------------

EffectSet::EffectSet(const Vector3f* own) : ownPos(own), ownGlow(own), chargeGlow(own) {}

// The effects keep pointers to both positions and not copies, so they follow the bugs as they move
// and depend on the partner staying in existence.
void EffectSet::setPartner(const Vector3f* partner) {
    partnerPos = partner;
    ownGlow.setPosPtr(ownPos);
    partnerGlow.setPosPtr(partner);
    arcA.setPosPtr(ownPos, partner);
    arcB.setPosPtr(ownPos, partner);
}

void EffectSet::fade() {
    ownGlow.fade();
    partnerGlow.fade();
    chargeGlow.fade();
    arcA.fade();
    arcB.fade();
}

void EffectSet::forceKill() {
    ownGlow.forceKill();
    partnerGlow.forceKill();
    chargeGlow.forceKill();
    arcA.forceKill();
    arcB.forceKill();
}

void EffectSet::hide() {
    ownGlow.hide();
    partnerGlow.hide();
    chargeGlow.hide();
    arcA.hide();
    arcB.hide();
}

void EffectSet::show() {
    ownGlow.show();
    partnerGlow.show();
    chargeGlow.show();
    arcA.show();
    arcB.show();
}

// --- the object ------------------------------------------------------------------

Obj::Obj() {
    animator = &properAnimator;
    fsm = new FSM;
    setFSM(fsm);
}

Obj::~Obj() {
    // The partner's link back is cleared first, so it does not point at a bug that is gone.
    unpair();
    effects.forceKill();
    delete fsm;
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    fsm->setCurrState(this, nullptr);
}

// The timer counts up from a random start, so bugs born together do not run in step.
void Obj::redrawChargeTimer() { chargeTimer = pc_rand_fraction() * kChargeDraw; }

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    statusFlags |= Invincible;
    redrawChargeTimer();
    stateTimer = 0.0f;
    partner = nullptr;
    effects.ownPos = &position;
    fsm->start(this, kTurn, nullptr);
}

void Obj::onKill(CreatureKillArg* arg) {
    // Ended before the base class removes the bug, while the partner can still be reached.
    endPair();
    EnemyBase::onKill(arg);
}

void Obj::doUpdate() {
    chargeTimer += Creature::frameTime();
    fsm->exec(this);
}

void Obj::getShadowParam(ShadowParam& out) {
    SysShape::Joint* body = model ? model->getJoint("body") : nullptr;
    out.position = body ? reinterpret_cast<Matrix34f*>(body->getWorldMatrix())->getTranslation() : position;
    out.position.y -= 5.0f;
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.height = 15.0f;
    out.radius = 15.0f;
}

// Opens the bug to damage and breaks its pair; doFinishStoneState closes it again unless the bug
// lies in kReverse.
void Obj::clearTargetVelocity() {
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    statusFlags &= ~uint32_t(Invincible);
    endPair();
}

void Obj::doFinishStoneState() {
    if (getStateID() != kReverse) statusFlags |= Invincible;
}

void Obj::startCarcassMotion(SysShape::AnimInfo*) { startMotion(kSpecialMotion, nullptr); }

// --- moving and turning -------------------------------------------------------------

void Obj::setTargetPosition() {
    const EnemyParmsBase::Parms& p = bugGeneral(*this);
    const float theta = kTwoPi * pc_rand_fraction();
    // The distance lies between the two radii: with 50 and 200, a fraction of 0.5 gives 125. It is
    // even along the radius, not over the area, so points crowd towards the inner ring.
    const float r = (p.territoryRadius.value - p.homeRadius.value) * pc_rand_fraction() + p.homeRadius.value;
    moveTarget = homePosition + Vector3f(r * tableSin(theta), 0.0f, r * tableCos(theta));
}

float Obj::turnToward(const Vector3f& aim, float rate) {
    EnemyFunc::turnToward(this, aim, rate, bugGeneral(*this).turnSpeedMax.value, EnemyFunc::frameRatio());
    // Measured after the turn, so the result is the angle still left, without its sign.
    return std::fabs(angleDifference(tableAtan2(aim.x - position.x, aim.z - position.z), faceDir));
}

void Obj::faceAwayFromPartner() {
    if (!partner) return;
    // The aim is the partner's place mirrored through this bug: at x 10 with the partner at 4, it
    // is 16.
    turnToward(position * 2.0f - partner->position, kChargeTurnRate);
}

// --- pairing -----------------------------------------------------------------------

bool Obj::isPairable(Obj& other) {
    if (!other.isAlive() || (other.statusFlags & Petrified)) return false;
    const StateID s = other.getStateID();
    return s == kWait || s == kTurn || s == kMove;
}

// Returns false if no bug is free. On success this bug's own state is unchanged, so the caller has
// to move it on.
bool Obj::searchPartner() {
    EnemyMgrBase* mgr = generalEnemyMgr ? generalEnemyMgr->getEnemyMgr(kType) : nullptr;
    if (!mgr) return false;
    Obj* found[kMostCandidates];
    int count = 0;
    // The search stops when the list is full, so bugs later in the manager's order are not
    // considered in a crowd.
    for (int i = 0; i < mgr->getMaxObjects() && count < kMostCandidates; ++i) {
        auto* other = static_cast<Obj*>(mgr->getEnemy(i));
        if (other == this || !isPairable(*other)) continue;
        if ((other->position - position).sqrLength() < kPairRange * kPairRange) found[count++] = other;
    }
    if (count == 0) return false;
    // The cast rounds down: three candidates and a fraction of 0.5 give index 1.
    pairWith(found[int(pc_rand_fraction() * float(count))]);
    statusFlags &= ~uint32_t(ViewCulling);
    return true;
}

void Obj::pairWith(Obj* other) {
    partner = other;
    other->partner = this;
    // Both links are set before the transition, so the partner's new state already finds its pair.
    other->transitTo(kChildCharge);
}

void Obj::unpair() {
    if (!partner) return;
    // The check spares a partner that has since been linked to another bug.
    if (partner->partner == this) partner->partner = nullptr;
    partner = nullptr;
}

void Obj::startChargeEffect() {
    efx::Arg at(position);
    effects.chargeGlow.setPosPtr(&position);
    effects.chargeGlow.create(&at);
}

void Obj::startDischargeEffect() {
    if (!partner) return;
    // Must precede the create calls, or the arcs and glows would start on an earlier partner's
    // position.
    effects.setPartner(&partner->position);
    efx::Arg at(position);
    effects.ownGlow.create(&at);
    effects.partnerGlow.create(&at);
    effects.arcA.create(&at);
    effects.arcB.create(&at);
}

// --- shocks ------------------------------------------------------------------------

bool Obj::inShockBand(const Vector3f& a, const Vector3f& b, const Vector3f& p, float& side) {
    // u runs along the line from a to b, s sideways and level, and v across both, together framing
    // the box that p is tested against. With a at the origin, b at x 100 and p at (40, 0, -5),
    // along is 40 and side is 5. side keeps its sign so the caller can push outwards; it is not
    // written when the points are closer than kLeastArc.
    const Vector3f ab = b - a;
    const float d = ab.length();
    if (d < kLeastArc) return false;
    const Vector3f u = ab * (1.0f / d);
    Vector3f s(u.z, 0.0f, -u.x);
    s.normalise();
    Vector3f v = u.cross(s);
    v.normalise();
    const Vector3f q = p - a;
    side = q.dot(s);
    const float along = q.dot(u);
    return std::fabs(side) < kBandSide && along > 0.0f && along < d && std::fabs(q.dot(v)) < kBandHeight;
}

void Obj::addCandidate(Creature* creature) {
    // Creatures beyond the room in the list are dropped without notice.
    if (candidateCount < kCandidateRoom) candidates[candidateCount++] = creature;
}

void Obj::gatherShockCandidates(const Vector3f& centre, float radius) {
    if (!cellPyramid) return;
    CellIteratorArg arg(Sys::Sphere(centre, radius));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) addCandidate(static_cast<Creature*>(*it));
}

void Obj::sendShock(Creature* creature, const Vector3f& knockback) {
    InteractDenki shock(this, bugGeneral(*this).attackPower.value, knockback);
    // The first attack is noted only if the creature accepts the shock.
    if (creature->stimulate(shock)) EnemyFunc::noteFirstAttack(this);
}

void Obj::shockBetween() {
    if (!partner) return;
    const Vector3f a = position;
    const Vector3f b = partner->position;
    const float d = (b - a).length();
    // Partners on one spot have no line between them to push away from.
    if (d < kLeastArc) return;
    const Vector3f u = (b - a) * (1.0f / d);
    Vector3f s(u.z, 0.0f, -u.x);
    s.normalise();
    candidateCount = 0;
    // The sphere sits on the middle with the full distance as radius, twice what reaches the two
    // ends. The list is complete before a shock is sent, so no creature reacts while the cells are
    // still being walked.
    gatherShockCandidates((a + b) * 0.5f, d);
    const EnemyParmsBase::Parms& p = bugGeneral(*this);
    for (int i = 0; i < candidateCount; ++i) {
        Creature* c = candidates[i];
        if (!c->isAlive() || !(c->isNavi() || c->isZibbi())) continue;
        float side = 0.0f;
        if (!inShockBand(a, b, c->getPosition(), side)) continue;
        // Pushes towards the side the creature is already on; one exactly on the line gets only
        // the lift. searchRadius serves as the sideways strength here and searchHeight as the
        // upward one.
        const float away = side > 0.0f ? 1.0f : side < 0.0f ? -1.0f : 0.0f;
        sendShock(c,
                  Vector3f(s.x * away * p.searchRadius.value, p.searchHeight.value, s.z * away * p.searchRadius.value));
    }
}

void Obj::shockByContact(Creature* creature) {
    const EnemyParmsBase::Parms& p = bugGeneral(*this);
    Vector3f dir = creature->getPosition() - position;
    dir.y = 0.0f;
    dir.normalise();
    // Captains are pushed along the ground only, while others are lifted too.
    const float up = creature->isNavi() ? 0.0f : p.searchHeight.value;
    sendShock(creature, Vector3f(dir.x * p.searchRadius.value, up, dir.z * p.searchRadius.value));
}

void Obj::collisionCallback(CollEvent& event) {
    Creature* other = event.other;
    const StateID s = getStateID();
    const bool discharging = s == kDischarge || s == kChildDischarge;
    if (other && !(statusFlags & Petrified) && discharging && (other->isZibbi() || other->isNavi()))
        shockByContact(other);
    EnemyBase::collisionCallback(event);
}

bool Obj::flipBy(Creature* source, bool shock) {
    if (!isAlive() || !source || (statusFlags & Petrified) || !source->isZibbi()) return false;
    const StateID s = getStateID();
    // Relies on the order of StateID: the states from kWait to kChildDischarge are the ones that
    // can be turned over.
    if (s < kWait || s > kChildDischarge) return false;
    transitTo(kReverse);
    // s still holds the state from before the transition, so a bug pressed in mid-discharge shocks
    // the zibbi that flipped it.
    if (shock && (s == kDischarge || s == kChildDischarge)) shockByContact(source);
    return true;
}

bool Obj::pressCallBack(Creature* source, float, CollPart*) { return flipBy(source, true); }

// A quake flips the bug without touching it, so the source gets no shock back.
bool Obj::earthquakeCallBack(Creature* source, float) { return flipBy(source, false); }

} // namespace Game::ElecBug
