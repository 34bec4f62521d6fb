// The camera's shakes: roll, vertical and distance, each a sine of its own
// speed and amplitude that fades out over half a second after its time. A
// new kind ends whichever other kind runs at its next step.
#include "Game/CameraParms.h"
#include "Game/PlayCamera.h"
#include "playCameraTime.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr int kTypeHard = 27;
constexpr int kTypeZoom = 28;
constexpr int kTypeRoll = 29;
// Added to a running kind's clock when another kind starts, far past any
// duration, so that it ends at its next step.
constexpr float kEndNow = 12800.0f;

} // namespace

bool PlayCamera::isVibrating() const {
    for (bool active : mShakeActive)
        if (active) return true;
    return false;
}

void PlayCamera::startVibration(int type, float strength) {
    if (type < 0 || type > kTypeRoll || !mVibrationParms) return;
    const VibrationParms& v = *mVibrationParms;
    if (type == kTypeRoll)
        return startShake(kShakeRoll, v.azimuthVib.value, v.azimuthSpeed.value, v.azimuthTime.value, strength);
    if (type == kTypeZoom)
        return startShake(kShakeDistance, v.zoomVib.value, v.zoomSpeed.value, v.zoomTime.value, strength);
    if (type == kTypeHard)
        return startShake(kShakeVertical, v.hardVib.value, v.hardSpeed.value, v.hardTime.value, strength);
    const Parm<float>* const amplitudes[3] = {&v.elevationLightVib, &v.elevationMiddleVib, &v.elevationHardVib};
    const Parm<float>* const speeds[3] = {&v.elevationSlowSpeed, &v.elevationMiddleSpeed, &v.elevationFastSpeed};
    const Parm<float>* const times[3] = {&v.elevationShortTime, &v.elevationMiddleTime, &v.elevationLongTime};
    startShake(kShakeVertical, amplitudes[type / 9]->value, speeds[(type / 3) % 3]->value, times[type % 3]->value,
               strength);
}

void PlayCamera::startShake(int kind, float amplitude, float speed, float duration, float strength) {
    Shake& s = mShakes[kind];
    s.amplitude = amplitude;
    s.speed = speed;
    s.duration = duration;
    s.strength = strength;
    s.elapsed = 0.0f;
    mShakeActive[kind] = true;
    for (int other = 0; other < kShakeKinds; ++other)
        if (other != kind && mShakeActive[other]) mShakes[other].elapsed += kEndNow;
}

void PlayCamera::updateShakes() {
    const float dt = play_camera_time::frameTime();
    for (int kind = 0; kind < kShakeKinds; ++kind) {
        if (!mShakeActive[kind]) continue;
        Shake& s = mShakes[kind];
        s.phase += s.speed * dt;
        if (s.phase > kTwoPi) s.phase -= kTwoPi;
        s.elapsed += dt;
        s.output = tableSin(s.phase) * s.strength * s.amplitude;
        if (s.elapsed <= s.duration) continue;
        const float fade = 1.0f - 2.0f * (s.elapsed - s.duration);
        s.output *= fade;
        if (fade < 0.0f) {
            mShakeActive[kind] = false;
            s.phase = s.elapsed = s.output = 0.0f;
        }
    }
}

} // namespace Game
