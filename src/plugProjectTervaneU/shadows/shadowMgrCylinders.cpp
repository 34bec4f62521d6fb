// The shadow-volume drawers as far as the shadows need them until the
// enemies' framework draws the volumes: the volume's matrix, its level of
// detail, and a record of each view's begin, shadows and end.
#include "Camera.h"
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

void CylinderBase::setScreenRect(const float bounds[4]) {
    for (int i = 0; i < 4; i++) mScreenRect[i] = bounds[i];
}

} // namespace Game
