// The rock's six states: a falling rock waits unseen, comes into view above
// the spot (only its shadow grows), falls and breaks; a stone rolls and
// breaks.
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/Fauna/Rock.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"

namespace Game::Rock {

namespace {

namespace Motion {
constexpr int kBreak = 0;
constexpr int kStill = 1;
} // namespace Motion

namespace Sound {
constexpr uint32_t kAppear = 22892;
constexpr uint32_t kRoll = 20586;
constexpr uint32_t kBreak = 22635;
} // namespace Sound

constexpr int kLandingShake = 27;
constexpr int kLandingRumble = 14;

// The cast is unchecked, so these states may be driven by an Obj of this namespace and nothing
// else.
Obj& rock(EnemyBase* e) { return *static_cast<Obj*>(e); }
float stateFrameTime() { return Creature::frameTime(); }

void playSound(Obj& o, uint32_t id) {
    if (o.soundObj) o.soundObj->startSound(id);
}

void showShadow(Obj& o) {
    if (!shadowMgr) return;
    shadowMgr->addShadow(&o);
    // Forced visibility lets the shadow show while the rock itself is still under NoDraw.
    // StateFall::cleanup lifts the force and StateDead::init removes the shadow.
    shadowMgr->setForceVisible(&o, true);
}

void rumbleHere(Obj& o) { RumbleMgr::startRumbleAt(kLandingRumble, o.position, RumbleMgr::kBothPlayers); }

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName, int motion_) : EnemyState(id, stateName), motion(motion_) {}
    int motion;
};

struct StateWait : State {
    StateWait() : State(kWait, "wait", Motion::kStill) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = rock(e);
        o.setCollisionActive(false);
        o.statusFlags |= EnemyBase::Underground;
        o.constraintOn();
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        // No model matrix is needed while the rock is hidden. cleanup sets the flag again, so a
        // later state finds the matrix being updated.
        o.statusFlags &= ~uint32_t(EnemyBase::CalcModelMatrix);
        o.statusFlags |= EnemyBase::NoDraw;
        o.startMotion(motion, nullptr);
        o.finishMotion();
    }
    void exec(EnemyBase* e) override {
        Obj& o = rock(e);
        // A nonzero lifetime makes this a timed rock, which ignores whoever is near and appears
        // once rockTimer passes kLifeSpanDelay. With zero, a captain or Zibbi inside the sight
        // radius sets it off.
        if (o.lifetime != 0.0f) {
            o.rockTimer += stateFrameTime();
            if (o.rockTimer > kLifeSpanDelay) o.transitTo(kAppear);
            return;
        }
        const float sight = o.enemyParms()->general.sightRadius.value;
        if (o.captainNear(sight) || o.zibbiNear(sight)) o.transitTo(kAppear);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = rock(e);
        o.constraintOff();
        o.statusFlags &= ~uint32_t(EnemyBase::NoDraw);
        o.statusFlags |= EnemyBase::CalcModelMatrix;
    }
};

struct StateAppear : State {
    StateAppear() : State(kAppear, "appear", Motion::kStill) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = rock(e);
        // The height is added to the current position, so this must run once per drop: a spot at y
        // = 10 with startHeight 200 puts the rock at 210.
        o.position.y += o.settings.startHeight;
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        o.statusFlags &= ~uint32_t(EnemyBase::CullWhenUnseen | EnemyBase::ViewCulling);
        o.statusFlags |= EnemyBase::NoDraw;
        showShadow(o);
        playSound(o, Sound::kAppear);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = rock(e);
        // growDuringAppear does the growing and also reports when it is finished, so it has to be
        // called each frame until then.
        if (o.growDuringAppear()) o.transitTo(kFall);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = rock(e);
        // Collision was switched off in StateWait and must be back before the fall, because a
        // collision event is one of the two things that end it.
        o.setCollisionActive(true);
        o.statusFlags &= ~uint32_t(EnemyBase::Underground | EnemyBase::NoDraw);
    }
};

