// The hand camera's drawing arithmetic: the model's mesh and placement, the
// overlays' smooth values, the photo's frustum and the live view's cells.
#include <gtest/gtest.h>

#include <cmath>

#include "pc_port/photo/camera_model.h"
#include "pc_port/photo/camera_overlays.h"
#include "pc_port/photo/live_view.h"
#include "pc_port/photo/photo_capture.h"

namespace {

// Each part is a grid of 13 rings by 25 vertices, 325 in all, so eleven parts give 3575. Its 12 x
// 24 quads take six indices each, which makes 1728 indices or 576 triangles, and 11 x 576 = 6336.
// A change to the ring or segment count moves all these numbers and the pole index 12 * 25 in the
// next test.
TEST(CameraModel, ElevenPartsOf1728IndicesEach) {
    const CameraMesh mesh = bw_photo_camera_mesh();
    EXPECT_EQ(mesh.vertices.size(), 3575u);
    EXPECT_EQ(mesh.indices.size() / 3, 6336u);
    for (int i = 0; i < kCameraPartCount; ++i) {
        EXPECT_EQ(mesh.parts[i].firstIndex, uint32_t(1728 * i)) << i;
        EXPECT_EQ(mesh.parts[i].indexCount, 1728u) << i;
    }
    // ASSERT stops at the first bad index; EXPECT would print a failure for each of up to 19008
    // indices.
    for (uint16_t index : mesh.indices) ASSERT_LT(index, mesh.vertices.size());
    // The body is red, every part opaque.
    EXPECT_EQ(mesh.vertices[0].colour, 0xD23A2EFFu);
    // Colours are packed with red in the top byte and alpha in the lowest, so the mask picks out
    // the alpha.
    for (const CameraVertex& v : mesh.vertices) ASSERT_EQ(v.colour & 0xFF, 0xFFu);
}

TEST(CameraModel, NormalsAreUnitAndPolesPointAlongZ) {
    const CameraMesh mesh = bw_photo_camera_mesh();
    for (const CameraVertex& v : mesh.vertices) {
        const float len = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
        ASSERT_NEAR(len, 1.0f, 1e-4f);
    }
    // Ring 0 is the -z pole of the body, ring 12 its +z pole.
    EXPECT_NEAR(mesh.vertices[0].normal[2], -1.0f, 1e-4f);
    EXPECT_NEAR(mesh.vertices[12 * 25].normal[2], 1.0f, 1e-4f);
    // The body's -z pole lies 0.014 before z 0.02, at 0.006.
    EXPECT_NEAR(mesh.vertices[0].position[2], 0.02f - 0.014f, 1e-6f);
}

struct PlacementCase {
    const char* name;
    CameraWhere where;
    float yaw;
    float scale;
};

// The matrix is row-major with the translation in m[3], m[7] and m[11]. Position goes through the
// mapping as origin plus metres times units: 100 + 0.2 x 10 = 102, 5 + 1.4 x 10 = 19, -40 - 0.3 x
// 10 = -43. A holstered camera is drawn at 0.85 of its size, 8.5 instead of 10, yet its
// translation is the same, because it shrinks about its own origin.
TEST(CameraModel, MatrixScalesAboutTheCameraAndMapsIntoTheWorld) {
    const PlacementCase cases[] = {
        {"held", CameraWhere::InHand, 0, 10},
        {"holstered", CameraWhere::Holstered, 0, 8.5f},
    };
    pcvr::Mat34 pose = pcvr::kIdentity34;
    pcvr::set_column(pose, 3, {0.2f, 1.4f, -0.3f});
    for (const PlacementCase& c : cases) {
        pcvr::WorldMapping w;
        w.mapped = 1;
        w.unitsPerMetre = 10;
        w.yaw = c.yaw;
        w.origin = {100, 5, -40};
        float m[16];
        bw_photo_camera_model_matrix(pose, c.where, w, m);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i * 4 + j], i == j ? c.scale : 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR(m[3], 102, 1e-4f) << c.name;
        EXPECT_NEAR(m[7], 19, 1e-4f) << c.name;
        EXPECT_NEAR(m[11], -43, 1e-4f) << c.name;
        EXPECT_EQ(m[15], 1.0f);
    }
}

// m[0], m[4] and m[8] form the first column, which is where the camera's x axis ends up. One unit
// a metre keeps the scale at 1, so the column shows the turn alone: (cos 90, 0, -sin 90) = (0, 0,
// -1).
TEST(CameraModel, AQuarterTurnYawTakesTheCameraXToWorldMinusZ) {
    pcvr::WorldMapping w;
    w.mapped = 1;
    w.unitsPerMetre = 1;
    w.yaw = pcvr::kPi / 2;
    float m[16];
    bw_photo_camera_model_matrix(pcvr::kIdentity34, CameraWhere::InHand, w, m);
    EXPECT_NEAR(m[0], 0, 1e-6f);
    EXPECT_NEAR(m[4], 0, 1e-6f);
    EXPECT_NEAR(m[8], -1, 1e-6f);
}

