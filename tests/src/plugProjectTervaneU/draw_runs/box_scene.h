// Scenes of plain boxes for the draw runs: box models from the model file
// writer, a box stood at a point, the whole draw of a set of boxes through
// the translator into the test window, and the picture kept as a PNG.
#pragma once

#include <SDL_opengl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/ppm.h"

namespace boxscene {

// The model data stays for the child process's life, as a loaded file does.
inline Q3DModelData* load(const zbtest::ModelFileContents& contents) {
    auto* file = new std::vector<uint8_t>(zbtest::buildModelFile(contents).bytes);
    return Q3DModelLoader::load(file->data(), uint32_t(file->size()), 0);
}

// A box `size` wide and deep and `height` tall standing at the point.
inline void stand(Q3DModel& box, const Vector3f& at, float size, float height) {
    pc_mtx_identity(box.baseMatrix);
    box.baseMatrix[0][0] = size;
    box.baseMatrix[1][1] = height;
    box.baseMatrix[2][2] = size;
    box.baseMatrix[0][3] = at.x;
    box.baseMatrix[1][3] = at.y;
    box.baseMatrix[2][3] = at.z;
}

// The boxes under the view matrix already set, over a black clear: the
// console's whole picture, then the window's whole drawable for it.
inline void draw(Q3DModel* boxes, int count) {
    Q3DDrawBuffer opaque, translucent;
    opaque.allocBuffer(64);
    translucent.allocBuffer(64);
    q3dSys.drawBuffers[0] = &opaque;
    q3dSys.drawBuffers[1] = &translucent;
    Q3DSys::initDrawState();
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    pc_gl.glViewport(0, 0, zbtest::gl_width(), zbtest::gl_height());
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    opaque.frameInit();
    translucent.frameInit();
    for (int i = 0; i < count; ++i) {
        boxes[i].calc();
        boxes[i].entry();
        boxes[i].viewCalc();
    }
    opaque.draw();
    translucent.draw();
    pc_gx_flush_batch();
    pc_gl.glFinish();
    q3dSys.drawBuffers[0] = q3dSys.drawBuffers[1] = nullptr;
}

inline bool savePng(const std::string& file, const zbtest::Picture& p) {
    return stbi_write_png(file.c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3) != 0;
}

inline bool loadPng(const std::string& file, zbtest::Picture& p) {
    int channels = 0;
    stbi_uc* px = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
    if (!px) return false;
    p.rgb.assign(px, px + size_t(p.width) * size_t(p.height) * 3);
    stbi_image_free(px);
    return true;
}

} // namespace boxscene
