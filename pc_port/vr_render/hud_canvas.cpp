// The game's 2D screen in one eye: a cinema screen without a world; with a
// world the wrist pieces on their plate (or the whole canvas where the
// placement puts it) and the message panel in front; then the blacks over
// everything. All in room metres with the eye's room view.
#include "pc_port/vr_render/hud_canvas.h"

#include <algorithm>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/present/hooks/vr_render.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/overlays.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/vr_present.h"
#include "pc_port/vr_render/world_hooks.h"

namespace {

// A value starting with 0 keeps the message panel whole in caves; cave_alert_whole reads it.
constexpr PcEnvValue kCaveAlert("BRIMWATER_TEST_CAVE_ALERT");
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr float kPlateColour[3] = {0.035f, 0.045f, 0.055f};
constexpr float kColumnHalf = 0.06f, kPlateHalf = 0.066f, kGap = 0.004f, kPlateMargin = 0.006f;
constexpr float kPieceDepth = 0.001f;
// The rectangles hold left, top, right and bottom as fractions of the canvas. wrist_pieces repeats
// their widths and heights as plain numbers (this one is 0.565 by 0.122), so a changed rectangle
// needs its ratio changed there too, or the piece is stretched.
constexpr OverlayTexRect kPiece1{0.135f, 0.044f, 0.70f, 0.166f};
constexpr OverlayTexRect kPiece2{0.02f, 0.70f, 0.165f, 0.955f};
constexpr OverlayTexRect kPiece3{0.70f, 0.0f, 0.99f, 0.245f};
constexpr OverlayTexRect kPiece4{0.43f, 0.815f, 0.98f, 0.96f};
constexpr float kPanelHalf = 0.475f;

bool cave_alert_whole() {
    const char* v = kCaveAlert.text();
    return v && v[0] == '0';
}

struct CanvasDraw {
    float roomViewProjection[16];
    uint32_t texture;
    float w, h; // the canvas in pixels
};

// Vertices carry their own colour here, and GL_TRUE transposes because the matrices are row-major.
// An empty list or a program that is not there draws nothing.
void draw_colour(const OverlayVertexList& list, const float* matrix) {
    const GLuint program = bw_render_programs().program[kColour];
    if (list.empty() || !program) return;
    VrGlEntryPoints& gl = bw_render_gl();
    gl.glUseProgram(program);
    gl.glUniformMatrix4fv(bw_render_programs().uniforms[kColour].loc[0], 1, GL_TRUE, matrix);
    bw_render_draw_vertex_list(list);
}

void draw_canvas(const CanvasDraw& c, const OverlayVertexList& list, bool opaque, float alpha) {
    const GLuint program = bw_render_programs().program[kTexturedQuad];
    if (list.empty() || !program) return;
    VrGlEntryPoints& gl = bw_render_gl();
    const GLint* u = bw_render_programs().uniforms[kTexturedQuad].loc;
    gl.glUseProgram(program);
    gl.glUniformMatrix4fv(u[0], 1, GL_TRUE, c.roomViewProjection);
    gl.glUniform1i(u[1], 0);
    gl.glUniform1f(u[2], opaque ? 1.0f : 0.0f);
    gl.glUniform1f(u[3], alpha);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glBindTexture(GL_TEXTURE_2D, c.texture);
    // The filters belong to the texture object, not to this draw, so the canvas keeps linear
    // filtering afterwards.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    bw_render_draw_vertex_list(list);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

void cover_black(float alpha) {
    // One triangle reaching to 3 covers the whole -1..1 clip square without a diagonal seam. It is
    // already in clip space, hence the identity matrix.
    static const float kTriangle[21] = {-1, -1, 0, 0, 0, 0, 0, 3, -1, 0, 0, 0, 0, 0, -1, 3, 0, 0, 0, 0, 0};
    OverlayVertexList list(kTriangle, kTriangle + 21);
    // The seventh float of a vertex is its alpha; the colour before it stays black. The level is
    // capped at 1 because fades may arrive above it.
    for (size_t v = 0; v < 3; ++v) list[v * kOverlayFloats + 6] = std::min(alpha, 1.0f);
    bw_render_flat_overlay_state();
    draw_colour(list, kIdentity);
}

void cinema_screen(const CanvasDraw& c) {
    const VrPresentView& p = bw_render_present_view();
    // The quad takes half sizes. A 4 m screen with a 640x480 canvas gives half extents of 2 and
    // 1.5 m.
    const float a = 0.5f * p.cinemaScreenWidth;
    OverlayVertexList list;
    bw_render_add_centred_quad(list, p.cinemaScreenPose, a, a * c.h / c.w);
    draw_canvas(c, list, true, 1.0f);
}

void message_panel(const CanvasDraw& c) {
    const VrPresentView& p = bw_render_present_view();
    if (!(p.messagePanelAlpha > 0.0f)) return;
    // Half the panel's height, from the shape of the 0.75 by 0.515 canvas part it shows. A 640x480
    // canvas gives 480 by 247.2 pixels, so 0.475 m becomes about 0.245 m.
    const float zp = kPanelHalf / ((0.75f * c.w) / (0.515f * c.h));
    OverlayTexRect rect{0.125f, 0.185f, 0.875f, 0.70f};
    float top = zp;
    if (bw_render_neighbours().inCave() && !cave_alert_whole()) {
        // In a cave the top 0.115 of the 0.515 tall part is cut away. The upper edge drops by the
        // same share, from about 0.245 to 0.135 m on a 640x480 canvas, so the remaining picture
        // keeps its scale and place instead of stretching.
        rect.v0 = 0.30f;
        top = zp - 2.0f * zp * 0.115f / 0.515f;
    }
    OverlayVertexList list;
    bw_render_add_rect_quad(list, p.messagePanelPose, -kPanelHalf, -zp, kPanelHalf, top, 0.0f, &rect, nullptr);
    draw_canvas(c, list, false, p.messagePanelAlpha);
}

// The four pieces stacked down a 12 cm column on a dark plate, each piece
// keeping its canvas rectangle's shape.
void wrist_pieces(const CanvasDraw& c, const HudPlacement& hud) {
    const float W = c.w, H = c.h;
    const float h1 = 0.12f * (0.122f * H) / (0.565f * W);
    // Width over height of the two pieces that share the middle row. Their common height z makes
    // both widths and the 4 mm gap fill the 12 cm column: at 640x480 the ratios are about 0.758
    // and 1.578, z is 0.0497 m and the widths are 0.038 and 0.078 m.
    const float a2 = (0.145f * W) / (0.255f * H), a3 = (0.29f * W) / (0.245f * H);
    const float z = 0.116f / (a2 + a3);
    const float h4 = 0.12f * (0.145f * H) / (0.55f * W);
    // Half the height of the whole stack, which is centred on the pose. Both gaps must be counted
    // here, since the bottom piece is placed from -h upwards and the lower gap is simply what
    // remains.
    const float h = (kGap + h1 + z + kGap + h4) / 2.0f;
    const float plate[4] = {kPlateColour[0], kPlateColour[1], kPlateColour[2], 0.7f * hud.fade};
    OverlayVertexList list;
    bw_render_add_rect_quad(list, hud.pose, -kPlateHalf, -(h + kPlateMargin), kPlateHalf, h + kPlateMargin, 0.0f,
                            nullptr, plate);
    // The plate goes first because the pieces are blended over it; it needs its own draw since it
    // uses the colour program, not the canvas texture.
    draw_colour(list, c.roomViewProjection);
    list.clear();
    const float rowTop = h - h1 - kGap, rowBottom = rowTop - z;
    bw_render_add_rect_quad(list, hud.pose, -kColumnHalf, h - h1, kColumnHalf, h, kPieceDepth, &kPiece1, nullptr);
    bw_render_add_rect_quad(list, hud.pose, -kColumnHalf, rowBottom, -kColumnHalf + a2 * z, rowTop, kPieceDepth,
                            &kPiece2, nullptr);
    bw_render_add_rect_quad(list, hud.pose, kColumnHalf - a3 * z, rowBottom, kColumnHalf, rowTop, kPieceDepth, &kPiece3,
                            nullptr);
    bw_render_add_rect_quad(list, hud.pose, -kColumnHalf, -h, kColumnHalf, -h + h4, kPieceDepth, &kPiece4, nullptr);
    draw_canvas(c, list, false, hud.fade);
}

void world_canvas(const CanvasDraw& c, const HudPlacement& hud) {
    if (!hud.onWrist) {
        if (!(hud.fade > 0.0f)) return;
        OverlayVertexList list;
        // hud.width goes in where cinema_screen passes half its width, so it counts as a half
        // width: 0.62 gives a canvas 1.24 m wide.
        bw_render_add_centred_quad(list, hud.pose, hud.width, hud.width * c.h / c.w);
        draw_canvas(c, list, false, hud.fade);
        return;
    }
    // Drawn ahead of the HUD checks, so messages still show while the HUD is hidden or the wrist
    // has faded out. The whole canvas above returns earlier, as it already contains this part.
    message_panel(c);
    if (bw_render_eye_neighbours().hideHud()) return;
    // A ready watch face takes the place of the pieces; bw_render_draw_watch_face draws it in the
    // world instead.
    if (hud.fade > 0.0f && !bw_render_present_view().watchFaceReady) wrist_pieces(c, hud);
}

// The game's, the captain switch's, the wipes' and the headset's fades; the
// kept world image is black through and through.
float black_level(bool world) {
    const VrPresentView& p = bw_render_present_view();
    float black = std::max(p.presentFade, p.wipeLevel);
    // The captain switch and the headset's fade count only over a world; a cinema screen darkens
    // by the present fade and the wipe alone.
    if (world) {
        const VrRenderNeighbours& n = bw_render_neighbours();
        black = std::max({black, bw_render_eye_neighbours().fadeLevel(), n.switchFade()});
        if (n.keepWorldImage()) black = 1.0f;
    }
    return black;
}

} // namespace

void bw_render_draw_hud_canvas(int eye, const PresentRequest& request, const HudPlacement& hud) {
    const bool world = request.worldDrawn != 0;
    bw_render_flat_overlay_state();
    if (world) {
        const float name = bw_render_name_screen_black_amount();
        // This black lies under the canvas, so it hides the world but leaves the 2D screen
        // readable. The black at the end lies over both.
        if (name > 0.0f) cover_black(name);
    }
    // Sizes below one pixel are refused because the quads divide by the canvas size. The final
    // black is still drawn without a canvas, so a fade does not depend on one.
    if (request.canvasTexture && request.canvasWidth >= 1 && request.canvasHeight >= 1) {
        CanvasDraw c{};
        bw_render_eye_view_projection(eye, false, 0.0f, c.roomViewProjection);
        c.texture = request.canvasTexture;
        c.w = static_cast<float>(request.canvasWidth);
        c.h = static_cast<float>(request.canvasHeight);
        bw_render_flat_overlay_state();
        if (world)
            world_canvas(c, hud);
        else
            cinema_screen(c);
    }
    const float black = black_level(world);
    if (black > 0.0f) cover_black(black);
}
