// The Qurione's six states: unseen at an endpoint until someone is in
// view, fading in, drifting, fading out and turning about; hit by a thrown
// Zibbi, dropping its egg and rising as it dies.
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Fauna/Qurione.h"
#include "sysMath.h"

namespace Game::Qurione {

namespace {

namespace QuriMotion {
constexpr int kMove = 0;
constexpr int kDrop = 1;
constexpr int kDead = 2;
constexpr int kAppear = 3;
constexpr int kDisappear = 4;
} // namespace QuriMotion

constexpr uint32_t kDriftSound = 20620;
constexpr int kEggKey = 2;
// Unseen, it waits at least this long before it may appear.
constexpr float kStayAtLeast = 1.0f;

// The cast is unchecked, so these states may run only on a Qurione::Obj.
Obj& quri(EnemyBase* e) { return *static_cast<Obj*>(e); }
float quriStep() { return Creature::frameTime(); }

void stopStill(Obj& o) { o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f); }

// The motion is kept apart from the state's number because the two do not match: kStay and kAppear
// both use the appear motion.
struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName, int motion_) : EnemyState(id, stateName), motion(motion_) {}
    int motion;
};

struct StateStay : State {
    StateStay() : State(kStay, "stay", QuriMotion::kAppear) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = quri(e);
        o.startStateTimer();
        o.glow = 0.0f;
        // The jump to the endpoint is made undrawn and without collision. The index was already
        // flipped when the last leg faded out, so the body lands on the end it was flying to.
        o.position = o.endpoints[o.endpointIndex];
        o.setCollisionActive(false);
        stopStill(o);
        o.statusFlags &= ~uint32_t(EnemyBase::CalcModelMatrix);
        o.statusFlags |= EnemyBase::NoDraw;
        o.startMotion(motion, nullptr);
        o.finishMotion();
    }
    void exec(EnemyBase* e) override {
        Obj& o = quri(e);
        o.stateTimer += quriStep();
        if (o.stateTimer > kStayAtLeast && o.canAppear()) o.transitTo(kAppear);
    }
    // Puts back the collision, matrix calculation and drawing that init switched off; a change to
    // one needs its match in the other.
    void cleanup(EnemyBase* e) override {
        Obj& o = quri(e);
        o.setCollisionActive(true);
        o.statusFlags |= EnemyBase::CalcModelMatrix;
        o.statusFlags &= ~uint32_t(EnemyBase::NoDraw);
    }
};

struct StateAppear : State {
    StateAppear() : State(kAppear, "appear", QuriMotion::kAppear) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = quri(e);
        o.setCollisionActive(false);
        stopStill(o);
        o.startOnBody(o.appearEffect);
        // The glow effect starts here at the scale left by kStay, which is 0, and runs until the
        // fade-out or the death kills it.
        o.startOnBody(o.glowEffect);
        o.showGlow();
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = quri(e);
        o.raiseGlow();
        if (o.endEvent()) o.transitTo(kMove);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = quri(e);
        o.setCollisionActive(true);
        // The glow is set to full here because the animation may end before the 20 base frames a
        // whole rise needs.
        o.glow = 1.0f;
        o.showGlow();
    }
};

struct StateDisappear : State {
    StateDisappear() : State(kDisappear, "disappear", QuriMotion::kDisappear) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = quri(e);
        o.setCollisionActive(false);
        stopStill(o);
        o.startOnBody(o.disappearEffect);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = quri(e);
        o.lowerGlow();
        if (o.endEvent()) o.transitTo(kStay);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = quri(e);
        // The half turn and the endpoint swap belong together. The next leg flies along faceDir
        // but is measured from endpoints[endpointIndex], so changing only one would fly it away
        // from the line between the ends. The XOR turns 0 into 1 and 1 into 0.
        o.faceDir = normalizeAngle(o.faceDir + kPi);
        o.rotation.y = o.faceDir;
        o.endpointIndex ^= 1;
        o.setCollisionActive(true);
        o.glowEffect.forceKill();
    }
};

struct StateMove : State {
    StateMove() : State(kMove, "move", QuriMotion::kMove) {}
    void init(EnemyBase* e, void*) override {
        stopStill(quri(e));
        quri(e).startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = quri(e);
        o.updateFlight();
        if (o.soundObj) o.soundObj->startSound(kDriftSound);
        const Vector3f& from = o.endpoints[o.endpointIndex];
        // Only the flat distance from the leg's starting end counts, so the bobbing does not
        // shorten a leg. Both sides are squared to spare the root: with a fly of 100 the leg ends
        // once the sum passes 10000.
        const float dx = o.position.x - from.x;
        const float dz = o.position.z - from.z;
        if (dx * dx + dz * dz > o.fly * o.fly) o.transitTo(kDisappear);
    }
};

struct StateDrop : State {
    StateDrop() : State(kDrop, "drop", QuriMotion::kDrop) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = quri(e);
        // Culling stays off for the whole drop, and cleanup turns it on again.
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        efx::TQuriHit hit;
        if (const Matrix34f* body = o.jointMatrix("body_jnt2")) {
            efx::Arg at(body->getTranslation());
            hit.create(&at);
        } else {
            // Without the body joint the hit effect plays at the creature's own position.
            efx::Arg at(o.position);
            hit.create(&at);
        }
        stopStill(o);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = quri(e);
        // The egg falls on the motion's key, not on a timer. A drop motion lacking that key would
        // go on to kDead with the egg still held.
        if (o.keyEvent(kEggKey)) o.releaseEgg();
        if (o.endEvent()) o.transitTo(kDead);
    }
    void cleanup(EnemyBase* e) override { quri(e).statusFlags |= EnemyBase::ViewCulling; }
};

struct StateDead : State {
    StateDead() : State(kDead, "dead", QuriMotion::kDead) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = quri(e);
        o.setAlive(false);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        const float rise = static_cast<const Parms*>(o.parms)->proper.dieRiseSpeed.value;
        // Both velocities get the rise speed, which also clears any sideways drift left from the
        // flight.
        o.velocity = o.targetVelocity = Vector3f(0.0f, rise, 0.0f);
        o.startStateTimer();
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = quri(e);
        o.stateTimer += quriStep();
        // The glow is held until the death is over, then cut just before the kill.
        if (!o.isDeadDone()) return;
        o.glowEffect.forceKill();
        o.kill(nullptr);
    }
};

} // namespace

// Each state sits in the slot of its own number. The machine owns them all: init registers every
// slot and the destructor deletes every slot, so a new StateID needs an entry here.
FSM::FSM() {
    machineName = "Qurione::FSM";
    owned[kStay] = new StateStay;
    owned[kAppear] = new StateAppear;
    owned[kDisappear] = new StateDisappear;
    owned[kMove] = new StateMove;
    owned[kDrop] = new StateDrop;
    owned[kDead] = new StateDead;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Qurione
