// The lock-on rings and the charge trails as drawn calls: the dashes round a
// locked target in its captain's marker colour, the state given back after
// each ring and after the trails, and one spin step a frame for both rings.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <memory>

#include "Game/Map/MapMgr.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviLockOn.h"
#include "Game/Navi/NaviMgr.h"
#include "Graphics.h"
#include "ParticleMgr.h"
#include "Viewport.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/enemy_fixture.h"
#include "tests/support/fakes/include/Game/hooks/modes.h"
#include "tests/support/fakes/include/Game/hooks/settings.h"
#include "tests/support/enemy_lists.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/Game/hooks/vr_controls.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/null_map.h"

namespace {

using namespace Game;
using gxrec::Fn;

// A ground that rises with x, so that the ring's corners are held to the
// target's own ground.
struct Slope : zbtest::NullMap {
    // Height equals x, so a test can work out the ground under a corner from the corner's own x.
    float getMinY(const Vector3f& p) override { return p.x; }
};

// The enemy list sits behind a pointer because members are constructed before the constructor's
// body, and makeRoot has to run first.
struct RingWorld {
    RingWorld() {
        heaptest::makeRoot(8u << 20);
        // Any test that needs rings relies on this setting; at 0 nothing is drawn, even with a
        // live target.
        zbtest::fake::game::naviSettings().lockOn = 2;
        enemies = std::make_unique<zbtest::EnemyLists>();
        enemies->addMgr(5);
        mapMgr = &ground;
        lock_on::resetForTest();
    }
    // The global points at this object's own ground member, so it must be cleared before that
    // member goes.
    ~RingWorld() { mapMgr = nullptr; }
    enemytest::FakeEnemy& enemy(const Vector3f& at, float radius) {
        auto& e = bodies.emplace_back(5, radius);
        e.putAt(at);
        e.setAlive(true);
        enemies->add(0, &e);
        return e;
    }
    // Clearing the recorder first means the recorded calls belong to this one draw, which the
    // exact counts and fromEnd depend on.
    void draw() {
        gxrec::reset();
        Navi::drawLockOnRings(gfx, &viewport);
    }
    // The pointers lead into the recorder's own list, so use them before the next draw or reset.
    std::vector<const gxrec::Call*> of(Fn fn) {
        std::vector<const gxrec::Call*> out;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == fn) out.push_back(&c);
        return out;
    }
    // The call `back` places from the end.
    const gxrec::Call& fromEnd(size_t back) { return gxrec::calls()[gxrec::calls().size() - 1 - back]; }

    std::unique_ptr<zbtest::EnemyLists> enemies;
    // A deque keeps earlier elements in place as it grows at the end, so the references from
    // enemy() and the targets in the lock records stay valid when another body is added.
    std::deque<enemytest::FakeEnemy> bodies;
    Slope ground;
    Graphics gfx;
    Viewport viewport;
};

// True for depth test on with less-or-equal and depth writes on, directly followed by blending
// off. The two calls must be neighbours in this order.
bool restores(const gxrec::Call& z, const gxrec::Call& blend) {
    return z.fn == Fn::GXSetZMode && z.i[0] == 1 && z.i[1] == 3 && z.i[2] == 1 && blend.fn == Fn::GXSetBlendMode &&
           blend.i[0] == 0 && blend.i[1] == 1 && blend.i[2] == 0 && blend.i[3] == 0;
}

TEST(LockOnRings, EightDashesOfFiveQuadsInTheMarkerColourThenTheStateBack) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        RingWorld w;
        zbtest::fake::game::captainModels().cursor[0][0] = 10;
        zbtest::fake::game::captainModels().cursor[0][1] = 20;
        zbtest::fake::game::captainModels().cursor[0][2] = 30;
        auto& e = w.enemy({100, 0, 0}, 15.0f);
        lock_on::state().records[0].target = &e;
        w.draw();
        // Each quad has its own GXBegin: 8 dashes of 5 quads make 40, and 4 corners each make 160
        // positions.
        if (w.of(Fn::GXBegin).size() != 40 || w.of(Fn::GXPosition3f).size() != 160) return 1;
        for (const gxrec::Call* c : w.of(Fn::GXColor4u8))
            if (c->i[0] != 10 || c->i[1] != 20 || c->i[2] != 30 || c->i[3] != 230) return 2;
        if (!restores(w.fromEnd(1), w.fromEnd(0))) return 3;
        for (const gxrec::Call* c : w.of(Fn::GXPosition3f)) {
            const float dx = c->f[0] - 100.0f, dz = c->f[2];
            const float r = std::sqrt(dx * dx + dz * dz);
            // A body of radius 15 gets a ring of radius 20 and half-width 1.4, so a corner lies
            // either 18.6 or 21.4 from the centre.
            if (std::fabs(r - (20.0f - 1.4f)) > 0.01f && std::fabs(r - (20.0f + 1.4f)) > 0.01f) return 4;
            // Ground 100 + dx under the corner, held to [80, 108], plus 1.5.
            const float want = std::fmin(std::fmax(c->f[0], 80.0f), 108.0f) + 1.5f;
            // The limits surround the ground at the target's x, 100, not its y of 0. A corner at x
            // 118 would be held to 108 and drawn at 109.5, one at x 79 held to 80 and drawn at
            // 81.5.
            if (std::fabs(c->f[1] - want) > 0.01f) return 5;
        }
        return 0;
    }));
}

