// Marks and glove colour marks. Icons are painted once per colour word into
// a 12-slot cache; each mark and each ring is one small draw from the shared
// stream buffer.
#include "pc_port/vr_render/marks.h"

#include <cmath>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/programs.h"
#include "pc_port/vr_render/vr_gl.h"
#include "pc_port/vr_render/vr_present.h"
#include "pc_port/vr_render/world_hooks.h"

using pcvr::Vec3;

namespace {

constexpr PcEnvSwitch kTestMarks("BRIMWATER_TEST_MARKS", PcEnvRule::Present);
constexpr PcEnvSwitch kNoDepth("BRIMWATER_TEST_MARK_NODEPTH", PcEnvRule::Present);
constexpr PcEnvSwitch kMarksDebugWatch("BRIMWATER_DEBUG_WATCH", PcEnvRule::Present);
constexpr int kIconSize = 96;
constexpr int kSlots = 12;
constexpr int32_t kMarkLimit = 64;
constexpr float kIconScale = 1.3714286f; // 96 / 70: the icon's picture round its visible disc
constexpr float kRingScale = 1.18f;
// 12 mm times kIconScale, so the visible disc has a 12 mm radius.
constexpr float kGloveMarkHalf = 0.016457144f;
constexpr float kMeasuredBackHeight = 0.049f;

// A zero texture means the slot is empty. Colour 0 with a texture is the ring's icon, so the
// colour alone does not tell whether a slot is in use.
struct IconSlot {
    uint32_t colour = 0;
    GLuint texture = 0;
};

struct MarksState {
    std::vector<Mark> list;
    IconSlot slots[kSlots];
    int32_t painted = 0;
    int32_t debugLines = 0;
};

MarksState& marksState() {
    static MarksState s;
    return s;
}

// The list lives for one headset frame: the frame's lists say how many of
// its marks belong to this frame, so a frame the present emptied starts anew.
std::vector<Mark>& frame_marks() {
    MarksState& s = marksState();
    // Clamped before the cast, because a negative count would turn into a huge size and nothing
    // would be trimmed.
    const size_t count = static_cast<size_t>(std::max(bw_render_frame_lists().marks, 0));
    if (s.list.size() > count) s.list.resize(count);
    return s.list;
}

void append(const Mark& m) {
    const PcHostHeapScope host_heap;
    std::vector<Mark>& list = frame_marks();
    list.push_back(m);
    // The count must follow each push. With it left at 3 after a fourth mark, the next frame_marks
    // call would cut that mark off again.
    bw_render_frame_lists().marks = static_cast<int32_t>(list.size());
}

struct Facing {
    Vec3 n, up, right;
};

// Axes that turn a quad at c towards the eye while keeping it upright in the world.
Facing facing(Vec3 c, Vec3 eye) {
    Facing f;
    const Vec3 to = eye - c;
    const float dist = pcvr::length(to);
    if (dist <= 1e-8f) {
        f.up = {0.0f, 1.0f, 0.0f};
    } else {
        f.n = to * (1.0f / dist);
        const Vec3 up = Vec3{0.0f, 1.0f, 0.0f} - f.n * f.n.y;
        const float l = pcvr::length(up);
        // World up flattened against the viewing line is short when the eye is almost straight
        // above or below. Under 0.1, within about 6 degrees, a fixed axis replaces it rather than
        // dividing by nearly zero.
        f.up = l < 0.1f ? Vec3{0.0f, 0.0f, -1.0f} : up * (1.0f / l);
    }
    f.right = pcvr::cross(f.up, f.n);
    return f;
}

// a and b are half extents along the quad's right and up. The corners become two triangles of
// seven floats a vertex, the last two unused here.
void add_quad(OverlayVertexList& list, Vec3 c, Vec3 a, Vec3 b) {
    const Vec3 corner[4] = {c - a - b, c + a - b, c + a + b, c - a + b};
    const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (int i : {0, 1, 2, 0, 2, 3})
        list.insert(list.end(), {corner[i].x, corner[i].y, corner[i].z, uv[i][0], uv[i][1], 0.0f, 0.0f});
}

// The colour word's icon texture, painted on its first use; with all twelve
// slots taken, slot 0 is painted over.
GLuint icon_for(uint32_t colour) {
    MarksState& s = marksState();
    for (const IconSlot& slot : s.slots)
        if (slot.texture && slot.colour == colour) return slot.texture;
    // Slot 0 is the fallback when the loop finds no empty one. Painting over it does not disturb
    // earlier marks, because bw_render_draw_marks issues each draw before it asks for another
    // icon.
    IconSlot* free = &s.slots[0];
    for (IconSlot& slot : s.slots)
        if (!slot.texture) {
            free = &slot;
            break;
        }
    const PcHostHeapScope host_heap;
    std::vector<uint8_t> pixels(size_t(kIconSize) * kIconSize * 4);
    // Colour 0 is reserved for the ring, so a mark given that colour shows the ring's picture.
    if (colour == 0)
        bw_render_paint_ring_icon(pixels.data());
    else
        bw_render_eye_neighbours().drawMarkIcon(colour, pixels.data());
    ++s.painted;
    free->colour = colour;
    // The upload fills in the slot's texture name, which is why it is read only afterwards.
    bw_render_upload_rgba(free->texture, kIconSize, kIconSize, pixels.data());
    return free->texture;
}

void quad_state(const float viewProjection[16], bool depthTest) {
    VrGlEntryPoints& gl = bw_render_gl();
    const GLint* u = bw_render_programs().uniforms[kTexturedQuad].loc;
    gl.glUseProgram(bw_render_programs().program[kTexturedQuad]);
    gl.glUniformMatrix4fv(u[0], 1, GL_TRUE, viewProjection);
    gl.glUniform1i(u[1], 0);
    // Neither opaque nor faded: the icon's own alpha decides, with its colours already multiplied
    // by it for the blend below.
    gl.glUniform1f(u[2], 0.0f);
    gl.glUniform1f(u[3], 1.0f);
    gl.glActiveTexture(GL_TEXTURE0);
    gl.glEnable(GL_BLEND);
    gl.glBlendEquation(GL_FUNC_ADD);
    gl.glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Marks are tested against depth but leave none behind, so their transparent corners do not
    // cut holes in marks drawn later.
    gl.glDepthMask(GL_FALSE);
    if (depthTest) {
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
    } else {
        gl.glDisable(GL_DEPTH_TEST);
    }
}

void draw_textured(const OverlayVertexList& list, GLuint texture) {
    if (list.empty()) return;
    bw_render_gl().glBindTexture(GL_TEXTURE_2D, texture);
    bw_render_draw_vertex_list(list);
}

Vec3 eye_in_world(int eye) { return eyemath::world_map().point(eyemath::eye_room_position(eye)); }

void debug_line(const Vec3& c, const Vec3& grip, const Vec3& eye) {
    MarksState& s = marksState();
    if (!kMarksDebugWatch.on() || s.debugLines >= 3) return;
    ++s.debugLines;
    std::printf("[VR] watch test: glove mark at %.1f %.1f %.1f, grip %.1f %.1f %.1f, eye %.1f %.1f %.1f (world)\n",
                double(c.x), double(c.y), double(c.z), double(grip.x), double(grip.y), double(grip.z), double(eye.x),
                double(eye.y), double(eye.z));
    std::fflush(stdout);
}

// True when controllers are shown in place of gloves. The colour mark then floats above the
// controller, as there is no glove back to lie on; a running glove fit brings the glove placement
// back.
bool above_controllers() {
    const pcvr::VrSettings* s = bw_vr_settings();
    return s->showHands && s->handStyle != 0 && !bw_render_neighbours().gloveFitRunning();
}

} // namespace

