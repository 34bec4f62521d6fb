// BigTreasure's twelve states: hidden in its landing pose until found, the
// landing, the armed and unarmed waits and walks, the shake-off, the three
// steps of an attack, the drop of the last weapon and death.
#include <algorithm>

#include "Game/Fauna/BigTreasure.h"
#include "Game/CameraMgr.h"
#include "Game/Enemies/EnemyFunc.h"
#include "Game/Enemies/EnemyParmsBase.h"
#include "Game/RumbleMgr.h"
#include "Game/ShadowMgr.h"
#include "SysShape/AnimMgr.h"
#include "efx/TOnyon.h"

namespace Game::BigTreasure {

namespace {

constexpr int kBothPlayers = 2;
constexpr int kAnimEnd = SysShape::KeyEvent::kAnimEnd;
constexpr int kBlendEnd = SysShape::KeyEvent::kBlendEnd;
constexpr uint32_t kNoInterrupt = EnemyBase::NoInterrupt;
constexpr float kDeathFadeFrame = 280.0f;
constexpr float kFadeFloor = 0.00001f;
// The boss music's jump at an attack's start, by weapon; 3 for none.
constexpr int kAttackMusic[kWeaponCount] = {7, 3, 5, 6};
// The key events of its animations, by what each marks.
namespace Key {
constexpr int kDeadBubbles = 2;   // death: the bubbles
constexpr int kDeadBody = 3;      // death: the body's effect
constexpr int kDeadLegsFirst = 4; // death: 4 to 7, the leg segments' effects, segment 0 to 3
constexpr int kDeadLegsLast = 7;
constexpr int kBurstFirst = 8; // death: 8, 9, 11 burst leg segment 0, 1, 3
constexpr int kBurstSecond = 9;
constexpr int kBurstThird = 10; // death: segment 2, with the shake
constexpr int kBurstFourth = 11;
constexpr int kDeadReward = 100;  // death: the reward and the treasure fly, the body bursts
constexpr int kLandFootFirst = 2; // landing: 2, 4, 6, 8 touch the feet down, 3, 5, 7 start the legs
constexpr int kLandFootLast = 8;
constexpr int kLandShake = 9;    // landing: the ground shakes
constexpr int kLandUnarmed = 10; // landing: its end differs when it carries nothing
constexpr int kWaitSound = 0;    // wait: its sound
constexpr int kShakeOff = 2;     // flick, and the pre-attack: the clinging Zibbis fly
constexpr int kFireSide = 3;     // pre-attack: the fire turns to its side
constexpr int kWeaponOn = 2;     // attack: the weapon starts
} // namespace Key

float frameTime() { return Creature::frameTime(); }
float privateDistance(Obj& e) { return e.enemyParms()->general.privateRadius.value; }
bool shouldFlick(Obj& e) { return EnemyFunc::shouldFlick(&e, false); }

// The entry work every state but death shares.
void enter(Obj& e, bool colours = true) {
    e.nextStateID = noStateId<StateID>();
    if (colours) e.setColours(false);
    e.targetCreature = nullptr;
    e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
}

// The animator's key event of this update, with every blend's end handled.
int keyOf(Obj& e) {
    const int key = e.keyEvent();
    if (key == kBlendEnd) e.endBlend();
    return key;
}

// An attack state's way out when weapons went: the drop once the last is
// gone, a new choice when only the chosen one is. True when it transited.
bool leaveOnLoss(Obj& e, State& state) {
    if (!e.holdsWeapon()) {
        state.transit(&e, kDropItem, nullptr);
        return true;
    }
    if (!e.holdsWeapon(e.attackType)) {
        state.transit(&e, kPreAttack, nullptr);
        return true;
    }
    return false;
}

// A state whose legs are left to the animation while it lasts.
struct PosedState : State {
    using State::State;
    void cleanup(EnemyBase* enemy) override { boss(enemy).legs.unlockLegOrientation(); }
    void pose(Obj& e, int anim) {
        e.legs.lockLegOrientation();
        e.startAnim(anim, true);
    }
};

struct DeadState : State {
    DeadState() : State(kDead, "dead") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.setColours(false);
        e.legs.stopWalk();
        e.legs.keepLegScale();
        e.becomeCarcass();
        e.targetVelocity = Vector3f(0.0f, 0.0f, 0.0f);
        e.setBattleStateAggressive();
        e.startAnim(Motion::kDead, true);
        e.startDeadEffects();
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (e.getMotionFrame() > kDeathFadeFrame) e.fadeScale = std::max(kFadeFloor, e.fadeScale - frameTime());
        const int key = keyOf(e);
        if (key == Key::kDeadBubbles) {
            startBossEffect(e.deadAwa);
        } else if (key == Key::kDeadBody) {
            startBossEffect(e.deadBody);
        } else if (key >= Key::kDeadLegsFirst && key <= Key::kDeadLegsLast) {
            e.startDeadLegEffects(key - Key::kDeadLegsFirst);
        } else if (key == Key::kBurstFirst || key == Key::kBurstSecond || key == Key::kBurstFourth) {
            e.burstLegSegment(key == Key::kBurstFourth ? 3 : key - Key::kBurstFirst);
        } else if (key == Key::kBurstThird) {
            e.burstLegSegment(2);
            e.deadAwa.fade();
            CameraMgr::startVibration(21, kBothPlayers);
            RumbleMgr::startRumbleAt(12, e.position, kBothPlayers);
        } else if (key == Key::kDeadReward) {
            e.throwupItem();
            e.releaseWemsy();
            efx::oneShotAt<efx::TOootaBombBody>(e.hipPoint);
            e.deadBody.fade();
        } else if (key == kAnimEnd) {
            e.kill(nullptr);
        }
    }
};

// Frame 0 of the landing, frozen, until someone comes within the private
// distance: then the find cutscene (once per save file) and the landing
// about 4 s later, or at once when no cutscene plays.
struct StayState : State {
    StayState() : State(kStay, "stay") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        e.statusFlags |= kNoInterrupt;
        enter(e);
        e.startAnim(Motion::kLand, false);
        e.finishMotion();
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (e.stateTimer < 0.01f) {
            const float range = privateDistance(e);
            if (EnemyFunc::isThereNavi(&e, range) || EnemyFunc::isThereZibbi(&e, range))
                e.stateTimer = e.playFindCutscene() ? 0.01f : 4.0f;
        }
        if (e.stateTimer >= 0.01f) {
            e.stateTimer += frameTime();
            if (e.stateTimer > 4.0f) transit(&e, kLand, nullptr);
        }
    }
};

