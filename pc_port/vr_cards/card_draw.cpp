// The cards' placement and drawing pieces. Every quad uploads its six
// vertices into the one stream buffer and draws at once; the card program
// multiplies a texture's premultiplied colour by the card's opacity.
#include "pc_port/vr_cards/card_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/vr_cards/card_neighbours.h"
#include "pc_port/vr_cards/comfort_gl.h"

namespace {

// Places cards, beams and marks in the world and draws them for one eye per call. Placement yields
// a pose; the card and quad functions turn it into six vertices, useCardProgram loads that eye's
// matrix and the opacity, and bw_comfort_draw_triangles uploads and draws. Head, hands and time
// are read from the current frame record. The following heading and the published button line
// change only in the call for eye 0, so that eye goes first if both are to see the same frame's
// values. The two colour textures are made on first use.
constexpr float kDrawTwoPi = 2.0f * pcvr::kPi;
// Three floats of position, then two of texture coordinate; the 30-float arrays below are
// therefore six vertices.
constexpr int kDrawFloatsPerVertex = 5;

// Texture names indexed by LaserColour, where 0 means not made yet.
struct CardDrawState {
    GLuint colour[2] = {0, 0};
};

CardDrawState& cardDrawState() {
    static CardDrawState s;
    return s;
}

const pcvr::FrameState& drawFrame() { return *bw_vr_frame(); }
pcvr::Vec3 headPosition() { return pcvr::position(drawFrame().head.pose); }

// Brings an angle into -pi..pi, so a difference of headings takes the short way round: 3.5 becomes
// about -2.78.
float wrapYaw(float angle) {
    while (angle > pcvr::kPi) angle -= kDrawTwoPi;
    while (angle < -pcvr::kPi) angle += kDrawTwoPi;
    return angle;
}

GLuint colourTexture(LaserColour colour) {
    static constexpr uint8_t kTexels[2][4] = {{100, 139, 161, 160}, {209, 184, 74, 208}};
    // A reference, so glGenTextures writes the new name straight into the kept slot and later
    // calls return early.
    GLuint& texture = cardDrawState().colour[static_cast<int>(colour)];
    if (texture) return texture;
    const CardGl& gl = bw_comfort_gl();
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kTexels[static_cast<int>(colour)]);
    // The filter has to be set: GL's default minifying filter expects mipmaps, and with only level
    // 0 present the texture would count as incomplete.
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Callers bind their texture after this call, because it selects unit 0, the one the sampler
// reads.
void useCardProgram(int eye, float opacity) {
    const CardGl& gl = bw_comfort_gl();
    const CardPrograms& p = bw_comfort_programs();
    const CardMatrix m = bw_comfort_eye_matrix(eye);
    gl.glUseProgram(p.card);
    // GL_TRUE has GL transpose the matrix, which bw_comfort_eye_matrix stores row by row.
    gl.glUniformMatrix4fv(p.uMvp, 1, GL_TRUE, m.m);
    gl.glUniform1i(p.uTex, 0);
    gl.glUniform1f(p.uAlpha, opacity);
    gl.glActiveTexture(GL_TEXTURE0);
}

void putVertex(float* out, pcvr::Vec3 p, float u, float v) {
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
    out[3] = u;
    out[4] = v;
}

// A strip from `from` to `to` turned to face the head, `half` metres each side.
void drawBeam(int eye, pcvr::Vec3 from, pcvr::Vec3 to, float half, LaserColour colour) {
    // The cross product is at right angles to both the beam and the line to the head, so the strip
    // shows its broad side. The head's position is used instead of the eye's, which gives both
    // eyes the same strip.
    const pcvr::Vec3 c = pcvr::cross(to - from, headPosition() - from);
    const float len = pcvr::length(c);
    // A beam of no length, or one aimed straight at the head, has no sideways direction and is
    // left out. Written this way round, the test also stops NaN.
    if (!(len > 1e-6f)) return;
    const pcvr::Vec3 side = c * (half / len);
    const pcvr::Vec3 corners[4] = {from - side, from + side, to + side, to - side};
    bw_comfort_draw_quad(eye, corners, colour, 1.0f);
}

void drawEndMark(int eye, pcvr::Vec3 end, float half, LaserColour colour) {
    const pcvr::Vec3 toHead = headPosition() - end;
    const float distance = pcvr::length(toHead);
    if (!(distance >= 1e-8f)) return;
    const pcvr::Vec3 forward = toHead / distance;
    pcvr::Vec3 a = pcvr::cross(forward, {0.0f, 1.0f, 0.0f});
    const float al = pcvr::length(a);
    // With the head straight above or below the mark, the cross product with the up axis vanishes,
    // so the world's x axis stands in for it.
    a = al < 1e-4f ? pcvr::Vec3{1.0f, 0.0f, 0.0f} : a / al;
    const pcvr::Vec3 b = pcvr::cross(a, forward);
    const pcvr::Vec3 corners[4] = {end - a * half - b * half, end + a * half - b * half, end + a * half + b * half,
                                   end - a * half + b * half};
    bw_comfort_draw_quad(eye, corners, colour, 1.0f);
}

// Applies b first, then a. The missing bottom row counts as 0 0 0 1, which is why only the last
// column starts from a's own translation.
pcvr::Mat34 mulPose(const pcvr::Mat34& a, const pcvr::Mat34& b) {
    pcvr::Mat34 out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = j == 3 ? a.m[i][3] : 0.0f;
            for (int k = 0; k < 3; ++k) sum += a.m[i][k] * b.m[k][j];
            out.m[i][j] = sum;
        }
    return out;
}

} // namespace

