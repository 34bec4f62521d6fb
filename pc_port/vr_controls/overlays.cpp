// The hands' overlays, queued once a frame as head-facing lines for the eye
// pass: the chosen colour's mark on the throwing hand, the colour wheel,
// a ring under the Zibbi a low hand is over, a ring at the foot of the
// sprout an open hand is at, each laser with a cross at its point, and the
// arc a held Zibbi would fly along with Quick Throw.
#include <cmath>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

using pcvr::Vec3;

// The axes of a ring that lies flat on the ground.
constexpr Vec3 kFlatU{1.0f, 0.0f, 0.0f};
constexpr Vec3 kFlatV{0.0f, 0.0f, 1.0f};

uint32_t withAlpha(uint32_t rgba, int alpha) {
    const int a = alpha < 0 ? 0 : alpha > 255 ? 255 : alpha;
    return (rgba & 0xFFFFFF00u) | uint32_t(a);
}

uint32_t rgb(int r, int g, int b, int a) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

void line(Vec3 from, Vec3 to, uint32_t colour, float width) { bw_play_neighbours().addLine(from, to, colour, width); }

void handMarks(float u) {
    const PlayFrameState& f = bw_play_state();
    if (bw_vr_frame()->frameNumber <= bw_play_colour_mark_frame() + 2) return;
    for (int hand = 0; hand < 2; ++hand) {
        const int mark = f.colourMark[hand];
        const pcvr::HandState& in = bw_vr_frame()->hands[hand];
        if (!mark || !bw_play_hand_tracked(in)) continue;
        const Vec3 point = bw_play_room_to_world(bw_play_hand_point(in, hand, {0.0f, 0.045f, 0.0f}));
        const FacingBasis axes = bw_play_facing_basis(point);
        if (mark == 1) {
            bw_play_draw_disc(point, axes.u, axes.v, 0.012f * u, withAlpha(f.colourMarkRGBA, 242));
            bw_play_draw_ring32(point, axes.u, axes.v, 0.0136f * u, rgb(244, 244, 240, 232), 0.0028f * u);
        } else {
            bw_play_draw_ring(point, axes.u, axes.v, 0.0105f * u, withAlpha(f.colourMarkRGBA, 224), 0.003f * u, 28);
        }
    }
}

bool colourPresent(int colour) {
    return bw_play_state().squadCounts[colour] > 0 || bw_play_hand(0).heldColour == colour ||
           bw_play_hand(1).heldColour == colour;
}

void wheelItem(const WheelItem& item, Vec3 at, Vec3 a, Vec3 b, bool lit, int current, float u) {
    const float s = (lit ? 0.022f : 0.016f) * u;
    if (item.item >= 100) {
        const uint32_t colour = item.item == 100 ? rgb(255, 90, 30, 255) : rgb(58, 37, 96, 255);
        bw_play_draw_disc(at, a, b, s, colour);
        bw_play_draw_ring32(at, a, b, s / 2.0f, rgb(255, 255, 255, 224), 0.003f * u);
    } else if (colourPresent(item.item)) {
        bw_play_draw_disc(at, a, b, s, bw_play_colour_rgba(item.item));
    } else {
        bw_play_draw_ring32(at, a, b, 0.8f * s, withAlpha(bw_play_colour_rgba(item.item), 115), 0.003f * u);
    }
    if (lit) {
        bw_play_draw_ring32(at, a, b, s + 0.004f * u, rgb(255, 255, 255, 240), 0.0035f * u);
    } else if (item.item == current) {
        bw_play_draw_ring32(at, a, b, s + 0.003f * u, rgb(255, 255, 255, 160), 0.002f * u);
    }
}

