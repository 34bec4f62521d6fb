// The cell object of the pyramid's benchmarks: a sphere that tests its pairs
// every frame, and whose pair call does what a creature's collision starts
// with. `Rest` bytes of body after the links keep the objects as far apart
// in memory as creatures stand. Beside it, the floor of a sphere query.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Game/CellObject.h"
#include "Game/CellPyramid.h"
#include "Sys/Sphere.h"

namespace zbbench {

// The touching pairs of the objects where they stand, each pair tested once:
// what a frame's collision pass is read against. Pointers or owners alike.
template <class Objects>
int touchingPairs(const Objects& objects) {
    int contacts = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        Sys::Sphere a;
        objects[i]->getBoundingSphere(a);
        for (std::size_t j = i + 1; j < objects.size(); ++j) {
            Sys::Sphere b;
            objects[j]->getBoundingSphere(b);
            contacts += a.intersect(b) ? 1 : 0;
        }
    }
    return contacts;
}

template <std::size_t Rest>
class CellBody final : public Game::CellObject {
public:
    Vector3f getPosition() override { return sphere.center; }
    void getBoundingSphere(Sys::Sphere& out) override { out = sphere; }
    bool isCollisionUpdateFrame() override { return true; }
    const char* getTypeName() override { return "body"; }
    int getTypeID() override { return -2; }
    void postConstruct() override {}
    // Do the two spheres touch. A benchmark that asks for it is told each
    // pair as it comes (set only while it records, outside the timing).
    void checkCollision(Game::CellObject* other) override {
        if (pairLog) pairLog->emplace_back(this, other);
        Sys::Sphere s;
        other->getBoundingSphere(s);
        contacts += sphere.intersect(s) ? 1 : 0;
    }

    static inline std::vector<std::pair<Game::CellObject*, Game::CellObject*>>* pairLog = nullptr;

    Sys::Sphere sphere;
    int contacts = 0;
    char rest[Rest > 0 ? Rest : 1] = {};
};

// The floor the leg lists set for a sphere query: the cells the iterator
// must look at, walked in a plain loop in its order (layers finest first,
// passing a layer without active cells, which holds no leg; in a layer the
// sphere's rectangle clipped to the grid, x outer, z inner), each list leg
// by leg from object to object as they are linked, with the same asks of
// every object met: its stamp, its sphere and its position. Answers the
// objects found.
inline int walkLegLists(Game::CellPyramid& pyramid, const Sys::Sphere& q, int32_t stamp) {
    int found = 0;
    const float r = q.radius;
    for (int level = 0; level < pyramid.mLayerCount; ++level) {
        Game::CellLayer& cells = pyramid.mLayers[level];
        if (!cells.mSentinel.mNextActive) continue;
        const float s = 1.0f / (float(cells.mScale) * pyramid.mCellSize);
        const int x0 = std::max(0, int((q.center.x - r - pyramid.mOriginX) * s));
        const int z0 = std::max(0, int((q.center.z - r - pyramid.mOriginZ) * s));
        const int x1 = std::min(cells.mWidth - 1, int((q.center.x + r - pyramid.mOriginX) * s));
        const int z1 = std::min(cells.mHeight - 1, int((q.center.z + r - pyramid.mOriginZ) * s));
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                for (Game::CellLeg* leg = cells.mCells[x + z * cells.mWidth].mLegs; leg; leg = leg->mNext) {
                    Game::CellObject* o = leg->mObject;
                    if (o->mStamp == stamp) continue;
                    Sys::Sphere bound;
                    o->getBoundingSphere(bound);
                    const Vector3f p = o->getPosition();
                    const float dx = p.x - q.center.x, dz = p.z - q.center.z, reach = r + bound.radius;
                    if (dx * dx + dz * dz > reach * reach) continue;
                    o->mStamp = stamp;
                    ++found;
                }
            }
        }
    }
    return found;
}

} // namespace zbbench
