// The friend's figure as two vertex lists (opaque, then translucent) and the
// two posed gloves, rebuilt once per VR frame and shared by both eyes.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/coop/net/net_avatar.h"

namespace {

using pcvr::Vec3;

// Turns one view of the friend into coloured triangles in world space. bw_coop_net_avatar_build is
// the way in: frame_of works out the scale, head axes, ground height and standing point, the two
// list builders append spheres, tubes and a ring placed from those values, and build_glove asks
// the game for each hand's mesh. The shapes end in push, three vertices to a triangle with no
// index list. A zero normal tells the fragment shader to leave a piece unlit.
constexpr float kNetAvatarUnitsPerMetre = 12.4f;
// Colours are 0xRRGGBBAA with alpha in the low byte, so kDome's 0x3D is 61/255, about 0.24, before
// the view's own alpha is applied.
constexpr std::uint32_t kFace = 0xF0C8A0FFu, kNose = 0xEFA48CFFu, kEyes = 0x1E1A18FFu;
constexpr std::uint32_t kAntenna = 0x9AA0A8FFu, kFeet = 0x4A4440FFu, kDome = 0xD2E8FF3Du;
constexpr std::uint32_t kBodies[3] = {0xE8DDC0FFu, 0xC9D9C2FFu, 0xC6CEDCFFu};

// Rotates v by a quaternion stored x, y, z, w. Nothing here normalises q, so v keeps its length
// only if q has unit length.
Vec3 rotate(const float q[4], Vec3 v) {
    const Vec3 u{q[0], q[1], q[2]};
    const Vec3 t = 2.0f * pcvr::cross(u, v);
    return v + q[3] * t + pcvr::cross(u, t);
}

void push(std::vector<NetAvatarVertex>& list, Vec3 p, Vec3 n, std::uint32_t colour, float strength, float exponent) {
    NetAvatarVertex v{};
    p.store(v.position);
    n.store(v.normal);
    v.colour = colour;
    v.highlight[0] = strength;
    v.highlight[1] = exponent;
    list.push_back(v);
}

// Splits the corners into triangles 0-1-2 and 0-2-3, so callers must pass them in order around the
// edge.
void quad(std::vector<NetAvatarVertex>& list, const Vec3 p[4], const Vec3 n[4], std::uint32_t colour, float strength,
          float exponent) {
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i : kOrder) push(list, p[i], n[i], colour, strength, exponent);
}

// Gives two unit vectors square to a unit axis and to each other. A helper along the axis would
// make the cross product vanish, so an axis with |y| of 0.9 or more, such as an upright antenna,
// is crossed with X instead of Y.
void perpendiculars(Vec3 axis, Vec3& a, Vec3& b) {
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
    a = pcvr::unit_or_zero(pcvr::cross(axis, helper));
    b = pcvr::cross(axis, a);
}

// The ends stay open: the body covers them with spheres of the same radius, the antenna with the
// dome and the bulb. Each side adds six vertices.
void add_tube(std::vector<NetAvatarVertex>& list, Vec3 from, Vec3 to, float radius, std::uint32_t colour,
              float strength, float exponent, int sides) {
    Vec3 a, b;
    perpendiculars(pcvr::unit_or_zero(to - from), a, b);
    for (int q = 0; q < sides; ++q) {
        const float p0 = q * 2 * pcvr::kPi / sides, p1 = (q + 1) * 2 * pcvr::kPi / sides;
        const Vec3 n0 = std::cos(p0) * a + std::sin(p0) * b, n1 = std::cos(p1) * a + std::sin(p1) * b;
        const Vec3 p[4] = {from + radius * n0, to + radius * n0, to + radius * n1, from + radius * n1};
        const Vec3 n[4] = {n0, n0, n1, n1};
        quad(list, p, n, colour, strength, exponent);
    }
}

