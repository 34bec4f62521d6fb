/*
 * Keeps camera state in a map keyed by the handle's address, so a Camera is never dereferenced.
 * Setters and getters both go through of(), which creates a default entry on first use; reading an
 * unknown camera therefore answers the defaults, such as a near plane of 1. Projection loads go to
 * a separate list that preserves their order across cameras.
 */
#include "tests/support/fakes/include/hooks/sysGCU.h"

#include "hooks/sysGCU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Cameras g_cameras;
const ResetRegistration g_reset([] { g_cameras = Cameras{}; });
} // namespace
Cameras& cameras() { return g_cameras; }
} // namespace zbtest::fake::sysVTU

using zbtest::fake::sysVTU::cameras;

Matrix34f* camera_view_matrix(Camera* camera, bool own) {
    auto& c = cameras().of(camera);
    return own ? &c.ownMatrix : &c.pointedMatrix;
}
void camera_set_aspect(Camera* camera, float aspect) {
    auto& c = cameras().of(camera);
    c.aspect = aspect;
    ++c.aspectWrites;
}
// Stores the aspect by value, so set the aspect first: a load made at 1.5 still shows 1.5 after
// the camera is given another aspect.
void camera_set_projection(Camera* camera) { cameras().projections.push_back({camera, cameras().of(camera).aspect}); }
float camera_near(Camera* camera) { return cameras().of(camera).nearZ; }
float camera_far(Camera* camera) { return cameras().of(camera).farZ; }
const float (*camera_projection(Camera* camera))[4] { return cameras().of(camera).projection; }

CameraCutsceneState camera_cutscene_state(Camera* camera) {
    auto& c = cameras().of(camera);
    return {c.position, c.viewDirection, c.fieldOfView};
}
void camera_link_cutscene(Camera* camera, Game::Z2QST::ObjectCamera* object) {
    cameras().of(camera).cutsceneLink = object;
}
void camera_set_view_matrix_pointer(Camera* camera, Matrix34f* matrix) {
    cameras().of(camera).viewMatrixPointer = matrix;
}
// A handle of its own for each saved camera; never followed.
Camera* camera_new_saved() { return reinterpret_cast<Camera*>(new char[1]); }
void camera_delete(Camera* camera) {
    // Erased before the memory is freed, because a later allocation may reuse the address and
    // would otherwise inherit this camera's state.
    cameras().entries.erase(camera);
    delete[] reinterpret_cast<char*>(camera);
}
// Copies the whole entry, counters and link included. Either lookup may insert, which is harmless
// here as std::map keeps references to other entries valid.
void camera_copy(Camera* to, Camera* from) { cameras().of(to) = cameras().of(from); }
void camera_update(Camera* camera) { ++cameras().of(camera).updates; }
