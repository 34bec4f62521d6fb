// The wrist radar's fade, placement, projection and quads; its program and
// draw are in watch_radar_gl.cpp.
// Everything here runs on the main thread with the C heap; only the game's
// read runs on the game's heaps.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/play_clock.h"
#include "pc_port/vr/hooks/watch.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/watch/watch_radar.h"
#include "pc_port/watch/watch_radar_local.h"

using namespace watch_radar;

namespace watch_radar {

// The radar's one state, read by its program and draw too.
RadarState& radar() {
    static RadarState s;
    return s;
}

} // namespace watch_radar

namespace {

// One list for the whole run: bw_watch_radar_frame fills it and build reads it. It is never freed,
// so references to it stay good until the process ends.
RadarMarks& marksList() {
    static RadarMarks* list = new RadarMarks();
    return *list;
}

// Until a real reader is set, this answer marks the list invalid, which keeps the radar hidden.
RadarRead noMarks(RadarMarks&) { return RadarRead::nothing; }
bool lookAsAsked(int, bool looking) { return looking; }
void identityGlove(int, pcvr::Mat34* out) { *out = pcvr::kIdentity34; }
bool settingsHideHud() { return bw_vr_settings()->hideHud; }
bool settingsWatchInside() { return bw_vr_settings()->watchSide == 1; }

RadarNeighbours defaultRadarNeighbours() {
    RadarNeighbours n{};
    n.readMarks = noMarks;
    n.wristLook = lookAsAsked;
    n.gloveFrame = identityGlove;
    n.hideHud = settingsHideHud;
    n.watchInside = settingsWatchInside;
    return n;
}

const RadarNeighbours& radarNeighbours() {
    RadarState& s = radar();
    // A null readMarks stands for a table not filled yet. bw_watch_radar_set_neighbours cannot
    // leave it null, so the defaults never overwrite a table that was set.
    if (!s.neighbours.readMarks) s.neighbours = defaultRadarNeighbours();
    return s.neighbours;
}

void hide() {
    RadarState& s = radar();
    // A shownCount of -1 means hidden, so the line is printed once per change and not on every
    // hidden frame.
    if (s.shownCount >= 0) say("[VR] radar: hidden\n");
    s.shownCount = -1;
}

// Read from the environment once; later changes have no effect. Any level above 0 logs the costs,
// and exactly 1 adds the list of marks.
int logLevel() {
    static const int level = [] {
        const char* v = std::getenv("BRIMWATER_RADAR_LOG");
        return v ? std::atoi(v) : 0;
    }();
    return level;
}

float rangeMetres() {
    static const float metres = [] {
        const char* v = std::getenv("BRIMWATER_TEST_RADAR_RANGE");
        // An unset or empty variable gives the default range without the test line. The result is
        // kept for the whole run, as the log level is.
        const float m = bw_watch_radar_range_metres(v);
        if (v && *v) {
            std::printf("[VR] radar test: range %.0f m\n", m);
            std::fflush(stdout);
        }
        return m;
    }();
    return metres;
}

// ---- hand and side ----------------------------------------------------------

struct RadarHand {
    int hand = 0;
    bool watchInside = false;
    bool oneHanded = false;
};

RadarHand radarHand() {
    const pcvr::VrSettings* v = bw_vr_settings();
    RadarHand h;
    // A left-handed player wears the radar on hand 1. The one-handed choice comes after and
    // overrides that: 1 forces hand 0 and 2 forces hand 1.
    h.hand = v->leftHanded ? 1 : 0;
    if (v->oneHanded == 1) h.hand = 0;
    if (v->oneHanded == 2) h.hand = 1;
    h.oneHanded = v->oneHanded != 0;
    h.watchInside = radarNeighbours().watchInside();
    return h;
}

void logPlacement(const RadarHand& h) {
    // Packs the placement into one number so that it is logged only when it changes: the watch on
    // the back (1) of hand 1 (2) in two-handed play gives 3.
    const int32_t code = (h.watchInside ? 0 : 1) + (h.hand == 1 ? 2 : 0) + (h.oneHanded ? 4 : 0);
    RadarState& s = radar();
    if (code == s.lastPlacement) return;
    s.lastPlacement = code;
    const char* radarSide = h.watchInside ? "back" : "inside";
    const char* hand = h.hand == 1 ? "right" : "left";
    if (h.oneHanded) {
        std::printf("[VR] radar: on the %s of the %s hand's wrist (One-Handed: the one controller)\n", radarSide, hand);
    } else {
        std::printf("[VR] radar: on the %s of the %s hand's wrist (the watch on its %s)\n", radarSide, hand,
                    h.watchInside ? "inside" : "back");
    }
    std::fflush(stdout);
}

// ---- quads ------------------------------------------------------------------

struct RadarColour {
    float r, g, b, a;
};
// Red is in the highest byte and alpha in the lowest: 0xFF3A30FF gives red 1.0, green 58 / 255 =
// 0.23, blue 48 / 255 = 0.19 and alpha 1.0.
RadarColour colourOf(uint32_t rgba) {
    return {float((rgba >> 24) & 255) / 255.0f, float((rgba >> 16) & 255) / 255.0f, float((rgba >> 8) & 255) / 255.0f,
            float(rgba & 255) / 255.0f};
}

struct RadarQuad {
    float x, y;         // centre on the face
    float dirX, dirY;   // local x on the face
    float halfX, halfY; // half sizes along local x and y
    int layer;
    uint32_t colour;
    int kind;
    // Their meaning follows the kind: a disc has its radius in p1, a ring its radius and half
    // thickness, a capsule its half length and radius.
    float p1, p2;
};

void pushVertex(const RadarQuad& q, float lx, float ly) {
    RadarState& s = radar();
    const RadarFace& f = s.face;
    // Turns the local point so that local x runs along the direction and local y a quarter turn to
    // its left. With direction (0, 1), the local point (1, 0) lands at (0, 1).
    const float fx = q.x + q.dirX * lx - q.dirY * ly;
    const float fy = q.y + q.dirY * lx + q.dirX * ly;
    // The normal points at the head, so a higher layer lies slightly nearer the eye and covers the
    // ones below.
    const Vec3 p = f.centre + f.right * fx + f.up * fy + f.normal * (float(q.layer) * kLayerStep);
    const RadarColour c = colourOf(q.colour);
    // Twelve floats a vertex: position, colour, local position, shape kind and its two parameters.
    // vertexCount counts vertices, not floats, so a change of this layout has to be followed
    // wherever the list is read.
    const float v[12] = {p.x, p.y, p.z, c.r, c.g, c.b, c.a, lx, ly, float(q.kind), q.p1, q.p2};
    s.vertices.insert(s.vertices.end(), v, v + 12);
}

// Two triangles, both counter-clockwise as the viewer sees them. Corners are repeated because
// there is no index list.
void pushQuad(const RadarQuad& q) {
    pushVertex(q, -q.halfX, -q.halfY);
    pushVertex(q, q.halfX, -q.halfY);
    pushVertex(q, q.halfX, q.halfY);
    pushVertex(q, -q.halfX, -q.halfY);
    pushVertex(q, q.halfX, q.halfY);
    pushVertex(q, -q.halfX, q.halfY);
    radar().vertexCount += 6;
}

} // namespace

