// The watch's neighbours in the game program: the game's watch record and
// the captains' models, the hand play's sprays and glove frame; and the
// watch's answers in the headset frame's tables (its face, its step of the
// present, the glove's colour mark). The game program keeps this unit whole;
// tests, which link the module alone, keep the stand-ins. The microphone
// badge stays the stand-in's (no badge) until the VR audio answers for it;
// the radar's marks stay empty until the game's read answers for them.
#include <cstring>

#include "Game/SingleGameSection.h"
#include "Game/hooks/modes.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/watch/watch_canvas.h"
#include "pc_port/watch/watch_face.h"
#include "pc_port/watch/watch_radar.h"

namespace {

bool gameSnapshot(WatchSnapshot& out) {
    Game::WatchRecord r;
    if (!Game::fillWatchRecord(r)) return false;
    out.filled = 1;
    out.timeOfDay = r.timeOfDay;
    out.sunRatio = r.sunRatio;
    out.day = r.day;
    out.inCave = r.inCave;
    out.caveFloor = r.floor;
    out.activeCaptain = r.activeNavi;
    out.playFlag = r.debtPaid;
    for (int c = 0; c < 2; ++c) {
        out.health[c] = r.life[c];
        out.down[c] = r.down[c];
        out.following[c] = r.squad[c];
        out.model[c] = captains_current_model(c);
    }
    out.field = r.mapZibbis;
    out.total = r.allZibbis;
    out.storyFlags[0] = r.flag29;
    out.storyFlags[1] = r.flag30;
    out.nextZibbi = r.heldIcon;
    out.detectorOwned = r.detector;
    out.reading = r.gaugeKind;
    out.distance = r.gaugeDistance;
    out.money = r.money;
    out.lastFloor = r.lastFloor;
    return true;
}

int32_t useSpray(int32_t kind) { return bw_play_use_spray(kind) ? 1 : 0; }

void gloveFrame(int hand, pcvr::Mat34* out) { bw_play_glove_frame(*out, hand); }

bool takeFacePixels(const uint8_t** pixels) {
    static uint32_t seen = 0;
    return bw_watch_take_face(&seen, pixels);
}

// The eye pass's radar layer is the radar's; every other later layer stays
// with whoever drew it before.
struct WatchLayerChain {
    void (*previous)(int layer, int eye, const float* viewProjection) = nullptr;
};
WatchLayerChain g_watchLayers;

void drawWatchLayer(int layer, int eye, const float* viewProjection) {
    if (layer == kLayerRadar) {
        bw_watch_radar_draw(viewProjection);
        return;
    }
    if (g_watchLayers.previous) g_watchLayers.previous(layer, eye, viewProjection);
}

void drawMarkIcon(uint32_t colour, uint8_t* pixels) {
    std::vector<uint8_t> mark;
    bw_watch_paint_colour_mark(colour, mark);
    std::memcpy(pixels, mark.data(), mark.size());
}

const bool g_watchCallsInstalled = [] {
    WatchNeighbours w = bw_watch_neighbours();
    w.fillSnapshot = gameSnapshot;
    w.sprayState = bw_play_spray_state;
    w.useSpray = useSpray;
    w.gloveFrame = gloveFrame;
    bw_watch_set_neighbours(&w);
    RadarNeighbours radar = bw_watch_radar_neighbours();
    radar.gloveFrame = gloveFrame;
    bw_watch_radar_set_neighbours(&radar);
    VrRenderNeighbours n = bw_render_neighbours();
    n.watchFaceReady = bw_watch_face_available;
    n.takeWatchFacePixels = takeFacePixels;
    n.watchUpdate = bw_watch_update;
    n.takeMarkIcon = bw_watch_colour_mark;
    if (n.drawLayer != drawWatchLayer) g_watchLayers.previous = n.drawLayer;
    n.drawLayer = drawWatchLayer;
    bw_render_set_neighbours(&n);
    VrEyeNeighbours eye = bw_render_eye_neighbours();
    eye.drawMarkIcon = drawMarkIcon;
    bw_render_set_eye_neighbours(&eye);
    return true;
}();

} // namespace
