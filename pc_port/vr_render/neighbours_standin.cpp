// The headset frame's defaults, which tests that link the renderer alone
// keep and the game program's units replace: no wipe or fade, nothing
// immersive or kept, no photo, card, watch face or co-op window, and the
// settings page's eye size rule held to 64..4096 pixels a side with the
// Quality factor 1. The texture pack's waiting textures and swap-in are the
// pack's own; the runtime's own GPU frame time no runtime here reports.
#include <algorithm>
#include <cmath>

#include "pc_port/texture/texpack.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/glove_draw.h"
#include "pc_port/vr_render/multiview.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/render_chains.h"
#include "pc_port/vr_render/world_hooks.h"
#include "pc_port/vr_render/world_switches.h"

namespace {

// Keeps the one table of function pointers that the headset frame calls through for services
// outside the renderer. Most entries start as stubs that answer "nothing to do"; a few point at
// real texture pack, glove and world pass functions. Setting a table starts from the defaults,
// lays the caller's non-null entries over them, then takes the layer draw and the pass hook from
// the chains, and only then stores the result. Readers therefore never meet a null entry. The
// state has no lock, so reads and writes belong on one thread.
float no_wipe() { return 0.0f; }
bool never() { return false; }
float no_fade() { return 0.0f; }
bool no_photo(bool) { return false; }
// The eye index is dropped: the glove draw gets its eye through the matrix alone.
bool draw_gloves(int, const float* viewProjection, bool world) { return bw_render_draw_gloves(viewProjection, world); }
void no_layer(int, int, const float*) {}
void no_cards(int, bool, const pcvr::Mat34&, float, float) {}
void no_table_room(int, const float*) {}
bool no_pixels(const uint8_t**) { return false; }
void no_watch_step(const pcvr::Mat34&, float, bool, float) {}
// Leaves the colour unwritten, so a caller may read it only after an answer of 1.
int32_t no_mark(int, uint32_t*) { return 0; }
bool no_icon(uint32_t, const uint8_t**) { return false; }
float no_clock() { return -1.0f; }
// Course 0 is a real course, so "none" has to be -1.
int32_t no_backdrop() { return -1; }
float flat_ground(float, float, float) { return 0.0f; }
void no_shrink(float*, float*, float*, float*) {}
void no_pass_hook(VrWorldPass*) {}
bool refuse_loading_frame(uint32_t, uint32_t, const float*) { return false; }
uint64_t no_section_frame() { return 0; }
float no_tick_fraction() { return 1.0f; }
bool no_large_canvas(int32_t*, int32_t*) { return false; }
float no_runtime_gpu_time() { return -1.0f; }
bool no_facing(const void*, float*) { return false; }
bool no_active_facing(float*) { return false; }
bool no_coop_window(bool, const char*) { return false; }
void no_coop_finish() {}

// Scales the recommended size in place. With 2000 x 2200 and a supersample of 2, the scale is held
// to 4096 / 2200 = 1.862 and the result is 3724 x 4096.
void eye_image_size(int32_t* width, int32_t* height) {
    // Raising both sides to at least 1 keeps the division below defined; a 0 x 0 input ends as 64
    // x 64.
    const double w = std::max<int32_t>(*width, 1), h = std::max<int32_t>(*height, 1);
    const double asked = std::clamp(static_cast<double>(bw_vr_settings()->supersample), 0.5, 2.0);
    // One scale serves both sides, so the cap on the longer side keeps the aspect ratio: 5000 x
    // 100 at factor 1 becomes 4096 x 82.
    const double scale = std::min(asked, 4096.0 / std::max(w, h));
    *width = std::max<int32_t>(static_cast<int32_t>(std::lround(w * scale)), 64);
    *height = std::max<int32_t>(static_cast<int32_t>(std::lround(h * scale)), 64);
}

// The initialiser fills the table, so reading it before any set call already gives the defaults.
struct NeighboursState {
    VrRenderNeighbours table = bw_render_default_neighbours();
};

// Built on the first call, so start-up code in other units can use the table whatever order their
// statics are made in.
NeighboursState& neighboursStandinState() {
    static NeighboursState s;
    return s;
}

} // namespace

