// The walk over the objects filed in the pyramid's cells that a sphere
// touches, layer by layer, each object once a pass.
#include "Game/CellPyramid.h"

#include <cstdint>
#include <cstdio>

#include "QSystem/QUtility/QUTException.h"
#include "cellPyramidLocal.h"

namespace Game {

CellIteratorArg::CellIteratorArg(const Sys::Sphere& sphere) : mSphere(sphere) {}
CellIteratorArg::CellIteratorArg(const Sys::Sphere& sphere, Condition<CellObject>* condition)
    : mSphere(sphere), mCondition(condition) {}

CellIterator::CellIterator(const CellIteratorArg& arg) : mArg(arg) {}

void CellIterator::first() {
    mLeg = nullptr;
    CellPyramid* pyramid = mArg.mPyramid;
    if (!pyramid || pyramid->mLayerCount == 0) return;
    mPassID = pyramid->nextPassID();
    if (!isFiniteSphere(mArg.mSphere)) return;
    for (mLayerIndex = 0; mLayerIndex < pyramid->mLayerCount; ++mLayerIndex) {
        if (!enterLayer(mLayerIndex)) continue;
        seek(mCells[mX + mZ * mWidth].mLegs);
        return;
    }
}

void CellIterator::next() {
    if (mLeg) seek(mLeg->mNext);
}

inline bool CellIterator::accepts(CellObject* object) {
    if (object->mStamp == mPassID) return false;
    if (mArg.mCondition && !mArg.mCondition->satisfy(object)) return false;
    if (!mArg.mSkipDistance) {
        Sys::Sphere bound;
        object->getBoundingSphere(bound);
        const Vector3f p = object->getPosition();
        const float dx = p.x - mArg.mSphere.center.x;
        const float dz = p.z - mArg.mSphere.center.z;
        const float reach = mArg.mSphere.radius + bound.radius;
        if (dx * dx + dz * dz > reach * reach) return false;
    }
    object->mStamp = mPassID;
    return true;
}

// The sphere's rectangle in that layer, kept clipped to the grid; false when
// there is nothing to walk there.
bool CellIterator::enterLayer(int index) {
    const CellPyramid& pyramid = *mArg.mPyramid;
    CellLayer& layer = pyramid.mLayers[index];
    // Every leg is filed during a filing, which puts its cell in the active
    // list: a layer without active cells holds no leg. Layer 0 is always
    // measured, so that a bad sphere stops the game whatever is filed.
    if (index > 0 && !layer.mSentinel.mNextActive) return false;
    const float s = 1.0f / (float(layer.mScale) * pyramid.mCellSize);
    const float x = mArg.mSphere.center.x, z = mArg.mSphere.center.z, r = mArg.mSphere.radius;
    const Rect<int> rect(toCellIndex((x - r - pyramid.mOriginX) * s), toCellIndex((z - r - pyramid.mOriginZ) * s),
                         toCellIndex((x + r - pyramid.mOriginX) * s), toCellIndex((z + r - pyramid.mOriginZ) * s));
    if (rect.p1.x > rect.p2.x)
        QUTException::panic(kIteratorSource, __LINE__, "x %f>%f", double(rect.p1.x), double(rect.p2.x));
    if (rect.p1.y > rect.p2.y)
        QUTException::panic(kIteratorSource, __LINE__, "y %f>%f", double(rect.p1.y), double(rect.p2.y));
    if (rectArea(rect) > kMaxQueryArea)
        QUTException::panic(kIteratorSource, __LINE__, "xy %f %f\n%f %f\n", double(rect.p1.x), double(rect.p1.y),
                            double(rect.p2.x), double(rect.p2.y));
    mRect = Rect<int>(clampLow(rect.p1.x), clampLow(rect.p1.y), clampHigh(rect.p2.x, layer.mWidth),
                      clampHigh(rect.p2.y, layer.mHeight));
    mX = mRect.p1.x;
    mZ = mRect.p1.y;
    mCells = layer.mCells;
    mWidth = layer.mWidth;
    if (!layer.mSentinel.mNextActive) return false;
    return mRect.p1.x <= mRect.p2.x && mRect.p1.y <= mRect.p2.y;
}

namespace {
// The walk chases legs through the objects that hold them. While the caller
// works on the object met, the next object's header and the leg after it
// are fetched; the next leg itself was fetched at the step before.
inline void fetchAhead(const CellLeg* leg) {
    const CellLeg* next = leg->mNext;
    if (!next) return;
    __builtin_prefetch(next->mNext);
    __builtin_prefetch(next->mObject);
}
} // namespace

void CellIterator::seek(CellLeg* from) {
    CellLeg* leg = from;
    // Counted here and added once: a global bumped at every leg would make
    // each step wait for the last one's store.
    uint64_t looked = 0;
    for (;;) {
        for (; leg; leg = leg->mNext) {
            ++looked;
            if (accepts(leg->mObject)) {
                mLeg = leg;
                fetchAhead(leg);
                g_pyramid.work.queryLegs += looked;
                return;
            }
        }
        // The next cell with legs: z first, then x, then the next coarser
        // layer. The rectangle is clipped to the grid, so every index holds.
        int x = mX, z = mZ;
        for (;;) {
            if (++z > mRect.p2.y) {
                z = mRect.p1.y;
                if (++x > mRect.p2.x) break;
            }
            leg = mCells[x + z * mWidth].mLegs;
            if (leg) break;
        }
        mX = x;
        mZ = z;
        if (leg) continue;
        do {
            if (++mLayerIndex >= mArg.mPyramid->mLayerCount) {
                mLeg = nullptr;
                g_pyramid.work.queryLegs += looked;
                return;
            }
        } while (!enterLayer(mLayerIndex));
        leg = mCells[mX + mZ * mWidth].mLegs;
    }
}

} // namespace Game
