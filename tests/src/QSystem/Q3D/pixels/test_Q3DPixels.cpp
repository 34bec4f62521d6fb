// A one-triangle model from a synthesized model file, loaded, made an
// instance, entered into the draw buffers and drawn through its material and
// shape packets on the real translator, then read back from the GL context:
// the triangle shows the material's colour where its corners put it, and
// nothing elsewhere.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DPacket.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "pc_port/present/probes.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/gx_translator.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/model_file_writer.h"

// The presentation's developer trace of the material packets: never on here.
bool pc_gx_q3d_trace_frame() { return false; }

namespace {

// The triangle (0, 0), (1, 0), (0, 1) of the writer's one-triangle model,
// drawn flat in one colour.
zbtest::ModelFileContents colouredTriangle() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    zbtest::makeUnlitColoured(s, {200, 60, 20, 255});
    return s;
}

// The pixel at normalised device coordinates (x, y).
std::array<uint8_t, 4> pixelAt(float x, float y) {
    const int w = zbtest::gl_width(), h = zbtest::gl_height();
    const int px = std::clamp(int((x + 1.0f) * 0.5f * float(w)), 0, w - 1);
    const int py = std::clamp(int((y + 1.0f) * 0.5f * float(h)), 0, h - 1);
    return zbtest::gl_read_pixel(px, py);
}

// One frame of the instance: calculated, entered into the draw buffers, its
// view matrices made, the buffers drawn and the picture finished.
void drawFrame(Q3DModel& instance, zbtest::Q3DDrawBuffers& buffers) {
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    buffers.frameInit();
    instance.calc();
    instance.entry();
    instance.viewCalc();
    buffers.draw();
    pc_gx_flush_batch();
    pc_gl.glFinish();
}

bool isMaterialColour(const std::array<uint8_t, 4>& p) {
    return std::abs(p[0] - 200) <= 2 && std::abs(p[1] - 60) <= 2 && std::abs(p[2] - 20) <= 2 && p[3] == 255;
}
bool isCleared(const std::array<uint8_t, 4>& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0; }

TEST(Q3DPixels, ATriangleModelDrawsItsMaterialColourWhereItsCornersLie) {
    EXPECT_CHILD_OK(heaptest::inChild([] {
        HCHECK(zbtest::gx_translator_ready());
        QKRExpHeap* heap = heaptest::makeRoot(1 << 23);
        heap->becomeCurrentHeap();
        zbtest::fake::reset_all();

        auto* file = new std::vector<uint8_t>(zbtest::buildModelFile(colouredTriangle()).bytes);
        Q3DModelData* data = Q3DModelLoader::load(file->data(), uint32_t(file->size()), 0);
        HCHECK(data != nullptr);
        if (!data) return;
        Q3DModel instance;
        HCHECK_EQ(instance.attachModelData(data, 0, 1), 0);
        zbtest::Q3DDrawBuffers buffers;
        // No view and the translator's projection left as reset: the
        // triangle's model coordinates are device coordinates.
        pc_mtx_identity(q3dSys.viewMatrix);
        Q3DSys::initDrawState();

        drawFrame(instance, buffers);
        HCHECK(isMaterialColour(pixelAt(0.2f, 0.2f)));
        HCHECK(isMaterialColour(pixelAt(0.45f, 0.45f)));
        HCHECK(isCleared(pixelAt(0.7f, 0.7f))); // beyond the long edge
        HCHECK(isCleared(pixelAt(-0.5f, 0.2f)));
        HCHECK(isCleared(pixelAt(0.2f, -0.2f)));

        // The base matrix moves the joint, and the triangle with it.
        instance.baseMatrix[0][3] = -1.0f;
        drawFrame(instance, buffers);
        HCHECK(isMaterialColour(pixelAt(-0.8f, 0.2f)));
        HCHECK(isCleared(pixelAt(0.2f, 0.2f)));

        // A hidden shape packet draws nothing.
        instance.shapePackets[0].flags |= Q3DPacket::kHidden;
        drawFrame(instance, buffers);
        HCHECK(isCleared(pixelAt(-0.8f, 0.2f)));
    }));
}

} // namespace
