// The Pom's six states. The flower opens from "wait" at once; once open it
// swings at every touch until its bloom time runs out or it is full, then
// closes, spits what it holds and opens again, or dies when it is used up.
// In wait, open and swing the colour-changing flower moves on its colour
// first.
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Fauna/Pom.h"
#include "efx/TSimple.h"

namespace Game::Pom {

namespace {

// The animation of each state is the state's own number.
constexpr int kPomKeyOpen = 2;
constexpr uint16_t kPomDeadParticle = 625;

Obj& pom(EnemyBase* e) { return *static_cast<Obj*>(e); }

void closeUp(Obj& o) {
    o.swingReady = false;
    o.open = false;
    o.timer = 0.0f;
}

struct State : EnemyState<StateID> {
    State(StateID id, const char* stateName) : EnemyState(id, stateName) {}
    static void cycleColour(Obj& o) {
        if (o.kind == kColourChanging) o.updateColour();
    }
};

struct StateWait : State {
    StateWait() : State(kWait, "wait") {}
    void init(EnemyBase* e, void*) override { e->startMotion(kWait, nullptr); }
    void exec(EnemyBase* e) override {
        Obj& o = pom(e);
        cycleColour(o);
        o.transitTo(kOpen);
    }
};

struct StateOpen : State {
    StateOpen() : State(kOpen, "open") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = pom(e);
        closeUp(o);
        o.startMotion(kOpen, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = pom(e);
        cycleColour(o);
        if (!o.swingReady) {
            if (o.keyEvent(kPomKeyOpen)) o.swingReady = o.open = true;
            return;
        }
        if (o.collided()) o.transitTo(kSwing);
    }
};

struct StateSwing : State {
    StateSwing() : State(kSwing, "swing") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = pom(e);
        o.swingReady = false;
        o.timer = 0.0f;
        o.startMotion(kSwing, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = pom(e);
        cycleColour(o);
        // The colour-changing flower's colour clock shares this timer: its
        // every change starts the bloom time again.
        o.timer += Creature::frameTime();
        if (o.timer > o.proper().bloomTime.value || o.swallowed >= o.swallowLimit) {
            o.transitTo(kClose);
            return;
        }
        if (!o.swingReady) {
            if (o.endEvent()) o.swingReady = true;
            return;
        }
        if (o.collided()) o.transitTo(kSwing);
    }
};

struct StateClose : State {
    StateClose() : State(kClose, "close") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = pom(e);
        closeUp(o);
        o.startMotion(kClose, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = pom(e);
        if (o.endEvent()) o.transitTo(o.stuckZibbiCount > 0 ? kShot : kWait);
    }
};

struct StateShot : State {
    StateShot() : State(kShot, "shot") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = pom(e);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        closeUp(o);
        o.startMotion(kShot, nullptr);
    }
    void exec(EnemyBase* e) override {
        Obj& o = pom(e);
        if (o.keyEvent(kPomKeyOpen)) o.shoot();
        if (o.endEvent()) o.transitTo(o.swallowed < o.swallowLimit ? kWait : kDead);
    }
    void cleanup(EnemyBase* e) override { e->statusFlags |= EnemyBase::ViewCulling; }
};

struct StateDead : State {
    StateDead() : State(kDead, "dead") {}
    void init(EnemyBase* e, void*) override {
        Obj& o = pom(e);
        o.statusFlags &= ~uint32_t(EnemyBase::ViewCulling);
        closeUp(o);
        o.startMotion(kDead, nullptr);
        efx::Arg at(o.position);
        efx::TSimple1(kPomDeadParticle).create(&at);
        EnemyFunc::noteFirstDeath(&o);
    }
    void exec(EnemyBase* e) override {
        if (pom(e).endEvent()) e->kill(nullptr);
    }
};

} // namespace

FSM::FSM() {
    machineName = "Pom::FSM";
    owned[kWait] = new StateWait;
    owned[kDead] = new StateDead;
    owned[kOpen] = new StateOpen;
    owned[kClose] = new StateClose;
    owned[kShot] = new StateShot;
    owned[kSwing] = new StateSwing;
}

FSM::~FSM() {
    for (EnemyState<StateID>* s : owned) delete s;
}

void FSM::init(EnemyBase*) {
    create(kStateCount);
    for (EnemyState<StateID>* s : owned) registerState(s);
}

} // namespace Game::Pom
