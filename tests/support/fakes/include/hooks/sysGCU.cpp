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
void camera_set_projection(Camera* camera) { cameras().projections.push_back({camera, cameras().of(camera).aspect}); }
float camera_near(Camera* camera) { return cameras().of(camera).nearZ; }
float camera_far(Camera* camera) { return cameras().of(camera).farZ; }
const float (*camera_projection(Camera* camera))[4] { return cameras().of(camera).projection; }
