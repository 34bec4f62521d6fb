// Fake of include/hooks/sysGCU.h: cameras as opaque handles (never
// followed). Each handle the viewports touch gets an entry with the aspect it
// was given, its projection loads in order, and the matrices and planes it
// answers with.
#pragma once

#include <map>
#include <vector>

#include "Matrix34f.h"

class Camera;

namespace zbtest::fake::sysVTU {

struct FakeCamera {
    float aspect = 0.0f;
    int aspectWrites = 0;
    Matrix34f ownMatrix;
    Matrix34f pointedMatrix;
    float nearZ = 1.0f;
    float farZ = 128000.0f;
    float projection[4][4] = {};
};

struct Cameras {
    std::map<const Camera*, FakeCamera> entries;
    // Projection loads in order, with the aspect each was loaded with.
    struct Load {
        const Camera* camera;
        float aspect;
    };
    std::vector<Load> projections;
    FakeCamera& of(const Camera* c) { return entries[c]; }
};
Cameras& cameras();

} // namespace zbtest::fake::sysVTU