struct LandState : State {
    LandState() : State(kLand, "land") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        enter(e);
        e.setBattleStateCautious();
        if (shadowMgr) shadowMgr->addJointShadow(&e);
        e.restartMotion();
        e.startLandEffects();
        e.flickStuck();
        e.checkBossSound();
        e.stageField = int16_t(e.stageIndex());
        bossAppear(e.soundObj, e.signals, true);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        static constexpr int kTouchDownLeg[4] = {1, 2, 0, 3}; // the even keys from the first foot's
        static constexpr int kStartLeg[3] = {2, 0, 3};        // the odd keys between them
        const int key = keyOf(e);
        const bool landing = key >= Key::kLandFootFirst && key <= Key::kLandFootLast;
        if (landing && key % 2 == 0) {
            e.footDown(kTouchDownLeg[key / 2 - 1], e.waterBox);
            e.flickStuck();
        } else if (landing) {
            e.startLegStartEffects(kStartLeg[key / 2 - 1]);
        } else if (key == Key::kLandShake) {
            CameraMgr::startVibration(2, kBothPlayers);
            RumbleMgr::startRumbleAt(5, e.position, kBothPlayers);
            e.flickStuck();
        } else if (key == Key::kLandUnarmed) {
            if (!e.holdsWeapon()) e.startAnim(Motion::kLandUnarmed, false);
        } else if (key == kAnimEnd) {
            const bool armed = e.holdsWeapon();
            if (e.isDead())
                transit(&e, kDead, nullptr);
            else if (shouldFlick(e))
                transit(&e, armed ? kPreAttack : kFlick, nullptr);
            else
                transit(&e, armed ? kItemWalk : kWalk, nullptr);
        }
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.statusFlags &= ~kNoInterrupt;
        e.legs.start();
    }
};

