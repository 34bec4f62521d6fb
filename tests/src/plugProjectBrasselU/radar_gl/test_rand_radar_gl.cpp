// A seeded four-room floor, two of its rooms entered, its radar drawn through
// the real translator: the copied texture is read back and written as a PNG
// (radar.png in a temporary folder of the case's own, removed after it); the
// entered rooms' cells are lit and every other cell dark.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game/Cave/RandMapMgr.h"
#include "Game/hooks/plugProjectBrasselU.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/present/efb_copy.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/texture/texture_registry.h"
#include "tests/src/plugProjectBrasselU/radar_gl/translator_scene.h"
#include "tests/src/plugProjectBrasselU/rand_floor.h"
#include "tests/support/temp_dir.h"

namespace {

using Game::Cave::BaseGen;
using Game::Cave::MapNode;
using zbtest::unitDoor;

// A white 8 x 8 intensity picture, header and image in one block.
struct WhitePicture {
    // 32 bytes of header, then 8 x 8 pixels of one byte each. The texture points into this block,
    // so the block is declared first and outlives it.
    alignas(32) uint8_t block[32 + 64] = {};
    std::unique_ptr<QUTTexture> texture;
    WhitePicture() {
        auto* h = reinterpret_cast<QUTImageHeader*>(block);
        h->format = 1;
        h->width = 8;
        h->height = 8;
        h->imageCount = 1;
        h->mark = QUTImageHeader::kConverted;
        h->imageOffset = 32;
        std::memset(block + 32, 0xff, 64);
        texture = std::make_unique<QUTTexture>(h);
    }
};

struct Pictures : Game::CaveFloorReceiver {
    // Held by pointer, so that a growing vector does not move the blocks that textures already
    // handed out refer to. It has to live until the radar is drawn.
    std::vector<std::unique_ptr<WhitePicture>> made;
    void useUnit(const char*) override {}
    void allocRooms(int) override {}
    void receiveRoom(int, const char*, float, float, int, Game::RoomLink*, Game::ObjectLayoutInfo*) override {}
    void receiveStartPositions(const Vector3f&, const Vector3f&) override {}
    QUTTexture* getUnitTexture(const char*) override {
        made.push_back(std::make_unique<WhitePicture>());
        return made.back()->texture.get();
    }
};

std::vector<zbtest::CaveUnitFixture> units() {
    auto room = [](const char* name) {
        return zbtest::CaveUnitFixture{{name, 2, 2, 1, 0, {0, 0}, {unitDoor(1, 0), unitDoor(3, 0)}},
                                       {zbtest::spot(BaseGen::kStart, 0.0f, 0.0f)}};
    };
    return {room("room_a"), room("room_b"), {{"cap", 1, 1, 0, 0, {0, 0}, {unitDoor(0, 0)}}, {}}};
}

class RadarGl : public zbtest::TranslatorScene {
protected:
    // A failed ASSERT in startScene only leaves that function, hence the check before drawing. The
    // fill's red is 0.2 * 255 = 51, above the limit of 40 for dark cells, so a radar area left
    // uncleared would fail the test.
    void SetUp() override {
        zbtest::PresentGl::SetUp();
        startScene(640, 480);
        if (HasFatalFailure()) return;
        fillScene(0.2f, 0.4f, 0.6f);
    }
};

TEST_F(RadarGl, EnteredRoomsAreLitAndTheRestDark) {
    Game::Cave::FloorInfo floor;
    floor.mParms.mRoomCount.value = 4;
    zbtest::RandFloor gen(units(), &floor);
    // The four rooms, two cells wide, stand side by side along x, with a cap closing each end.
    // Later steps read positions from the nodes rather than from these numbers.
    auto& mgr = gen.generate(0x5eed, {{"room_a", 0, 0, 0},
                                      {"room_b", 0, 2, 0},
                                      {"room_a", 0, 4, 0},
                                      {"room_b", 0, 6, 0},
                                      {"cap", 1, -1, 0},
                                      {"cap", 3, 8, 0}});
    ASSERT_EQ(mgr.mMapUnit->countRooms(), 4);
    Pictures pictures;
    mgr.bindTextures(pictures);
    // Enter the first and the third room.
    std::vector<MapNode*> rooms;
    // The rooms are gathered before any is revealed, because revealing can change the list being
    // walked. The kind test leaves out the caps.
    for (CNode* c = mgr.mLayout.mPlaced.child; c; c = c->next)
        if (static_cast<MapNode*>(c)->getUnitKind() == 1) rooms.push_back(static_cast<MapNode*>(c));
    std::vector<MapNode*> entered = {rooms[0], rooms[2]};
    // A cell is 170 world units, so one cell past the corner is the middle of a 2 x 2 room: a room
    // at x = 1 is entered at (340, 170).
    for (MapNode* r : entered) mgr.revealAt({(float(r->mX) + 1.0f) * 170.0f, 0.0f, 170.0f});
    ASSERT_EQ(mgr.mLayout.mRevealed.getChildCount(), 3) << "the first room brings its cap";
    mgr.requestRadarRedraw();
    mgr.drawRadar();
    // Draws are batched, so they must be flushed and finished before the pixels are read.
    pc_gx_flush_batch();
    pc_gl.glFinish();

    QUTTexture* radar = mgr.getRadarMapTexture();
    const int w = radar->getWidth();
    const int h = radar->getHeight();
    // The translator keeps the copied picture in a GL texture, found by the image's address.
    auto& copies = pc_tex_registry().efb_copies;
    auto it = copies.find(pc_tex_key(radar->getImage()));
    ASSERT_NE(it, copies.end()) << "the radar texture was never copied";
    std::vector<uint8_t> grey(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) grey[size_t(y * w + x)] = texturePixel(it->second.texture, x, y)[0];
    const zbtest::TempDir folder;
    const std::string png = (folder / "radar.png").string();
    ASSERT_NE(stbi_write_png(png.c_str(), w, h, 1, grey.data(), w), 0);

    // A cell counts as lit if a revealed unit covers it, the far edges excluded: a room at x = 1
    // covers cells 1 and 2.
    auto lit = [&](int cx, int cy) {
        for (CNode* c = mgr.mLayout.mRevealed.child; c; c = c->next) {
            auto* n = static_cast<MapNode*>(c);
            if (cx >= n->mX && cx < n->mX + n->getSizeX() && cy >= n->mY && cy < n->mY + n->getSizeY()) return true;
        }
        return false;
    };
    for (int cy = 0; cy < h / 8; ++cy)
        for (int cx = 0; cx < w / 8; ++cx) {
            // One sample from the middle of each 8-pixel cell, away from the borders: cell (1, 0)
            // is read at pixel (12, 4).
            const uint8_t v = grey[size_t((cy * 8 + 4) * w + cx * 8 + 4)];
            if (lit(cx, cy))
                EXPECT_GT(v, 200) << "cell " << cx << "," << cy;
            else
                EXPECT_LT(v, 40) << "cell " << cx << "," << cy;
        }
}

} // namespace