// Reads the direction of the head's z axis on the floor plane, so pitch does not count as turning.
// An identity pose gives 0, and the sign matches the rotation built in bw_comfort_face_head.
float bw_comfort_head_yaw() {
    const pcvr::Mat34& h = drawFrame().head.pose;
    return std::atan2(h.m[0][2], h.m[2][2]);
}

// The card keeps its distance from the head at once but turns with it only outside a dead zone.
// The first call takes over the head's yaw, so the card starts at its offset without swinging in.
pcvr::Mat34 bw_comfort_follow_heading(CardHeading& heading, int eye, float deadZone, pcvr::Vec3 offset) {
    const float h = bw_comfort_head_yaw();
    if (!heading.initialised) {
        heading.yaw = h;
        heading.initialised = true;
    }
    // Stepping on eye 0 alone keeps the heading from moving twice a frame, and gives the other eye
    // the same pose.
    if (eye == 0) {
        const float d = wrapYaw(h - heading.yaw);
        if (std::fabs(d) > deadZone) {
            // Only the part beyond the dead zone is followed, so the card comes to rest at the
            // zone's border. With a zone of 0.5, a difference of 0.8 and dt 0.01, the excess is
            // 0.3 and the step 0.04 x 0.3 = 0.012. Holding the factor to 1 prevents overshoot
            // after a long frame.
            const float excess = d - std::copysign(deadZone, d);
            heading.yaw = wrapYaw(heading.yaw + std::min(4.0f * drawFrame().dt, 1.0f) * excess);
        }
    }
    // Turns the offset about the vertical axis: at yaw 0, an offset of (0, 0, -1) is one metre
    // along -z from the head.
    const float c = std::cos(heading.yaw), s = std::sin(heading.yaw);
    const pcvr::Vec3 point =
        headPosition() + pcvr::Vec3{offset.x * c + offset.z * s, offset.y, -offset.x * s + offset.z * c};
    return bw_comfort_face_head(point);
}

pcvr::Vec3 bw_comfort_pose_point(const pcvr::Mat34& pose, float x, float y, float z) {
    return pcvr::column(pose, 0) * x + pcvr::column(pose, 1) * y + pcvr::column(pose, 2) * z + pcvr::position(pose);
}

// Turns about the vertical axis only, so a card above or below the head stays upright and does not
// tilt. The pose's +z axis points towards the head; code that lifts things off a card relies on
// that.
pcvr::Mat34 bw_comfort_face_head(pcvr::Vec3 point) {
    const pcvr::Vec3 head = headPosition();
    const float yaw = std::atan2(-(point.x - head.x), -(point.z - head.z));
    const float c = std::cos(yaw), s = std::sin(yaw);
    return pcvr::Mat34{{{c, 0.0f, s, point.x}, {0.0f, 1.0f, 0.0f, point.y}, {-s, 0.0f, c, point.z}}};
}