// Leaves only when its animation ends after a condition chose the next
// state. An end with none chosen leaves the boss waiting: the machine
// refuses the transit to no state.
struct WaitState : PosedState {
    WaitState() : PosedState(kWait, "wait") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        enter(e);
        e.stateTimer = randomFraction() * 5.0f;
        pose(e, Motion::kWait);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.stateTimer += frameTime();
        if (e.isDead()) {
            e.nextStateID = kDead;
            e.stopMotion();
        } else if (shouldFlick(e)) {
            e.nextStateID = kFlick;
            e.stopMotion();
        } else if (e.stateTimer > 5.0f) {
            e.nextStateID = kWalk;
            e.stopMotion();
        }
        const int key = keyOf(e);
        if (key == Key::kWaitSound) e.playSound(Sound::kUnarmedWaitKey);
        if (key == kAnimEnd) transit(&e, e.nextStateID, nullptr);
    }
};

struct ItemWaitState : PosedState {
    ItemWaitState() : PosedState(kItemWait, "itemwait") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        enter(e);
        e.stateTimer = randomFraction() * 5.0f;
        pose(e, Motion::kItemWait);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (!e.holdsWeapon()) {
            transit(&e, kDropItem, nullptr);
            return;
        }
        if (shouldFlick(e) || e.approachCheck()) {
            e.nextStateID = kPreAttack;
            e.stopMotion();
        } else if (e.stateTimer > 5.0f) {
            e.nextStateID = kItemWalk;
            e.stopMotion();
        }
        e.stateTimer += frameTime();
        if (keyOf(e) == kAnimEnd) transit(&e, e.nextStateID, nullptr);
    }
};

struct FlickState : PosedState {
    FlickState() : PosedState(kFlick, "flick") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        enter(e);
        e.stateTimer = 0.0f;
        pose(e, Motion::kFlick);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        const int key = keyOf(e);
        if (key == Key::kShakeOff) {
            e.flickStuck();
            e.shakeHitCount = 0.0f;
            e.requestBossBgm(4);
        } else if (key == kAnimEnd) {
            transit(&e, e.isDead() ? kDead : kWalk, nullptr);
        }
    }
};

struct PreAttackState : PosedState {
    PreAttackState() : PosedState(kPreAttack, "preattack") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        enter(e);
        e.stateTimer = 0.0f;
        e.approachTimer = randomFraction() * 2.0f;
        e.chooseAttack();
        pose(e, e.preAttackAnim());
        e.requestBossBgm(2);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (leaveOnLoss(e, *this)) return;
        if (e.stateTimer > e.preAttackTime()) e.stopMotion();
        e.stateTimer += frameTime();
        const int key = keyOf(e);
        if (key == Key::kShakeOff) {
            e.setColours(true);
            e.flickStuck();
            e.shakeHitCount = 0.0f;
        } else if (key == Key::kFireSide) {
            if (e.attackType == kFire) {
                const int variant = e.fireSideVariant();
                if (variant != Motion::kFireAhead) e.startAnim(variant, false);
            }
        } else if (key == kAnimEnd) {
            transit(&e, kAttack, nullptr);
        }
    }
};

struct AttackState : PosedState {
    AttackState() : PosedState(kAttack, "attack") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        enter(e, false);
        e.stateTimer = 0.0f;
        pose(e, e.attackAnim());
        e.requestBossBgm(e.attackType >= 0 && e.attackType < kWeaponCount ? kAttackMusic[e.attackType] : 3);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (leaveOnLoss(e, *this)) return;
        if (e.stateTimer > e.attackTime()) e.stopMotion();
        e.stateTimer += frameTime();
        const int key = keyOf(e);
        if (key == Key::kWeaponOn)
            e.startAttack();
        else if (key == kAnimEnd)
            transit(&e, kPutItem, nullptr);
    }
    void cleanup(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        PosedState::cleanup(enemy);
        e.stopAttacks();
        e.requestBossBgm(e.stageIndex());
    }
};

