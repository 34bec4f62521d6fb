// Files a creature in a cell pyramid by its bounding sphere, as its own
// update would, so that sphere queries find it. A creature without a radius
// is filed with `minRadius`.
#pragma once

#include "Game/CellPyramid.h"
#include "Game/Creature.h"
#include "Rect.h"
#include "Sys/Sphere.h"

namespace zbtest {

inline void fileInPyramid(Game::CellPyramid& pyramid, Game::Creature& creature, float minRadius) {
    Sys::Sphere sphere;
    creature.getBoundingSphere(sphere);
    if (sphere.radius <= 0.0f) sphere.radius = minRadius;
    int layer;
    Rect<int> rect;
    pyramid.entry(&creature, sphere, layer, rect);
}

// A pyramid over `area` (by default the square from -1000 to 1000), the
// game's own while the object lives.
struct InstalledPyramid {
    explicit InstalledPyramid(const Rectf& area = Rectf(-1000, -1000, 2000, 2000)) {
        Game::cellPyramidResetForTest();
        pyramid.create(area, 108.0f);
        Game::cellPyramid = &pyramid;
    }
    ~InstalledPyramid() {
        Game::cellPyramid = nullptr;
        Game::cellPyramidResetForTest();
    }
    InstalledPyramid(const InstalledPyramid&) = delete;
    InstalledPyramid& operator=(const InstalledPyramid&) = delete;

    // Files an object under the given sphere rather than its own.
    void file(Game::CellObject& object, const Sys::Sphere& sphere) {
        int layer;
        Rect<int> rect;
        pyramid.entry(&object, sphere, layer, rect);
    }

    Game::CellPyramid pyramid;
};

} // namespace zbtest
