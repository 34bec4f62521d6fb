/*
 * Turns a view matrix, field of view and clip distances into culling planes, a projection and a
 * sound listener. Once per update a camera takes its view either from a bound cutscene object or
 * from its own doUpdate and updateMatrix, then derives the listener, scale factors and planes from
 * it. mViewMatrix is a borrowed pointer that may aim at the camera's own matrix, at a cutscene
 * object's or at nothing, so code that reads it tests for null. The look-at camera builds its
 * matrix from eye, up and target; the blend camera interpolates between two neighbours in its
 * list.
 */
#include "Camera.h"

#include <cmath>
#include <cstdio>

#include "Game/Z2QST/ObjectCamera.h"
#include "Quat.h"
#include "Sys/Cylinder.h"
#include "SysShape/hooks/vr_controls.h"
#include "SysShape/hooks/vr_render.h"
#include "SysShape/hooks/vr_view.h"
#include "System.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"
#include "pc_port/host/pc_vi.h"
#include "pc_port/present/projection_offset.h"
#include "sysMath.h"

namespace {

pc_vec3 toPc(const Vector3f& v) { return {v.x, v.y, v.z}; }
Vector3f fromPc(const pc_vec3& v) { return {v.x, v.y, v.z}; }

Vector3f row(const Matrix34f& m, int i) { return {m[i][0], m[i][1], m[i][2]}; }

// `v` turned about `axis` by `angle`.
Vector3f rotateAbout(const Vector3f& v, const Vector3f& axis, float angle) {
    pc_mtx34 turn;
    const pc_vec3 a = toPc(axis);
    pc_mtx_rotate_about_vector(turn, &a, angle);
    const pc_vec3 in = toPc(v);
    pc_vec3 out;
    pc_mtx_mult_vec(turn, &in, &out);
    return fromPc(out);
}

// The offset is the normal's dot product with a point of the plane, so any point on the plane
// gives the same value.
Plane planeThrough(const Vector3f& normal, const Vector3f& point) { return Plane(normal, normal.dot(point)); }

// The integer quotient of the render mode's frame-buffer sides: 1 for every
// mode the system has.
float defaultAspect() {
    const pc_render_mode* mode = System::getRenderMode();
    if (!mode || mode->efb_height == 0) return 1.0f;
    // Both sides are integers, so 640 by 480 gives 1 and not 1.33.
    return float(mode->fb_width / mode->efb_height);
}

// The cotangent of half a field of view in degrees, through the shared table.
float halfFovCotangent(float fieldOfView) {
    const float half = 0.5f * fieldOfView / 180.0f * kPi;
    return tableCos(half) / tableSin(half);
}

// Main-thread state: the last stale cutscene object reported, so that each is
// reported once.
struct CameraLog {
    const void* lastStale = nullptr;
};
CameraLog g_log;

} // namespace

// ------------------------------------------------------------------ planes

CullPlane::CullPlane() {
    alloc(6);
    num = 6;
    // Each plane gets a defined value, so a test made before the first updatePlanes does not read
    // garbage.
    for (int i = 0; i < 6; ++i) objects[i] = Plane(0.0f, 1.0f, 0.0f, 0.0f);
}

CullPlane::~CullPlane() { delete[] objects; }

bool CullPlane::isPointVisible(const Vector3f& point, float radius) { return isVisible(point, radius); }

// One plane with the whole cylinder behind it is enough to reject. A cylinder outside near a
// corner may be behind no single plane and still counts as visible, so the test errs towards
// drawing.
bool CullPlane::isCylinderVisible(const Sys::Cylinder& cylinder) {
    for (int i = 0; i < num; ++i) {
        if (cylinder.isBehindPlane(objects[i])) return false;
    }
    return true;
}

// ----------------------------------------------------------------- frustum

CullFrustum::CullFrustum() : mAspect(defaultAspect()) {}

CullFrustum::~CullFrustum() {}

Matrix34f* CullFrustum::getViewMatrix(bool) { return mViewMatrix; }

