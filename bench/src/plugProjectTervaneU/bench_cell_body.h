// The cell object of the pyramid's benchmarks: a sphere that tests its pairs
// every frame, and whose pair call does what a creature's collision starts
// with. `Rest` bytes of body after the links keep the objects as far apart
// in memory as creatures stand.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "Game/CellObject.h"
#include "Sys/Sphere.h"

namespace zbbench {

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

} // namespace zbbench
