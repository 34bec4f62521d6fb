#include "Game/Z2QST/ObjectCamera.h"

#include <array>

#include "pc_port/bramlow_stubs/pc_mtx.h"

namespace Game::Z2QST {
namespace {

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

} // namespace

ObjectCamera::ObjectCamera() : mSerial(g_register.nextSerial++) { enter(this, mSerial); }

ObjectCamera::~ObjectCamera() { leave(this); }

bool ObjectCamera::isLive(const ObjectCamera* object, std::uint32_t serial) {
    if (!object) return false;
    for (const auto& slot : g_register.slots) {
        if (slot.object == object && slot.serial == serial) return true;
    }
    return false;
}

CameraDrive ObjectCamera::update() {
    const pc_vec3 eye{mPosition.x, mPosition.y, mPosition.z};
    const pc_vec3 up{0.0f, 1.0f, 0.0f};
    const pc_vec3 target{mTarget.x, mTarget.y, mTarget.z};
    pc_mtx_look_at(mMatrix.m, &eye, &up, &target);
    if (mRoll != 0.0f) {
        // The roll turns the picture about the view axis: applied in view
        // space, after the look-at.
        pc_mtx34 roll;
        pc_mtx_rotate(roll, 'Z', mRoll);
        pc_mtx_concat(roll, mMatrix.m, mMatrix.m);
    }
    return {mFieldOfView, &mMatrix, mNear, mFar};
}

} // namespace Game::Z2QST
