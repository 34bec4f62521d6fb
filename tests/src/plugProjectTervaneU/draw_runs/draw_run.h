// What the module's draw runs share: unlit boxes of one colour, the whole
// console picture cleared for a frame, and the picture kept as a PNG and read
// back from it, its colours compared with a small tolerance.
#pragma once

#include <SDL_opengl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_gl.h"
#include "SysShape/Model.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/ppm.h"

namespace drawrun {

using Colour = std::array<uint8_t, 4>;

// A box `half` wide each way from its centre and `height` tall, one joint,
// in one unlit colour.
inline zbtest::ModelFileContents box(Colour colour, float half, float height) {
    zbtest::ModelFileContents s = zbtest::boxModel(colour);
    const float h = half, t = height;
    s.arrays[0] =
        zbtest::ModelArray::floats({-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h, -h, t, -h, h, t, -h, h, t, h, -h, t, h});
    return s;
}

// The scene's box models, kept for the scene's life.
struct Boxes {
    SysShape::Model* make(Colour colour, float half, float height) {
        models.push_back(std::make_unique<SysShape::Model>(gcutest::loadModelData(box(colour, half, height)), 0, 2));
        return models.back().get();
    }
    std::vector<std::unique_ptr<SysShape::Model>> models;
};

// The console's whole picture, then the window's whole drawable for it: the
// presentation's own mapping keeps the console's aspect.
inline void clearWholePicture() {
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    pc_gl.glViewport(0, 0, zbtest::gl_width(), zbtest::gl_height());
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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

inline bool is(const std::array<int, 3>& got, const Colour& want) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[size_t(c)] - int(want[size_t(c)])) > 3) return false;
    return true;
}

} // namespace drawrun
