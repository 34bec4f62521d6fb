// The headset player's gloves in player 2's view: where a glove goes on the
// captain, how it grows far from the camera, its flat light, and the frame's
// draw over the real glove posing with a small glove file, the game's reads
// faked (the captain, player 2's camera, the held Zibbi, the draw).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "pc_port/coop/coop_gloves.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_render/eye_math.h"
#include "pc_port/vr_render/glove_model.h"
#include "tests/support/child_process.h"
#include "tests/support/glove_file_writer.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace flat_gloves_test {

using pcvr::Vec3;

// Checks flat gloves from the placing sums up to a whole drawn frame. The first tests call the
// placing, scaling, lighting and joint log functions directly with worked numbers. The frame tests
// install fake game calls, load a small glove file and set up a tracked head and two hands, then
// draw a frame and inspect the triangles and log text it leaves behind. Fakes and tests share
// g_game, which SetUp restores, so a test changes it after SetUp and before drawing. The joint log
// tests add a fake joint reader and run in a child process.
struct PlaceCase {
    const char* what;
    Vec3 palm; // metres from the eyes, the player facing +z like the captain
    float ahead, right, up;
};

TEST(FlatGlovePlace, AFreeGloveGoesOntoTheCaptainsBody) {
    const Vec3 head{0.0f, 1.6f, 0.0f};
    // Across the floor a metre of reach is 11.4 units: 0.3 m gives 3.42 and 0.5 m gives 5.7.
    // Facing +z, right is -x. A palm 0.1 m ahead at eye height would land at 1.14, inside the
    // head, and is pushed out to 6.196; one behind the back is brought to 2.6 in front.
    const PlaceCase cases[] = {
        {"a palm 1 m below the eyes, 0.3 m ahead", {0.0f, -1.0f, 0.3f}, 3.42f, 0.0f, 3.5411766f},
        {"a palm at the eyes 0.1 m ahead goes in front of the face", {0.0f, 0.0f, 0.1f}, 6.196152f, 0.0f, 13.6f},
        {"a palm at the feet", {0.0f, -1.7f, 0.5f}, 5.7f, 0.0f, 1.0f},
        {"0.12 m over the eyes, beside the head", {-0.5f, 0.12f, 0.0f}, 0.0f, 5.7f, 17.6f},
        {"high above the eyes", {0.0f, 0.9f, 0.3f}, 3.42f, 0.0f, 22.0f},
        {"a low palm behind the back comes round the body", {0.0f, -1.0f, -0.5f}, 2.6f, 0.0f, 3.5411766f},
    };
    for (const PlaceCase& c : cases) {
        const CaptainOffset o = bw_coop_glove_place_on_captain(head + c.palm, head, 0.0f, 0.0f);
        EXPECT_NEAR(o.ahead, c.ahead, 1e-3) << c.what;
        EXPECT_NEAR(o.right, c.right, 1e-3) << c.what;
        EXPECT_NEAR(o.up, c.up, 1e-3) << c.what;
    }
}

TEST(FlatGlovePlace, TheHeightFollowsThePalmsHeightOverTheEyesPieceByPiece) {
    const struct {
        // The rows hold the bends of the curve, points between them and a point beyond each end.
        // For example -0.495 is midway between -0.75 and -0.24, so its height is midway between
        // 4.6 and 9.0, which is 6.8. Past the ends the height stays at 1 or 22.
        float f, k;
    } rows[] = {{-2.0f, 1.0f},   {-1.6f, 1.0f}, {-0.75f, 4.6f}, {-0.495f, 6.8f}, {-0.24f, 9.0f},
                {-0.12f, 11.3f}, {0.0f, 13.6f}, {0.12f, 17.6f}, {0.5f, 22.0f},   {2.0f, 22.0f}};
    for (const auto& r : rows) {
        // Far to the side, clear of the shoulders and the body.
        const CaptainOffset o = bw_coop_glove_place_on_captain({-0.7f, r.f, 0.0f}, {}, 0.0f, 0.0f);
        EXPECT_NEAR(o.up, r.k, 1e-3) << r.f;
    }
}

