// The hand play's answers put into the renderer's glove tables when the game
// program starts: the glove frame and its offset for the composed eye and the
// glove draw, whether a hand's glove is drawn closed, the active captain for
// the glove colour, and whether a glove fit runs. Each table is read first
// and only these entries changed, so that other installers keep theirs. The
// game program keeps this unit whole; tests keep the renderer's stand-ins.
#include "pc_port/vr_controls/glove_fit.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/glove_pose.h"
#include "pc_port/vr_render/neighbours.h"

namespace {

void glove_frame(int hand, pcvr::Mat34* out) { bw_play_glove_frame(*out, hand); }
void adjust_glove_pose(int hand, pcvr::Mat34* pose) { bw_play_adjust_glove_pose(hand, *pose); }

const bool g_gloveCallsInstalled = [] {
    VrEyeNeighbours eye = bw_render_eye_neighbours();
    eye.gloveFrame = glove_frame;
    eye.adjustGlovePose = adjust_glove_pose;
    bw_render_set_eye_neighbours(&eye);
    VrRenderNeighbours frame = bw_render_neighbours();
    frame.gloveFitRunning = bw_play_glove_fit_running;
    bw_render_set_neighbours(&frame);
    const GloveCalls calls{bw_play_hand_closed_for_glove, bw_play_active_captain};
    bw_play_set_glove_calls(&calls);
    return true;
}();

} // namespace
