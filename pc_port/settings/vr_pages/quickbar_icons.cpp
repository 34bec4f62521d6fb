// The quick bar's icons, designed in units round their centre (y down) and
// drawn through the overlay's shapes.
#include "pc_port/settings/vr_pages/quickbar_icons.h"

#include <cmath>

#include "pc_port/settings/glass/glass_batch.h"

namespace {

// Scaled in disc() together with the radius, so the soft edge keeps its proportion: at a scale of
// 11/12, 0.7 units come out as about 0.64 pixels.
constexpr float kSoft = 0.7f; // disc edges, in units

// Units round the icon's centre to canvas pixels.
struct IconFrame {
    // The icon's centre on the canvas and the pixels per unit. With cy 331 and s 11/12, a v of -6
    // lands on y 325.5.
    float cx, cy, s;
    float px(float u) const { return cx + u * s; }
    float py(float v) const { return cy + v * s; }
    void disc(float u, float v, float r, uint32_t c) const { glass_fill_circle(px(u), py(v), r * s, c, kSoft * s); }
    void line(float u0, float v0, float u1, float v1, float w, uint32_t c) const {
        glass_stroke_line(px(u0), py(v0), px(u1), py(v1), w * s, c);
    }
    // Radius and width are scaled, but the angles pass through as they are. They are radians: a
    // whole ring is 0 to 6.2831855.
    void arc(float u, float v, float r, float w, float a0, float a1, uint32_t c) const {
        glass_stroke_arc(px(u), py(v), r * s, w * s, a0, a1, c);
    }
    void rect(float u0, float v0, float u1, float v1, uint32_t c) const {
        glass_fill_quad(px(u0), py(v0), px(u1), py(v1), c);
    }
    void triangle(float u0, float v0, float u1, float v1, float u2, float v2, uint32_t c) const {
        glass_fill_triangle(px(u0), py(v0), px(u1), py(v1), px(u2), py(v2), c);
    }
};

void recenter(const IconFrame& f, uint32_t c) {
    f.arc(0, 0, 7, 2.2f, 0, 6.2831855f, c);
    f.disc(0, 0, 2.4f, c);
    // The four ticks start at 6.5, half a unit inside the ring's radius of 7, so that no gap opens
    // between tick and ring.
    f.line(0, -6.5f, 0, -10.5f, 2.2f, c);
    f.line(0, 6.5f, 0, 10.5f, 2.2f, c);
    f.line(-6.5f, 0, -10.5f, 0, 2.2f, c);
    f.line(6.5f, 0, 10.5f, 0, 2.2f, c);
}

void sound(const IconFrame& f, bool on, uint32_t c) {
    f.rect(-9, -3, -5, 3, c);
    // The two triangles share the diagonal from (-5, -3) to (1, 8) and together fill the cone.
    // Move a corner in both or a slit appears.
    f.triangle(-5, -3, 1, -8, 1, 8, c);
    f.triangle(-5, -3, 1, 8, -5, 3, c);
    if (on) {
        f.arc(1, 0, 5.5f, 1.8f, -0.75f, 0.75f, c);
        f.arc(1, 0, 9.5f, 1.8f, -0.8f, 0.8f, c);
        return;
    }
    // The cross takes the place of the sound waves, to the right of the cone.
    f.line(4, -4, 10, 4, 2.2f, c);
    f.line(4, 4, 10, -4, 2.2f, c);
}

void quick_pluck(const IconFrame& f, bool on, uint32_t c) {
    f.rect(-8, 7, 8, 9, c);
    f.line(1, 7, 1, -2, 1.8f, c);
    f.triangle(1, 1, -5, -3, -2, 3, c);
    f.triangle(1, 0, 7, -4, 5, 2, c);
    f.disc(1, -5, 2.6f, c);
    if (!on) return;
    f.line(-9, -8, -5, -4, 1.4f, c);
    f.line(-9, -4, -5, -8, 1.4f, c);
}

void seated(const IconFrame& f, bool on, uint32_t c) {
    f.rect(-4, -3, 1, 4, c); // body
    f.rect(-7, 4, 6, 6, c);  // seat
    // Body and seat are shared by both variants. Standing swaps the bent legs for straight ones
    // and lifts the head two units, from -6.5 to -8.5.
    if (on) {
        f.line(1, 5, 7, 5, 2.2f, c); // thighs forward
        f.line(7, 5, 7, 10, 2.2f, c);
        f.disc(-1.5f, -6.5f, 2.6f, c);
    } else {
        f.line(0, 4, 0, 10, 2.2f, c); // standing legs
        f.line(-3, 4, -3, 10, 2.2f, c);
        f.disc(-1.5f, -8.5f, 2.6f, c);
    }
}

void turning(const IconFrame& f, bool on, uint32_t c) {
    // Both variants leave the ring open on the left. 8.8 runs past a full turn to about 2.52, so
    // the on arcs leave 2.7 to 3.6 empty; the off arcs leave the wider gap from 2.4 to 3.9.
    if (on) {
        f.arc(0, 0, 8, 2.2f, 3.6f, 8.8f, c);
        f.arc(0, 0, 8, 2.2f, 0.45f, 2.7f, c);
    } else {
        f.arc(0, 0, 8, 2.2f, 3.9f, 8.3f, c);
        f.arc(0, 0, 8, 2.2f, 0.75f, 2.4f, c);
    }
    f.triangle(-4, -3, -4, 3, -8, 0, c);
    f.triangle(4, -3, 8, 0, 4, 3, c);
}

void throw_assist(const IconFrame& f, uint32_t c) {
    f.arc(6, 6, 3.5f, 1.6f, 0, 6.2831855f, c);
    f.disc(6, 6, 1.2f, c);
    f.arc(0, 8, 11, 2.0f, 3.5f, 5.6f, c);
    f.disc(-9.5f, 4, 2.2f, c);
}

void quick_throw(const IconFrame& f, uint32_t c) {
    f.rect(-10, 2, -6, 8, c);
    f.line(-8, 2, -5, -2, 2.0f, c);
    // The dots rise and fall on a sine: they sit at about (-3, -2), (0.5, -4.8), (4, -4) and (7.5,
    // -0.7), leading to the arrowhead.
    for (int i = 0; i < 4; ++i) {
        const float u = -3.0f + float(i) * 3.5f;
        f.disc(u, -2.0f - 3.0f * std::sin(float(i) * 1.2f), 1.3f, c);
    }
    f.triangle(9, -4, 12, 0, 8, 1, c);
}

void hide_hud(const IconFrame& f, bool on, uint32_t c, uint32_t c2) {
    // This calls the overlay directly instead of through an IconFrame shape, so the centre and
    // both sizes have to be converted here.
    glass_draw_eye(f.px(0), f.py(0), 10 * f.s, 6.5f * f.s, c, c2);
    f.disc(0, 0, 2.6f, c);
    if (on) f.line(-9, 8, 9, -8, 2.4f, c);
}

// The icons whose shapes do not change show their off variant faded.
uint32_t faded(uint32_t colour) { return (colour & 0x00ffffffu) | ((colour >> 25) << 24); }

} // namespace

// Any int may be passed as the kind, since QuickIcon has int as its fixed type and unknown values
// reach the default case. colour2 matters to HideHud alone.
void f1menu_draw_quickbar_icon(int kind, int32_t x, QuickIconVariant variant, uint32_t colour, uint32_t colour2) {
    const IconFrame f{float(x), kQuickIconY, kQuickIconScale};
    const bool on = variant == QuickIconVariant::On;
    switch (QuickIcon(kind)) {
    // faded() keeps the low 24 bits and halves the alpha, rounding down: 0xff becomes 0x7f.
    case QuickIcon::Recenter: recenter(f, on ? colour : faded(colour)); return;
    case QuickIcon::Sound: sound(f, on, colour); return;
    case QuickIcon::QuickPluck: quick_pluck(f, on, colour); return;
    case QuickIcon::Seated: seated(f, on, colour); return;
    case QuickIcon::Turning: turning(f, on, colour); return;
    case QuickIcon::ThrowAssist: throw_assist(f, on ? colour : faded(colour)); return;
    case QuickIcon::QuickThrow: quick_throw(f, on ? colour : faded(colour)); return;
    case QuickIcon::HideHud: hide_hud(f, on, colour, colour2); return;
    default: return;
    }
}