CardMatrix bw_comfort_eye_matrix(int eye) {
    const pcvr::EyeInfo& e = drawFrame().eyes[eye];
    // Eye to head, then head to world, gives the eye's pose in the world.
    const pcvr::Mat34 pose = mulPose(drawFrame().head.pose, e.eyeToHead);
    // The eye's view: the pose's rotation transposed, its position taken
    // back through it.
    float view[16] = {};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) view[i * 4 + j] = pose.m[j][i];
        view[i * 4 + 3] = -(pose.m[0][i] * pose.m[0][3] + pose.m[1][i] * pose.m[1][3] + pose.m[2][i] * pose.m[2][3]);
    }
    view[15] = 1.0f;
    // The frame record names the lower and upper tangents the runtime's way
    // round: tanBottom is the upper edge's.
    const float l = e.tanLeft, r = e.tanRight, b = e.tanTop, t = e.tanBottom;
    // Near and far planes: anything closer to the eye than 5 cm or beyond 100 m is clipped.
    constexpr float n = 0.05f, f = 100.0f;
    // An off-centre perspective built from the four tangents, stored row by row and looking along
    // -z. Tangents of -1 and 1 give a scale of 1 and no shift; unequal ones fill the third
    // column's shift terms.
    const float proj[16] = {2.0f / (r - l),
                            0.0f,
                            (r + l) / (r - l),
                            0.0f,
                            0.0f,
                            2.0f / (t - b),
                            (t + b) / (t - b),
                            0.0f,
                            0.0f,
                            0.0f,
                            -(f + n) / (f - n),
                            -2.0f * f * n / (f - n),
                            0.0f,
                            0.0f,
                            -1.0f,
                            0.0f};
    CardMatrix m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            // Projection times view, for column vectors: a point goes through the view first.
            for (int k = 0; k < 4; ++k) sum += proj[i * 4 + k] * view[k * 4 + j];
            m.m[i * 4 + j] = sum;
        }
    return m;
}

// Expects the program, its uniforms and the texture to be set already, and floatCount to be a
// multiple of five.
void bw_comfort_draw_triangles(const float* vertices, int floatCount) {
    const CardGl& gl = bw_comfort_gl();
    const CardPrograms& p = bw_comfort_programs();
    // The vertex array is bound before the attributes are described, since it records them, and
    // the buffer before the pointers, since each pointer refers to the buffer bound at that
    // moment.
    gl.glBindVertexArray(p.vertexArray);
    gl.glBindBuffer(GL_ARRAY_BUFFER, p.buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floatCount) * 4, vertices, GL_STREAM_DRAW);
    gl.glEnableVertexAttribArray(0);
    gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kDrawFloatsPerVertex * 4, nullptr);
    gl.glEnableVertexAttribArray(1);
    // The texture coordinate starts 12 bytes in, after the three position floats.
    gl.glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kDrawFloatsPerVertex * 4, reinterpret_cast<const void*>(12));
    gl.glDrawArrays(GL_TRIANGLES, 0, floatCount / kDrawFloatsPerVertex);
    gl.glBindVertexArray(0);
}

// Corners go round the rim, in either direction; the two triangles share the diagonal from corner
// 0 to corner 2. All vertices sample the middle of the one-texel texture, so the quad has a single
// flat colour.
void bw_comfort_draw_quad(int eye, const pcvr::Vec3 corners[4], LaserColour colour, float opacity) {
    const GLuint texture = colourTexture(colour);
    float v[30];
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) putVertex(v + i * kDrawFloatsPerVertex, corners[order[i]], 0.5f, 0.5f);
    useCardProgram(eye, std::clamp(opacity, 0.0f, 1.0f));
    const CardGl& gl = bw_comfort_gl();
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    bw_comfort_draw_triangles(v, 30);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

