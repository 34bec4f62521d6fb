// BigTreasure's weapons: which one it takes, its animations and times, and
// the attack set's four kinds of hit unit: flame points running out of a
// nozzle, gas streams sweeping round the boss, water bombs lobbed at the
// Zibbis and a ring of discharge nodes linked by lightning.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/CellPyramid.h"
#include "FrameTiming.h"
#include "Game/Fauna/BigTreasure.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/Interaction.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "SysShape/Model.h"
#include "sysMath.h"
#include "efx/TOnyon.h"

namespace Game::BigTreasure {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr int kAttackShadowViews = 2;
constexpr float kAttackShadowLift = 2.5f;
constexpr float kAttackShadowDepth = 15.0f;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kEmitInterval = 0.1f;
constexpr float kFireReach = 200.0f;
constexpr float kFireDrop = 25.0f;
constexpr float kGasReach = 480.0f;
constexpr float kGasDrop = 15.0f;
// Rise, gravity and flight time belong together: 2 * 525 / 600 = 1.75 seconds back to the launch
// height. Changing one alone makes the shots fall short of or beyond their aim, since the flat
// speed is the distance divided by the flight time.
constexpr float kWaterRise = 525.0f;
constexpr float kWaterGravity = 600.0f;
constexpr float kWaterFlight = 1.75f;
constexpr float kNodeRadius = 20.0f;
constexpr float kCaptainRange = 1280.0f;
constexpr int kMaxWaterTargets = 256;
// The chance, by weapon, that a captain who refuses a hit is flicked and not merely struck.
constexpr float kRefusalFlick[kWeaponCount] = {0.5f, 0.33f, 0.67f, 1.0f};
constexpr const char* kNozzles[kWeaponCount] = {"zudarur_elec_eff", "zudarur_fire_eff", "zudarur_gas_eff",
                                                "zudarur_water_eff"};

float frameTime() { return Creature::frameTime(); }

// An even spread from -half to +half.
float uniform(float half) { return (2.0f * randomFraction() - 1.0f) * half; }

// The fallback stands in when the model has no such nozzle joint, so an attack can still run.
Vector3f jointOrigin(SysShape::Joint* joint, const Vector3f& fallback) { return joint ? jointPlace(joint) : fallback; }

// The first column of the world matrix, which is the joint's x axis with any scale it carries.
// Without a joint it is the boss's facing direction on the flat.
Vector3f jointXAxis(SysShape::Joint* joint, float faceDir) {
    if (!joint) return Vector3f(std::sin(faceDir), 0.0f, std::cos(faceDir));
    const pc_mtx34& m = *joint->getWorldMatrix();
    return Vector3f(m[0][0], m[1][0], m[2][0]);
}

float groundAt(const Vector3f& p) { return mapMgr ? mapMgr->getMinY(p) : 0.0f; }

// Takes the first pooled unit into the active list; -1 when none is left.
int take(std::vector<int>& pool, std::vector<int>& active) {
    if (pool.empty()) return -1;
    const int index = pool.back();
    pool.pop_back();
    active.push_back(index);
    return index;
}

// Returns the finished units to their pool, keeping the others' order.
template <class Finished>
void sweep(std::vector<int>& active, std::vector<int>& pool, Finished&& finished) {
    // Compacts the list in place. The callback runs exactly once for each active unit, so it may
    // also release what the unit holds, as the water shots do. updateGas relies on the order being
    // kept.
    size_t kept = 0;
    for (size_t i = 0; i < active.size(); ++i) {
        if (finished(active[i]))
            pool.push_back(active[i]);
        else
            active[kept++] = active[i];
    }
    active.resize(kept);
}

// Frees every unit at once, without touching effects. Both lists get their full capacity here, so
// moving units between them does not allocate later.
void refill(std::vector<int>& pool, std::vector<int>& active, int count) {
    active.clear();
    active.reserve(size_t(count));
    pool.clear();
    pool.reserve(size_t(count));
    // Pushed from high to low, because take pops from the back: unit 0 comes out first.
    for (int i = count - 1; i >= 0; --i) pool.push_back(i);
}

} // namespace

// --- the choice, the animations and the times ---------------------------------------

void Obj::chooseAttack() {
    // A random choice weighted by wear: the less life a treasure has left, the likelier its
    // weapon. Lives of 9000 and 3000 weigh 3000 and 9000, so the second is taken three times in
    // four.
    float weights[kWeaponCount] = {};
    float total = 0.0f;
    for (int w = 0; w < kWeaponCount; ++w) {
        if (!treasures[w]) continue;
        weights[w] = 12000.0f - treasureLife[w];
        total += weights[w];
    }
    const float r = total * randomFraction();
    attackType = kNoWeapon;
    float sum = 0.0f;
    for (int w = 0; w < kWeaponCount; ++w) {
        if (!treasures[w]) continue;
        sum += weights[w];
        // The strict comparison keeps a weapon of weight 0 from being chosen. If all the weights
        // are 0, none is, and attackType stays kNoWeapon.
        if (sum > r) {
            attackType = w;
            return;
        }
    }
}