void wheel(float u) {
    const WheelView w = bw_play_wheel();
    const int hand = bw_play_throwing_hand();
    const pcvr::HandState& in = bw_vr_frame()->hands[hand];
    if (!w.open || !bw_play_hand_tracked(in)) return;
    Vec3 centre = bw_play_room_to_world(bw_play_hand_point(in, hand, {0.0f, -0.022f, 0.0f}));
    centre.y += 0.15f * u;
    Vec3 toHead = bw_play_head_world() - centre;
    bw_play_normalise(toHead.x, toHead.y, toHead.z);
    centre += 0.06f * u * toHead;
    const FacingBasis axes = bw_play_facing_basis(centre);
    const Vec3 right = axes.u, up = axes.v;
    // The background: 29 strips across a disc.
    const float r = 0.088f * u;
    bw_play_draw_strips(centre, right, up, r, rgb(16, 20, 24, 176), 29);
    bw_play_draw_ring(centre, right, up, r, rgb(255, 255, 255, 80), 0.002f * u, 40);
    const int current = bw_play_current_colour();
    for (int i = 0; i < w.count; ++i) {
        const float a = w.items[i].angle * float(M_PI) / 180.0f;
        const Vec3 at = centre + 0.058f * u * (std::cos(a) * right + std::sin(a) * up) + 0.004f * u * toHead;
        wheelItem(w.items[i], at, right, up, i == w.highlight, current, u);
    }
}

void laser(const HandPlayState& h, float u) {
    if (!(h.laserShown > 0.0f) || !h.laserValid) return;
    const uint32_t colour = h.laserColour << 8;
    line(h.laserOrigin, h.laserTarget, withAlpha(colour, int(0.75f * h.laserShown * 255.0f)), 0.01f * u);
    const uint32_t cross = withAlpha(0xFFFFFF00u, int(0.88f * h.laserShown * 255.0f));
    const Vec3 p = h.laserTarget;
    const float half = 0.06f * u, y = p.y + 0.3f;
    line({p.x - half, y, p.z}, {p.x + half, y, p.z}, cross, 0.01f * u);
    line({p.x, y, p.z - half}, {p.x, y, p.z + half}, cross, 0.01f * u);
}

void throwArc(const HandPlayState& h, float u) {
    if (!h.previewValid || h.heldColour < 0) return;
    const uint32_t colour = withAlpha(bw_play_colour_rgba(h.heldColour), 217);
    const float g = bw_play_state().gravity;
    const float t = h.previewFlightTime;
    Vec3 prev = h.previewStart;
    for (int i = 1; i <= 24; ++i) {
        const float k = float(i) / 24.0f;
        const float tau = k * t;
        const Vec3 p{h.previewStart[0] + (h.previewTarget[0] - h.previewStart[0]) * k,
                     h.previewStart[1] + h.previewLaunchSpeed * tau - g / 2.0f * tau * tau,
                     h.previewStart[2] + (h.previewTarget[2] - h.previewStart[2]) * k};
        line(prev, p, colour, 0.02f * u);
        prev = p;
    }
    // Purple ones fall onto their target.
    if (h.heldColour == 3) line(prev, h.previewTarget, colour, 0.02f * u);
    bw_play_draw_ring32(h.previewTarget, kFlatU, kFlatV, 0.3f * u, colour, 0.03f * u);
}

} // namespace

void bw_play_draw_hand_overlays() {
    if (bw_vr_settings()->hideHud) return;
    const float u = bw_play_world_units();
    handMarks(u);
    wheel(u);
    for (int hand = 0; hand < 2; ++hand) {
        const HandPlayState& h = bw_play_hand(hand);
        if (h.nearSquad) {
            const Vec3 at{h.nearPoint[0], h.nearPoint[1] + 0.4f, h.nearPoint[2]};
            bw_play_draw_ring32(at, kFlatU, kFlatV, 0.24f * u, rgb(255, 255, 255, 140), 0.02f * u);
        }
        if (h.stemCandidate && !h.stem) {
            const Vec3 at{h.candidateGround[0], h.candidateGround[1] + 0.3f, h.candidateGround[2]};
            bw_play_draw_ring(at, kFlatU, kFlatV, 0.075f * u, rgb(180, 240, 140, 168), 0.007f * u, 28);
        }
        laser(h, u);
        throwArc(h, u);
    }
}
