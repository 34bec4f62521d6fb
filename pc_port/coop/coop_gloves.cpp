// The flat gloves. The glove model is the one the headset player sees; the
// flat view has no lighting of its own for it, so the posed vertices are lit
// here against one fixed light and sent with their colours.
#include "pc_port/coop/coop_gloves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/vr_render/glove_model.h"

namespace {

constexpr PcEnvSwitch kNoGloves("BRIMWATER_COOP_NO_GLOVES", PcEnvRule::Present);
// Turns on the one-time joint log and brings the placement lines from every 30 seconds down to
// every second.
constexpr PcEnvSwitch kJoints("BRIMWATER_COOP_JOINTS", PcEnvRule::Present);

using pcvr::Vec3;

// The limits from here to kPush are in the captain's units, measured from his feet. This one is
// how far behind him a palm may be placed before the shoulder and body checks move it.
constexpr float kBehindLimit = 1.7f;
constexpr float kReach = 9.1f;
// The centre of the ball round the head and shoulders. With its radius of 5.2 it reaches from
// height 8.6 to 19.0.
constexpr float kShoulderHeight = 13.8f;
constexpr float kShoulderRadius = 5.2f;
constexpr float kShoulderAhead = 1.0f;
constexpr float kBodyTop = 10.0f;
constexpr float kBodyRadius = 2.6f;
// Added to a hand's forward place before it is pushed out, so a hand inside the captain tends to
// come out in front of him.
constexpr float kPush = 2.0f;
constexpr float kFarFromCaptain = 2.0f; // metres between the headset player and his captain
// The same as the light's upward part, so a normal of no length is shaded as if it pointed
// straight up.
constexpr float kLightDefault = 0.8511072f;
// The direction towards the light, of length 1, which keeps the dot product with a unit normal at
// 1 or less.
constexpr Vec3 kLight{0.30039078f, 0.8511072f, 0.4305601f};
constexpr double kPlacementPeriod = 30.0;
constexpr double kJointsPlacementPeriod = 1.0;
// The cost line spells out "30 s" in its text, so the two have to change together.
constexpr double kCostWindow = 30.0;

// The start is in seconds, the sum and the maximum in milliseconds. A negative start means that no
// window is open.
struct CostWindow {
    double start = -1.0;
    int32_t frames = 0;
    double sum = 0.0, max = 0.0;
};

struct FlatGlovesState {
    // Starting at zero lets each hand log its first placement at once.
    double nextPlacement[2] = {0.0, 0.0};
    bool jointsLogged = false;
    CostWindow cost;
    FlatGloveCalls calls{};
    // Each hand's, kept so a frame reuses its layout and storage.
    FlatGloveTriangles triangles[2];
};

// These stand in for calls that were not set, so the code can call through the table without null
// checks. With no captain found, drawing stops before anything else is asked.
bool noCaptain(FlatGloveScene*) { return false; }
void noView(FlatGloveScene*) {}
int32_t holdsNothing(int) { return -1; }
void drawNothing(const pcvr::Mat34&, const FlatGloveTriangles&) {}
const char* unnamed(int) { return "the captain"; }
bool noModel(std::vector<CaptainJoint>*) { return false; }

// Filled by position, so the order has to follow the fields of FlatGloveCalls.
constexpr FlatGloveCalls kDefaultCalls{noCaptain, noView, holdsNothing, drawNothing, unnamed, noModel};
constexpr size_t kJointsALine = 40;

// Made on first use and not deleted, so it stays usable until the program ends.
FlatGlovesState& glovesState() {
    static FlatGlovesState* s = [] {
        const PcHostHeapScope host_heap;
        auto* made = new FlatGlovesState;
        made->calls = kDefaultCalls;
        return made;
    }();
    return *s;
}

double now_seconds() { return bw_vr_now_ms() / 1000.0; }

// The captain's height for the palm's height F over the eyes (metres).
float captain_height(float f) {
    if (f <= -1.6f) return 1.0f;
    if (f <= -0.75f) return 1.0f + 3.6f * (f + 1.6f) / 0.85f;
    if (f <= -0.24f) return 4.6f + 4.4f * std::min(1.0f, (f + 0.75f) / 0.51f);
    if (f <= 0.0f) return 9.0f + 4.6000004f * (f + 0.24f) / 0.24f;
    if (f <= 0.12f) return 13.6f + 4.0f * f / 0.12f;
    return 17.6f + 4.4f * std::min(1.0f, (f - 0.12f) / 0.38f);
}

// The arm reaches no further than the captain's arm would.
void limit_reach(CaptainOffset& o) {
    const float d = std::sqrt(o.ahead * o.ahead + o.right * o.right);
    // Past this line the distance is above 9.1, so the divisions are sound. Both parts shrink
    // alike and the direction stays: 12 ahead and 5 right is 13 away, and becomes 8.4 and 3.5.
    if (d <= kReach) return;
    o.ahead *= kReach / d;
    o.right *= kReach / d;
}

// Outside the ball round the captain's head and shoulders.
void keep_off_shoulders(CaptainOffset& o) {
    const float dk = o.up - kShoulderHeight;
    // Above or below the ball there is nothing to avoid, and the root below needs this to stay
    // positive.
    if (std::fabs(dk) >= kShoulderRadius) return;
    // The radius of the ball's slice at the hand's height: 5.2 at height 13.8, about 3.3 at height
    // 17.8.
    const float radius = std::sqrt(kShoulderRadius * kShoulderRadius - dk * dk);
    const float v = o.ahead - kShoulderAhead;
    if (v * v + o.right * o.right >= radius * radius) return;
    // A hand less than 2 units behind the centre is first moved 2 forward and so leaves by the
    // front or side; one further back leaves backwards. At height 13.8, a hand at the centre (1
    // ahead, 0 right) gets 2 here and ends 1 + 5.2 = 6.2 ahead. That is the furthest this can
    // place a hand from the feet, still inside kReach.
    const float pushed = v > -kPush ? v + kPush : v;
    const float q = std::sqrt(pushed * pushed + o.right * o.right);
    // A hand just short of 2 behind the centre lands almost on it after the push, which leaves no
    // direction to scale, so it goes straight ahead.
    if (q > 0.001f) {
        o.right = o.right * radius / q;
        o.ahead = kShoulderAhead + pushed * radius / q;
    } else {
        o.right = 0.0f;
        o.ahead = kShoulderAhead + radius;
    }
}

// Outside the captain's body below his chest.
void keep_off_body(CaptainOffset& o) {
    if (o.up >= kBodyTop || o.ahead * o.ahead + o.right * o.right >= kBodyRadius * kBodyRadius) return;
    const float pushed = o.ahead > -kPush ? o.ahead + kPush : o.ahead;
    const float q = std::sqrt(pushed * pushed + o.right * o.right);
    if (q > 0.001f) {
        o.right = o.right * kBodyRadius / q;
        o.ahead = pushed * kBodyRadius / q;
    } else {
        o.right = 0.0f;
        o.ahead = kBodyRadius;
    }
}

// A facing of 0 looks along +z with the right hand towards -x. Both vectors have length 1 and are
// square to each other, which lets offset_from_feet undo on_captain with plain dot products.
Vec3 ahead_of(float facing) { return {std::sin(facing), 0.0f, std::cos(facing)}; }
Vec3 right_of(float facing) { return {-std::cos(facing), 0.0f, std::sin(facing)}; }

Vec3 on_captain(const FlatGloveScene& scene, const CaptainOffset& o) {
    return scene.feet + Vec3{0.0f, o.up, 0.0f} + right_of(scene.facing) * o.right + ahead_of(scene.facing) * o.ahead;
}

// The camera's place: -R^T t of the view matrix.
Vec3 camera_position(const pcvr::Mat34& view) {
    // The transpose stands in for the inverse, which holds while the view matrix turns and moves
    // without scaling.
    Vec3 c;
    for (int k = 0; k < 3; ++k)
        c[k] = -(view.m[0][k] * view.m[0][3] + view.m[1][k] * view.m[1][3] + view.m[2][k] * view.m[2][3]);
    return c;
}

// The fields are filled in the order ahead, right, up.
CaptainOffset offset_from_feet(const FlatGloveScene& scene, const Vec3& p) {
    const Vec3 d = p - scene.feet;
    return {pcvr::dot(d, ahead_of(scene.facing)), pcvr::dot(d, right_of(scene.facing)), d.y};
}

// The distance is in world units from the friend's camera; the scale enlarges the glove beyond
// life size.
struct HandPlace {
    pcvr::Mat34 world;
    bool holding = false;
    float distance = 0.0f;
    float scale = 1.0f;
};

// Starts from the hand's real place in the world. An empty hand keeps that rotation but has its
// position replaced by one on the captain; a holding hand stays where it really is, with what it
// holds.
HandPlace place_hand(int hand, const FlatGloveScene& scene, const eyemath::WorldMap& map, float viewFactor) {
    const pcvr::FrameState* f = bw_vr_frame();
    pcvr::Mat34 glove = pcvr::kIdentity34;
    bw_play_glove_frame(glove, hand);
    const pcvr::Mat34 palm = eyemath::compose(f->hands[hand].grip.pose, glove);
    HandPlace place;
    place.world = map.pose(palm);
    place.holding = glovesState().calls.heldZibbi(hand) >= 0;
    if (!place.holding) {
        const CaptainOffset o = bw_coop_glove_place_on_captain(pcvr::position(palm), pcvr::position(f->head.pose),
                                                               bw_vr_world_mapping()->yaw, scene.facing);
        pcvr::set_column(place.world, 3, on_captain(scene, o));
    }
    // Measured after the position is settled, because the scale depends on where the glove is
    // finally drawn.
    place.distance = pcvr::length(pcvr::position(place.world) - camera_position(scene.view));
    place.scale = bw_coop_glove_life_scale(place.distance, map.k, viewFactor);
    return place;
}

void log_placement(int hand, const FlatGloveScene& scene, const HandPlace& place, float fov) {
    FlatGlovesState& s = glovesState();
    const double now = now_seconds();
    if (now < s.nextPlacement[hand]) return;
    s.nextPlacement[hand] = now + (kJoints.on() ? kJointsPlacementPeriod : kPlacementPeriod);
    // Worked back from the final world position, so the line is right for a holding hand too,
    // which did not go through the captain's limits.
    const CaptainOffset o = offset_from_feet(scene, pcvr::position(place.world));
    const pcvr::FrameState* f = bw_vr_frame();
    pcvr::Mat34 glove = pcvr::kIdentity34;
    bw_play_glove_frame(glove, hand);
    const Vec3 palm = pcvr::position(eyemath::compose(f->hands[hand].grip.pose, glove));
    const Vec3 head = pcvr::position(f->head.pose);
    std::printf(
        "[VR coop] flat gloves: %s hand at right %.1f up %.1f ahead %.1f of %s%s, %.0f units from the friend's "
        "eye (fov %.0f), %.1f times life size (your palm %.2f %.2f %.2f m, your eyes %.2f %.2f %.2f m)\n",
        hand ? "right" : "left", double(o.right), double(o.up), double(o.ahead), s.calls.captainName(0),
        place.holding ? " (holding a Zibbet: its real place)" : "", double(place.distance), double(fov),
        double(place.scale), double(palm.x), double(palm.y), double(palm.z), double(head.x), double(head.y),
        double(head.z));
    std::fflush(stdout);
}

// Called for frames that drew at least one hand, so the average is per drawn frame, not per glove.
void count_cost(double start) {
    CostWindow& w = glovesState().cost;
    const double cost = (now_seconds() - start) * 1000.0;
    ++w.frames;
    w.sum += cost;
    w.max = std::max(w.max, cost);
    if (w.start < 0.0) w.start = start;
    // The frame that closes a window is counted in it, and its start also opens the next one.
    if (start - w.start < kCostWindow) return;
    std::printf("[VR coop] flat gloves: %d drawn in 30 s, %.3f ms each on the CPU (max %.3f)\n", w.frames,
                w.sum / w.frames, w.max);
    std::fflush(stdout);
    w = CostWindow{};
    w.start = start;
}

// A joint-log position: the point's height over the captain's feet, how far
// ahead of him and how far across (to his right).
struct CaptainFrameSpot {
    float up, ahead, across;
};
CaptainFrameSpot in_captain_frame(const FlatGloveScene& scene, const Vec3& p) {
    const CaptainOffset o = offset_from_feet(scene, p);
    return {o.up, o.ahead, o.right};
}

// A box whose lowest corner lies above its highest on some axis counts as empty. A flat box, with
// the two equal, passes.
bool has_box(const CaptainJoint& j) {
    return j.boxMin.x <= j.boxMax.x && j.boxMin.y <= j.boxMax.y && j.boxMin.z <= j.boxMax.z;
}

// The lowest and highest spot of the box's eight corners through the joint.
void box_extent(const FlatGloveScene& scene, const CaptainJoint& j, CaptainFrameSpot* low, CaptainFrameSpot* high) {
    *low = {1e9f, 1e9f, 1e9f};
    *high = {-1e9f, -1e9f, -1e9f};
    // The bits of the number pick the corner: 5 is the highest x, the lowest y and the highest z.
    // All eight are needed, because a turned joint can make any of them the outermost.
    for (int corner = 0; corner < 8; ++corner) {
        const Vec3 local{corner & 1 ? j.boxMax.x : j.boxMin.x, corner & 2 ? j.boxMax.y : j.boxMin.y,
                         corner & 4 ? j.boxMax.z : j.boxMin.z};
        const CaptainFrameSpot c = in_captain_frame(scene, eyemath::apply(j.world, local));
        low->up = std::min(low->up, c.up), high->up = std::max(high->up, c.up);
        low->ahead = std::min(low->ahead, c.ahead), high->ahead = std::max(high->ahead, c.ahead);
        low->across = std::min(low->across, c.across), high->across = std::max(high->across, c.across);
    }
}

// Once a run, where the captain's model has joints: how his model stands
// against the proportions the gloves are placed by.
void log_joints_once(const FlatGloveScene& scene) {
    FlatGlovesState& s = glovesState();
    if (s.jointsLogged || !kJoints.on()) return;
    std::vector<CaptainJoint> joints;
    // A failed call leaves the flag down, so the next frame tries again. An answer ends the tries,
    // even an empty one.
    if (!s.calls.captainJoints(&joints)) return;
    s.jointsLogged = true;
    if (joints.empty()) return;
    std::fputs(bw_coop_joint_log(scene, s.calls.captainName(0), joints).c_str(), stdout);
    std::fflush(stdout);
}

bool may_draw() {
    // The check for running VR comes first, as the lines below read its mapping and its frame.
    if (kNoGloves.on() || !bw_vr_active()) return false;
    return bw_vr_world_mapping()->mapped && bw_vr_frame()->head.tracked && bw_play_glove_model_ready();
}

// The headset player stands near enough to his captain to stand for him.
bool near_captain(const FlatGloveScene& scene, const eyemath::WorldMap& map) {
    Vec3 d = map.point(pcvr::position(bw_vr_frame()->head.pose)) - scene.feet;
    // The head is well above the feet, so height is dropped and the two metres are measured over
    // the ground.
    d.y = 0.0f;
    return pcvr::length(d) <= kFarFromCaptain * map.k;
}

// Poses, lights and draws one hand; false when it has nothing to draw.
bool draw_hand(int hand, const FlatGloveScene& scene, const eyemath::WorldMap& map, float viewFactor, float fov) {
    const pcvr::HandState& h = bw_vr_frame()->hands[hand];
    if (!h.connected || !h.grip.tracked) return false;
    const HandPlace place = place_hand(hand, scene, map, viewFactor);
    GloveMesh mesh;
    GlovePose pose;
    bw_play_glove_pose(&pose, &h);
    // The glove's size is the world's units per metre times the enlargement from place_hand.
    if (!bw_play_draw_glove(kFlatGloveColour, hand, place.world, map.k * place.scale, pose, &mesh)) return false;
    FlatGlovesState& s = glovesState();
    FlatGloveTriangles& lit = s.triangles[hand];
    bw_coop_light_flat_glove(mesh, &lit);
    s.calls.drawTriangles(scene.view, lit);
    log_placement(hand, scene, place, fov);
    return true;
}

// The ranges a layout is built for.
FlatGloveTriangles::Layout layout_of(const GloveMesh& mesh) {
    FlatGloveTriangles::Layout l;
    // A layout holds at most 16 ranges; further ones are not drawn.
    l.rangeCount = std::min<uint32_t>(mesh.rangeCount, 16);
    l.vertexCount = mesh.vertexCount;
    for (uint32_t g = 0; g < l.rangeCount; ++g) {
        // Keeps the pointer, not the indices behind it, so a mesh that changes its indices in
        // place still yields the same layout.
        l.indices[g] = mesh.ranges[g].indices;
        l.counts[g] = mesh.ranges[g].count;
    }
    return l;
}

// A group the triangles can draw: one 16-bit count of corners, all on the
// mesh's vertices.
bool drawable_range(const GloveDrawRange& range, uint32_t vertexCount) {
    if (range.count < 1 || range.count > 65535) return false;
    // add_group uses these corners as positions in its slot table, so one beyond the vertices
    // would write outside it.
    return std::all_of(range.indices, range.indices + range.count, [&](uint16_t i) { return i < vertexCount; });
}

// One group's vertices, in the posed mesh's order so a frame reads it
// forwards, and its corners as indices into them.
void add_group(const GloveMesh& mesh, uint32_t g, std::vector<uint32_t>& slot, FlatGloveTriangles* out) {
    // The slot table first marks the vertices in use, then holds their new numbers. With 10
    // sources already stored, the corners 7, 2, 7 make vertex 2 number 10 and vertex 7 number 11,
    // and are written as 11, 10, 11. The numbers count from the start of the whole list, not from
    // the group.
    const GloveDrawRange& range = mesh.ranges[g];
    FlatGloveGroup group;
    group.range = g;
    group.firstVertex = uint32_t(out->sources.size());
    group.firstIndex = uint32_t(out->indices.size());
    group.indexCount = range.count;
    constexpr uint32_t kUnused = UINT32_MAX;
    // Cleared for each group, so a vertex shared by two groups is stored in both and can take each
    // one's colour.
    std::fill(slot.begin(), slot.end(), kUnused);
    for (uint32_t i = 0; i < range.count; ++i) slot[range.indices[i]] = 0;
    for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
        if (slot[v] == kUnused) continue;
        slot[v] = uint32_t(out->sources.size());
        out->sources.push_back(uint16_t(v));
    }
    group.vertexCount = uint32_t(out->sources.size()) - group.firstVertex;
    for (uint32_t i = 0; i < range.count; ++i) out->indices.push_back(slot[range.indices[i]]);
    out->groups.push_back(group);
}