TEST(FlatGlovePlace, ReachIsLimitedAndTheRoomsYawAndTheCaptainsFacingTurnTheOffset) {
    // Two metres would be 22.8 units at 11.4 a metre, so the reach is cut to 9.1. The limit is
    // measured across the floor, from ahead and right without the height.
    const CaptainOffset side = bw_coop_glove_place_on_captain({-2.0f, -0.6f, 0.0f}, {}, 0.0f, 0.0f);
    EXPECT_NEAR(std::hypot(side.ahead, side.right), 9.1f, 1e-3);
    EXPECT_NEAR(side.right, 9.1f, 1e-3);
    // The room turned a quarter by the mapping, the captain facing +x: a
    // palm ahead in the room is ahead of the captain.
    const float quarter = 1.5707964f;
    // The two quarter turns cancel out, so the result is that of an unturned palm 0.3 m ahead: 0.3
    // * 11.4 = 3.42.
    const CaptainOffset turned = bw_coop_glove_place_on_captain({0.0f, -1.0f, 0.3f}, {}, quarter, quarter);
    EXPECT_NEAR(turned.ahead, 3.42f, 1e-3);
    EXPECT_NEAR(turned.right, 0.0f, 1e-3);
}

TEST(FlatGloveSize, FarFromTheCameraTheGloveGrowsUpToTwiceLifeSize) {
    float fov = 45.0f;
    // The factor is twice the tangent of half the angle, so distance times factor is the height of
    // the view there. The angle goes in by pointer because it is also limited in place to 10..120
    // degrees, as the narrow and wide cases below check.
    const float factor = bw_coop_view_height_factor(&fov);
    EXPECT_NEAR(factor, 0.8284271f, 1e-5);
    EXPECT_EQ(bw_coop_glove_life_scale(500.0f, 10.0f, factor), 2.0f);
    EXPECT_EQ(bw_coop_glove_life_scale(1.0f, 10.0f, factor), 1.0f);
    EXPECT_EQ(bw_coop_glove_life_scale(50.0f, 10.0f, factor), 1.0f);
    // At 150 units the view is 150 * 0.828 = 124.3 units high and 1.9 units fill 0.0153 of it.
    // Bringing that up to 0.025 takes a scale of 1.635. The same sum gives 0.55 at 50 units and
    // 5.45 at 500, which are held to 1 and 2.
    EXPECT_NEAR(bw_coop_glove_life_scale(150.0f, 10.0f, factor), 0.025f / (1.9f / (150.0f * factor)), 1e-4);
    float narrow = 5.0f, wide = 150.0f;
    EXPECT_FLOAT_EQ(bw_coop_view_height_factor(&narrow), 0.17497733f);
    EXPECT_EQ(narrow, 10.0f);
    EXPECT_NEAR(bw_coop_view_height_factor(&wide), 2.0f * std::tan(1.0471976f), 1e-5);
    EXPECT_EQ(wide, 120.0f);
}

TEST(FlatGloveLight, TheFixedLightShadesEachVertexOfEachGroup) {
    const Vec3 light{0.30039078f, 0.8511072f, 0.4305601f};
    // The length of the normal must not matter: three times the light's direction still gives the
    // full 0.62 + 0.46 = 1.08. Facing away leaves the base 0.46, and a normal of no length is
    // shaded as if it pointed straight up.
    EXPECT_NEAR(bw_coop_flat_shade(light * 3.0f), 1.08f, 1e-5);
    EXPECT_NEAR(bw_coop_flat_shade(light * -1.0f), 0.46f, 1e-6);
    EXPECT_NEAR(bw_coop_flat_shade({0, 0, 0}), 0.8511072f * 0.62f + 0.46f, 1e-6);

    GloveDrawVertex v[2] = {};
    v[0].position[0] = 1.0f;
    v[0].normal[1] = 1.0f;
    v[1].normal[1] = -1.0f;
    const uint16_t indices[3] = {0, 1, 0};
    GloveMesh mesh;
    mesh.vertices = v;
    mesh.vertexCount = 2;
    mesh.ranges[0] = {indices, 0, 0xFFFFFFFF}; // no indices: left out
    mesh.ranges[1] = {indices, 3, 0xC2180EFF};
    mesh.rangeCount = 2;
    // The other entries keep their defaults. Negating both y and z is a half turn about x, so the
    // normal that pointed up points down in the world and the other way round.
    mesh.modelToWorld.m[0][3] = 10.0f; // moved 10 along x, turned upside down about x
    mesh.modelToWorld.m[1][1] = mesh.modelToWorld.m[2][2] = -1.0f;
    FlatGloveTriangles out;
    bw_coop_light_flat_glove(mesh, &out);
    ASSERT_EQ(out.groups.size(), 1u);
    EXPECT_EQ(out.groups[0].range, 1u);
    EXPECT_EQ(out.groups[0].indexCount, 3u);
    ASSERT_EQ(out.vertices.size(), 2u) << "each vertex lit once";
    EXPECT_EQ(out.indices, (std::vector<uint32_t>{0, 1, 0}));
    EXPECT_EQ(out.vertices[0].position[0], 11.0f);
    // The first vertex's normal now points down: the least shade, 0.46.
    EXPECT_EQ(out.vertices[0].colour[0], uint8_t(194 * 0.46f));
    // This is 0.988, so the red byte is 194 * 0.988 = 191.6, cut to 191. Colours are cut down, not
    // rounded, and the expected values use the same cast.
    const float up = 0.8511072f * 0.62f + 0.46f;
    EXPECT_EQ(out.vertices[1].colour[0], uint8_t(std::min(255.0f, 194 * up)));
    EXPECT_EQ(out.vertices[1].colour[1], uint8_t(24 * up));
    EXPECT_EQ(out.vertices[1].colour[3], 255);
}