void bw_comfort_draw_card(int eye, const pcvr::Mat34& pose, const CardTexture& card, float halfWidth, float opacity) {
    if (!(opacity > 0.0f) || !card.texture || card.width <= 0 || card.height <= 0) return;
    // The height follows from the texture's shape: 1024 x 512 at half width 0.2 gives half height
    // 0.1.
    const float hw = halfWidth, hh = halfWidth * static_cast<float>(card.height) / static_cast<float>(card.width);
    const pcvr::Vec3 bl = bw_comfort_pose_point(pose, -hw, -hh, 0.0f), br = bw_comfort_pose_point(pose, hw, -hh, 0.0f);
    const pcvr::Vec3 tr = bw_comfort_pose_point(pose, hw, hh, 0.0f), tl = bw_comfort_pose_point(pose, -hw, hh, 0.0f);
    float v[30];
    // Coordinate (0, 0) goes to the lower left corner, so the first row of the uploaded image
    // appears at the card's bottom.
    putVertex(v + 0, bl, 0.0f, 0.0f);
    putVertex(v + 5, br, 1.0f, 0.0f);
    putVertex(v + 10, tr, 1.0f, 1.0f);
    putVertex(v + 15, bl, 0.0f, 0.0f);
    putVertex(v + 20, tr, 1.0f, 1.0f);
    putVertex(v + 25, tl, 0.0f, 1.0f);
    useCardProgram(eye, opacity);
    const CardGl& gl = bw_comfort_gl();
    gl.glBindTexture(GL_TEXTURE_2D, card.texture);
    bw_comfort_draw_triangles(v, 30);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
}

void bw_comfort_draw_hold_bar(int eye, const pcvr::Mat34& pose, float halfWidth, const CardTexture& card,
                              float fraction, float opacity) {
    if (!(fraction > 0.0f) || card.width <= 0 || card.height <= 0 || !card.hasHoldBar) return;
    const float w = static_cast<float>(card.width), h = static_cast<float>(card.height);
    const float hh = halfWidth * h / w;
    const CardRect& r = card.holdBar;
    // Texture pixels become metres from the card's centre. On a 1000-pixel card of half width
    // 0.25, pixels 250 and 750 become -0.125 and 0.125, and a fraction of 0.5 fills up to 0.
    const float left = (r.x0 / w - 0.5f) * 2.0f * halfWidth, right = (r.x1 / w - 0.5f) * 2.0f * halfWidth;
    const float filled = left + (right - left) * std::min(fraction, 1.0f);
    const float top = (0.5f - r.y0 / h) * 2.0f * hh, bottom = (0.5f - r.y1 / h) * 2.0f * hh;
    // The bar floats 1 mm in front of the card's plane, so the two do not share one depth.
    const pcvr::Vec3 corners[4] = {
        bw_comfort_pose_point(pose, left, top, 0.001f), bw_comfort_pose_point(pose, filled, top, 0.001f),
        bw_comfort_pose_point(pose, filled, bottom, 0.001f), bw_comfort_pose_point(pose, left, bottom, 0.001f)};
    bw_comfort_draw_quad(eye, corners, LaserColour::Gold, opacity);
}

void bw_comfort_publish_button_line(int eye, ButtonCard owner, const pcvr::Mat34& pose, float halfWidth,
                                    const CardTexture& card) {
    ButtonLine& b = bw_comfort_state().buttonLine;
    if (eye != 0 || owner != b.owner || !card.hasButton || card.width <= 0 || card.height <= 0) return;
    const uint64_t now = drawFrame().frameNumber;
    // Log when the owner changes or the line was absent for a while: after frame 10, frame 12 is
    // silent and frame 13 logs. This has to be worked out before the two fields are overwritten.
    const bool log = owner != b.lastOwner || b.lastFrame + 2 < now;
    b.lastOwner = owner;
    b.lastFrame = now;
    b.pose = pose;
    const float w = static_cast<float>(card.width), h = static_cast<float>(card.height);
    const float hh = halfWidth * h / w;
    const CardRect& r = card.button;
    // Stored as left, bottom, right, top in metres. Pixel rows grow downwards, so y1 supplies the
    // bottom and y0 the top.
    b.rect[0] = (r.x0 / w - 0.5f) * 2.0f * halfWidth;
    b.rect[1] = (0.5f - r.y1 / h) * 2.0f * hh;
    b.rect[2] = (r.x1 / w - 0.5f) * 2.0f * halfWidth;
    b.rect[3] = (0.5f - r.y0 / h) * 2.0f * hh;
    if (!log) return;
    const pcvr::Vec3 c =
        bw_comfort_pose_point(pose, 0.5f * (b.rect[0] + b.rect[2]), 0.5f * (b.rect[1] + b.rect[3]), 0.0f);
    std::printf("[VR] card button: the %s's button line at (%.3f %.3f %.3f), %.3f x %.3f m\n",
                bw_comfort_button_card_name(owner), c.x, c.y, c.z, b.rect[2] - b.rect[0], b.rect[3] - b.rect[1]);
    std::fflush(stdout);
}