TEST(CameraModel, TheScreensFirstCornerFollowsTheModel) {
    pcvr::WorldMapping w;
    w.unitsPerMetre = 10;
    w.origin = {1, 2, 3};
    pcvr::Mat34 pose = pcvr::kIdentity34;
    pcvr::set_column(pose, 3, {0.5f, 1, 0});
    float m[16];
    bw_photo_camera_model_matrix(pose, CameraWhere::InHand, w, m);
    // With an unturned pose the off-diagonal terms are zero, so each axis is its diagonal times
    // the corner plus the translation. For x that is 1 + 10 x (0.5 - 0.031) = 5.69.
    const float* c = kCameraScreenCorners[0];
    EXPECT_NEAR(m[0] * c[0] + m[3], 1 + 10 * (0.5f - 0.031f), 1e-4f);
    EXPECT_NEAR(m[5] * c[1] + m[7], 2 + 10 * (1 - 0.01125f), 1e-4f);
    EXPECT_NEAR(m[10] * c[2] + m[11], 3 + 10 * 0.036f, 1e-4f);
}

// The card takes 0.2 s to appear, stays full until 3 s and is gone at 3.4 s. Halfway through
// either fade gives 0.5: 0.1 / 0.2 on the way in, (3.4 - 3.2) / 0.4 on the way out. Ages before
// the start or past the end give 0.
TEST(CameraOverlays, TheCardFadesInHoldsAndFadesOut) {
    const struct {
        double age;
        float alpha;
    } cases[] = {{-0.01, 0}, {0, 0}, {0.1, 0.5f}, {0.2, 1}, {1.5, 1}, {3, 1}, {3.2, 0.5f}, {3.4, 0}, {3.41, 0}};
    for (const auto& c : cases) EXPECT_NEAR(bw_photo_card_alpha(c.age), c.alpha, 1e-5f) << c.age;
}

// An age of exactly 0 is the photo's own frame and must be dark, although the flash is lit soon
// after it. The far end at 0.25 s and a negative age are dark as well.
TEST(CameraOverlays, TheFlashFadesInAQuarterSecondAndNotInThePhotosFrame) {
    const struct {
        double since;
        float brightness;
    } cases[] = {{0, 0}, {0.1, 0.0792f}, {0.25, 0}, {0.26, 0}, {-0.1, 0}};
    for (const auto& c : cases) EXPECT_NEAR(bw_photo_flash_brightness(c.since), c.brightness, 1e-6f) << c.since;
}

// At 90 frames a second the level rises 0.15 a frame: six frames reach 0.9 and the seventh is held
// at 1. The fall is slower and ends at exactly 0. The limit of 50 ends each loop if the level
// never arrives.
TEST(CameraOverlays, TheHighlightRisesInSevenFramesAndFallsInThirteen) {
    float level = 0;
    int up = 0;
    while (level < 1 && up < 50) {
        level = bw_photo_highlight_step(level, 1, 1.0f / 90);
        ++up;
    }
    EXPECT_EQ(up, 7);
    EXPECT_FLOAT_EQ(level, 1);
    int down = 0;
    while (level > 0 && down < 50) {
        level = bw_photo_highlight_step(level, 0, 1.0f / 90);
        ++down;
    }
    EXPECT_EQ(down, 13);
    // A stalled frame moves at most 4.5 frames' worth; a tiny one the slow steps.
    EXPECT_NEAR(bw_photo_highlight_step(0, 1, 1.0f), 0.675f, 1e-6f);
    // A step of 0.001 s is only 0.09 of a 1/90 s frame and is raised to a quarter of one: 0.25 x
    // 0.15 = 0.0375. The stalled frame above is cut to 4.5 frames: 4.5 x 0.15 = 0.675.
    EXPECT_NEAR(bw_photo_highlight_step(0, 1, 0.001f), 0.0375f, 1e-6f);
}

// Column 2 points from the first argument to the second and column 1 is up. Looking straight down
// makes the usual up vector parallel to the view, which leaves no sideways axis to build, hence
// the fallback. Points closer than can give a direction keep the identity turn but still get the
// first point as translation.
TEST(CameraOverlays, LookAtKeepsTheFrameUpright) {
    const pcvr::Mat34 m = bw_photo_look_at({0, 1, -1}, {0, 1, 0});
    EXPECT_NEAR(pcvr::column(m, 2).z, 1, 1e-6f);
    EXPECT_NEAR(pcvr::column(m, 1).y, 1, 1e-6f);
    EXPECT_NEAR(pcvr::column(m, 0).x, 1, 1e-6f);
    // Straight down: the up vector falls back to -z.
    const pcvr::Mat34 down = bw_photo_look_at({0, 1, 0}, {0, 0, 0});
    EXPECT_NEAR(pcvr::column(down, 1).z, -1, 1e-6f);
    // Too close: no turn at all.
    const pcvr::Mat34 same = bw_photo_look_at({1, 1, 1}, {1, 1, 1.00001f});
    EXPECT_EQ(same.m[0][0], 1.0f);
    EXPECT_EQ(same.m[0][3], 1.0f);
}

