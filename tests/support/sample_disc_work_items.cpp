#include "tests/support/sample_disc_work_items.h"

#include <algorithm>
#include <array>
#include <bit>

#include "tests/support/anm_file_writer.h"
#include "tests/support/cave_way_files.h"
#include "tests/support/collision_files.h"
#include "tests/support/item_files.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/plat_attacher_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_day_one.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_pellets.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using coll::Vec;
using namespace sample_work_items;

constexpr const char* kGateFolder = "user/Tervane/objects/gates/";
// The gates' looks (a colour animation, a texture scroll) stand in an
// archive of their own, which the managers mount by its full path.
constexpr const char* kGateLookFolder = "user/Tervane/gates/";
constexpr const char* kBridgeFolder = "user/Tervane/bridge/";

// A gate's motions: the shaking of each segment, then its fall, each short
// and keyed at its end, so that a blow's shake and a segment's fall end
// within a sixth of a second.
constexpr int kGateMotions = 6;
constexpr int16_t kGateMotionFrames = 10;
// A plain key (neither a loop's start nor its end): the gate hears it.
constexpr int32_t kGateMotionKey = 2;
constexpr float kGateCollRadius = 20.0f;
// The fixed part's platform: a small floor under the gate's middle, so that
// nothing stands where the gate stood once it is down.
constexpr float kGateFixedSide = 10.0f;

// A bridge's start face, which its builders walk into: in the bridge's own
// frame, across its start 25 to 35 units behind its origin.
constexpr float kFaceHalfWidth = 55.0f, kFaceHeight = 20.0f, kFaceNear = -35.0f, kFaceFar = -25.0f;
constexpr float kDeckStart = -30.0f;

// An axis-aligned box: its corners, the bottom four then the top four, each
// four round the box from (x0, z0) through (x1, z0), (x1, z1), (x0, z1).
struct Box {
    float x0, x1, y0, y1, z0, z1;
};

std::vector<Vec> corners(const Box& b) {
    return {{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y0, b.z1}, {b.x0, b.y0, b.z1},
            {b.x0, b.y1, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}};
}

// The box's top and its four sides, two triangles each facing out (the
// record's normal is (C - A) x (B - A)): the corners of each face go round
// it against the clock seen from outside. Corner indices from `first`.
void add_box_faces(const std::vector<Vec>& v, int32_t first, std::vector<coll::TriRec>& out) {
    constexpr int32_t kFaces[5][4] = {{4, 7, 6, 5}, {0, 4, 5, 1}, {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 5, 6, 2}};
    for (const auto& q : kFaces) {
        out.push_back(coll::triangle(v, first + q[0], first + q[2], first + q[1]));
        out.push_back(coll::triangle(v, first + q[0], first + q[3], first + q[2]));
    }
}

std::vector<int32_t> indices(size_t from, size_t to) {
    std::vector<int32_t> out;
    for (size_t i = from; i < to; ++i) out.push_back(int32_t(i));
    return out;
}

// A platform of one box, walls and top.
std::vector<uint8_t> box_platform(const Box& b) {
    const std::vector<Vec> v = corners(b);
    std::vector<coll::TriRec> faces;
    add_box_faces(v, 0, faces);
    return coll::writePlatform(v, faces, coll::leafAround(v, indices(0, faces.size())));
}

