// The captain's orbit camera: its settings, the pad's requests, the turn and
// re-centre, the orbit centre over the squad, the wall and slope lift, the
// easing of every value and the choice of view (headset, first person,
// orbit). Its shakes are in playCameraShake.cpp.
#include "Game/PlayCamera.h"

#include <algorithm>
#include <cmath>

#include "Controller.h"
#include "Game/CameraParms.h"
#include "Game/GameSystem.h"
#include "Game/Map/MapMgr.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/gameCPlate.h"
#include "Game/hooks/coop.h"
#include "Game/hooks/settings.h"
#include "Game/hooks/vr_view.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysShape/hooks/vr_controls.h"
#include "hooks/sound.h"
#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_input.h"
#include "playCameraTime.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr const char* kPlayCameraSource = "plugProjectBrasselU/playCamera";
constexpr uint32_t kButtonZ = 0x10;
constexpr uint32_t kButtonR = 0x20;
constexpr uint32_t kButtonL = 0x40;
constexpr float kDegrees = 0.017453292f;
constexpr float kLookTurnScale = 3.2f;
constexpr float kWheelStep = 0.08f;
constexpr float kLTriggerTurn = 0.1f;
// The zoom view's centre keeps this much of its gap per base tick.
constexpr float kZoomViewCentreKeep = 0.825f;
constexpr int kProbeSteps = 15;

// Thresholds under which a change of captain counts as settled.
constexpr float kSettledAngle = 0.1f;
constexpr float kSettledDistance = 10.0f;
constexpr float kSettledFieldOfView = 1.0f;
constexpr float kSettledCentre = 50.0f;
// The low-height lift waits for the elevation to come this close.
constexpr float kArmElevation = 0.1f;

// The zoom view's fixed goals beside its three parameters.
constexpr float kZoomViewOffset = 10.0f;
// So heavy that the squad hardly moves the zoom view's centre: against 100 members the captain
// still holds 1000 / 1100, about 91 percent, of the mean.
constexpr float kZoomViewWeight = 1000.0f;
constexpr float kZoomViewDetached = 27.5f;
constexpr float kDefaultNear = 1.0f;
constexpr float kDefaultFar = 12800.0f;

// Kept outside the camera and indexed by player, so the first-person pitch and the wheel factor
// outlive any one camera and are not reset by init.
struct PlayerTables {
    float pitch[2] = {-0.15f, -0.15f};
    float wheel[2] = {1.0f, 1.0f};
} g_players;

float clampf(float v, float lo, float hi) { return std::min(hi, std::max(lo, v)); }

// One axis rotation from the shared sine table.
Matrix34f axisRotation(int axis, float angle) {
    Vector3f r;
    (axis == 0 ? r.x : axis == 1 ? r.y : r.z) = angle;
    Matrix34f m;
    m.makeTR(Vector3f(), r);
    return m;
}

Matrix34f translation(const Vector3f& t) {
    Matrix34f m;
    m.makeT(t);
    return m;
}

// The product of the matrices, the first one leftmost.
Matrix34f product(std::initializer_list<Matrix34f> factors) {
    Matrix34f out;
    for (const Matrix34f& f : factors) {
        // The result goes to a separate matrix so that the multiplication does not overwrite a
        // factor it is still reading.
        Matrix34f next;
        pc_mtx_concat(out.m, f.m, next.m);
        out = next;
    }
    return out;
}

} // namespace

PlayCamera::PlayCamera(Navi* captain) : mCaptain(captain) {
    mFieldOfView = 30.0f;
    mNear = kDefaultNear;
    mFar = kDefaultFar;
}

PlayCamera::~PlayCamera() {}

float PlayCamera::firstPersonPitch(int player) { return g_players.pitch[player == 1 ? 1 : 0]; }
float PlayCamera::wheelFactor(int player) { return g_players.wheel[player == 1 ? 1 : 0]; }
void PlayCamera::resetPlayerTablesForTest() { g_players = PlayerTables{}; }

bool PlayCamera::hasPad() const { return mCaptain && mCaptain->mController; }

int PlayCamera::player() const { return hasPad() && mCaptain->mController->getPort() == 1 ? 1 : 0; }

