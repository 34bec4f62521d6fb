// The shadow-volume drawers as far as the shadows need them until the
// enemies' framework draws the volumes: the volume's matrix, its level of
// detail, and a record of each view's begin, shadows and end.
#include <cmath>

#include "Camera.h"
#include "Game/Creature.h"
#include "Game/ShadowMgr.h"

namespace Game {

CylinderBase::CylinderBase(ShadowParms* parms, const uint8_t* colour) : mParms(parms), mColour(colour) {
    for (int i = 0; i < kMaxViews; i++) mCameras[i].view = i;
}

void CylinderBase::setupView(int view) {
    mSetupCount++;
    mLastSetupView = view;
}

void CylinderBase::drawInit() {
    mBeginCount++;
    mTraceCount = 0;
}

void CylinderBase::drawCylinder(const Matrix34f& matrix, int levelOrShape) {
    mDrawCount++;
    if (mTraceCount < kTraceSize) mTrace[mTraceCount++] = DrawCall{matrix, levelOrShape};
}

void CylinderBase::drawFinish() { mEndCount++; }

void CylinderBase::resetTrace() {
    mSetupCount = mBeginCount = mDrawCount = mEndCount = mTraceCount = 0;
    mLastSetupView = -1;
}

void CylinderBase::setCamera(int view, Camera* camera) {
    if (view < 0 || view >= kMaxViews) return;
    ShadowCameraRecord& r = mCameras[view];
    r.camera = camera;
    if (!camera) return;
    r.position = camera->getPosition();
    r.viewDirection = camera->getViewVector();
    r.projectionScale = camera->mProjectionScale;
}

void CylinderBase::makeShadowMatrix(const ShadowParam& param, Matrix34f& out) const {
    out.makeST(Vector3f(param.radius, param.height, param.radius), param.position);
}

int CylinderBase::getLevel(int view, const Matrix34f& shadowMatrix) const {
    if (view < 0 || view >= kMaxViews || !mCameras[view].camera) return 0;
    const ShadowCameraRecord& r = mCameras[view];
    const Vector3f centre = shadowMatrix.getTranslation();
    const Vector3f toCentre = centre - r.position;
    const float depth =
        toCentre.x * r.viewDirection.x + toCentre.y * r.viewDirection.y + toCentre.z * r.viewDirection.z;
    const float radius = std::fabs(shadowMatrix.m[0][0]);
    // Behind the eye a volume has no size on the screen.
    const float size = depth > 0.0f ? radius * r.projectionScale / depth : 0.0f;
    if (size > mParms->mLodNear.value) return 0;
    if (size > mParms->mLodFar.value) return 1;
    if (size > 0.0f) return 2;
    return 0;
}

void CylinderBase::setScreenRect(const float bounds[4]) {
    for (int i = 0; i < 4; i++) mScreenRect[i] = bounds[i];
}

} // namespace Game