void add_ring(std::vector<NetAvatarVertex>& list, Vec3 centre, float inner, float outer, std::uint32_t colour) {
    constexpr int kSegments = 32;
    const Vec3 unlit{};
    for (int q = 0; q < kSegments; ++q) {
        const float p0 = q * 2 * pcvr::kPi / kSegments, p1 = (q + 1) * 2 * pcvr::kPi / kSegments;
        const Vec3 d0{std::cos(p0), 0, std::sin(p0)}, d1{std::cos(p1), 0, std::sin(p1)};
        const Vec3 p[4] = {centre + inner * d0, centre + outer * d0, centre + outer * d1, centre + inner * d1};
        const Vec3 n[4] = {unlit, unlit, unlit, unlit};
        quad(list, p, n, colour, 0, 1);
    }
}

std::uint32_t opaque_colour(std::uint32_t c) { return (c & 0xFFFFFF00u) | 0xFFu; }

struct NetAvatarFrame {
    float t;
    Vec3 head, forward, up, right, centre;
    float ground;
    float baseX, baseZ;
    Vec3 flatForward, side;
};

NetAvatarFrame frame_of(const bw_coop_net_friend_view& v) {
    NetAvatarFrame f{};
    f.t = bw_coop_net_avatar_scale(v.unitsPerMetre);
    f.head = Vec3::of(v.headPosition);
    f.forward = rotate(v.headOrientation, {0, 0, -1});
    f.up = rotate(v.headOrientation, {0, 1, 0});
    f.right = rotate(v.headOrientation, {1, 0, 0});
    // Lowered along world Y, not the head's up, so nodding or tilting does not swing the whole
    // dome.
    f.centre = f.head - 7.1f * f.t * Vec3{0, 1, 0};
    f.baseX = f.head.x;
    f.baseZ = f.head.z;
    if (v.captainValid) {
        f.ground = v.captainPosition[1];
        const float dx = v.captainPosition[0] - f.head.x, dz = v.captainPosition[2] - f.head.z;
        // The body stands at the captain only while the captain is within one metre of the head,
        // measured level. Farther away it stays under the head, though the ground height still
        // comes from the captain.
        if (std::sqrt(dx * dx + dz * dz) <= v.unitsPerMetre) {
            f.baseX = v.captainPosition[0];
            f.baseZ = v.captainPosition[2];
        }
    } else {
        f.ground = f.head.y - 19.9f * f.t;
    }
    const Vec3 flat{f.forward.x, 0, f.forward.z};
    // Looking almost straight up or down leaves a level part of 0.1 or less, too short for a
    // steady direction, so the captain's facing takes over.
    f.flatForward = pcvr::length(flat) > 0.1f ? flat / pcvr::length(flat)
                                              : Vec3{std::sin(v.captainFacing), 0, std::cos(v.captainFacing)};
    // A quarter turn of flatForward: facing (0, 0, -1) gives (1, 0, 0), the right-hand side.
    f.side = {-f.flatForward.z, 0, f.flatForward.x};
    return f;
}

