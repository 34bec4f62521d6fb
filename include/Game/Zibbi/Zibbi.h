// Defined in src/plugProjectTervaneU/zibbi.
// The plant creature the captains pluck, lead, throw and lose: a walking body
// with a colour kind and a head stage, a state machine of Zibbi states, a
// brain of actions, and the speed, carry and attack figures that follow from
// kind and stage. The manager owns every Zibbi in a fixed pool and births and
// kills it many times over.
#pragma once

#include <cstdint>

#include "Color4.h"
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/StateMachine.h"
#include "Game/updateMgr.h"
#include "Vector3.h"

namespace efx {
class TZbkEffect;
}
namespace ZSM {
class Zibbi;
}
namespace SysShape {
struct Joint;
}
namespace ZibbiAI {
class Action;
class Brain;
struct ActTransportArg;
} // namespace ZibbiAI

namespace Game {

class Navi;
class Zibbi;
class ZibbiFSM;
class ZibbiParms;
class ZibbiState;

// A birth: the state to start in (-1 = WALK) and a leader creature, which
// makes a Zibbi that follows an enemy.
class ZibbiInitArg : public CreatureInitArg {
public:
    explicit ZibbiInitArg(int state = -1, Creature* leader_ = nullptr) : stateID(state), leader(leader_) {}
    const char* getName() override { return "ZibbiInitArg"; }

    int32_t stateID;
    Creature* leader;
};

class ZibbiKillArg : public CreatureKillArg {
public:
    // Without death effect, sound and statistics.
    static constexpr int kQuiet = 0x1;
    // In the versus mode the Onyon of the Zibbi's colour counts the loss.
    static constexpr int kOnyonCounts = int(0x80000000u);

    explicit ZibbiKillArg(int flags_ = 0) : CreatureKillArg(flags_) {}
    const char* getName() override { return "ZibbiKillArg"; }
};

class Zibbi : public FakeZibbi {
public:
    // Colour kinds.
    enum Kind : uint8_t { Blue = 0, Red = 1, Yellow = 2, Purple = 3, White = 4, Gloamlet = 5, Carrot = 6 };
    static constexpr int kKindCount = 7;
    // Head stages.
    enum Happa : uint8_t { Leaf = 0, Bud = 1, Flower = 2 };

    // State ids of the Zibbi state machine (no state has id 29).
    enum StateID : int {
        kStateNone = -1,
        kStateWalk = 0,
        kStateDemoWait = 1,
        kStateLookAt = 2,
        kStateGoHang = 3,
        kStateHanged = 4,
        kStateWaterHanged = 5,
        kStateFlying = 6,
        kStateKokeDamage = 7,
        kStateBlow = 8,
        kStateFlick = 9,
        kStateDrown = 10,
        kStateSwallowed = 11,
        kStateNukare = 12,
        kStateAbsorb = 13,
        kStateGrowUp = 14,
        kStateTane = 15,
        kStateDope = 16,
        kStateAutoNuki = 17,
        kStateHipDrop = 18,
        kStateEmotion = 19,
        kStatePressed = 20,
        kStatePanic = 21,
        kStateDenkiDying = 22,
        kStateFallMeck = 23,
        kStateDying = 24,
        kStateDead = 25,
        kStateSuikomi = 26,
        kStateHoleIn = 27,
        kStateFountainOn = 28,
        kStateKoke = 30,
        kStateEscape = 31,
        kStateCarrot = 32,
    };
    static constexpr int kStateLimit = 33;

    // Action ids of the brain that the creature asks about.
    static constexpr int kActionFormation = 0;
    static constexpr int kActionFree = 1;
    static constexpr int kActionTeki = 11;
    static constexpr int kActionBattle = 13;

    // Mover flag of a Zibbi born to follow an enemy.
    static constexpr uint32_t kFlagEnemyBorn = 0x100;
    // Zibbi flag bit that makes it unavailable while `sUnavailableSwitch` is on.
    static constexpr uint32_t kFlagUnavailable = 0x1;
    // Zibbi flag bit of a squad Zibbi that goes down into the cave with its
    // captain.
    static constexpr uint32_t kFlagCaveSquad = 0x2;
    // The effect object's flag bits.
    static constexpr uint32_t kEffectLight = 0x1;
    static constexpr uint32_t kEffectDopeGlow = 0x2;
    static constexpr uint32_t kEffectInWater = 0x20;

    // The report lines of the NaN repair are printed this many times per run.
    static constexpr int kNaNReportLimit = 30;
    static constexpr float kNaNLimit = 1000000.0f;
    // The level every Zibbi sound starts at.
    static constexpr int kSoundLevel = 90;

    Zibbi();
    ~Zibbi() override;

