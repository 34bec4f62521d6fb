// The ways' debug drawing through the recording graphics: the entrance
// and the hole ring their base matrix at 50 on the ground; the geyser draws
// its work sphere of 65; each then prints its label.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Game/Items/ItemBigFountain.h"
#include "Game/Items/ItemCave.h"
#include "Game/Items/ItemHole.h"
#include "Graphics.h"
#include "Viewport.h"
#include "ZSM/ObjMgr.h"
#include "tests/src/plugProjectTervaneU/node_items.h"
#include "tests/support/gx_recorder.h"

namespace {

std::vector<Vector3f> drawnPoints() {
    std::vector<Vector3f> out;
    for (const gxrec::Call& c : gxrec::calls())
        if (c.fn == gxrec::Fn::GXPosition3f) out.emplace_back(c.f[0], c.f[1], c.f[2]);
    return out;
}

class CaveWaysDebugDraw : public testing::Test {
protected:
    void SetUp() override {
        ZSM::objMgr = &sounds;
        gfx.currentViewport = &view;
        gxrec::reset();
    }
    void TearDown() override {
        itemtest::freeNodeItems(caves);
        itemtest::freeNodeItems(holes);
        itemtest::freeNodeItems(geysers);
        ZSM::objMgr = nullptr;
    }
    ZSM::ObjMgr sounds;
    Graphics gfx;
    Viewport view;
    Game::ItemCave::Mgr caves;
    Game::ItemHole::Mgr holes;
    Game::ItemBigFountain::Mgr geysers;
};

TEST_F(CaveWaysDebugDraw, TheEntranceAndTheHoleRingTheirPlaceAtFifty) {
    Game::ItemCave::GenCaveParm entry;
    Vector3f caveAt(40, 0, -20), holeAt(-70, 5, 30), none(0, 0, 0);
    Game::BaseItem* ways[] = {caves.birthFromGenerator(caveAt, none, &entry),
                              holes.birthFromGenerator(holeAt, none, nullptr)};
    for (Game::BaseItem* way : ways) {
        gxrec::reset();
        way->drawDirect(gfx);
        const std::vector<Vector3f> points = drawnPoints();
        ASSERT_GE(points.size(), 32u) << way->getCreatureName();
        for (size_t i = 0; i < 32; ++i) {
            EXPECT_NEAR(points[i].y, way->position.y, 1e-3f);
            EXPECT_NEAR(std::hypot(points[i].x - way->position.x, points[i].z - way->position.z), 50.0f, 0.1f)
                << way->getCreatureName();
        }
    }
}

TEST_F(CaveWaysDebugDraw, TheGeyserDrawsItsWorkSphere) {
    Vector3f at(10, 0, 10), none(0, 0, 0);
    Game::BaseItem* geyser = geysers.birthFromGenerator(at, none, nullptr);
    geyser->updateWorkPosition();
    geyser->drawDirect(gfx);
    // Two sets of sixteen rings of sixteen lines, each drawn about the
    // sphere's centre in its own matrix.
    EXPECT_GE(gxrec::count(gxrec::Fn::GXBegin), 512u);
    const std::vector<Vector3f> points = drawnPoints();
    ASSERT_FALSE(points.empty());
    EXPECT_NEAR(std::hypot(points[0].x, points[0].y, points[0].z), 65.0f, 0.1f);
}

} // namespace