// The angle is wrapped into one turn, then cut into quarters centred on ahead, the two sides and
// behind. 350 degrees counts as ahead and 100 as the first quarter; exactly 45 still counts as
// ahead.
int Obj::fireSideVariantFor(float a) {
    a = std::fmod(a, kTwoPi);
    if (a < 0.0f) a += kTwoPi;
    if (a > kQuarterPi && a <= 3.0f * kQuarterPi) return Motion::kFireFirstQuarter;
    if (a > 3.0f * kQuarterPi && a <= 5.0f * kQuarterPi) return Motion::kFireBehind;
    if (a > 5.0f * kQuarterPi && a <= 7.0f * kQuarterPi) return Motion::kFireThirdQuarter;
    return Motion::kFireAhead;
}

// The nearest captain's bearing relative to the boss's facing picks the quarter; with no captain
// in range the quarter is random.
int Obj::fireSideVariant() {
    Navi* captain = EnemyFunc::getNearestNavi(this, 180.0f, kCaptainRange);
    if (!captain) return fireSideVariantFor(randomFraction() * kTwoPi);
    const Vector3f p = static_cast<Creature*>(captain)->getPosition();
    return fireSideVariantFor(std::atan2(p.x - position.x, p.z - position.z) - faceDir);
}

// With no weapon chosen this gives the drop motion, as attackAnim and putItemAnim do.
int Obj::preAttackAnim() const {
    static constexpr int kAnims[kWeaponCount] = {21, 3, 18, 15};
    return attackType >= 0 && attackType < kWeaponCount ? kAnims[attackType] : Motion::kDropItem;
}

int Obj::attackAnim() const {
    static constexpr int kAnims[kWeaponCount] = {22, 4, 19, 16};
    if (attackType < 0 || attackType >= kWeaponCount) return Motion::kDropItem;
    // Fire is the only weapon whose motion depends on where it was aimed, so it is worked out from
    // the motion now playing.
    if (attackType != kFire) return kAnims[attackType];
    const int playing = playingAnim();
    // Each aimed variant is followed by its attack motion at the next index. This works only while
    // the preparing motion is still the one playing; from any other motion the fallback is used.
    return playing == Motion::kFireAhead || playing == Motion::kFireThirdQuarter || playing == Motion::kFireFirstQuarter
               ? playing + 1
               : Motion::kFireAttackFallback;
}

int Obj::putItemAnim() const {
    static constexpr int kAnims[kWeaponCount] = {23, 5, 20, 17};
    if (attackType < 0 || attackType >= kWeaponCount) return Motion::kDropItem;
    if (attackType != kFire) return kAnims[attackType];
    const int playing = playingAnim();
    // One step further on: the attack is variant + 1 and putting the weapon away is variant + 2,
    // so this has to be asked while the attack motion plays.
    return playing == Motion::kFireAhead + 1 || playing == Motion::kFireThirdQuarter + 1 ||
                   playing == Motion::kFireFirstQuarter + 1
               ? playing + 1
               : Motion::kFirePutFallback;
}

// Only fire has a separate time for its second phase. Without a weapon the time is 5, the same
// default as in attackTime.
float Obj::preAttackTime() const {
    const ProperParms& own = parmSet().proper;
    switch (attackType) {
    case kElec: return own.prepElec.value;
    case kFire: return inPhaseTwo(kFire) ? own.prepFire2.value : own.prepFire1.value;
    case kGas: return own.prepGas.value;
    case kWater: return own.prepWater.value;
    default: return 5.0f;
    }
}

float Obj::attackTime() const {
    const ProperParms& own = parmSet().proper;
    switch (attackType) {
    case kElec: return own.attackTimeElec.value;
    case kFire: return own.attackTimeFire.value;
    case kGas: return own.attackTimeGas.value;
    case kWater: return own.attackTimeWater.value;
    default: return 5.0f;
    }
}

// --- the attack set ------------------------------------------------------------------

// The legs' sparks and the nodes' lightning are their length over these.
constexpr float kLegSparkLength = 100.0f;
constexpr float kLightningLength = 300.0f;

// The gas streams keep pointers to this object's own origin and angles, so they follow whatever
// updateGas writes there. An AttackSet must therefore stay where it was built and not be copied or
// moved.
AttackSet::AttackSet(Obj* owner_) : owner(owner_) {
    for (int k = 0; k < 4; ++k)
        for (efx::TChasePosYRot& item : gasStreams[k].mItems) item.mPosition = &gasOrigin, item.mAngle = &gasAngles[k];
    for (auto& leg : legSparks)
        for (efx::TOootaElecLeg& e : leg) e.mBaseLength = kLegSparkLength;
    for (ElecNode& node : elec)
        for (efx::TChasePosPosLocalZScale& item : node.lightning.mItems) item.mBaseLength = kLightningLength;
    refill(firePool, fireActive, kFireUnits);
    refill(gasPool, gasActive, kGasUnits);
    refill(waterPool, waterActive, kWaterShots);
    refill(elecPool, elecActive, kElecNodes);
}