void bw_watch_radar_push_shape(float x, float y, float dirX, float dirY, float halfLength, float halfWidth, int layer,
                               uint32_t colour, int kind, float p1, float p2) {
    // The direction has to be of unit length. It is not normalised here, and a longer one would
    // stretch the quad.
    pushQuad({x, y, dirX, dirY, halfLength, halfWidth, layer, colour, kind, p1, p2});
}

void bw_watch_radar_push_disc(float x, float y, float halfW, float halfH, int layer, uint32_t colour, float radius) {
    pushQuad({x, y, 1, 0, halfW, halfH, layer, colour, kShapeDisc, radius, 0});
}

void bw_watch_radar_push_ring(float x, float y, float halfW, float halfH, int layer, uint32_t colour, float radius,
                              float halfThickness) {
    pushQuad({x, y, 1, 0, halfW, halfH, layer, colour, kShapeRing, radius, halfThickness});
}

namespace {

// The quad's half size has to exceed the radius or the disc would be cut at the sides: a plain
// enemy's 5.25 mm disc sits in a half size of 6.45 mm.
void radarDisc(float x, float y, float r, float half, int layer, uint32_t colour) {
    bw_watch_radar_push_disc(x, y, half, half, layer, colour, r);
}
void radarRing(float x, float y, float r, float w, float half, int layer, uint32_t colour) {
    bw_watch_radar_push_ring(x, y, half, half, layer, colour, r, w);
}
// A segment of radius R from (x0, y0) to (x1, y1).
void capsule(float x0, float y0, float x1, float y1, float radius, int layer, uint32_t colour) {
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A segment of no length has no direction; the x axis is taken instead of dividing by zero,
    // and the shape becomes a dot of the given radius.
    const float ux = len > 1e-9f ? dx / len : 1.0f, uy = len > 1e-9f ? dy / len : 0.0f;
    // From (0, 0) to (0.006, 0.008) the length is 0.01, the direction (0.6, 0.8), the centre
    // (0.003, 0.004) and the half length 0.005. The quad is longer than that by the radius for the
    // round end, and by the pad.
    bw_watch_radar_push_shape(0.5f * (x0 + x1), 0.5f * (y0 + y1), ux, uy, 0.5f * len + radius + kCapsulePad,
                              radius + kCapsulePad, layer, colour, kShapeCapsule, 0.5f * len, radius);
}

// The alpha byte is left at zero for zibbiColour to fill: sub 1 with alpha 0xB0 gives 0xFF4436B0.
// A sub above 6 takes the first colour.
constexpr uint32_t kZibbiColours[7] = {0x4C8CFF00, 0xFF443600, 0xFFE02800, 0xB070FF00,
                                       0xF4F4F400, 0xD86A4800, 0xFF9A3000};
uint32_t zibbiColour(uint8_t sub, uint32_t alpha) { return kZibbiColours[sub <= 6 ? sub : 0] | alpha; }

void drawBackground() {
    radarDisc(0, 0, kFaceRadius, 0.0912f, 0, 0x0A1420F6);
    radarRing(0, 0, 0.0888f, 0.0012f, 0.0912f, 1, 0x70E4FFFF);
    radarRing(0, 0, 0.027f, 0.0004f, 0.0286f, 1, 0x70E4FF70);
    radarRing(0, 0, 0.054f, 0.0004f, 0.0556f, 1, 0x70E4FF70);
    // The tick at the top shows which way the head looks, because the projection puts that
    // direction at the face's up. The direction (0, 1) stands the capsule upright.
    bw_watch_radar_push_shape(0, 0.08675f, 0, 1, 0.00505f, 0.0023f, 2, 0xFFFFFFE0, kShapeCapsule, 0.00275f, 0.0011f);
}

void drawEnemy(float x, float y, bool boss) {
    const float o = boss ? 0.006f : 0.0042f;
    if (boss) {
        radarDisc(x, y, 0.0075f, 0.0087f, 5, 0x140404D8);
    } else {
        radarDisc(x, y, 0.00525f, 0.00645f, 5, 0x140404D8);
    }
    capsule(x - o, y - o, x + o, y + o, 0.001f, 6, 0xFF3A30FF);
    capsule(x - o, y + o, x + o, y - o, 0.001f, 6, 0xFF3A30FF);
    if (boss) radarRing(x, y, 0.0093f, 0.0006f, 0.0111f, 6, 0xFF3A30FF);
}

void drawHole(float x, float y) {
    radarDisc(x, y, 0.0066f, 0.0078f, 7, 0x020304F0);
    radarRing(x, y, 0.006f, 0.0008f, 0.008f, 8, 0xD8C08CFF);
    // These strokes meet at their lower ends and point down, while a geyser's point up. The two
    // marks otherwise share the same disc and ring sizes.
    capsule(x - 0.0026f, y + 0.0012f, x, y - 0.0016f, 0.0006f, 9, 0xF4E8CCE8);
    capsule(x + 0.0026f, y + 0.0012f, x, y - 0.0016f, 0.0006f, 9, 0xF4E8CCE8);
}

void drawGeyser(float x, float y) {
    radarDisc(x, y, 0.0066f, 0.0078f, 7, 0x02060CF0);
    radarRing(x, y, 0.006f, 0.0008f, 0.008f, 8, 0x5AB8FFFF);
    capsule(x, y - 0.003f, x, y + 0.0022f, 0.0006f, 9, 0xF2F6FFFF);
    capsule(x - 0.0024f, y - 0.0002f, x, y + 0.0024f, 0.0006f, 9, 0xF2F6FFFF);
    capsule(x + 0.0024f, y - 0.0002f, x, y + 0.0024f, 0.0006f, 9, 0xF2F6FFFF);
}

void drawShip(float x, float y) {
    radarDisc(x, y, 0.0072f, 0.0084f, 7, 0x05080CF0);
    // The corners of a diamond, with the first repeated at the end so that four strokes close it.
    const float px[5] = {x, x + 0.008f, x, x - 0.008f, x};
    const float py[5] = {y + 0.008f, y, y - 0.008f, y, y + 0.008f};
    for (int i = 0; i < 4; ++i) capsule(px[i], py[i], px[i + 1], py[i + 1], 0.0008f, 8, 0xF2F6FFFF);
    radarDisc(x, y, 0.0022f, 0.0034f, 9, 0xF2F6FFFF);
}

// A captain's facing on the face: the world direction turned like an offset.
void facingOnFace(const RadarHeading& h, float angle, float& dx, float& dy) {
    // Angle 0 faces along world +z. The turn by yaw and the split along the heading must stay the
    // same as in bw_watch_radar_project, or the darts would disagree with the positions. With yaw
    // 0 and ahead (0, -1), an angle of pi gives (0, -1) in the world and (0, 1), straight up, on
    // the face.
    const float wx = std::sin(angle), wz = std::cos(angle);
    const float c = std::cos(h.yaw), s = std::sin(h.yaw);
    const float rx = c * wx - s * wz, rz = s * wx + c * wz;
    dx = rx * -h.aheadZ + rz * h.aheadX;
    dy = rx * h.aheadX + rz * h.aheadZ;
    const float len = std::sqrt(dx * dx + dy * dy);
    // A direction with almost no length cannot be normalised, so the dart points up.
    if (len < 1e-4f) {
        dx = 0;
        dy = 1;
        return;
    }
    dx /= len;
    dy /= len;
}

constexpr uint32_t kCaptainColours[3] = {0xFF705EFF, 0x68A9FFFF, 0xF2C14EFF};

void drawCaptain(const RadarHeading& h, const RadarMark& m, float x, float y) {
    float dx = 0, dy = 1;
    facingOnFace(h, m.angle, dx, dy);
    // The dark dart goes underneath in a quad 1 mm larger on each half size; the captain's colour
    // follows one layer higher.
    bw_watch_radar_push_shape(x, y, dx, dy, 0.0068f, 0.00588f, 7, 0x05080CF0, kShapeDart, 0.0046f, 0.001f);
    bw_watch_radar_push_shape(x, y, dx, dy, 0.0058f, 0.00488f, 8, kCaptainColours[m.sub <= 2 ? m.sub : 0], kShapeDart,
                              0.0046f, 0);
}

void drawMark(const RadarHeading& h, const RadarMark& m, float x, float y) {
    switch (m.kind) {
    // The lowest layer a kind uses never drops from one entry of kPasses to the next, so the depth
    // offsets agree with the drawing order. A new kind has to keep to that.
    case kRadarPellet:
        bw_watch_radar_push_shape(x, y, 1, 0, 0.0031f, 0.0031f, 2, 0xE8B850E0, kShapeBox, 0.0019f, 0.0019f);
        break;
    case kRadarOtherZibbi:
        radarDisc(x, y, 0.0027f, 0.0039f, 3, 0x05080CC0);
        // Smaller and more transparent than a squad mark of the same colour, so the squad stands
        // out.
        radarDisc(x, y, 0.0019f, 0.0031f, 4, zibbiColour(m.sub, 0xB0));
        break;
    case kRadarSquad:
        radarDisc(x, y, 0.0034f, 0.0046f, 3, 0x05080CF0);
        radarDisc(x, y, 0.0026f, 0.0038f, 4, zibbiColour(m.sub, 0xFF));
        break;
    case kRadarEnemy: drawEnemy(x, y, m.flags & kRadarFlagBoss); break;
    case kRadarHole: drawHole(x, y); break;
    case kRadarGeyser: drawGeyser(x, y); break;
    case kRadarTreasure:
        radarDisc(x, y, 0.0058f, 0.007f, 7, 0x05080CF0);
        radarRing(x, y, 0.0047f, 0.0008f, 0.0067f, 8, 0xFFD040FF);
        radarDisc(x, y, 0.002f, 0.0032f, 8, 0xFFD040FF);
        break;
    case kRadarOnion:
        radarDisc(x, y, 0.008f, 0.0092f, 7, 0x05080CF0);
        radarDisc(x, y, 0.0066f, 0.0078f, 8, zibbiColour(m.sub, 0xFF));
        radarRing(x, y, 0.007f, 0.0007f, 0.0089f, 9, 0xFFFFFFFF);
        break;
    case kRadarShip: drawShip(x, y); break;
    case kRadarCaptain: drawCaptain(h, m, x, y); break;
    default: break;
    }
}

// The order marks are laid down in, bottom first; enemies twice (bosses on top).
struct RadarPass {
    uint8_t kind;
    int boss; // -1 any, 0 plain, 1 boss
};
// A kind without an entry here is neither drawn nor counted. Enemies are split by the boss flag,
// so no mark is taken twice.
constexpr RadarPass kPasses[] = {{kRadarPellet, -1}, {kRadarOtherZibbi, -1}, {kRadarSquad, -1},  {kRadarEnemy, 0},
                                 {kRadarEnemy, 1},   {kRadarHole, -1},       {kRadarGeyser, -1}, {kRadarTreasure, -1},
                                 {kRadarOnion, -1},  {kRadarShip, -1},       {kRadarCaptain, -1}};

bool inPass(const RadarPass& pass, const RadarMark& m) {
    if (m.kind != pass.kind) return false;
    return pass.boss < 0 || ((m.flags & kRadarFlagBoss) != 0) == (pass.boss == 1);
}

void drawMarks(const RadarMarks& list) {
    RadarState& s = radar();
    std::fill(std::begin(s.perKind), std::end(s.perKind), 0);
    s.total = 0;
    s.rim = 0;
    for (const RadarPass& pass : kPasses) {
        for (int32_t i = 0; i < list.count; ++i) {
            const RadarMark& m = list.marks[i];
            if (!inPass(pass, m)) continue;
            RadarFacePoint p;
            // Marks too far away to be shown are left out of the counts too, so total can be
            // smaller than the list's count.
            if (!bw_watch_radar_project(s.face.heading, m, p)) continue;
            drawMark(s.face.heading, m, p.x, p.y);
            ++s.perKind[m.kind];
            ++s.total;
            if (p.rim) ++s.rim;
        }
    }
}

// Uses layers 10 and 11, above those of the marks. The dart always points up because the face
// turns with the head.
void drawYou() {
    radarDisc(0, 0, 0.007f, 0.0082f, 10, 0x05080CD0);
    bw_watch_radar_push_shape(0, 0, 0, 1, 0.0072f, 0.006f, 11, 0xFFFFFFFF, kShapeDart, 0.006f, 0);
}

// ---- the face ---------------------------------------------------------------

struct RadarAnchor {
    Vec3 point;
    Vec3 side; // outward from the radar's side of the wrist
};

RadarAnchor anchorOf(const RadarHand& h) {
    // Starts as identity, so a glove function that writes nothing leaves the plain grip pose.
    pcvr::Mat34 glove = pcvr::kIdentity34;
    radarNeighbours().gloveFrame(h.hand, &glove);
    const pcvr::Mat34 g = eyemath::compose(bw_vr_frame()->hands[h.hand].grip.pose, glove);
    // The radar sits on the side of the wrist the watch leaves free: 25 mm along the glove's y
    // axis when the watch is inside, otherwise 22 mm the other way, with the outward side reversed
    // to match.
    const float lift = h.watchInside ? 0.025f : -0.022f;
    RadarAnchor a;
    a.point = pcvr::position(g) + pcvr::column(g, 2) * 0.1f + pcvr::column(g, 1) * lift;
    a.side = pcvr::unit_or_zero(pcvr::column(g, 1));
    if (!h.watchInside) a.side = -a.side;
    return a;
}

bool lookingAt(const RadarAnchor& a, const pcvr::Mat34& head) {
    const Vec3 v = pcvr::position(head) - a.point;
    const float d = pcvr::length(v);
    // Only a wrist 5 to 80 cm from the head counts. The lower limit also keeps the division below
    // away from zero.
    if (d < 0.05f || d > 0.8f) return false;
    const Vec3 dir = v / d;
    // The head must be within 60 degrees of the radar's outward side. The head's third column
    // points backwards, so the second test asks that the head face the wrist within about 37
    // degrees.
    return pcvr::dot(a.side, dir) > 0.5f && pcvr::dot(dir, pcvr::column(head, 2)) > 0.8f;
}

void headingOf(const pcvr::Mat34& head, RadarHeading& h) {
    // The look direction flattened onto the floor. Looking straight down leaves almost nothing of
    // it, and then the top of the head points ahead and is used instead. If that vanishes as well,
    // the heading is (0, -1).
    float ax = -head.m[0][2], az = -head.m[2][2];
    float len = std::sqrt(ax * ax + az * az);
    if (len < 0.001f) {
        ax = head.m[0][1];
        az = head.m[2][1];
        len = std::sqrt(ax * ax + az * az);
    }
    if (len < 0.001f) {
        h.aheadX = 0;
        h.aheadZ = -1;
        return;
    }
    h.aheadX = ax / len;
    h.aheadZ = az / len;
}

void placeFace(const RadarAnchor& a, const pcvr::Mat34& head, const RadarMarks& list) {
    RadarFace& f = radar().face;
    const pcvr::WorldMapping* w = bw_vr_world_mapping();
    f.anchor = a.point;
    // The face turns towards the head wherever the wrist points, and floats 6 cm from the wrist on
    // the line to the head.
    f.normal = pcvr::unit_or_zero(pcvr::position(head) - a.point);
    f.centre = a.point + f.normal * 0.06f;
    Vec3 up = pcvr::column(head, 1);
    // Removing the part along the normal keeps the face upright in view while lying flat on its
    // plane. If the head's up runs along the normal, the world's up is treated the same way.
    up = up - f.normal * pcvr::dot(up, f.normal);
    if (pcvr::length(up) < 0.001f) up = Vec3{0, 1, 0} - f.normal * f.normal.y;
    f.up = pcvr::unit_or_zero(up);
    f.right = pcvr::cross(f.up, f.normal);
    // Marks are in world units, so the range in metres is scaled to match.
    f.range = rangeMetres() * w->unitsPerMetre;
    f.heading.youX = list.you[0];
    f.heading.youZ = list.you[1];
    f.heading.yaw = w->yaw;
    f.heading.range = f.range;
    headingOf(head, f.heading);
}

// ---- the build --------------------------------------------------------------

bool marksCount(const RadarMarks& list, const pcvr::FrameState& fs) {
    if (!list.valid) return false;
    // Marks read in this frame or the one before always count: a list from frame 99 is good in
    // frame 100. Older ones count only while their age stays below kMarksFresh.
    return list.frame + 1 >= int64_t(fs.frameNumber) || fs.time - list.time < kMarksFresh;
}

// The time the gap between builds is measured on: the headset's, or in an
// unpaced run the play clock (the frames' game time), where a starved
// machine's frames come far apart on the clock with the radar still in view.
double buildTime(const pcvr::FrameState& fs) {
    return pc_os_play_clock_by_frames() ? double(pc_os_play_nanos()) / 1e9 : fs.time;
}

float stepDt(RadarState& s, const pcvr::FrameState& fs) {
    float dt = fs.dt;
    const double now = buildTime(fs);
    // A negative time means there was no earlier build, so the frame's own dt is used.
    if (s.lastBuildTime >= 0) {
        const double gap = now - s.lastBuildTime;
        if (gap <= kBuildGap) {
            dt = float(gap);
        } else {
            // After too long a gap the radar starts again from hidden and fades in, instead of
            // reappearing at its old strength.
            s.alpha = 0;
            hide();
        }
    }
    s.lastBuildTime = now;
    // A clock that ran backwards gives a negative gap, which becomes 0 here; the upper limit keeps
    // one slow frame from finishing the fade at once.
    return std::clamp(dt, 0.0f, 0.1f);
}

bool radarEnabled() {
    const pcvr::VrSettings* v = bw_vr_settings();
    return v->wristRadar && !radarNeighbours().hideHud() && bw_vr_mode() == pcvr::VrMode::Play &&
           bw_vr_world_mapping()->mapped;
}

void hideAndForget(int hand) {
    // The look is reported as ended too, so a wristLook that remembers earlier answers hears of
    // it. The alpha drops at once, without a fade.
    radarNeighbours().wristLook(hand, false);
    radar().alpha = 0;
    hide();
}

void logDetail(const RadarMarks& list);

void afterDraw(double buildMs) {
    RadarState& s = radar();
    s.log.buildMs += buildMs;
    s.log.readMs += s.lastReadMs;
    ++s.log.frames;
    // Printed only when the radar goes from hidden to shown; the assignment at the end then
    // records it as shown, even with 0 marks.
    if (s.shownCount < 0) {
        std::printf(
            "[VR] radar: shown, %d marks (squad %d, other Zibbet %d, enemies %d, Onions %d, ship/pod %d, "
            "treasures %d, pellets %d, holes/caves %d, geysers %d, captain %d; %d on the rim), %.0f m round "
            "you\n",
            s.total, s.perKind[kRadarSquad], s.perKind[kRadarOtherZibbi], s.perKind[kRadarEnemy],
            s.perKind[kRadarOnion], s.perKind[kRadarShip], s.perKind[kRadarTreasure], s.perKind[kRadarPellet],
            s.perKind[kRadarHole], s.perKind[kRadarGeyser], s.perKind[kRadarCaptain], s.rim, double(rangeMetres()));
        std::fflush(stdout);
    }
    s.shownCount = s.total;
}

void logCosts(const RadarMarks& list, double now) {
    RadarState& s = radar();
    if (logLevel() <= 0 || now < s.log.nextLogTime) return;
    s.log.nextLogTime = now + 1.0;
    if (s.log.frames > 0) {
        const double n = s.log.frames;
        std::printf(
            "[VR] radar log: cost per frame shown (%d frames) - read %.3f ms (frame start), build %.3f ms, "
            "draw %.3f ms (cpu, both eyes), %d vertices\n",
            s.log.frames, s.log.readMs / n, s.log.buildMs / n, s.log.drawMs / n, s.vertexCount);
    }
    // Starts new totals for the next second and keeps the time of the next line, so the averages
    // cover only the frames since the last one.
    s.log = RadarLogTotals{0, 0, 0, 0, s.log.nextLogTime};
    if (logLevel() == 1) logDetail(list);
    std::fflush(stdout);
}

void build(const pcvr::FrameState& fs) {
    RadarState& s = radar();
    const double started = nowMs();
    const float dt = stepDt(s, fs);
    // Cleared before the early returns below, so leaving for whatever reason also leaves nothing
    // to draw.
    s.vertices.clear();
    s.vertexCount = 0;
    s.drawn = false;
    const RadarHand h = radarHand();
    const bool enabled = radarEnabled();
    if (enabled && !s.program.attempted) bw_watch_radar_build_program();
    const RadarMarks& list = marksList();
    if (enabled) logPlacement(h);
    if (!enabled || !marksCount(list, fs)) return hideAndForget(h.hand);
    const pcvr::HandState& hand = fs.hands[h.hand];
    if (!hand.connected || !hand.grip.tracked) return hideAndForget(h.hand);
    const RadarAnchor a = anchorOf(h);
    // The geometric test is only a proposal: wristLook has the last word on whether the wrist
    // counts as looked at.
    const float target = radarNeighbours().wristLook(h.hand, lookingAt(a, fs.head.pose)) ? 1.0f : 0.0f;
    s.alpha = bw_watch_radar_fade(s.alpha, target, dt);
    // The fade nears 0 but never reaches it, so this limit ends it and hides the radar.
    if (s.alpha < kShownAlpha) {
        s.alpha = 0;
        return hide();
    }
    // With the head on the anchor there is no direction for the normal. The frame is skipped, and
    // the alpha and the shown state stay as they are.
    if (pcvr::length(pcvr::position(fs.head.pose) - a.point) < 0.001f) return;
    placeFace(a, fs.head.pose, list);
    drawBackground();
    drawMarks(list);
    drawYou();
    s.drawn = true;
    afterDraw(nowMs() - started);
    logCosts(list, fs.time);
}

// Indexed by the mark's kind, so the words have to stay in the order of the kind values.
const char* kKindWords[kRadarKindCount] = {"squad", "zibbet", "enemy", "pellet", "treasure",
                                           "onion", "ship",   "hole",  "geyser", "captain"};

void logMark(const RadarMark& m, float perMetre) {
    const RadarFace& f = radar().face;
    RadarFacePoint p;
    const bool drawn = bw_watch_radar_project(f.heading, m, p);
    const float dx = m.x - f.heading.youX, dz = m.z - f.heading.youZ;
    char facing[64] = "";
    if (m.kind == kRadarCaptain) {
        std::snprintf(facing, sizeof(facing), ", facing world %+.2f %+.2f", std::sin(m.angle), std::cos(m.angle));
    }
    const char* cave = "";
    if (m.kind == kRadarHole && (m.flags & kRadarFlagCave)) {
        cave = (m.flags & kRadarFlagCaveEntered) ? " (cave, entered)" : " (cave)";
    }
    std::printf("[VR] radar log:   %s%s%s at %.1f %.1f (%.1f m away%s) -> %s %+.1f %+.1f mm%s\n",
                kKindWords[m.kind < kRadarKindCount ? m.kind : 0],
                (m.kind == kRadarEnemy && (m.flags & kRadarFlagBoss)) ? " (boss)" : "", cave, m.x, m.z,
                std::sqrt(dx * dx + dz * dz) / perMetre, facing,
                drawn ? "face" : "out of range, not drawn:", drawn ? p.x * 1000.0f : 0.0f, drawn ? p.y * 1000.0f : 0.0f,
                p.rim ? " (rim)" : "");
}

void logDetail(const RadarMarks& list) {
    const RadarState& s = radar();
    const RadarFace& f = s.face;
    const pcvr::WorldMapping* w = bw_vr_world_mapping();
    // Heading 0 is world -z: ahead (0, -1) with no yaw gives 0 degrees, and ahead (-1, 0) gives
    // 90.
    const double heading = (std::atan2(-f.heading.aheadX, -f.heading.aheadZ) + w->yaw) * 57.29577951;
    std::printf(
        "[VR] radar log: you at %.1f %.1f (world), heading %.1f deg (world yaw of ahead), %.2f units a metre, "
        "range %.0f units, alpha %.2f, wrist %.3f %.3f %.3f, face %.3f %.3f %.3f, %d marks read (%d dropped), "
        "read %.3f ms\n",
        list.you[0], list.you[1], heading, w->unitsPerMetre, f.range, s.alpha, f.anchor.x, f.anchor.y, f.anchor.z,
        f.centre.x, f.centre.y, f.centre.z, list.count, list.dropped, s.lastReadMs);
    int lines = 0;
    for (int32_t i = 0; i < list.count && lines < 60; ++i) {
        // Kinds numbered below kRadarEnemy are skipped, and only printed lines count towards the
        // limit of 60.
        if (list.marks[i].kind < kRadarEnemy) continue;
        logMark(list.marks[i], w->unitsPerMetre);
        ++lines;
    }
}

} // namespace

