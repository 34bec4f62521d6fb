// A refracting treasure's draw entry by game mode: whether its "fbtex"
// texture shows the frame drawn so far and its material's texture matrix
// the camera's screen-point matrix, or both stay as loaded; read back from
// the model data and the recorded draw. And the draw buffer it enters: the
// section's buffer 8, unless it is the cutscene's creature.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <new>

#include "Camera.h"
#include "Game/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/PelletConfig.h"
#include "Game/PelletKinds.h"
#include "Sys/DrawBuffer.h"
#include "Graphics.h"
#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "SysShape/Model.h"
#include "System.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/os_arena.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"

namespace {

using Matrix44 = std::array<std::array<float, 4>, 4>;

constexpr float kLoadedDiagonal = 2.0f;

// One material "indirect_tex" showing its second texture, "fbtex", through
// generator 0 on texture matrix 0 (a mapping that is its effect matrix
// alone, so the matrix reaches the draw unchanged).
zbtest::ModelFileContents prismModel() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.textures.assign(2, zbtest::ModelTexture{});
    s.textureNames = {"sand", "fbtex"};
    zbtest::MaterialTables& t = s.materials;
    t.names = {"indirect_tex"};
    zbtest::MaterialRecord& r = t.records[0];
    t.texGenNums = {1};
    t.texCoords = {{0, 0, 30}};
    zbtest::TexMtxEntry tm;
    tm.projection = 0;
    tm.mode = 4;
    for (int i = 0; i < 4; i++) tm.effect[i * 5] = kLoadedDiagonal;
    t.texMtxs = {tm};
    t.texNos = {1};
    t.tevOrders = {{0, 0, 4}};
    t.tevStageNums = {1};
    r.texGenNum = 0;
    r.texCoord[0] = 0;
    r.texMtx[0] = 0;
    r.texNo[0] = 0;
    r.tevOrder[0] = 0;
    r.tevStageNum = 0;
    return s;
}

struct Section final : Game::BaseGameSection {};

struct Case {
    const char* what;
    int mode;
    bool coop;
    bool refracting; // config "indirect" yes
    bool camera;
    bool showsFrame;
    bool screenMatrix;
};

const Case kCases[] = {
    {"story", Game::GAME_MODE_STORY, false, true, true, true, true},
    {"one-player challenge", Game::GAME_MODE_CHALLENGE_1P, false, true, true, true, true},
    {"story without a camera", Game::GAME_MODE_STORY, false, true, false, true, false},
    {"versus", Game::GAME_MODE_VERSUS, false, true, true, false, false},
    {"two-player challenge", Game::GAME_MODE_CHALLENGE_2P, false, true, true, false, false},
    {"two captains in the story", Game::GAME_MODE_STORY, true, true, true, false, false},
    {"a plain treasure", Game::GAME_MODE_STORY, false, false, true, false, false},
};

Matrix44 effectOf(const Q3DModelData& d) {
    Matrix44 m{};
    const Q3DTexMatrix* tm = d.materialTable.getMaterial(0)->texGenBlock->getMatrix(0);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) m[size_t(r)][size_t(c)] = tm->info.effect[r][c];
    return m;
}

// Whether some display list the draw called loads `image` on map 0.
bool drawLoadsImage(const void* image) {
    const uint32_t a = pc_host_to_vt_phys(image) >> 5;
    const uint8_t want[5] = {0x61, GD_TEX_IMAGE_ADDR, uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn != gxrec::Fn::GXCallDisplayList || !c.p) continue;
        const auto* b = static_cast<const uint8_t*>(c.p);
        for (int64_t i = 0; i + 5 <= c.i[0]; i++)
            if (std::memcmp(b + i, want, 5) == 0) return true;
    }
    return false;
}