// Four posed vertices, the first three shaded by the light straight on.
struct SmallMesh {
    GloveDrawVertex v[4] = {};
    GloveMesh mesh;
    SmallMesh() {
        const Vec3 light{0.30039078f, 0.8511072f, 0.4305601f};
        // All four normals point straight at the light, so shading is the same everywhere. The x
        // position equals the vertex number, which lets a test tell from an output vertex where it
        // came from.
        for (int i = 0; i < 4; ++i) {
            v[i].position[0] = float(i);
            light.store(v[i].normal);
        }
        // The mesh points into this object's own array, so use the object where it was made: a
        // copy's mesh would still point at the first object's vertices.
        mesh.vertices = v;
        mesh.vertexCount = 4;
    }
};

TEST(FlatGloveLight, AVertexInTwoGroupsIsListedInEachWithItsGroupsColour) {
    SmallMesh m;
    // Vertices 1 and 2 are in both groups. Colour is stored per output vertex, so they must be
    // listed twice, and four posed vertices become six.
    const uint16_t red[3] = {2, 0, 1}, blue[3] = {1, 3, 2};
    m.mesh.ranges[0] = {red, 3, 0xFF0000FF};
    m.mesh.ranges[1] = {blue, 3, 0x0000FFFF};
    m.mesh.rangeCount = 2;
    FlatGloveTriangles out;
    bw_coop_light_flat_glove(m.mesh, &out);
    ASSERT_EQ(out.groups.size(), 2u);
    ASSERT_EQ(out.vertices.size(), 6u);
    // Each group's vertices in the posed mesh's order, its corners as they were.
    EXPECT_EQ(out.sources, (std::vector<uint16_t>{0, 1, 2, 1, 2, 3}));
    for (size_t g = 0; g < 2; ++g) {
        const uint16_t* want = g ? blue : red;
        const FlatGloveGroup& group = out.groups[g];
        EXPECT_EQ(group.vertexCount, 3u);
        EXPECT_EQ(group.indexCount, 3u);
        for (uint32_t i = 0; i < 3; ++i) {
            // The indices count from the start of the whole vertex list, not from the group's
            // first vertex. Full red or blue times 1.08 would be 275, so the 255 below also checks
            // the upper limit.
            const FlatGloveVertex& v = out.vertices[out.indices[group.firstIndex + i]];
            EXPECT_EQ(v.position[0], float(want[i])) << g << " " << i;
            EXPECT_EQ(v.colour[g ? 2 : 0], 255) << g << " " << i;
            EXPECT_EQ(v.colour[g ? 0 : 2], 0) << g << " " << i;
        }
    }
}

