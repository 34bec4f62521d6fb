// The composed eye's defaults, which tests that link the renderer alone keep
// and the game program's units replace: the settings page's two HUD rules as
// the settings read them, no claim on the placement, no card, no peek view,
// the glove frame on the controller itself without an offset, the glove
// draw's back height, no render model (the box shows; no runtime here has
// one), a plain disc for a mark icon, the own shadow as it was drawn, the
// display fader clear.
#include <cmath>
#include <cstring>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/glove_draw.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/own_shadow.h"

namespace {

bool hide_hud() { return bw_vr_active() && bw_vr_settings()->hideHud; }
bool no_override(HudPlacement*) { return false; }
bool watch_inside() { return bw_vr_settings()->watchSide == 1; }
float no_card(float degrees) { return degrees; }
bool no_peek() { return false; }
void glove_on_controller(int, pcvr::Mat34* out) { *out = pcvr::kIdentity34; }
void no_offset(int, pcvr::Mat34*) {}

const VrHandRenderModel* no_model(int) {
    static const VrHandRenderModel kNone{};
    return &kNone;
}

// A disc of radius 35 pixels round the icon's middle in the word's colour,
// premultiplied, its edge smoothed over one pixel.
void plain_disc(uint32_t colour, uint8_t* pixels) {
    const float rgb[3] = {static_cast<float>((colour >> 24) & 0xFF), static_cast<float>((colour >> 16) & 0xFF),
                          static_cast<float>((colour >> 8) & 0xFF)};
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 48.0f, dy = static_cast<float>(y) + 0.5f - 48.0f;
            const float a = std::fmin(std::fmax(35.5f - std::sqrt(dx * dx + dy * dy), 0.0f), 1.0f);
            uint8_t* p = pixels + (static_cast<size_t>(y) * 96 + static_cast<size_t>(x)) * 4;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(rgb[c] * a);
            p[3] = static_cast<uint8_t>(255.0f * a);
        }
}

float no_fader() { return 0.0f; }

VrEyeNeighbours& eyeNeighboursStandinTable() {
    static VrEyeNeighbours t = bw_render_default_eye_neighbours();
    return t;
}

} // namespace

VrEyeNeighbours bw_render_default_eye_neighbours() {
    VrEyeNeighbours n;
    n.hideHud = hide_hud;
    n.hudOverride = no_override;
    n.watchInside = watch_inside;
    n.cardDeadZone = no_card;
    n.peekActive = no_peek;
    n.gloveFrame = glove_on_controller;
    n.adjustGlovePose = no_offset;
    n.gloveBackHeight = bw_render_glove_back_height;
    n.handRenderModel = no_model;
    n.drawMarkIcon = plain_disc;
    n.ownShadow = bw_render_own_shadow_values;
    n.fadeLevel = no_fader;
    return n;
}

const VrEyeNeighbours& bw_render_eye_neighbours() { return eyeNeighboursStandinTable(); }

void bw_render_set_eye_neighbours(const VrEyeNeighbours* given) {
    VrEyeNeighbours n = bw_render_default_eye_neighbours();
    if (given) {
        auto keep = [](auto& slot, auto from) {
            if (from) slot = from;
        };
        keep(n.hideHud, given->hideHud);
        keep(n.hudOverride, given->hudOverride);
        keep(n.watchInside, given->watchInside);
        keep(n.cardDeadZone, given->cardDeadZone);
        keep(n.peekActive, given->peekActive);
        keep(n.gloveFrame, given->gloveFrame);
        keep(n.adjustGlovePose, given->adjustGlovePose);
        keep(n.gloveBackHeight, given->gloveBackHeight);
        keep(n.handRenderModel, given->handRenderModel);
        keep(n.drawMarkIcon, given->drawMarkIcon);
        keep(n.ownShadow, given->ownShadow);
        keep(n.fadeLevel, given->fadeLevel);
    }
    eyeNeighboursStandinTable() = n;
}