// The arctangent of captain minus cursor: the camera behind him as seen
// from his cursor; not wrapped, so it may be negative.
float PlayCamera::behindCaptain() const {
    // For a cursor offset of (10, 0, 0) this is atan2(-10, 0), or -pi/2, and buildOrbitView then
    // puts the eye on the minus x side, opposite the cursor.
    const Vector3f& toCursor = mCaptain->whistle.offset;
    return tableAtan2(-toCursor.x, -toCursor.z);
}

bool PlayCamera::firstPersonApplies() const { return settings_first_person_active(player()) && !moviePlays(); }

// ---------------------------------------------------------------- settings

PlayCamera::Setting PlayCamera::settingAt(int index) const {
    const CameraParms::Zoom& z = mCameraParms->zoom[index];
    return {z.distance.value, z.angle.value,  z.fov.value,    z.nearClip.value,
            z.farClip.value,  z.offset.value, z.weight.value, z.detached.value};
}

// The table holds three zoom levels for each height, so height 1 with level 2 reads entry 5. Both
// members must stay in range, as the index is not checked here.
PlayCamera::Setting PlayCamera::currentSetting() const { return settingAt(mHeight * 3 + mZoomLevel); }

PlayCamera::Setting PlayCamera::zoomViewSetting() const {
    const CameraParms& p = *mCameraParms;
    return {p.zoomDistance.value, p.zoomAngle.value, p.zoomFov.value, kDefaultNear,
            kDefaultFar,          kZoomViewOffset,   kZoomViewWeight, kZoomViewDetached};
}

// Distance, angle, field of view and clip planes become goals that updateBlend eases toward.
// Offset, weight and detached distance take effect at once, but only through the goal centre,
// which is eased in its turn.
void PlayCamera::loadGoals(const Setting& s) {
    mGoalDistance = s.distance;
    mGoalElevation = s.elevationDegrees * kDegrees;
    mGoalFieldOfView = s.fieldOfView;
    mGoalNear = s.nearZ;
    mGoalFar = s.farZ;
    mTargetOffset = s.offset;
    mCaptainWeight = s.weight;
    mDetachedDistance = s.detached;
}

void PlayCamera::loadCurrentSetting() {
    // A press of R also passes through here by way of the zoom step, so the hold for the zoom view
    // is counted from the frame after the press. Toggling the height while R is held restarts the
    // count too.
    mZoomHoldTime = 0.0f;
    loadGoals(currentSetting());
}

void PlayCamera::setSpecialSetting(int kind) {
    loadGoals(kind == 1 ? zoomViewSetting() : settingAt(CameraParms::kNearLow));
}

// ---------------------------------------------------------------- lifecycle

void PlayCamera::init() {
    if (!mCaptain || !mCameraParms || !mVibrationParms) QUTException::panic(kPlayCameraSource, __LINE__, "Z2Assert");
    mZoomHoldTime = 0.0f;
    mChanging = 0;
    mZoomLevel = kMid;
    mHeight = kLow;
    mControlEnabled = true;
    loadCurrentSetting();
    // Must follow the loading of the setting, whose offset, weight and detached distance it uses.
    // The current values are then copied from the goals, so the camera starts in place instead of
    // easing in.
    updateTargetPosition();
    mDistance = mGoalDistance;
    mAzimuth = mGoalAzimuth = normalizeAngle(mCaptain->getFaceDir() + kPi);
    mNear = mGoalNear;
    mFar = mGoalFar;
    mElevation = mGoalElevation;
    mTarget = mGoalCentre;
    mFieldOfView = mGoalFieldOfView;
    updateMatrix();
}

void PlayCamera::setAngle(float angle) {
    // Setting the goal along with the current angle keeps updateBlend from turning the camera
    // back.
    mAzimuth = mGoalAzimuth = angle;
    updateMatrix();
}

void PlayCamera::startChange(bool turnBehind) {
    // While this is set the pad's requests are ignored and the view eases from where it is to the
    // new goals; updateChanging clears it. Without turnBehind the present azimuth becomes the
    // goal, so the camera does not swing.
    mChanging = 1;
    mZoomHoldTime = 0.0f;
    loadCurrentSetting();
    updateTargetPosition();
    mGoalAzimuth = turnBehind ? behindCaptain() : mAzimuth;
    updateMatrix();
    setProjection();
}

