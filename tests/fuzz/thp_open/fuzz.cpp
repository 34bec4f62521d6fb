// Fuzz harness for the movie player's file reading: each input is written as
// a movie below a scratch assets folder, opened, prepared and played; with a
// fuzzed frame rate the draws walk through the frames, their pictures and
// their audio. No audio device opens (an unknown driver is named). The
// working folder is the scratch install folder only while an input runs
// (tests/support/fuzz_disc_root.h).
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "pc_port/bramlow_stubs/movie/pc_thp.h"
#include "pc_port/platform/platform.h"
#include "tests/support/fuzz_disc_root.h"
#include "tests/support/fuzz_quiet.h"

// SDL keeps one desktop-bus block under X for the life of the process; the
// platform layer names it for the leak checker (keep_gl_libraries_mapped).

namespace {

void setUpOnce() {
    static const bool done = [] {
        setenv("SDL_AUDIODRIVER", "zb-none", 1);
        pcplat::keep_gl_libraries_mapped();
        return true;
    }();
    (void)done;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    setUpOnce();
    if (size > (1u << 20)) return 0;
    {
        std::ofstream f(zbfuzz::disc_assets_folder() / "m.thp", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    zbfuzz::DiscRootScope scope;
    if (THPPlayerOpen("m.thp", 0)) {
        pc_thp_prepare(0, data[size > 40 ? 40 : 0] & 1, 0);
        pc_thp_play();
        for (int i = 0; i < 4; ++i) pc_thp_draw_current_frame(0, 0, 640, 448);
        int16_t out[64] = {};
        pc_thp_mix_into_output(out, 32, 32000);
        pc_thp_stop();
    }
    pc_thp_close();
    return 0;
}
