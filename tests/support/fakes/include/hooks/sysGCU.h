// Fake of include/hooks/sysGCU.h: cameras as opaque handles (never
// followed). Each handle the viewports touch gets an entry with the aspect it
// was given, its projection loads in order, and the matrices and planes it
// answers with.
#pragma once

#include <map>
#include <vector>

#include "Matrix34f.h"
#include "Vector3.h"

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
    // The cutscene camera's side: what it reads, its link and the steps.
    Vector3f position;
    Vector3f viewDirection{0.0f, 0.0f, -1.0f};
    float fieldOfView = 60.0f;
    const void* cutsceneLink = nullptr;
    Matrix34f* viewMatrixPointer = nullptr;
    int updates = 0;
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