Vector3f CullFrustum::getPosition() {
    if (!mViewMatrix) return {};
    // The eye is where the view matrix sends to the origin: -R^T t.
    const Vector3f t = mViewMatrix->getTranslation();
    // With no rotation and a translation of (0, 0, -10) the eye comes out as (0, 0, 10).
    const Vector3f eye = mViewMatrix->mtxMultDirTransposed(t);
    return {-eye.x, -eye.y, -eye.z};
}

void CullFrustum::updatePlanes() { updateEdgePlanes(getPosition()); }

// The four side planes pass through the eye, and their normals are turned to point into the view.
// The slots are fixed: 0 to 3 here, while Camera::updatePlanes puts far in 4 and near in 5.
void CullFrustum::updateEdgePlanes(const Vector3f& eye) {
    if (!mViewMatrix || num < 4) return;
    const Vector3f side = row(*mViewMatrix, 0);
    const Vector3f left{-side.x, -side.y, -side.z};
    const Vector3f up = row(*mViewMatrix, 1);
    // Degrees to half the angle in radians in one step: 60 becomes 0.524.
    const float h = mFieldOfView / 360.0f * kPi;
    // The aspect scales the tangent, not the angle: half of 60 degrees at aspect 1.333 widens to
    // about 37.6 degrees, not 40.
    const float w = std::atan(std::tan(h) * mAspect);
    objects[0] = planeThrough(rotateAbout(up, left, kPi - h), eye); // top
    objects[1] = planeThrough(rotateAbout(up, left, h), eye);       // bottom
    objects[2] = planeThrough(rotateAbout(left, up, -w), eye);      // right
    objects[3] = planeThrough(rotateAbout(left, up, kPi + w), eye); // left
}

// The rows of the view matrix are the camera's right, up and backward axes in world space, so
// looking forward is the negated third row.
Vector3f CullFrustum::getViewVector() const {
    if (!mViewMatrix) return {};
    const Vector3f back = row(*mViewMatrix, 2);
    return {-back.x, -back.y, -back.z};
}

Vector3f CullFrustum::getUpVector() const { return mViewMatrix ? row(*mViewMatrix, 1) : Vector3f{}; }

// Points to the camera's left, the negated first row.
Vector3f CullFrustum::getSideVector() const {
    if (!mViewMatrix) return {};
    const Vector3f side = row(*mViewMatrix, 0);
    return {-side.x, -side.y, -side.z};
}

// ------------------------------------------------------------------ camera

Camera::Camera() {
    pc_mtx_identity(mListenerMatrix.m);
    pc_mtx44_perspective(mProjection, mFieldOfView, mAspect, mNear, mFar);
    // The previous projection starts equal to the current one, so it is valid before the first
    // update.
    pc_mtx44_copy(mProjection, mPreviousProjection);
}

Camera::~Camera() {}

// The saved matrix is what update last stored, and its address is never null; the live pointer can
// be.
Matrix34f* Camera::getViewMatrix(bool saved) { return saved ? &mSavedViewMatrix : mViewMatrix; }

// During a cutscene the eye comes from the object itself rather than from the view matrix.
Vector3f Camera::getPosition() {
    if (cutsceneActive()) return mCutsceneCamera->position;
    return CullFrustum::getPosition();
}

void Camera::updatePlanes() {
    const Vector3f eye = getPosition();
    updateEdgePlanes(eye);
    if (mViewMatrix && num >= 6) {
        const Vector3f back = row(*mViewMatrix, 2);
        const Vector3f front{-back.x, -back.y, -back.z};
        // These normals face into the view as well: the far plane's points back at the eye and the
        // near plane's points away from it.
        objects[4] = planeThrough(back, eye - back * mFar);
        objects[5] = planeThrough(front, eye - back * mNear);
    }
    // Comes last, when the planes above are already in place.
    bw_render_popin_cull(this);
}

void Camera::updateScaleFactors() {
    mHalfFieldOfView = 0.5f * mFieldOfView / 180.0f * kPi;
    mProjectionScale = halfFovCotangent(mFieldOfView);
    // Negative while far exceeds near; calcScreenSize takes the absolute value, so the sign does
    // not reach its result.
    mDepthFactor = -(mFar - mNear) / (2.0f * mFar * mNear);
}

