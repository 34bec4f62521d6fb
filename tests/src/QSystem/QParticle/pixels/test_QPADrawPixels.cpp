// A flat-coloured billboard drawn on the real translator and read back: its
// colour where the quad lies, nothing beside it; the screen's draw and the
// world's show the same.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "QSystem/QParticle/QPADraw.h"
#include "QSystem/QParticle/QPAEmitter.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/gx_translator.h"
#include "tests/support/qpc_writer.h"

using namespace zbtest::qpc;

namespace {

// The pixel at normalised device coordinates (x, y).
std::array<uint8_t, 4> pixelAt(float x, float y) {
    const int w = zbtest::gl_width(), h = zbtest::gl_height();
    const int px = std::clamp(int((x + 1.0f) * 0.5f * float(w)), 0, w - 1);
    const int py = std::clamp(int((y + 1.0f) * 0.5f * float(h)), 0, h - 1);
    return zbtest::gl_read_pixel(px, py);
}

bool isSpark(const std::array<uint8_t, 4>& p) {
    return std::abs(p[0] - 230) <= 2 && std::abs(p[1] - 40) <= 2 && std::abs(p[2] - 200) <= 2;
}
bool isCleared(const std::array<uint8_t, 4>& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

// A billboard of base size 0.01: a quad of half a unit, which the reset
// projection shows as device coordinates -0.25..0.25.
std::vector<uint8_t> sparkArchive() {
    Block bem = emitter();
    bem.f32(kRate, 1.0f).s16(kLifetime, 100);
    Resource r = resource(1, std::move(bem), {textureTable({0, 0})});
    r.blocks[1].u32(0x08, 2u | (5u << 15) | (1u << 18)).f32(0x10, 0.01f).f32(0x14, 0.01f);
    r.blocks[1].rgba(0x26, 230, 40, 200, 255).u8(0x1A, 0xE7);
    return write({r}, {Texture{"flat"}});
}

void drawFrame(QPAEmitterManager& emitters, bool world) {
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    QPADrawRecord record;
    pc_mtx_identity(record.mCamera);
    pc_mtx_identity(record.mProjection);
    qpaSetWorldDraw(world);
    emitters.draw(record, 0);
    qpaSetWorldDraw(false);
    pc_gx_flush_batch();
    pc_gl.glFinish();
}

TEST(QPADrawPixels, ABillboardShowsItsColourWhereItsQuadLies) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        HCHECK(zbtest::gx_translator_ready());
        QKRExpHeap* heap = heaptest::makeRoot(1 << 23);
        heap->becomeCurrentHeap();
        zbtest::fake::reset_all();
        std::vector<uint8_t> bytes = sparkArchive();
        QPAResourceManager resources(bytes.data(), uint32_t(bytes.size()), heap);
        QPAEmitterManager emitters(16, 2, heap, 1, 1);
        emitters.registerResourceManager(&resources, 0);
        emitters.createEmitter({0.0f, 0.0f, 0.0f}, 1, 0, 0);
        emitters.calcAll();
        for (bool world : {false, true}) {
            drawFrame(emitters, world);
            HCHECK(isSpark(pixelAt(0.0f, 0.0f)));
            HCHECK(isSpark(pixelAt(0.2f, -0.2f)));
            HCHECK(isCleared(pixelAt(0.5f, 0.0f)));
            HCHECK(isCleared(pixelAt(0.0f, -0.6f)));
        }
    }));
}

} // namespace
