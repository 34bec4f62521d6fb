#include "QSystem/Q3D/Q3DMtxBuffer.h"

void Q3DMtxBuffer::reset() {
    jointTree = nullptr;
    jointScaleFlags = nullptr;
    envelopeScaleFlags = nullptr;
    jointMatrices = nullptr;
    envelopeMatrices = nullptr;
    for (int s = 0; s < 2; s++) {
        mDraw[s] = nullptr;
        mNormal[s] = nullptr;
        mNbt[s] = nullptr;
    }
    mViewCount = 1;
    mCurrentView = 0;
    mDrawCount = 0;
    mNbtCount = 0;
}
