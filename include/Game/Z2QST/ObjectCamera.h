// The cutscene camera object: while a cutscene plays it links itself to a
// game camera and drives it (position, target, roll, field of view, near and
// far planes). A cutscene's heap can be reclaimed without the object being
// destroyed by hand; as a disposer of that heap it still leaves the register
// of live objects, so a camera that kept the link can tell it is gone.
#pragma once

#include <cstdint>

#include "Matrix34f.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "Vector3.h"

namespace Game::Z2QST {

// What a cutscene camera gives the camera it drives.
struct CameraDrive {
    float fieldOfView;
    Matrix34f* viewMatrix;
    float nearZ;
    float farZ;
};

class ObjectCamera : public QKRDisposer {
public:
    ObjectCamera();
    ~ObjectCamera() override;
    ObjectCamera(const ObjectCamera&) = delete;
    ObjectCamera& operator=(const ObjectCamera&) = delete;

    bool isActive() const { return mActive; }
    Vector3f getPosition() const { return mPosition; }
    Vector3f getTarget() const { return mTarget; }
    Vector3f* getPositionPtr() { return &mPosition; }
    // Builds the look-at matrix (up (0, 1, 0), then the roll about the view
    // axis); the linked camera takes the field of view, this matrix and the
    // near and far planes.
    CameraDrive update();

    // A number no other object has had, so that a new object at the address
    // of a vanished one is not taken for it.
    std::uint32_t getSerial() const { return mSerial; }
    static bool isLive(const ObjectCamera* object, std::uint32_t serial);

    bool mActive = false;
    Vector3f mPosition;
    Vector3f mTarget;
    float mRoll = 0.0f; // radians
    float mFieldOfView = 60.0f;
    float mNear = 1.0f;
    float mFar = 128000.0f;
    Matrix34f mMatrix;

private:
    std::uint32_t mSerial;
};

} // namespace Game::Z2QST
