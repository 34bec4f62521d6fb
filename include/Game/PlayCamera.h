// The camera that follows one captain in play: it orbits a point near him at
// a distance, a turn about the vertical (azimuth) and an elevation taken from
// one of six settings (Near, Mid or Far at Low or High) or from the zoom
// view, reads his pad for zoom, height, turn and re-centre, lifts itself over
// walls and slopes behind him, eases every value towards its goal, shakes on
// request and builds the view. The headset's view in VR play and a
// first-person view from his eyes take its place when they apply.
#pragma once

#include <cstdint>

#include "Camera.h"
#include "Vector3.h"

namespace Game {

class CameraParms;
class VibrationParms;
class Navi;

class PlayCamera : public LookAtCamera {
public:
    enum ZoomLevel : int32_t { kNear = 0, kMid = 1, kFar = 2 };
    enum Height : int32_t { kLow = 0, kHigh = 1 };

    // The pad's requests of one frame, as bits.
    enum Input : uint32_t {
        kInputNextZoom = 0x1,
        kInputToggleHeight = 0x2,
        kInputRecentre = 0x4,
        kInputTurn = 0x8,
        kInputZoomViewStart = 0x10,
        kInputZoomViewHeld = 0x20,
        kInputZoomViewEnd = 0x40,
    };

    // The three shake kinds, in the order their records are kept.
    enum ShakeKind { kShakeRoll = 0, kShakeVertical = 1, kShakeDistance = 2, kShakeKinds = 3 };

    // The zoom button held this long turns on the zoom view.
    static constexpr float kZoomViewHold = 1.0f;
    static constexpr uint32_t kSoundZoomView = 6280;
    static constexpr uint32_t kSoundSettingChange = 6159;
    static constexpr float kFirstPersonNear = 3.0f;
    static constexpr float kFirstPersonEyeHeight = 25.0f;
    static constexpr float kPitchMin = -1.2f;
    static constexpr float kPitchMax = 1.0f;
    static constexpr float kWheelFactorMin = 0.45f;
    static constexpr float kWheelFactorMax = 2.5f;

    // What the camera manager copies from one captain's camera into the
    // other's when the followed captain changes.
    struct State {
        float distance;
        float azimuth;
        float elevation;
        float fieldOfView;
        float nearZ;
        float farZ;
        float centreX, centreY, centreZ;
        int32_t zoomLevel;
        int32_t height;
    };

    explicit PlayCamera(Navi* captain);
    ~PlayCamera() override;

    void setCameraParms(CameraParms* parms) { mCameraParms = parms; }
    void setVibrationParms(VibrationParms* parms) { mVibrationParms = parms; }

    // Captain and both parameter sets must be set (fatal otherwise): the
    // Mid(Low) setting, behind the captain, settled at once.
    void init();
    void doUpdate() override;
    void updateMatrix() override;
    bool isZoomView();
    // Sets both azimuths and rebuilds the view.
    void setAngle(float angle);
    void loadCurrentSetting();
    // 1: the zoom view's goals (without its sound); any other kind: those of
    // Near(Low). The setting itself stays.
    void setSpecialSetting(int kind);
    // The camera starts following this captain anew; with `turnBehind` its
    // goal azimuth puts it behind him as seen from his cursor.
    void startChange(bool turnBehind);
    void saveState(State& out) const;
    void loadState(const State& in);
    // After loadState: the previous view kept, the projection and culling
    // planes brought up to date.
    void refreshMatrices();
    bool isVibrating() const;
    // Types 0-26 the vertical kind by strength, speed and time; 27 the hard
    // vertical; 28 the distance kind; 29 the roll kind. `strength` 0..1.
    // Another type is not a shake and is ignored.
    void startVibration(int type, float strength);
    // The camera manager's shake hook for special cameras; the play camera
    // is shaken through the form above.
    void startVibration(int) override {}
    Vector3f getLookAtPosition() const { return mTarget; }

    // The two tables of the camera's unit, per player: the first-person
    // pitch (radians) and the mouse wheel's distance factor.
    static float firstPersonPitch(int player);
    static float wheelFactor(int player);
    // Both tables back to their start (-0.15 and 1.0). Tests only.
    static void resetPlayerTablesForTest();

    struct Shake {
        float speed = 0.0f; // radians of phase per second
        float output = 0.0f;
        float phase = 0.0f;
        float elapsed = 0.0f;
        float duration = 0.0f;
        float strength = 0.0f;
        float amplitude = 0.0f;
    };

    Navi* mCaptain;
    uint32_t mChanging = 0;
    int32_t mZoomLevel = kMid;
    int32_t mHeight = kLow;
    float mDistance = 100.0f;
    float mGoalDistance = 100.0f;
    float mAzimuth = 0.0f;
    float mGoalAzimuth = 0.0f;
    float mElevation = 0.0f;
    float mGoalElevation = 0.0f;
    float mGoalFieldOfView = 30.0f;
    float mGoalNear = 1.0f;
    float mGoalFar = 12800.0f;
    float mTargetOffset = 0.0f;
    float mCaptainWeight = 0.0f;
    float mDetachedDistance = 0.0f;
    float mTurnSpeed = 0.0f;
    float mFollowTimer = 0.0f;
    float mZoomHoldTime = 0.0f;
    Vector3f mGoalCentre;
    bool mShakeActive[kShakeKinds] = {};
    Shake mShakes[kShakeKinds];
    uint32_t mInput = 0; // this frame's requests
    bool mControlEnabled = true;
    bool mCollisionArmed = false;
    CameraParms* mCameraParms = nullptr;
    VibrationParms* mVibrationParms = nullptr;

private:
    struct Setting {
        float distance, elevationDegrees, fieldOfView, nearZ, farZ, offset, weight, detached;
    };
    void loadGoals(const Setting& setting);
    Setting settingAt(int index) const; // CameraParms::Step order
    Setting currentSetting() const;
    Setting zoomViewSetting() const;

    uint32_t readInput();
    void applySettingInput(uint32_t input);
    void updateTurn();
    void updateTargetPosition();
    void updateElevationCollision(uint32_t input);
    float collisionAngle(float baseDegrees, float probeLength);
    void updateBlend(uint32_t input);
    void updateWheelFactor();
    void updateShakes();
    bool updateChanging();
    void buildOrbitView();
    void buildFirstPersonView();
    void startShake(int kind, float amplitude, float speed, float duration, float strength);

    bool hasPad() const;
    int player() const;
    bool firstPersonApplies() const;
    float behindCaptain() const;
};

} // namespace Game
