/*
 * Runs two linked poles as one electric trap that goes from waiting to warning to discharge and
 * back. The manager births both and links them. The first then runs the state machine for the two
 * and keeps the shared timer, hit counts and collected damage, while hits on the second are passed
 * on through leader(). In the normal game damage wears down the first pole's life until both die.
 * In versus, hits by two kinds of Zibbi are counted instead and choose the element of the
 * discharge.
 */
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Game/Cave/RandMapMgr.h"
#include "Game/CellPyramid.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "Game/Fauna/Hiba.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Zibbi/Zibbi.h"
#include "Stream.h"
#include "efx/TEnemy.h"
#include "sysMath.h"

namespace Game::ElecHiba {

namespace {

constexpr uint32_t kWarningSound = 20652;
constexpr uint32_t kDischargeSound = 20653;
// The Zibbi colours the versus count goes by.
constexpr int kColourA = 1;
constexpr int kColourB = 0;

Obj& pole(EnemyBase* e) { return *static_cast<Obj*>(e); }

// Each step the first pole takes for both.
template <class Step>
void bothPoles(Obj& first, Step step) {
    step(first);
    if (Obj* partner = first.getPartner()) step(*partner);
}

// The warning and the discharge begin alike: both poles keep updating while
// unseen and start their animation, and the timer starts at 0.
Obj& beginPhase(EnemyBase* e) {
    Obj& o = pole(e);
    bothPoles(o, [](Obj& p) {
        p.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        p.startMotion(Vent::Motion::kRest, nullptr);
    });
    o.cycle.timer = 0.0f;
    return o;
}

// Has no exec: both poles are dealt with on entry, and this state leads to no other.
struct StateDead : EnemyState<Vent::StateID> {
    StateDead() : EnemyState(Vent::kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        bothPoles(pole(e), [](Obj& p) { Vent::die(p, p.cycle.stickable); });
    }
};

struct StateWait : EnemyState<Vent::StateID> {
    StateWait() : EnemyState(Vent::kWait, "wait") {}
    void init(EnemyBase* e, void* arg) override {
        Obj& o = pole(e);
        // The argument may give a start time, so that a trap can begin part-way: with waitTime
        // 2.5, a start of 1.0 leaves 1.5 until the warning.
        o.cycle.timer = arg ? *static_cast<float*>(arg) : 0.0f;
        bothPoles(o, [](Obj& p) { p.startMotion(Vent::Motion::kRest, nullptr); });
    }
    void exec(EnemyBase* e) override {
        Obj& o = pole(e);
        o.cycle.timer += Creature::frameTime();
        // Life is not looked at in versus; the return keeps the tests below for the normal game.
        if (o.versus) {
            if (o.isVersusWaitEnd()) o.fsm->transit(&o, Vent::kSign, nullptr);
            return;
        }
        if (o.life <= 0.0f) return o.fsm->transit(&o, Vent::kDead, nullptr);
        if (o.cycle.timer > o.ventParms().proper.waitTime.value) o.fsm->transit(&o, Vent::kSign, nullptr);
    }
};

struct StateSign : EnemyState<Vent::StateID> {
    StateSign() : EnemyState(Vent::kSign, "sign") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beginPhase(e);
        o.startSignEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = pole(e);
        o.cycle.timer += Creature::frameTime();
        if (o.soundObj) o.soundObj->startSound(kWarningSound);
        if (o.life <= 0.0f) {
            // This state's cleanup fades nothing, as the discharge normally follows, so a death
            // during the warning has to end the sparks here.
            if (o.getPartner()) o.fadeEffects();
            return o.fsm->transit(&o, Vent::kDead, nullptr);
        }
        if (o.cycle.timer > o.ventParms().proper.warningTime.value) o.fsm->transit(&o, Vent::kElecAttack, nullptr);
    }
    void cleanup(EnemyBase* e) override {
        bothPoles(pole(e), [](Obj& p) { p.statusFlags |= EnemyBase::ViewCulling; });
    }
};

struct StateAttack : EnemyState<Vent::StateID> {
    StateAttack() : EnemyState(Vent::kElecAttack, "attack") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = beginPhase(e);
        // Must come before the discharge effect, which is created for the element chosen here.
        o.updateElementByHits();
        o.startDischargeEffect();
    }
    void exec(EnemyBase* e) override {
        Obj& o = pole(e);
        o.cycle.timer += Creature::frameTime();
        // Only noted at first and acted on at the end, so the last frame still strikes. Changing
        // state earlier would run cleanup and fade the effects before the strike.
        Vent::StateID next = noStateId<Vent::StateID>();
        if (o.versus) {
            if (o.isVersusAttackEnd()) next = Vent::kWait;
        } else if (o.life <= 0.0f) {
            next = Vent::kDead;
        } else if (o.cycle.timer > o.ventParms().proper.attackTime.value) {
            next = Vent::kWait;
        }
        if (o.getPartner()) {
            o.interactDenkiAttack();
            o.cycle.lod = Vent::levelOfDetail(o);
            if (o.ownsEffects) o.effects.setRateLevel(o.cycle.lod);
        }
        if (o.soundObj) o.soundObj->startSound(kDischargeSound);
        if (next >= 0) o.fsm->transit(&o, next, nullptr);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = pole(e);
        bothPoles(o, [](Obj& p) { p.statusFlags |= EnemyBase::ViewCulling; });
        o.fadeEffects();
        // The next round counts from zero. The element is not reset, so it stays until one side
        // leads again.
        o.resetHitCounts();
    }
};

} // namespace