// Runs at each birth. Units still active from an earlier life go back to their pools, and the
// nozzles and effect matrices are looked up again on the current model.
void AttackSet::reset() {
    for (bool& r : running) r = false;
    emitTimer = chainTimer = 0.0f;
    refill(firePool, fireActive, kFireUnits);
    refill(gasPool, gasActive, kGasUnits);
    refill(waterPool, waterActive, kWaterShots);
    refill(elecPool, elecActive, kElecNodes);
    // The nodes have to exist before the slots are cleared, since clearing takes each slot's node
    // out of the drawn ones.
    makeShadowNodes();
    for (AttackShadow& shadow : shadows) freeShadowSlot(shadow);
    SysShape::Model* model = owner->model;
    // A missing joint leaves a null nozzle, which jointOrigin and jointXAxis replace with the
    // boss's position and facing.
    for (int w = 0; w < kWeaponCount; ++w) nozzles[w] = model ? model->getJoint(kNozzles[w]) : nullptr;
    flame.setMtxPtr(bossEffectMatrix(*owner, kNozzles[kFire]));
    // Three sparks a leg, between points 0 and 1, 1 and 2, and 2 and 3.
    for (int leg = 0; leg < kLegCount; ++leg)
        for (int k = 0; k < 3; ++k)
            legSparks[leg][k].setPosPtr(&owner->legPoints[leg][k], &owner->legPoints[leg][k + 1]);
}

void AttackSet::start(int weapon) {
    switch (weapon) {
    case kElec: startElec(); break;
    case kFire: startFire(); break;
    case kGas: startGas(); break;
    case kWater: startWater(); break;
    default: break;
    }
}

// Ends emission, not flight: flame points, gas and water shots already out keep moving and hitting
// until they finish. The discharge is different, as its nodes are removed at once.
void AttackSet::stop() {
    for (bool& r : running) r = false;
    flame.fade();
    for (efx::TOootaGas& e : gasStreams) e.fade();
    finishDischarge();
}

// Each weapon is updated even when it is not running, because units already released still have to
// finish. The shadows come after the units so that they use this update's positions.
void AttackSet::update() {
    updateFire();
    updateGas();
    updateWater();
    updateElec();
    placeShadows();
    // A petrified boss can lose the weapon it is using, and the attack then ends here. stop clears
    // every running mark, so one call is enough.
    if (owner->statusFlags & EnemyBase::Petrified)
        for (int w = 0; w < kWeaponCount; ++w)
            if (running[w] && !owner->holdsWeapon(w)) {
                stop();
                break;
            }
    // Both timers are shared by the weapons and advance after the updates, so the next update is
    // the first to see this frame's time. Starting a weapon sets them to 0 for whichever one is
    // running.
    if (anyRunning()) {
        emitTimer += frameTime();
        chainTimer += frameTime();
    }
}

// A captain who refuses the weapon is knocked about instead, but only on a
// frame of the game's tick, so that higher frame rates do not flick him
// more often.
void AttackSet::offer(Creature* creature, int weapon, const Vector3f& knockFrom) {
    const float power = owner->enemyParms()->general.attackPower.value;
    // Counts each attempt, whether accepted or not, so a refusing captain adds two hits for one
    // offer.
    auto send = [&](Interaction& interaction) {
        ++hits;
        return creature->stimulate(interaction);
    };
    bool accepted = false;
    switch (weapon) {
    case kFire: {
        InteractFire flames(owner, power);
        accepted = send(flames);
        break;
    }
    case kGas: {
        InteractGas fumes(owner, power);
        accepted = send(fumes);
        break;
    }
    case kWater: {
        InteractBubble bubble(owner, 0.0f);
        accepted = send(bubble);
        break;
    }
    default: {
        // The knock is flat and points away from knockFrom. An offset of (3, 0, 4) becomes the
        // direction (0.6, 0, 0.8) and a push of (90, 150, 120). Right on the centre the length is
        // 0, the division is skipped and the push is straight up.
        Vector3f s = creature->getPosition() - knockFrom;
        s.y = 0.0f;
        const float length = std::sqrt(s.x * s.x + s.z * s.z);
        if (length > 0.0f) s = s * (1.0f / length);
        InteractDenki denki(owner, power, Vector3f(150.0f * s.x, 150.0f, 150.0f * s.z));
        accepted = send(denki);
        break;
    }
    }
    // A Zibbi that refuses is left alone; only captains get the second interaction.
    if (accepted || !creature->isNavi()) return;
    // The tick is tested first, so no random number is drawn on frames between ticks.
    if (frame_timing::tickDue() && randomFraction() < kRefusalFlick[weapon]) {
        InteractFlick flick(owner, 0.0f, 0.0f, -1000.0f);
        send(flick);
    } else {
        // Carries no damage, like the flick: both are sent with a power of 0.
        InteractAttack attack(owner, 0.0f, nullptr);
        send(attack);
    }
}

// Finds candidates with a sphere in the cell pyramid, then lets zone decide the exact shape. The
// sphere has to enclose the zone, as nothing outside the search is tested. Each unit searches for
// itself, so a creature inside two zones gets two offers in one update.
template <class Zone>
void AttackSet::hitAround(const Vector3f& centre, float radius, int weapon, Zone&& zone, const Vector3f& knockFrom) {
    if (!cellPyramid) return;
    CellIteratorArg arg(Sys::Sphere(centre, radius));
    CellIterator it(arg);
    for (it.first(); !it.isDone(); it.next()) {
        auto* creature = static_cast<Creature*>(*it);
        if (creature == owner || !creature->isAlive() || !(creature->isNavi() || creature->isZibbi())) continue;
        if (zone(creature->getPosition())) offer(creature, weapon, knockFrom);
    }
}

