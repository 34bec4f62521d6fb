// Fuzz harness for the optics file as the emulated headset's vive profile
// reads it: any text, and the profile it leaves must stay usable.
#include <cmath>
#include <cstdint>
#include <string>

#include "pc_port/vr/vr_emulated.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > 65536) return 0;
    pcvr::EmuProfile profile = bw_vr_emu_vive_profile();
    bw_vr_emu_parse_optics(std::string(reinterpret_cast<const char*>(data), size), profile);
    if (profile.width == 0 || profile.height == 0) __builtin_trap();
    for (int eye = 0; eye < 2; ++eye) {
        const float* t = profile.tangents[eye];
        for (int i = 0; i < 4; ++i)
            if (!std::isfinite(t[i])) __builtin_trap();
        if (!(t[0] < t[1]) || !(t[2] < t[3]) || !std::isfinite(profile.eyeX[eye])) __builtin_trap();
    }
    return 0;
}