ProperParms::ProperParms()
    : Parameters("EnemyParmsBase"),
      waitTime(this, makeID32("fp02"), "ウェイト時間", 2.5f, 0.0f, 100.0f),
      warningTime(this, makeID32("fp03"), "予兆時間", 2.5f, 0.0f, 100.0f),
      attackTime(this, makeID32("fp01"), "放電時間", 2.5f, 0.0f, 100.0f),
      stopTime(this, makeID32("fp04"), "停止時間", 10.0f, 0.0f, 100.0f),
      lodNear(this, makeID32("fp90"), "LOD NEAR", 0.085f, 0.0f, 1.0f),
      lodMiddle(this, makeID32("fp91"), "LOD MIDDLE", 0.05f, 0.0f, 1.0f) {}

namespace {

void makeStates(Obj::FSM& machine) { machine.adopt({new StateDead, new StateWait, new StateSign, new StateAttack}); }

} // namespace

// --- the payload ---------------------------------------------------------------------

void Generator::doWrite(Stream& stream) {
    stream.textWriteTab(stream.tabDepth);
    stream.writeFloat(distance);
    stream.textPrintf("\t\t# distance \r\n");
}

// Each refusal sets the distance to 100 and returns false, so no half-read value is left behind.
// Text and binary streams are checked differently but give the same result.
bool Generator::readPayload(Stream& stream, uint32_t version) {
    auto refuse = [&](const char* why) {
        std::printf("[ElecHiba] %s: %s, the pole distance stays 100\n", name, why);
        distance = 100.0f;
        return false;
    };
    if (version != kVersion) return refuse("not version 0000");
    if (!stream.isTextMode()) {
        // Checked before reading, because readFloat is to be called only when its four bytes are
        // there.
        if (!streamValueFollows(stream, 4)) return refuse("the payload is cut short");
        const float value = stream.readFloat();
        if (!std::isfinite(value)) return refuse("the distance is no number");
        distance = value;
        return true;
    }
    if (!textTokenFollows(stream)) return refuse("the payload is cut short");
    const char* token = stream.getNextToken();
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    const float value = std::strtof(token, &end);
    // The whole token must be a number: "abc" leaves end at the start, "12x" stops at the x, and
    // "1e99" is out of range for a float. The finite test is needed because strtof also accepts
    // "inf" and "nan".
    if (end == token || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        return refuse("the distance is no number");
    distance = value;
    return true;
}

// --- the pole ------------------------------------------------------------------------

Obj::Obj() : Body("ElecHiba::FSM", makeStates, 1.0f) {}

// A new life starts unpaired: the links of the last life are dropped.
void Obj::onBirth(const Vector3f& at, float face) {
    EnemyBase::onBirth(at, face);
    if (team.parent) team.removeFromParent();
    while (team.child) team.child->removeFromParent();
    // The way from a list node back to its pole; getPartner and leader rely on it.
    team.owner = this;
    cycle.timer = 0.0f;
}

// Gives a pole only when asked of the first of a pair. The second has no child and gets null, as
// does a pole on its own.
Obj* Obj::getPartner() { return team.child ? static_cast<TeamList*>(team.child)->owner : nullptr; }

// A pole without a parent is its own leader, so the caller needs no null test.
Obj* Obj::leader() { return team.parent ? static_cast<TeamList*>(team.parent)->owner : this; }

// The first pole initialises its partner here, inside its own set-up: the
// partner's set-up touches only the partner, and nothing below uses state
// read before it.
void Obj::onInit(CreatureInitArg* arg) {
    EnemyBase::onInit(arg);
    startCycle();
    for (CNode* c = team.child; c; c = c->next) static_cast<TeamList*>(c)->owner->init(nullptr);
    // Set on each pole by its own set-up, since damageCallBack reads the flag of the pole that was
    // hit.
    versus = gameSystemMode() == GAME_MODE_VERSUS && Cave::randMapMgr && Cave::randMapMgr->isVersusHiba();
    element = kElectric;
    resetHitCounts();
    effectPhase = 0;
    // Comes last, so that the waiting state starts with the element, the counts and the effect
    // phase already set.
    startWaiting();
}

// Only the first pole of a pair runs the machine; it drives both.
void Obj::doUpdate() {
    // A pole without a child does not step its machine at all, so one that is left alone goes
    // through no cycle.
    if (team.child) fsm->exec(this);
}

// Moves sideways from the facing by half the distance. Facing 0, a distance of 100 and sign 1 give
// x + 50 with z unchanged; sign -1 gives x - 50. It measures from birthPoint, not from position,
// so calling it again with a new distance does not add up.
void Obj::placeAtOffset(float distance, float sign) {
    const float a = faceDir + kHalfPi;
    const float f = sign * distance / 2.0f;
    Vector3f at(birthPoint.x + f * tableSin(a), birthPoint.y, birthPoint.z + f * tableCos(a));
    if (mapMgr) at.y = mapMgr->getMinY(at);
    setPosition(at, false);
}

// The pole with a child takes the positive side and passes the distance on; the child, having
// none, takes the negative one. Mgr::birth uses the same sides.
void Obj::applyBirthSetting(float distance) {
    if (!team.child) return placeAtOffset(distance, -1.0f);
    placeAtOffset(distance, 1.0f);
    for (CNode* c = team.child; c; c = c->next) static_cast<TeamList*>(c)->owner->applyBirthSetting(distance);
}

void Obj::setInitialSetting(void* param) {
    // Without a parameter the poles stay at the spacing given at birth.
    if (param) applyBirthSetting(*static_cast<float*>(param));
}

// Damage collected while invincible is dropped, not saved up: the sum is cleared either way. Life
// stops at 0, which the states test for.
bool Obj::applyDamage() {
    if (!(statusFlags & Invincible)) {
        life -= frameDamage;
        if (life < 0.0f) life = 0.0f;
    }
    frameDamage = 0.0f;
    statusFlags &= ~uint32_t(Damaged);
    return true;
}

void Obj::fillLifeGaugeParam(LifeGaugeParam& out) {
    Obj* partner = getPartner();
    // Only the first pole has a partner to find, so a pair shows one gauge, half-way between the
    // two.
    if (!partner) {
        out.shown = false;
        return;
    }
    const float height = enemyParms()->general.lifeGaugeHeight.value;
    out.position = (position + partner->position) * 0.5f + Vector3f(0.0f, height, 0.0f);
    out.ratio = maxLife > 0.0f ? life / maxLife : 0.0f;
    out.radius = 10.0f;
}

bool Obj::damageCallBack(Creature* source, float damage, CollPart*) {
    if (!source || source->isNavi()) return false;
    // Counts, timer and damage all belong to the first pole, whichever of the two was hit.
    Obj& first = *leader();
    if (versus) {
        if (!source->isZibbi()) return true;
        const int colour = static_cast<Zibbi*>(source)->mKind;
        if (colour == kColourA) ++first.hitsA;
        if (colour == kColourB) ++first.hitsB;
        // A hit during the discharge starts its time over, so steady hits prolong it unless the
        // lead changes sides and ends it.
        if (first.getStateID() == Vent::kElecAttack) first.cycle.timer = 0.0f;
        return true;
    }
    if (statusFlags & Invincible) return true;
    // Marks the pole that was hit, while the damage goes to the first one and is taken off its
    // life in applyDamage.
    statusFlags |= Damaged;
    first.frameDamage += damage;
    if (first.statusFlags & CountShakeHits) first.shakeHitCount += 1.0f;
    return true;
}

// A tie keeps the present element. Three hits by A against two by B give fire, the reverse gives
// bubble.
void Obj::updateElementByHits() {
    if (hitsB == hitsA) return;
    element = hitsB < hitsA ? kFire : kBubble;
}

// Measured against attackTime, not waitTime. While the element is still electric a tie holds the
// trap in its wait; once it is fire or bubble, time alone is enough.
bool Obj::isVersusWaitEnd() {
    return cycle.timer > ventParms().proper.attackTime.value && (element != kElectric || hitsA != hitsB);
}

// Besides running out of time, the discharge ends as soon as the side opposed to its element
// leads: fire with 2 hits by A and 3 by B stops at once.
bool Obj::isVersusAttackEnd() {
    return cycle.timer > ventParms().proper.attackTime.value || (element == kFire && hitsB > hitsA) ||
           (element == kBubble && hitsA > hitsB);
}

// The sparks stand at both poles (at this one alone without a partner).
void Obj::startSignEffect() {
    // One pole of the pair draws for both, so the other returns here. effectPhase is 0 with
    // nothing shown, 1 for the warning and 2 for the discharge.
    if (!ownsEffects) return;
    Obj* partner = getPartner();
    efx::ArgDenkiHiba poles(position, position, partner ? partner->position : position, 0);
    effects.create(&poles);
    effectPhase = 1;
}

void Obj::startDischargeEffect() {
    if (!ownsEffects) return;
    effects.createHiba(element);
    effectPhase = 2;
}

void Obj::fadeEffects() {
    // Phase 0 means there is nothing to fade, so a second call does no more.
    if (!ownsEffects || effectPhase == 0) return;
    effects.fade();
    effectPhase = 0;
}

// The box along the wire, raised by fp21, reaching fp20 beyond each pole,
// fp22 to either side and fp23 up and down. The visit's sphere takes in the
// whole box, corners included.
void Obj::interactDenkiAttack() {
    Obj* partner = getPartner();
    if (!partner) return;
    // These general parameters have other uses here: attackRange is the reach past the poles,
    // attackHitRange the half width, attackHitAngle the half height and attackAngle the lift. None
    // of them is an angle.
    const EnemyParmsBase::Parms& p = enemyParms()->general;
    const Vector3f a = position;
    const Vector3f b = partner->position;
    Vector3f d = b - a;
    const float length = d.length();
    // Poles on the same spot give a length of 0; d then stays zero instead of being divided by it.
    if (length > 0.0f) d = d * (1.0f / length);
    const Vector3f f(tableSin(faceDir), 0.0f, tableCos(faceDir));
    // At right angles to both the facing and the wire. It may point up or down, which is no
    // matter, as the height is compared by absolute value.
    Vector3f n = f.cross(d);
    if (n.length() > 0.0f) n = n * (1.0f / n.length());
    const float reach = p.attackRange.value;
    const float half = (length + 2.0f * reach) / 2.0f;
    // Targets are gathered first and struck afterwards, so no hit changes anything while the cells
    // are still being walked.
    scratch.clear();
    if (cellPyramid) {
        CellIteratorArg arg(
            Sys::Sphere((a + b) * 0.5f, std::sqrt(half * half + p.attackHitRange.value * p.attackHitRange.value)));
        CellIterator it(arg);
        for (it.first(); !it.isDone(); it.next()) {
            auto* c = static_cast<Creature*>(*it);
            if (c->isAlive() && (c->isNavi() || c->isZibbi())) scratch.push_back(c);
        }
    }
    const Vector3f base(a.x, a.y + p.attackAngle.value, a.z);
    for (Creature* c : scratch) {
        const Vector3f r = c->getPosition() - base;
        const float side = r.dot(f);
        // Measured from the first pole along the wire. With a length of 100 and a reach of 10,
        // values between -10 and 110 are inside.
        const float along = r.dot(d);
        const float up = r.dot(n);
        if (!(std::fabs(side) < p.attackHitRange.value && along > -reach && along < length + reach &&
              std::fabs(up) < p.attackHitAngle.value))
            continue;
        if (element == kFire) {
            InteractFire fire(this, p.attackPower.value);
            c->stimulate(fire);
        } else if (element == kBubble) {
            InteractBubble bubble(this, p.attackPower.value);
            c->stimulate(bubble);
        } else {
            // Pushes away from the wire, to the side the creature is on; exactly on the line
            // counts as the facing side. Zibbi are also thrown upwards by searchHeight, while
            // others get no lift.
            const float s = side < 0.0f ? -1.0f : 1.0f;
            const float push = s * p.searchRadius.value;
            InteractDenki shock(this, p.attackPower.value,
                                Vector3f(push * tableSin(faceDir), c->isZibbi() ? p.searchHeight.value : 0.0f,
                                         push * tableCos(faceDir)));
            c->stimulate(shock);
        }
    }
}

EnemyBase* Mgr::birth(EnemyBirthArg& arg) {
    auto* first = static_cast<Obj*>(EnemyMgrBase::birth(arg));
    if (!first) return nullptr;
    // Must be set before placeAtOffset, which measures from it.
    first->birthPoint = arg.position;
    first->placeAtOffset(kPairSpacing, 1.0f);
    first->ownsEffects = true;
    auto* second = static_cast<Obj*>(EnemyMgrBase::birth(arg));
    // When no second pole can be had the first is returned alone; with no child its machine does
    // not run.
    if (!second) return first;
    second->birthPoint = arg.position;
    second->placeAtOffset(kPairSpacing, -1.0f);
    second->ownsEffects = false;
    // Linked only after both births, because onBirth drops the links a pole has. This makes the
    // first the parent, and so the one that drives the pair.
    first->team.add(&second->team);
    return first;
}

} // namespace Game::ElecHiba
