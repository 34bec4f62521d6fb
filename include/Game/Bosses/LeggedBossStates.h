// Defined in src/plugProjectBrasselU/bosses.
// The states the four-legged bosses share. BigFoot and Damagumo share the
// stay, land and dead states: hidden until a captain or a Zibbi comes
// within the private distance, the landing whose touch-down sets all four
// feet on the ground, and the death with its drop and its fade. A species
// answers what it does its own way through `LeggedStateHost`; what differs
// only in numbers (the state ids, the feet that land one by one) is a
// parameter of the state. BigFoot, Damagumo and Houdai share the wait and
// the shake-off, each answering its timing, keys and music by the same
// names on its own object.
#pragma once

#include <cstdint>
#include <span>

#include "Game/Enemies/EnemyStateMachine.h"
#include "SysShape/AnimMgr.h"

namespace Game {

class EnemyBase;
class IKLegSystem;
class WaterBox;

// The key events the legged bosses' animations send, by what they mean.
namespace LeggedKey {
inline constexpr int kTouchDown = 2; // landing: the four feet meet the ground
inline constexpr int kShakeOff = 2;  // shake-off: the clinging Zibbis fly
inline constexpr int kDeathDrop = 2; // death: the treasure and the brood
inline constexpr int kDeathFade = 3; // death: colours and shadows start to go
} // namespace LeggedKey

// What the shared states ask of the boss they run.
class LeggedStateHost {
public:
    virtual ~LeggedStateHost() = default;

    virtual IKLegSystem& legSystem() = 0;
    // No target creature, no target velocity.
    virtual void clearTarget() = 0;
    virtual void clearNextState() = 0;
    // The scale of the joint shadows (and what follows them) while landing.
    virtual void setAppearScale(float to) = 0;
    virtual void growAppearScale() = 0;
    virtual void footDown(int leg, WaterBox* water) = 0;
    virtual void startDeadEffects() = 0;
    // What the boss leaves besides its treasure: the species' brood.
    virtual void releaseBrood() = 0;
    virtual void startDeathFade() = 0;
    // Every frame of the death animation, before its key event.
    virtual void updateDeadFrame() {}
    // The landing is over and the legs walk: the boss is announced.
    virtual void announceLanding() = 0;
};

// What a shared state's frame asks for next, by the part the state plays.
enum class LeggedNext : uint8_t { Keep, Dead, Land, Flick, Wait };

// The shared states' work, whatever the species' ids: each frame answers
// where to go, and the state below turns that into the species' own id.
void leggedDeadInit(EnemyBase* enemy, LeggedStateHost& host);
void leggedDeadExec(EnemyBase* enemy, LeggedStateHost& host);
void leggedStayInit(EnemyBase* enemy, LeggedStateHost& host);
// `Land` once either kind of visitor comes within the private distance.
LeggedNext leggedStayExec(EnemyBase* enemy);
void leggedLandInit(EnemyBase* enemy, LeggedStateHost& host);
LeggedNext leggedLandExec(EnemyBase* enemy, LeggedStateHost& host, std::span<const int> laterFeet);
void leggedLandCleanup(EnemyBase* enemy, LeggedStateHost& host);

// The ids of the states the shared ones lead to, and the way from the
// machine's enemy to its host.
template <typename ID>
struct LeggedStateSet {
    ID dead;
    ID stay;
    ID land;
    ID wait;
    ID flick;
    LeggedStateHost& (*hostOf)(EnemyBase*);

    // The state an answer leads to (never asked for `Keep`).
    ID of(LeggedNext next) const {
        switch (next) {
        case LeggedNext::Dead: return dead;
        case LeggedNext::Land: return land;
        case LeggedNext::Flick: return flick;
        case LeggedNext::Wait:
        case LeggedNext::Keep: break;
        }
        return wait;
    }
};

// A shared state goes where its frame asks, unless it asks to keep it.
template <typename ID>
void leggedGo(EnemyState<ID>& from, EnemyBase* enemy, const LeggedStateSet<ID>& set, LeggedNext next) {
    if (next != LeggedNext::Keep) from.transit(enemy, set.of(next), nullptr);
}

template <typename ID>
class LeggedDeadState : public EnemyState<ID> {
public:
    explicit LeggedDeadState(const LeggedStateSet<ID>& set_) : EnemyState<ID>(set_.dead, "dead"), set(set_) {}
    void init(EnemyBase* enemy, void*) override { leggedDeadInit(enemy, set.hostOf(enemy)); }
    void exec(EnemyBase* enemy) override { leggedDeadExec(enemy, set.hostOf(enemy)); }

    LeggedStateSet<ID> set;
};

template <typename ID>
class LeggedStayState : public EnemyState<ID> {
public:
    explicit LeggedStayState(const LeggedStateSet<ID>& set_) : EnemyState<ID>(set_.stay, "stay"), set(set_) {}
    void init(EnemyBase* enemy, void*) override { leggedStayInit(enemy, set.hostOf(enemy)); }
    // Either kind of visitor wakes it alone.
    void exec(EnemyBase* enemy) override { leggedGo(*this, enemy, set, leggedStayExec(enemy)); }