void build_layout(const GloveMesh& mesh, const FlatGloveTriangles::Layout& layout, FlatGloveTriangles* out) {
    const PcHostHeapScope host_heap;
    out->indices.clear();
    out->groups.clear();
    out->sources.clear();
    std::vector<uint32_t> slot(mesh.vertexCount);
    // A skipped range leaves no group, so a group carries its range's number to find its colour
    // later.
    for (uint32_t g = 0; g < layout.rangeCount; ++g)
        if (drawable_range(mesh.ranges[g], mesh.vertexCount)) add_group(mesh, g, slot, out);
    // One output vertex for each source, in the same order; lighting then writes in place without
    // allocating.
    out->vertices.resize(out->sources.size());
    out->layout = layout;
    out->built = true;
}

// A run of a group's vertices lit together: their normals gathered into
// rows so the shading runs several vertices at a time.
constexpr uint32_t kLightRun = 64;
struct LightRun {
    float n[3][kLightRun];
    float shade[kLightRun];
};

// The model's matrix may scale the normals as well as turn them; bw_coop_flat_shade brings them
// back to length 1.
void shade_run(const pcvr::Mat34& m, const GloveMesh& mesh, const uint16_t* source, uint32_t count, LightRun& run) {
    for (uint32_t i = 0; i < count; ++i)
        for (int k = 0; k < 3; ++k) run.n[k][i] = mesh.vertices[source[i]].normal[k];
    for (uint32_t i = 0; i < count; ++i)
        run.shade[i] = bw_coop_flat_shade(eyemath::apply_rotation(m, {run.n[0][i], run.n[1][i], run.n[2][i]}));
}