void build_opaque(std::vector<NetAvatarVertex>& l, const NetAvatarFrame& f, const bw_coop_net_friend_view& v) {
    const float t = f.t;
    const Vec3 face = f.centre + 0.5f * t * f.forward;
    bw_coop_net_avatar_add_sphere(l, face, 2.7f * t, kFace, 0.1f, 8, 16, 10);
    bw_coop_net_avatar_add_sphere(l, face + 2.6f * t * f.forward - 0.5f * t * f.up, 1.35f * t, kNose, 0.25f, 16, 12, 8);
    const Vec3 eyes = face + 1.9f * t * f.forward + 1.1f * t * f.up;
    bw_coop_net_avatar_add_sphere(l, eyes - 1.05f * t * f.right, 0.42f * t, kEyes, 0.6f, 30, 8, 6);
    bw_coop_net_avatar_add_sphere(l, eyes + 1.05f * t * f.right, 0.42f * t, kEyes, 0.6f, 30, 8, 6);
    const Vec3 base = f.centre + 4 * t * f.up, tip = base + 3.2f * t * f.up;
    add_tube(l, base, tip, 0.18f * t, kAntenna, 0.4f, 20, 8);
    const std::size_t bulbFirst = l.size();
    bw_coop_net_avatar_add_sphere(l, tip, 0.75f * t, opaque_colour(v.colour), 0, 1, 12, 8);
    // Clears the normals of the vertices added since bulbFirst, so the bulb shows the friend's
    // plain colour with no shading.
    for (std::size_t i = bulbFirst; i < l.size(); ++i) Vec3{}.store(l[i].normal);
    const std::uint32_t body = bw_coop_net_avatar_body_colour(v.captainModel);
    const Vec3 bodyCentre{f.baseX, f.ground + 2.6f * t, f.baseZ};
    bw_coop_net_avatar_add_sphere(l, bodyCentre, 2.6f * t, body, 0.15f, 10, 14, 8);
    const Vec3 upper = f.centre - 5.6f * t * Vec3{0, 1, 0};
    // A low head brings upper down into the lower sphere, and then that sphere is enough. At scale
    // 1 with the ground at 0, a centre at 12.8 puts upper at 7.2 against 2.6 and the tube is
    // drawn; a centre at 8 gives 2.4 and it is left out.
    if (upper.y > bodyCentre.y + 0.2f * t) {
        add_tube(l, bodyCentre, upper, 2.6f * t, body, 0.15f, 10, 14);
        bw_coop_net_avatar_add_sphere(l, upper, 2.6f * t, body, 0.15f, 10, 14, 8);
    }
    const Vec3 feet = Vec3{f.baseX, f.ground + 0.9f * t, f.baseZ} + 0.7f * t * f.flatForward;
    bw_coop_net_avatar_add_sphere(l, feet - 1.3f * t * f.side, 1.1f * t, kFeet, 0.3f, 12, 10, 6);
    bw_coop_net_avatar_add_sphere(l, feet + 1.3f * t * f.side, 1.1f * t, kFeet, 0.3f, 12, 10, 6);
}

void build_translucent(std::vector<NetAvatarVertex>& l, const NetAvatarFrame& f, const bw_coop_net_friend_view& v) {
    // Goes in before the dome, so the dome blends over it. The alpha of 140 is about 0.55.
    add_ring(l, {f.baseX, f.ground + 0.4f * f.t, f.baseZ}, 4.6f * f.t, 5.8f * f.t, (v.colour & 0xFFFFFF00u) | 140u);
    bw_coop_net_avatar_add_sphere(l, f.centre, 4 * f.t, kDome, 0.7f, 40, 20, 12);
}

pcvr::Mat34 hand_world(const bw_coop_net_hand& h) {
    const float* q = h.orientation;
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), h.position[0]},
             {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), h.position[1]},
             {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), h.position[2]}}};
}

// Joins the ranges end to end in one index list: counts of 300 and 120 get firsts 0 and 300,
// counted in indices, not bytes. Ranges past the sixteenth are dropped.
void keep_ranges(NetAvatarHand& hand, const GloveMesh& mesh) {
    hand.indices.clear();
    hand.ranges = std::min<std::uint32_t>(mesh.rangeCount, 16);
    for (std::uint32_t r = 0; r < hand.ranges; ++r) {
        hand.rangeFirst[r] = static_cast<std::uint32_t>(hand.indices.size());
        hand.rangeCount[r] = mesh.ranges[r].count;
        hand.indices.insert(hand.indices.end(), mesh.ranges[r].indices, mesh.ranges[r].indices + mesh.ranges[r].count);
    }
}