    LeggedStateSet<ID> set;
};

// `laterFeet` lists the legs whose feet land again one by one at the key
// events after the touch-down (the first at key 3); none for a boss whose
// landing has no such keys.
template <typename ID>
class LeggedLandState : public EnemyState<ID> {
public:
    LeggedLandState(const LeggedStateSet<ID>& set_, std::span<const int> laterFeet_ = {})
        : EnemyState<ID>(set_.land, "land"), set(set_), laterFeet(laterFeet_) {}
    void init(EnemyBase* enemy, void*) override { leggedLandInit(enemy, set.hostOf(enemy)); }
    void exec(EnemyBase* enemy) override {
        leggedGo(*this, enemy, set, leggedLandExec(enemy, set.hostOf(enemy), laterFeet));
    }
    void cleanup(EnemyBase* enemy) override { leggedLandCleanup(enemy, set.hostOf(enemy)); }

    LeggedStateSet<ID> set;
    std::span<const int> laterFeet;
};

// The wait's choices that come before the species' own: death, then the
// shake-off (`Keep` for neither).
LeggedNext leggedWaitCheck(EnemyBase* enemy);
void leggedWaitStart(EnemyBase* enemy);
// The clinging Zibbis flung off with the common shake-off rate, force and
// damage; the count of shake hits starts again.
void leggedShakeOff(EnemyBase* enemy);

// Where the shared wait and shake-off lead, of the species' ids `ID`.
// `early`, when `earlyWhen` answers true, is the species' own way out of
// the wait, asked after the shake-off and before the walk.
template <typename ID, class Boss>
struct LeggedPhaseWays {
    ID dead;
    ID flick;
    ID walk;
    // Where the shake-off's end leads a boss still alive.
    ID afterFlick;
    ID early = noStateId<ID>();
    bool (*earlyWhen)(Boss&) = nullptr;
};

// The wait: the boss stands until its species' wait is over, then walks;
// death, a shake-off or the species' early way out end it sooner. A choice
// stops the waiting animation, and the state changes only at its end. An
// end with no state chosen leaves the boss waiting: the machine refuses the
// transit to no state.
//
// `Boss` keeps its next state (`nextState`) and answers `beginWait` (its
// timer and wait length) and `advanceWait` (the timer moved on; true once
// the wait is over).
template <typename ID, class Boss>
class LeggedWaitState : public EnemyState<ID> {
public:
    LeggedWaitState(ID id, const LeggedPhaseWays<ID, Boss>& ways_) : EnemyState<ID>(id, "wait"), ways(ways_) {}
    void init(EnemyBase* enemy, void*) override {
        Boss& e = static_cast<Boss&>(*enemy);
        e.nextState = noStateId<ID>();
        e.beginWait();
        e.clearTarget();
        leggedWaitStart(&e);
    }
    void exec(EnemyBase* enemy) override {
        Boss& e = static_cast<Boss&>(*enemy);
        const ID chosen = choose(e, e.advanceWait());
        if (chosen != noStateId<ID>()) {
            e.nextState = chosen;
            e.stopMotion();
        }
        if (e.keyEvent() == SysShape::KeyEvent::kAnimEnd) this->transit(&e, e.nextState, nullptr);
    }
    ID choose(Boss& e, bool over) const {
        switch (leggedWaitCheck(&e)) {
        case LeggedNext::Dead: return ways.dead;
        case LeggedNext::Flick: return ways.flick;
        default: break;
        }
        if (ways.earlyWhen && ways.earlyWhen(e)) return ways.early;
        return over ? ways.walk : noStateId<ID>();
    }

    LeggedPhaseWays<ID, Boss> ways;
};

// The shake-off: at its shake-off key the clinging Zibbis fly; its end
// leads on, or to death.
//
// `Boss` answers `startFlick` (the entry: the flick motion, the legs'
// orientation locked), `afterShakeOff` (what follows the fling: the
// species' music), `flickKey` (its animation's other keys) and `endFlick`
// (the exit: the legs unlocked).
template <typename ID, class Boss>
class LeggedFlickState : public EnemyState<ID> {
public:
    LeggedFlickState(ID id, const LeggedPhaseWays<ID, Boss>& ways_, int shakeOffKey_ = LeggedKey::kShakeOff)
        : EnemyState<ID>(id, "flick"), ways(ways_), shakeOffKey(shakeOffKey_) {}
    void init(EnemyBase* enemy, void*) override {
        Boss& e = static_cast<Boss&>(*enemy);
        e.nextState = noStateId<ID>();
        e.startFlick();
    }
    void exec(EnemyBase* enemy) override {
        Boss& e = static_cast<Boss&>(*enemy);
        const int key = e.keyEvent();
        if (key < 0) return;
        if (key == SysShape::KeyEvent::kAnimEnd) {
            this->transit(&e, e.isDead() ? ways.dead : ways.afterFlick, nullptr);
            return;
        }
        if (key == shakeOffKey) {
            leggedShakeOff(&e);
            e.afterShakeOff();
        }
        e.flickKey(key);
    }
    void cleanup(EnemyBase* enemy) override { static_cast<Boss&>(*enemy).endFlick(); }

    LeggedPhaseWays<ID, Boss> ways;
    int shakeOffKey;
};

} // namespace Game
