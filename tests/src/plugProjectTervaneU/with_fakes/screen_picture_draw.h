// What the draw tests of the models that show the picture behind them (the
// water, the refracting treasures) share: a one-material model whose texture
// 1 is read through generator 0 on texture matrix 0 (a mapping that is its
// effect matrix alone, so the matrix reaches the draw unchanged), that
// matrix read back, and the recorded draw searched for a texture image.
#pragma once

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Camera.h"
#include "Graphics.h"
#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "System.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/model_file_writer.h"

namespace picturetest {

using Matrix44 = std::array<std::array<float, 4>, 4>;

// The loaded effect matrix: unlike the identity and any projection here.
constexpr float kLoadedDiagonal = 2.0f;

inline zbtest::ModelFileContents pictureModel(const std::vector<std::string>& textureNames) {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.textures.assign(textureNames.size(), zbtest::ModelTexture{});
    s.textureNames = textureNames;
    zbtest::MaterialTables& t = s.materials;
    zbtest::MaterialRecord& r = t.records[0];
    t.texGenNums = {1};
    t.texCoords = {{0, 0, 30}}; // 3x4 matrix, from the position, texture matrix 0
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

inline Matrix44 effectOf(const Q3DModelData& d) {
    Matrix44 m{};
    const Q3DTexMatrix* tm = d.materialTable.getMaterial(0)->texGenBlock->getMatrix(0);
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) m[size_t(r)][size_t(c)] = tm->info.effect[r][c];
    return m;
}

// Whether some display list the draw called loads `image` on map 0.
inline bool drawLoadsImage(const void* image) {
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

// The view being drawn, through a camera whose projection entries are all
// different (10 row + column + 1), or through none; on a system whose
// storage is all zero.
struct DrawView {
    explicit DrawView(bool withCamera) {
        alignas(System) static unsigned char storage[sizeof(System)] = {};
        sys = std::launder(reinterpret_cast<System*>(storage));
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 4; k++) camera.mProjection[r][k] = float(10 * r + k + 1);
        view.camera = &camera;
        gfx.currentViewport = withCamera ? &view : nullptr;
        sys->currentGraphics = &gfx;
    }
    ~DrawView() { sys->currentGraphics = nullptr; }
    // The camera's screen-point matrix: projection rows 0, 1 and 3, then
    // (0, 0, 0, 1).
    Matrix44 screenMatrix() const {
        Matrix44 m{};
        for (int k = 0; k < 4; k++) {
            m[0][size_t(k)] = camera.mProjection[0][k];
            m[1][size_t(k)] = camera.mProjection[1][k];
            m[2][size_t(k)] = camera.mProjection[3][k];
            m[3][size_t(k)] = k == 3 ? 1.0f : 0.0f;
        }
        return m;
    }
    Graphics gfx;
    Viewport view;
    Camera camera;
};

} // namespace picturetest