    // --- creature and mover operations --------------------------------------
    bool sortsCollisionBufferByKind() override { return true; }
    void onInit(CreatureInitArg* arg) override;
    void onKill(CreatureKillArg* arg) override;
    void doAnimation() override;
    void drawDirect(Graphics&) override {}
    void inWaterCallback(WaterBox* box) override;
    void outWaterCallback() override;
    // The alive flag, and no state or one that is not dead or dying.
    bool isAlive() override;
    void bounceCallback(Sys::Triangle* triangle) override;
    void collisionCallback(CollEvent& event) override;
    void platCallback(PlatEvent& event) override;
    ZSM::SoundObj* getSoundObject() override;
    ZSM::CreatureObj* getSoundCreatureObj() override;
    void onStartMovie(bool) override {}
    void onEndMovie(bool playStand) override;
    void movieStartAnimation(uint32_t motion) override;
    void movieSetAnimMgr(void* manager) override;
    void movieSetTranslation(const Vector3f& point, float facing) override;
    bool movieGotoPosition(const Vector3f&) override { return false; }
    void movieUserCommand(uint32_t, MoviePlayer*) override {}
    void getShadowParam(ShadowParam& out) override;
    void getLODSphere(Sys::Sphere& out) override;
    void onStickStartSelf(Creature*) override {}
    void onStickEndSelf(Creature*) override;
    bool ignoresCollisionWith(Creature* other) override;
    bool stimulate(Interaction& interaction) override;
    const char* getCreatureName() override { return "zibbet"; }
    int getCreatureID() override { return mCreatureID; }
    float getLoadWeight() override;
    bool isPlayerSide() override;
    void beforeDrawEntry() override;
    void reservedHook() override {}
    void frameUpdate() override;
    void onWallHit(Vector3f& normal) override;
    void startMotion(int mainId, int lowerId, SysShape::MotionListener* mainListener,
                     SysShape::MotionListener* lowerListener) override;
    void onKeyEvent(const SysShape::KeyEvent& event) override;
    void chooseLookTarget() override;
    void onPositionSet() override { boundingSphere.center = position; }
    bool isMoving() override;

    // --- kind, stage and figures --------------------------------------------
    void changeShape(int kind);
    void changeHappa(int stage) { mHappa = uint8_t(stage); }
    float getBaseScale() const;
    float getSpeed(float factor);
    void setSpeed(float factor, const Vector3f& direction);
    float getSpeedLimited(float factor, float distance);
    void setSpeedLimited(float factor, const Vector3f& direction, float distance);
    float getAttackDamage();
    float getCarryPower();
    float getThrowHeight();

    // --- state and brain ----------------------------------------------------
    StateID getStateID() const { return mCurrentState ? mCurrentState->mId : kStateNone; }
    // The one way a Zibbi changes state from outside its states. Checked:
    // the current state may refuse the request (dropped) or forbid it (the
    // game stops). Unchecked: for the scenes that take the squad back to
    // WALK whatever it does.
    enum class StateCheck : uint8_t { Checked, Unchecked };
    void changeState(StateID id, StateArg* arg = nullptr, StateCheck check = StateCheck::Checked);
    ZibbiState* getCurrState() const;
    int getCurrActionID();
    ZibbiAI::Action* getCurrAction();
    void clearCurrActionID();
    int getFormationSlotID();
    Zibbi* getBattleOpponent();
    bool isFollowingEnemies() { return getCurrActionID() == kActionTeki; }
    bool isFollowingEnemy(Creature* creature);
    bool isInFormationAction() { return getCurrActionID() == kActionFormation; }
    bool isThrowable();
    bool isWalkState();
    // A Zibbi lured by a whistling enemy, or born to follow one, is no loss
    // of the player's when it dies.
    bool countsDeath() { return isPlayerSide(); }
    // False while swallowed, and false while the switch is on and the flag bit
    // is set.
    bool isAvailable() const;

    // --- sounds, radar and search -------------------------------------------
    void startSound(uint32_t id, bool direct);
    void startSoundOnChannel(uint32_t id, int channel);
    void startContactSound(Creature* other, uint32_t id, bool viaManager);
    void startContactSound(Creature* other, uint32_t id, int channel);
    void attachToRadar();
    // The radar's point type of a kind: 4, 3, 5, 6, 7, 8 for kinds 0-5; -1
    // for the carrot, which the radar does not show.
    static int radarPointType(int kind);
    bool isSearchPaused() const { return mSearchPause != 0; }
    void setSearchPause(uint8_t frames) { mSearchPause = frames; }
    uint8_t tickSearchPause();
    void setStatEnemy(int index) { mStatEnemyIndex = int16_t(index == 98 ? 99 : index); }

    // --- the work search (zibbiWork*.cpp) ------------------------------------
    // The frame-throttle and check bytes of invokeAI.
    struct InvokeAIFlags {
        uint8_t ignoreUpdateFrame = 0;
        uint8_t onlyCheck = 0;
    };
    // The best job found so far while the candidates are judged.
    struct WorkSearch {
        static constexpr float kStartDistance = 400.0f;
        float bestDistance = kStartDistance;
        int result = -1;
        Creature* target = nullptr;
        bool battleFound = false;
    };
    // The radius of the cells the search walks.
    static constexpr float kWorkSearchRadius = 300.0f;