void build_glove(NetAvatarHand& hand, int index, const bw_coop_net_friend_view& v, const NetAvatarGloveCalls& gloves) {
    // Cleared before any early return, so a missing hand or a failed glove call is not drawn with
    // last frame's pose.
    hand.builtThisFrame = false;
    const bw_coop_net_hand& h = v.hands[index];
    if (!h.present || !gloves.modelReady || !gloves.drawGlove || !gloves.modelReady()) return;
    const pcvr::Mat34 world = hand_world(h);
    const GlovePose pose{h.curls[0], h.curls[1], h.curls[2], static_cast<std::uint8_t>(h.gloveFlag ? 1 : 0)};
    GloveMesh mesh;
    if (!gloves.drawGlove(v.colour, index, world, 1.5f * v.unitsPerMetre, pose, &mesh) || !mesh.vertexCount) return;
    hand.vertices.assign(mesh.vertices, mesh.vertices + mesh.vertexCount);
    hand.model = mesh.modelToWorld;
    hand.world = world;
    hand.builtThisFrame = true;
    // Indices are taken once, from the first mesh that has ranges. Later meshes must keep the same
    // vertex order and ranges, as only their vertices and matrix are read.
    if (hand.ranges == 0) keep_ranges(hand, mesh);
}

} // namespace

float bw_coop_net_avatar_scale(float unitsPerMetre) { return std::max(0.5f, unitsPerMetre / kNetAvatarUnitsPerMetre); }

// Clamped so that an out-of-range model still has a colour: -1 takes the first, 7 the last.
std::uint32_t bw_coop_net_avatar_body_colour(std::int32_t captainModel) {
    return kBodies[std::clamp(captainModel, 0, 2)];
}

// Walks in rings from the +Y pole to the opposite one, two triangles a patch, which makes 6 x
// segments x rings vertices: 960 for the face's 16 by 10. At the poles one triangle of each patch
// shrinks to nothing.
void bw_coop_net_avatar_add_sphere(std::vector<NetAvatarVertex>& list, Vec3 centre, float radius, std::uint32_t colour,
                                   float strength, float exponent, int segments, int rings) {
    auto normal = [&](int p, int q) {
        const float theta = p * pcvr::kPi / rings, phi = q * 2 * pcvr::kPi / segments;
        return Vec3{std::cos(phi) * std::sin(theta), std::cos(theta), std::sin(phi) * std::sin(theta)};
    };
    for (int p = 0; p < rings; ++p)
        for (int q = 1; q <= segments; ++q) {
            const Vec3 n[6] = {normal(p, q - 1), normal(p + 1, q - 1), normal(p + 1, q),
                               normal(p, q - 1), normal(p + 1, q),     normal(p, q)};
            for (const Vec3& nv : n) push(list, centre + radius * nv, nv, colour, strength, exponent);
        }
}

bool bw_coop_net_avatar_build(NetAvatarFigure& figure, const bw_coop_net_friend_view& view,
                              const NetAvatarGloveCalls& gloves) {
    // The second eye arrives with the same frame number and keeps the lists as they are; false
    // means nothing was rebuilt.
    if (figure.builtFrame == static_cast<std::int64_t>(view.frameNumber)) return false;
    figure.builtFrame = static_cast<std::int64_t>(view.frameNumber);
    figure.opaque.clear();
    figure.translucent.clear();
    const NetAvatarFrame f = frame_of(view);
    build_opaque(figure.opaque, f, view);
    build_translucent(figure.translucent, f, view);
    for (int h = 0; h < 2; ++h) build_glove(figure.hands[h], h, view, gloves);
    if (!figure.logged) {
        figure.logged = true;
        std::printf("[Net] drawing the friend: dome, face, antenna, body and ring (%d+%d vertices), gloves %s/%s\n",
                    static_cast<int>(figure.opaque.size()), static_cast<int>(figure.translucent.size()),
                    figure.hands[0].builtThisFrame ? "left" : "-", figure.hands[1].builtThisFrame ? "right" : "-");
        std::fflush(stdout);
    }
    return true;
}