Vector3f Camera::getOwnLookAtTarget() { return {}; }
float Camera::reservedFloat() { return 0.0f; }

// Can be null outside a cutscene, when the camera has no position of its own to point at.
Vector3f* Camera::getPositionPtr() {
    if (cutsceneActive()) return &mCutsceneCamera->position;
    return getOwnPositionPtr();
}

Vector3f* Camera::getOwnPositionPtr() { return nullptr; }
Vector3f* Camera::getListenerPosition() { return &mListenerPosition; }
Matrix34f* Camera::getListenerMatrix() { return &mListenerMatrix; }
bool Camera::soundFlag() { return false; }
void Camera::updateMatrix() {}
void Camera::doUpdate() {}

Vector3f Camera::getLookAtTarget() {
    if (cutsceneActive()) return mCutsceneCamera->target;
    return getOwnLookAtTarget();
}

void Camera::setProjectionOverride(bool on, float nearZ, float farZ) {
    mOverrideOn = on;
    // Switching off leaves the stored distances as they were and ignores the two arguments.
    if (!on) return;
    mNearOverride = nearZ;
    mFarOverride = farZ;
}

void Camera::setProjection() {
    pc_mtx44_perspective(mProjection, mFieldOfView, mAspect, getNear(), getFar());
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    pc_gx_get_projection_offset(&offsetX, &offsetY);
    // The third column is multiplied by depth and later divided by it, so the offset moves the
    // picture by the same amount at every distance. The matrix is rebuilt above on each call,
    // which keeps offsets from piling up.
    mProjection[0][2] -= offsetX;
    mProjection[1][2] -= offsetY;
    GXSetProjection(mProjection, GX_PROJ_PERSPECTIVE);
}

void Camera::update() {
    // Must come first: mViewMatrix may point into an object that is gone, and the copy below reads
    // through it.
    dropStaleLink();
    // Projection and view are saved before anything changes them, so both hold the state from
    // before this update.
    pc_mtx44_copy(mProjection, mPreviousProjection);
    if (mViewMatrix) pc_mtx_copy(mViewMatrix->m, mSavedViewMatrix.m);
    if (cutsceneActive()) {
        const Game::Z2QST::CameraDrive drive = mCutsceneCamera->applyToCamera();
        mFieldOfView = drive.fieldOfView;
        // The pointer stays borrowed from the object; linkCutsceneCamera or dropStaleLink later
        // puts the camera's own matrix back.
        mViewMatrix = drive.viewMatrix;
        mNear = drive.nearZ;
        mFar = drive.farZ;
        // 31.5 degrees instead of 45: the smaller angle sets the listener about 1.63 times as far
        // from the target.
        updateListener(kPi * 0.25f * 0.7f);
    } else {
        doUpdate();
        updateMatrix();
        // The headset draws this frame's view: the saved matrix follows it.
        if (bw_play_in_play() && mViewMatrix) pc_mtx_copy(mViewMatrix->m, mSavedViewMatrix.m);
        updateListener(kPi * 0.25f);
    }
    // Follows the listener, which therefore worked with the mProjectionScale of the update before.
    // The planes need the view and clip distances settled above.
    updateScaleFactors();
    updatePlanes();
}

void Camera::copyFrom(Camera* other) {
    mNear = other->mNear;
    mFar = other->mFar;
    mHalfFieldOfView = other->mHalfFieldOfView;
    mProjectionScale = other->mProjectionScale;
    mDepthFactor = other->mDepthFactor;
    mCutsceneCamera = other->mCutsceneCamera;
    mCutsceneSerial = other->mCutsceneSerial;
    // Copies the pointer, not the matrix: the copy shows whatever the other camera's matrix holds
    // later, and that matrix must outlive its use here.
    mViewMatrix = other->mViewMatrix;
    mFieldOfView = other->mFieldOfView;
    mAspect = other->mAspect;
    // Stops at the smaller plane count so that neither array is overrun.
    const int planes = num < other->num ? num : other->num;
    for (int i = 0; i < planes; ++i) objects[i] = other->objects[i];
}

