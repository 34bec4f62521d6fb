// The treasure zoom: a collected object grows in a viewport of its own and
// the player may turn the camera around it.
#include <cmath>

#include "Controller.h"
#include "Game/Creature.h"
#include "Game/ZoomCamera.h"
#include "SysShape/Model.h"
#include "hooks/sound.h"
#include "sysMath.h"

namespace Game {

namespace {

// This kind of object is larger than its rough sphere says.
constexpr int16_t kWideTreasureType = 1030;
constexpr float kWideTreasureScale = 1.5f;
constexpr float kScreenPercent = 20.0f;
constexpr float kStartDistanceShare = 0.75f;
constexpr float kStartPolar = kPi / 4.0f;

} // namespace

bool BaseGameSection::ZoomCamera::turn(float x, float y) {
    const bool turnsYaw = std::fabs(x) >= kDeadZone;
    const bool turnsPolar = std::fabs(y) >= kDeadZone;
    if (turnsYaw) mYaw = normalizeAngle(mYaw - kYawStep * x);
    float polar = turnsPolar ? mPolar - kPolarStep * y : mPolar;
    bool moved = turnsYaw || turnsPolar;
    if (polar < mBasePolar - kPolarBand || polar > mBasePolar + kPolarBand) {
        polar = polar < mBasePolar ? mBasePolar - kPolarBand : mBasePolar + kPolarBand;
        moved = turnsYaw;
    }
    mPolar = polar;
    makeLookAt();
    return moved;
}

void BaseGameSection::ZoomCamera::makeLookAt() {
    const float sa = tableSin(mPolar);
    const float ca = tableCos(mPolar);
    const float sf = tableSin(mYaw);
    const float cf = tableCos(mYaw);
    mPosition = Vector3f(mTarget.x + mDistance * sa * cf, mTarget.y + mDistance * ca, mTarget.z + mDistance * sa * sf);
    mUp = Vector3f(-ca * cf, sa, -ca * sf);
}

void BaseGameSection::ZoomCamera::doUpdate() {
    if (!mController) return;
    const auto& stick = mController->getMainStick();
    if (turn(stick.x, stick.y)) zs_play_system_se(kTurnSound);
}

void BaseGameSection::setZoomTarget(Creature* target) { mZoomTarget = target; }

void BaseGameSection::startTreasureZoom() {
    float radius = 0.0f;
    float centre = 0.0f;
    if (mZoomTarget && mZoomTarget->model) {
        radius = mZoomTarget->model->getRoughBoundingRadius();
        const Vector3f c = mZoomTarget->model->getRoughCenter();
        centre = std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    }
    frameZoom(radius, centre, mZoomTarget ? mZoomTarget->typeID : 0);
}

void BaseGameSection::frameZoom(float radius, float centre, int16_t typeId) {
    mZoomState = 1;
    mZoomScale = 0.0f;
    if (!mZoomCamera) mZoomCamera = new ZoomCamera();
    if (typeId == kWideTreasureType) radius *= kWideTreasureScale;
    ZoomCamera& camera = *mZoomCamera;
    const float full = camera.calcProperDistance(kScreenPercent, radius);
    camera.mController = mControllers[0];
    camera.mYaw = kHalfPi;
    camera.mTarget = Vector3f(0.0f, centre, 0.0f);
    camera.mPolar = camera.mBasePolar = kStartPolar;
    camera.mDistance = kStartDistanceShare * full;
    camera.mFullDistance = full;
    camera.makeLookAt();
}

} // namespace Game
