// The enemy generator object against the hook fakes and the recording
// graphics: the randomizer is offered the entries that carry pellet drops
// and what it names is what the entry keeps and reserves; the debug marks
// draw the arrow, the spread circle of placement 2 and the type's label,
// and nothing while the draw flag is clear.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/Enemies/GenObjectEnemy.h"
#include "Game/Enemies/GeneralEnemyMgr.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Graphics.h"
#include "Stream.h"
#include "Viewport.h"
#include "tests/src/plugProjectTervaneU/pellet_mgr_fixture.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/gx_recorder.h"

namespace {

using Game::GenObjectEnemy;
using zbtest::fake::sysVTU::modes;

uint32_t code(const char* four) {
    return uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 | uint32_t(uint8_t(four[2])) << 8 |
           uint32_t(uint8_t(four[3]));
}

void readEntry(GenObjectEnemy& entry, const char* version, std::string text) {
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    entry.version.setID(code(version));
    entry.doRead(s);
}

// Type 5 with treasure 0 in each layout; the layouts without pellet drops
// end with the species version.
const struct {
    const char* version;
    const char* text;
    bool offered;
} kLayouts[] = {
    {"0005", "5 2 3 90.0 0 50.0 12.0 0 1 2 3 4 0.5 ????", true},
    {"0004", "5 3 90.0 0 50.0 12.0 0 1 2 3 4 0.5 ????", true},
    {"0003", "5 3 90.0 0 50.0 12.0 0 ????", false},
    {"0002", "5 3 90.0 0 50.0 12.0 ????", false},
    {"0001", "5 3 90.0 0 50.0 ????", false},
    {"0000", "5", false},
    {"0009", "5 3 90.0", false},
};

class EnemyEntryRandomizer : public pellettest::PelletMgrFixture {
protected:
    void TearDown() override {
        zbtest::fake::reset_all();
        PelletMgrFixture::TearDown();
    }
};

TEST_F(EnemyEntryRandomizer, OnlyTheLayoutsWithPelletDropsAreOffered) {
    for (const auto& c : kLayouts) {
        zbtest::fake::reset_all();
        modes().enemyRewriteType = 1;
        GenObjectEnemy e;
        readEntry(e, c.version, c.text);
        EXPECT_EQ(modes().enemyRewrites, c.offered ? 1 : 0) << c.version;
        if (c.offered) {
            EXPECT_EQ(modes().enemyRewriteSeenType, 5) << c.version;
            EXPECT_EQ(modes().enemyRewriteSeenTreasure, 0) << c.version;
        }
        EXPECT_EQ(e.enemyType, c.offered ? 1 : (std::string(c.version) == "0009" ? 0 : 5)) << c.version;
    }
}

// The species data stays that of the type read; the treasure the
// randomizer names is the one reserved.
TEST_F(EnemyEntryRandomizer, WhatItNamesIsKeptAndReserved) {
    modes().enemyRewriteType = 1;
    modes().enemyRewriteTreasure = 769; // "be_dama_yellow_l"
    GenObjectEnemy e;
    readEntry(e, "0005", kLayouts[0].text);
    EXPECT_EQ(e.enemyType, 1);
    EXPECT_EQ(e.treasure, 769);
    EXPECT_STREQ(e.species->name, "黄ポンガシ草");
    EXPECT_EQ(Game::PelletBirthBuffer::count, 1);
}

TEST_F(EnemyEntryRandomizer, AnEntryItKeepsIsReservedAsRead) {
    GenObjectEnemy e;
    readEntry(e, "0004", "5 3 90.0 0 50.0 12.0 768 1 2 3 4 0.5 ????");
    EXPECT_EQ(modes().enemyRewrites, 1);
    EXPECT_EQ(modes().enemyRewriteSeenTreasure, 768);
    EXPECT_EQ(e.treasure, 768);
    EXPECT_EQ(Game::PelletBirthBuffer::count, 1);
}

// --- debug marks ---------------------------------------------------------------

class EnemyGeneratorMarks : public testing::Test {
protected:
    void SetUp() override {
        gxrec::reset();
        gfx.currentViewport = &view;
        generator.position = Vector3f(100, 0, -50);
        generator.offset = Vector3f(0, 10, 0);
    }
    // The end points of every line drawn.
    std::vector<Vector3f> linePoints() {
        std::vector<Vector3f> out;
        for (const gxrec::Call& c : gxrec::calls())
            if (c.fn == gxrec::Fn::GXPosition3f) out.emplace_back(c.f[0], c.f[1], c.f[2]);
        return out;
    }
    Graphics gfx;
    Viewport view;
    Game::Generator generator;
};

TEST_F(EnemyGeneratorMarks, TheCircleOfPlacementTwoSurroundsTheBirthPoint) {
    const Vector3f at(100, 10, -50);
    struct Case {
        uint8_t placement;
        size_t lines;
    };
    // The arrow is four lines; the ring sixteen more.
    for (const Case& c : {Case{2, 20}, Case{1, 4}, Case{0, 4}}) {
        gxrec::reset();
        GenObjectEnemy e;
        e.placement = c.placement;
        e.appearRadius = 80.0f;
        e.render(gfx, &generator);
        EXPECT_EQ(gxrec::count(gxrec::Fn::GXBegin), c.lines) << int(c.placement);
        const std::vector<Vector3f> points = linePoints();
        ASSERT_EQ(points.size(), 2 * c.lines);
        for (size_t i = 8; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].y, at.y, 1e-3f);
            EXPECT_NEAR(std::hypot(points[i].x - at.x, points[i].z - at.z), 80.0f, 0.1f);
        }
    }
}

