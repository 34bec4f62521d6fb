// The stone shells' pieces, their nine states and the shells' life.
#include "Game/Enemies/EnemyStone.h"

#include <cmath>
#include <cstdio>

#include "Game/Enemies/EnemyBase.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyMgrBase.h"
#include "Game/Enemies/EnemySoundObj.h"
#include "Game/GameSystem.h"
#include "SysShape/Model.h"
#include "efx/TEnemy.h"

namespace Game::EnemyStone {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = kPi / 180.0f;
// The grow and burst sounds are started once for the whole shell by Obj, the two shake sounds by
// the single pieces in StateShake.
constexpr uint32_t kSoundGrow = 20656;
constexpr uint32_t kSoundShakeA = 22705;
constexpr uint32_t kSoundShakeB = 22706;
constexpr uint32_t kSoundBurst = 22707;

// Needed because a staggered piece starts with a negative timer: its progress stays at 0 until its
// turn comes.
float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// The pieces of a shell all play through the one sound object of their enemy.
void startPieceSound(DrawInfo& info, uint32_t id) {
    if (info.enemy && info.enemy->soundObj) info.enemy->soundObj->startSound(id);
}

// The piece's effect at its world position, scaled by the enemy and the
// piece; a piece without a joint plays none.
template <class Large, class Small>
void playPieceEffect(DrawInfo& info) {
    Vector3f at;
    float pieceScale = 0.0f;
    if (!info.getPositionAndScale(at, pieceScale)) return;
    efx::ArgScale arg(at, (info.enemy ? info.enemy->scaleFactor : 1.0f) * pieceScale);
    if (info.isLarge())
        Large().create(&arg);
    else
        Small().create(&arg);
}

// A motion that moves the piece by (a sin d, 0, a cos d) and turns it about
// its X axis by sin(d) × c degrees.
void swayMotion(float a, float cDegrees, float d, Matrix34f& out) {
    out.makeIdentity();
    pc_mtx_rotate(out.m, 'x', std::sin(d) * cDegrees * kDegToRad);
    out.setTranslation(Vector3f(a * std::sin(d), 0.0f, a * std::cos(d)));
}

// Grows a piece from nothing to full size in a tenth of a second, once its delay has run out.
class StateExpansion final : public FSMState {
public:
    StateExpansion() : FSMState(kExpansion) {}
    void init(DrawInfo* info, StateArg*) override {
        // The timer is left alone here, because startExpansion has already put the piece's delay
        // in it.
        info->duration = 0.1f;
        info->shown = false;
    }
    void exec(DrawInfo* info) override {
        info->timer += Creature::frameTime();
        // A timer above zero means the wait is over; shown keeps the effect from starting again on
        // later frames.
        if (!info->shown && info->timer > 0.0f) {
            info->shown = true;
            playPieceEffect<efx::TSekikaLOn, efx::TSekikaSOn>(*info);
        }
        if (info->timer > info->duration) {
            info->timer = info->duration;
            transit(info, kExpansionFull, nullptr);
        }
    }
    void getTransform(DrawInfo* info, Matrix34f& out) override {
        // A quarter sine, fast at first and then easing out: at 0.05 s the scale is sin(45°),
        // about 0.71. While the timer is negative the scale is 0, so a waiting piece has no size.
        const float s = std::sin(clamp01(info->timer / info->duration) * (kPi / 2.0f));
        out.makeIdentity();
        pc_mtx_scale(out.m, s, s, s);
    }
};

// A short timed step between full growth and kSettled. It sets its own timer, since the one left
// by the expansion stands at that state's end.
class StateFit final : public FSMState {
public:
    StateFit() : FSMState(kFit) {}
    void init(DrawInfo* info, StateArg*) override {
        info->timer = 0.0f;
        info->duration = 1.0f / 30.0f;
    }
    void exec(DrawInfo* info) override {
        info->timer += Creature::frameTime();
        if (info->timer > info->duration) {
            info->timer = info->duration;
            transit(info, kSettled, nullptr);
        }
    }
};

// Shakes in five phases: 0, 2 and 4 move the piece, while 1 and 3 hold it still. With a factor of
// 7 they last 0.49, 0.98, 0.98, 2.45 and 2.1 s, 7 s in all, after the piece's own delay.
class StateShake final : public FSMState {
public:
    StateShake() : FSMState(kShake) {}
    void init(DrawInfo* info, StateArg*) override {
        // The timer is not reset, as it carries the delay from startShake. Phase 0 gets its
        // duration here; the later ones come from the table in nextPhase.
        info->shakeFactor = 7.0f;
        info->duration = 0.49f;
        info->shakePhase = 0;
    }
    void exec(DrawInfo* info) override {
        info->timer += Creature::frameTime();
        if (info->timer > info->duration) {
            info->timer = info->duration;
            // On false the piece is already in kBreakable with a fresh timer, so the shake sounds
            // below must not run for it.
            if (!nextPhase(*info)) return;
        }
        const float r = info->timer / info->duration;
        const int phase = info->shakePhase;
        // The sound is asked for on every frame in which the tenths digit of r is 0, 4 or 8, and
        // not just once per window.
        if ((phase == 0 || phase == 2) && int(10.0f * r) % 4 == 0) startPieceSound(*info, kSoundShakeA);
        if (phase == 4 && int(100.0f * r) % 10 == 0) startPieceSound(*info, kSoundShakeB);
    }
    void getTransform(DrawInfo* info, Matrix34f& out) override {
        const float r = clamp01(info->timer / info->duration);
        switch (info->shakePhase) {
        case 0: {
            // Swells from 0 to 0.2 at the middle and back to 0, so the still phase that follows
            // starts without a jump. The tilt follows it, up to 6 degrees.
            const float a = (1.0f - std::cos(kTwoPi * r)) * 0.1f;
            swayMotion(a, 30.0f * a, 20.0f * kPi * r, out);
            return;
        }
        case 2: {
            // The sine is negative in the middle third and is cut to 0 there, which leaves two
            // separate bursts of shaking.
            const float a = std::fmax(0.0f, 0.1f * std::sin(3.0f * kPi * r));
            swayMotion(a, 30.0f * a, 40.0f * kPi * r, out);
            return;
        }
        case 4: {
            // Ends at 0.15 and 4 degrees instead of returning to rest. Its 32 turns in 2.1 s are
            // about 15.2 per second, the rate StateBreakable goes on with.
            const float a = (1.0f - std::cos(2.5f * kPi * r)) * 0.15f * r;
            swayMotion(a, 4.0f * r, 64.0f * kPi * r, out);
            return;
        }
        default: out.makeIdentity();
        }
    }

private:
    // False when the piece has gone on to tremble.
    bool nextPhase(DrawInfo& info) {
        // Indexed by the phase being left, so entry 0 is the length of phase 1. The test below
        // keeps phase 4 from reading past the end.
        static constexpr float kPhaseDurations[4] = {0.14f, 0.14f, 0.35f, 0.3f};
        if (info.shakePhase >= 4) {
            transit(&info, kBreakable, nullptr);
            return false;
        }
        info.timer = 0.0f;
        info.duration = kPhaseDurations[info.shakePhase] * info.shakeFactor;
        ++info.shakePhase;
        return true;
    }
};

// Trembles for as long as it is left here. It has no transition of its own: Obj::update waits for
// the last piece to arrive and then bursts them together.
class StateBreakable final : public FSMState {
public:
    StateBreakable() : FSMState(kBreakable) {}
    void init(DrawInfo* info, StateArg*) override { info->timer = 0.0f; }
    void exec(DrawInfo* info) override { info->timer += Creature::frameTime(); }
    void getTransform(DrawInfo* info, Matrix34f& out) override {
        const float d = 15.2f * info->timer * kTwoPi;
        swayMotion(0.2f, 4.0f, d, out);
    }
};

// Serves both kDisappear and kDead. All its work is the effect on entry, so the piece must still
// have its entry and joint at that moment.
class StateBurst final : public FSMState {
public:
    explicit StateBurst(StateID id) : FSMState(id) {}
    void init(DrawInfo* info, StateArg*) override { playPieceEffect<efx::TSekikaLOff, efx::TSekikaSOff>(*info); }
};

// Spreads the starts of the pieces over one second; an empty shell gets 0 instead of a division by
// zero.
float staggerStep(int pieces) { return pieces > 0 ? 1.0f / float(pieces) : 0.0f; }

} // namespace