bool bw_render_add_mark(float x, float y, float z, uint32_t colour, float size, bool ring) {
    // The limit holds for marks added here; the test dots go through append and are not held to
    // it.
    if (static_cast<int32_t>(frame_marks().size()) >= kMarkLimit) return false;
    append(Mark{x, y, z, colour, size, ring ? 1 : 0});
    return true;
}

std::vector<Mark> bw_render_marks() { return frame_marks(); }

void bw_render_build_mark_quads(const Mark& m, Vec3 eye, float k, OverlayVertexList* icon, OverlayVertexList* ring) {
    const Vec3 c{m.x, m.y, m.z};
    const Facing f = facing(c, eye);
    // The size is the visible disc's diameter, and the picture is larger by its margin: a size of
    // 70 gives a half extent of 48, so the full 96 wide picture.
    const float half = m.size * 0.5f * kIconScale;
    if (icon) add_quad(*icon, c, f.right * half, f.up * half);
    // The ring sits 1 mm nearer the eye, scaled to world units, so that it passes the depth test
    // against the world around the icon's own plane. At a size of 70 its half extent is about
    // 56.6.
    if (ring && m.ring)
        add_quad(*ring, c + f.n * (0.001f * k), f.right * (half * kRingScale), f.up * (half * kRingScale));
}