// --- flame ---------------------------------------------------------------------------

void AttackSet::emitFire() {
    // An empty pool simply drops this emission.
    const int i = take(firePool, fireActive);
    if (i < 0) return;
    fire[i].progress = 0.0f;
    // Direction and origin are copied at release, so a point flies straight on even if the nozzle
    // turns afterwards.
    fire[i].direction = fireDirection;
    fire[i].origin = Vector3f(fireOrigin.x, fireOrigin.y - kFireDrop, fireOrigin.z);
}

void AttackSet::startFire() {
    running[kFire] = true;
    emitTimer = chainTimer = 0.0f;
    const ProperParms& own = owner->parmSet().proper;
    // Read once at the start: a change of phase during the attack does not resize the flame.
    settings.flameScale = owner->inPhaseTwo(kFire) ? own.flameScale2.value : own.flameScale1.value;
    fireOrigin = jointOrigin(nozzles[kFire], owner->position);
    fireDirection = jointXAxis(nozzles[kFire], owner->faceDir);
    // The first point leaves at once; the emit timer governs only those that follow.
    emitFire();
    efx::ArgScale sized(fireOrigin, settings.flameScale);
    flame.create(&sized);
}

void AttackSet::updateFire() {
    const float scale = settings.flameScale;
    const float dt = frameTime();
    bool first = true, firstYoung = true;
    for (int i : fireActive) {
        StreamUnit& u = fire[i];
        // Progress runs from 0 to 1 in a third of a second. At scale 1 and 60 updates a second,
        // that is 0.05 or 10 units an update, out to 200.
        u.progress = std::fmin(1.0f, u.progress + 3.0f * dt);
        const Vector3f point = u.origin + u.direction * (kFireReach * scale * u.progress);
        hitAround(
            point, 25.0f, kFire,
            [&](const Vector3f& p) {
                const float dx = p.x - point.x, dz = p.z - point.z;
                // An upright cylinder 25 units in radius and 40 up and down at scale 1, both
                // growing with the flame. The height is left out of the radius test.
                return std::fabs(p.y - point.y) < 40.0f * scale && dx * dx + dz * dz < 625.0f * scale * scale;
            },
            point);
        // The hit point runs 25 units below the nozzle's line; the sound is put back up on it.
        const Vector3f heard(point.x, point.y + kFireDrop, point.z);
        // New points join at the end of the list, so the first is the oldest and furthest out: its
        // sound marks the tip of the flame.
        if (first) {
            fireSound[0] = heard;
            bossSoundAt(owner->signals, 20818, fireSound[0]);
            first = false;
        }
        // The second sound sits on the oldest point that has not yet covered 55 percent of the
        // way, about the middle of the flame.
        if (firstYoung && u.progress < 0.55f) {
            fireSound[1] = heard;
            bossSoundAt(owner->signals, 20817, fireSound[1]);
            firstYoung = false;
        }
    }
    // Done after the loop, which is walking the list that sweep shortens.
    sweep(fireActive, firePool, [&](int i) { return fire[i].progress >= 1.0f; });
    // Points still in flight are handled above; from here on it concerns only a running nozzle.
    if (!running[kFire]) return;
    // Refreshed before emitting, so a new point starts from where the nozzle is now.
    fireOrigin = jointOrigin(nozzles[kFire], owner->position);
    fireDirection = jointXAxis(nozzles[kFire], owner->faceDir);
    if (emitTimer > kEmitInterval) {
        // Set to 0 rather than reduced by the interval, so one update releases one point at most,
        // however long the frame was.
        emitTimer = 0.0f;
        emitFire();
    }
    bossSoundAt(owner->signals, 20816, fireOrigin);
}

// --- gas -----------------------------------------------------------------------------

void AttackSet::emitGasVolley() {
    // One unit for each stream, in stream order. updateGas tells the streams apart by that order.
    for (int k = 0; k < settings.gasStreams; ++k) {
        const int i = take(gasPool, gasActive);
        if (i < 0) return;
        gas[i].progress = 0.0f;
        gas[i].direction = Vector3f(std::sin(gasAngles[k]), 0.0f, std::cos(gasAngles[k]));
        gas[i].origin = Vector3f(gasOrigin.x, gasOrigin.y - kGasDrop, gasOrigin.z);
    }
}

void AttackSet::startGas() {
    running[kGas] = true;
    emitTimer = chainTimer = 0.0f;
    const ProperParms& own = owner->parmSet().proper;
    // The first phase has three streams and a fixed 30 seconds between reversals; the second has
    // four and picks one of two reversal times at random.
    if (!owner->inPhaseTwo(kGas)) {
        settings.gasStreams = 3;
        settings.gasStep = own.gasTurn1.value;
        settings.gasReversal = 30.0f;
    } else {
        settings.gasStreams = 4;
        settings.gasStep = own.gasTurn2.value;
        settings.gasReversal = randomFraction() < 0.5f ? own.gasReverse2a.value : own.gasReverse2b.value;
    }
    settings.gasTurn = randomFraction() < 0.5f ? 1 : -1;
    gasOrigin = jointOrigin(nozzles[kGas], owner->position);
    const float offset = randomFraction() * kTwoPi;
    for (int k = 0; k < settings.gasStreams; ++k) {
        // Evenly spaced round the boss: 120 degrees apart with three streams, 90 with four, all
        // turned by the same random offset.
        gasAngles[k] = kTwoPi / float(settings.gasStreams) * float(k) + offset;
        // The effect reads gasAngles through its pointer, so the angle is set first.
        startBossEffect(gasStreams[k]);
    }
    emitGasVolley();
}

