// Fake of pc_port/host/hooks/vr.h.
#pragma once

namespace zbtest::fake::host {

struct Vr {
    bool vr_quit = false;         // bw_vr_quit_requested's answer
    double vr_now_ms = 0.0;       // bw_vr_now_ms's answer
    bool vr_start_result = false; // bw_vr_start's answer
    int vr_starts = 0;
    int vr_handoffs = 0;
};
Vr& vr();

} // namespace zbtest::fake::host