void bw_render_paint_ring_icon(uint8_t* pixels) {
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - 48.0f, dy = static_cast<float>(y) + 0.5f - 48.0f;
            // A soft circle of radius 44 pixels: full within 1.5 pixels of it, nothing from 2.5
            // on. At a distance of 42 the coverage is 0.5 and the byte 121; the fullest is 242.
            // All four channels are equal, which is white already multiplied by alpha.
            const float a = std::fmin(std::fmax(2.5f - std::fabs(std::sqrt(dx * dx + dy * dy) - 44.0f), 0.0f), 1.0f);
            const uint8_t v = static_cast<uint8_t>(a * 0.95f * 255.0f);
            uint8_t* p = pixels + (size_t(y) * kIconSize + size_t(x)) * 4;
            p[0] = p[1] = p[2] = p[3] = v;
        }
}

// An empty slot and the ring's slot both answer 0; the paint count shows whether anything was
// painted.
void bw_render_mark_icon_slots(uint32_t out[12], int32_t* painted) {
    const MarksState& s = marksState();
    for (int i = 0; i < kSlots; ++i) out[i] = s.slots[i].texture ? s.slots[i].colour : 0u;
    if (painted) *painted = s.painted;
}

void bw_render_draw_marks(const float viewProjection[16], int eye) {
    const std::vector<Mark>& list = frame_marks();
    if (list.empty() || !bw_render_programs().program[kTexturedQuad]) return;
    // Set once for the whole list, since the marks differ only in texture and vertices.
    quad_state(viewProjection, true);
    const Vec3 eyeAt = eye_in_world(eye);
    const float k = eyemath::world_map().k;
    for (const Mark& m : list) {
        OverlayVertexList icon, ring;
        bw_render_build_mark_quads(m, eyeAt, k, &icon, &ring);
        draw_textured(icon, icon_for(m.colour));
        if (!ring.empty()) draw_textured(ring, icon_for(0));
    }
    bw_render_gl().glBindTexture(GL_TEXTURE_2D, 0);
}

void bw_render_build_glove_mark(int hand, int eye, OverlayVertexList* quad) {
    const VrPresentView& view = bw_render_present_view();
    const pcvr::HandState& h = bw_vr_frame()->hands[hand ? 1 : 0];
    // The quad is left as it came when the hand has no mark or is not tracked; the caller takes an
    // empty quad as nothing to draw.
    if (!quad || !view.markState[hand ? 1 : 0] || !h.connected || !h.grip.tracked) return;
    const eyemath::WorldMap w = eyemath::world_map();
    const float half = kGloveMarkHalf * w.k;
    if (above_controllers()) {
        const Vec3 grip = pcvr::position(h.grip.pose);
        // 6 cm straight up in the room, not along the controller, so the mark stays on top however
        // the hand is turned.
        const Vec3 c = w.point(grip + Vec3{0.0f, 0.06f, 0.0f});
        const Vec3 e = eye_in_world(eye);
        const Facing f = facing(c, e);
        add_quad(*quad, c, f.right * half, f.up * half);
        if (eye == 0) debug_line(c, w.point(grip), e);
        return;
    }
    pcvr::Mat34 glove = pcvr::kIdentity34;
    bw_render_eye_neighbours().gloveFrame(hand, &glove);
    pcvr::Mat34 palm = eyemath::compose(h.grip.pose, glove);
    bw_render_eye_neighbours().adjustGlovePose(hand, &palm);
    const pcvr::Mat34 world = w.pose(palm);
    // Unit axes, so that the sizes and offsets below come from w.k alone.
    const Vec3 X = pcvr::unit_or_zero(pcvr::column(world, 0), 0.0f);
    const Vec3 Y = pcvr::unit_or_zero(pcvr::column(world, 1), 0.0f);
    const Vec3 Z = pcvr::unit_or_zero(pcvr::column(world, 2), 0.0f);
    float measured = 0.0f;
    // The measured back of the glove gets 3 mm of clearance, so the mark does not sink into it;
    // without a measurement a fixed height stands in.
    const float e =
        bw_render_eye_neighbours().gloveBackHeight(hand, &measured) ? measured + 0.003f : kMeasuredBackHeight;
    const Vec3 c = pcvr::position(world) + Y * (e * w.k) - Z * (0.007f * w.k);
    // Spanned by X and Z, the mark lies flat on the back of the hand and does not turn to the eye.
    add_quad(*quad, c, X * half, Z * half);
}

