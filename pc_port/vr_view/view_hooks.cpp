// The hooks the game's cameras ask of the headset's view, answered from the
// head view.
#include "Game/hooks/vr_view.h"
#include "SysShape/hooks/vr_view.h"
#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_state.h"

bool bw_view_listener(Vector3f* position, Matrix34f* matrix) {
    bw_view_run_installer();
    if (!position || !matrix) return false;
    float p[3] = {position->x, position->y, position->z};
    if (!bw_view_listener_at_head(p, matrix->m)) return false;
    position->x = p[0];
    position->y = p[1];
    position->z = p[2];
    return true;
}

bool bw_view_captain_head_view(float x, float y, float z, float view[3][4], float* fieldOfView, float* aspect,
                               float* nearZ) {
    return bw_view_play_camera(x, y, z, view, fieldOfView, aspect, nearZ);
}

// An immersive cutscene lends the section's one shown camera its views: the
// head at the scene camera, the lead-in before it takes over, the tail at the
// captain's eyes.
bool bw_view_immersive_head_view(const float sceneView[3][4], float view[3][4]) {
    return bw_view_scene_camera_view(sceneView, view);
}

bool bw_view_immersive_lead_in_view(float view[3][4]) { return bw_view_lead_in_view(view); }

bool bw_view_immersive_tail_view(float x, float y, float z, float facing, float view[3][4]) {
    return bw_view_tail_view(x, y, z, facing, view);
}
