// A scripted run of the Automatic lock-on: the captain's cursor rests over
// a fake enemy for a few frames, the lock takes it, and its ring is drawn
// through the real translator from straight above on a hidden window, kept
// as a PNG and read back: a dash in the first captain's marker colour at the
// ring's radius, the gap between two dashes and the target's middle dark.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "tests/support/enemy_lists.h"
#include "Game/Map/MapMgr.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviLockOn.h"
#include "Game/hooks/modes.h"
#include "Graphics.h"
#include "Viewport.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/enemy_fixture.h"
#include "tests/support/gl_fixture.h"
#include "tests/src/plugProjectTervaneU/draw_runs/draw_run.h"
#include "tests/support/null_map.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

const Vector3f kTarget(0, 0, 60);
constexpr float kRadius = 15.0f;
const zbtest::topview::View kView{kTarget, 40.0f};

bool noPress(int) { return false; }

Vector3f onRing(float angle, float radius) {
    return kTarget + Vector3f(std::sin(angle) * radius, 0, std::cos(angle) * radius);
}

TEST(LockOnDraw, TheAutomaticLockTakesTheEnemyUnderTheCursorAndItsRingShows) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "lock_on.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(drawrun::readyToDraw(1 << 24));
        zbtest::NullMap ground;
        Game::mapMgr = &ground;
        enemytest::FakeEnemy enemy(5, kRadius);
        enemy.putAt(kTarget);
        enemy.setAlive(true);
        zbtest::EnemyLists enemies;
        enemies.addMgr(5, {&enemy});
        settings_store.lockOn = 2;
        Game::lock_on::resetForTest();
        Game::lock_on::inputs().takeLockPress = noPress;
        Game::lock_on::inputs().takeSwarmPress = noPress;

        Game::Navi navi;
        navi.position = Vector3f(0, 0, 0);
        // The cursor sweeps in from the side and rests beside the enemy.
        for (int frame = 0; frame < 10; ++frame) {
            navi.whistle.offset = Vector3f(std::fmax(60.0f - 8.0f * float(frame), 20.0f), 0, 60);
            Game::Navi::updateLockOn(&navi);
        }
        HCHECK_EQ(Game::lock_on::state().records[0].target, static_cast<Game::Creature*>(&enemy));

        Graphics gfx;
        Viewport viewport;
        zbtest::topview::beginPicture(kView);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) viewport.defaultMatrix->m[row][col] = q3dSys.viewMatrix[row][col];
        Game::Navi::drawLockOnRings(gfx, &viewport);
        zbtest::topview::endPicture();
        zbtest::Picture seen;
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()) && zbtest::topview::loadPng(png, seen));

        unsigned char rgb[3];
        captains_cursor_colour(0, rgb);
        // Blended at alpha 230 over the cleared black.
        const zbtest::topview::Colour dash{uint8_t(rgb[0] * 230 / 255), uint8_t(rgb[1] * 230 / 255),
                                           uint8_t(rgb[2] * 230 / 255), 255};
        const float spin = Game::lock_on::state().ringSpin;
        const zbtest::topview::Colour dark{0, 0, 0, 255};
        for (int i = 0; i < 8; ++i) {
            const float start = float(i) * 0.7853982f + spin;
            HCHECK(zbtest::topview::shownNear(kView, seen, onRing(start + 0.275f, kRadius + 5.0f), 1.0f, dash));
            HCHECK(zbtest::topview::is(kView.colourAt(seen, onRing(start + 0.667f, kRadius + 5.0f)), dark));
        }
        HCHECK(zbtest::topview::is(kView.colourAt(seen, kTarget), dark));
        HCHECK(zbtest::topview::is(kView.colourAt(seen, onRing(spin + 0.275f, kRadius + 10.0f)), dark));
        Game::mapMgr = nullptr;
    }));
}

} // namespace