// ---- entry points -----------------------------------------------------------

bool bw_watch_radar_project(const RadarHeading& h, const RadarMark& m, RadarFacePoint& out) {
    // Turns the mark's offset by the world yaw, then splits it into d to the right and e ahead.
    // With yaw 0, ahead (0, -1) and range 1000, an offset of (30, -40) gives d 30 and e 40, so f
    // is 0.05 and the mark lies at 3% and 4% of the face radius. The range must be above zero.
    const float ox = m.x - h.youX, oz = m.z - h.youZ;
    const float c = std::cos(h.yaw), s = std::sin(h.yaw);
    const float rx = c * ox - s * oz, rz = s * ox + c * oz;
    float d = rx * -h.aheadZ + rz * h.aheadX;
    float e = rx * h.aheadX + rz * h.aheadZ;
    const float f = std::sqrt(d * d + e * e) / h.range;
    out.rim = false;
    // Beyond the rim only treasures, Onions, the ship, geysers, captains and holes are kept, and a
    // cave only once entered. A refused mark leaves out.x and out.y unset.
    if (f > kRimFraction) {
        const bool cave = m.kind == kRadarHole && (m.flags & kRadarFlagCave);
        const bool rimAllowed = m.kind == kRadarTreasure || m.kind == kRadarOnion || m.kind == kRadarShip ||
                                m.kind == kRadarGeyser || m.kind == kRadarCaptain ||
                                (m.kind == kRadarHole && (!cave || (m.flags & kRadarFlagCaveEntered)));
        if (!rimAllowed) return false;
        // Scales both parts alike, which keeps the direction and puts the mark exactly at the rim
        // fraction.
        d *= kRimFraction / f;
        e *= kRimFraction / f;
        out.rim = true;
    }
    out.x = kFaceRadius * d / h.range;
    out.y = kFaceRadius * e / h.range;
    return true;
}

