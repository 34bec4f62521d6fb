/*
 * Gives the floating enemy its body: the constant tables of its two kinds, its flight height,
 * target search, suction and looping effects. Each update runs the state machine first, and the
 * states call back into the helpers here. updateFlightHeight steers the vertical speed and returns
 * the height above the ground, which the states then pass to the search and suction helpers as
 * their vertical reach. The states and the object share nextState, the timers and the suction
 * fields. A change of state is usually requested by stopping the animation and takes place at its
 * end, while clinging Zibbis can force one at once.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Game/CameraMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Interaction.h"
#include "Game/Fauna/Kurage.h"
#include "Game/Map/MapMgr.h"
#include "Game/RumbleMgr.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Stream.h"
#include "SysShape/AnimMgr.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"
#include "KurageLocal.h"

namespace Game::Floater {

namespace {

// The world position of a joint of the model; the enemy's own without it.
Vector3f jointOr(Obj& o, const char* name) {
    SysShape::Joint* j = o.model ? o.model->getJoint(name) : nullptr;
    if (!j) return o.position;
    const pc_mtx34& m = *j->getWorldMatrix();
    // The fourth column of the matrix holds the translation.
    return Vector3f(m[0][3], m[1][3], m[2][3]);
}

} // namespace

// The values are positional, so a new field in Kind needs a value at the same place in both
// tables. The state ids follow the order in which the FSM stores its states; -1 stands for the
// drop state, which this kind lacks, and the closing 11 equals the number of states.
const Kind kKurage{57,
                   "クラゲドックリマネージャ",
                   "Kurage",
                   {StateID(0), StateID(1), StateID(2), StateID(3), StateID(4), StateID(5), StateID(-1), StateID(6),
                    StateID(7), StateID(8), StateID(9), StateID(10), 11},
                   50.0f,
                   5.0f,
                   2.0f,
                   15.0f,
                   -1.0f,
                   50.0f,
                   0.65f,
                   20679,
                   22728,
                   20686,
                   9,
                   0,
                   22726,
                   -1,
                   9,
                   16,
                   229,
                   {231, 232, 233},
                   234,
                   {235, 236},
                   228,
                   230,
                   {226, 227},
                   -1,
                   "TNewkurage",
                   curve(kKurageAttack),
                   curve(kKurageFlyFlick),
                   curve(kKurageTakeOff),
                   curve(kKurageFall),
                   false};

// Here the drop state exists as 6, so landing and the states after it are numbered one higher than
// in the jellyfish's table, and there are 12 in all.
const Kind kOniKurage{72,
                      "オニクラゲマネージャ",
                      "OniKurage",
                      {StateID(0), StateID(1), StateID(2), StateID(3), StateID(4), StateID(5), StateID(6), StateID(7),
                       StateID(8), StateID(9), StateID(10), StateID(11), 12},
                      20.0f,
                      0.0f,
                      0.0f,
                      25.0f,
                      100.0f,
                      50.0f,
                      0.85f,
                      20747,
                      22796,
                      0,
                      12,
                      6,
                      22794,
                      6,
                      10,
                      20,
                      213,
                      {216, 217, 218},
                      219,
                      {220, 221},
                      212,
                      214,
                      {210, 211},
                      215,
                      "TKurage",
                      curve(kOniAttack),
                      curve(kOniFlyFlick),
                      curve(kOniTakeOff),
                      curve(kOniFall),
                      true};

// Interpolates linearly between the two breakpoints around the frame. In kKurageAttack, frame 45
// lies between {30, -20} and {65, 15}, which gives -20 + 35 * 15 / 35 = -5.
float Curve::at(float frame) const {
    // The last point's own frame already counts as outside: kKurageFall comes close to -40 just
    // before frame 47 and gives 0 from 47 on.
    if (count == 0 || frame < points[0].frame || frame >= points[count - 1].frame) return 0.0f;
    for (int i = 1; i < count; ++i) {
        if (frame >= points[i].frame) continue;
        const Breakpoint& a = points[i - 1];
        const Breakpoint& b = points[i];
        return a.offset + (b.offset - a.offset) * (frame - a.frame) / (b.frame - a.frame);
    }
    return 0.0f;
}

// The three numbers in each row are the default and the allowed range: hoverHeight starts at 90
// and may run from 0 to 150.
ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      hoverHeight(this, makeID32("fp01"), "飛行高さ", 90.0f, 0.0f, 150.0f),
      riseGain(this, makeID32("fp02"), "上昇係数", 1.0f, 0.0f, 10.0f),
      groundWaitTime(this, makeID32("fp10"), "地上ウェイト時間", 3.0f, 0.0f, 10.0f),
      suckTime(this, makeID32("fp11"), "吸い込み時間", 5.0f, 0.0f, 10.0f),
      suckChance(this, makeID32("fp12"), "吸い込み確率", 0.025f, 0.0f, 1.0f),
      clingFallTime(this, makeID32("fp04"), "振払落下時間", 3.0f, 0.0f, 10.0f),
      sinkCount(this, makeID32("ip01"), "落下最低ジッビ数", 10, 1, 50),
      suckCount(this, makeID32("ip11"), "吸い込みジッビ数", 10, 1, 100) {}

void Parms::read(Stream& stream) {
    // The common block comes first in the stream and the floater's own follows, so these reads
    // cannot change places.
    EnemyParmsBase::read(stream);
    proper.read(stream);
}

// The same order holds here, and the own block is left unread when the common one fails.
bool Parms::readChecked(Stream& stream) { return EnemyParmsBase::readChecked(stream) && proper.readChecked(stream); }

// --- the object ----------------------------------------------------------------

namespace {
// The conversion wraps negative ids: -1 becomes 65535.
std::uint16_t floaterEffectId(int id) { return std::uint16_t(id); }
} // namespace

// kiraFx follows the position from the start. The effects that hang on a joint begin with a null
// matrix, so the pointer has to be set before each create, as startLiveEffects, endEffects and
// startDeadEffects do.
Obj::Obj(const Kind& kind_)
    : kind(kind_),
      eyeFx{efx::TChaseMtx(nullptr, floaterEffectId(kind_.eyeID)),
            efx::TChaseMtx(nullptr, floaterEffectId(kind_.eyeID))},
      hireFx(nullptr,
             {floaterEffectId(kind_.hireIDs[0]), floaterEffectId(kind_.hireIDs[1]), floaterEffectId(kind_.hireIDs[2])}),
      kiraFx(&position, floaterEffectId(kind_.kiraID)),
      suiFx({floaterEffectId(kind_.suiIDs[0]), floaterEffectId(kind_.suiIDs[1])}),
      deadrunFx(nullptr, floaterEffectId(kind_.deadrunID)) {
    animator = &properAnimator;
    fsm = new FSM(kind);
    setFSM(fsm);
}

// A floater freed with its effects running takes them along: they follow
// its joints and body.
Obj::~Obj() {
    for (efx::TChaseMtx& eye : eyeFx) eye.forceKill();
    hireFx.forceKill();
    kiraFx.forceKill();
    suiFx.forceKill();
    deadrunFx.forceKill();
    delete fsm;
    // animator holds the address of properAnimator, so it is cleared before the base destructor
    // runs.
    animator = nullptr;
}

void Obj::setFSM(FSM* machine) {
    fsm = machine;
    fsm->init(this);
    // No state is current after this; onInit enters the first one through start.
    fsm->setCurrState(this, nullptr);
}

// Flight is kept in the shared Underground status bit, so code that sets or clears that bit also
// changes whether the floater counts as flying.
void Obj::setFlying(bool on) {
    if (on)
        statusFlags |= Underground;
    else
        statusFlags &= ~uint32_t(Underground);
}

void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    suction = false;
    // 3.5 radians is just past pi, so the bob begins at about -0.35 of its amplitude and on its
    // way down.
    bobPhase = 3.5f;
    clingTimer = 0.0f;
    suckedCount = 0;
    statusFlags &= ~uint32_t(LeaveCarcass | DeathPop);
    setFlying(true);
    nextState = noStateId<StateID>();
    timer = 0.0f;
    hireLife = 0;
    Vector3f unused;
    // The part is looked for once per life. Without it suckZibbis takes nothing, and the floater
    // otherwise behaves as usual.
    suctionOff = !suckPoint(unused);
    if (suctionOff) std::printf("[%s] no \"suck\" part: suction is off for this one\n", kind.logName);
    startLiveEffects();
    // Starting the machine comes last, because the wait state's init works on the fields set
    // above.
    fsm->start(this, kind.ids.wait, nullptr);
}

void Obj::onKill(CreatureKillArg* arg) {
    // The effects end before the base kill, since endEffects still reads the joints and the
    // position.
    endEffects();
    EnemyBase::onKill(arg);
}

void Obj::doUpdate() {
    // jointMtx hands out the address of this matrix when a joint is missing, so refreshing it
    // every update keeps such effects on the body.
    placeMtx.makeT(position);
    fsm->exec(this);
    updateParts();
    // Counts the seconds during which at least one Zibbi has clung without a break; a single
    // update with none puts it back to 0.
    clingTimer = stuckZibbiCount > 0 ? clingTimer + Creature::frameTime() : 0.0f;
    // The attack and death states clear ViewCulling when they begin, so this return also keeps the
    // flight and hurt sounds quiet then.
    if (!isAlive() || !(statusFlags & ViewCulling) || !soundObj) return;
    if (flying()) soundObj->startSound(kind.flySound);
    if ((statusFlags & Damaged) && damageAnimTimer == 0.0f) soundObj->startSound(kind.hurtSound);
}

bool Obj::damageCallBack(Creature*, float damage, CollPart* part) {
    // A hit that names no collision part is refused; which part it names makes no difference to
    // the damage.
    if (!part) return false;
    addDamage(damage, 1.0f);
    return true;
}

// This also ends the effects with a last puff. The states write targetVelocity directly when they
// only want the floater to stop.
void Obj::clearTargetVelocity() {
    targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
    endEffects();
}

void Obj::doFinishStoneState() {
    startLiveEffects();
    const StateID id = getStateID();
    const StateIDs& s = kind.ids;
    // The range test relies on the numbering: wait, move, chase, attack and fall are 1 to 5 in
    // both kinds. An airborne floater resumes through takeoff, which rebuilds its height, while
    // one on the ground carries on in its state.
    const bool airborne = (id >= s.wait && id <= s.fall) || id == s.takeOff || id == s.flyFlick;
    if (airborne) transitTo(s.takeOff);
}

void Obj::startStationaryMode() {
    EnemyBase::startStationaryMode();
    showEffects();
}

void Obj::getShadowParam(ShadowParam& out) {
    const Vector3f at = jointOr(*this, "koshi1");
    // The ground is taken below the joint, not below the body's origin, and counts as 0 without a
    // map.
    const float ground = mapMgr ? mapMgr->getMinY(at) : 0.0f;
    out.position = Vector3f(at.x, ground + (flying() ? 25.0f : 5.0f), at.z);
    out.up = Vector3f(0.0f, 1.0f, 0.0f);
    out.radius = kind.shadowRadius;
    // A negative shadowFlyLength makes the length follow the hover height: with the default of 90
    // it is 50 + 90 = 140.
    if (!flying())
        out.height = kind.shadowGroundLength;
    else
        out.height = kind.shadowFlyLength < 0.0f ? 50.0f + own(*this).hoverHeight.value : kind.shadowFlyLength;
}

// --- effects ---------------------------------------------------------------------------

namespace {

// The record of a looping effect goes with the effect: made while it runs
// (a second create of a running one does nothing), hidden with it.
template <class Fx>
void startFloaterFx(Effect& e, Fx& fx, const Vector3f& at) {
    efx::Arg arg(at);
    fx.create(&arg);
    // An effect started while hidden is hidden again at once, so a restart does not undo
    // hideEffects.
    if (e.hidden) fx.hide();
    e.running = true;
}

template <class Fx>
void fadeFloaterFx(Effect& e, Fx& fx) {
    fx.fade();
    e.running = false;
}

template <class Fx>
void hideFloaterFx(Effect& e, Fx& fx, bool hidden) {
    // The wish is recorded even for an effect that is not running, so that a later start honours
    // it.
    e.hidden = hidden;
    if (hidden)
        fx.hide();
    else
        fx.show();
}

} // namespace

const Matrix34f* Obj::jointMtx(const char* name) {
    SysShape::Joint* j = model ? model->getJoint(name) : nullptr;
    // The pointer leads into the model, which lets an effect follow the joint without further
    // calls, but only as long as the model exists. The cast relies on both matrix types having the
    // same layout.
    if (j) return reinterpret_cast<const Matrix34f*>(j->getWorldMatrix());
    placeMtx.makeT(position);
    return &placeMtx;
}

// Also used to bring the effects back after the stone state. The suction effect is left out
// because the attack starts it when suction begins.
void Obj::startLiveEffects() {
    eyeFx[0].setMtxPtr(jointMtx("Ltuno2"));
    eyeFx[1].setMtxPtr(jointMtx("Rtuno2"));
    hireFx.setMtxPtr(jointMtx("nyoro"));
    for (efx::TChaseMtx& eye : eyeFx) startFloaterFx(eyes, eye, position);
    startFloaterFx(hire, hireFx, position);
    startFloaterFx(kira, kiraFx, position);
}

// The death's smoke is made and let go at once, as a last puff.
void Obj::endEffects() {
    for (efx::TChaseMtx& eye : eyeFx) fadeFloaterFx(eyes, eye);
    fadeFloaterFx(kira, kiraFx);
    deadrunFx.setMtxPtr(jointMtx("center"));
    startFloaterFx(deadrun, deadrunFx, position);
    fadeFloaterFx(deadrun, deadrunFx);
    fadeFloaterFx(hire, hireFx);
    fadeFloaterFx(sui, suiFx);
}

// Unlike endEffects, this leaves hire and deadrun running: the death state shortens hire's
// particle life frame by frame, and fadeDeadEffects ends both at the burst.
void Obj::startDeadEffects() {
    for (efx::TChaseMtx& eye : eyeFx) fadeFloaterFx(eyes, eye);
    fadeFloaterFx(kira, kiraFx);
    deadrunFx.setMtxPtr(jointMtx("center"));
    startFloaterFx(deadrun, deadrunFx, position);
}

void Obj::fadeDeadEffects() {
    fadeFloaterFx(hire, hireFx);
    fadeFloaterFx(deadrun, deadrunFx);
}

// Hiding leaves the running flags alone, so showEffects can bring the same effects back without
// creating them again.
void Obj::hideEffects() {
    for (efx::TChaseMtx& eye : eyeFx) hideFloaterFx(eyes, eye, true);
    hideFloaterFx(hire, hireFx, true);
    hideFloaterFx(kira, kiraFx, true);
    hideFloaterFx(sui, suiFx, true);
    hideFloaterFx(deadrun, deadrunFx, true);
}

void Obj::showEffects() {
    for (efx::TChaseMtx& eye : eyeFx) hideFloaterFx(eyes, eye, false);
    hideFloaterFx(hire, hireFx, false);
    hideFloaterFx(kira, kiraFx, false);
    hideFloaterFx(sui, suiFx, false);
    hideFloaterFx(deadrun, deadrunFx, false);
}

void Obj::startSuckEffect(const Vector3f& at) {
    suiAt = at;
    startFloaterFx(sui, suiFx, at);
}

void Obj::fadeSuckEffect() { fadeFloaterFx(sui, suiFx); }

void Obj::createBurstEffect() {
    efx::TSimple2 burst(floaterEffectId(kind.bombIDs[0]), floaterEffectId(kind.bombIDs[1]));
    efx::Arg at(jointOr(*this, "center"));
    burst.create(&at);
}

void Obj::createLandEffect() { createBounceEffect(position, getDownSmokeScale()); }

void Obj::createFlickEffect() {
    efx::TSimple1 flick(floaterEffectId(kind.flickID));
    efx::Arg at(position);
    flick.create(&at);
}

// The particle library keeps lifetimes in 16 bits: 0 would vanish at once
// and a negative count would wrap to over half an hour, so the death's
// falling lifetime stops at one frame.
void Obj::setHireParticleLife(int frames) {
    if (frames < 1) frames = 1;
    hireLife = frames;
    // hireLife keeps the full count, while the effect receives at most 32767.
    efx::setGroupParticleLife(hireFx, std::int16_t(std::min(frames, int(INT16_MAX))));
}

// --- heights, searches and suction --------------------------------------------------

float Obj::groundHeight() { return mapMgr ? mapMgr->getMinY(position) : 0.0f; }

float Obj::horizontalDistanceTo(const Vector3f& p) const { return distance2D(position.x, position.z, p.x, p.z); }

// The vertical speed is the remaining distance to the wanted height times the gain. With the
// defaults and no offset, a floater 60 above the ground gets (90 - 60) * 1 = 30 upwards. The
// returned height is the one before this speed has moved the body.
float Obj::updateFlightHeight(float offset, float extraGain) {
    const float g = groundHeight();
    const float y = position.y;
    velocity.y = (offset + own(*this).hoverHeight.value + g - y) * (extraGain + own(*this).riseGain.value);
    return y - g;
}

float Obj::updateBobOffset() {
    // Half a turn per second makes a full bob last two seconds, whatever the frame rate.
    bobPhase += kPi * Creature::frameTime();
    if (bobPhase > kTwoPi) bobPhase -= kTwoPi;
    return kind.bobAmplitude * tableSin(bobPhase);
}

// Picks a point on the far side of home: the angle is the floater's own bearing from home plus 90
// to 270 degrees. The distance lies between homeRadius and territoryRadius; with 100 and 300, a k1
// of 16384 gives 200.
void Obj::chooseMoveTarget() {
    const float h = common(*this).homeRadius.value;
    const float t = common(*this).territoryRadius.value;
    const float k1 = float(pc_rand());
    const float k2 = float(pc_rand());
    const float r = h + (t - h) * k1 / 32768.0f;
    const float theta =
        tableAtan2(position.x - homePosition.x, position.z - homePosition.z) + kHalfPi + kPi * k2 / 32768.0f;
    moveTarget = Vector3f(homePosition.x + r * tableSin(theta), homePosition.y, homePosition.z + r * tableCos(theta));
}

int Obj::heavyClingers() { return EnemyFunc::getStickZibbiNum(this, kHeavyColour); }

// The order of the tests is their priority: death, then sinking, then shaking off. One clinger of
// the heavy colour is enough to sink the floater, otherwise it takes sinkCount of them, 10 by
// default. A negative id means that the state may go on.
StateID Obj::checkStickState() {
    const StateIDs& s = kind.ids;
    if (life <= 0.0f) return s.dead;
    if (stuckZibbiCount > 0 && heavyClingers() > 0) return s.fall;
    if (stuckZibbiCount >= own(*this).sinkCount.value) return s.fall;
    if (clingTimer > own(*this).clingFallTime.value) return s.flyFlick;
    return noStateId<StateID>();
}

void Obj::gatherZibbis(std::vector<Creature*>& out) {
    out.clear();
    if (!zibbiMgr) return;
    // A zero flag marks a slot in use. The list holds pointers into the manager's own array, so it
    // is gathered anew for each search.
    for (int i = 0; i < zibbiMgr->capacity; ++i)
        if (zibbiMgr->freeFlags[i] == 0) out.push_back(&zibbiMgr->objects[i]);
}

// The radius goes unused here, so findTarget and isTargetBelow have to test the distance
// themselves.
void Obj::gatherTargets(float, std::vector<Creature*>& out) { gatherZibbis(out); }

bool Obj::counts(Creature& c, float height) {
    if (!c.isAlive() || c.stickTarget == this) return false;
    if (!(c.isNavi() || (c.isZibbi() && c.isAttackable()))) return false;
    const float y = c.getPosition().y;
    // position.y - height is the ground. With the body at 140 and a height of 90 the ground is at
    // 50, and the band runs from 0 up to 140, both ends excluded.
    return y > position.y - height - kBandBelowGround && y < position.y;
}

Creature* Obj::findTarget(float height) {
    EnemyParmsBase::Parms& p = common(*this);
    // Outside its territory the floater sees nothing, which lets a chase end and the move state
    // bring it back towards home.
    if (!(horizontalDistanceTo(homePosition) < p.territoryRadius.value)) return nullptr;
    gatherTargets(p.sightRadius.value, scratch);
    Creature* best = nullptr;
    float bestDistance = p.sightRadius.value;
    const float sight = p.sightAngle.value * kDegToRad;
    for (Creature* c : scratch) {
        if (!counts(*c, height)) continue;
        const Vector3f at = c->getPosition();
        const float d = horizontalDistanceTo(at);
        // Anything within attackRange wins at once, even behind the floater and even if a nearer
        // one follows in the list. The sight angle matters only farther out.
        if (d < p.attackRange.value) return c;
        // bestDistance starts at the sight radius, so this one test enforces both the radius and
        // the nearest choice, before the costlier angle is worked out.
        if (!(d < bestDistance)) continue;
        const float direction = normalizeAngle(tableAtan2(at.x - position.x, at.z - position.z));
        if (std::fabs(angleDifference(direction, faceDir)) > sight) continue;
        best = c;
        bestDistance = d;
    }
    return best;
}

bool Obj::isTargetBelow(float height, Creature* creature) {
    const float reach = common(*this).attackRange.value;
    auto below = [&](Creature& c) {
        const float y = c.getPosition().y;
        return y > position.y - height - kBandBelowGround && y < position.y &&
               horizontalDistanceTo(c.getPosition()) < reach;
    };
    // A given creature is tested only for its place, as findTarget has already put it through
    // counts.
    if (creature) return below(*creature);
    // This refills scratch, so it must not be called from inside a loop over that list.
    gatherTargets(reach, scratch);
    for (Creature* c : scratch)
        if (counts(*c, height) && below(*c)) return true;
    return false;
}

bool Obj::suckPoint(Vector3f& out) {
    CollPart* part = collTree ? collTree->getCollPart(makeID32("suck")) : nullptr;
    if (!part) return false;
    out = part->center;
    return true;
}

// The chance is given per 1/30 s; at other frame rates it is spread so that
// the same share of Zibbis is sucked per second.
float Obj::suctionChanceThisFrame() {
    const float p = own(*this).suckChance.value;
    const float r = frameRatio();
    // With the default 0.025 at 60 frames per second, r is 0.5 and the chance is about 0.0126 a
    // frame; two such frames together give 0.025 again.
    if (r == 1.0f || p >= 1.0f) return p;
    return 1.0f - std::pow(1.0f - p, r);
}

// Returns true once suckCount Zibbis have been taken in this attack; StateAttack::init puts the
// count back to 0.
bool Obj::suckZibbis(float height) {
    const int most = own(*this).suckCount.value;
    Vector3f at;
    if (suctionOff || !suckPoint(at)) return suckedCount >= most;
    const float chance = suctionChanceThisFrame();
    const float reach = common(*this).attackHitRange.value;
    CollPart* part = collTree ? collTree->getCollPart(makeID32("suck")) : nullptr;
    gatherZibbis(scratch);
    for (Creature* c : scratch) {
        if (suckedCount >= most) break;
        if (!c->isAlive() || !c->isAttackable() || c->stickTarget == this) continue;
        const float k = float(pc_rand());
        // At a chance of 0.025 the draws from 0 to 819 pass, since 0.025 * 32768 is 819.2.
        if (!(chance > k / 32768.0f)) continue;
        const Vector3f p = c->getPosition();
        if (!(p.y > position.y - height - kBandBelowGround && p.y < position.y)) continue;
        if (!(horizontalDistanceTo(p) < reach)) continue;
        InteractSuikomi_Test suck(this, 0, part);
        // A Zibbi that refuses the interaction is not counted and may be tried again on a later
        // frame.
        if (!c->stimulate(suck)) continue;
        ++suckedCount;
        if (soundObj) soundObj->startSound(kSuckSound);
    }
    return suckedCount >= most;
}

// Only requests the change: the animation plays out first, and transitOnEnd moves on at its end
// event. Until then a set nextState keeps the hovering states from choosing again.
void Obj::finishWith(StateID next) {
    nextState = next;
    stopMotion();
}

void Obj::transitTo(StateID id) { fsm->transit(this, id, nullptr); }

} // namespace Game::Floater