TEST(FlatGloveLight, TheLayoutIsKeptWhileTheRangesStayAndBuiltAnewWhenTheyChange) {
    SmallMesh m;
    const uint16_t first[6] = {0, 1, 2, 2, 1, 3}, other[3] = {3, 2, 1};
    m.mesh.ranges[0] = {first, 6, 0};
    m.mesh.rangeCount = 1;
    FlatGloveTriangles out;
    bw_coop_light_flat_glove(m.mesh, &out);
    // The addresses are kept just to be compared after the next call. If they are unchanged, the
    // lists were reused and the lighting wrote over the vertices in place.
    const uint32_t* indices = out.indices.data();
    const FlatGloveVertex* vertices = out.vertices.data();
    // The next frame: the glove moved 5 along x, its fingers bent.
    m.mesh.modelToWorld.m[0][3] = 5.0f;
    m.v[3].position[1] = 2.0f;
    bw_coop_light_flat_glove(m.mesh, &out);
    EXPECT_EQ(out.indices.data(), indices) << "the indices are not built again";
    EXPECT_EQ(out.vertices.data(), vertices) << "nor the vertex list allocated again";
    ASSERT_EQ(out.vertices.size(), 4u);
    EXPECT_EQ(out.vertices[3].position[0], 8.0f);
    EXPECT_EQ(out.vertices[3].position[1], 2.0f);
    EXPECT_EQ(out.vertices[0].colour[0], uint8_t(194 * 1.08f))
        << "no colour of its own: the glove's red, 0xC2, lit straight on";

    // The cases share one output and run in order, so each starts from the layout the one before
    // it left. In the last, index 3 is out of range for three vertices; the whole group goes, not
    // just the triangle that holds it.
    const struct {
        const char* what;
        GloveDrawRange range;
        uint32_t vertexCount;
        size_t vertices, corners;
    } changes[] = {
        {"other indices", {other, 3, 0}, 4, 3, 3},
        {"fewer of the same", {first, 3, 0}, 4, 3, 3},
        {"an index past the vertices leaves the group out", {first, 6, 0}, 3, 0, 0},
    };
    for (const auto& c : changes) {
        m.mesh.ranges[0] = c.range;
        m.mesh.vertexCount = c.vertexCount;
        bw_coop_light_flat_glove(m.mesh, &out);
        EXPECT_EQ(out.vertices.size(), c.vertices) << c.what;
        EXPECT_EQ(out.indices.size(), c.corners) << c.what;
        EXPECT_EQ(out.groups.size(), c.corners ? 1u : 0u) << c.what;
    }
}

// Each corner of each group as lit on its own: the glove's picture.
FlatGloveVertex lit_corner(const GloveMesh& mesh, const GloveDrawVertex& v, uint32_t colour) {
    // A plain reference to compare the real lighting with, one corner at a time and with nothing
    // shared or kept. Positions take the full matrix, normals its 3 x 3 part alone, so moving the
    // glove does not change its shade.
    const pcvr::Mat34& m = mesh.modelToWorld;
    const Vec3 w = eyemath::apply(m, Vec3::of(v.position));
    const float shade = bw_coop_flat_shade(eyemath::apply_rotation(m, Vec3::of(v.normal)));
    const float rgb[3] = {float(colour >> 24), float((colour >> 16) & 0xFF), float((colour >> 8) & 0xFF)};
    FlatGloveVertex o{{w.x, w.y, w.z}, {0, 0, 0, 255}};
    for (int k = 0; k < 3; ++k) o.colour[k] = uint8_t(std::min(255.0f, rgb[k] * shade));
    return o;
}

TEST(FlatGloveLight, EveryCornerDrawsAsItWouldLitOnItsOwn) {
    // Groups longer than a run of lit vertices, sharing vertices, one normal
    // of no length; the glove turned, grown and moved.
    constexpr int kVertices = 300;
    std::vector<GloveDrawVertex> v(kVertices);
    for (int i = 0; i < kVertices; ++i) {
        v[size_t(i)].position[0] = float(i % 17) * 0.3f, v[size_t(i)].position[1] = float(i / 17) * 0.2f;
        v[size_t(i)].position[2] = float(i % 5) - 2.0f;
        v[size_t(i)].normal[0] = std::cos(float(i)), v[size_t(i)].normal[1] = std::sin(float(i) * 0.7f);
        v[size_t(i)].normal[2] = float(i % 3) - 1.0f;
    }
    v[7].normal[0] = v[7].normal[1] = v[7].normal[2] = 0.0f;
    std::vector<uint16_t> groups[3];
    for (int t = 0; t < 200; ++t) {
        // The remainder keeps a + 2 within the 300 vertices. Triangles go to the three groups in
        // turn, 67, 67 and 66 of them, so neighbouring groups use many of the same vertices.
        const int a = (t * 11) % (kVertices - 2);
        groups[t % 3].insert(groups[t % 3].end(), {uint16_t(a), uint16_t(a + 2), uint16_t(a + 1)});
    }
    GloveMesh mesh;
    mesh.vertices = v.data();
    mesh.vertexCount = kVertices;
    const uint32_t colours[3] = {0, 0x20FF80FF, 0xFFFFFFFF};
    for (int g = 0; g < 3; ++g) mesh.ranges[g] = {groups[g].data(), uint32_t(groups[g].size()), colours[g]};
    mesh.rangeCount = 3;
    const float c = std::cos(0.6f) * 7.5f, s = std::sin(0.6f) * 7.5f;
    // A turn of 0.6 about y with a scale of 7.5. The scaled normals are no longer of unit length,
    // which the shading has to even out.
    mesh.modelToWorld = {{{c, 0.0f, s, 120.0f}, {0.0f, 7.5f, 0.0f, -4.0f}, {-s, 0.0f, c, 33.0f}}};
    FlatGloveTriangles out;
    // The second pass differs in the matrix alone, so it checks the path that keeps the layout
    // from the first.
    for (int frame = 0; frame < 2; ++frame) {
        bw_coop_light_flat_glove(mesh, &out);
        ASSERT_EQ(out.groups.size(), 3u);
        for (uint32_t g = 0; g < 3; ++g) {
            const FlatGloveGroup& group = out.groups[g];
            ASSERT_EQ(group.indexCount, groups[g].size());
            EXPECT_GT(group.vertexCount, 64u) << "more than one run";
            const uint32_t colour = colours[g] ? colours[g] : kFlatGloveColour;
            for (uint32_t i = 0; i < group.indexCount; ++i) {
                const FlatGloveVertex want = lit_corner(mesh, v[groups[g][i]], colour);
                const FlatGloveVertex& got = out.vertices[out.indices[group.firstIndex + i]];
                // Compared byte for byte, so the positions must agree to the last bit. A change to
                // the order of the sums in the lighting can fail here even where the picture looks
                // the same.
                ASSERT_EQ(std::memcmp(&got, &want, sizeof want), 0)
                    << "frame " << frame << " group " << g << " corner " << i;
            }
        }
        mesh.modelToWorld.m[1][3] += 9.0f; // the next frame, the glove raised
    }
}

