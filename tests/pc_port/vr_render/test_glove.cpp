// The glove model file, the posing and skinning, and the glove draw's own
// measures. Files come from tests/support/glove_file_writer.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "pc_port/vr_render/glove_draw.h"
#include "pc_port/vr_render/glove_model.h"
#include "pc_port/vr_render/glove_pose.h"
#include "pc_port/vr_render/vr_render_testing.h"
#include "tests/support/glove_file_writer.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace gw = zbtest::glove;

namespace {

// Runs the whole path from the environment switch to the printed line: the bytes go to a temporary
// file, the switch names it, and the console text of the first question comes back. The path
// differs from run to run, so it is replaced by "<path>" and callers can compare complete lines.
// The model state outlives the call; the fixture's TearDown clears it.
std::string load_file(const std::vector<uint8_t>& bytes, bool* loaded) {
    zbtest::TempDir dir;
    const auto path = dir.write("gloves.bin", bytes.data(), bytes.size());
    zbtest::ScopedEnv env("ZIBBET_VR_GLOVE_MODEL", path.string());
    // The model module keeps its first answer, good or bad. Without this reset, the second case of
    // a loop would be told the result of the first.
    bw_play_glove_model_reset_for_tests();
    testing::internal::CaptureStdout();
    *loaded = bw_play_glove_model_ready();
    std::string out = testing::internal::GetCapturedStdout();
    const std::string p = path.string();
    for (size_t at; (at = out.find(p)) != std::string::npos;) out.replace(at, p.size(), "<path>");
    return out;
}

// Goes straight to the parser, with no file, environment or console in between, so a test sees the
// exact GloveParse value and the model's contents. The version is dropped, as no caller here needs
// it.
GloveParse parse(const std::vector<uint8_t>& bytes, GloveModel* m) {
    uint32_t version = 0;
    return bw_play_parse_glove_model(bytes.data(), bytes.size(), m, &version);
}

// Tests of this fixture leave a loaded or refused model behind in the module's state; clearing it
// after each one keeps the next test from inheriting that answer.
class GloveFile : public testing::Test {
protected:
    void TearDown() override { bw_play_glove_model_reset_for_tests(); }
};

} // namespace

TEST_F(GloveFile, EachRefusalHasItsLineAndNoneLoads) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer. Each is applied to a
        // fresh minimal file, so a case differs from a valid file in one respect.
        void (*change)(gw::File&);
        const char* line; // empty: no line at all
    };
    // The minimal hand has 3 vertices, 0 to 2, so index 3 is the first one past them. The count
    // overrides change the number written while the data behind it stays as it was.
    const Case cases[] = {
        {"wrong version", [](gw::File& f) { f.version = 2; },
         "[VR glove] <path>: not a glove model this game reads (version 2)\n"},
        {"three pose sets", [](gw::File& f) { f.setCount = 3; }, ""},
        {"no material", [](gw::File& f) { f.materialCountOverride = 0; }, ""},
        {"17 materials", [](gw::File& f) { f.materials.resize(17); }, ""},
        {"joint name without '_'", [](gw::File& f) { f.hands[0].joints[1].name = "IndexProximal"; },
         "[VR glove] <path>: a hand's joints are not the ones expected\n"},
        {"a joint its own parent", [](gw::File& f) { f.hands[1].joints[3].parent = 3; }, ""},
        {"hand id met twice", [](gw::File& f) { f.hands[1].handId = 0; }, ""},
        {"no end marker", [](gw::File& f) { f.endMarker = false; },
         "[VR glove] <path> is damaged: the drawn gloves instead\n"},
        {"index past the vertices", [](gw::File& f) { f.hands[0].indices[2] = 3; }, ""},
        {"index count not a multiple of 3", [](gw::File& f) { f.hands[0].indexCountOverride = 2; }, ""},
        {"odd index count without its padding", [](gw::File& f) { f.hands[0].padOddIndices = false; }, ""},
    };
    for (const Case& c : cases) {
        gw::File f = gw::minimal_file();
        c.change(f);
        // Starts as true, so the check below also proves that load_file wrote the answer.
        bool loaded = true;
        EXPECT_EQ(load_file(gw::write(f), &loaded), c.line) << c.what;
        EXPECT_FALSE(loaded) << c.what;
    }
    bool loaded = true;
    // With no bytes there is no version to read, and the line reports 0.
    EXPECT_EQ(load_file({}, &loaded), "[VR glove] <path>: not a glove model this game reads (version 0)\n");
    EXPECT_FALSE(loaded);
}