// The photo's height is three quarters of the eye's width, limited to the eye's height: 1512 x 3 /
// 4 = 1134 fits in 1680, but 2000 x 3 / 4 = 1500 is cut to 1400.
TEST(PhotoCapture, ThePhotoIsFourByThreeUnlessTheEyeIsTooShort) {
    const struct {
        int w, h, photoHeight;
    } cases[] = {{1512, 1680, 1134}, {2000, 1400, 1400}, {64, 48, 48}, {640, 480, 480}};
    for (const auto& c : cases) EXPECT_EQ(bw_photo_frustum(c.w, c.h, 60).height, c.photoHeight) << c.w;
    // An eye already of the photo's shape keeps its own symmetric frustum.
    const PhotoFrustum same = bw_photo_frustum(640, 480, 60);
    EXPECT_NEAR(same.tangents[3], 0.57735f, 1e-5f);
    EXPECT_NEAR(same.tangents[2], -0.57735f, 1e-5f);
    EXPECT_NEAR(same.tangents[1], 0.57735f * 640 / 480, 1e-5f);
    // The tangents are left, right, bottom, top. A 60 degree lens gives tan 30 = 0.57735 over the
    // photo's half height, and 4/3 of it, 0.7698, sideways. The eye has 1680 rows to the photo's
    // 1134, and the extra ones go on top: 2 x 0.57735 x 1680 / 1134 - 0.57735 = 1.1333. The bottom
    // edge stays the photo's own.
    const PhotoFrustum f = bw_photo_frustum(1512, 1680, 60);
    EXPECT_NEAR(f.tangents[0], -0.7698f, 1e-4f);
    EXPECT_NEAR(f.tangents[1], 0.7698f, 1e-4f);
    EXPECT_NEAR(f.tangents[2], -0.57735f, 1e-5f);
    EXPECT_NEAR(f.tangents[3], 1.1333f, 1e-4f);
}

// The shoulder view is left out first; the answer is the one visible viewport that remains, or -1
// when there is none or more than one. Two visible viewports are therefore ambiguous without a
// shoulder view, but give 0 when viewport 1 is the shoulder view.
TEST(PhotoCapture, OnlyTheOneGameViewportHasItsCullingOpened) {
    const struct {
        const char* name;
        int count;
        bool visible[3];
        int shoulder, chosen;
    } cases[] = {
        {"the shoulder view on viewport 1", 2, {true, true}, 1, 0},
        {"two visible, no shoulder view", 2, {true, true}, -1, -1},
        {"one visible", 2, {false, true}, -1, 1},
        {"none visible", 2, {false, false}, -1, -1},
        {"no viewports", 0, {}, -1, -1},
        {"the shoulder view the only one", 1, {true}, 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bw_photo_culling_viewport(c.count, c.visible, c.shoulder), c.chosen) << c.name;
}

// A 1680-row eye uses 7-pixel cells, 1680 / 7 = 240 down and 1512 / 7 = 216 across. Cells never go
// below 4 pixels here, so 640 by 480 gives 160 by 120, and a single pixel still yields one cell.
TEST(LiveView, CellsGrowWithTheEyeTarget) {
    const struct {
        int w, h, cell, across, down;
    } cases[] = {{1512, 1680, 7, 216, 240}, {640, 480, 4, 160, 120}, {2160, 2160, 9, 240, 240}, {1, 1, 4, 1, 1}};
    for (const auto& c : cases) {
        const LiveViewCells cells = bw_photo_live_view_cells(c.w, c.h);
        EXPECT_EQ(cells.cell, c.cell) << c.w;
        EXPECT_EQ(cells.across, c.across) << c.w;
        EXPECT_EQ(cells.down, c.down) << c.w;
    }
}

// Both values lie less than 0.0001 from 1, so a looser tolerance would accept a plain 1 and could
// not tell the two apart.
TEST(LiveView, DepthPairAtTenUnitsAMetre) {
    const LiveViewDepth d = bw_photo_live_view_depth(10);
    EXPECT_NEAR(d.a, 1.0000781f, 1e-6f);
    EXPECT_NEAR(d.b, 1.0000391f, 1e-6f);
}

} // namespace