// The game's side of a frame.
struct GameFakes {
    bool captain = true;
    Vec3 feet{100.0f, 0.0f, 200.0f};
    pcvr::Mat34 view = pcvr::kIdentity34;
    float fov = 45.0f;
    // What each hand holds, left first; -1 is an empty hand.
    int32_t held[2] = {-1, -1};
    int viewSetUps = 0;
    std::vector<FlatGloveTriangles> drawn;
};
GameFakes g_game;

bool fakeCaptain(FlatGloveScene* s) {
    if (!g_game.captain) return false;
    s->feet = g_game.feet;
    s->facing = 0.0f;
    return true;
}
void fakeView(FlatGloveScene* s) {
    ++g_game.viewSetUps;
    s->view = g_game.view;
    s->fovDegrees = g_game.fov;
}
int32_t fakeHeld(int hand) { return g_game.held[hand]; }
// Stores a copy, so a test can look at the triangles after the frame has returned and compare one
// frame with another.
void fakeDraw(const pcvr::Mat34&, const FlatGloveTriangles& t) { g_game.drawn.push_back(t); }
const char* fakeName(int) { return "Kestor"; }

class FlatGlovesFrame : public testing::Test {
protected:
    void SetUp() override {
        bw_vr_state_reset_for_tests();
        bw_vr_set_backend(pcvr::Backend::Emulated);
        bw_coop_flat_gloves_reset_for_tests();
        g_game = GameFakes{};
        // The camera 50 units behind the captain, looking along +z.
        g_game.view.m[0][3] = -100.0f;
        g_game.view.m[2][3] = -150.0f;
        const FlatGloveCalls calls{fakeCaptain, fakeView, fakeHeld, fakeDraw, fakeName, nullptr};
        bw_coop_set_flat_glove_calls(&calls);
        const std::vector<uint8_t> bytes = zbtest::glove::write(zbtest::glove::minimal_file());
        const auto path = dir_.write("gloves.bin", bytes.data(), bytes.size());
        // The variable is set until SetUp returns, so the model has to be loaded within it. The
        // reset before the load drops whatever an earlier test had loaded.
        const zbtest::ScopedEnv env("ZIBBET_VR_GLOVE_MODEL", path.string());
        bw_play_glove_model_reset_for_tests();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(bw_play_glove_model_ready());
        testing::internal::GetCapturedStdout();
        // The room mapped onto the world at the captain, 10 units a metre.
        pcvr::WorldMapping* map = bw_vr_world_mapping();
        map->mapped = 1;
        map->unitsPerMetre = 10.0f;
        map->yaw = 0.0f;
        // With 10 units a metre the eyes at 1.6 m map to y = -16 + 16 = 0, level with the
        // captain's feet. A palm's real place is therefore well below its place on the captain,
        // and the tests can tell the two apart.
        map->origin = {100.0f, -16.0f, 200.0f};
        pcvr::FrameState* f = bw_vr_frame();
        f->head.tracked = true;
        f->head.pose = pcvr::kIdentity34;
        f->head.pose.m[1][3] = 1.6f;
        for (int hand = 0; hand < 2; ++hand) {
            f->hands[hand].connected = true;
            f->hands[hand].grip.tracked = true;
            f->hands[hand].grip.pose = pcvr::kIdentity34;
            f->hands[hand].grip.pose.m[0][3] = hand ? 0.3f : -0.3f;
            f->hands[hand].grip.pose.m[1][3] = 0.8f;
            f->hands[hand].grip.pose.m[2][3] = 0.3f;
        }
    }
    void TearDown() override {
        bw_coop_set_flat_glove_calls(nullptr);
        bw_play_glove_model_reset_for_tests();
        bw_vr_state_reset_for_tests();
    }
    std::string drawFrame() {
        testing::internal::CaptureStdout();
        bw_coop_draw_flat_gloves();
        return testing::internal::GetCapturedStdout();
    }
    // The palm's room position through the glove frame.
    static Vec3 palm(int hand) {
        // The frame's last column is the palm's offset in the grip's space; the grip pose then
        // carries it into the room.
        pcvr::Mat34 glove = pcvr::kIdentity34;
        bw_play_glove_frame(glove, hand);
        const pcvr::Mat34& grip = bw_vr_frame()->hands[hand].grip.pose;
        Vec3 p;
        for (int r = 0; r < 3; ++r)
            p[r] = grip.m[r][0] * glove.m[0][3] + grip.m[r][1] * glove.m[1][3] + grip.m[r][2] * glove.m[2][3] +
                   grip.m[r][3];
        return p;
    }
    // The tests take the first corner of the first triangle as the point that lands on the wanted
    // place, which relies on how the small glove file is made.
    static Vec3 first(const FlatGloveTriangles& t) {
        const FlatGloveVertex& v = t.vertices[t.indices[0]];
        return {v.position[0], v.position[1], v.position[2]};
    }
    // An edge length does not depend on where the glove stands or how it is turned, so comparing
    // two of them gives the change in scale.
    static float firstEdge(const FlatGloveTriangles& t) {
        const FlatGloveVertex& a = t.vertices[t.indices[0]];
        const FlatGloveVertex& b = t.vertices[t.indices[1]];
        return std::hypot(b.position[0] - a.position[0], b.position[1] - a.position[1], b.position[2] - a.position[2]);
    }
    zbtest::TempDir dir_;
};

