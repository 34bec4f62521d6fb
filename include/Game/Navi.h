// The captain, as far as his squad sees him: his index, stick and rest, the
// trail he leaves and the formation plate he drags, the few parameters the
// Zibbis read and his current state id. He walks on the same body as the
// Zibbis; his own frame, states, whistle, throws and parameter file come with
// the captains' module.
#pragma once

#include <cstdint>

#include "Game/FakeZibbi.h"
#include "Game/StateMachine.h"
#include "Game/Footmarks.h"
#include "Game/gameCPlate.h"
#include "Parameters.h"
#include "Vector3.h"

class Controller;

namespace Game {

// What the interactions hand the captain's states: the flick (12) its
// sender, push and damage, the follow state (1) its flag, the fall (15) its
// integer.
struct NaviFlickArg : StateArg {
    NaviFlickArg(Creature* sender_, const Vector3f& velocity_, float damage_)
        : sender(sender_), velocity(velocity_), damage(damage_) {}
    Creature* sender;
    Vector3f velocity;
    float damage;
};
struct NaviFollowArg : StateArg {
    explicit NaviFollowArg(uint8_t flag_) : flag(flag_) {}
    uint8_t flag;
};
struct NaviFallMeckArg : StateArg {
    explicit NaviFallMeckArg(int value_) : value(value_) {}
    int value;
};

// "Navi::Parms", the two values the squad reads.
struct NaviParms : Parameters {
    NaviParms();

    Parm<float> mNeutralStick;  // p043: at most this long the stick counts as neutral
    Parm<float> mZibbiPatience; // p049: seconds of rest before the squad grows bored
};

class Navi : public FakeZibbi {
public:
    static constexpr int kPlateSlots = 500;
    static constexpr int kTrailPoints = 16;
    // The stick counts as steering once it leaves this radius.
    static constexpr float kSteeringStick = 0.05f;
    // A new trail point at most every this many game frames.
    static constexpr int kTrailInterval = 10;
    // The follow state: following the other captain.
    static constexpr int kStateFollow = 1;

    explicit Navi(int16_t index = 0);
    ~Navi() override;
    Navi(const Navi&) = delete;
    Navi& operator=(const Navi&) = delete;

    const char* getCreatureName() override { return "Navi"; }
    // The interaction's common reaction, then the captain's.
    bool stimulate(Interaction& interaction) override;
    Footmarks* getFootmarks() override { return mFootmarks; }

    int getStateID() const { return mStateID; }
    bool isInvincible() const { return mInvincible; }
    // While he himself is carried as a pellet's body.
    bool isCarried() const { return mCarriedBy != nullptr; }

    // One frame of the stick: steering beyond kSteeringStick; the rest time
    // runs while it is neutral and starts again when it leaves neutral.
    void setStick(const Vector3f& stick, float frameTime);
    bool isStickNeutral() const { return mStick.length() <= mParms.mNeutralStick.value; }
    // The per-frame trail point and plate move of his update, the plate
    // shaped for the squad it holds.
    void updateTrail();
    void updatePlate();

    // Until the captain's states come: a transit sets the state id and keeps
    // the flick's sender (a koke-damage entered from a flick keeps it too);
    // damage is summed as taken.
    void transit(int id, StateArg* arg) {
        if (id == kStateFlick && arg) mStateSender = static_cast<NaviFlickArg*>(arg)->sender;
        mStateID = id;
    }
    void addDamage(float damage, bool = false) { mDamageTaken += damage; }
    static constexpr int kStateWalk = 0;
    static constexpr int kStateFlick = 12;
    static constexpr int kStatePressed = 14;
    static constexpr int kStateFallMeck = 15;
    static constexpr int kStateKokeDamage = 16;
    static constexpr int kStateSarai = 17;
    Creature* mStateSender = nullptr;
    float mDamageTaken = 0.0f;

    int16_t mIndex;
    Controller* mController = nullptr;
    Vector3f mStick;
    bool mSteering = false;
    bool mIdle = false;
    float mIdleTime = 0.0f; // seconds with a neutral stick
    bool mInvincible = false;
    int mStateID = -1;
    Creature* mCarriedBy = nullptr; // the pellet whose body he is
    bool mTouchCallBlock = false;
    NaviParms mParms;
    Footmarks* mFootmarks;
    CPlate* mPlate;

    // The captain's throw heights the Zibbis read.
    float mThrowHeightMin = 75.0f;     // p025
    float mThrowHeightYellow = 115.0f; // p054
    float mThrowHeightBlack = 30.0f;   // q000
    float mThrowHeightWhite = 75.0f;   // q001
};

// The two captains.
class NaviMgr {
public:
    Navi* getActiveNavi();

    Navi* mNavis[2] = {};
};

// The captain manager of the running section; none outside game sections.
extern NaviMgr* naviMgr;

} // namespace Game