void bw_comfort_draw_lasers(int eye) {
    const CardState& s = bw_comfort_state();
    // The beam's end is lifted 4 mm along the button card's normal, so beam and mark stay in front
    // of its surface.
    const pcvr::Vec3 normal = pcvr::column(s.buttonLine.pose, 2);
    for (const LaserButton& l : s.lasers) {
        if (!l.hit || l.blocked) continue;
        // Once the hover value reaches 0.3, the beam turns gold and its end mark grows.
        const bool ready = l.hover >= 0.3f;
        const LaserColour colour = ready ? LaserColour::Gold : LaserColour::BlueGrey;
        const pcvr::Vec3 end = l.hitPoint + normal * 0.004f;
        drawBeam(eye, l.from, end, 0.00175f, colour);
        drawEndMark(eye, end, ready ? 0.009f : 0.007f, colour);
    }
}

void bw_comfort_draw_hand_ring(int eye, int hand, float opacity) {
    const pcvr::HandState& h = drawFrame().hands[hand];
    if (!h.connected || !h.grip.tracked || !(opacity > 0.0f)) return;
    // The glove frame's position is taken as a point in the grip's space, which centres the ring
    // on the glove and not on the grip's origin.
    const pcvr::Vec3 gp = pcvr::position(bw_comfort_neighbours().gloveFrame(hand));
    const pcvr::Vec3 centre = bw_comfort_pose_point(h.grip.pose, gp.x, gp.y, gp.z);
    const pcvr::Vec3 toHead = headPosition() - centre;
    const float distance = pcvr::length(toHead);
    pcvr::Vec3 u{1.0f, 0.0f, 0.0f};
    pcvr::Vec3 d{0.0f, 0.0f, 1.0f};
    if (distance >= 1e-8f) {
        d = toHead / distance;
        // A level direction at right angles to the line of sight. It shrinks to nothing when the
        // head is straight above or below, and then the x axis set above stays in use.
        const pcvr::Vec3 flat{-d.z, 0.0f, d.x};
        const float fl = pcvr::length(flat);
        if (fl >= 0.001f) u = flat / fl;
    }
    const pcvr::Vec3 v = pcvr::unit_or_zero(pcvr::cross(d, u));
    const float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(drawFrame().time) * kDrawTwoPi * 1.2f);
    // The middle radius swings between 7.5 and 8.5 cm while the band stays 9 mm wide; the opacity
    // rises and falls with it, from 0.45 to 0.9 of the given value.
    const float mid = 0.075f + 0.01f * pulse, inner = mid - 0.0045f, outer = mid + 0.0045f;
    const float alpha = (0.45f + 0.45f * pulse) * opacity;
    // The ring is made of 32 flat quads, each joined to the next along a shared edge and each
    // drawn by its own call.
    for (int i = 1; i <= 32; ++i) {
        const float a0 = kDrawTwoPi * static_cast<float>(i - 1) / 32.0f,
                    a1 = kDrawTwoPi * static_cast<float>(i) / 32.0f;
        const pcvr::Vec3 r0 = u * std::cos(a0) + v * std::sin(a0), r1 = u * std::cos(a1) + v * std::sin(a1);
        const pcvr::Vec3 corners[4] = {centre + r0 * inner, centre + r0 * outer, centre + r1 * outer,
                                       centre + r1 * inner};
        bw_comfort_draw_quad(eye, corners, LaserColour::Gold, alpha);
    }
}

void bw_comfort_draw_page_beams(int eye) {
    const CardNeighbours& n = bw_comfort_neighbours();
    if (!n.menuOpen()) return;
    for (int hand = 0; hand < 2; ++hand) {
        pcvr::Vec3 start, end;
        bool highlight = false;
        if (!n.pageLaserBeam(hand, &start, &end, &highlight)) continue;
        drawBeam(eye, start, end, 0.0015f, highlight ? LaserColour::Gold : LaserColour::BlueGrey);
    }
}