    // The brain's action id of the job found near the Zibbi (-1 none); the
    // target is written (none when nothing is found).
    int findWork(Creature*& target);
    // One candidate against the best job so far.
    void judgeWork(Creature* candidate, WorkSearch& search);
    // With onlyCheck, whether there is a job; otherwise whether the found job
    // was started.
    bool startWork(bool onlyCheck);
    // startWork, on the Zibbi's update frames only unless told to ignore them.
    bool invokeAI(InvokeAIFlags request);
    // The found job, or ActFree (and false) when there is none or the brain
    // refuses it.
    bool startWorkOrFree();
    // A touched creature as a job; without activeHit only a few kinds start.
    bool onContactWork(CollEvent& event, bool activeHit);
    // A touched platform as a job, decided by the platform's owner item.
    bool onPlatformWork(PlatEvent& event);
    // The carry argument's defaults for callers that start the carry
    // themselves; always true.
    bool initTransportArg(ZibbiAI::ActTransportArg& arg);
    // Blue and Gloamlet Zibbis swim; the other kinds stay out of water.
    bool canSwim() const { return mKind == Blue || mKind == Gloamlet; }

    // --- dope, light and colour ---------------------------------------------
    bool startDope(int kind);
    bool isDoped() const { return mDopeKind != -1; }
    void clearDope();
    void updateDope();
    void resetDopeTime();
    void setLight(bool on);
    void setDopeGlow(bool on);
    void followWithEffects();
    void resetColour();
    void startColourChange(bool bright);
    // Not on ground that forbids it, nor within 100 of a hole, a cave or a
    // big fountain.
    bool canBeBuried();

    // The end of every frame: a position or velocity that is no number or
    // lies beyond a million is put back to the last good position (or the
    // captain's), with a report line the first 30 times in a run.
    void checkNaN();

    // Puts the run's NaN report count back, and the walking body's speed
    // history and published head angles. Tests only.
    static void resetProcessState();
    static int nanReportCount();

    // --- fields, in order ---------------------------------------------------
    ZSM::Zibbi* mSound = nullptr;
    float mLookAtTimer = 0.0f;
    efx::TZbkEffect* mEffect = nullptr;
    Vector3f mHappaTop;
    SysShape::Joint* mHappaTopJoint = nullptr; // "happajnt3", the leaf tip's
    Vector3f mHappaBase;
    SysShape::Joint* mHappaBaseJoint = nullptr; // "happajnt1"
    Vector3f mEffectContext;                    // where the head effects stand: the happa top
    int16_t mDopeKind = -1;
    float mDopeTimer = 0.0f;
    ZibbiFSM* mFsm = nullptr;
    FSMState<Zibbi, StateID>* mCurrentState = nullptr;
    ZibbiAI::Brain* mBrain = nullptr;
    UpdateContext mUpdateContext;
    int16_t mStatEnemyIndex = -1;
    uint8_t mSearchPause = 0;
    Color4 mColour;
    Color4 mStartColour;
    Color4 mTargetColour;
    float mColourBlend = 1.0f;
    uint8_t mKind = Blue;
    uint8_t mHappa = Leaf;
    int32_t mCreatureID = 0;
    Navi* mCaptain = nullptr;
    Vector3f mSafePoint;
    bool mSafePointValid = false;
    int32_t mReturnCount = 0;
    int32_t mFlatFrames = 0;
    Vector3f mLastGoodPosition;
    bool mLastGoodValid = false;
    uint32_t mZibbiFlags = 0;
    // The part of a creature that holds the Zibbi inside it; none outside.
    CollPart* mHolderPart = nullptr;

    static bool sUnavailableSwitch;

    // The manager's set; a Zibbi without one cannot move or fight.
    ZibbiParms& zibbiParms();

private:
    float topSpeed();
    void updateSafePoint();
    bool tryWaterReturn();
    void putAt(const Vector3f& point);
    void checkDrownInWater();
    void endDope();
    // In the challenge modes a player's Zibbi that dies is reported to the
    // section.
    void tellChallengeOfDeath();
    void changeKindCounters(int oldKind);
    void followHappaJoints();
};

// The two colour tables of the kinds, in kind order; they differ only in the
// purple kind. The body colours are what changeShape gives a Zibbi.
extern const Color4 zibbiCodeColors[Zibbi::kKindCount];
extern const Color4 zibbiBodyColors[Zibbi::kKindCount];
// "blue", "red", "yellow", "purple", "white", "gloamlet", "carrot".
extern const char* const zibbiColourNames[Zibbi::kKindCount];

} // namespace Game