// The local starts with indeterminate pointers, so a new member of the struct needs a line here,
// and one in the set function's list if callers may replace it.
VrRenderNeighbours bw_render_default_neighbours() {
    VrRenderNeighbours n;
    n.takeWipeLevel = no_wipe;
    n.immersiveCutscene = never;
    n.keepWorldImage = never;
    n.leadInActive = never;
    n.switchFade = no_fade;
    n.headsetOffHold = never;
    n.eyeImageSize = eye_image_size;
    n.menuShown = never;
    n.pendingUploads = bw_render_pending_upload_count;
    n.texpackSwapIn = pc_texpack_swap_in;
    n.frameHasStereoWorld = bw_render_frame_has_stereo_world;
    // Calls through this entry can run the one-time set-up, so they need the GL context current.
    n.multiviewPrograms = bw_render_multiview_programs;
    n.skyDrawn = bw_render_sky_drawn;
    n.photoFrame = no_photo;
    n.gloveFitRunning = never;
    n.drawGloves = draw_gloves;
    n.drawLayer = no_layer;
    n.drawCards = no_cards;
    n.watchFaceReady = never;
    n.takeWatchFacePixels = no_pixels;
    n.watchUpdate = no_watch_step;
    n.colourMark = no_mark;
    n.takeMarkIcon = no_icon;
    n.inCave = never;
    n.dayTime = no_clock;
    n.backdropCourse = no_backdrop;
    n.mapGroundY = flat_ground;
    n.shrinkFades = no_shrink;
    n.worldPassHook = no_pass_hook;
    n.tableRoom = no_table_room;
    n.submitLoadingFrame = refuse_loading_frame;
    n.sectionFrame = no_section_frame;
    n.tickFraction = no_tick_fraction;
    n.largeCanvas = no_large_canvas;
    n.runtimeGpuFrameMs = no_runtime_gpu_time;
    n.captainFacing = no_facing;
    n.activeCaptainFacing = no_active_facing;
    n.sceneCamera = never;
    n.coopPresentWindow = no_coop_window;
    n.coopFinishWindow = no_coop_finish;
    return n;
}

// The reference stays valid across set calls, which overwrite the same object; a held reference
// sees the new entries.
const VrRenderNeighbours& bw_render_neighbours() { return neighboursStandinState().table; }

// Starts from the defaults and not from the table in use, so entries from an earlier call are lost
// unless handed in again.
void bw_render_set_neighbours(const VrRenderNeighbours* table) {
    VrRenderNeighbours n = bw_render_default_neighbours();
    if (table) {
        // Generic because the slots have different function pointer types; a null entry leaves the
        // default standing.
        auto keep = [](auto& slot, auto given) {
            if (given) slot = given;
        };
        keep(n.takeWipeLevel, table->takeWipeLevel);
        keep(n.immersiveCutscene, table->immersiveCutscene);
        keep(n.keepWorldImage, table->keepWorldImage);
        keep(n.leadInActive, table->leadInActive);
        keep(n.switchFade, table->switchFade);
        keep(n.headsetOffHold, table->headsetOffHold);
        keep(n.eyeImageSize, table->eyeImageSize);
        keep(n.menuShown, table->menuShown);
        keep(n.pendingUploads, table->pendingUploads);
        keep(n.texpackSwapIn, table->texpackSwapIn);
        keep(n.frameHasStereoWorld, table->frameHasStereoWorld);
        keep(n.multiviewPrograms, table->multiviewPrograms);
        keep(n.skyDrawn, table->skyDrawn);
        keep(n.photoFrame, table->photoFrame);
        keep(n.gloveFitRunning, table->gloveFitRunning);
        keep(n.drawGloves, table->drawGloves);
        keep(n.drawCards, table->drawCards);
        keep(n.watchFaceReady, table->watchFaceReady);
        keep(n.takeWatchFacePixels, table->takeWatchFacePixels);
        keep(n.watchUpdate, table->watchUpdate);
        keep(n.colourMark, table->colourMark);
        keep(n.takeMarkIcon, table->takeMarkIcon);
        keep(n.inCave, table->inCave);
        keep(n.dayTime, table->dayTime);
        keep(n.backdropCourse, table->backdropCourse);
        keep(n.mapGroundY, table->mapGroundY);
        keep(n.shrinkFades, table->shrinkFades);
        keep(n.tableRoom, table->tableRoom);
        keep(n.submitLoadingFrame, table->submitLoadingFrame);
        keep(n.sectionFrame, table->sectionFrame);
        keep(n.tickFraction, table->tickFraction);
        keep(n.largeCanvas, table->largeCanvas);
        keep(n.runtimeGpuFrameMs, table->runtimeGpuFrameMs);
        keep(n.captainFacing, table->captainFacing);
        keep(n.activeCaptainFacing, table->activeCaptainFacing);
        keep(n.sceneCamera, table->sceneCamera);
        keep(n.coopPresentWindow, table->coopPresentWindow);
        keep(n.coopFinishWindow, table->coopFinishWindow);
    }
    // The later layers and the world-pass hook are the chains' alone: a
    // table handed in cannot put its own there, so no unit's entry hangs on
    // which start-up ran last.
    if (const VrLayerDraw first = bw_render_first_layer()) n.drawLayer = first;
    // An empty chain leaves the do-nothing default. The chain heads are fetched only in this
    // function, so a set call, even with null, is what brings them into the table.
    if (const VrPassHook first = bw_render_first_pass_hook()) n.worldPassHook = first;
    neighboursStandinState().table = n;
}
