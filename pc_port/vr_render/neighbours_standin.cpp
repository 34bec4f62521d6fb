// The least the headset frame needs of its neighbours until they are built:
// no wipe or fade, nothing immersive or kept, no photo, card, watch face or
// co-op window, no HD textures waiting, mono world only, and the settings
// page's eye size rule held to 64..4096 pixels a side with the Quality
// factor 1.
#include <algorithm>
#include <cmath>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/neighbours.h"

namespace {

float no_wipe() { return 0.0f; }
bool never() { return false; }
float no_fade() { return 0.0f; }
int32_t none_waiting() { return 0; }
void no_swap_in(double) {}
bool no_photo(bool) { return false; }
bool no_gloves(int, const float*, bool) { return false; }
void no_layer(int, int, const float*) {}
bool no_pixels(const uint8_t**) { return false; }
int32_t no_mark(int, uint32_t*) { return 0; }
bool no_icon(uint32_t, const uint8_t**) { return false; }

void eye_image_size(int32_t* width, int32_t* height) {
    const double w = std::max<int32_t>(*width, 1), h = std::max<int32_t>(*height, 1);
    const double asked = std::clamp(static_cast<double>(bw_vr_settings()->supersample), 0.5, 2.0);
    const double scale = std::min(asked, 4096.0 / std::max(w, h));
    *width = std::max<int32_t>(static_cast<int32_t>(std::lround(w * scale)), 64);
    *height = std::max<int32_t>(static_cast<int32_t>(std::lround(h * scale)), 64);
}

struct NeighboursState {
    VrRenderNeighbours table = bw_render_default_neighbours();
};

NeighboursState& state() {
    static NeighboursState s;
    return s;
}

} // namespace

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
    n.pendingUploads = none_waiting;
    n.texpackSwapIn = no_swap_in;
    n.frameHasStereoWorld = never;
    n.multiviewPrograms = never;
    n.skyDrawn = never;
    n.photoFrame = no_photo;
    n.gloveFitRunning = never;
    n.drawGloves = no_gloves;
    n.drawLayer = no_layer;
    n.watchFaceReady = never;
    n.takeWatchFacePixels = no_pixels;
    n.colourMark = no_mark;
    n.takeMarkIcon = no_icon;
    return n;
}

const VrRenderNeighbours& bw_render_neighbours() { return state().table; }

void bw_render_set_neighbours(const VrRenderNeighbours* table) {
    VrRenderNeighbours n = bw_render_default_neighbours();
    if (table) {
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
        keep(n.drawLayer, table->drawLayer);
        keep(n.watchFaceReady, table->watchFaceReady);
        keep(n.takeWatchFacePixels, table->takeWatchFacePixels);
        keep(n.colourMark, table->colourMark);
        keep(n.takeMarkIcon, table->takeMarkIcon);
    }
    state().table = n;
}
