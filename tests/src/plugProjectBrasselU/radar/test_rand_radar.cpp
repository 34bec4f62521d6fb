#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Game/Cave/RandMapMgr.h"
#include <string>
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/src/plugProjectBrasselU/rand_floor.h"
#include "tests/support/gx_recorder.h"

namespace {

using Game::Cave::BaseGen;
using Game::Cave::MapNode;
using zbtest::unitDoor;

std::vector<zbtest::CaveUnitFixture> unitFixtures() {
    return {{{"room_two", 2, 2, 1, 0, {0, 0}, {unitDoor(1, 0), unitDoor(3, 0)}},
             {zbtest::spot(BaseGen::kStart, 0.0f, 0.0f)}},
            {{"cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}}, {}}};
}

// Placed units for the radar alone: each with a picture of its own.
struct RevealedFloor {
    zbtest::CaveUnits units{unitFixtures()};
    Game::Cave::RandMapLayout layout;
    std::vector<std::unique_ptr<QUTTexture>> pictures;

    RevealedFloor() {
        for (int i = 0; i < units.count(); ++i) {
            Game::Cave::makeCatalogue(layout, units.units()[i], i);
            pictures.push_back(std::make_unique<QUTTexture>(8, 8, 0));
            static_cast<Game::Cave::UnitData*>(layout.mUnitStore.getChildAt(i))->mTexture = pictures.back().get();
        }
    }
    void reveal(const char* name, int rotation, int x, int y) {
        for (CNode* c = layout.mCatalogue.child; c; c = c->next) {
            auto* node = static_cast<MapNode*>(c);
            if (node->getRotation() != rotation || std::string(node->getUnitName()) != name) continue;
            auto* placed = new MapNode(node->mUnit);
            placed->setOffset(x, y);
            layout.mRevealed.add(placed);
            return;
        }
    }
};

struct Quad {
    float pos[4][2];
    float uv[4][2];
};

// The textured quads drawn: four positions, each followed by its texture
// coordinates.
std::vector<Quad> texturedQuads() {
    std::vector<Quad> quads;
    Quad q{};
    int corner = 0;
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn == gxrec::Fn::GXPosition3f) {
            q.pos[corner][0] = c.f[0];
            q.pos[corner][1] = c.f[1];
        } else if (c.fn == gxrec::Fn::GXTexCoord2f) {
            q.uv[corner][0] = c.f[0];
            q.uv[corner][1] = c.f[1];
            if (++corner == 4) {
                quads.push_back(q);
                corner = 0;
            }
        }
    }
    return quads;
}

// The entered room and its two caps, 8 pixels per cell, each picture turned
// with its unit; the frame's corner is copied into the radar texture.
TEST(RandMapRadar, DrawsRevealedPicturesIntoTheTexture) {
    RevealedFloor floor;
    floor.reveal("room_two", 0, 1, 0);
    floor.reveal("cap", 3, 3, 0);
    floor.reveal("cap", 1, 0, 0);
    QUTTexture radarTexture(32, 16, 0);
    Game::Cave::RandMapRadar radar(&floor.layout);
    gxrec::reset();
    radar.drawRadar(&radarTexture);
    const std::vector<Quad> quads = texturedQuads();
    ASSERT_EQ(quads.size(), 3u);
    // The room at cell (1, 0), 2 x 2, unturned.
    EXPECT_FLOAT_EQ(quads[0].pos[0][0], 8.0f);
    EXPECT_FLOAT_EQ(quads[0].pos[2][0], 24.0f);
    EXPECT_FLOAT_EQ(quads[0].pos[2][1], 16.0f);
    EXPECT_FLOAT_EQ(quads[0].uv[1][0], 1.0f);
    EXPECT_FLOAT_EQ(quads[0].uv[1][1], 0.0f);
    // The cap turned 3 at cell (3, 0): its top-left corner shows (1, 0).
    EXPECT_FLOAT_EQ(quads[1].pos[0][0], 24.0f);
    EXPECT_FLOAT_EQ(quads[1].uv[0][0], 1.0f);
    EXPECT_FLOAT_EQ(quads[1].uv[0][1], 0.0f);
    // The cap turned 1: its top-left corner shows (0, 1).
    EXPECT_FLOAT_EQ(quads[2].uv[0][0], 0.0f);
    EXPECT_FLOAT_EQ(quads[2].uv[0][1], 1.0f);
    const gxrec::Call* dst = gxrec::find(gxrec::Fn::GXSetTexCopyDst);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(dst->i[0], 32);
    EXPECT_EQ(dst->i[1], 16);
    ASSERT_EQ(gxrec::count(gxrec::Fn::GXCopyTex), 1u);
    EXPECT_EQ(gxrec::find(gxrec::Fn::GXCopyTex)->p, radarTexture.getImage());
}

// A unit without a picture is left out.
TEST(RandMapRadar, SkipsUnitsWithoutPicture) {
    RevealedFloor floor;
    static_cast<Game::Cave::UnitData*>(floor.layout.mUnitStore.getChildAt(1))->mTexture = nullptr;
    floor.reveal("room_two", 0, 1, 0);
    floor.reveal("cap", 3, 3, 0);
    QUTTexture radarTexture(32, 16, 0);
    Game::Cave::RandMapRadar radar(&floor.layout);
    gxrec::reset();
    radar.drawRadar(&radarTexture);
    EXPECT_EQ(texturedQuads().size(), 1u);
}

TEST(RandMapRadar, WorldToRadarIsEightPixelsPerCell) {
    float px = 0.0f, pz = 0.0f;
    Game::Cave::RandMapRadar::worldToRadar({170.0f, 0.0f, 340.0f}, px, pz);
    EXPECT_NEAR(px, 8.0f, 1e-4f);
    EXPECT_NEAR(pz, 16.0f, 1e-4f);
}

} // namespace
