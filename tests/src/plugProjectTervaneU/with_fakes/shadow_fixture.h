// A shadow manager over two viewports with cameras, and bodies that cast a
// round shadow, for the tests of the shadows' update and draw. The hooks are
// the fakes': the headset's answers are set per test and put back after.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Camera.h"
#include "Game/Zibbi/FakeZibbi.h"
#include "Game/ShadowMgr.h"
#include "Graphics.h"
#include "Viewport.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/QSystem/Q3D/hooks/vr_render.h"
#include "tests/support/fakes/include/SysShape/hooks/vr.h"
#include "tests/support/fakes/include/Game/hooks/vr_render.h"
#include "tests/support/fakes/pc_port/host/hooks/vr_controls.h"
#include "tests/support/fakes/pc_port/present/hooks/vr_render.h"

namespace shadowtest {

struct Body : Game::FakeZibbi {
    // Needs a shadow; seen in the views of `visibleBits` (bit v: view v).
    void place(const Vector3f& at, int visibleBits) {
        position = at;
        lodFlags = uint8_t(Game::Creature::kLODVisible | (visibleBits << 4));
    }
};

struct ShadowDrawTest : ::testing::Test {
    Game::ShadowMgr mgr{2};
    Viewport viewports[2];
    LookAtCamera cameras[2];
    Graphics gfx;
    std::vector<std::unique_ptr<Body>> bodies;

    void SetUp() override {
        zbtest::fake::reset_all();
        Game::shadowMgrResetProcessStateForTest();
        Game::shadowMgr = &mgr;
        for (int i = 0; i < 2; i++) {
            cameras[i].mPosition = Vector3f(0.0f, 100.0f, 500.0f);
            cameras[i].mTarget = Vector3f(0.0f, 0.0f, 0.0f);
            cameras[i].updateMatrix();
            viewports[i].camera = &cameras[i];
            mgr.setViewport(&viewports[i], i);
        }
    }
    void TearDown() override {
        bodies.clear();
        Game::shadowMgr = nullptr;
        zbtest::fake::reset_all();
        Game::shadowMgrResetProcessStateForTest();
    }

    // A body born into play (its round shadow active).
    Body& body(const Vector3f& at, int visibleBits) {
        bodies.push_back(std::make_unique<Body>());
        Body& b = *bodies.back();
        b.place(at, visibleBits);
        b.resetForBirth();
        b.place(at, visibleBits);
        return b;
    }
    Game::CylinderBase& drawer() { return *mgr.currentDrawer(); }
    // One view's draw with a fresh record.
    void drawView(int view) {
        drawer().resetTrace();
        mgr.draw(gfx, view);
    }
    static void headset(bool worldPass) {
        zbtest::fake::host::vr_controls().vr_on = true;
        zbtest::fake::q3d::vr_render().world_pass = worldPass;
    }
    // Where a world point lands in view 0 today.
    Vector3f inView(const Vector3f& world) { return cameras[0].mLookAtMatrix.mtxMult(world); }
    // Where the drawn volume's origin lands.
    Vector3f drawnAt(int i) { return drawer().mTrace[i].matrix.getTranslation(); }
};

inline void expectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace shadowtest
