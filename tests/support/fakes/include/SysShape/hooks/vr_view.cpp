/*
 * Answers the view questions from the shared Vr record, which it only reads.
 */
#include "SysShape/hooks/vr_view.h"

#include "tests/support/fakes/include/SysShape/hooks/vr.h"

bool bw_view_listener(Vector3f* position, Matrix34f* matrix) {
    const auto& vr = zbtest::fake::sysshape::vr();
    // On false neither output is written, so a caller may use them only after true.
    if (!vr.listener_at_head) return false;
    *position = vr.listener_position;
    *matrix = vr.listener_matrix;
    return true;
}

bool bw_view_immersive_cutscene() { return zbtest::fake::sysshape::vr().immersive_cutscene; }

bool bw_view_scene_camera_active() { return zbtest::fake::sysshape::vr().scene_camera; }
