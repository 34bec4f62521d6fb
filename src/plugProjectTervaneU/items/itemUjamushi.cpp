/*
 * Runs a swarm of small members as one item. The item owns the pool of members, a three-state
 * machine and the blend between parameter sets, while the members steer themselves inside a sphere
 * round its place. Initialising the item makes an empty pool, and setting its position fills it,
 * so the order matters. Each frame the item runs its state, hands its blend to the flock and
 * updates it; a flock in view then mixes its working set, finds its centre and steps the members.
 * The manager holds the models and the sets, which the flocks reach by pointer.
 */
#include "Game/Items/ItemUjamushi.h"

#include <cmath>
#include <cstdio>

#include "FrameTiming.h"
#include "Game/Items/ItemHoney.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "SysShape/Model.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {
namespace ItemUjamushi {

Mgr* mgr = nullptr;

namespace {

constexpr const char* kItemUjamushiSource = "plugProjectTervaneU/itemUjamushi";
constexpr const char* kParmsFile = "parms.txt";
// The entries go in step with kModelFlags and with the manager's shapes: drawFlock takes index 0
// for kPolygon and index 1 otherwise.
const char* const kModelFiles[Mgr::kModels] = {"ujamushi_poly.bmd", "ujamushi_bill.bmd"};
const uint32_t kModelFlags[Mgr::kModels] = {0x20000, 0x20000 | 0x20000000};

// Distances of the member's reactions.
constexpr float kZibbiSearch = 60.0f;
constexpr float kCaptainReach = 12.0f; // beyond the member's size
constexpr float kFollowReach = 40.0f;
constexpr float kLungeReach = 30.0f;
constexpr float kHideReach = 10.0f;
// The starting value for the closest push, far above the distances at which pushes are offered, so
// the first real offer is taken.
constexpr float kNoPush = 1280.0f;
constexpr float kFall = 560.0f;
constexpr float kTurnRate = 8.0f;
constexpr float kDigSpeed = 100.0f;
constexpr float kSinkDepth = -15.0f;
constexpr float kGasChance = 0.01f;
constexpr float kTargetRing = 120.0f;
constexpr float kAstonishReach = 500.0f;
// Indexed by the state numbers of FSM, in the same units as frameTime.
constexpr float kStateTime[FSM::kStateCount] = {10.0f, 20.0f, 10.0f};

float frameTime() { return Creature::frameTime(); }
bool tickFrame() { return frame_timing::tickDue(); }

// The unit vector, or zero for a zero vector.
Vector3f unit(const Vector3f& v) {
    const float l = v.length();
    return l > 0.0f ? v * (1.0f / l) : Vector3f(0.0f, 0.0f, 0.0f);
}

Vector3f flat(const Vector3f& v) { return Vector3f(v.x, 0.0f, v.z); }

// The heading angle of a direction: forward is (sin h, 0, cos h).
float headingOf(const Vector3f& v) { return tableAtan2(v.x, v.z); }

// a - b brought into (-pi, pi].
float turnBetween(float a, float b) {
    // The short way round: for a = 3 and b = -3 the plain difference is 6, which becomes 6 - 6.28
    // = -0.28.
    float d = a - b;
    while (d > kPi) d -= kTwoPi;
    while (d <= -kPi) d += kTwoPi;
    return d;
}

float wrapTurn(float a) {
    // fmod keeps the sign of its input, so a negative angle needs one more turn to land in the
    // range from 0 up to a full turn: -1 becomes about 5.28.
    a = std::fmod(a, kTwoPi);
    return a < 0.0f ? a + kTwoPi : a;
}

// Walks the slots of the pool, not a list of captains, so free slots must be skipped before the
// object in them is asked anything.
template <typename Each>
void eachLivingCaptain(Each each) {
    if (!naviMgr) return;
    for (int i = 0; i < naviMgr->capacity; ++i)
        if (!naviMgr->freeFlags[i] && naviMgr->objects[i].isAlive()) each(naviMgr->objects[i]);
}

// A member whose push is the closest so far takes it.
struct Push {
    Vector3f push;
    float closest = kNoPush;
    // The push points away from the thing met and grows as it comes nearer: with a reach of 15, a
    // distance of 5 gives a push of 10. On equal distances the earlier offer stays. The height is
    // dropped, so a push does not lift a member.
    void offer(float d, float reach, const Vector3f& towards) {
        if (d >= closest) return;
        closest = d;
        push = flat(towards) * -(reach - d);
    }
};

void leaveHoney(const Vector3f& at) {
    if (pc_rand_fraction() >= Item::kHoneyChance) return;
    ItemHoney::Item* drop = ItemHoney::mgr ? ItemHoney::mgr->birth() : nullptr;
    if (!drop) return;
    drop->init(nullptr);
    drop->kind = Item::honeyKindFor(int(pc_rand_fraction() * 3.0f));
    // The drop is thrown in a random direction at a level speed of 50 to 80, with 200 to 210
    // upwards.
    const float h = 50.0f + 30.0f * pc_rand_fraction();
    const float a = kTwoPi * pc_rand_fraction();
    const float up = 200.0f + 10.0f * pc_rand_fraction();
    drop->setPosition(at + Vector3f(0.0f, 10.0f, 0.0f), false);
    drop->setVelocity(Vector3f(h * std::sin(a), up, h * std::cos(a)));
}

class WaitState : public State {
public:
    WaitState() : State(FSM::kWait) {}
    // Gather at the centre and hide there.
    void init(Item* item, StateArg*) override {
        item->setMemberStates(Uja::kGathering);
        item->stateTimer = kStateTime[FSM::kWait];
    }
    void exec(Item* item) override {
        item->stateTimer -= frameTime();
        if (item->stateTimer <= 0.0f) transit(item, FSM::kActive, nullptr);
    }
};

class ActiveState : public State {
public:
    ActiveState() : State(FSM::kActive) {}
    // Every gathering or hidden member is back at once.
    void init(Item* item, StateArg*) override {
        if (UjaMgr* flock = item->ownFlock) {
            for (int i = 0; i < flock->capacity; ++i) {
                Uja& m = flock->objects[i];
                // Members that are flying or in a lunge keep their state; only those drawn in by
                // the wait are sent out again.
                if (flock->freeFlags[i] || (m.state != Uja::kGathering && m.state != Uja::kHidden)) continue;
                m.state = Uja::kFlying;
                m.sink = 0.0f;
            }
        }
        item->stateTimer = kStateTime[FSM::kActive];
    }
};

// Sends the whole swarm into the ground and then goes on to the wait. A member needs about a
// quarter of a second to tip over and, at 10 a second, 1.5 more to sink 15, so it is hidden well
// before the 10 run out.
class DigState : public State {
public:
    DigState() : State(FSM::kDig) {}
    void init(Item* item, StateArg*) override {
        item->setMemberStates(Uja::kDigging);
        item->stateTimer = kStateTime[FSM::kDig];
    }
    void exec(Item* item) override {
        item->stateTimer -= frameTime();
        if (item->stateTimer <= 0.0f) transit(item, FSM::kWait, nullptr);
    }
};

} // namespace

// --- parameters ---------------------------------------------------------------

BoidParms::BoidParms()
    : Parameters("BoidParms"),
      cohesion(this, makeID32("p000"), "Cohension", 0.27f, 0.0f, 10.0f),
      alignment(this, makeID32("p001"), "Alignment", 0.15f, 0.0f, 10.0f),
      separation(this, makeID32("p002"), "Separation", 1.0f, 0.0f, 10.0f),
      bounds(this, makeID32("p003"), "Bounds", 1.0f, 0.0f, 10.0f),
      target(this, makeID32("p004"), "Target", 0.0f, 0.0f, 10.0f),
      wander(this, makeID32("p005"), "Random", 1.5f, 0.0f, 10.0f),
      goHome(this, makeID32("p006"), "Gohome", 0.0f, 0.0f, 10.0f),
      zibbi(this, makeID32("p008"), "Zibbi", 0.2f, 0.0f, 10.0f),
      captain(this, makeID32("p009"), "Navi", 0.1f, 0.0f, 10.0f),
      collision(this, makeID32("p010"), "Collision", 10.0f, 0.0f, 10.0f),
      maxSpeed(this, makeID32("p011"), "MaxSpeed", 30.0f, 1.0f, 200.0f),
      fov(this, makeID32("p012"), "Fov", 30.0f, 0.0f, 180.0f),
      distance(this, makeID32("p013"), "Distance", 50.0f, 0.0f, 1000.0f),
      rotation(this, makeID32("p014"), "Rotation/s", 180.0f, 0.0f, 1080.0f),
      randomAngle(this, makeID32("p007"), "RandomAngle", 16.0f, 0.0f, 180.0f),
      all{&cohesion, &alignment, &separation, &bounds, &target,   &wander,   &goHome,     &zibbi,
          &captain,  &collision, &maxSpeed,   &fov,    &distance, &rotation, &randomAngle} {}

// Mixes two sets field by field: t = 0 gives a and t = 1 gives b. A top speed of 30 in one and 60
// in the other gives 37.5 at t = 0.25. It relies on the list of pointers having the same order in
// each set.
void BoidParms::blend(const BoidParms& a, const BoidParms& b, float t) {
    for (int i = 0; i < kCount; ++i) all[i]->value = a.all[i]->value * (1.0f - t) + b.all[i]->value * t;
}

UjaParms::UjaParms()
    : Parameters("UjaParms"),
      displayScale(this, makeID32("u001"), "表示スケール", 0.3f, 0.1f, 1.0f),
      multiply(this, makeID32("u002"), "謎 Multiply", 1.0f, 0.0f, 200.0f),
      life(this, makeID32("u003"), "ライフ", 0.0f, 0.0f, 600.0f),
      motionSpeed(this, makeID32("u004"), "モーション速度", 0.5f, 0.0f, 10.0f) {}

// Reads a count and then that many sets. On a cut file it answers false but keeps the sets read
// whole before the cut; the broken one is dropped. A count of zero or less gives an empty list and
// still answers true.
bool BoidParameter::read(Stream& stream) {
    sets.clear();
    if (!streamValueFollows(stream, 4)) return false;
    const int n = stream.readInt();
    for (int i = 0; i < n; ++i) {
        auto set = std::make_unique<BoidParms>();
        if (!set->readChecked(stream)) return false;
        sets.push_back(std::move(set));
    }
    return true;
}

void BoidParameter::write(Stream& stream) {
    stream.textWriteTab(stream.tabDepth);
    stream.writeInt(count());
    stream.textPrintf("\t# num parms\r\n");
    for (auto& set : sets) set->write(stream);
}

// Null for an index outside the list; UjaMgr::afterUpdate tests for that before it blends.
BoidParms* BoidParameter::get(int index) const { return index >= 0 && index < count() ? sets[index].get() : nullptr; }

// Each set has its own allocation, so the pointer returned here stays good when the list grows.
BoidParms* BoidParameter::add() {
    sets.push_back(std::make_unique<BoidParms>());
    return sets.back().get();
}

// --- the member -----------------------------------------------------------------

void Uja::born(UjaMgr* flock, int k, int n) {
    // Needs the flock's home and parameters to be set already, since the place, the target point
    // and the life are taken from them.
    owner = flock;
    velocity = Vector3f(0.0f, 0.0f, 0.0f);
    position = flock->home.center;
    heading = kTwoPi * pc_rand_fraction();
    scale[0] = scale[1] = scale[2] = 1.0f;
    wingPhase = kTwoPi * pc_rand_fraction();
    // Cleared because step uses these stored values on frames that are not the member's turn,
    // which may come before its first turn.
    alignment = cohesion = nearestAway = Vector3f(0.0f, 0.0f, 0.0f);
    for (NearZibbi& near : nearZibbis) near = NearZibbi();
    const float l = flock->uja ? flock->uja->life.value : 0.0f;
    // Adds up to a tenth at random, so members born together do not all have the same life.
    life = l + 0.1f * l * pc_rand_fraction();
    updateContext.init(&flock->updateMgr);
    state = kFlying;
    resting = false;
    // From 20 to 119 for a fraction below 1, which fits the eight bits.
    countdown = uint8_t(20 + int(100.0f * pc_rand_fraction()));
    sink = tilt = 0.0f;
    // Spreads the targets evenly on a ring round home: four members get 0, 90, 180 and 270
    // degrees.
    const float a = kTwoPi * float(k) / float(n);
    targetPoint = flock->home.center + Vector3f(kTargetRing * std::sin(a), 0.0f, kTargetRing * std::cos(a));
    makeMatrix();
}

// sink moves only the drawn place. position keeps its height, so steering and distances do not
// notice that a member has gone down.
void Uja::makeMatrix() {
    const float s = owner && owner->uja ? owner->uja->displayScale.value : 1.0f;
    matrix.makeSRT(Vector3f(scale[0] * s, scale[1] * s, scale[2] * s), Vector3f(tilt, heading, 0.0f),
                   position + Vector3f(0.0f, sink, 0.0f));
}

bool Uja::sees(const Vector3f& other, float radius, float fovDegrees) const {
    const Vector3f away = position - other;
    if (away.length() >= radius) return false;
    return std::fabs(turnBetween(headingOf(away), heading)) <= fovDegrees * kPi / 180.0f;
}

void Uja::beatWings(float speed, float dt) {
    const float motion = owner && owner->uja ? owner->uja->motionSpeed.value : 0.5f;
    // At a speed of 20 and a motion value of 0.5 the phase gains one full turn a second. The
    // digging speed of 100 makes that five.
    wingPhase = wrapTurn(wingPhase + (speed / 20.0f) * kPi * 4.0f * dt * motion);
    // The width follows the sine and the other two axes the cosine, a quarter of a beat apart,
    // each by up to 14 percent.
    scale[0] = 1.0f + 0.14f * std::sin(wingPhase);
    scale[1] = scale[2] = 1.0f + 0.14f * std::cos(wingPhase);
}

void Uja::dig(float dt) {
    // First the member tips over by a quarter turn, and only then does it begin to sink.
    if (tilt < kHalfPi)
        tilt += kHalfPi * 4.0f * dt;
    else
        sink -= 10.0f * dt;
    makeMatrix();
    beatWings(kDigSpeed, dt);
    if (sink < kSinkDepth) {
        state = kHidden;
        sink = kSinkDepth;
    }
}

// Every entry that is empty, holds a dead Zibbi or a farther one takes a
// Zibbi within reach; entries are not aged.
void Uja::findZibbis() {
    eachLivingZibbi([&](Zibbi& zibbi) {
        const float d = zibbi.getPosition().distance(position);
        if (d >= kZibbiSearch) return;
        for (NearZibbi& near : nearZibbis) {
            if (!near.zibbi || !near.zibbi->isAlive() || near.distance > d) {
                near.zibbi = &zibbi;
                near.distance = d;
            }
        }
    });
}

// On the member's turn the neighbours seen give alignment and cohesion,
// the nearest of them within twice the size a push away, and the nearest
// member the way out; off its turn the stored ones serve. Answers the
// closest push so far.
float Uja::steerFromNeighbours(bool turn, Vector3f& push) {
    push = Vector3f(0.0f, 0.0f, 0.0f);
    // The push was cleared above and kNoPush lets any offer win, so off its turn a member is
    // pushed only by captains and Zibbis.
    if (!turn) return kNoPush;
    const BoidParms& p = owner->working;
    const float b = 10.0f * owner->uja->displayScale.value;
    Vector3f placeSum, speedSum;
    int seen = 0;
    float closest = kNoPush;
    float nearest = 2.0f * b;
    Vector3f nearestAwayNow;
    bool nearestFound = false;
    for (int i = 0; i < owner->capacity; ++i) {
        if (owner->freeFlags[i]) continue;
        Uja& other = owner->objects[i];
        if (&other == this) continue;
        const Vector3f away = position - other.position;
        const float d = away.length();
        // This search takes no account of view or state, unlike the sums below. With the default
        // scale, b is 3, so only a member closer than 6 counts.
        if (d < nearest) {
            nearest = d;
            nearestAwayNow = unit(away);
            nearestFound = true;
        }
        if (other.state == kLunging || !sees(other.position, b + p.distance.value, p.fov.value)) continue;
        placeSum += other.position;
        speedSum += other.velocity;
        ++seen;
        if (d < 2.0f * b && d < closest) {
            closest = d;
            // The push equals the overlap: at b = 3 and a distance of 4 it is 6 - 4 = 2.
            push = flat(unit(away)) * (2.0f * b - d);
        }
    }
    if (nearestFound) nearestAway = nearestAwayNow;
    // Guards the division. With nobody in sight, the alignment and cohesion from an earlier turn
    // stay in force.
    if (seen > 0) {
        const float inv = 1.0f / float(seen);
        alignment = speedSum * inv;
        cohesion = unit(placeSum * inv - position);
    }
    return closest;
}

// Moves one member by one frame: gather the pulls and pushes, steer, limit the speed, move, hold
// the place within bounds, then build the matrix. It uses owner->uja without a test, since
// afterUpdate stops the program when that is null.
void Uja::step(const BoidParms& p, float dt, bool tick) {
    if (state == kHidden) return;
    if (state == kDigging) {
        dig(dt);
        return;
    }
    const float s = owner->uja->displayScale.value;
    const float b = 10.0f * s;
    const float c = p.maxSpeed.value;
    const bool turn = updateContext.updatable();
    const Vector3f& homeCentre = owner->home.center;
    const float homeRadius = owner->home.radius;

    if (turn) findZibbis();
    Push push;
    // The neighbours' push goes straight into push.push and its distance into closest, so the
    // captains and the Zibbi below must be nearer to replace it.
    push.closest = steerFromNeighbours(turn, push.push);
    const Vector3f toTarget = unit(targetPoint - position);
    const Vector3f toHome = homeCentre - position;
    const float homeAngle = headingOf(toHome);
    // The edge at which members turn back is wavy, with eight lobes: it runs between 0.6 and 1.0
    // of the home radius, depending on the direction.
    const Vector3f boundsWay =
        toHome.length() > (0.8f + 0.2f * std::sin(8.0f * homeAngle)) * homeRadius ? unit(toHome) : Vector3f();
    // The default of 16 degrees lets the wandering direction stray up to 8 degrees to either side
    // of the heading.
    const float w = heading + (p.randomAngle.value * kPi / 180.0f) * (pc_rand_fraction() - 0.5f);
    const Vector3f wanderWay(std::sin(w), 0.0f, std::cos(w));

    Vector3f captainWay;
    eachLivingCaptain([&](Navi& captain) {
        const Vector3f to = captain.getPosition() - position;
        const float d = to.length();
        // With b = 3, a captain nearer than 15 pushes the member away and one from 15 to 40 draws
        // it along. If several are in the outer range, the one in the last slot sets the
        // direction.
        if (d < b + kCaptainReach)
            push.offer(d, b + kCaptainReach, unit(to));
        else if (d <= kFollowReach)
            captainWay = unit(to);
    });

    const Vector3f toCentre = owner->centre - position;
    if (state == kGathering && toCentre.length() < kHideReach) state = kHidden;
    const Vector3f centreWay = unit(toCentre);

    Vector3f zibbiWay;
    // Only the first entry is used, and its distance is measured afresh because the stored one may
    // be old.
    if (Zibbi* target = nearZibbis[0].zibbi; target && target->isAlive()) {
        const Vector3f to = target->getPosition() - position;
        const float d = to.length();
        const Vector3f z = unit(to);
        if (d < b) {
            push.offer(d, b, z);
        } else if (d <= kFollowReach) {
            zibbiWay = z;
            // Only a flying member starts a lunge, so one that is gathering keeps on its way to
            // the centre.
            if (state == kFlying && d < kLungeReach) {
                state = kLunging;
                const float k = 60.0f + 10.0f * pc_rand_fraction();
                velocity += Vector3f(z.x * k, 72.0f + 10.0f * pc_rand_fraction(), z.z * k);
                if (tick && pc_rand_fraction() < kGasChance) {
                    InteractGas gas(nullptr, 0.0f);
                    target->stimulate(gas);
                }
            }
        }
    }

    // Read after the Zibbi block, so a member that has just begun its lunge already skips the
    // steering in this frame.
    const bool lunging = state == kLunging;
    if (!lunging) {
        // Most terms are directions and are scaled by the top speed. The alignment is an average
        // of velocities already and takes its weight alone.
        const Vector3f steer =
            cohesion * (p.cohesion.value * c) + alignment * p.alignment.value + nearestAway * (p.separation.value * c) +
            boundsWay * (p.bounds.value * c) + toTarget * (p.target.value * c) + wanderWay * (p.wander.value * c) +
            centreWay * (p.goHome.value * c) + zibbiWay * (p.zibbi.value * c) + captainWay * (p.captain.value * c);
        // Turns by a part of the remaining angle: at 30 frames a second, 8 / 30 or about 27
        // percent of it each frame.
        if (steer.z != 0.0f) heading = wrapTurn(heading + angleDifference(headingOf(steer), heading) * kTurnRate * dt);
        // Only the part of the steering that lies along the heading changes the speed. A pull from
        // the side adds nothing until the member has turned, and one from behind slows it.
        const float gain = steer.x * std::sin(heading) + steer.z * std::cos(heading);
        velocity.x += gain * std::sin(heading) * owner->uja->multiply.value;
        velocity.z += gain * std::cos(heading) * owner->uja->multiply.value;
    }

    float speed;
    if (!lunging) {
        velocity.y = 0.0f;
        speed = velocity.length();
        if (speed > c) {
            velocity = velocity * (c / speed);
            speed = c;
        }
    } else {
        velocity.y -= kFall * dt;
        speed = velocity.length();
        if (homeCentre.y >= position.y) {
            position.y = homeCentre.y;
            state = kFlying;
            if (speed > c) {
                velocity = velocity * (c / speed);
                speed = c;
            }
        }
    }

    // Members switch between moving and resting by a countdown in ticks: 10 to 39 of rest, then 50
    // to 149 of movement, both within eight bits. A resting member is not moved by its velocity or
    // by pushes, but its heading and wings go on.
    if (resting) {
        if (countdown == 0) {
            resting = false;
            countdown = uint8_t(50 + int(100.0f * pc_rand_fraction()));
        }
        if (tick && countdown != 0) --countdown;
    } else {
        if (tick && countdown != 0 && --countdown == 0) {
            resting = true;
            countdown = uint8_t(10 + int(30.0f * pc_rand_fraction()));
        }
        // A push is a shift of the place, not a change of velocity, so it ends with its cause: a
        // push of 2 moves the member at 20 a second.
        position += velocity * dt + push.push * (10.0f * dt);
    }

    const Vector3f fromHome = position - homeCentre;
    const float away = fromHome.length();
    // Puts the member back on the sphere and removes the part of its velocity along the radius, so
    // it slides on along the edge. With the outward direction (1, 0, 0), a velocity of (3, 0, 4)
    // becomes (0, 0, 4).
    if (away > homeRadius) {
        const Vector3f n = fromHome * (1.0f / away);
        position = homeCentre + n * homeRadius;
        velocity -= n * velocity.dot(n);
    }
    if (position.y < homeCentre.y) {
        position.y = homeCentre.y;
        if (state == kLunging) state = kFlying;
    } else if (position.y > homeCentre.y + 2.0f * homeRadius) {
        position.y = homeCentre.y + 2.0f * homeRadius;
    }

    beatWings(speed, dt);
    makeMatrix();
}

// --- the pool -------------------------------------------------------------------

UjaMgr::UjaMgr(int count, int slots) {
    if (count > 0) alloc(count);
    // Both entries start as seen, so isSeen answers true until something clears them.
    visible[0] = visible[1] = 1;
    updateMgr.create(slots);
}

// Fills the pool: birth answering null ends the loop, so a call on a full pool adds nobody.
void UjaMgr::spawnAll() {
    int k = 0;
    while (Uja* m = birth()) m->born(this, k++, capacity);
}

bool UjaMgr::isSeen() const {
    for (uint8_t seen : visible)
        if (seen) return true;
    return false;
}

void UjaMgr::updateElements() { boundingSphere = home; }

void UjaMgr::afterUpdate() {
    // A flock that neither entry of visible marks as seen stands still: no blend, no steps and no
    // countdowns.
    if (!isSeen()) return;
    BoidParms* a = sets ? sets->get(current) : nullptr;
    BoidParms* b = sets ? sets->get(next) : nullptr;
    if (!a || !b || !uja) QUTException::panic(kItemUjamushiSource, 640, "Z2Assert");
    working.blend(*a, *b, blend);
    updateMgr.update();
    Vector3f placeSum, speedSum;
    int living = 0;
    int flying = 0;
    // The centre is worked out in a pass of its own, so the members steer by one centre. Lunging
    // members count for it but not for the average velocity.
    for (int i = 0; i < capacity; ++i) {
        if (freeFlags[i]) continue;
        placeSum += objects[i].position;
        ++living;
        if (objects[i].state == Uja::kLunging) continue;
        speedSum += objects[i].velocity;
        ++flying;
    }
    // Guards the division; with nobody living, the last centre stays.
    if (living) centre = placeSum * (1.0f / float(living));
    if (flying) averageVelocity = speedSum * (1.0f / float(flying));
    const float dt = frameTime();
    const bool tick = tickFrame();
    for (int i = 0; i < capacity; ++i)
        if (!freeFlags[i]) objects[i].step(working, dt, tick);
}

// --- the item -------------------------------------------------------------------

FSM::~FSM() {
    for (int i = 0; i < mCount; ++i) delete mStates[i];
}

void FSM::init(Item*) {
    create(kStateCount);
    registerState(new WaitState);
    registerState(new ActiveState);
    registerState(new DigState);
}

Item::Item() : FSMItem(kTypeUjamushi) {
    mFsm->init(this);
    mBoundingSphere = Sys::Sphere(position, kRadius);
}

Item::~Item() {
    releaseFlockCollision(mOwnCollTree);
    delete ownFlock;
}

void Item::onInit(CreatureInitArg* arg) {
    if (!arg) QUTException::panic(kItemUjamushiSource, 705, "Z2Assert");
    // An item may be initialised again, so the old flock goes first. flockMgr is set anew with
    // ownFlock, or it would still point to the deleted one.
    delete ownFlock;
    ownFlock = new UjaMgr(clampFlockCount("Ujamushi", static_cast<InitArg*>(arg)->count, kMaxMembers));
    flockMgr = ownFlock;
    setPushable(false);
    makeFlockCollision(mOwnCollTree, mDummyShape, kRadius);
    mFsm->start(this, FSM::kWait, nullptr);
    setAlive(true);
}

// Draws 1 and 2 give their own kind only once the matching flag is set. Until then, and for a draw
// of 0, the kind is 0.
uint8_t Item::honeyKindFor(int drawn) {
    if (drawn == 1 && playData().isDemoFlag(kRedSprayFlag)) return 1;
    if (drawn == 2 && playData().isDemoFlag(kPurpleSprayFlag)) return 2;
    return 0;
}

void Item::setMemberStates(uint8_t state) {
    if (!ownFlock) return;
    for (int i = 0; i < ownFlock->capacity; ++i)
        if (!ownFlock->freeFlags[i]) ownFlock->objects[i].state = state;
}

void Item::onPositionSet() {
    mBoundingSphere = Sys::Sphere(position, kRadius);
    // The members carry their own matrices, so nothing else places the
    // dummy shape's: it stands at the item's place, and so does the sphere.
    baseMatrix.makeT(position);
    if (!ownFlock) return;
    // home, sets and uja must be in place before spawnAll, because each member reads its starting
    // place and life through the flock as it is born.
    ownFlock->home = mBoundingSphere;
    ownFlock->boundingSphere = mBoundingSphere;
    if (auto* kind = static_cast<Mgr*>(mMgr)) {
        ownFlock->sets = &kind->sets;
        ownFlock->uja = &kind->uja;
    }
    ownFlock->spawnAll();
    eachLivingZibbi([&](Zibbi& zibbi) {
        if (zibbi.getPosition().distance(ownFlock->boundingSphere.center) >= kAstonishReach) return;
        InteractAstonish astonish(nullptr, kAstonishReach);
        zibbi.stimulate(astonish);
    });
    current = next = 0;
    blend = 0.0f;
    setCount = ownFlock->sets ? ownFlock->sets->count() : 0;
    timer = duration = 0.5f + 0.2f * pc_rand_fraction();
}

// Swings between two phases of 0.5 to 0.7 each. While blend is below 1 it climbs as the timer
// runs: 0.15 left of 0.6 gives 0.75. At the end next becomes current, and the set is held until
// the timer runs out again and a new one is drawn.
void Item::updateBlend(float dt) {
    timer -= dt;
    if (blend < 1.0f) {
        if (timer <= 0.0f) {
            current = next;
            blend = 1.0f;
            timer = duration = 0.5f + 0.2f * pc_rand_fraction();
        } else {
            blend = 1.0f - timer / duration;
        }
    } else if (timer <= 0.0f) {
        if (setCount < 1) QUTException::panic(kItemUjamushiSource, 760, "Z2Assert");
        // A fraction below 1 keeps the index inside the list. The draw may hit the current set
        // again, and then nothing changes in that round.
        next = int(pc_rand_fraction() * float(setCount));
        blend = 0.0f;
        timer = duration = 0.5f + 0.2f * pc_rand_fraction();
    }
}

void Item::doAI() {
    mFsm->exec(this);
    if (!ownFlock) return;
    updateBlend(frameTime());
    // Goes before update, whose afterUpdate reads these values to mix the working set.
    ownFlock->setBlend(current, next, blend);
    ownFlock->update();
    // The item lives only as long as it has members.
    if (ownFlock->getNumObjects() == 0) setAlive(false);
}

// A hit on a member already gone counts as done too, and may leave honey
// as well: the Zibbi moves on either way.
bool Item::interactFlockAttack(InteractFlockAttack& attack) {
    // With no flock the attack is answered as not taken, and its fields stay as they were.
    if (!flockMgr) return false;
    const int result = flockMgr->attackFlock(attack.mMemberIndex, attack.mPower);
    attack.mFinished = result == 1 || result == 2;
    attack.mHitPoint = flockMgr->getFlockPosition(attack.mMemberIndex);
    if (attack.mFinished) leaveHoney(attack.mHitPoint);
    return true;
}

void Item::updateWorkPosition() {
    if (collTree && collTree->root) collTree->root->radius = kRadius;
    mBoundingSphere = Sys::Sphere(position, kRadius);
}

void Item::drawFlock(Viewport* viewport) {
    if (!flockMgr || !mgr) return;
    SysShape::Model** shape = &mgr->shapes[mgr->modelChoice == Mgr::kPolygon ? 0 : 1];
    if (*shape) flockMgr->directDraw(viewport, shape, 1);
}

// --- the manager ----------------------------------------------------------------

Mgr::Mgr() {
    mName = "Ujamushi";
    mObjectPathName = "user/Tervane/objects/ujamushi";
}

void Mgr::readParms(Stream& stream) {
    // A cut file is only reported, and play goes on with the sets read so far; the check below
    // stops the program if there are none.
    if (!sets.read(stream)) std::printf("[Ujamushi] \"%s\" cut short: %d sets read\n", kParmsFile, sets.count());
    // A swarm blends between sets from its first frame: stop here, not there.
    if (sets.count() < 1) QUTException::panic(kItemUjamushiSource, 540, "Z2Assert");
}

void Mgr::doLoadResources() {
    if (!loadShapes(kModelFiles, kModelFlags)) return;
    QKRArchive* texts = openTextArchive("texts.szs");
    void* file = texts ? texts->getResource(kParmsFile) : nullptr;
    if (!file) QUTException::panic(kItemUjamushiSource, 530, "Z2Assert");
    // The stream reads from the file's memory in the archive, so the archive is closed only after
    // readParms is done.
    RamStream stream(file, texts->getResSize(file));
    stream.mode = STREAM_MODE_TEXT;
    readParms(stream);
    closeTextArchive();
}

BaseItem* Mgr::birthFromGenerator(Vector3f& position, Vector3f&, GenItemParm* parm) {
    if (!parm) QUTException::panic(kItemUjamushiSource, 580, "Z2Assert");
    BaseItem* item = birth();
    InitArg arg(static_cast<GenUjamushiParm*>(parm)->count);
    // init makes the pool with the count from arg, and setPosition then fills it; the other way
    // round there would be no pool to fill.
    item->init(&arg);
    item->setPosition(position, false);
    return item;
}

void Mgr::generatorWrite(Stream& stream, GenItemParm* parm) {
    if (!parm) QUTException::panic(kItemUjamushiSource, 560, "Z2Assert");
    stream.textWriteTab(stream.tabDepth);
    // Written as a short, the same size that generatorRead checks for and reads.
    stream.writeShort(static_cast<GenUjamushiParm*>(parm)->count);
    stream.textPrintf("\t#うじゃ王数\r\n");
}

void Mgr::generatorRead(Stream& stream, GenItemParm* parm, uint32_t) {
    if (!parm) QUTException::panic(kItemUjamushiSource, 570, "Z2Assert");
    auto* p = static_cast<GenUjamushiParm*>(parm);
    // A cut entry keeps the default; the count is brought into range when
    // the swarm is born.
    if (!streamValueFollows(stream, 2)) {
        std::printf("[Ujamushi] generator entry cut short: %d members\n", p->count);
        return;
    }
    p->count = stream.readShort();
}

} // namespace ItemUjamushi
} // namespace Game
