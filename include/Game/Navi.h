// The captain, as far as his squad sees him: where he stands and faces, his
// stick and rest, the trail he leaves and the formation plate he drags. His
// walking, states, whistle and throws come with the captains' own module.
#pragma once

#include <cstdint>

#include "Game/Creature.h"
#include "Game/Footmarks.h"
#include "Game/gameCPlate.h"
#include "Parameters.h"

class Controller;

namespace Game {

// "Navi::Parms", the two values the squad reads.
struct NaviParms : Parameters {
    NaviParms();

    Parm<float> mNeutralStick;  // p043: at most this long the stick counts as neutral
    Parm<float> mZibbiPatience; // p049: seconds of rest before the squad grows bored
};

class Navi : public Creature {
public:
    static constexpr int kPlateSlots = 500;
    static constexpr int kTrailPoints = 16;
    // The stick counts as steering once it leaves this radius.
    static constexpr float kSteeringStick = 0.05f;
    // A new trail point at most every this many game frames.
    static constexpr int kTrailInterval = 10;
    enum StateID : int { kStateNone = -1, kStateFollow = 1 };

    explicit Navi(uint16_t index = 0);
    ~Navi() override;
    Navi(const Navi&) = delete;
    Navi& operator=(const Navi&) = delete;

    Vector3f getPosition() override { return mPosition; }
    void onSetPosition(const Vector3f& position) override;
    float getFaceDir() override { return mFaceDir; }
    Vector3f getVelocity() override { return velocity; }
    Footmarks* getFootmarks() override { return &mFootmarks; }

    int getStateID() const { return mStateID; }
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

    uint16_t mNaviIndex;
    Controller* mController = nullptr;
    Vector3f mPosition;
    float mFaceDir = 0.0f;
    Vector3f mStick;
    bool mSteering = false;
    bool mIdle = false;
    float mIdleTime = 0.0f;
    int mStateID = kStateNone;
    Creature* mCarriedBy = nullptr; // the pellet whose body he is
    bool mTouchCallBlock = false;
    NaviParms mParms;
    Footmarks mFootmarks;
    CPlate mPlate;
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