void PlayCamera::saveState(State& out) const {
    out = State{mDistance, mAzimuth,  mElevation, mFieldOfView, mNear,  mFar,
                mTarget.x, mTarget.y, mTarget.z,  mZoomLevel,   mHeight};
}

// Restores the eased values and the choice of zoom and height but no goals, so the next updates
// ease toward whatever goals are set unless a setting is loaded as well.
void PlayCamera::loadState(const State& in) {
    mDistance = in.distance;
    mAzimuth = in.azimuth;
    mElevation = in.elevation;
    mFieldOfView = in.fieldOfView;
    mNear = in.nearZ;
    mFar = in.farZ;
    mTarget = Vector3f(in.centreX, in.centreY, in.centreZ);
    // A setting outside the table would read past the parameter sets.
    mZoomLevel = in.zoomLevel >= kNear && in.zoomLevel <= kFar ? in.zoomLevel : kMid;
    mHeight = in.height == kHigh ? kHigh : kLow;
}

void PlayCamera::refreshMatrices() {
    // Saved before updateMatrix builds the new view, so that the former one stays available.
    mSavedViewMatrix = *getViewMatrix(false);
    updateMatrix();
    updateScaleFactors();
    updatePlanes();
}

bool PlayCamera::isZoomView() { return hasPad() && mControlEnabled && !mChanging && mZoomHoldTime >= kZoomViewHold; }

// ---------------------------------------------------------------- input

uint32_t PlayCamera::readInput() {
    if (!hasPad() || !mControlEnabled || mChanging) return 0;
    const Controller& pad = *mCaptain->mController;
    const uint32_t held = pad.getButton();
    const uint32_t pressed = pad.getTrigger();
    uint32_t input = 0;
    bool pressBits = true;
    // R works as both a press and a hold. The press steps the zoom at once; when the hold reaches
    // kZoomViewHold the start bit is sent for one frame, and the held bit on that frame and each
    // later one. While the held bit is sent, zoom and height presses are dropped.
    if (held & kButtonR) {
        if (mZoomHoldTime < kZoomViewHold) {
            mZoomHoldTime += play_camera_time::frameTime();
            if (mZoomHoldTime >= kZoomViewHold) {
                input |= kInputZoomViewStart | kInputZoomViewHeld;
                pressBits = false;
            }
        } else {
            input |= kInputZoomViewHeld;
            pressBits = false;
        }
    } else {
        // Sent only if the hold had reached the zoom view, so letting go after a short tap does
        // not reload the setting.
        if (mZoomHoldTime >= kZoomViewHold) input |= kInputZoomViewEnd;
        mZoomHoldTime = 0.0f;
    }
    if (pressBits) {
        if (pressed & kButtonR) input |= kInputNextZoom;
        if (pressed & kButtonZ) input |= kInputToggleHeight;
    }
    // The digital press wins on its own frame; on other frames the analogue value past 0.1 asks
    // for a turn, so one frame does not ask for both.
    if (pressed & kButtonL) {
        input |= kInputRecentre;
        if (settings_get_freeCamera()) Navi::resetCursorForward(mCaptain);
    } else if (pad.getButtonState().triggerLeftValue > kLTriggerTurn) {
        input |= kInputTurn;
    }
    return input;
}

void PlayCamera::applySettingInput(uint32_t input) {
    if (input & kInputZoomViewStart) {
        loadGoals(zoomViewSetting());
        zs_play_system_se(kSoundZoomView);
    }
    if (input & kInputZoomViewEnd) loadCurrentSetting();
    if (input & (kInputNextZoom | kInputToggleHeight)) {
        if (input & kInputNextZoom) mZoomLevel = mZoomLevel == kFar ? kNear : mZoomLevel + 1;
        if (input & kInputToggleHeight) {
            mHeight = mHeight == kLow ? kHigh : kLow;
            // The elevation is now far from its new goal, so the low-height lift waits again until
            // the easing has brought it close.
            mCollisionArmed = false;
        }
        zs_play_system_se(kSoundSettingChange);
        loadCurrentSetting();
    }
}

// ---------------------------------------------------------------- update

