// The VR play frame has no controls to read yet. While a VR back end runs it
// stores the frame's mode from its record (play, 2, unless a test sets
// another), so that what waits for play (the test script's "sync") sees it.
#include <cstdio>

#include "pc_port/vr/hooks/vr_controls.h"
#include "pc_port/vr/pcvr.h"

namespace {
struct PlayFrameRecord {
    std::int32_t mode = 2;
};
PlayFrameRecord g_record;
} // namespace

void bw_play_frame() {
    if (!bw_vr_active()) return;
    const std::int32_t before = bw_vr_mode();
    if (before == g_record.mode) return;
    bw_vr_set_mode(g_record.mode);
    std::printf("[VR] mode %d -> %d\n", int(before), int(g_record.mode));
}