TEST_F(GloveFile, ACutInsideTheFirstHandsVerticesIsDamaged) {
    gw::File f = gw::minimal_file();
    gw::Offsets o;
    std::vector<uint8_t> bytes = gw::write(f, &o);
    // The cut falls 20 bytes into the first hand's vertices. The header and the joints before it
    // are complete, so the refusal is the one for damage, not the one for a foreign file or for
    // unlike joints.
    bytes.resize(o.vertices[0] + 20);
    bool loaded = true;
    EXPECT_EQ(load_file(bytes, &loaded), "[VR glove] <path> is damaged: the drawn gloves instead\n");
    EXPECT_FALSE(loaded);
}

// The second hand grows by one vertex and one triangle, so that its counts, 4 and 2, differ from
// the first hand's 3 and 1 and a swap or a sum in the printed line would show.
TEST_F(GloveFile, AValidFileLoadsOnceAndTellsItsCounts) {
    gw::File f = gw::minimal_file();
    f.hands[1].vertices.push_back(gw::Vertex{});
    f.hands[1].indices.insert(f.hands[1].indices.end(), {0, 2, 3});
    bool loaded = false;
    const std::string line = load_file(gw::write(f), &loaded);
    EXPECT_TRUE(loaded);
    // rfind with position 0 matches only at the start of the text. The load time varies, so the
    // line is checked up to it and then for its ending.
    EXPECT_EQ(line.rfind("[VR glove] model <path>: 3 + 4 vertices, 1 + 2 triangles, 21 joints a hand (loaded in ", 0),
              0u)
        << line;
    EXPECT_NE(line.find(" ms)\n"), std::string::npos);
    // Later questions answer from the first read, the file gone or not.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bw_play_glove_model_ready());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A failure is remembered like a success: two questions give one line. A draw asked for afterwards
// has to answer false as well.
TEST_F(GloveFile, AMissingFileIsNamedAndNeverReadAgain) {
    zbtest::TempDir dir;
    const std::string path = (dir / "none.bin").string();
    zbtest::ScopedEnv env("ZIBBET_VR_GLOVE_MODEL", path);
    bw_play_glove_model_reset_for_tests();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(bw_play_glove_model_ready());
    EXPECT_FALSE(bw_play_glove_model_ready());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[VR glove] " + path + " is missing: the drawn gloves instead\n");
    GloveMesh mesh;
    // A value no glove here has: if it is still 77 after the refused draw, the caller's mesh was
    // left alone.
    mesh.vertexCount = 77;
    EXPECT_FALSE(bw_play_draw_glove(0xFFFFFFFF, 1, pcvr::kIdentity34, 1.0f, GlovePose{}, &mesh));
    EXPECT_EQ(mesh.vertexCount, 77u);
}

// The limits are the file's own counts, not fixed ones. With 21 + 4 = 25 joints, joint 24 is the
// last good one and 40 is out; with 3 materials, 2 is the last good one and 20 is out. Bad values
// are mended to 0 and the file still loads.
TEST_F(GloveFile, OutOfRangeVertexMaterialAndJointBecomeZero) {
    gw::File f = gw::minimal_file();
    f.materials.resize(3);
    // Joints beyond the 21 of the minimal hand are accepted, here named Extra_0 to Extra_3.
    for (int i = 0; i < 4; ++i) f.hands[0].joints.push_back(gw::Joint{"Extra_" + std::to_string(i)});
    f.hands[0].vertices[1].material = 20;
    f.hands[0].vertices[1].joints[0] = 40;
    f.hands[0].vertices[2].material = 2;
    f.hands[0].vertices[2].joints[0] = 24;
    GloveModel m;
    ASSERT_EQ(parse(gw::write(f), &m), GloveParse::Loaded);
    ASSERT_EQ(m.hands[0].joints.size(), 25u);
    EXPECT_EQ(m.hands[0].vertices[1].material, 0u);
    EXPECT_EQ(m.hands[0].vertices[1].joints[0], 0);
    EXPECT_EQ(m.hands[0].vertices[2].material, 2u);
    EXPECT_EQ(m.hands[0].vertices[2].joints[0], 24);
}

// Values at and around the limits, in the first, a middle and the last
// vertex of a hand long enough to be read in several slices; the bytes next
// to an out-of-range joint stay as they were.
TEST_F(GloveFile, OnlyTheJointsAndMaterialsOutOfRangeBecomeZero) {
    // Each joint byte is judged by itself: {255, 20, 19, 20} becomes {0, 20, 19, 20}. The pair 128
    // and 127 lies on both sides of the top bit; a check that took bytes as signed, or looked at
    // their low seven bits alone, would let 128 pass.
    struct Case {
        uint8_t joints[4];
        uint32_t material;
        uint8_t wantJoints[4];
        uint32_t wantMaterial;
    };
    // 21 joints a hand and 3 materials.
    const Case cases[] = {
        {{20, 20, 20, 20}, 2, {20, 20, 20, 20}, 2},  {{21, 0, 0, 0}, 0, {0, 0, 0, 0}, 0},
        {{0, 0, 0, 21}, 1, {0, 0, 0, 0}, 1},         {{255, 20, 19, 20}, 1, {0, 20, 19, 20}, 1},
        {{20, 20, 20, 255}, 1, {20, 20, 20, 0}, 1},  {{149, 20, 149, 20}, 2, {0, 20, 0, 20}, 2},
        {{20, 128, 127, 20}, 2, {20, 0, 0, 20}, 2},  {{1, 2, 3, 4}, 3, {1, 2, 3, 4}, 0},
        {{1, 2, 3, 4}, 0xFFFFFFFF, {1, 2, 3, 4}, 0},
    };
    constexpr size_t kVertices = 700;
    for (const size_t at : {size_t{0}, size_t{300}, kVertices - 1})
        for (const Case& c : cases) {
            gw::File f = gw::minimal_file();
            f.materials.resize(3);
            gw::Hand& h = f.hands[1];
            h.vertices.resize(kVertices);
            // All the other vertices hold in-range values close to the limits, 20 and 19 of 21
            // joints and material 2 of 3, so a limit set one too low would show in them too.
            for (gw::Vertex& v : h.vertices) v.joints[0] = 20, v.joints[3] = 19, v.material = 2;
            std::copy(c.joints, c.joints + 4, h.vertices[at].joints);
            h.vertices[at].material = c.material;
            GloveModel m;
            ASSERT_EQ(parse(gw::write(f), &m), GloveParse::Loaded);
            ASSERT_EQ(m.hands[1].joints.size(), 21u);
            const GloveVertex& v = m.hands[1].vertices[at];
            for (int s = 0; s < 4; ++s) EXPECT_EQ(v.joints[s], c.wantJoints[s]) << at << " " << s;
            EXPECT_EQ(v.material, c.wantMaterial) << at;
            // The neighbour of the changed vertex, the one before it or, for vertex 0, the one
            // after. It must come through unchanged, which a mend spilling over a vertex's edge
            // would break.
            const GloveVertex& sound = m.hands[1].vertices[at == 0 ? 1 : at - 1];
            EXPECT_EQ(sound.joints[0], 20);
            EXPECT_EQ(sound.joints[3], 19);
            EXPECT_EQ(sound.material, 2u);
        }
}

// Each triangle goes to the list of its first vertex's material, in file
// order; a hand of one material keeps its index list whole.
TEST_F(GloveFile, TrianglesAreListedByTheirFirstVertexsMaterial) {
    struct Case {
        const char* name;
        // The number of entries sets the number of triangles, and each triangle gets three
        // vertices of its own to carry materials.
        std::vector<uint32_t> firstMaterials; // per triangle
    };
    const Case cases[] = {
        {"all the first", {0, 0, 0, 0, 0, 0, 0, 0, 0}},   {"all another", {2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"one odd one out", {1, 1, 1, 1, 1, 0, 1, 1, 1}}, {"runs", {2, 2, 2, 0, 0, 1, 1, 1, 1}},
        {"alternating", {0, 2, 0, 2, 0, 2, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        gw::File f = gw::minimal_file();
        f.materials.resize(3);
        gw::Hand& h = f.hands[0];
        const size_t triangles = c.firstMaterials.size();
        h.vertices.resize(triangles * 3);
        h.indices.clear();
        std::vector<uint16_t> want[kGloveMaxMaterials];
        for (size_t t = 0; t < triangles; ++t) {
            // The first vertex carries the material; the other two a different one.
            const uint16_t first = uint16_t(t * 3);
            h.vertices[first].material = c.firstMaterials[t];
            // With three materials, a first vertex of material 2 gives the other two material 0.
            // Sorting by another corner would then put triangles in the wrong list.
            h.vertices[first + 1u].material = h.vertices[first + 2u].material = (c.firstMaterials[t] + 1) % 3;
            // The second index counts down from the last vertex: of 9 triangles the first is {0,
            // 26, 1} and the last {24, 18, 25}. Indices that don't simply ascend show whether the
            // order inside a triangle is kept.
            const uint16_t tri[3] = {first, uint16_t(triangles * 3 - 1 - t), uint16_t(first + 1u)};
            h.indices.insert(h.indices.end(), tri, tri + 3);
            want[c.firstMaterials[t]].insert(want[c.firstMaterials[t]].end(), tri, tri + 3);
        }
        GloveModel m;
        ASSERT_EQ(parse(gw::write(f), &m), GloveParse::Loaded) << c.name;
        // Goes over all the possible lists, not just the three in use, so a list for a material
        // that no triangle starts with has to be empty.
        for (int k = 0; k < kGloveMaxMaterials; ++k) {
            const auto& got = m.hands[0].triangles[k];
            EXPECT_EQ(std::vector<uint16_t>(got.begin(), got.end()), want[k]) << c.name << " material " << k;
        }
    }
}

// The underscore must come directly after the expected name. "IndexProximal_R_long" passes,
// whatever follows; "IndexProximalX_" has an underscore but one letter too many before it.
TEST_F(GloveFile, AJointNameNeedsItsUnderscoreAndAnythingMayFollow) {
    GloveModel m;
    gw::File f = gw::minimal_file();
    f.hands[0].joints[1].name = "IndexProximal_R_long";
    EXPECT_EQ(parse(gw::write(f), &m), GloveParse::Loaded);
    f.hands[0].joints[1].name = "IndexProximalX_";
    EXPECT_EQ(parse(gw::write(f), &m), GloveParse::JointsUnlike);
}

// A cut at every byte, and a huge index count behind a short file: refused
// without a crash, with no block larger than the file allowed for.
TEST_F(GloveFile, EveryTruncationAndAHugeCountStayWithinTheFile) {
    const std::vector<uint8_t> whole = gw::write(gw::minimal_file());
    // Adds up what the model's vectors have allocated. It counts capacity, not size, because a
    // reserve for a false count takes the memory even when no element is ever stored.
    auto held = [](const GloveModel& m) {
        size_t bytes = m.materials.capacity() * sizeof(GloveMaterial);
        for (const GloveHand& h : m.hands) {
            bytes += h.joints.capacity() * sizeof(GloveJoint) + h.vertices.capacity() * sizeof(GloveVertex) +
                     h.indices.capacity() * 2;
            for (const auto& t : h.triangles) bytes += t.capacity() * 2;
        }
        return bytes;
    };
    for (size_t n = 0; n < whole.size(); ++n) {
        // A copy of exactly the cut length, so a read past the cut leaves the allocation, where a
        // memory checker can see it, and doesn't land on the rest of the whole file.
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + long(n));
        GloveModel m;
        EXPECT_NE(parse(cut, &m), GloveParse::Loaded) << n;
        // The bound grows with the bytes given; the 64 leaves room for small fixed blocks when the
        // cut is at or near zero.
        EXPECT_LE(held(m), 4 * n + 64) << n;
    }
    gw::File f = gw::minimal_file();
    // This count is a multiple of 3, so the rule about whole triangles doesn't stop it; at two
    // bytes an index it would ask for about 8 GiB. It has to be held against the bytes that are
    // left before anything is allocated.
    f.hands[0].indexCountOverride = 0xFFFFFFFF;
    GloveModel m;
    EXPECT_EQ(parse(gw::write(f), &m), GloveParse::Damaged);
    EXPECT_LE(held(m), 4 * whole.size());
    f = gw::minimal_file();
    f.hands[1].vertexCountOverride = 65535;
    EXPECT_EQ(parse(gw::write(f), &m), GloveParse::Damaged);
    EXPECT_LE(held(m), 4 * whole.size());
}

TEST_F(GloveFile, AFileAboveSixteenMebibytesIsRefused) {
    std::vector<uint8_t> bytes = gw::write(gw::minimal_file());
    // The front is still a complete valid file; zeros follow up to one byte over the limit.
    bytes.resize(kGloveMaxFileBytes + 1, 0);
    bool loaded = true;
    EXPECT_EQ(load_file(bytes, &loaded), "[VR glove] <path> is damaged: the drawn gloves instead\n");
    EXPECT_FALSE(loaded);
}

// A quaternion and its negation are the same rotation. Taken naively, the negated 0.7 rad turn
// reads as 0.7 - 2 pi, about -5.58, which would bend a finger the long way round. The angle is
// also relative to the rest pose: 0.7 against a rest of 0.2 gives 0.5.
TEST(GloveBend, TheTwistAboutXTakesTheShorterWay) {
    const float rest[4] = {0, 0, 0, 1};
    const auto q = gw::turn_x(0.7f);
    EXPECT_NEAR(bw_play_glove_bend_angle(rest, q.data()), 0.7f, 1e-5f);
    const float negated[4] = {-q[0], -q[1], -q[2], -q[3]};
    EXPECT_NEAR(bw_play_glove_bend_angle(rest, negated), 0.7f, 1e-5f);
    const auto r = gw::turn_x(0.2f);
    EXPECT_NEAR(bw_play_glove_bend_angle(r.data(), q.data()), 0.5f, 1e-5f);
}

// ---------------------------------------------------------------------------
// Posing. The rig: every finger bends 1.0 rad in the fist (set 1), 0.5 in
// set 2, 0.2 in the pinch (set 3); the thumb turns about y by 0.4, 0.8, 1.2.

namespace {

// A unit quaternion in the order x, y, z, w, hence the half angle in both terms.
std::array<float, 4> turn_y(float a) { return {0.0f, std::sin(a * 0.5f), 0.0f, std::cos(a * 0.5f)}; }

// Joints 1 to 16 are the fingers and 17 to 19 the thumb; joint 0 and joint 20 keep the identity in
// all four sets. Turning fingers and thumb about different axes lets a test read each angle back
// with one atan2.
gw::File posed_file() {
    gw::File f = gw::minimal_file();
    for (gw::Hand& h : f.hands) {
        for (int set = 0; set < 4; ++set) h.poses[set].assign(h.joints.size(), {0, 0, 0, 1});
        // Entry 0 is never used: set 0 stays at the identity and the loop starts at 1.
        const float finger[4] = {0.0f, 1.0f, 0.5f, 0.2f}, thumb[4] = {0.0f, 0.4f, 0.8f, 1.2f};
        for (int set = 1; set < 4; ++set) {
            for (size_t j = 1; j <= 16; ++j) h.poses[set][j] = gw::turn_x(finger[set]);
            for (size_t j = 17; j <= 19; ++j) h.poses[set][j] = turn_y(thumb[set]);
        }
    }
    return f;
}

// EXPECT and not ASSERT, because gtest's ASSERT returns without a value and so can't stand in a
// function that returns one.
GloveModel posed_model() {
    GloveModel m;
    EXPECT_EQ(parse(gw::write(posed_file()), &m), GloveParse::Loaded);
    return m;
}

// The x turn of a finger joint and the y turn of a thumb joint.
float x_turn(const float q[4]) { return 2.0f * std::atan2(q[0], q[3]); }
// The inverse of turn_y. It holds for a turn about y alone; a rotation mixed from two axes would
// give a wrong angle.
float y_turn(const float q[4]) { return 2.0f * std::atan2(q[1], q[3]); }

struct Posed {
    float index, middle, little, thumb;
};

// Poses the right hand and reads one joint for each digit: 1 for the index, 5 for the middle, 15
// for the little finger and 17 for the thumb. The array has room for the most joints a model may
// have, as the function is given no length.
Posed pose_of(const GloveModel& m, const GlovePose& p) {
    float r[kGloveMaxJoints][4];
    bw_play_glove_local_rotations(m, 1, p, r);
    return {x_turn(r[1]), x_turn(r[5]), x_turn(r[15]), y_turn(r[17])};
}

} // namespace

// With no input a hand isn't flat: the index is 0.3 of the way to the fist, the other fingers
// 0.45, the thumb 0.3 of its 0.4 rad. Grip takes the fingers to the full fist. Trigger without
// grip leads index and thumb towards the pinch set, and with grip the pinch gives way to the fist.
// Pointing puts the index at set 2's 0.5 even with the trigger pulled.
TEST(GlovePosing, FingerValuesBlendThePoseSets) {
    const GloveModel m = posed_model();
    // The four values of a pose are grip, trigger, thumb and point. In the pinch the index is
    // expected at 0.85 - 0.65 * 0.8 = 0.33 and the thumb at 0.6 + 0.6 * 0.8 = 1.08.
    struct Case {
        const char* what;
        GlovePose pose;
        Posed want;
    };
    // thumb: slerp about one axis is linear in the angle.
    const Case cases[] = {
        {"no input", {}, {0.3f, 0.45f, 0.45f, 0.3f * 0.4f}},
        {"thumb touching", {0, 0, 0.6f, 0}, {0.3f, 0.45f, 0.45f, 0.75f * 0.8f}},
        {"thumb clicked", {0, 0, 1.0f, 0}, {0.3f, 0.45f, 0.45f, 0.8f}},
        {"grip, thumb off", {1, 0, 0, 0}, {0.3f, 1.0f, 1.0f, 0.4f}},
        {"pinch", {0, 1, 0.6f, 0}, {0.85f + (0.2f - 0.85f) * 0.8f, 0.45f, 0.45f, 0.6f + (1.2f - 0.6f) * 0.8f}},
        {"the fist", {1, 1, 1, 0}, {1.0f, 1.0f, 1.0f, 0.8f}},
        {"pointing", {0, 1, 0, 1}, {0.5f, 0.45f, 0.45f, 0.12f}},
    };
    for (const Case& c : cases) {
        const Posed got = pose_of(m, c.pose);
        EXPECT_NEAR(got.index, c.want.index, 1e-4f) << c.what;
        EXPECT_NEAR(got.middle, c.want.middle, 1e-4f) << c.what;
        EXPECT_NEAR(got.little, c.want.little, 1e-4f) << c.what;
        EXPECT_NEAR(got.thumb, c.want.thumb, 1e-4f) << c.what;
    }
}

// Goes from buttons to pose values to joint angles. A touched pad gives the thumb 0.6 and a click
// 1.0, the click winning while both are down. A hand reported as closed gets grip, trigger and
// thumb of 1 although none of its buttons is pressed.
TEST(GlovePosing, AHeldObjectClosesTheFistAndButtonsGiveTheValues) {
    pcvr::HandState h;
    h.trigger = 0.4f;
    h.padTouch.down = 1;
    h.secondary.down = 1;
    GlovePose p;
    bw_play_glove_pose(&p, &h);
    EXPECT_EQ(p.grip, 0.0f);
    EXPECT_EQ(p.trigger, 0.4f);
    EXPECT_EQ(p.thumb, 0.6f);
    EXPECT_EQ(p.point, 1);
    h.padClick.down = 1;
    h.gripButton.down = 1;
    EXPECT_EQ(bw_play_glove_pose(&p, &h)->thumb, 1.0f);
    EXPECT_EQ(p.grip, 1.0f);
    GloveCalls calls{};
    calls.handClosed = [](const pcvr::HandState*) { return true; };
    bw_play_set_glove_calls(&calls);
    pcvr::HandState empty;
    bw_play_glove_pose(&p, &empty);
    // The hook is shared by the whole process. Left in place, it would close the hands of the
    // tests that run after this one.
    bw_play_set_glove_calls(nullptr);
    EXPECT_EQ(p.grip, 1.0f);
    EXPECT_EQ(p.trigger, 1.0f);
    EXPECT_EQ(p.thumb, 1.0f);
    const GloveModel m = posed_model();
    const Posed fist = pose_of(m, p);
    EXPECT_NEAR(fist.index, 1.0f, 1e-4f);
    EXPECT_NEAR(fist.thumb, 0.8f, 1e-4f);
}

// A range is made for each material that some triangle of the hand starts with. The right hand
// uses materials 0 and 2 but not 1, so it has two ranges, not three.
TEST(GlovePosing, RangesFollowTheMaterialsAHandUses) {
    gw::File f = gw::minimal_file();
    f.materials.resize(3);
    f.materials[0].kind = 0;
    f.materials[1].kind = 1;
    f.materials[2].kind = 7;
    f.materials[2].colour[0] = 1.0f, f.materials[2].colour[1] = 0.5f, f.materials[2].colour[2] = -2.0f;
    gw::Hand& r = f.hands[1];
    r.vertices.resize(6);
    r.vertices[3].material = 2;
    // One triangle starts at vertex 0, of material 0, and two start at vertex 3, of material 2,
    // which gives ranges of 3 and 6 indices.
    r.indices = {0, 1, 2, 3, 4, 5, 3, 5, 4};
    f.hands[0].vertices[0].material = 1;
    GloveModel m;
    ASSERT_EQ(parse(gw::write(f), &m), GloveParse::Loaded);
    GloveMesh mesh;
    bw_play_pose_glove_mesh(m, 0x11223344, 1, pcvr::kIdentity34, 1.0f, GlovePose{}, &mesh);
    ASSERT_EQ(mesh.rangeCount, 2u);
    EXPECT_EQ(mesh.ranges[0].count, 3u);
    EXPECT_EQ(mesh.ranges[0].colour, 0x11223344u);
    EXPECT_EQ(mesh.ranges[1].count, 6u);
    // The material's own colour, packed as red, green, blue, alpha: 1.0 gives FF, 0.5 is 127.5 and
    // rounds up to 80, -2.0 is clamped to 00, and alpha is full. Kind 0 takes the colour passed in
    // instead.
    EXPECT_EQ(mesh.ranges[1].colour, 0xFF8000FFu);
    EXPECT_EQ(mesh.vertices[0].colour, 0x11223344u);
    EXPECT_FLOAT_EQ(mesh.vertices[0].highlight[0], 0.55f);
    EXPECT_EQ(mesh.vertices[3].colour, 0xFF8000FFu);
    EXPECT_FLOAT_EQ(mesh.vertices[3].highlight[1], 0.09375f);
    // The same mesh is filled again for the left hand, whose one triangle starts with material 1;
    // the second range of the right hand must be gone.
    bw_play_pose_glove_mesh(m, 0x11223344, 0, pcvr::kIdentity34, 1.0f, GlovePose{}, &mesh);
    ASSERT_EQ(mesh.rangeCount, 1u);
    EXPECT_FLOAT_EQ(mesh.vertices[0].highlight[0], 0.75f);
}

TEST(GlovePosing, SkinningMovesVerticesWithTheirJointsAndTheAnchorLandsOnThePalm) {
    gw::File f = gw::minimal_file();
    for (gw::Hand& h : f.hands) {
        h.joints[0].translation[1] = 0.1f; // the wrist lifted 10 cm, bound at the origin
        h.vertices[1].weights[0] = 0.5f;   // half weight: half the way
        h.vertices[2].weights[0] = 0.0f;   // no weight: the model origin
        h.vertices[0].normal[1] = 0.0f;    // no normal: zero
        h.anchor[0] = 0.01f;
    }
    // The left hand is given more vertices than the right and is posed first, so a count left over
    // from it would show as 5 in place of 3.
    f.hands[0].vertices.resize(5);
    GloveModel m;
    ASSERT_EQ(parse(gw::write(f), &m), GloveParse::Loaded);
    GloveMesh mesh;
    bw_play_pose_glove_mesh(m, 0xFFFFFFFF, 0, pcvr::kIdentity34, 1.0f, GlovePose{}, &mesh);
    EXPECT_EQ(mesh.vertexCount, 5u);
    pcvr::Mat34 frame = pcvr::kIdentity34;
    frame.m[0][3] = 2.0f;
    bw_play_pose_glove_mesh(m, 0xFFFFFFFF, 1, frame, 10.0f, GlovePose{}, &mesh);
    // Posing the right hand after the left leaves only the right's vertices.
    ASSERT_EQ(mesh.vertexCount, 3u);
    EXPECT_FLOAT_EQ(mesh.vertices[0].position[1], 0.1f);
    EXPECT_FLOAT_EQ(mesh.vertices[0].normal[1], 0.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[1].position[0], 0.005f);
    // Half of the wrist's 0.1 m lift. The weights are used as the file has them; stretched to a
    // sum of 1, they would give the full 0.1 here.
    EXPECT_FLOAT_EQ(mesh.vertices[1].position[1], 0.05f);
    EXPECT_FLOAT_EQ(mesh.vertices[2].position[2], 0.0f);
    // The normal is brought back to unit length after skinning, where the half weight alone would
    // have left 0.5.
    EXPECT_FLOAT_EQ(mesh.vertices[1].normal[1], 1.0f);
    EXPECT_FLOAT_EQ(mesh.modelToWorld.m[0][0], 10.7f);
    // The shift is the frame's place less the scaled anchor, so the anchor itself lands on the
    // frame: 10.7 * 0.01 + 1.893 = 2.0.
    EXPECT_FLOAT_EQ(mesh.modelToWorld.m[0][3], 2.0f - 0.107f);
}

TEST(GloveDraw, TheCaptainsColourAndTheBackUnderTheMark) {
    EXPECT_EQ(bw_render_glove_colour(), 0xC2180EFFu);
    GloveCalls calls{};
    calls.activeCaptain = [] { return int32_t{1}; };
    bw_play_set_glove_calls(&calls);
    EXPECT_EQ(bw_render_glove_colour(), 0x1C48CCFFu);
    bw_play_set_glove_calls(nullptr);

    GloveDrawVertex v[3] = {};
    // The tallest vertex of the three, far above the others; if it were counted, the measure would
    // be 0.2.
    v[0].position[1] = 0.2f; // beside the mark (x 0.02 m)
    v[0].position[0] = 0.02f;
    v[1].position[1] = -0.01f; // under the palm frame
    v[2].position[1] = 0.03f;  // under the mark, 7 mm towards the fingers
    v[2].position[2] = -0.007f;
    GloveMesh mesh;
    mesh.vertices = v;
    mesh.vertexCount = 2;
    float frame[3][4] = {{10, 0, 0, 5}, {0, 10, 0, 0}, {0, 0, 10, 0}};
    // The mesh in world units: its model-to-world is the frame scaled.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) mesh.modelToWorld.m[r][c] = frame[r][c];
        mesh.modelToWorld.m[r][3] = frame[r][3];
    }
    // Neither of the first two vertices counts, one being beside the mark and the other below the
    // palm, so the fallback of 0.046 m comes back. An empty mesh gives the same.
    EXPECT_FLOAT_EQ(bw_render_measure_glove_back(mesh, frame, 10.0f), 0.046f);
    mesh.vertexCount = 3;
    // The third vertex is now within the count and under the mark. Its 0.03 m is 0.3 in world
    // units and comes back in metres after division by the scale of 10.
    EXPECT_NEAR(bw_render_measure_glove_back(mesh, frame, 10.0f), 0.03f, 1e-6f);
    mesh.vertexCount = 0;
    EXPECT_FLOAT_EQ(bw_render_measure_glove_back(mesh, frame, 10.0f), 0.046f);
}

// ---------------------------------------------------------------------------
// The draw in a GL context.

#include "tests/pc_port/vr_render/vr_render_fixture.h"
#include "pc_port/vr_render/programs.h"

namespace {

// Puts a minimal glove file and the compositor's programs behind each draw test. The environment
// switch is held by a member, not a local of SetUp, because the model may be read as late as the
// first draw in the test body.
class GloveDrawTest : public VrRenderTest {
protected:
    void SetUp() override {
        VrRenderTest::SetUp();
        const std::vector<uint8_t> bytes = gw::write(gw::minimal_file());
        path_ = dir_.write("gloves.bin", bytes.data(), bytes.size()).string();
        env_ = std::make_unique<zbtest::ScopedEnv>("ZIBBET_VR_GLOVE_MODEL", path_);
        (void)load_table();
        // A fatal failure in SetUp makes gtest skip the test body, so no draw runs without its
        // program.
        ASSERT_TRUE(bw_render_build_compositor_programs());
        ASSERT_NE(bw_render_programs().program[kVertexColour], 0u);
    }
    // Changes the fake runtime's hand directly. The state stays across frames, which is why
    // tracking the left hand later leaves two hands to draw.
    static void track(int hand) {
        pcvr::HandState& h = zbtest::vrfake::runtime().frame.hands[hand];
        h.connected = true;
        h.grip.tracked = true;
    }
    zbtest::TempDir dir_;
    std::string path_;
    std::unique_ptr<zbtest::ScopedEnv> env_;
};

constexpr float kIdentity16[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

// Index buffers are uploaded once for each hand and vertices in each frame. The first frame
// uploads 1 + 1 buffers for the right hand; the second needs the left hand's indices and two sets
// of vertices, 3 in all. The back height belongs to one frame and is taken in world frames alone.
TEST_F(GloveDrawTest, OnlyATrackedHandIsDrawnAndTheWorldOneIsMeasured) {
    track(1);
    testing::internal::CaptureStdout();
    vrgltest::clear_calls();
    EXPECT_TRUE(bw_render_draw_gloves(kIdentity16, true));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(vrgltest::count("glDrawElements"), 1u) << "one range of the right glove";
    EXPECT_EQ(vrgltest::count("glBufferData"), 2u) << "its indices once, its vertices";
    float back = 0.0f;
    EXPECT_TRUE(bw_render_glove_back_height(1, &back));
    EXPECT_FLOAT_EQ(back, 0.046f) << "the rig's triangle lies in the palm plane";
    // The left hand wasn't tracked, so it was neither posed nor measured.
    EXPECT_FALSE(bw_render_glove_back_height(0, &back));
    // The next frame: the indices stay, the vertices stream again; last
    // frame's height is not this frame's.
    zbtest::vrfake::advance(1.0 / 90.0);
    EXPECT_FALSE(bw_render_glove_back_height(1, &back));
    vrgltest::clear_calls();
    track(0);
    EXPECT_TRUE(bw_render_draw_gloves(kIdentity16, false));
    EXPECT_EQ(vrgltest::count("glDrawElements"), 2u);
    EXPECT_EQ(vrgltest::count("glBufferData"), 3u) << "the left's indices, both hands' vertices";
    EXPECT_FALSE(bw_render_glove_back_height(1, &back)) << "a room frame measures nothing";
}

TEST_F(GloveDrawTest, WithoutAModelNothingIsDrawnAndTheControllersShow) {
    env_ = std::make_unique<zbtest::ScopedEnv>("ZIBBET_VR_GLOVE_MODEL", (dir_ / "none.bin").string());
    // Drops any answer kept from an earlier read, so the draw below asks again and prints its line
    // inside the capture.
    bw_play_glove_model_reset_for_tests();
    track(0);
    track(1);
    testing::internal::CaptureStdout();
    vrgltest::clear_calls();
    // Both hands are tracked here, so the refusal and the missing draw calls come from the model
    // and not from the tracking.
    EXPECT_FALSE(bw_render_draw_gloves(kIdentity16, true));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("is missing: the drawn gloves instead"), std::string::npos);
    EXPECT_EQ(vrgltest::count("glDrawElements"), 0u);
}

TEST(GloveFilePath, BesideTheProgramUnlessTheSwitchNamesOne) {
    {
        // A null value stands for an unset variable. The inner blocks end each setting before the
        // next one begins.
        zbtest::ScopedEnv env("ZIBBET_VR_GLOVE_MODEL", nullptr);
        const std::string path = bw_play_glove_model_path();
        // The expected ending is 20 characters long. On a shorter path size() - 20 would wrap
        // round and substr would throw, so the test stops here first.
        ASSERT_GE(path.size(), 20u);
        EXPECT_EQ(path.substr(path.size() - 20), "vr/kestor_gloves.bin");
    }
    {
        zbtest::ScopedEnv env("ZIBBET_VR_GLOVE_MODEL", "");
        EXPECT_NE(bw_play_glove_model_path(), "") << "empty counts as unset";
    }
    zbtest::ScopedEnv env("ZIBBET_VR_GLOVE_MODEL", "elsewhere/hands.bin");
    // A relative path comes back exactly as it was given, with no directory put in front.
    EXPECT_EQ(bw_play_glove_model_path(), "elsewhere/hands.bin");
}