// A model of one box in one unlit colour, drawn by the joint at
// `shapeJoint` of `joints` (every joint at the origin, below the root).
std::vector<uint8_t> box_on_joint(sample_colours::Rgb colour, const Box& b, const std::vector<std::string>& joints,
                                  uint16_t shapeJoint) {
    ModelFileContents s = boxModel({colour[0], colour[1], colour[2], 255});
    s.arrays[0] = ModelArray{};
    for (const Vec& c : corners(b))
        for (const float f : {c.x, c.y, c.z}) s.arrays[0].values.push_back(std::bit_cast<uint32_t>(f));
    ModelShape& shape = s.shapes[0];
    const float reach = std::max({-b.x0, b.x1, b.y1, -b.z0, b.z1});
    shape.radius = reach;
    for (int i = 0; i < 3; i++) {
        shape.boundsMin[i] = -reach;
        shape.boundsMax[i] = reach;
    }
    s.jointNames = joints;
    s.joints.assign(joints.size(), ModelJoint{});
    s.drawMatrices.clear();
    for (uint16_t j = 0; j < joints.size(); ++j) s.drawMatrices.push_back({0, j});
    // The root, then the others below it side by side; the material and
    // the shape below the shape's joint.
    s.hierarchy = {{0x10, 0}};
    if (shapeJoint == 0) s.hierarchy.insert(s.hierarchy.end(), {{1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {2, 0}});
    s.hierarchy.push_back({1, 0});
    for (uint16_t j = 1; j < joints.size(); ++j) {
        s.hierarchy.push_back({0x10, j});
        if (j == shapeJoint)
            s.hierarchy.insert(s.hierarchy.end(), {{1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {2, 0}});
    }
    s.hierarchy.push_back({2, 0});
    return buildModelFile(s).bytes;
}

// ---- The gates ----

struct GateKind {
    const char* archive;
    const char* model;
    const char* texts;
    const char* animList;
    const char* coll;
    const char* moving;
    const char* fixed;
    const char* lookArchive;
    const char* look;
    sample_colours::Rgb colour;
    std::vector<std::string> joints;
    uint16_t shapeJoint;
};

// The plain gate's wall hangs on "move", the joint it hides once down; the
// electric gate's on its root, which it hides. Archives keep their member
// names lower-cased.
const GateKind& plain_gate() {
    static const GateKind kind{
        .archive = "gate-arc.szs",
        .model = "gate_soft.bmd",
        .texts = "gate-texts.szs",
        .animList = "gateanimmgr.txt",
        .coll = "gatecoll.txt",
        .moving = "cent.pla",
        .fixed = "side.pla",
        .lookArchive = "gate-arc.szs",
        .look = "gate_soft.brk",
        .colour = sample_colours::kGate,
        .joints = {"root", "move"},
        .shapeJoint = 1,
    };
    return kind;
}

const GateKind& electric_gate() {
    static const GateKind kind{
        .archive = "e-gate-arc.szs",
        .model = "e-gate.bmd",
        .texts = "e-gate-texts.szs",
        .animList = "e-animmgr.txt",
        .coll = "e-coll.txt",
        .moving = "e-cent.pla",
        .fixed = "e-side.pla",
        .lookArchive = "e-gate-arc.szs",
        .look = "e-gate.btk",
        .colour = sample_colours::kElectricGate,
        .joints = {"root"},
        .shapeJoint = 0,
    };
    return kind;
}

std::vector<ItemAnim> gate_motions() {
    std::vector<ItemAnim> motions;
    for (int i = 0; i < kGateMotions; ++i)
        motions.push_back(
            {"m" + std::to_string(i) + ".bck", kGateMotionFrames, {{kGateMotionFrames - 1, kGateMotionKey}}});
    return motions;
}

Box gate_wall() { return {-kGateWidth / 2, kGateWidth / 2, 0.0f, kGateHeight, -kGateDepth / 2, kGateDepth / 2}; }

void add_gate_folder(std::vector<SampleDiscFile>& files, const GateKind& kind, std::vector<uint8_t> look) {
    const std::vector<ItemAnim> motions = gate_motions();
    RarcWriter main("arc");
    main.root().file(kind.model, box_on_joint(kind.colour, gate_wall(), kind.joints, kind.shapeJoint));
    for (const ItemAnim& a : motions) main.root().file(a.file, itemKeyAnimation(a.frames));
    files.push_back({std::string(kGateFolder) + kind.archive, yaz0_compress(main.build())});
    RarcWriter texts("texts");
    texts.root().file(kind.animList, itemAnimList(motions));
    texts.root().file(kind.coll, itemCollFile(kGateCollRadius));
    texts.root().file(kind.moving, box_platform(gate_wall()));
    texts.root().file(kind.fixed, squarePlatform(kGateFixedSide));
    files.push_back({std::string(kGateFolder) + kind.texts, yaz0_compress(texts.build())});
    RarcWriter looks("arc");
    looks.root().file(kind.look, std::move(look));
    files.push_back({std::string(kGateLookFolder) + kind.lookArchive, yaz0_compress(looks.build())});
}

// ---- The bridges ----

// "room00" (the start face), "room01" (its plank) and "final" (the whole
// bridge): one stage.
const std::vector<std::string>& bridge_joints() {
    static const std::vector<std::string> joints = {"root", "room00", "room01", "final"};
    return joints;
}
constexpr uint16_t kFinalJoint = 3;

Box bridge_deck() { return {-kDeckWidth / 2, kDeckWidth / 2, 0.0f, kDeckHeight, kDeckStart, kDeckStart + kDeckLength}; }

// One part on each joint below the root: the face across the start, the
// plank and the whole deck.
std::vector<uint8_t> bridge_attacher() {
    const std::vector<Box> parts = {
        {-kFaceHalfWidth, kFaceHalfWidth, 0.0f, kFaceHeight, kFaceNear, kFaceFar},
        {-kDeckWidth / 2, kDeckWidth / 2, 0.0f, kDeckHeight, kFaceFar, kDeckStart + kDeckLength},
        bridge_deck(),
    };
    std::vector<Vec> v;
    std::vector<std::vector<coll::TriRec>> faces(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        const int32_t first = int32_t(v.size());
        for (const Vec& c : corners(parts[i])) v.push_back(c);
        add_box_faces(v, first, faces[i]);
    }
    std::vector<coll::BoxNode> leaves;
    leaves.reserve(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) leaves.push_back(coll::leafAround(v, indices(0, faces[i].size())));
    std::vector<coll::AttachedShape> shapes;
    for (size_t i = 0; i < parts.size(); ++i) shapes.push_back({int16_t(i + 1), faces[i], &leaves[i]});
    return coll::writePlatAttacher(v, shapes);
}

void add_bridge_folders(std::vector<SampleDiscFile>& files) {
    for (int k = 0; k < 3; ++k) {
        const std::string folder = std::string(kBridgeFolder) + kBridgeKinds[k] + "/";
        RarcWriter main("arc");
        main.root().file(std::string(kBridgeKinds[k]) + ".bmd",
                         box_on_joint(sample_colours::kBridges[k], bridge_deck(), bridge_joints(), kFinalJoint));
        files.push_back({folder + "arc.szs", yaz0_compress(main.build())});
        RarcWriter texts("texts");
        texts.root().file("platform.bin", bridge_attacher());
        files.push_back({folder + "texts.szs", yaz0_compress(texts.build())});
    }
}

// ---- The generators ----

std::string life_field(float life) { return TextFileWriter().real(life).comment("life").str(); }

GeneratorRecord cave_entrance_generator() {
    TextFileWriter entry;
    entry.word("trial_cave.txt").comment("cave definition");
    entry.word("trial_cave.txt").comment("second name");
    entry.id(kCaveId).comment("id (for stages.txt)");
    return item_generator("cave entrance", "cave", kCaveAt[0], kCaveAt[1], entry.str());
}

} // namespace

std::vector<SampleDiscFile> sample_work_item_files() {
    std::vector<SampleDiscFile> files;
    add_gate_folder(files, plain_gate(), tevColourAnimation(3));
    add_gate_folder(files, electric_gate(), loopingTexMtxAnimation());
    add_bridge_folders(files);
    return files;
}

std::vector<GeneratorRecord> sample_work_item_generators() {
    std::vector<GeneratorRecord> records = {
        item_generator("gate", "gate", kGateAt[0], kGateAt[1], life_field(kGateLife)),
        item_generator("electric gate", "dgat", kElectricGateAt[0], kElectricGateAt[1], life_field(kGateLife),
                       kElectricGateTurn),
        item_generator("blight rock", "rock", kRockAt[0], kRockAt[1], ""),
        cave_entrance_generator(),
    };
    for (int k = 0; k < 3; ++k)
        records.push_back(item_generator(kBridgeKinds[k], "brdg", kBridgesAt[k][0], kBridgesAt[k][1],
                                         TextFileWriter().num(k).comment("bridge kind").str(), kBridgesTurn[k]));
    return records;
}

std::vector<SampleDiscFile> sample_first_course_with(const std::vector<GeneratorRecord>& items,
                                                     const std::vector<RouteRecord>& waypoints) {
    std::vector<RouteRecord> route = sample_day_one_route();
    route.insert(route.end(), waypoints.begin(), waypoints.end());
    const std::string routeText = routeFile(route);
    const std::string generators = sample_course_generators(sample_creatures::kSproutsAt, items);
    return {{kSampleRoutePath, {routeText.begin(), routeText.end()}},
            {"user/Yovan/map/tutorial/defaultgen.txt", {generators.begin(), generators.end()}}};
}

std::vector<SampleDiscFile> sample_work_item_course() {
    return sample_first_course_with(sample_work_item_generators(),
                                    sample_work_item_waypoints(int(sample_day_one_route().size())));
}

std::vector<RouteRecord> sample_work_item_waypoints(int first) {
    std::vector<std::array<float, 2>> points = {{kGateAt[0], kGateAt[1]}, {kElectricGateAt[0], kElectricGateAt[1]}};
    // A bridge's start lies 20 units behind it, its end 10 ahead (one stage).
    for (int k = 0; k < 3; ++k) {
        const float turn = kBridgesTurn[k] == 0 ? 0.0f : 1.0f; // +z, or +x
        const float ax = turn, az = 1.0f - turn;
        for (const float along : {-20.0f, 10.0f})
            points.push_back({kBridgesAt[k][0] + along * ax, kBridgesAt[k][1] + along * az});
    }
    std::vector<RouteRecord> route;
    for (const auto& p : points) route.push_back({first++, {}, p[0], 0.0f, p[1], kSampleRouteWidth});
    return route;
}

std::string sample_bridge_parms() {
    ParamTextWriter w;
    w.begin("parms").entry("p000", 4, "30.000000", "life").end();
    return w.str();
}

std::string sample_rock_parms() {
    ParamTextWriter w;
    w.begin("parms")
        .entry("p000", 4, "60.000000", "life (0)")
        .entry("p001", 4, "45.000000", "life (1)")
        .entry("p002", 4, "30.000000", "life (2)")
        .entry("p003", 4, "15.000000", "life (3)")
        .end();
    return w.str();
}

} // namespace zbtest