void AttackSet::updateGas() {
    const float dt = frameTime();
    // Before the first gas attack the count may not be set yet; 1 keeps the modulo below from
    // dividing by zero.
    const int streams = std::max(1, settings.gasStreams);
    bool heard[4] = {};
    for (size_t n = 0; n < gasActive.size(); ++n) {
        StreamUnit& u = gas[gasActive[n]];
        // About 3.7 seconds for the 480 units, far slower than the flame, so a turning stream
        // trails behind its nozzle in a curve.
        u.progress = std::fmin(1.0f, u.progress + 0.27f * dt);
        const Vector3f point = u.origin + u.direction * (kGasReach * u.progress);
        // The gas widens on its way: its radius goes from 10 to 15 past the halfway mark.
        const float reach = u.progress > 0.5f ? 15.0f : 10.0f;
        hitAround(
            point, 15.0f, kGas,
            [&](const Vector3f& p) {
                const float dx = p.x - point.x, dz = p.z - point.z;
                return std::fabs(p.y - point.y) < 30.0f && dx * dx + dz * dz < reach * reach;
            },
            point);
        // Volleys join the list in stream order, and the units of one volley finish together, so
        // the place in the list gives the stream: with three streams, entry 7 belongs to stream 1.
        const int stream = int(n % size_t(streams));
        // One sound a stream, on its oldest unit that is still in the first half of the way.
        if (stream < 4 && !heard[stream] && u.progress < 0.5f) {
            heard[stream] = true;
            gasSound[stream] = Vector3f(point.x, point.y + kGasDrop, point.z);
            bossSoundAt(owner->signals, uint32_t(20822 + stream), gasSound[stream]);
        }
    }
    sweep(gasActive, gasPool, [&](int i) { return gas[i].progress >= 1.0f; });
    if (!running[kGas]) return;
    gasOrigin = jointOrigin(nozzles[kGas], owner->position);
    // Per update, not per second, as the boss was tuned.
    if (!(owner->statusFlags & EnemyBase::Petrified))
        for (int k = 0; k < settings.gasStreams; ++k) {
            float a = gasAngles[k] + float(settings.gasTurn) * settings.gasStep;
            // Keeps the angle within one turn, so a long attack does not lose precision.
            a = std::fmod(a, kTwoPi);
            gasAngles[k] = a < 0.0f ? a + kTwoPi : a;
        }
    if (emitTimer > kEmitInterval) {
        emitTimer = 0.0f;
        emitGasVolley();
    }
    // chainTimer measures the time since the last reversal here; the discharge uses the same timer
    // for its links.
    if (chainTimer > settings.gasReversal) {
        settings.gasTurn = -settings.gasTurn;
        chainTimer = 0.0f;
    }
    bossSoundAt(owner->signals, 20821, gasOrigin);
}

// --- water ---------------------------------------------------------------------------

void AttackSet::startWater() {
    running[kWater] = true;
    emitTimer = chainTimer = 0.0f;
    const ProperParms& own = owner->parmSet().proper;
    const bool two = owner->inPhaseTwo(kWater);
    settings.waterInterval = two ? own.waterInterval2.value : own.waterInterval1.value;
    settings.waterAngle = two ? own.waterAimScatter2.value : own.waterAimScatter1.value;
    settings.waterDistance = two ? own.waterRangeScatter2.value : own.waterRangeScatter1.value;
    waterOrigin = jointOrigin(nozzles[kWater], owner->position);
    fireWaterShot();
}

void AttackSet::fireWaterShot() {
    // Tested before the spray, so that no spray appears without a shot. It also ensures that the
    // take further down returns a valid unit.
    if (waterPool.empty()) return;
    efx::TOootaWbShot spray(bossEffectMatrix(*owner, kNozzles[kWater]));
    spray.create(nullptr);
    Zibbi* candidates[kMaxWaterTargets];
    int count = 0;
    if (zibbiMgr)
        for (int i = 0; i < zibbiMgr->capacity && count < kMaxWaterTargets; ++i) {
            if (zibbiMgr->freeFlags[i] != 0) continue;
            Zibbi& z = zibbiMgr->objects[i];
            // The first 256 Zibbis that are alive, available and not of kind 0 are candidates,
            // each equally likely to be the target.
            if (z.isAlive() && z.isAvailable() && z.mKind != 0) candidates[count++] = &z;
        }
    Vector3f target;
    if (count > 0) {
        // The min covers a random fraction of exactly 1, which would index one past the last
        // candidate.
        target = candidates[std::min(count - 1, int(randomFraction() * float(count)))]->getPosition();
    } else if (Navi* captain = EnemyFunc::getNearestNavi(owner, 180.0f, kCaptainRange)) {
        target = static_cast<Creature*>(captain)->getPosition();
    } else {
        // With neither Zibbis nor a captain to aim at, the shot goes to a random point within 500
        // units of the boss.
        const float a = randomFraction() * kTwoPi, d = randomFraction() * 500.0f;
        target = owner->position + Vector3f(std::sin(a) * d, 0.0f, std::cos(a) * d);
    }
    const float dx = target.x - waterOrigin.x, dz = target.z - waterOrigin.z;
    const float aim = std::atan2(dx, dz) + uniform(settings.waterAngle);
    const float d = std::sqrt(dx * dx + dz * dz) + uniform(settings.waterDistance);
    // The distance has to be covered in the flight time: 350 units away gives 200 a second. The
    // floor of 1 matters when the scatter takes off more than the distance, which would otherwise
    // throw the shot backwards.
    const float speed = std::fmax(d, 1.0f) / kWaterFlight;
    const int i = take(waterPool, waterActive);
    WaterShot& shot = water[i];
    shot.position = waterOrigin;
    shot.velocity = Vector3f(std::sin(aim) * speed, kWaterRise, std::cos(aim) * speed);
    shot.landed = false;
    startBossEffect(shot.bomb);
    // The shadow follows the shot's position through a pointer, so the slot has to be released
    // before the shot is used again.
    shot.shadow = takeShadow(&shot.position, 12.5f);
    bossSoundAt(owner->signals, 22868, waterOrigin);
}