struct StateDropWait : State {
    StateDropWait() : State(kDropWait, "dropwait", Motion::kStill) {}
    void init(EnemyBase* e, void*) override { rock(e).startMotion(motion, nullptr); }
    // This state lasts a single exec. Its work is in cleanup, which gives the rock the culling
    // flags and the shadow that StateAppear::init sets up on the other path.
    void exec(EnemyBase* e) override { rock(e).transitTo(kFall); }
    void cleanup(EnemyBase* e) override {
        Obj& o = rock(e);
        o.statusFlags &= ~uint32_t(EnemyBase::CullWhenUnseen | EnemyBase::ViewCulling);
        showShadow(o);
    }
};

struct StateFall : State {
    // The -1 is never passed to startMotion, since init starts no motion here; the one already
    // playing carries on through the fall.
    StateFall() : State(kFall, "fall", -1) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = rock(e);
        o.velocity = Vector3f(0.0f, -o.settings.fallSpeed, 0.0f);
        efx::Arg at(o.position);
        o.runGlow.create(&at);
    }
    void exec(EnemyBase* e) override {
        Obj& o = rock(e);
        // Touching the floor or hitting something on the way down both count as the landing.
        if (o.floorTriangle || (o.statusFlags & EnemyBase::CollisionEventSet)) o.transitTo(kDead);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = rock(e);
        // The landing effects sit in cleanup, so they play whichever way the fall ended. The glow
        // is faded here because init started it.
        if (shadowMgr) shadowMgr->setForceVisible(&o, false);
        o.runGlow.fade();
        CameraMgr::startVibration(kLandingShake, o.position, RumbleMgr::kBothPlayers);
        rumbleHere(o);
    }
};

struct StateMove : State {
    StateMove() : State(kMove, "move", Motion::kStill) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = rock(e);
        o.statusFlags &= ~uint32_t(EnemyBase::CullWhenUnseen | EnemyBase::ViewCulling);
        // From here on rockTimer holds the stone's rolling time, measured against kStoneLifeSpan,
        // so any time counted earlier must be wiped.
        o.rockTimer = 0.0f;
        // The starting effect depends on whether the stone enters the state in water.
        // updateWaterRollEffect then runs each frame, because the stone can roll in or out of it.
        if (o.waterBox) {
            o.startWaterRollEffect();
        } else {
            efx::Arg at(o.position);
            o.groundRoll.create(&at);
        }
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = rock(e);
        o.updateRolling();
        o.growWhileRolling();
        o.rockTimer += stateFrameTime();
        o.updateWaterRollEffect();
        playSound(o, Sound::kRoll);
        // A stone breaks when its life is used up or when it has rolled too long, so one that is
        // never hit still goes away.
        if (o.life <= 0.0f || o.rockTimer > kStoneLifeSpan) o.transitTo(kDead);
    }
    void cleanup(EnemyBase* e) override {
        Obj& o = rock(e);
        // Both roll effects are faded without asking which was started, as the stone may have
        // changed between ground and water.
        o.groundRoll.fade();
        o.fadeWaterRoll();
        rumbleHere(o);
    }
};

struct StateDead : State {
    StateDead() : State(kDead, "dead", Motion::kBreak) {}
    void init(EnemyBase* e, void*) override {
        Obj& o = rock(e);
        o.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        if (shadowMgr) shadowMgr->delShadow(&o);
        efx::Arg at(o.position);
        efx::TRockDead().create(&at);
        playSound(o, Sound::kBreak);
        EnemyFunc::noteFirstDeath(&o);
        o.startMotion(motion, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = rock(e);
        // Collision goes in the first exec and not in init. The test makes this run once, so
        // constraintOn is not repeated on later frames of the break motion.
        if (o.isCollisionActive()) {
            o.setCollisionActive(false);
            o.constraintOn();
        }
        // The object is killed at the end of the break motion, so that motion must deliver its end
        // event for the rock to leave.
        if (o.endEvent()) o.kill(nullptr);
    }
};

} // namespace

FSM::FSM() {
    machineName = "Rock::FSM";
    // The slot index is the state's own ID. This array owns the states and the destructor deletes
    // them; registering them hands over no ownership.
    owned[kWait] = new StateWait;
    owned[kAppear] = new StateAppear;
    owned[kDropWait] = new StateDropWait;
    owned[kFall] = new StateFall;
    owned[kMove] = new StateMove;
    owned[kDead] = new StateDead;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    // Room for kStateCount states has to be made before the first registerState.
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Rock