struct PutItemState : PosedState {
    PutItemState() : PosedState(kPutItem, "putitem") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        enter(e);
        e.stateTimer = 0.0f;
        pose(e, e.putItemAnim());
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (leaveOnLoss(e, *this)) return;
        if (keyOf(e) == kAnimEnd) transit(&e, shouldFlick(e) ? kPreAttack : kItemWalk, nullptr);
    }
};

struct DropItemState : PosedState {
    DropItemState() : PosedState(kDropItem, "dropitem") {}
    void init(EnemyBase* enemy, void*) override {
        Obj& e = boss(enemy);
        enter(e);
        pose(e, Motion::kDropItem);
    }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        if (keyOf(e) != kAnimEnd) return;
        if (e.isDead())
            transit(&e, kDead, nullptr);
        else
            transit(&e, shouldFlick(e) ? kFlick : kWalk, nullptr);
    }
};

// The walks' entry: 0 to 10 s already walked, the stepping started and a
// target chosen.
void startWalking(Obj& e, int anim) {
    enter(e);
    e.stateTimer = randomFraction() * 10.0f;
    e.startAnim(anim, true);
    e.legs.startWalk();
    e.chooseWalkTarget();
}

// The walks end only between step cycles: the running cycle completes.
struct WalkState : State {
    WalkState() : State(kWalk, "walk") {}
    void init(EnemyBase* enemy, void*) override { startWalking(boss(enemy), Motion::kWalk); }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.chooseWalkTarget();
        if (e.isDead()) {
            transit(&e, kDead, nullptr);
            return;
        }
        if (shouldFlick(e)) {
            e.nextStateID = kFlick;
            e.legs.finishWalk();
        } else if (e.stateTimer > 10.0f) {
            e.nextStateID = kWait;
            e.legs.finishWalk();
        }
        e.stateTimer += frameTime();
        if (keyOf(e) != kAnimEnd) return;
        if (e.legs.isWalkFinished())
            transit(&e, e.nextStateID, nullptr);
        else
            e.startAnim(Motion::kWalk, false);
    }
};

struct ItemWalkState : State {
    ItemWalkState() : State(kItemWalk, "itemwalk") {}
    void init(EnemyBase* enemy, void*) override { startWalking(boss(enemy), Motion::kItemWalk); }
    void exec(EnemyBase* enemy) override {
        Obj& e = boss(enemy);
        e.chooseWalkTarget();
        if (e.isDead()) {
            transit(&e, kDead, nullptr);
            return;
        }
        const bool armed = e.holdsWeapon();
        if (e.playingAnim() == Motion::kItemWalk && !armed) {
            e.setColours(false);
            e.startAnim(Motion::kDropItem, true);
        } else if (shouldFlick(e) || e.approachCheck()) {
            e.nextStateID = armed ? kPreAttack : kFlick;
            e.legs.finishWalk();
        } else if (e.stateTimer > 10.0f) {
            e.nextStateID = armed ? kItemWait : kWait;
            e.legs.finishWalk();
        }
        e.stateTimer += frameTime();
        // Stopped legs mean the stop asked for above has come.
        if (e.nextStateID >= 0 && e.legs.isWalkFinished()) {
            transit(&e, e.nextStateID, nullptr);
            return;
        }
        if (keyOf(e) == kAnimEnd) e.startAnim(e.holdsWeapon() ? Motion::kItemWalk : Motion::kWait, false);
    }
};

} // namespace

FSM::~FSM() {
    for (EnemyState<StateID>* state : owned) delete state;
}

void FSM::init(EnemyBase*) {
    for (EnemyState<StateID>*& state : owned) {
        delete state;
        state = nullptr;
    }
    create(kStateCount);
    owned[kDead] = new DeadState;
    owned[kStay] = new StayState;
    owned[kLand] = new LandState;
    owned[kWait] = new WaitState;
    owned[kItemWait] = new ItemWaitState;
    owned[kFlick] = new FlickState;
    owned[kPreAttack] = new PreAttackState;
    owned[kAttack] = new AttackState;
    owned[kPutItem] = new PutItemState;
    owned[kDropItem] = new DropItemState;
    owned[kWalk] = new WalkState;
    owned[kItemWalk] = new ItemWalkState;
    for (EnemyState<StateID>* state : owned) registerState(state);
}

} // namespace Game::BigTreasure