void PlayCamera::doUpdate() {
    const uint32_t input = mInput = readInput();
    applySettingInput(input);
    bool turnInput = (input & kInputTurn) != 0;
    if (input & kInputRecentre) {
        mFollowTimer = mCameraParms->turnFollowTime.value;
        if (!(input & (kInputNextZoom | kInputToggleHeight | kInputZoomViewStart))) turnInput = false;
    }
    if (turnInput && hasPad()) {
        // mTurnSpeed is an angle per frame, since updateTurn subtracts it whole. The cap is
        // therefore scaled by the frame time once, but the acceleration by the tick ratio twice:
        // once for the time it acts and once for the angle a frame covers. At ratio 0.5 a frame
        // adds a quarter as much.
        const float k = play_camera_time::tickRatio();
        const float dt = play_camera_time::frameTime();
        const float top = dt * mCameraParms->turnTopSpeed.value;
        mTurnSpeed += mCaptain->mController->getMainStick().x * mCameraParms->turnAcceleration.value * k * k;
        mTurnSpeed = clampf(mTurnSpeed, -top, top);
    }
    // The order matters: the elevation probes start from the goal centre along the goal azimuth,
    // and the blend eases toward all the goals set before it.
    updateTurn();
    updateTargetPosition();
    updateElevationCollision(input);
    updateBlend(input);
    updateShakes();
    updateChanging();
}

void PlayCamera::updateTurn() {
    if (hasPad()) {
        const int p = player();
        const float x = pc_input_take_view_yaw(p);
        const float y = pc_input_take_view_pitch(p);
        const bool firstPerson = firstPersonApplies();
        // A look turn moves the goal directly and cancels the stick's remaining speed so the two
        // do not add up. In the orbit view the captain's cursor is turned by the same angle.
        if (x != 0.0f && (firstPerson || settings_get_freeCamera())) {
            const float turn = x * kLookTurnScale;
            mGoalAzimuth = normalizeAngle(mGoalAzimuth + turn);
            mTurnSpeed = 0.0f;
            if (!firstPerson) Navi::turnCursor(mCaptain, turn);
        }
        if (firstPerson) g_players.pitch[p] = clampf(g_players.pitch[p] + y * kLookTurnScale, kPitchMin, kPitchMax);
    }
    if (mFollowTimer > 0.0f) {
        // While the timer runs the goal is set anew on each frame, so it follows a moving cursor
        // and overrides the turns made above.
        mFollowTimer -= play_camera_time::frameTime();
        mGoalAzimuth = behindCaptain();
    } else {
        mGoalAzimuth = normalizeAngle(mGoalAzimuth - mTurnSpeed);
    }
    mTurnSpeed *= play_camera_time::damping(mCameraParms->turnDamping.value);
}

// The captain weighs `mCaptainWeight` against one for each squad member; the
// mean may stray at most the detached distance from him.
void PlayCamera::updateTargetPosition() {
    const Vector3f captain = mCaptain->getPosition();
    // With weight 3 and a single member 8 units away, the mean lies 8 / 4 = 2 units from the
    // captain.
    Vector3f sum = captain * mCaptainWeight;
    float total = mCaptainWeight;
    if (CPlate* plate = mCaptain->mPlate) {
        for (void* c = plate->getStart(); c != plate->getEnd(); c = plate->getNext(c)) {
            Creature* member = plate->get(c);
            // An empty slot adds neither position nor weight, so it does not pull the mean.
            if (!member) continue;
            sum += member->getPosition();
            total += 1.0f;
        }
    }
    // No weight at all (a camera before its first setting): the captain.
    Vector3f mean = total > 0.0f ? sum / total : captain;
    const float m = distance3D(mean, captain);
    // A mean 40 units away with a limit of 10 is scaled by 0.25 and lands exactly on the limit.
    // The division is reached only when m exceeds the limit, so m is not zero for a limit of zero
    // or more.
    if (m > mDetachedDistance) mean = captain + (mean - captain) * (mDetachedDistance / m);
    mGoalCentre = mean + Vector3f(0.0f, mTargetOffset, 0.0f);
}

