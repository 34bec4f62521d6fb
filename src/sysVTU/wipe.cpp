// Wipes and faders. A wipe draws its progress, then advances it by the frame
// time; the faders fill the render mode's screen in their colour through the
// current graphics object's orthographic context, unless the headset shows
// fades itself, which then takes the alpha as its fade level.
#include "Wipe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Graphics.h"
#include "System.h"
#include "hooks/vr_view.h"
#include "renderSize.h"

namespace {

struct WipeState {
    bool logRead = false;
    bool log = false;
    bool squaredRead = false;
    bool squared = false;
    // The strongest fade the wipes reported this headset frame.
    float headsetFade = 0.0f;
};
WipeState gWipe;

// min(1, progress + frame time / duration); a duration of 0 gives 1 at once
// (the quotient is infinite, or not a number when no time passed).
float advanced(float progress, float duration) { return std::min(1.0f, progress + sys->deltaTime / duration); }

void fillScreen(const std::uint8_t color[3], std::uint8_t alpha) {
    Graphics* g = sys->currentGraphics;
    g->orthoGraph.setPort();
    if (wipe_vr_fade_hook(alpha)) return;
    g->orthoGraph.setColor(Q2DColor{color[0], color[1], color[2], alpha});
    g->orthoGraph.fillBox(Q2DBox{0.0f, 0.0f, renderWidth(), renderHeight()});
}

std::uint8_t byteOf(float unit) { return std::uint8_t(int(unit * 255.0f)); }

} // namespace

WipeBase::WipeBase() = default;

void WipeBase::start(float duration_) {
    progress = 0.0f;
    duration = duration_;
    active = 1;
    onStart();
}

void WipeBase::draw() {
    if (!active) return;
    doDraw(progress);
    if (progress == 1.0f) active = 0;
}

void WipeBase::update() {
    draw();
    if (active) progress = advanced(progress, duration);
}

void WipeBase::stepEmbedded() {
    doDraw(progress);
    if (progress == 1.0f)
        active = 0;
    else
        progress = advanced(progress, duration);
}

std::uint8_t WipeInFader::alphaAt(float t) {
    if (t < 0.2f) return 255;
    return std::uint8_t(255 - int((t - 0.2f) / 0.8f * 255.0f));
}

void WipeInFader::doDraw(float t) { fillScreen(color, alphaAt(t)); }

std::uint8_t WipeOutFader::alphaAt(float t) { return byteOf(std::min(1.0f, t * 1.25f)); }

void WipeOutFader::doDraw(float t) { fillScreen(color, alphaAt(t)); }

void BlackFader::doDraw(float) { fillScreen(color, black == 1 ? 255 : 0); }

void WipeOutInFader::onStart() {
    outPhase = 1;
    out.progress = 0.0f;
    out.duration = kOutDuration;
    out.active = 1;
}

void WipeOutInFader::doDraw(float) {
    if (outPhase == 0) {
        if (in.active) in.stepEmbedded();
        return;
    }
    if (out.active) {
        out.stepEmbedded();
        return;
    }
    // The frame between the phases draws nothing. A whole duration under the
    // out phase's would leave the fade-in a negative one that never ends: it
    // gets 0, which finishes on its first frame.
    outPhase = 0;
    in.progress = 0.0f;
    in.active = 1;
    in.duration = std::max(0.0f, duration - kOutDuration);
}

bool wipe_vr_fade_hook(std::uint8_t alpha) {
    if (!gWipe.logRead) {
        gWipe.log = std::getenv("BRIMWATER_WIPE_LOG") != nullptr;
        gWipe.logRead = true;
    }
    if (gWipe.log) {
        std::printf("[wipe] frame %u alpha %d%s\n", gameFrameCounter, int(alpha),
                    bw_view_immersive_cutscene() ? " (round you)" : "");
        std::fflush(stdout);
    }
    if (!bw_view_headset_fades()) return false;
    if (!gWipe.squaredRead) {
        gWipe.squared = std::getenv("BRIMWATER_TEST_SQUARED_WIPE") != nullptr;
        gWipe.squaredRead = true;
    }
    float x = float(alpha) / 255.0f;
    if (gWipe.squared) x = 1.0f - (1.0f - x) * (1.0f - x);
    wipe_raise_vr_fade(x);
    return true;
}

float wipe_take_vr_fade() {
    const float level = gWipe.headsetFade;
    gWipe.headsetFade = 0.0f;
    return level;
}

void wipe_raise_vr_fade(float x) {
    if (x > gWipe.headsetFade) gWipe.headsetFade = x;
}

void wipe_reset_state() { gWipe = WipeState{}; }