Mgr* stoneMgr = nullptr;

// --- the machine -------------------------------------------------------------------------

StateMachine::StateMachine() {
    // The states built as plain FSMState are resting points, which a piece leaves when DrawInfo or
    // Obj moves it on. The machine owns all nine, and one set serves every piece, so per-piece
    // data belongs in DrawInfo.
    states[kIdle] = new FSMState(kIdle);
    states[kExpansion] = new StateExpansion;
    states[kExpansionFull] = new FSMState(kExpansionFull);
    states[kFit] = new StateFit;
    states[kSettled] = new FSMState(kSettled);
    states[kShake] = new StateShake;
    states[kBreakable] = new StateBreakable;
    states[kDisappear] = new StateBurst(kDisappear);
    states[kDead] = new StateBurst(kDead);
}

StateMachine::~StateMachine() {
    for (FSMState* s : states) delete s;
}

void StateMachine::init(DrawInfo*) {
    create(kStateCount);
    for (FSMState* s : states) registerState(s);
}

void StateMachine::getTransform(DrawInfo* info, Matrix34f& out) {
    if (info->mCurrentState)
        static_cast<FSMState*>(info->mCurrentState)->getTransform(info, out);
    else
        out.makeIdentity();
}

// --- a piece ----------------------------------------------------------------------------------

