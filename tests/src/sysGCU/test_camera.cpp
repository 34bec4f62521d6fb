// Culling planes, the frustum and the cameras: planes after an update, the
// listener, overrides, blends, the projection with the split-view offset, and
// a cutscene camera that vanished with its heap.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Camera.h"
#include "Game/Z2QST/ObjectCamera.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "Sys/Cylinder.h"
#include "pc_port/present/projection_offset.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"

namespace {

using zbtest::fake::sysshape::vr;

constexpr float kTol = 2e-3f;

class Cameras : public ::testing::Test {
protected:
    void SetUp() override {
        zbtest::fake::reset_all();
        pc_gx_set_projection_offset(0.0f, 0.0f);
    }

    // The camera of the worked example: at (0, 0, 1000) looking at the
    // origin, field of view 60 and aspect 4/3.
    static void frameOrigin(LookAtCamera& c) {
        c.mPosition = {0.0f, 0.0f, 1000.0f};
        c.mTarget = {0.0f, 0.0f, 0.0f};
        c.mFieldOfView = 60.0f;
        c.mAspect = 4.0f / 3.0f;
        c.update();
    }
};

void expectNear(const Vector3f& v, float x, float y, float z, float tol = kTol) {
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST_F(Cameras, FreshPlanesCullBelowMinusRadius) {
    CullPlane planes;
    ASSERT_EQ(planes.num, 6);
    for (int i = 0; i < 6; ++i) {
        expectNear(planes.objects[i].normal, 0, 1, 0, 0);
        EXPECT_EQ(planes.objects[i].d, 0.0f);
    }
    EXPECT_TRUE(planes.isVisible({0.0f, -2.0f, 0.0f}, 2.0f));
    EXPECT_FALSE(planes.isVisible({0.0f, -2.001f, 0.0f}, 2.0f));
    EXPECT_FALSE(planes.isPointVisible({5.0f, -3.0f, 0.0f}, 1.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(planes.isVisible({nan, nan, nan}, 1.0f)); // never culled

    // A cylinder lying under the planes is behind them; one reaching up is not.
    EXPECT_FALSE(planes.isCylinderVisible(Sys::Cylinder({-5.0f, -3.0f, 0.0f}, {5.0f, -3.0f, 0.0f}, 1.0f)));
    EXPECT_TRUE(planes.isCylinderVisible(Sys::Cylinder({0.0f, -3.0f, 0.0f}, {0.0f, 3.0f, 0.0f}, 1.0f)));

    planes.num = 0; // no plane: everything is visible
    EXPECT_TRUE(planes.isVisible({0.0f, -100.0f, 0.0f}, 1.0f));
}

// A plane list writes only its count and one commented line per plane, and
// reads back that many default planes. A table never filled writes its
// capacity, not its used count.
TEST_F(Cameras, APlaneListWritesItsCountAndEmptyEntries) {
    // A new array replaces the six planes of the constructor, which the
    // container never frees: the test gives them back.
    CullPlane planes;
    delete[] planes.objects;
    planes.alloc(3);
    planes.objects[1].normal = Vector3f(1, 0, 0);
    planes.objects[1].d = 9.0f;
    ASSERT_EQ(planes.num, 0);
    char buffer[256] = {};
    RamStream out(buffer, sizeof buffer);
    out.mode = STREAM_MODE_TEXT;
    out.tabDepth = 0;
    planes.write(out);
    const std::string text(buffer);
    EXPECT_NE(text.find("3\r\n"), std::string::npos) << text;
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string comment = "# " + std::to_string(i) + "/3\r\n";
        at = text.find(comment, at);
        EXPECT_NE(at, std::string::npos) << comment << " in " << text;
    }
    EXPECT_EQ(text.find("# 3/3"), std::string::npos) << text;
    EXPECT_EQ(text.find("9"), std::string::npos) << "no plane value is written: " << text;

    CullPlane back;
    Plane* six = back.objects;
    RamStream in(buffer, int(text.size()));
    in.mode = STREAM_MODE_TEXT;
    in.tabDepth = 0;
    back.read(in);
    delete[] six;
    ASSERT_EQ(back.num, 3);
    ASSERT_EQ(back.limit, 3);
    for (int i = 0; i < 3; ++i) {
        expectNear(back.objects[i].normal, 0, 1, 0, 0);
        EXPECT_EQ(back.objects[i].d, 0.0f);
    }
    Plane extra;
    back.addOne(extra);
    EXPECT_EQ(back.num, 3) << "a full list takes nothing more";
}

TEST_F(Cameras, LookAtPlanesAfterUpdate) {
    LookAtCamera c;
    frameOrigin(c);
    const Plane& farPlane = c.objects[4];
    const Plane& nearPlane = c.objects[5];
    expectNear(farPlane.normal, 0, 0, 1);
    expectNear(nearPlane.normal, 0, 0, -1);
    // The far plane lies 128000 in front of the eye at z = 1000.
    EXPECT_NEAR(farPlane.calcDist({0.0f, 0.0f, 1000.0f - 128000.0f}), 0.0f, 0.5f);
    EXPECT_NEAR(nearPlane.calcDist({0.0f, 0.0f, 999.0f}), 0.0f, kTol);
    EXPECT_TRUE(c.isVisible({0.0f, 0.0f, 0.0f}, 1.0f));
    EXPECT_FALSE(c.isVisible({0.0f, 0.0f, 2000.0f}, 1.0f)); // behind the eye
    // Beyond the 30-degree top edge at the origin's distance, and beyond the
    // wider side edges.
    EXPECT_TRUE(c.isVisible({0.0f, 500.0f, 0.0f}, 1.0f));
    EXPECT_FALSE(c.isVisible({0.0f, 700.0f, 0.0f}, 1.0f));
    EXPECT_TRUE(c.isVisible({700.0f, 0.0f, 0.0f}, 1.0f));
    EXPECT_FALSE(c.isVisible({900.0f, 0.0f, 0.0f}, 1.0f));
    EXPECT_FALSE(c.isVisible({-900.0f, 0.0f, 0.0f}, 1.0f));
    // Every normal points into the frustum: the target is inside all six.
    for (int i = 0; i < 6; ++i) EXPECT_GT(c.objects[i].calcDist({0.0f, 0.0f, 0.0f}), 0.0f) << i;

    expectNear(c.getPosition(), 0, 0, 1000, 0.01f);
    expectNear(c.getViewVector(), 0, 0, -1);
    expectNear(c.getUpVector(), 0, 1, 0);
    ASSERT_EQ(vr().popin_cameras.size(), 1u); // the pop-in hook saw it once
    EXPECT_EQ(vr().popin_cameras[0], &c);
}

// How far the point lies in front of the plane, summed in the plain order.
float planeSum(const Plane& p, const Vector3f& at) {
    return p.normal.x * at.x + p.normal.y * at.y + p.normal.z * at.z - p.d;
}

// The plain rule, plane by plane: culled once the sphere lies wholly behind
// one plane.
bool plainVisible(const CullPlane& planes, const Vector3f& c, float radius) {
    for (int i = 0; i < planes.num; ++i) {
        if (planeSum(planes.objects[i], c) < -radius) return false;
    }
    return true;
}

// A camera's six planes are tested together; each answer is the plain
// rule's: spheres all round the frustum, ones exactly at and just past
// -radius from each plane, and coordinates or radii that are no number or
// infinite.
TEST_F(Cameras, SixPlanesTestedTogetherAnswerAsThePlainRule) {
    LookAtCamera c;
    c.mPosition = {0.0f, 300.0f, 2000.0f};
    c.mAspect = 4.0f / 3.0f;
    c.update();
    ASSERT_EQ(c.num, 6);
    std::vector<std::pair<Vector3f, float>> cases;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-3000.0f, 3000.0f), rad(0.0f, 200.0f);
    for (int i = 0; i < 4000; ++i) cases.push_back({{pos(rng), pos(rng) * 0.2f, pos(rng)}, rad(rng)});
    // Spheres just across one plane and inside the rest: from a point deep
    // in the frustum, moved along the plane's normal to a little beyond it.
    // Each plane is the only one to cull some of them.
    const Vector3f deep = c.getPosition() + c.getViewVector() * 1000.0f;
    auto behindOf = [&](int i, const Vector3f& at) { return planeSum(c.objects[i], at); };
    for (int i = 0; i < 6; ++i) {
        for (const float past : {0.25f, 0.5f, 0.75f, 2.0f}) {
            const Vector3f at = deep - c.objects[i].normal * (behindOf(i, deep) + past);
            cases.push_back({at, 0.5f});
            const float edge = -behindOf(i, at);
            cases.push_back({at, edge});
            cases.push_back({at, std::nextafter(edge, -HUGE_VALF)});
        }
    }
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = HUGE_VALF;
    for (const Vector3f& odd :
         {Vector3f{nan, 0.0f, 0.0f}, Vector3f{0.0f, nan, 0.0f}, Vector3f{0.0f, 0.0f, nan}, Vector3f{inf, 0.0f, 0.0f},
          Vector3f{-inf, 0.0f, 0.0f}, Vector3f{0.0f, 0.0f, -inf}, Vector3f{-0.0f, -0.0f, -0.0f}})
        for (const float r : {1.0f, -5.0f, nan, inf, -inf, -0.0f}) cases.push_back({odd, r});
    int culled = 0;
    int culledByOnly[6] = {};
    for (const auto& [centre, radius] : cases) {
        const bool plain = plainVisible(c, centre, radius);
        EXPECT_EQ(c.isVisible(centre, radius), plain)
            << centre.x << " " << centre.y << " " << centre.z << " r " << radius;
        culled += plain ? 0 : 1;
        int cullers = 0, last = -1;
        for (int i = 0; i < 6; ++i) {
            if (behindOf(i, centre) < -radius) {
                ++cullers;
                last = i;
            }
        }
        if (cullers == 1) ++culledByOnly[last];
    }
    // Both answers are well represented, and each plane alone decides some.
    EXPECT_GT(culled, 500);
    EXPECT_LT(culled, int(cases.size()) - 500);
    for (int i = 0; i < 6; ++i) EXPECT_GE(culledByOnly[i], 2) << "plane " << i;
}

// Each of the six places tests the plane that stands in it, whichever that
// is: six unlike planes (no two normals alike, none of them opposite) in each
// of their six rotations answer as the plain rule, on spheres at each plane's
// own edge (at -radius and just past it) and on random ones.
TEST_F(Cameras, EachOfSixPlacesTestsItsOwnPlane) {
    const Plane table[6] = {{{0.3f, 0.9f, -0.2f}, -40.0f},  {{-0.7f, 0.1f, 0.5f}, -55.0f},
                            {{0.2f, -0.6f, -0.8f}, -35.0f}, {{-0.1f, -0.4f, 0.9f}, -60.0f},
                            {{0.8f, -0.3f, 0.1f}, -45.0f},  {{-0.5f, 0.7f, -0.6f}, -50.0f}};
    std::vector<std::pair<Vector3f, float>> cases;
    for (const Plane& p : table) {
        for (const float past : {5.0f, 20.0f}) {
            // Out along the normal's back from the origin, which all six hold.
            const Vector3f at = p.normal * ((p.d - past) / p.normal.dot(p.normal));
            const float edge = -planeSum(p, at);
            cases.push_back({at, edge});
            cases.push_back({at, std::nextafter(edge, -HUGE_VALF)});
        }
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> pos(-100.0f, 100.0f), rad(0.0f, 30.0f);
    for (int i = 0; i < 600; ++i) cases.push_back({{pos(rng), pos(rng), pos(rng)}, rad(rng)});
    // Each plane alone culls some, so that a place that tested another
    // plane, or none, would answer wrongly.
    int culledByOnly[6] = {};
    for (const auto& [centre, radius] : cases) {
        int cullers = 0, last = -1;
        for (int i = 0; i < 6; ++i) {
            if (planeSum(table[i], centre) < -radius) {
                ++cullers;
                last = i;
            }
        }
        if (cullers == 1) ++culledByOnly[last];
    }
    for (int i = 0; i < 6; ++i) EXPECT_GE(culledByOnly[i], 5) << "plane " << i;

    for (int rotation = 0; rotation < 6; ++rotation) {
        CullPlane planes;
        for (int i = 0; i < 6; ++i) planes.objects[i] = table[(i + rotation) % 6];
        int culled = 0;
        for (const auto& [centre, radius] : cases) {
            const bool plain = plainVisible(planes, centre, radius);
            EXPECT_EQ(planes.isVisible(centre, radius), plain)
                << "rotation " << rotation << ": " << centre.x << " " << centre.y << " " << centre.z << " r " << radius;
            culled += plain ? 0 : 1;
        }
        // Both answers are well represented.
        EXPECT_GT(culled, 100) << "rotation " << rotation;
        EXPECT_LT(culled, int(cases.size()) - 100) << "rotation " << rotation;
    }
}

TEST_F(Cameras, ListenerAndScaleFactors) {
    LookAtCamera c;
    frameOrigin(c);
    // Through the 2048-row table: within a percent of cot 30.
    EXPECT_NEAR(c.mProjectionScale, std::sqrt(3.0f), 0.02f);
    EXPECT_NEAR(c.mDepthFactor, -(128000.0f - 1.0f) / (2.0f * 128000.0f), 1e-6f);
    // The listener is placed before the scale factors are refreshed, so it
    // follows the field of view from the second frame on: then about 0.577 D
    // from the target along the back axis, between target and eye.
    c.update();
    expectNear(c.mListenerPosition, 0, 0, 1000.0f / std::sqrt(3.0f), 6.0f);
    // The listener matrix is the view with the listener as its eye.
    EXPECT_NEAR(c.mListenerMatrix[2][3], -c.mListenerPosition.z, 0.01f);

    // The headset's listener takes precedence.
    vr().listener_at_head = true;
    vr().listener_position = {1.0f, 2.0f, 3.0f};
    c.update();
    expectNear(c.mListenerPosition, 1, 2, 3, 0);
}

TEST_F(Cameras, SavedViewHoldsThePreviousFrameUnlessTheHeadsetPlays) {
    LookAtCamera c;
    frameOrigin(c);
    c.mPosition = {0.0f, 0.0f, 500.0f};
    c.update();
    EXPECT_NEAR(c.getViewMatrix(true)->m[2][3], -1000.0f, 0.01f); // last frame's
    vr().in_play = true;
    c.mPosition = {0.0f, 0.0f, 250.0f};
    c.update();
    EXPECT_NEAR(c.getViewMatrix(true)->m[2][3], -250.0f, 0.01f); // this frame's
}

TEST_F(Cameras, ProjectionOverride) {
    Camera c;
    EXPECT_EQ(c.getNear(), 1.0f);
    EXPECT_EQ(c.getFar(), 128000.0f);
    c.setProjectionOverride(true, 5.0f, 500.0f);
    EXPECT_EQ(c.getNear(), 5.0f);
    EXPECT_EQ(c.getFar(), 500.0f);
    c.setProjectionOverride(false, 7.0f, 700.0f);
    EXPECT_EQ(c.getNear(), 1.0f);
    EXPECT_EQ(c.mNearOverride, 5.0f); // kept, not overwritten
    EXPECT_EQ(c.mFarOverride, 500.0f);
}

TEST_F(Cameras, ProjectionSubtractsTheSplitViewOffset) {
    Camera plain;
    plain.mAspect = 4.0f / 3.0f;
    plain.setProjection();
    Camera shifted;
    shifted.mAspect = 4.0f / 3.0f;
    pc_gx_set_projection_offset(0.25f, -0.5f);
    shifted.setProjection();
    EXPECT_FLOAT_EQ(shifted.mProjection[0][2], plain.mProjection[0][2] - 0.25f);
    EXPECT_FLOAT_EQ(shifted.mProjection[1][2], plain.mProjection[1][2] + 0.5f);
    EXPECT_FLOAT_EQ(shifted.mProjection[0][0], plain.mProjection[0][0]);
}

TEST_F(Cameras, SizesAndDistances) {
    LookAtCamera c;
    frameOrigin(c);
    const float size = c.calcScreenSize({0.0f, 0.0f, 0.0f}, 10.0f);
    EXPECT_NEAR(size, std::fabs(c.mProjectionScale * 10.0f * c.mDepthFactor / 1000.0f), 1e-7f);
    // A zero radius counts as 100; the narrower side decides.
    const float k = std::sqrt(3.0f) * 100.0f * (128000.0f - 1.0f) / (2.0f * 128000.0f);
    EXPECT_NEAR(c.calcProperDistance(20.0f, 0.0f), k / 0.2f, 5.0f);
    c.mAspect = 0.5f;
    EXPECT_NEAR(c.calcProperDistance(20.0f, 0.0f), k / 0.1f, 10.0f);
}

TEST_F(Cameras, CopyFromSharesTheViewMatrix) {
    LookAtCamera source;
    frameOrigin(source);
    Camera copy;
    copy.copyFrom(&source);
    EXPECT_EQ(copy.mViewMatrix, source.mViewMatrix);
    EXPECT_EQ(copy.mFieldOfView, 60.0f);
    EXPECT_EQ(copy.mAspect, 4.0f / 3.0f);
    EXPECT_EQ(copy.objects[4].normal, source.objects[4].normal);
    EXPECT_FALSE(copy.mOverrideOn);
}

// Three cameras side by side along x, each looking down -z.
struct ThreeCameras {
    LookAtCamera cams[3];
    Camera* list[3] = {&cams[0], &cams[1], &cams[2]};
    ThreeCameras() {
        for (int i = 0; i < 3; ++i) {
            cams[i].mPosition = {float(i) * 100.0f, 0.0f, 1000.0f};
            cams[i].mTarget = {float(i) * 100.0f, 0.0f, 0.0f};
            cams[i].mFieldOfView = 40.0f + 10.0f * float(i);
            cams[i].update();
        }
    }
};

TEST_F(Cameras, BlendAlongThreeCameras) {
    ThreeCameras three;
    BlendCamera blend(3, three.list);
    blend.setBlendPosition(7.5f);
    EXPECT_EQ(blend.mBlendPosition, 2.0f);
    blend.update();
    expectNear(blend.getPosition(), 200, 0, 1000, 0.05f); // the third exactly
    EXPECT_FLOAT_EQ(blend.mFieldOfView, 60.0f);

    blend.setBlendPosition(0.5f);
    blend.update();
    expectNear(blend.getPosition(), 50, 0, 1000, 0.05f);
    EXPECT_FLOAT_EQ(blend.mFieldOfView, 45.0f);
    blend.setBlendPosition(-3.0f);
    EXPECT_EQ(blend.mBlendPosition, 0.0f);
}

TEST_F(Cameras, BlendOfOneCameraShowsItAndOfNoneDoesNothing) {
    ThreeCameras three;
    BlendCamera one(1, &three.list[2]);
    one.setBlendPosition(0.7f);
    EXPECT_EQ(one.mBlendPosition, 0.0f);
    one.update();
    expectNear(one.getPosition(), 200, 0, 1000, 0.05f);
    EXPECT_EQ(one.mFieldOfView, 60.0f);

    BlendCamera none(0, nullptr);
    none.setBlendPosition(2.0f);
    EXPECT_EQ(none.mBlendPosition, 0.0f);
    none.update(); // nothing to blend, nothing read
    expectNear(none.getPosition(), 0, 0, 0, 0);
}

TEST_F(Cameras, ActiveCutsceneCameraDrivesTheCamera) {
    LookAtCamera c;
    frameOrigin(c);
    Game::Z2QST::ObjectCamera object;
    object.resetValues();
    object.position = {0.0f, 500.0f, 0.0f};
    object.target = {0.0f, 0.0f, -10.0f};
    object.viewAngle = 30.0f;
    Game::Z2QST::movieCameraFovy = 50.0f;
    c.linkCutsceneCamera(&object);
    c.update(); // linked but not bound: the camera's own view
    expectNear(c.getPosition(), 0, 0, 1000, 0.01f);
    object.bound = 1;
    c.update();
    expectNear(c.getPosition(), 0, 500, 0, 0);
    expectNear(c.getLookAtTarget(), 0, 0, -10, 0);
    // The view angle arrives one application later.
    EXPECT_EQ(c.mFieldOfView, 50.0f);
    c.update();
    EXPECT_EQ(c.mFieldOfView, 30.0f);
    EXPECT_EQ(c.mViewMatrix, &object.viewMatrix);
    c.linkCutsceneCamera(nullptr); // the cutscene ends
    c.update();
    EXPECT_EQ(c.mViewMatrix, &c.mLookAtMatrix);
    expectNear(c.getPosition(), 0, 0, 1000, 0.01f);
}

// Bound for a movie the camera takes the script's view from the begin on, the
// script's view angle one update after its position; at the end it has the
// state it had when bound, whatever the script did.
TEST_F(Cameras, ACutsceneCameraGivesTheCameraBackAsItWasBound) {
    LookAtCamera c;
    frameOrigin(c);
    c.setProjectionOverride(true, 5.0f, 9000.0f);
    c.update();
    const Matrix34f ownView = c.mLookAtMatrix;
    Game::Z2QST::ObjectCamera object("MyCamera");
    object.bind(&c);
    // The first values are the camera's own: 200 ahead along its view.
    expectNear(object.position, 0, 0, 1000, kTol);
    expectNear(object.target, 0, 0, 800, 0.01f);
    EXPECT_EQ(object.nearPlane, 5.0f);
    EXPECT_EQ(object.farPlane, 9000.0f);
    EXPECT_EQ(object.viewAngle, 60.0f);
    EXPECT_EQ(object.roll, 0.0f);
    EXPECT_EQ(Game::Z2QST::getMovieCameraFovy(), 60.0f);
    object.resetValues(); // the script was parsed
    EXPECT_EQ(object.viewAngle, Game::Z2QST::ObjectCamera::kDefaultViewAngle);
    object.position = {300.0f, 50.0f, 0.0f};
    object.target = {0.0f, 50.0f, 0.0f};
    object.nearPlane = 2.0f;
    object.farPlane = 4000.0f;
    object.beginCamera();
    EXPECT_TRUE(object.isBound());
    expectNear(c.getPosition(), 300, 50, 0, 0.01f);
    EXPECT_EQ(c.mFieldOfView, 60.0f); // the angle applied last time
    EXPECT_EQ(c.mNear, 2.0f);
    c.update();
    EXPECT_EQ(c.mFieldOfView, Game::Z2QST::ObjectCamera::kDefaultViewAngle);
    object.setViewAngle(20.0f);
    object.setRoll(90.0f);
    c.update();
    EXPECT_EQ(c.mFieldOfView, Game::Z2QST::ObjectCamera::kDefaultViewAngle);
    c.update();
    EXPECT_EQ(c.mFieldOfView, 20.0f);
    object.endCamera();
    EXPECT_FALSE(object.isBound());
    EXPECT_EQ(c.getCutsceneCamera(), nullptr);
    EXPECT_EQ(c.mViewMatrix, &c.mLookAtMatrix);
    EXPECT_EQ(c.mFieldOfView, 60.0f);
    EXPECT_EQ(c.getNear(), 5.0f);
    EXPECT_EQ(c.getFar(), 9000.0f);
    c.update();
    expectNear(c.getPosition(), 0, 0, 1000, 0.01f);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(c.mLookAtMatrix[r][k], ownView[r][k], 1e-4f);
}

// The cutscene's heap is emptied without the object being destroyed by hand:
// the camera drops the link with one line (per object), never reads the
// object, and goes on with its own view.
TEST(CameraStaleLink, DroppedOnceWhenTheHeapIsReclaimed) {
    auto r = heaptest::inChild([] {
        QKRExpHeap* root = heaptest::makeRoot(1u << 20);
        auto* block = static_cast<std::uint8_t*>(root->alloc(0x10000, 32));
        QKRExpHeap* cutsceneHeap = new (block) QKRExpHeap(block + 256, 0x10000 - 256, root, false);
        root->becomeCurrentHeap(); // the camera's planes live outside the cutscene
        LookAtCamera camera;
        camera.mPosition = {0.0f, 0.0f, 1000.0f};
        camera.update();
        for (int round = 0; round < 2; ++round) {
            auto* object = new (cutsceneHeap->alloc(sizeof(Game::Z2QST::ObjectCamera), 4)) Game::Z2QST::ObjectCamera;
            object->bound = 1;
            object->position = {0.0f, 100.0f, 0.0f};
            object->target = {0.0f, 0.0f, -1.0f};
            camera.linkCutsceneCamera(object);
            camera.update();
            HCHECK(camera.mViewMatrix == &object->viewMatrix);
            cutsceneHeap->freeAll(); // no destructor run by hand
            camera.update();
            camera.update();
            HCHECK(camera.getCutsceneCamera() == nullptr);
            HCHECK(camera.mViewMatrix == &camera.mLookAtMatrix);
            HCHECK(std::fabs(camera.getPosition().z - 1000.0f) < 0.01f);
        }
    });
    EXPECT_CHILD_OK(r);
    // Each vanished object is reported once; the two lay at the same address,
    // so the second is the same stale link and is not reported again.
    const std::string line = "has a zeroed vtable (heap reclaimed) - link dropped on camera";
    const size_t first = r.err.find(line);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(line, first + 1), std::string::npos) << r.err;
}

TEST_F(Cameras, ANewObjectAtAVanishedOnesAddressIsNotTakenForIt) {
    alignas(Game::Z2QST::ObjectCamera) unsigned char storage[sizeof(Game::Z2QST::ObjectCamera)];
    auto* first = new (storage) Game::Z2QST::ObjectCamera;
    const std::uint32_t serial = first->getSerial();
    first->~ObjectCamera();
    auto* second = new (storage) Game::Z2QST::ObjectCamera;
    EXPECT_FALSE(Game::Z2QST::ObjectCamera::isLive(second, serial));
    EXPECT_TRUE(Game::Z2QST::ObjectCamera::isLive(second, second->getSerial()));
    second->~ObjectCamera();
}

} // namespace