float bw_watch_radar_range_metres(const char* value) {
    if (!value || !*value) return 10.0f;
    // Text that is not a number reads as 0 and becomes 2; 500 becomes 200. The range can therefore
    // never be zero.
    return std::clamp(float(std::atof(value)), 2.0f, 200.0f);
}

float bw_watch_radar_fade(float alpha, float target, float dt) {
    // Fading in is quicker than fading out. A step of 0.08 s from 0 towards 1 reaches about 0.63,
    // and two steps of half that length end at the same value, so the frame rate does not change
    // the fade.
    const float tau = target > alpha ? 0.08f : 0.18f;
    return alpha + (1.0f - std::exp(-dt / tau)) * (target - alpha);
}

void bw_watch_radar_frame() {
    PcHostHeapScope host;
    RadarState& s = radar();
    RadarMarks& list = marksList();
    const pcvr::VrSettings* v = bw_vr_settings();
    if (!bw_vr_active() || bw_vr_mode() != pcvr::VrMode::Play || !v->wristRadar || radarNeighbours().hideHud()) {
        // The marks are dropped as well, so switching the radar back on cannot show an old list.
        list.valid = 0;
        hide();
        s.drawn = false;
        s.alpha = 0;
        return;
    }
    const double started = nowMs();
    RadarRead read;
    {
        PcGameHeapScope game;
        read = radarNeighbours().readMarks(list);
    }
    // Only a filled list gets a new stamp. A result that is neither filled nor nothing keeps the
    // earlier marks with their old stamp, and marksCount lets them age out.
    if (read == RadarRead::filled) {
        const pcvr::FrameState* fs = bw_vr_frame();
        list.valid = 1;
        list.frame = int64_t(fs->frameNumber);
        list.time = fs->time;
        s.lastReadMs = nowMs() - started;
    } else if (read == RadarRead::nothing) {
        list.valid = 0;
    }
}