TEST_F(FlatGlovesFrame, BothFreeGlovesStandOnTheCaptainAndLogTheirPlaceOnce) {
    const std::string log = drawFrame();
    ASSERT_EQ(g_game.drawn.size(), 2u);
    EXPECT_EQ(g_game.viewSetUps, 1);
    for (int hand = 0; hand < 2; ++hand) {
        const Vec3 head{0.0f, 1.6f, 0.0f};
        const CaptainOffset o = bw_coop_glove_place_on_captain(palm(hand), head, 0.0f, 0.0f);
        // The captain faces +z, so ahead adds to z and right takes away from x.
        const Vec3 want = g_game.feet + Vec3{-o.right, o.up, o.ahead};
        const Vec3 got = first(g_game.drawn[size_t(hand)]);
        EXPECT_NEAR(got.x, want.x, 1e-3) << hand;
        EXPECT_NEAR(got.y, want.y, 1e-3) << hand;
        EXPECT_NEAR(got.z, want.z, 1e-3) << hand;
    }
    EXPECT_NE(log.find("[VR coop] flat gloves: left hand at right "), std::string::npos) << log;
    EXPECT_NE(log.find("[VR coop] flat gloves: right hand at right "), std::string::npos) << log;
    EXPECT_NE(log.find(" of Kestor, "), std::string::npos) << log;
    EXPECT_NE(log.find("(fov 45), 1.0 times life size (your palm "), std::string::npos) << log;
    // The second frame logs nothing but still draws: the count goes from two gloves to four.
    EXPECT_EQ(drawFrame(), "") << "the next placement line waits 30 s";
    EXPECT_EQ(g_game.drawn.size(), 4u);
}

