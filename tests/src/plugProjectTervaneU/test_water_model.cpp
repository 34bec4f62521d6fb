// The water model over its box: stretched from its 100 units to the box's
// size, centred on it at the surface, following the surface as it drains,
// and its placeholder texture found by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Map/seaMgr.h"
#include "Matrix34f.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "Stream.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/waterbox_writer.h"

namespace {

// Gives the one-triangle model as many blank textures as there are names, so that every name has a
// texture with the same index.
zbtest::ModelFileContents waterModel(const std::vector<std::string>& textureNames) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.textures.assign(textureNames.size(), zbtest::ModelTexture{});
    s.textureNames = textureNames;
    return s;
}

// The model must be in place before the read, because the boxes get theirs while being read. The
// box is 200 by 50 with its surface at 30. Null tells the caller that loading or reading failed.
Game::AABBWaterBox* readOneBox(Game::SeaMgr& sea, const std::vector<std::string>& textureNames) {
    sea.waterModel = gcutest::loadModelData(waterModel(textureNames));
    std::string text = zbtest::writeWaterBoxes({{0, -10, 0, 200, 30, 50}});
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    if (!sea.waterModel || !sea.read(s) || sea.boxCount() != 1) return nullptr;
    return sea.boxAt(0);
}

// Compares exactly, without tolerance. That works because the numbers used here, such as 0.5 and
// 25, have exact float values.
bool sameMatrix(const pc_mtx34 a, const float (&b)[3][4]) {
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++)
            if (a[r][c] != b[r][c]) return false;
    return true;
}

TEST(WaterModel, StretchedOverTheBoxAtTheSurface) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        heaptest::makeRoot(8u << 20);
        Game::SeaMgr sea;
        Game::AABBWaterBox* b = readOneBox(sea, {"fbtex_dummy"});
        // A failed check does not leave the function, so the return after it is what keeps the
        // lines below from using a null model.
        HCHECK(b && b->model);
        if (!b || !b->model) return;
        // The model is 100 units wide, so the scales are 200 / 100 = 2 and 50 / 100 = 0.5. The
        // centre is half of each side, 100 and 25.
        HCHECK_EQ(b->scaleX, 2.0f);
        HCHECK_EQ(b->scaleZ, 0.5f);
        HCHECK_EQ(b->centerX, 100.0f);
        HCHECK_EQ(b->centerZ, 25.0f);
        HCHECK_EQ(b->surfaceHeight, 30.0f);
        Matrix34f expected;
        // Height is not stretched: the y scale stays 1 and the box's bottom at -10 plays no part,
        // just the surface at 30.
        expected.makeST(Vector3f(2, 1, 0.5f), Vector3f(100, 30, 25));
        HCHECK(sameMatrix(b->model->q3dModel->baseMatrix, expected.m));

        // The model follows the surface down as the box drains.
        b->levelOffset = -12;
        b->calcModel();
        expected.makeST(Vector3f(2, 1, 0.5f), Vector3f(100, 18, 25));
        HCHECK(sameMatrix(b->model->q3dModel->baseMatrix, expected.m));
        // Row 1, column 3 is the y translation, so this names the height on its own.
        HCHECK_EQ(b->model->q3dModel->baseMatrix[1][3], 18.0f);
    }));
}

TEST(WaterModel, PlaceholderTextureFoundByName) {
    struct Case {
        std::vector<std::string> names;
        int index;
    };
    // The index is the position among the model's names, or -1 when the name is absent. The last
    // case is one letter short and must not match as a prefix.
    for (const Case& c :
         {Case{{"mizu", "fbtex_dummy"}, 1}, Case{{"fbtex_dummy"}, 0}, Case{{"mizu"}, -1}, Case{{"fbtex_dumm"}, -1}}) {
        EXPECT_CHILD_OK(heaptest::inChild([&c] {
            heaptest::makeRoot(8u << 20);
            Game::SeaMgr sea;
            Game::AABBWaterBox* b = readOneBox(sea, c.names);
            HCHECK(b != nullptr);
            if (!b) return;
            HCHECK_EQ(b->dummyTextureIndex, c.index);
            // The name table is kept exactly when the placeholder was found.
            HCHECK_EQ(b->textureNames != nullptr, c.index >= 0);
        })) << c.names.back();
    }
}

// The boxes of a map unit have no model: drawing them does nothing.
TEST(WaterModel, BoxWithoutAModelDrawsNothing) {
    // No water model is set before the read, which still succeeds and leaves the box without one.
    Game::SeaMgr sea;
    std::string text = zbtest::writeWaterBoxes({{0, 0, 0, 100, 30, 100}});
    RamStream s(text.data(), int(text.size()));
    s.mode = STREAM_MODE_TEXT;
    ASSERT_TRUE(sea.read(s));
    EXPECT_EQ(sea.boxAt(0)->model, nullptr);
    EXPECT_EQ(sea.boxAt(0)->dummyTextureIndex, -1);
    // Nothing is compared after these calls: the test passes if all four return without using the
    // null model.
    sea.doAnimation();
    sea.doEntry();
    sea.doSetView(0);
    sea.doViewCalc();
}

} // namespace