DrawInfo::DrawInfo(StateMachine* machine_) : machine(machine_) { name = "DrawInfo"; }

void DrawInfo::update(EnemyBase*) { machine->exec(this); }

// A piece without a state reports -1, which matches none of the states Obj waits for.
StateID DrawInfo::getStateID() { return mCurrentState ? mCurrentState->mId : stateIdAt<StateID>(-1); }

// Obj passes zero or a negative number, and the timer counts up from it. It has to be set before
// the transition, whose init leaves it as it is.
void DrawInfo::startExpansion(EnemyBase*, float delay) {
    timer = delay;
    machine->transit(this, kExpansion, nullptr);
}

void DrawInfo::toFit(EnemyBase*) { machine->transit(this, kFit, nullptr); }

void DrawInfo::startShake(EnemyBase*, float delay) {
    timer = delay;
    machine->transit(this, kShake, nullptr);
}

void DrawInfo::toDisappear(EnemyBase*) { machine->transit(this, kDisappear, nullptr); }

void DrawInfo::toDead(EnemyBase*) { machine->transit(this, kDead, nullptr); }

bool DrawInfo::isLarge() const { return piece && piece->value == 0; }

// The order is joint, then the piece's place on it, then the motion, so scaling and swaying happen
// about the piece's own origin. False means the record is not tied to a joint, and out is left
// untouched.
bool DrawInfo::getMatrix(Matrix34f& out, bool withMotion) {
    if (!jointMatrix || !piece) return false;
    pc_mtx_concat(jointMatrix->m, piece->matrix.m, out.m);
    if (withMotion) {
        Matrix34f motion;
        machine->getTransform(this, motion);
        // Copied so that the product is not written over one of its own factors.
        Matrix34f placed = out;
        pc_mtx_concat(placed.m, motion.m, out.m);
    }
    return true;
}

bool DrawInfo::getPositionAndScale(Vector3f& position, float& pieceScale) {
    Matrix34f m;
    // Taken without the motion: an expanding piece has almost no size when its effect starts, and
    // the effect would shrink with it.
    if (!getMatrix(m, false)) return false;
    position = Vector3f(m[0][3], m[1][3], m[2][3]);
    const Vector3f ax(m[0][0], m[1][0], m[2][0]);
    const Vector3f ay(m[0][1], m[1][1], m[2][1]);
    const Vector3f az(m[0][2], m[1][2], m[2][2]);
    // The mean length of the three axes, so axes of 1, 1 and 2.5 give 1.5.
    pieceScale = (ax.length() + ay.length() + az.length()) / 3.0f;
    return true;
}

// Needs machine to be set already, and keeps it, so the record can go straight back to the free
// list.
void DrawInfo::reset() {
    machine->start(this, kIdle, nullptr);
    timer = 0.0f;
    piece = nullptr;
    jointMatrix = nullptr;
    enemy = nullptr;
}

// --- the manager ------------------------------------------------------------------------------

Mgr::Mgr() {}

// A manager in play is reset with its enemy heap first, so this frees
// nothing there; one made outside a section frees its own pool.
Mgr::~Mgr() {
    delete[] records;
    delete machine;
}

void Mgr::reset() {
    // The records live in the heap being freed: unlink without touching them.
    freeList.child = nullptr;
    usedList.child = nullptr;
    records = nullptr;
    machine = nullptr;
    largeModel = nullptr;
    smallModel = nullptr;
}

int Mgr::freeCount() const { return const_cast<CNode&>(freeList).getChildCount(); }

int Mgr::usedCount() const { return const_cast<CNode&>(usedList).getChildCount(); }

// Takes all the pieces or none: the count is checked before a record leaves the free list, which
// also keeps that list from running empty in the loop. A shell that already holds pieces succeeds
// unchanged.
bool Mgr::request(Obj* obj) {
    if (obj->flags & Obj::kHoldsPieces) return true;
    EnemyStoneInfo* info = obj->info;
    const int needed = info ? info->count : 0;
    if (freeCount() < needed) return false;
    obj->flags |= Obj::kHoldsPieces;
    SysShape::Model* model = obj->enemy ? obj->enemy->model : nullptr;
    for (int i = 0; i < needed; ++i) {
        EnemyStoneEntry& entry = info->entries[i];
        SysShape::Joint* joint = model ? model->getJoint(entry.jointName) : nullptr;
        if (!joint) {
            std::printf("[Enemy] stone shell: no joint \"%s\" in the model; piece %d skipped\n",
                        entry.jointName ? entry.jointName : "", i);
            continue;
        }
        auto* record = static_cast<DrawInfo*>(freeList.child);
        record->removeFromParent();
        record->piece = &entry;
        // Keeps a pointer to the joint's matrix and not a copy, so the piece follows the enemy's
        // animation.
        record->jointMatrix = reinterpret_cast<Matrix34f*>(joint->getWorldMatrix());
        record->enemy = obj->enemy;
        (entry.value == 0 ? obj->largePieces : obj->smallPieces).add(record);
    }
    usedList.add(obj);
    return true;
}