void light_run(const pcvr::Mat34& m, const GloveMesh& mesh, const uint16_t* source, uint32_t count, const float rgb[3],
               FlatGloveVertex* out) {
    LightRun run;
    shade_run(m, mesh, source, count, run);
    for (uint32_t i = 0; i < count; ++i) {
        const float* p = mesh.vertices[source[i]].position;
        const Vec3 w = eyemath::apply(m, {p[0], p[1], p[2]});
        FlatGloveVertex& o = out[i];
        o.position[0] = w.x, o.position[1] = w.y, o.position[2] = w.z;
        // The shade reaches 1.08, so bright colours need the cap: 240 * 1.08 is 259.2 and becomes
        // 255.
        for (int k = 0; k < 3; ++k) o.colour[k] = uint8_t(std::min(255.0f, rgb[k] * run.shade[i]));
        o.colour[3] = 255;
    }
}

} // namespace

CaptainOffset bw_coop_glove_place_on_captain(const Vec3& palm, const Vec3& head, float yaw, float facing) {
    // A map with scale 1 and no offset, used just to turn the difference from the room's axes to
    // the world's.
    const eyemath::WorldMap turn{1.0f, std::sin(yaw), std::cos(yaw), {}};
    const Vec3 d = turn.turn(palm - head);
    CaptainOffset o;
    o.ahead = std::max(-kBehindLimit, kCaptainUnitsPerMetre * pcvr::dot(d, ahead_of(facing)));
    o.right = kCaptainUnitsPerMetre * pcvr::dot(d, right_of(facing));
    // Height follows its own curve in metres, not the fixed scale used for the two directions over
    // the ground.
    o.up = captain_height(d.y);
    // The order matters: the reach is cut first, then the hand is pushed out of the captain.
    // Between heights 8.6 and 10 both pushes can apply, and the body's has the last word.
    limit_reach(o);
    keep_off_shoulders(o);
    keep_off_body(o);
    return o;
}