TEST(LockOnRings, BothCaptainsRingsShareOneSpinStepAFrame) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        RingWorld w;
        auto& a = w.enemy({0, 0, 0}, 10.0f);
        auto& b = w.enemy({200, 0, 0}, 10.0f);
        lock_on::state().records[0].target = &a;
        lock_on::state().records[1].target = &b;
        w.draw();
        const float step = (1.0f / 60.0f) * 0.8f;
        // A step taken per ring would already show twice this value, since two rings were drawn.
        if (std::fabs(lock_on::state().ringSpin - step) > 1e-6f) return 1;
        int restored = 0;
        const auto& calls = gxrec::calls();
        for (size_t i = 0; i + 1 < calls.size(); ++i) restored += restores(calls[i], calls[i + 1]);
        if (restored != 2) return 2;
        // With one ring left the spin must still grow by one full step, so the total is two steps
        // after two frames.
        lock_on::state().records[0].target = nullptr;
        w.draw();
        if (std::fabs(lock_on::state().ringSpin - 2 * step) > 1e-6f) return 3;
        return 0;
    }));
}

TEST(LockOnRings, ATargetNoLongerLockableDrawsNothing) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        RingWorld w;
        auto& e = w.enemy({0, 0, 0}, 10.0f);
        lock_on::state().records[0].target = &e;
        // The record keeps its target, so the draw itself has to notice that the enemy is no
        // longer alive.
        e.setAlive(false);
        w.draw();
        if (!gxrec::calls().empty()) return 1;
        // Alive again, so only the setting can account for the second empty draw.
        e.setAlive(true);
        zbtest::fake::game::naviSettings().lockOn = 0;
        w.draw();
        return gxrec::calls().empty() ? 0 : 2;
    }));
}

// A fixed clock makes the trail's age exact: stamp 4901 is 99 ms old and still drawn, 4900 is 100
// ms old and already stale.
uint32_t fixedNow() { return 5000; }

TEST(ChargeTrails, ArrowheadsWhileTheAnchorIsFreshThenTheStateBack) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        RingWorld w;
        NaviMgr captains;
        captains.alloc(2);
        naviMgr = &captains;
        Navi* navi = captains.birth();
        navi->position = Vector3f(0, 0, 0);
        lock_on::inputs().nowMillis = fixedNow;
        lock_on::state().trailAnchor[0] = Vector3f(0, 0, 200);
        lock_on::state().trailStamp[0] = 4901;
        gxrec::reset();
        Navi::drawChargeTrails(w.gfx, &w.viewport);
        const size_t quads = w.of(Fn::GXBegin).size();
        // The test for more than zero comes first because 0 is also a multiple of 6, and because
        // fromEnd would index outside an empty list.
        const bool drawn = quads > 0 && quads % 6 == 0 && restores(w.fromEnd(1), w.fromEnd(0));
        lock_on::state().trailStamp[0] = 4900; // 100 ms old
        gxrec::reset();
        Navi::drawChargeTrails(w.gfx, &w.viewport);
        const bool stale = gxrec::calls().empty();
        // Both results are already held in bools, so the global is cleared and the arrays are
        // freed whichever check fails.
        naviMgr = nullptr;
        delete[] captains.objects;
        delete[] captains.freeFlags;
        if (!drawn) return 1;
        return stale ? 0 : 2;
    }));
}

// The section's particle draw of a viewport draws the captains' overlays in
// it (the ring round a locked target) inside the particles' near fade.
TEST(LockOnRings, TheSectionsParticleDrawShowsTheRingsInsideTheNearFade) {
    // Draws nothing itself, so every quad counted below comes from the overlays.
    struct QuietParticles final : ParticleMgr {
        void draw(Viewport*, std::uint8_t) override {}
    };
    EXPECT_CHILD_OK(heaptest::inChild([] {
        // This precedes RingWorld, whose constructor writes the lock-on setting into the fakes.
        zbtest::fake::reset_all();
        RingWorld w;
        QuietParticles particles;
        particleMgr = &particles;
        BaseGameSection section;
        w.viewport.setRect(Rectf{0.0f, 0.0f, 640.0f, 480.0f});
        w.gfx.allocateViewports(1);
        w.gfx.addViewport(&w.viewport);
        lock_on::state().records[0].target = &w.enemy({100, 0, 0}, 15.0f);
        gxrec::reset();
        section.drawParticles(w.gfx, 0);
        particleMgr = nullptr;
        if (w.of(Fn::GXBegin).size() != 40) return 1;
        // Comparing the whole list requires exactly one switch on and then one off, so a repeated
        // or forgotten switch fails too.
        if (zbtest::fake::game::headCamera().cutsceneFades != std::vector<int>{1, 0}) return 2;
        return 0;
    }));
}

} // namespace