void AttackSet::updateWater() {
    const float dt = frameTime();
    for (int i : waterActive) {
        WaterShot& shot = water[i];
        // The exact fall over the step: the shot comes down after its flight
        // time at every frame rate, not a frame or two late at low rates.
        shot.position = shot.position + shot.velocity * dt;
        shot.position.y -= 0.5f * kWaterGravity * dt * dt;
        // Lowered after the position has moved, because the fall above is worked out from the
        // speed at the start of the step.
        shot.velocity.y -= kWaterGravity * dt;
        const float ground = groundAt(shot.position);
        // Clamped to the ground, so the burst, its sound and its last hit are placed on the
        // surface and not below it.
        if (ground > shot.position.y) {
            shot.position.y = ground;
            shot.landed = true;
        }
        // The reach grows from 20 to 30 on landing. That lasts for one update only, as landed
        // shots are swept right after this loop.
        const float reach = shot.landed ? 30.0f : 20.0f;
        const Vector3f at = shot.position;
        hitAround(
            at, 30.0f, kWater,
            [&](const Vector3f& p) {
                const Vector3f d = p - at;
                return d.x * d.x + d.y * d.y + d.z * d.z < reach * reach;
            },
            at);
    }
    // The callback also ends the shot: it fades the bomb, bursts it, and gives its shadow back
    // before the unit returns to the pool.
    sweep(waterActive, waterPool, [&](int i) {
        WaterShot& shot = water[i];
        if (!shot.landed) return false;
        shot.bomb.fade();
        efx::oneShotAt<efx::TOootaWbHit>(shot.position);
        bossSoundAt(owner->signals, 22867, shot.position);
        freeShadow(shot.shadow);
        return true;
    });
    if (!running[kWater]) return;
    waterOrigin = jointOrigin(nozzles[kWater], owner->position);
    if (emitTimer > settings.waterInterval) {
        emitTimer = 0.0f;
        fireWaterShot();
    }
}

// --- electricity -----------------------------------------------------------------------

void AttackSet::startElec() {
    running[kElec] = true;
    emitTimer = chainTimer = 0.0f;
    const ProperParms& own = owner->parmSet().proper;
    // Patterns 0 and 1 belong to the first phase, 2 and 3 to the second; within a phase it is an
    // even chance.
    const int pattern = (owner->inPhaseTwo(kElec) ? 2 : 0) + (randomFraction() < 0.5f ? 0 : 1);
    const ElecPatternParms& p = own.elec[pattern];
    settings.bounce = p.bounce.value;
    settings.friction = p.friction.value;
    settings.xzBase = p.xzBase.value;
    settings.xzRand = p.xzRand.value;
    settings.yBase = p.yBase.value;
    settings.yRand = p.yRand.value;
    settings.dischargeStart = p.start.value;
    settings.chainInterval = p.interval.value;
    // The file may ask for more nodes than the ring has beside its base.
    settings.dischargeCount = p.count.value;
    if (settings.dischargeCount > kElecNodes - 1 || settings.dischargeCount < 0) {
        const int bounded = std::clamp(settings.dischargeCount, 0, kElecNodes - 1);
        std::printf("[BigTreasure] discharge count %d bounded to %d\n", settings.dischargeCount, bounded);
        std::fflush(stdout);
        settings.dischargeCount = bounded;
    }
    // With no interval between links the count starts full, so the first linkDischarge joins the
    // whole chain at once. Otherwise it starts at 0 and each call reaches one node further.
    settings.linksMade = settings.chainInterval == 0.0f ? settings.dischargeCount : 0;
    for (auto& leg : legSparks)
        for (efx::TOootaElecLeg& e : leg) startBossEffect(e);
    elecOrigin = jointOrigin(nozzles[kElec], owner->position);
    // The base node is taken first, so it is entry 0 of the active list. linkDischarge and
    // updateElec rely on that place. It does not fly but stays at the nozzle.
    const int base = take(elecPool, elecActive);
    if (base >= 0) {
        ElecNode& node = elec[base];
        node.position = elecOrigin;
        node.flying = node.contact = false;
        node.linked = -1;
        dischargeStart.setPosPtr(&node.position);
        startBossEffect(dischargeStart);
    }
    const float baseAngle = randomFraction() * kTwoPi;
    const int count = settings.dischargeCount;
    for (int n = 0; n < count; ++n) {
        const int i = take(elecPool, elecActive);
        if (i < 0) break;
        // An even ring with a little disorder: eight nodes stand 45 degrees apart, each shifted by
        // up to 0.1 radian.
        const float angle = baseAngle + float(n) * kTwoPi / float(count) + uniform(0.1f);
        const float speed = settings.xzBase + randomFraction() * settings.xzRand;
        const float rise = settings.yBase + randomFraction() * settings.yRand;
        ElecNode& node = elec[i];
        node.position = elecOrigin;
        node.velocity = Vector3f(std::sin(angle) * speed, rise, std::cos(angle) * speed);
        node.flying = true;
        node.contact = false;
        node.linked = -1;
        startBossEffect(node.spark);
        node.shadow = takeShadow(&node.position, 7.5f);
    }
    // List places a quarter, a half and three quarters along the chain, where extra lightning
    // sounds play: 2, 4 and 6 for eight nodes.
    soundIndices[0] = count / 4;
    soundIndices[1] = count / 2;
    soundIndices[2] = 3 * count / 4;
}

