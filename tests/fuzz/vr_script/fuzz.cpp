// Fuzz harness for the VR test script: the reader over any text, then a few
// emulated frames at far-apart times so that the waits, button events and
// markers it made all run.
#include <cmath>
#include <cstdint>
#include <string>

#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr/vr_frame.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > 16384) return 0;
    bw_vr_state_reset_for_tests();
    bw_vr_reconnect_reset_for_tests();
    bw_vr_emu_reset_for_tests();
    bw_vr_emu_state().pacing.uncapped = true;
    bw_vr_set_backend(pcvr::Backend::Emulated);
    bw_vr_script_parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.vrs");
    bw_vr_emu_idle_keys();
    pcvr::FrameState& frame = *bw_vr_frame();
    for (double t : {0.0, 0.5, 3.0, 1e3, 1e9}) {
        frame.time = t;
        ++frame.frameNumber;
        bw_vr_set_mode(t > 1.0 ? 2 : 0);
        bw_vr_emu_frame();
        for (const pcvr::HandState& hand : frame.hands)
            if (!std::isfinite(hand.stick[0]) || !std::isfinite(hand.stick[1]) || !std::isfinite(hand.trigger))
                __builtin_trap();
    }
    return 0;
}