void bw_watch_radar_draw(const float viewProjection[16]) {
    PcHostHeapScope host;
    RadarState& s = radar();
    const pcvr::FrameState* fs = bw_vr_frame();
    const int64_t frame = int64_t(fs->frameNumber);
    // Builds once per frame number, so a second draw in the same frame, as for the other eye,
    // reuses the same quads.
    if (s.lastBuiltFrame != frame) {
        s.lastBuiltFrame = frame;
        build(*fs);
    }
    if (!s.drawn || s.vertexCount == 0) return;
    if (!s.program.attempted) bw_watch_radar_build_program();
    if (!s.program.ready) return;
    const double started = nowMs();
    drawQuads(viewProjection, frame);
    s.log.drawMs += nowMs() - started;
}

void bw_watch_radar_build_frame() {
    PcHostHeapScope host;
    const pcvr::FrameState* fs = bw_vr_frame();
    // Claims the frame so that a later draw in it does not build again. Unlike the draw, this
    // builds on each call.
    radar().lastBuiltFrame = int64_t(fs->frameNumber);
    build(*fs);
}

const RadarNeighbours& bw_watch_radar_neighbours() { return radarNeighbours(); }

// Replaces the whole table: entries left null, or a null table, go back to the defaults and not to
// what was set before.
void bw_watch_radar_set_neighbours(const RadarNeighbours* table) {
    RadarNeighbours n = defaultRadarNeighbours();
    if (table) {
        if (table->readMarks) n.readMarks = table->readMarks;
        if (table->wristLook) n.wristLook = table->wristLook;
        if (table->gloveFrame) n.gloveFrame = table->gloveFrame;
        if (table->hideHud) n.hideHud = table->hideHud;
        if (table->watchInside) n.watchInside = table->watchInside;
    }
    radar().neighbours = n;
}

