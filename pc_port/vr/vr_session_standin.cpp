// Stand-ins for the per-frame runtime, the game's frame time in VR, the
// session end and eye submission, which their own units replace: the frame
// does nothing, the frame time is the measured one, nothing waits for
// SteamVR, and no status thread runs. The release request is the session
// record's own flag, so the VR-stopped flow's request still reaches the tick.
#include "pc_port/vr/pcvr.h"

void bw_vr_runtime_frame() {}
float bw_vr_frame_dt(float dt) { return dt; }
void bw_vr_frame_timing_reset() {}
void bw_vr_post_present_handoff() {}

bool bw_vr_take_release_request() {
    pcvr::SessionEnd* session = bw_vr_session_end();
    const bool requested = session->releaseRequest;
    session->releaseRequest = false;
    return requested;
}

void bw_vr_end_closed_wait() {}
void bw_vr_status_thread_stop() {}