TEST(TreasureRefractDraw, ScreenCopyAndScreenMatrixByGameMode) {
    for (const Case& c : kCases) {
        EXPECT_CHILD_OK(heaptest::inChild([&c] {
            heaptest::makeRoot(16u << 20);
            alignas(System) static unsigned char storage[sizeof(System)] = {};
            sys = std::launder(reinterpret_cast<System*>(storage));
            Graphics gfx;
            Viewport view;
            Camera camera;
            for (int r = 0; r < 4; r++)
                for (int k = 0; k < 4; k++) camera.mProjection[r][k] = float(10 * r + k + 1);
            view.camera = &camera;
            gfx.currentViewport = c.camera ? &view : nullptr;
            sys->currentGraphics = &gfx;
            zbtest::fake::sysVTU::modes().coopTwoCaptains = c.coop;

            QUTTexture frame(64, 32, 4);
            Section section;
            Game::GameSystem system(&section);
            system.mMode = c.mode;
            system.mFrameBufferTexture = &frame;
            Game::gameSystem = &system;

            Q3DModelData* data = gcutest::loadModelData(prismModel());
            HCHECK(data != nullptr);
            if (!data) return;
            SysShape::Model model(data, 0, 1);
            Game::PelletConfig config;
            config.indirectMode = c.refracting ? Game::PelletConfig::kIndirectYes : Game::PelletConfig::kIndirectNone;
            Game::PelletZudarur::Object prism;
            prism.mConfig = &config;
            prism.model = &model;
            prism.lodFlags = Game::Creature::kLODVisible;
            prism.onModelCreated();
            HCHECK_EQ(prism.mFbTexIndex, c.refracting ? 1 : -1);
            const Q3DTexHeader* slot = data->materialTable.texture->getHeader(1);
            const void* loadedImage = Q3DTexHeaderData(*slot, slot->imageOffset);

            zbtest::Q3DDrawBuffers buffers;
            gxrec::reset();
            model.q3dModel->calc();
            prism.entryModel();
            buffers.draw();

            const void* image = c.showsFrame ? frame.getImage() : loadedImage;
            HCHECK(Q3DTexHeaderData(*slot, slot->imageOffset) == image);
            HCHECK_EQ(slot->width, c.showsFrame ? uint16_t(64) : uint16_t(zbtest::ModelTexture{}.width));
            HCHECK(drawLoadsImage(image));
            Matrix44 want{};
            for (int i = 0; i < 4; i++) want[size_t(i)][size_t(i)] = c.screenMatrix ? 1.0f : kLoadedDiagonal;
            if (c.screenMatrix)
                for (int k = 0; k < 4; k++) {
                    want[0][size_t(k)] = camera.mProjection[0][k];
                    want[1][size_t(k)] = camera.mProjection[1][k];
                    want[2][size_t(k)] = camera.mProjection[3][k];
                    want[3][size_t(k)] = k == 3 ? 1.0f : 0.0f;
                }
            HCHECK(effectOf(*data) == want);
            prism.model = nullptr;
            zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
            Game::gameSystem = nullptr;
            sys->currentGraphics = nullptr;
        })) << c.what;
    }
}

// How many display lists the draw of one buffer calls.
int listsDrawnBy(const Q3DDrawBuffer* buffer) {
    gxrec::reset();
    buffer->draw();
    int n = 0;
    for (const gxrec::Call& c : gxrec::calls()) n += c.fn == gxrec::Fn::GXCallDisplayList ? 1 : 0;
    return n;
}

TEST(TreasureRefractDraw, ARefractingTreasureIsDrawnAfterTheWorldUnlessItIsTheCutscenes) {
    const struct {
        const char* what;
        bool refracting, zoomed;
        int buffer;
    } cases[] = {{"refracting", true, false, 8}, {"in its cutscene", true, true, 0}, {"plain", false, false, 0}};
    for (const auto& c : cases)
        EXPECT_CHILD_OK(heaptest::inChild([&c] {
            heaptest::makeRoot(16u << 20);
            Section section;
            section.initDrawBuffers();
            Game::GameSystem system(&section);
            Game::gameSystem = &system;
            Q3DModelData* data = gcutest::loadModelData(prismModel());
            HCHECK(data != nullptr);
            if (!data) return;
            SysShape::Model model(data, 0, 1);
            Game::PelletConfig config;
            config.indirectMode = c.refracting ? Game::PelletConfig::kIndirectYes : Game::PelletConfig::kIndirectNone;
            Game::PelletZudarur::Object prism;
            prism.mConfig = &config;
            prism.model = &model;
            prism.lodFlags = Game::Creature::kLODVisible;
            if (c.zoomed) section.mZoomTarget = &prism;
            model.q3dModel->calc();
            prism.entryModel();
            // Buffer 0 is current again afterwards.
            HCHECK(q3dSys.drawBuffers[0] == section.mOpaqueDrawBuffers->get(0)->buffer);
            for (int i : {0, 8}) {
                const int lists = listsDrawnBy(section.mOpaqueDrawBuffers->get(i)->buffer) +
                                  listsDrawnBy(section.mTranslucentDrawBuffers->get(i)->buffer);
                HCHECK_EQ(lists > 0, i == c.buffer);
            }
            section.mZoomTarget = nullptr;
            prism.model = nullptr;
            Game::gameSystem = nullptr;
        })) << c.what;
}

} // namespace
