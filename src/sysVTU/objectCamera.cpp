#include "Game/Z2QST/ObjectCamera.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "hooks/sysGCU.h"
#include "renderSize.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Game::Z2QST {

float movieCameraFovy = 0.0f;

float getMovieCameraFovy() { return movieCameraFovy; }

void ObjectCommon::setName(const char* text) { std::snprintf(name, sizeof name, "%s", text ? text : ""); }

namespace {

constexpr float kDegreesToRadians = 0.017453292f;

// Main-thread state: the live objects in fixed slots (no heap memory, which a
// reclaimed heap could take along) and the serial counter.
struct Register {
    struct Slot {
        const ObjectCamera* object = nullptr;
        std::uint32_t serial = 0;
    };
    std::array<Slot, 64> slots;
    std::uint32_t nextSerial = 1;
};
Register g_register;

void enter(const ObjectCamera* object, std::uint32_t serial) {
    for (auto& slot : g_register.slots) {
        if (!slot.object) {
            slot = {object, serial};
            return;
        }
    }
    // Full: the object is never found live, so a camera only ever drops its
    // link to it, never reads it after it is gone.
}

void leave(const ObjectCamera* object) {
    for (auto& slot : g_register.slots) {
        if (slot.object == object) slot = {};
    }
}

float screenAspect() { return renderWidth() / renderHeight(); }

// The script's value, or the camera's own while the script has set none.
float setOr(float value, float own) { return std::isnan(value) ? own : value; }

} // namespace

ObjectCamera::ObjectCamera(const char* name_, MoviePlayer* owner_)
    : roll(NAN),
      nearPlane(NAN),
      farPlane(NAN),
      viewAngle(NAN),
      aspect(NAN),
      savedCamera(camera_new_saved()),
      mSerial(g_register.nextSerial++) {
    common.owner = owner_;
    common.setName(name_);
    position = {NAN, NAN, NAN};
    target = {NAN, NAN, NAN};
    enter(this, mSerial);
}

ObjectCamera::~ObjectCamera() {
    leave(this);
    camera_delete(savedCamera);
}

bool ObjectCamera::isLive(const ObjectCamera* object, std::uint32_t serial) {
    if (!object) return false;
    for (const auto& slot : g_register.slots) {
        if (slot.object == object && slot.serial == serial) return true;
    }
    return false;
}

void ObjectCamera::setAspect(float) { aspect = screenAspect(); }

void ObjectCamera::calcViewMatrix() {
    const pc_vec3 eye{position.x, position.y, position.z};
    const pc_vec3 up{0.0f, 1.0f, 0.0f};
    const pc_vec3 at{target.x, target.y, target.z};
    pc_mtx_look_at(viewMatrix.m, &eye, &up, &at);
    // The roll turns the picture about the view axis: applied in view space,
    // after the look-at.
    pc_mtx34 turn;
    pc_mtx_rotate(turn, 'Z', -kDegreesToRadians * (std::isnan(roll) ? 0.0f : roll));
    pc_mtx_concat(turn, viewMatrix.m, viewMatrix.m);
}

CameraDrive ObjectCamera::applyToCamera() {
    calcViewMatrix();
    CameraDrive drive{movieCameraFovy, &viewMatrix, nearPlane, farPlane};
    if (gameCamera) {
        drive.fieldOfView = setOr(drive.fieldOfView, camera_cutscene_state(gameCamera).fieldOfView);
        drive.nearZ = setOr(drive.nearZ, camera_near(gameCamera));
        drive.farZ = setOr(drive.farZ, camera_far(gameCamera));
    }
    movieCameraFovy = viewAngle;
    return drive;
}

void ObjectCamera::loadProjection() {
    if (gameCamera) camera_set_projection(gameCamera);
}

void ObjectCamera::resetValues() {
    position = {NAN, NAN, NAN};
    target = {NAN, NAN, NAN};
    roll = NAN;
    nearPlane = NAN;
    farPlane = NAN;
    viewAngle = kDefaultViewAngle;
    aspect = screenAspect();
}

void ObjectCamera::bind(Camera* camera) {
    viewMatrix = Matrix34f();
    gameCamera = camera;
    camera_link_cutscene(camera, this);
    const CameraCutsceneState state = camera_cutscene_state(camera);
    position = state.position;
    target = position + state.viewDirection * kTargetDistance;
    roll = 0.0f;
    nearPlane = camera_near(camera);
    farPlane = camera_far(camera);
    viewAngle = state.fieldOfView;
    aspect = screenAspect();
    movieCameraFovy = state.fieldOfView;
    // The copy keeps the camera's own view, not the link just made.
    camera_copy(savedCamera, camera);
    camera_link_cutscene(savedCamera, nullptr);
    camera_set_view_matrix_pointer(camera, &viewMatrix);
}

void ObjectCamera::beginCamera() {
    // The game camera follows only a bound object: bound first, so that this
    // update already takes the script's view.
    bound = 1;
    if (gameCamera) camera_update(gameCamera);
}

void ObjectCamera::endCamera() {
    if (gameCamera) {
        camera_copy(gameCamera, savedCamera);
        camera_link_cutscene(gameCamera, nullptr);
    }
    bound = 0;
}

} // namespace Game::Z2QST
