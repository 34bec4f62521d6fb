// A scripted test run's frames that nothing reads are recorded and sent to
// the driver as every frame is, with its rasterising turned off: the game,
// the translator and the headset's passes do the same work, and the
// software rasteriser, most of such a run's time, draws only the frames
// that lead up to a capture.
#include "pc_port/vr_render/frame_raster.h"

#include <cstdio>

#include "pc_port/vr/hooks/vr_render.h"
#include "pc_port/vr_render/vr_gl.h"

namespace {

struct FrameRasterState {
    bool discarding = false;
    // A capture came on a frame not drawn: every frame is drawn from then.
    bool givenUp = false;
};

FrameRasterState& frameRasterState() {
    static FrameRasterState s;
    return s;
}

void set_discarding(bool discarding) {
    FrameRasterState& s = frameRasterState();
    if (s.discarding == discarding) return;
    VrGlEntryPoints& gl = bw_render_gl();
    if (!gl.glEnable || !gl.glDisable) return;
    s.discarding = discarding;
    if (discarding)
        gl.glEnable(GL_RASTERIZER_DISCARD);
    else
        gl.glDisable(GL_RASTERIZER_DISCARD);
}

} // namespace

void bw_render_frame_raster(HeadsetFrameRaster raster) {
    set_discarding(raster == HeadsetFrameRaster::Discarded && !frameRasterState().givenUp);
}

void bw_render_frame_raster_end() { set_discarding(false); }

void bw_render_frame_raster_before_capture(const char* what) {
    FrameRasterState& s = frameRasterState();
    if (!s.discarding) return;
    s.givenUp = true;
    std::printf("[VR] frame choice: the capture %s came on a frame not drawn; every frame is drawn from now on\n",
                what);
    std::fflush(stdout);
}

bool bw_render_frame_rasterised() { return !frameRasterState().discarding; }

void bw_render_frame_raster_reset_for_tests() {
    set_discarding(false);
    frameRasterState() = FrameRasterState{};
}