void AttackSet::linkDischarge() {
    dischargeStart.fade();
    if (!elecActive.empty()) {
        dischargeLink.setPosPtr(&elec[elecActive[0]].position);
        startBossEffect(dischargeLink);
    }
    // Joins a node to the next in the list. It skips the last node, which has no next, and those
    // already joined, so the calls below can walk the chain from its start each time.
    auto link = [&](size_t at) {
        if (at + 1 >= elecActive.size()) return;
        ElecNode& node = elec[elecActive[at]];
        if (node.linked >= 0) return;
        // Holds the unit's index in elec, not its place in the active list.
        node.linked = elecActive[at + 1];
        startBossEffect(node.node);
        node.lightning.setPosPtr(&node.position, &elec[node.linked].position);
        startBossEffect(node.lightning);
    };
    link(0);
    // With linksMade at 0 only the base is joined; at 2 the walk covers entries 0, 1 and 2, of
    // which only the last is new.
    for (int step = 0; step < settings.linksMade; ++step) link(size_t(1 + step));
    chainTimer = 0.0f;
    ++settings.linksMade;
}

// Takes the nodes back at once, wherever they are. With none active it only fades the effects.
void AttackSet::finishDischarge() {
    for (int i : elecActive) {
        ElecNode& node = elec[i];
        node.spark.fade();
        node.node.fade();
        node.lightning.fade();
        // Nodes that were thrown out burst; the base, which never flies, does not.
        if (node.flying) efx::oneShotAt<efx::TOootaPdead>(node.position);
        bossSoundAt(owner->signals, 22877, node.position);
        freeShadow(node.shadow);
        node.linked = -1;
        // Returned in list order, so the next attack may draw a different unit as its base. That
        // is why the base is found through the active list and not as unit 0.
        elecPool.push_back(i);
    }
    elecActive.clear();
    for (auto& leg : legSparks)
        for (efx::TOootaElecLeg& e : leg) e.fade();
    dischargeStart.fade();
    dischargeLink.fade();
}