void bw_comfort_draw_controls_layout(int eye, const CardJob& job, pcvr::Vec3 anchor, float opacity, bool holdBar) {
    // The job must hold exactly two pages and then the strip, in that order; anything else draws
    // nothing.
    if (job.textures.size() != 3) return;
    CardState& s = bw_comfort_state();
    const pcvr::Vec3 point = bw_comfort_neighbours().liftCardOverTable(anchor, 0.45f);
    const float yaw = s.firstStartHeading.yaw;
    const pcvr::Vec3 right{std::cos(yaw), 0.0f, -std::sin(yaw)};
    const CardTexture* pages = job.textures.data();
    const float maxW = static_cast<float>(std::max(pages[0].width, pages[1].width));
    const float maxH = static_cast<float>(std::max({pages[0].height, pages[1].height, 1}));
    if (!(maxW > 0.0f)) return;
    // One half width serves both pages. It keeps the tallest within 0.72 m of height and the width
    // within 0.38 m: 800 x 2000 gives 0.144, while 1000 x 1500 would give 0.24 and is held to
    // 0.19.
    const float half = std::min(0.36f * maxW / maxH, 0.19f);
    // Forty texture pixels, converted to metres at the pages' scale.
    const float gap = 2.0f * half * 40.0f / maxW;
    const bool both = pages[0].width > 0 && pages[1].width > 0;
    float tallest = 0.0f;
    for (int i = 0; i < 2; ++i) {
        if (pages[i].width <= 0) continue;
        const float side = i == 0 ? -1.0f : 1.0f;
        // With both pages present, each centre moves outwards by half the gap plus its half width;
        // a lone page stays in the middle. Each page then turns to face the head by itself.
        const pcvr::Vec3 centre = both ? point + right * (side * (gap / 2.0f + half)) : point;
        bw_comfort_draw_card(eye, bw_comfort_face_head(centre), pages[i], half, opacity);
        tallest = std::max(tallest, half * static_cast<float>(pages[i].height) / static_cast<float>(pages[i].width));
    }
    const CardTexture& strip = pages[2];
    if (strip.width <= 0) return;
    // The strip keeps the metres per pixel of the widest page, so its text has the same size.
    const float half2 = half * static_cast<float>(strip.width) / maxW;
    const float hh2 = static_cast<float>(strip.height) * half2 / static_cast<float>(strip.width);
    // Lowered so that the strip's top edge lies one gap below the taller page's bottom edge.
    const pcvr::Mat34 pose = bw_comfort_face_head({point.x, point.y - (gap + tallest + hh2), point.z});
    bw_comfort_draw_card(eye, pose, strip, half2, opacity);
    if (holdBar) bw_comfort_draw_hold_bar(eye, pose, half2, strip, s.holdProgress, opacity);
    bw_comfort_publish_button_line(eye, ButtonCard::Controls, pose, half2, strip);
}

void bw_comfort_draw_pages_by_watch(int eye, const CardJob& job, const pcvr::Mat34& watch, float watchHalfWidth,
                                    float opacity) {
    if (job.textures.size() != 3) return;
    // Cosine and sine of about 38 degrees, the angle by which each page is folded towards the
    // viewer.
    constexpr float kCos = 0.788f, kSin = 0.616f;
    for (int i = 0; i < 2; ++i) {
        const CardTexture& page = job.textures[i];
        if (page.width <= 0 || page.height <= 0) continue;
        const float s = std::min(0.4f * static_cast<float>(page.width) / static_cast<float>(page.height), 0.24f);
        const float side = i == 0 ? -1.0f : 1.0f;
        // The folded page covers only kCos x s to each side of its centre, so its inner edge ends
        // up 3.5 cm from the watch card. The kSin x s in the matrix below pushes the centre
        // forward just enough to keep that inner edge in the watch card's plane.
        const float x = side * (watchHalfWidth + 0.035f + kCos * s);
        const pcvr::Mat34 local{
            {{kCos, 0.0f, -side * kSin, x}, {0.0f, 1.0f, 0.0f, 0.0f}, {side * kSin, 0.0f, kCos, kSin * s}}};
        bw_comfort_draw_card(eye, mulPose(watch, local), page, s, opacity);
    }
}

// Forgets the texture names without deleting the textures, so the next coloured quad makes new
// ones.
void bw_comfort_reset_draw_for_tests() { cardDrawState() = CardDrawState{}; }