// The height of the view at distance 1, so 60 degrees gives about 1.155. The angle is held between
// 10 and 120 degrees and written back, so the caller logs the angle used.
float bw_coop_view_height_factor(float* fovDegrees) {
    constexpr float kNarrowest = 10.0f, kWidest = 120.0f, kNarrowFactor = 0.17497733f;
    if (*fovDegrees < kNarrowest) {
        *fovDegrees = kNarrowest;
        // What the formula below gives for 10 degrees.
        return kNarrowFactor;
    }
    *fovDegrees = std::min(*fovDegrees, kWidest);
    return 2.0f * std::tan(*fovDegrees * 3.14159265f / 360.0f);
}

float bw_coop_glove_life_scale(float distance, float unitsPerMetre, float viewHeightFactor) {
    // Close up the glove keeps its life size, which also keeps a distance near zero out of the
    // division.
    if (distance <= 1.0f) return 1.0f;
    // The part of the view's height that 0.19 metres fills at this distance. With 10 units to the
    // metre and a factor of 1, it is 0.019 at 100 units, and the scale becomes 0.025 / 0.019,
    // about 1.32. At 50 units life size is enough, and at 200 the limit of 2 applies.
    const float share = 0.19f * unitsPerMetre / (distance * viewHeightFactor);
    return std::clamp(0.025f / std::max(share, 0.0001f), 1.0f, 2.0f);
}