void PlayCamera::updateElevationCollision(uint32_t input) {
    const CameraParms& p = *mCameraParms;
    if (input & kInputZoomViewHeld) {
        // Set without a step limit, since updateBlend still eases the elevation itself.
        mGoalElevation = collisionAngle(p.zoomAngle.value, p.zoomDistance.value);
        return;
    }
    if (mHeight != kLow) return;
    if (!mCollisionArmed) {
        if (std::fabs(mElevation - mGoalElevation) < kArmElevation) mCollisionArmed = true;
        return;
    }
    const float base = mZoomLevel >= kNear && mZoomLevel <= kFar ? p.zoom[mZoomLevel].angle.value : p.zoomAngle.value;
    // Measured from the setting's own angle and not from the present goal, so the lift sinks back
    // once the ground no longer blocks the view.
    const float a = collisionAngle(base, p.collisionRadius.value);
    const float step = p.collisionSpeed.value;
    // The goal moves by at most one step a call and lands exactly on the angle instead of swinging
    // around it: a gap of 0.05 with step 0.02 goes to 0.03, then 0.01, then zero.
    if (std::fabs(a - mGoalElevation) <= step)
        mGoalElevation = a;
    else
        mGoalElevation += a > mGoalElevation ? step : -step;
}

// Probes 15 points out from the goal centre along the view's line; ground
// above a probe raises the angle to look over it.
float PlayCamera::collisionAngle(float baseDegrees, float probeLength) {
    const CameraParms& p = *mCameraParms;
    const float a = baseDegrees * kDegrees;
    float result = a;
    if (!mapMgr) return result;
    const bool inCave = gameSystemInCave();
    const float ca = tableCos(a), sa = tableSin(a);
    const float sz = tableSin(mGoalAzimuth), cz = tableCos(mGoalAzimuth);
    for (int i = 1; i <= kProbeSteps; ++i) {
        const float r = float(i) * probeLength / float(kProbeSteps);
        // This is the direction in which buildOrbitView places the eye, taken with the goal
        // azimuth, so the probes test the line the camera is easing toward.
        const Vector3f probe = mGoalCentre + Vector3f(r * ca * sz, r * sa, r * ca * cz);
        CurrTriInfo info;
        info.position = probe;
        mapMgr->getCurrTri(info);
        // The clearance asked for grows with each probe, so ground near the camera must lie
        // further below the line than ground near the centre.
        const float clearance = float(i) * p.collisionHeight.value;
        float ground;
        // In a cave a probe with no floor counts as ground at a set height above it, whereas
        // outside such a probe is skipped.
        if (inCave)
            ground = info.triangle ? info.lowestHeight + clearance : probe.y + p.noCollisionHeight.value;
        else if (info.triangle)
            ground = info.highestHeight + clearance;
        else
            continue;
        // The result starts at the base angle and can only rise. With r 100 and ground 50 above
        // the centre the angle is atan2(50, 100), about 26.6 degrees, which replaces a base of 20.
        if (ground > probe.y) result = std::max(result, tableAtan2(ground - mGoalCentre.y, r));
    }
    return result;
}

void PlayCamera::updateWheelFactor() {
    const int p = player();
    if (settings_get_mouseWheelAction() != 1) {
        g_players.wheel[p] = 1.0f;
        return;
    }
    const int keyboardPlayer = pc_input_is_player2_on_keyboard() ? 1 : 0;
    // The other player's camera leaves before taking the wheel steps, which belong to the player
    // on the keyboard.
    if (p != keyboardPlayer) return;
    const int steps = pc_input_take_wheel_steps();
    if (steps != 0)
        g_players.wheel[p] = clampf(g_players.wheel[p] + float(steps) * kWheelStep, kWheelFactorMin, kWheelFactorMax);
}

void PlayCamera::updateBlend(uint32_t input) {
    // b is the share of the gap closed in this frame: at 0.25 a distance of 100 with a goal of 200
    // becomes 125.
    const float b = play_camera_time::rate(mCameraParms->settingChangeSpeed.value);
    const float h = 1.0f - b;
    updateWheelFactor();
    const float factor = g_players.wheel[player()];
    mDistance = mGoalDistance * factor * b + mDistance * h;
    mElevation = mGoalElevation * b + mElevation * h;
    mFieldOfView = mGoalFieldOfView * b + mFieldOfView * h;
    mNear = mGoalNear * b + mNear * h;
    mFar = mGoalFar * b + mFar * h;
    // Set after the easing because the near plane must hold at once in first person; on leaving it
    // eases back from this value.
    if (firstPersonApplies()) mNear = kFirstPersonNear;
    // The zoom view follows its centre at a fixed rate of its own, not at the speed of a setting
    // change.
    const float c = (input & kInputZoomViewHeld) ? 1.0f - play_camera_time::damping(kZoomViewCentreKeep) : b;
    mTarget = mGoalCentre * c + mTarget * (1.0f - c);
    // Easing the wrapped difference takes the short way round: from 6.2 to a goal of 0.1 it moves
    // about 0.18 forward through the full turn, not 6.1 back.
    const float d = angleDifference(mGoalAzimuth, mAzimuth);
    mAzimuth = normalizeAngle(mAzimuth + play_camera_time::rate(mCameraParms->turnSpeed.value) * d);
}

