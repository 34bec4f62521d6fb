// The game's views: a set of culling planes, a frustum built from a view
// matrix, field of view and aspect, and the cameras on top of it (look-at,
// and a blend along a list of cameras). A camera rebuilds its projection,
// listener and six planes once a frame; objects ask it whether a sphere, a
// point or a cylinder can be seen.
#pragma once

#include <cstdint>

#include "Container.h"
#include "Matrix34f.h"
#include "Plane.h"
#include "PlaneLanes.h"
#include "Vector3.h"

namespace Sys {
struct Cylinder;
}
namespace Game::Z2QST {
class ObjectCamera;
}

// A set of planes; a point is inside when it lies on the side every normal
// points to.
class CullPlane : public ArrayContainer<Plane> {
public:
    // Six planes, each with normal (0, 1, 0) and distance 0.
    CullPlane();
    ~CullPlane() override;
    CullPlane(const CullPlane&) = delete;
    CullPlane& operator=(const CullPlane&) = delete;

    // Visible unless the sphere lies wholly behind some plane (a sphere
    // exactly at -radius is visible). Coordinates that are not numbers are
    // never culled.
    // Inline: every model and creature asks once a frame per viewport. A
    // camera's six planes are all tested without a branch between them:
    // which plane culls a sphere, if any, is a coin toss the predictor loses.
    // Where SSE2 is at hand they are tested side by side in two vectors,
    // which costs less than six scalar tests one after the other.
    bool isVisible(const Vector3f& centre, float radius) {
        const float behind = -radius;
        if (num == 6) return !anyOfSixBehind(objects, centre, behind);
        return !anyBehind(objects, num, centre, behind);
    }
    bool isPointVisible(const Vector3f& point, float radius);
    bool isCylinderVisible(const Sys::Cylinder& cylinder);

private:
    // Whether the point lies further than `behind` on the back of the plane.
    static bool behindPlane(const Plane& p, const Vector3f& c, float behind) {
        return p.normal.x * c.x + p.normal.y * c.y + p.normal.z * c.z - p.d < behind;
    }
    // Whether it does for any of `count` planes, the first that does ending the test.
    static bool anyBehind(const Plane* planes, int count, const Vector3f& c, float behind) {
        for (int i = 0; i < count; ++i) {
            if (behindPlane(planes[i], c, behind)) return true;
        }
        return false;
    }
    // The same for six planes, each tested and the answers joined bitwise.
    static bool anyOfSixBehind(const Plane* planes, const Vector3f& c, float behind) {
#if defined(__SSE2__)
        // Planes 0 to 3 in one vector, 4 and 5 twice each in another; each
        // lane's sums are the plain test's, so the answers are the same.
        const __m128 x = _mm_set1_ps(c.x), y = _mm_set1_ps(c.y), z = _mm_set1_ps(c.z), b = _mm_set1_ps(behind);
        const __m128 first = planeDistances(planeLanes(planes[0], planes[1], planes[2], planes[3]), x, y, z);
        const __m128 last = planeDistances(planePairLanes(planes[4], planes[5]), x, y, z);
        return _mm_movemask_ps(_mm_or_ps(_mm_cmplt_ps(first, b), _mm_cmplt_ps(last, b))) != 0;
#else
        unsigned any = 0;
        for (int i = 0; i < 6; ++i) any |= unsigned(behindPlane(planes[i], c, behind));
        return any != 0;
#endif
    }
};

class CullFrustum : public CullPlane {
public:
    CullFrustum();
    ~CullFrustum() override;

    virtual Matrix34f* getViewMatrix(bool saved);
    virtual Vector3f getPosition();
    // Planes 0 to 3 (top, bottom, right, left), normals pointing inwards.
    virtual void updatePlanes();

    Vector3f getViewVector() const;
    Vector3f getUpVector() const;
    Vector3f getSideVector() const;

    float mFieldOfView = 60.0f; // vertical, degrees
    float mAspect;              // width over height
    Matrix34f* mViewMatrix = nullptr;

protected:
    // Planes 0 to 3 through the eye at `eye`.
    void updateEdgePlanes(const Vector3f& eye);
};