float bw_coop_flat_shade(const Vec3& n) {
    const float len = pcvr::length(n);
    // Worked out whatever the length, then chosen, so that a run of vertices
    // is shaded several at a time; a normal of no length takes the default.
    const float lit = std::max(0.0f, pcvr::dot(n * (1.0f / len), kLight));
    // Runs from 0.46 for a surface turned away to 1.08 for one facing the light. A normal pointing
    // straight up gets about 0.99.
    return (len > 1e-9f ? lit : kLightDefault) * 0.62f + 0.46f;
}

void bw_coop_light_flat_glove(const GloveMesh& mesh, FlatGloveTriangles* out) {
    const FlatGloveTriangles::Layout layout = layout_of(mesh);
    // The vertex lists are rebuilt when the ranges change; positions and colours are worked out on
    // every call.
    if (!out->built || !(out->layout == layout)) build_layout(mesh, layout, out);
    const pcvr::Mat34& m = mesh.modelToWorld;
    for (const FlatGloveGroup& g : out->groups) {
        // A range colour of 0 means the default. Red is in the top byte, then green and blue, so
        // 0x11223300 gives 17, 34 and 51; the lowest byte is not read.
        const uint32_t colour = mesh.ranges[g.range].colour ? mesh.ranges[g.range].colour : kFlatGloveColour;
        const float rgb[3] = {float(colour >> 24), float((colour >> 16) & 0xFF), float((colour >> 8) & 0xFF)};
        const uint16_t* source = &out->sources[g.firstVertex];
        FlatGloveVertex* o = &out->vertices[g.firstVertex];
        // A group of 150 vertices is lit in runs of 64, 64 and 22.
        for (uint32_t at = 0; at < g.vertexCount; at += kLightRun)
            light_run(m, mesh, source + at, std::min(kLightRun, g.vertexCount - at), rgb, o + at);
    }
}

