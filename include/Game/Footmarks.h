// A leader's trail of recent positions: a fixed ring of stamped points that
// followers walk back along (the squad when a wall stops it, a Zibbi playing
// with an enemy that leads).
#pragma once

#include <cstdint>

#include "Vector3.h"

namespace Game {

struct Footmark {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t stamp = 0; // the game system's frame counter when the point was laid
};

class Footmarks {
public:
    // Points closer than this to the newest one add nothing to the trail.
    static constexpr float kMinSpacing = 20.0f;
    // The search radius of findNearest, squared (about 1131 units).
    static constexpr float kSearchRadius2 = 1280000.0f;
    // `after` of findNearest that admits every stamp.
    static constexpr int32_t kAnyStamp = -1;

    Footmarks() = default;
    ~Footmarks();
    Footmarks(const Footmarks&) = delete;
    Footmarks& operator=(const Footmarks&) = delete;

    // The ring, all zero; a negative capacity stops the game.
    void alloc(int capacity);
    void add(const Vector3f& position);
    // The i-th latest point (0 the newest); null outside the stored points.
    Footmark* get(int i);
    // The stored point nearest to the position within the search radius,
    // newer than `after` unless it is kAnyStamp; never the newest point, and
    // null with fewer than two points stored.
    Footmark* findNearest(const Vector3f& position, int32_t after);

    Footmark* mRing = nullptr;
    int mNext = 0;
    int mCount = 0;
    int mCapacity = 0;
    int32_t mLastStamp = 0;
    Vector3f mLastPosition; // given to the latest add, stored or not

private:
    bool isTooCloseToNewest(const Vector3f& position);
};

} // namespace Game