// Relies on the factors of the last updateScaleFactors. With a 90 degree field, near 1, far 1000,
// radius 10 and depth 100 it gives 10 * 0.4995 / 100, about 0.05.
float Camera::calcScreenSize(const Vector3f& centre, float radius) {
    const float depth = (centre - getPosition()).dot(getViewVector());
    return std::fabs(mProjectionScale * radius * mDepthFactor / depth);
}

// The inverse of calcScreenSize, with the size in percent: the same camera and radius at 5 percent
// give 99.9. The cotangent is worked out afresh, so no update is needed first.
float Camera::calcProperDistance(float percent, float radius) {
    // A radius that is almost zero or negative is treated as 100.
    const float r = radius < 0.01f ? 100.0f : radius;
    const float k = halfFovCotangent(mFieldOfView) * r * (mFar - mNear) / (2.0f * mFar * mNear);
    const float p = percent / 100.0f;
    const float wide = std::fabs(k / (p * mAspect));
    const float tall = std::fabs(k / p);
    // The larger distance satisfies both directions; the width decides when the aspect is below 1.
    return wide > tall ? wide : tall;
}

void Camera::updateListener(float angle) {
    // When this hook answers true, the listener is left as the hook has set it.
    if (bw_view_listener(&mListenerPosition, &mListenerMatrix)) return;
    if (!mViewMatrix) return;
    const Vector3f target = getLookAtTarget();
    const Vector3f eye = getPosition();
    const float distance = (target - eye).length();
    // From here a view of half-angle `angle` covers what the camera shows at
    // the target's distance.
    const float g = tableCos(angle) / tableSin(angle) * distance / mProjectionScale;
    const Vector3f back = row(*mViewMatrix, 2);
    mListenerPosition = target + back * g;
    mListenerMatrix = *mViewMatrix;
    // Keeps the camera's rotation and moves the origin to the listener: each translation entry is
    // the negated dot product of its row with the position. row reads three columns, so
    // overwriting the fourth is harmless.
    for (int i = 0; i < 3; ++i) mListenerMatrix[i][3] = -row(mListenerMatrix, i).dot(mListenerPosition);
}

void Camera::linkCutsceneCamera(Game::Z2QST::ObjectCamera* object) {
    // Unlinking gives the camera its own view back (a base camera has none
    // and keeps what it points at).
    if (!object && ownViewMatrix()) mViewMatrix = ownViewMatrix();
    mCutsceneCamera = object;
    // The serial is taken while the object is alive; pointer and serial together are what the
    // later liveness check is given.
    mCutsceneSerial = object ? object->getSerial() : 0;
}

// Go through this or cutsceneActive before using mCutsceneCamera, since the raw pointer can
// outlive its object.
Game::Z2QST::ObjectCamera* Camera::getCutsceneCamera() {
    return Game::Z2QST::ObjectCamera::isLive(mCutsceneCamera, mCutsceneSerial) ? mCutsceneCamera : nullptr;
}

bool Camera::cutsceneActive() {
    Game::Z2QST::ObjectCamera* object = getCutsceneCamera();
    // A linked object that is not bound does not drive the camera, which then runs on its own
    // view.
    return object && object->isBound();
}

// The object went with its heap without unlinking: its memory may hold
// anything now, so it is never read; the camera's view matrix, which the
// object pointed at its own, falls back to this camera's own matrix.
void Camera::dropStaleLink() {
    if (!mCutsceneCamera || getCutsceneCamera()) return;
    // Several cameras may hold the same dead object; the message is skipped for the next one, but
    // its link is still dropped.
    if (g_log.lastStale != mCutsceneCamera) {
        std::fprintf(stderr,
                     "[Camera] mQstObject=%p has a zeroed vtable (heap reclaimed) - link dropped on camera %p\n",
                     static_cast<void*>(mCutsceneCamera), static_cast<void*>(this));
        g_log.lastStale = mCutsceneCamera;
    }
    mCutsceneCamera = nullptr;
    mCutsceneSerial = 0;
    // Unlike a plain unlink, this also clears the pointer of a camera with no matrix of its own,
    // because the old target cannot be trusted to exist.
    mViewMatrix = ownViewMatrix();
}