RadarView bw_watch_radar_view() {
    const RadarState& s = radar();
    RadarView v;
    v.shown = s.shownCount >= 0;
    v.drawn = s.drawn;
    v.alpha = s.alpha;
    v.vertices = s.vertexCount;
    std::copy(std::begin(s.perKind), std::end(s.perKind), v.perKind);
    v.total = s.total;
    v.rim = s.rim;
    v.centre = s.face.centre;
    v.right = s.face.right;
    v.up = s.face.up;
    v.normal = s.face.normal;
    v.anchor = s.face.anchor;
    return v;
}

// Refers to the live list, which the next build clears and refills.
const std::vector<float>& bw_watch_radar_vertices() { return radar().vertices; }

RadarMarks& bw_watch_radar_marks() { return marksList(); }

void bw_watch_radar_set_gl_lookup(RadarGlLookup lookup) { radar().lookup = lookup ? lookup : sdlLookup; }

void bw_watch_radar_forget_for_tests() {
    RadarState& s = radar();
    // The GL lookup and the neighbour table are wiring put in from outside, so they are carried
    // over the reset.
    const RadarGlLookup lookup = s.lookup;
    const RadarNeighbours n = s.neighbours;
    s = RadarState();
    s.lookup = lookup;
    s.neighbours = n;
    marksList() = RadarMarks();
    bw_watch_radar_forget_treasure_log();
}