class Camera : public CullFrustum {
public:
    Camera();
    ~Camera() override;

    Matrix34f* getViewMatrix(bool saved) override;
    Vector3f getPosition() override;
    void updatePlanes() override;
    virtual void updateScaleFactors();
    virtual Vector3f getOwnLookAtTarget();
    virtual float reservedFloat();
    virtual Vector3f* getPositionPtr();
    virtual Vector3f* getOwnPositionPtr();
    virtual Vector3f* getListenerPosition();
    virtual Matrix34f* getListenerMatrix();
    virtual bool soundFlag();
    virtual void updateMatrix();
    virtual void doUpdate();

    Vector3f getLookAtTarget();
    float getNear() const { return mOverrideOn ? mNearOverride : mNear; }
    float getFar() const { return mOverrideOn ? mFarOverride : mFar; }
    // The two values are stored only when the override is switched on.
    void setProjectionOverride(bool on, float nearZ, float farZ);
    // Builds the perspective projection, applies the translator's projection
    // offset of the split views and loads it.
    void setProjection();
    // Once a frame, before the frame is drawn.
    void update();
    void copyFrom(Camera* other);
    float calcScreenSize(const Vector3f& centre, float radius);
    float calcProperDistance(float percent, float radius);
    void updateListener(float angle);

    // A cutscene camera takes this camera over while it is active; the link
    // is dropped (with one line) once its object has gone with its heap.
    // Null unlinks.
    void linkCutsceneCamera(Game::Z2QST::ObjectCamera* object);
    Game::Z2QST::ObjectCamera* getCutsceneCamera();

    Matrix34f mSavedViewMatrix;
    float mNearOverride = 0.0f;
    float mFarOverride = 0.0f;
    bool mOverrideOn = false;
    float mNear = 1.0f;
    float mFar = 128000.0f;
    Vector3f mListenerPosition;
    Matrix34f mListenerMatrix;
    float mProjection[4][4] = {};
    float mPreviousProjection[4][4] = {};
    float mHalfFieldOfView = 1.0f; // radians
    float mProjectionScale = 1.0f; // cotangent of the half field of view
    float mDepthFactor = 1.0f;     // -(far - near) / (2 far near)

protected:
    // The matrix the camera itself keeps its view in (null for the base,
    // which points at someone else's).
    virtual Matrix34f* ownViewMatrix();

private:
    // The link as a checkable handle: the object and the serial it had when
    // linked, looked up among the live cutscene cameras before any use.
    Game::Z2QST::ObjectCamera* mCutsceneCamera = nullptr;
    std::uint32_t mCutsceneSerial = 0;

    bool cutsceneActive();
    void dropStaleLink();
};

class LookAtCamera : public Camera {
public:
    LookAtCamera();
    ~LookAtCamera() override;

    Vector3f getOwnLookAtTarget() override { return mTarget; }
    Vector3f* getOwnPositionPtr() override { return &mPosition; }
    void updateMatrix() override;
    virtual void startVibration(int type);

    Matrix34f mLookAtMatrix;
    Vector3f mPosition{0.0f, 0.0f, 1000.0f};
    Vector3f mTarget{0.0f, 0.0f, 0.0f};
    Vector3f mUp{0.0f, 1.0f, 0.0f};

protected:
    Matrix34f* ownViewMatrix() override;
};

// Interpolates along a list of cameras: position 1.5 lies halfway between the
// second and the third.
class BlendCamera : public Camera {
public:
    // The array is copied; the cameras stay the caller's.
    BlendCamera(int count, Camera** cameras);
    ~BlendCamera() override;

    void doUpdate() override;
    // Clamped to [0, count - 1].
    void setBlendPosition(float position);
    // Takes as many cameras as this one counts.
    void setCameras(Camera** cameras);

    int mCameraCount;
    Camera** mCameras;
    float mBlendPosition = 0.0f;
    Matrix34f mBlendedMatrix;

protected:
    Matrix34f* ownViewMatrix() override;

private:
    void copyFirstView();
};