void bw_coop_draw_flat_gloves() {
    if (!may_draw()) return;
    FlatGlovesState& s = glovesState();
    FlatGloveScene scene;
    if (!s.calls.findCaptain(&scene)) return;
    const PcHostHeapScope host_heap;
    log_joints_once(scene);
    const eyemath::WorldMap map = eyemath::world_map();
    // Checked before the view is set up, so a player too far from his captain leaves the view
    // alone.
    if (!near_captain(scene, map)) return;
    s.calls.setUpView(&scene);
    // Read after setUpView, which is handed the scene to change. The limits apply to this copy,
    // not to the scene's own value.
    float fov = scene.fovDegrees;
    const float viewFactor = bw_coop_view_height_factor(&fov);
    // The cost covers posing, lighting and drawing the hands, not finding the captain or setting
    // up the view.
    const double start = now_seconds();
    int drawn = 0;
    for (int hand = 0; hand < 2; ++hand) drawn += draw_hand(hand, scene, map, viewFactor, fov) ? 1 : 0;
    if (drawn) count_cost(start);
}

std::string bw_coop_joint_log(const FlatGloveScene& scene, const char* captain,
                              const std::vector<CaptainJoint>& joints) {
    std::string out =
        std::string("[VR coop] joints of ") + captain + "'s model (height, ahead, across from his feet, units):";
    char piece[192];
    // Stops after 40 joints, and a long name is cut to fit the piece.
    for (size_t i = 0; i < joints.size() && i < kJointsALine; ++i) {
        const CaptainFrameSpot at = in_captain_frame(scene, pcvr::position(joints[i].world));
        std::snprintf(piece, sizeof piece, " %s(%.1f %.1f %.1f)", joints[i].name, double(at.up), double(at.ahead),
                      double(at.across));
        out += piece;
    }
    out += "\n[VR coop] joints' geometry (height low..high, ahead low..high, across low..high):";
    size_t boxed = 0;
    for (const CaptainJoint& j : joints) {
        // Counts the joints that have a box, so this part can reach past the first 40 joints of
        // the model.
        if (boxed == kJointsALine) break;
        if (!has_box(j)) continue;
        ++boxed;
        CaptainFrameSpot low, high;
        box_extent(scene, j, &low, &high);
        std::snprintf(piece, sizeof piece, " %s(%.1f..%.1f %.1f..%.1f %.1f..%.1f)", j.name, double(low.up),
                      double(high.up), double(low.ahead), double(high.ahead), double(low.across), double(high.across));
        out += piece;
    }
    out += "\n";
    return out;
}

const FlatGloveCalls& bw_coop_flat_glove_calls() { return glovesState().calls; }

void bw_coop_set_flat_glove_calls(const FlatGloveCalls* calls) {
    FlatGloveCalls& c = glovesState().calls;
    // Starts from the defaults, so a null table or a null entry gives the calls that do nothing,
    // and nothing is left over from an earlier table.
    c = kDefaultCalls;
    if (!calls) return;
    if (calls->findCaptain) c.findCaptain = calls->findCaptain;
    if (calls->setUpView) c.setUpView = calls->setUpView;
    if (calls->heldZibbi) c.heldZibbi = calls->heldZibbi;
    if (calls->drawTriangles) c.drawTriangles = calls->drawTriangles;
    if (calls->captainName) c.captainName = calls->captainName;
    if (calls->captainJoints) c.captainJoints = calls->captainJoints;
}

void bw_coop_flat_gloves_reset_for_tests() {
    FlatGlovesState& s = glovesState();
    s.nextPlacement[0] = s.nextPlacement[1] = 0.0;
    s.cost = CostWindow{};
    s.jointsLogged = false;
    // Makes the next draw rebuild its lists. The calls that were set stay in place.
    for (FlatGloveTriangles& t : s.triangles) t.built = false;
}