Matrix34f* Camera::ownViewMatrix() { return nullptr; }

// -------------------------------------------------------- look-at camera

LookAtCamera::LookAtCamera() { mViewMatrix = &mLookAtMatrix; }

LookAtCamera::~LookAtCamera() {}

// Eye and target must differ, and up must not be parallel to the line between them. A cutscene
// update does not come here, so the matrix keeps the last view from before the cutscene.
void LookAtCamera::updateMatrix() {
    const pc_vec3 eye = toPc(mPosition);
    const pc_vec3 up = toPc(mUp);
    const pc_vec3 target = toPc(mTarget);
    pc_mtx_look_at(mLookAtMatrix.m, &eye, &up, &target);
}

void LookAtCamera::startVibration(int) {}

Matrix34f* LookAtCamera::ownViewMatrix() { return &mLookAtMatrix; }

// ---------------------------------------------------------- blend camera

BlendCamera::BlendCamera(int count, Camera** cameras) : mCameraCount(count < 0 ? 0 : count) {
    // Holds a copy of the pointers, with room for at least one; the cameras stay the caller's and
    // must outlive this one.
    mCameras = new Camera*[mCameraCount > 0 ? mCameraCount : 1];
    for (int i = 0; i < mCameraCount; ++i) mCameras[i] = cameras[i];
    mViewMatrix = &mBlendedMatrix;
    copyFirstView();
}

BlendCamera::~BlendCamera() { delete[] mCameras; }

void BlendCamera::setBlendPosition(float position) {
    const float last = float(mCameraCount - 1);
    // Written as a negation so that NaN also becomes 0.
    if (!(position > 0.0f)) position = 0.0f;
    // Three cameras allow 0 to 2. With one camera or none, the position is 0.
    if (position > last) position = last > 0.0f ? last : 0.0f;
    mBlendPosition = position;
}

// The count is fixed at construction, so the array must supply that many cameras.
void BlendCamera::setCameras(Camera** cameras) {
    for (int i = 0; i < mCameraCount; ++i) mCameras[i] = cameras[i];
    mBlendPosition = 0.0f;
    copyFirstView();
}

void BlendCamera::copyFirstView() {
    if (mCameraCount > 0 && mCameras[0]->mViewMatrix) mBlendedMatrix = *mCameras[0]->mViewMatrix;
}

// Reads the listed cameras as they stand and does not update them, so they must be updated first
// to blend this frame's views.
void BlendCamera::doUpdate() {
    if (mCameraCount == 0) return;
    if (mCameraCount == 1) {
        // Nothing to blend with: the one camera as it is.
        copyFirstView();
        mFieldOfView = mCameras[0]->mFieldOfView;
        return;
    }
    int i = int(mBlendPosition);
    // The last position needs a pair too: with three cameras, 2.0 becomes pair 1 and 2 with t = 1,
    // which is the last camera in full.
    if (i > mCameraCount - 2) i = mCameraCount - 2;
    const float t = mBlendPosition - float(i);
    Camera* from = mCameras[i];
    Camera* to = mCameras[i + 1];
    // Without both views the previous blend stays in place.
    if (!from->mViewMatrix || !to->mViewMatrix) return;

    Quat a;
    Quat b;
    a.fromMatrix(*from->mViewMatrix);
    b.fromMatrix(*to->mViewMatrix);
    a.normalise();
    b.normalise();
    Quat blended;
    Quat::slerp(a, b, t, blended);
    blended.normalise();

    mFieldOfView = from->mFieldOfView * (1.0f - t) + to->mFieldOfView * t;
    // Eyes are blended, not the matrices' translations, because a translation already has its own
    // camera's rotation in it.
    const Vector3f eye = from->getPosition() * (1.0f - t) + to->getPosition() * t;
    mBlendedMatrix.makeQ(blended);
    // Needs the new rotation in the matrix already: the translation is the eye turned by it and
    // negated.
    const Vector3f turned = mBlendedMatrix.mtxMultDir(eye);
    mBlendedMatrix.setTranslation({-turned.x, -turned.y, -turned.z});
}

Matrix34f* BlendCamera::ownViewMatrix() { return &mBlendedMatrix; }