void bw_render_draw_glove_marks(const float viewProjection[16], int eye) {
    const GLuint texture = bw_render_present_view().gloveMarkTexture;
    if (!texture || !bw_render_programs().program[kTexturedQuad]) return;
    for (int hand = 0; hand < 2; ++hand) {
        OverlayVertexList quad;
        bw_render_build_glove_mark(hand, eye, &quad);
        if (quad.empty()) continue;
        // The no-depth switch affects only marks lying on a glove; those above controllers are
        // depth tested regardless.
        quad_state(viewProjection, above_controllers() || !kNoDepth.on());
        draw_textured(quad, texture);
        bw_render_gl().glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void bw_render_add_test_marks(bool inWorld) {
    if (!kTestMarks.on() || !inWorld) return;
    const pcvr::FrameState* f = bw_vr_frame();
    const eyemath::WorldMap w = eyemath::world_map();
    const pcvr::Mat34 head = w.pose(f->head.pose);
    const Vec3 X = pcvr::unit_or_zero(pcvr::column(head, 0)), Y = pcvr::unit_or_zero(pcvr::column(head, 1));
    const Vec3 Z = pcvr::unit_or_zero(pcvr::column(head, 2));
    const float k = w.k;
    // The disc's centre, 35 cm in front of the head and 4 cm below it.
    const Vec3 o = pcvr::position(head) - Y * (0.04f * k) - Z * (0.35f * k);
    // A dark disc of 29 head-facing strips behind the dots.
    const float r = 0.088f * k, strip = 2.0f * r / 29.0f;
    for (int i = 0; i < 29; ++i) {
        const float y = (static_cast<float>(i) + 0.5f) * strip - r;
        // Half the circle's chord at this height: the middle strip, i = 14, has y = 0 and spans
        // the full radius, while the first has about 0.26 of it. Rounding below zero is caught
        // before the root.
        const float half = std::sqrt(std::fmax(r * r - y * y, 0.0f));
        const Vec3 a = o + Y * y - X * half, b = o + Y * y + X * half;
        // Each strip is 4 percent thicker than its spacing, so the overlap closes the seams.
        bw_render_add_line(a, b, 0x101418B0u, strip * 1.04f);
    }
    struct Dot {
        float degrees;
        uint32_t colour;
    };
    static const Dot kDots[5] = {{90.0f, 0x2E6BFFFFu},
                                 {162.0f, 0xF23A1EFFu},
                                 {234.0f, 0xFFD21EFFu},
                                 {306.0f, 0x8C3CD2FFu},
                                 {18.0f, 0xF4F4F4FFu}};
    for (const Dot& d : kDots) {
        const float a = d.degrees * 0.017453292f;
        // Five dots 72 degrees apart, 5.8 cm from the centre and 4 mm nearer the head than the
        // disc, so the disc does not hide them. The one at 162 degrees is larger and carries a
        // ring, which exercises both kinds of quad.
        const Vec3 p = o + X * (0.058f * k * std::cos(a)) + Y * (0.058f * k * std::sin(a)) + Z * (0.004f * k);
        const bool big = d.degrees == 162.0f;
        append(Mark{p.x, p.y, p.z, d.colour, (big ? 0.044f : 0.032f) * k, big ? 1 : 0});
    }
}

void bw_render_marks_reset_for_tests() { marksState() = MarksState{}; }