TEST_F(FlatGlovesFrame, AGloveHoldingAZibbiStaysAtItsRealPlaceAndFarAwayItGrows) {
    // Only the right hand holds something, so the left glove keeps its place on the captain. The
    // right one is expected at the mapping's origin plus the palm in metres times 10.
    g_game.held[1] = 2;
    const std::string near = drawFrame();
    ASSERT_EQ(g_game.drawn.size(), 2u);
    const Vec3 p = palm(1);
    const Vec3 want = Vec3{100.0f, -16.0f, 200.0f} + p * 10.0f;
    const Vec3 got = first(g_game.drawn[1]);
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.z, want.z, 1e-3);
    EXPECT_NE(near.find(" of Kestor (holding a Zibbet: its real place), "), std::string::npos) << near;
    const float lifeEdge = firstEdge(g_game.drawn[0]);
    // Player 2's camera 500 units away: twice life size.
    g_game.view.m[2][3] = 300.0f;
    g_game.drawn.clear();
    drawFrame();
    ASSERT_EQ(g_game.drawn.size(), 2u);
    EXPECT_NEAR(firstEdge(g_game.drawn[0]), 2.0f * lifeEdge, 1e-3 * lifeEdge);
}

TEST_F(FlatGlovesFrame, NothingIsDrawnWithoutItsPreconditions) {
    struct Case {
        const char* what;
        void (*change)();
    } cases[] = {
        {"no VR", [] { bw_vr_set_backend(pcvr::Backend::Flat); }},
        {"the world not mapped", [] { bw_vr_world_mapping()->mapped = 0; }},
        {"the head not tracked", [] { bw_vr_frame()->head.tracked = false; }},
        {"no captain or no player 2's camera", [] { g_game.captain = false; }},
        {"the headset player more than 2 m from his captain", [] { bw_vr_frame()->head.pose.m[0][3] = 2.1f; }},
    };
    for (const Case& c : cases) {
        // Run again for each case so that one precondition alone is broken at a time.
        SetUp();
        c.change();
        EXPECT_EQ(drawFrame(), "") << c.what;
        EXPECT_TRUE(g_game.drawn.empty()) << c.what;
        // The view must not even be asked for: the conditions are checked before player 2's camera
        // is set up.
        EXPECT_EQ(g_game.viewSetUps, 0) << c.what;
    }
    SetUp();
    // Each hand fails for its own reason, one untracked and the other not connected, so both
    // checks are needed to leave nothing drawn.
    bw_vr_frame()->hands[0].grip.tracked = false;
    bw_vr_frame()->hands[1].connected = false;
    drawFrame();
    EXPECT_TRUE(g_game.drawn.empty()) << "a hand not tracked or not active is skipped";
    SetUp();
    bw_vr_frame()->head.pose.m[0][3] = 1.9f;
    drawFrame();
    EXPECT_EQ(g_game.drawn.size(), 2u) << "1.9 m away is near enough";
}

// A joint at `at` in the world, its frame the world's, with a box of
// `half` round its origin (none where half < 0).
CaptainJoint joint_at(const char* name, const Vec3& at, float half) {
    CaptainJoint j;
    j.name = name;
    j.world = pcvr::kIdentity34;
    pcvr::set_column(j.world, 3, at);
    // A negative half puts the low corner above the high one, and such an inside-out box counts as
    // no box.
    j.boxMin = {-half, -half, -half};
    j.boxMax = {half, half, half};
    return j;
}

TEST(FlatGloveJointLog, EachJointFromTheFeetInTheCaptainsFrameThenEachBoxedJointsExtent) {
    FlatGloveScene scene;
    scene.feet = {100.0f, 5.0f, 200.0f};
    scene.facing = 0.0f; // ahead +z, right -x
    // Measured from feet at (100, 5, 200): the hand is 12 - 5 = 7 high, 1.5 ahead and 100 - 97 = 3
    // across. Its box of 0.5 each way then gives 6.5..7.5, 1.0..2.0 and 2.5..3.5.
    const std::vector<CaptainJoint> joints = {
        joint_at("hip", {100.0f, 11.0f, 200.0f}, 1.0f),
        joint_at("?", {98.0f, 15.0f, 203.0f}, -1.0f), // no box: only in the first line
        joint_at("hand", {97.0f, 12.0f, 201.5f}, 0.5f),
    };
    EXPECT_EQ(bw_coop_joint_log(scene, "Kestor", joints),
              "[VR coop] joints of Kestor's model (height, ahead, across from his feet, units):"
              " hip(6.0 0.0 0.0) ?(10.0 3.0 2.0) hand(7.0 1.5 3.0)\n"
              "[VR coop] joints' geometry (height low..high, ahead low..high, across low..high):"
              " hip(5.0..7.0 -1.0..1.0 -1.0..1.0) hand(6.5..7.5 1.0..2.0 2.5..3.5)\n");

    // A quarter turn: the captain faces +x, his right is +z.
    scene.facing = 1.5707964f;
    // With ahead now +x and right +z, an offset of (4, 0, 2) from the feet reads as 0 high, 4
    // ahead and 2 across.
    const std::string turned = bw_coop_joint_log(scene, "Kestor", {joint_at("hand", {104.0f, 5.0f, 202.0f}, -1.0f)});
    EXPECT_NE(turned.find(" hand(0.0 4.0 2.0)\n"), std::string::npos) << turned;

    // Forty joints a line at most.
    std::vector<CaptainJoint> many(45, joint_at("j", {100.0f, 5.0f, 200.0f}, 1.0f));
    const std::string capped = bw_coop_joint_log(scene, "Kestor", many);
    const size_t firstLineEnd = capped.find('\n');
    // Entries are counted on either side of the first line break, as the limit of 40 holds for
    // each of the two lines and not for both together.
    size_t perLine[2] = {0, 0};
    for (size_t at = capped.find(" j("); at != std::string::npos; at = capped.find(" j(", at + 1))
        ++perLine[at > firstLineEnd ? 1 : 0];
    EXPECT_EQ(perLine[0], 40u);
    EXPECT_EQ(perLine[1], 40u);
}

