#include "LifeGauge.h"

#include <cmath>
#include <cstring>

#include "QSystem/Q2D/Q2DFlatDraw.h"
#include "pc_port/gx/gx.h"

namespace {

constexpr float kFullTurn = 6.283185307f;

// The rim's unit points of a pie of `total` segments, from twelve o'clock
// round: the same for every gauge of that size, so that a frame of many
// gauges does not take two sines a vertex. The enemies' boards and the
// captains' HUD draw two sizes, so two are kept; another size takes the
// older one's place.
struct RimPoint {
    float cos, sin;
};
struct Rim {
    std::uint8_t total = 0; // 0: not made yet
    // For any count a byte holds: `shown` is never above `total` in play,
    // but a pie asked for more goes on round as it always did.
    RimPoint points[256];
};
struct RimCache {
    Rim rims[2];
    int older = 0;
};
RimCache g_rims;

void makeRim(Rim& rim, std::uint8_t total) {
    rim.total = total;
    for (int i = 0; i < 256; i++) {
        const float a = -kFullTurn / 4.0f - kFullTurn * float(i) / float(total);
        rim.points[i] = {std::cos(a), std::sin(a)};
    }
}

const RimPoint* rimOf(std::uint8_t total) {
    for (Rim& rim : g_rims.rims)
        if (rim.total == total) return rim.points;
    Rim& made = g_rims.rims[g_rims.older];
    g_rims.older ^= 1;
    makeRim(made, total);
    return made.points;
}

} // namespace

std::uint8_t LifeGauge::segmentsFor(float ratio) const { return std::uint8_t(std::lround(double(ratio) * total)); }

void LifeGauge::update(float ratio, float frameTime, float timeScale) {
    const std::uint8_t target = segmentsFor(ratio);
    if (shown != target) {
        const float gap = float(target > shown ? target - shown : shown - target);
        const float paced = gap / float(total) * 150.0f * frameTime;
        accumulator += paced > 0.4f * timeScale ? paced : 0.4f * timeScale;
        if (accumulator > 1.0f) {
            const float whole = std::floor(accumulator);
            accumulator -= whole;
            // Never past the target: a long frame would swing the pie back.
            const int move = whole < gap ? int(whole) : int(gap);
            shown = std::uint8_t(target > shown ? shown + move : shown - move);
        }
    }
    if (shown == 0 && ratio > 0.0f) shown = 1;
    static constexpr std::uint8_t kRed[3] = {255, 0, 0}, kYellow[3] = {255, 255, 0}, kGreen[3] = {0, 255, 0};
    const std::uint8_t* c = ratio < 0.2f ? kRed : ratio < 0.5f ? kYellow : kGreen;
    std::memcpy(colour, c, 3);
    colour[3] = 255;
}

// One fan round the centre: the same triangles (centre, rim i, rim i + 1)
// as drawn one by one, in the same order, with a third of the vertices.
void LifeGauge::draw(float radius, float centreX, float centreY) const {
    if (shown == 0 || total == 0) return;
    const std::uint8_t* k = colour;
    const RimPoint* rim = rimOf(total);
    GXBegin(GX_PRIM_TRIANGLE_FAN, GX_VTXFMT0, uint16_t(shown + 2));
    GXPosition3f(centreX, centreY, 0.0f);
    GXColor4u8(k[0], k[1], k[2], k[3]);
    for (int i = 0; i <= shown; i++) {
        GXPosition3f(centreX + radius * rim[i].cos, centreY + radius * rim[i].sin, 0.0f);
        GXColor4u8(k[0], k[1], k[2], k[3]);
    }
    GXEnd();
}

void LifeGauge::beginPlainDraw() {
    q2d_send_position_colour();
    q2d_pass_flat_colour(Q2DFlatColour::Vertex);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRC_ALPHA, GX_BL_INV_SRC_ALPHA, GX_LO_NOOP);
    GXSetZMode(0, GX_CMP_ALWAYS, 0);
    GXSetCullMode(GX_CULL_NONE);
}