// Does nothing for a shell without pieces, so a second call is harmless. Resetting clears the
// entry, joint and enemy of each record, so whatever needs them must run before this.
void Mgr::release(Obj* obj) {
    if (!(obj->flags & Obj::kHoldsPieces)) return;
    obj->flags &= uint8_t(~Obj::kHoldsPieces);
    obj->forEachPiece([&](DrawInfo& record) {
        record.removeFromParent();
        record.reset();
        freeList.add(&record);
    });
    obj->removeFromParent();
}

// --- a shell ------------------------------------------------------------------------------------

Obj::Obj(EnemyBase* enemy_, EnemyStoneInfo* info_) : info(info_), enemy(enemy_) { name = "EnemyStone::Obj"; }

int Obj::pieceCount() { return largePieces.getChildCount() + smallPieces.getChildCount(); }

bool Obj::start() {
    if (flags & kHoldsPieces) {
        std::printf("[Enemy] stone shell: start refused, the shell still holds its pieces\n");
        return false;
    }
    // Cleared before the request, which sets kHoldsPieces; clearing afterwards would make release
    // ignore the shell.
    flags = 0;
    if (!stoneMgr || !stoneMgr->request(this)) return false;
    flags |= kStarted;
    // Counted after the request, so pieces skipped for a missing joint leave no gap in the timing.
    // Four pieces start at 0, -0.25, -0.5 and -0.75 s, and the last is full grown after about 0.85
    // s.
    const float step = staggerStep(pieceCount());
    int i = 0;
    forEachPiece([&](DrawInfo& piece) { piece.startExpansion(enemy, -step * float(i++)); });
    return true;
}

void Obj::updateAll() {
    forEachPiece([&](DrawInfo& piece) { piece.update(enemy); });
}

void Obj::transitAll(StateID state) {
    forEachPiece([&](DrawInfo& piece) { piece.machine->transit(&piece, state, nullptr); });
}

// True for a shell without pieces, so an empty one still passes through the stages of update.
bool Obj::allInState(StateID state) {
    bool all = true;
    forEachPiece([&](DrawInfo& piece) { all = all && piece.getStateID() == state; });
    return all;
}

// Advances the pieces first and then tests whether all have reached the end of the stage. The
// flags make the stages run in order, at most one step per call: covered, fitted, and then, once
// startShake has been called, broken.
void Obj::update() {
    updateAll();
    if (!(flags & kCovered)) {
        if (enemy && enemy->soundObj) enemy->soundObj->startSound(kSoundGrow);
        if (allInState(kExpansionFull)) {
            flags |= kCovered;
            transitAll(kFit);
        }
    } else if (!(flags & kFitted)) {
        if (!allInState(kSettled)) return;
        flags |= kFitted;
        if (gameSystemMode() == GAME_MODE_STORY && enemy)
            EnemyFunc::playFirstTimeCutscene("g1B_black_doping", 11, enemy->getPosition(), enemy->getFaceDir());
    } else if (flags & kShaking) {
        if (!allInState(kBreakable)) return;
        // The burst effects start in this transition and need each piece's joint, so it has to
        // come before the release.
        transitAll(kDisappear);
        if (enemy && enemy->soundObj) enemy->soundObj->startSound(kSoundBurst);
        flags |= kBroken;
        if (stoneMgr) stoneMgr->release(this);
    }
}

// A second call is ignored, so pieces already shaking do not start over.
void Obj::startShake() {
    if (flags & kShaking) return;
    flags |= kShaking;
    const float step = staggerStep(pieceCount());
    int i = 0;
    forEachPiece([&](DrawInfo& piece) { piece.startShake(enemy, -step * float(i++)); });
}

// Breaks the shell from whatever stage it is in, without waiting for the pieces. As in update, the
// transition plays the effects before release takes the pieces away.
void Obj::breakNow() {
    transitAll(kDead);
    if (enemy && enemy->soundObj) enemy->soundObj->startSound(kSoundBurst);
    flags |= kBroken;
    if (stoneMgr) stoneMgr->release(this);
}

} // namespace Game::EnemyStone