std::vector<CaptainJoint> g_joints;
bool g_hasModel = true;
int g_jointReads = 0;
bool fakeJoints(std::vector<CaptainJoint>* out) {
    // Failed reads are counted too, so a test can tell whether the joints were asked for again.
    ++g_jointReads;
    if (!g_hasModel) return false;
    *out = g_joints;
    return true;
}

// The switch is read once a run: each case runs again in a fresh process of
// this program, which has it from its first frame.
class FlatGloveJointFrames : public FlatGlovesFrame {
protected:
    void SetUp() override {
        FlatGlovesFrame::SetUp();
        // The base SetUp installs the calls without a joint reader; this replaces them with a set
        // that has one. The hip stands 6 units over the feet, which gives the 6.0 the test looks
        // for.
        const FlatGloveCalls calls{fakeCaptain, fakeView, fakeHeld, fakeDraw, fakeName, fakeJoints};
        bw_coop_set_flat_glove_calls(&calls);
        g_joints = {joint_at("hip", {100.0f, 6.0f, 200.0f}, 1.0f)};
        g_hasModel = true;
        g_jointReads = 0;
    }
    // False in the program's own run, which has the case's fresh run do it.
    static bool inFreshRun() {
        // The parent starts the child with the switch set, checks that it passed and returns
        // false, so the test's body runs in the child alone.
        if (zbtest::is_child()) return true;
        zbtest::ChildOptions options;
        options.env["BRIMWATER_COOP_JOINTS"] = "1";
        const zbtest::ChildResult r = zbtest::run_this_case(options);
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        return false;
    }
    static size_t count(const std::string& log, const char* what) {
        size_t n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(FlatGloveJointFrames, TheJointLogComesOnceARun) {
    if (!inFreshRun()) return;
    g_hasModel = false;
    EXPECT_EQ(count(drawFrame(), "joints of"), 0u) << "no model yet: asked again later";
    g_hasModel = true;
    const std::string first = drawFrame();
    EXPECT_EQ(count(first, "[VR coop] joints of Kestor's model"), 1u) << first;
    EXPECT_EQ(count(first, "[VR coop] joints' geometry"), 1u) << first;
    EXPECT_EQ(count(first, " hip(6.0 0.0 0.0)"), 1u) << first;
    EXPECT_EQ(count(drawFrame(), "joints of"), 0u) << "never again";
    // One read that found no model and one that succeeded. The third frame did not ask, and all
    // three frames drew two gloves, hence six.
    EXPECT_EQ(g_jointReads, 2);
    EXPECT_EQ(g_game.drawn.size(), 6u) << "the gloves are drawn on every frame all the same";

    // A model without joint data sets the flag too, and logs nothing.
    bw_coop_flat_gloves_reset_for_tests();
    g_joints.clear();
    EXPECT_EQ(count(drawFrame(), "joints"), 0u);
    // Joints are back but must stay unlogged: a successful read ends the asking even when its list
    // was empty, unlike the failed read at the start of the test.
    g_joints = {joint_at("hip", {100.0f, 6.0f, 200.0f}, 1.0f)};
    EXPECT_EQ(count(drawFrame(), "joints"), 0u);
}

} // namespace flat_gloves_test