void AttackSet::updateElec() {
    const float dt = frameTime();
    // The step in thirtieths of a second: 0.5 at 60 updates a second. The pull of 20 for each
    // thirtieth thus comes to 600 a second squared.
    const float timeScale = dt / (1.0f / 30.0f);
    elecOrigin = jointOrigin(nozzles[kElec], owner->position);
    for (size_t n = 0; n < elecActive.size(); ++n) {
        ElecNode& node = elec[elecActive[n]];
        if (!node.flying) {
            node.position = elecOrigin;
        } else {
            // A node's position is the bottom of its sphere, so the centre lies one radius above
            // it and is converted back after the move.
            Sys::Sphere sphere(node.position + Vector3f(0.0f, kNodeRadius, 0.0f), kNodeRadius);
            MoveInfo move;
            move.sphere = &sphere;
            move.velocity = &node.velocity;
            move.bounceFactor = settings.bounce;
            if (mapMgr) mapMgr->traceMove(move, dt);
            const bool contact = move.floorTriangle || move.wallTriangle;
            node.position = sphere.center - Vector3f(0.0f, kNodeRadius, 0.0f);
            if (contact) {
                // Applied on each update with contact, and to the flat speed only; the bounce
                // factor is handed to the map's trace.
                node.velocity.x *= settings.friction;
                node.velocity.z *= settings.friction;
                // Sounds on the first update of a touch, not while the node goes on sliding.
                if (!node.contact) bossSoundAt(owner->signals, 22876, node.position);
            }
            node.contact = contact;
            node.velocity.y -= 20.0f * timeScale;
        }
        const bool linked = node.linked >= 0;
        const bool prevLinked = n > 0 && elec[elecActive[n - 1]].linked >= 0;
        const int position = int(n);
        // The base sounds once it is linked, and so does the tip of the chain: the first unlinked
        // node after a linked one. Linked nodes at the three marked places play the other sound.
        if (n == 0 ? linked : (!linked && prevLinked))
            bossSoundAt(owner->signals, 20827, node.position);
        else if (linked && n > 0 &&
                 (position == soundIndices[0] || position == soundIndices[1] || position == soundIndices[2]))
            bossSoundAt(owner->signals, 20826, node.position);
        if (!linked) continue;
        const Vector3f a = node.position;
        // The next node comes later in this loop, so its position is still the one from the
        // previous update.
        const Vector3f b = elec[node.linked].position;
        const Vector3f seg = b - a;
        const float length = seg.length();
        // Two nodes on the same spot have no direction to normalise, so such a link hits nothing.
        if (length <= 0.0f) continue;
        const Vector3f dir = seg * (1.0f / length);
        // Builds axes along the link, sideways and upwards, so the hit zone turns with it. A
        // vertical link gives a zero cross product, and the length checks keep it from being
        // divided by zero.
        Vector3f side = dir.cross(Vector3f(0.0f, 1.0f, 0.0f));
        if (side.length() > 0.0f) side = side * (1.0f / side.length());
        Vector3f up2 = side.cross(dir);
        if (up2.length() > 0.0f) up2 = up2 * (1.0f / up2.length());
        const Vector3f middle = a + seg * 0.5f;
        hitAround(
            middle, 0.5f * length + 15.0f, kElec,
            [&](const Vector3f& p) {
                const Vector3f offset = p - a;
                const float along = offset.dot(dir);
                // A box round the lightning: 10 units to each side, 20 above and below, and no
                // further than its two ends.
                return std::fabs(offset.dot(side)) < 10.0f && std::fabs(offset.dot(up2)) < 20.0f && along > 0.0f &&
                       along < length;
            },
            middle);
    }
    // The first link waits for both the start delay and one interval, since both timers run from
    // the start of the attack. After that chainTimer alone spaces the links, until linksMade
    // passes the count.
    if (running[kElec] && emitTimer > settings.dischargeStart && chainTimer > settings.chainInterval &&
        settings.linksMade <= settings.dischargeCount)
        linkDischarge();
}

// --- attack shadows --------------------------------------------------------------------

// Made at the first birth, when the stage's shadow manager exists; the root
// joins its inactive joint shadows and comes out with the boss's others.
void AttackSet::makeShadowNodes() {
    // Later births keep the nodes they find; only the first call builds them.
    if (shadowRoot) return;
    shadowRoot = new JointShadowRootNode(owner);
    for (AttackShadow& shadow : shadows) shadow.node = new JointShadowNode(kAttackShadowViews);
}

AttackSet::~AttackSet() {
    // The effects hold pointers to positions and angles inside this set, so they are killed while
    // those still exist.
    forEachEffect([](efx::TBase& e) { e.forceKill(); });
    if (!shadowRoot) return;
    // Each node leaves the shadow tree before it is deleted, so the tree keeps no pointer to freed
    // memory. Without a root there are no nodes either.
    shadowRoot->removeFromParent();
    for (AttackShadow& shadow : shadows) {
        if (shadow.node) shadow.node->removeFromParent();
        delete shadow.node;
    }
    delete shadowRoot;
}

// Free again, its node out of the drawn ones.
void AttackSet::freeShadowSlot(AttackShadow& shadow) {
    JointShadowNode* node = shadow.node;
    if (node) node->removeFromParent();
    // Clearing the slot would lose the node it owns, so the pointer is saved and put back.
    shadow = AttackShadow{};
    shadow.node = node;
}

// A slot is free while follows is null. The pointer given has to stay valid until freeShadow. When
// all slots are taken the result is -1, and the unit simply has no shadow.
int AttackSet::takeShadow(const Vector3f* follows, float radius) {
    for (int i = 0; i < kShadows; ++i)
        if (!shadows[i].follows) {
            shadows[i].follows = follows;
            shadows[i].radius = radius;
            // The slot is taken even without a node; placeShadows then only works out its place.
            if (shadowRoot && shadows[i].node) {
                shadows[i].node->reset();
                shadowRoot->add(shadows[i].node);
            }
            return i;
        }
    return -1;
}

// Accepts -1 and leaves -1 behind, so freeing the same index twice does not release a slot that
// another unit has taken since.
void AttackSet::freeShadow(int& index) {
    if (index >= 0) freeShadowSlot(shadows[index]);
    index = -1;
}

// Flat on the ground under its point: a volume of its radius standing from
// just above the ground down through it.
void AttackSet::placeShadows() {
    for (AttackShadow& shadow : shadows) {
        if (!shadow.follows) continue;
        const Vector3f p = *shadow.follows;
        // The height comes from the ground below and not from the point: over ground at 40 the
        // shadow sits at 42.5, however high the shot flies.
        shadow.placed = Vector3f(p.x, groundAt(p) + kAttackShadowLift, p.z);
        if (!shadow.node) continue;
        Matrix34f& m = *shadow.node->mMatrix;
        // Rebuilt from the identity each time, so no scale from the slot's previous user remains.
        m.makeIdentity();
        m.m[0][0] = shadow.radius;
        m.m[1][1] = kAttackShadowDepth;
        m.m[2][2] = shadow.radius;
        m.setTranslation(shadow.placed);
    }
}

} // namespace Game::BigTreasure