bool PlayCamera::updateChanging() {
    if (!mChanging) return false;
    // Once play is running and the captain has a pad, the change ends at once, settled or not, so
    // that the player gets control.
    if (bw_play_in_play() && hasPad()) {
        mChanging = 0;
        return true;
    }
    // The distance is compared with the goal times the wheel factor, because that is what
    // updateBlend eases toward; against the bare goal a factor far from 1 would keep the change
    // from settling.
    const bool settled = std::fabs(angleDifference(mGoalAzimuth, mAzimuth)) < kSettledAngle &&
                         std::fabs(mGoalDistance * g_players.wheel[player()] - mDistance) < kSettledDistance &&
                         std::fabs(mGoalElevation - mElevation) < kSettledAngle &&
                         std::fabs(mGoalFieldOfView - mFieldOfView) < kSettledFieldOfView &&
                         mTarget.distance(mGoalCentre) < kSettledCentre;
    if (settled) mChanging = 0;
    return settled;
}

// ---------------------------------------------------------------- view

void PlayCamera::updateMatrix() {
    if (!mCaptain) return buildOrbitView();
    const Vector3f at = mCaptain->getPosition();
    // The headset comes before first person and orbit. When its call succeeds it has filled the
    // matrix and the lens values, so neither of the other views may be built over them.
    if (hasPad() && bw_coop_headset_owns_captain(mCaptain->mController->getPort()) &&
        bw_view_captain_head_view(at.x, at.y, at.z, mLookAtMatrix.m, &mFieldOfView, &mAspect, &mNear)) {
        mAzimuth = mGoalAzimuth;
        return;
    }
    if (hasPad() && firstPersonApplies()) return buildFirstPersonView();
    buildOrbitView();
}

void PlayCamera::buildFirstPersonView() {
    const Vector3f eye = mCaptain->getPosition() + Vector3f(0.0f, kFirstPersonEyeHeight, 0.0f);
    // The azimuth skips its easing here, so the view answers a turn at once and an orbit view that
    // follows starts from the same heading.
    mAzimuth = mGoalAzimuth;
    mPosition = eye;
    // A view matrix undoes the eye's placement, so the rightmost factor acts first: move the eye
    // to the origin, then take away the yaw, then the pitch.
    mLookAtMatrix =
        product({axisRotation(0, -g_players.pitch[player()]), axisRotation(1, -mGoalAzimuth), translation(-eye)});
}

void PlayCamera::buildOrbitView() {
    const float ce = tableCos(mElevation);
    // With distance 100, elevation 30 degrees and azimuth 0 the eye is 50 above the centre and
    // about 86.6 along z. The shakes enter only the matrix below, so this position stays steady.
    mPosition = mTarget + Vector3f(mDistance * ce * tableSin(mAzimuth), mDistance * tableSin(mElevation),
                                   mDistance * ce * tableCos(mAzimuth));
    const Vector3f centre = mTarget + Vector3f(0.0f, mShakes[kShakeVertical].output, 0.0f);
    // Read from the right: the centre goes to the origin, azimuth and elevation are undone, the
    // roll turns about the view axis, and the last move sets the centre mDistance in front of the
    // eye. Rolling after the other rotations keeps the centre in the middle of the picture.
    mLookAtMatrix = product({translation(Vector3f(0.0f, 0.0f, mShakes[kShakeDistance].output - mDistance)),
                             axisRotation(2, mShakes[kShakeRoll].output), axisRotation(0, mElevation),
                             axisRotation(1, -mAzimuth), translation(-centre)});
}

} // namespace Game
