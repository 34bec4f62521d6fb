#include "Game/Footmarks.h"

#include "Game/GameSystem.h"
#include "QSystem/QUtility/QUTException.h"

namespace Game {

namespace {

constexpr const char* kFootmarksSource = "plugProjectTervaneU/footmarks";

int32_t currentStamp() { return gameSystem ? gameSystem->mFrameCounter : 0; }

Vector3f pointOf(const Footmark& mark) { return {mark.x, mark.y, mark.z}; }

} // namespace

Footmarks::~Footmarks() { delete[] mRing; }

void Footmarks::alloc(int capacity) {
    if (capacity < 0) QUTException::panic(kFootmarksSource, __LINE__, "Z2Assert");
    delete[] mRing;
    mRing = new Footmark[capacity];
    mCapacity = capacity;
    mNext = 0;
    mCount = 0;
}

bool Footmarks::isTooCloseToNewest(const Vector3f& position) {
    if (mCount < 2) return false;
    float d2 = position.sqrDistance(pointOf(*get(0)));
    return !(d2 > 0.0f) || fastSqrt(d2) < kMinSpacing;
}

void Footmarks::add(const Vector3f& position) {
    mLastPosition = position;
    // A trail without a ring (never allocated, or of capacity 0) only keeps
    // the last position: there is no slot to write and no modulus to wrap by.
    if (mCapacity <= 0 || isTooCloseToNewest(position)) return;
    Footmark& mark = mRing[mNext];
    mark.x = position.x;
    mark.y = position.y;
    mark.z = position.z;
    mark.stamp = currentStamp();
    mNext = (mNext + 1) % mCapacity;
    if (mCount < mCapacity) mCount++;
    mLastStamp = mark.stamp;
}

Footmark* Footmarks::get(int i) {
    if (i < 0 || i >= mCount) return nullptr;
    int index = (mNext - 1 - i + mCapacity) % mCapacity;
    return &mRing[index];
}

Footmark* Footmarks::findNearest(const Vector3f& position, int32_t after) {
    if (mCount < 2) return nullptr;
    float best = kSearchRadius2;
    Footmark* result = nullptr;
    // Oldest first, so that of two points at the same distance the older
    // one stays; the newest point is where the leader stands and is skipped.
    for (int i = mCount - 1; i >= 1; --i) {
        Footmark* mark = get(i);
        if (after != kAnyStamp && mark->stamp <= after) continue;
        float d2 = position.sqrDistance(pointOf(*mark));
        if (d2 < best) {
            best = d2;
            result = mark;
        }
    }
    return result;
}

} // namespace Game