TEST_F(EnemyGeneratorMarks, TheFacingLinePointsAlongTheEnemiesFacing) {
    GenObjectEnemy e;
    e.faceDirection = 90.0f; // degrees: along +x
    e.render(gfx, &generator);
    const std::vector<Vector3f> points = linePoints();
    ASSERT_EQ(points.size(), 8u);
    EXPECT_NEAR(points[6].x, 100.0f, 1e-3f);
    EXPECT_NEAR(points[7].x - points[6].x, 40.0f, 0.1f);
    EXPECT_NEAR(points[7].z - points[6].z, 0.0f, 0.1f);
}

TEST_F(EnemyGeneratorMarks, WithoutTheDrawFlagNothingIsDrawn) {
    GenObjectEnemy e;
    e.placement = 2;
    e.drawFlags = 0;
    e.render(gfx, &generator);
    EXPECT_EQ(gxrec::calls().size(), 0u);
}

TEST_F(EnemyGeneratorMarks, TheLabelNamesTheTypeAndTheCount) {
    GenObjectEnemy e;
    e.enemyType = 5;
    e.count = 3;
    char label[GenObjectEnemy::kLabelBytes];
    e.debugLabel(label);
    const char* name = Game::GeneralEnemyMgr::getEnemyName(5, 0xffff);
    EXPECT_EQ(std::string(label), std::string(name ? name : "?") + " x 3");
    e.enemyType = 9999;
    e.debugLabel(label);
    EXPECT_EQ(std::string(label), "? x 3");
}

// A species manager that only answers its model data.
struct ShapeOnly final : Game::EnemyMgrBase {
    ShapeOnly() : EnemyMgrBase(1, 1) {}
    void createObj(int) override {}
    Game::EnemyBase* getEnemy(int) override { return nullptr; }
};

TEST(EnemyGeneratorShape, TheShapeIsTheEnemyManagersModelOfTheType) {
    GenObjectEnemy e;
    e.enemyType = 5;
    EXPECT_EQ(e.getShape(), nullptr); // no general manager
    Game::GeneralEnemyMgr general;
    Game::generalEnemyMgr = &general;
    EXPECT_EQ(e.getShape(), nullptr); // no manager of the type
    ShapeOnly species;
    alignas(8) static unsigned char modelStandIn[8];
    species.modelData = reinterpret_cast<Q3DModelData*>(modelStandIn);
    Game::EnemyMgrNode node(5, "test", &species);
    general.mgrNodes.add(&node);
    EXPECT_EQ(e.getShape(), species.modelData);
    e.enemyType = 6;
    EXPECT_EQ(e.getShape(), nullptr);
    node.removeFromParent();
    Game::generalEnemyMgr = nullptr;
}

} // namespace
