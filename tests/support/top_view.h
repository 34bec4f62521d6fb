// Pictures of a scene seen from straight above, for the draw programs that
// run scripted frames and then check the colours where things must stand:
// the view (a centre and the half-width of the world square that fills the
// picture), the same from the side, boxes placed as stand-in bodies, the
// translator's frame around the drawing, and the PNG kept and read back. Header only: only GL test
// programs include it, and they link the translator and the image library.
#pragma once

#include <SDL_opengl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "Vector3.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/ppm.h"
#include "tests/support/q3d_draw_buffers.h"

namespace zbtest::topview {

using Colour = std::array<uint8_t, 4>;

struct View {
    Vector3f centre;
    float halfView = 40.0f;

    // The translator's projection left as reset: x to the right, z up the
    // picture, higher ground nearer.
    void lookDown() const {
        pc_mtx34& v = q3dSys.viewMatrix;
        pc_mtx_identity(v);
        v[0][0] = 1.0f / halfView;
        v[0][3] = -centre.x / halfView;
        v[1][0] = 0.0f;
        v[1][1] = 0.0f;
        v[1][2] = 1.0f / halfView;
        v[1][3] = -centre.z / halfView;
        v[2][1] = -1.0f / 1000.0f;
        v[2][2] = 0.0f;
    }
    // The picture's colour over a world point.
    std::array<int, 3> colourAt(const Picture& p, const Vector3f& world) const {
        const float x = (world.x - centre.x) / halfView;
        const float z = (world.z - centre.z) / halfView;
        const int px = std::clamp(int((x + 1.0f) * 0.5f * float(p.width)), 0, p.width - 1);
        const int py = std::clamp(int((1.0f - (z + 1.0f) * 0.5f) * float(p.height)), 0, p.height - 1);
        return p.at(px, py);
    }
};

// From the side: x to the right, y up the picture; `depth` scales z into
// the depth range, its sign saying whether lower or higher z is nearer.
struct SideView {
    Vector3f centre;
    float halfView = 40.0f;
    float depth = 1.0f / 1000.0f;

    void look() const {
        pc_mtx34& v = q3dSys.viewMatrix;
        pc_mtx_identity(v);
        v[0][0] = 1.0f / halfView;
        v[0][3] = -centre.x / halfView;
        v[1][1] = 1.0f / halfView;
        v[1][3] = -centre.y / halfView;
        v[2][2] = depth;
    }
    // The pixel over a world point (its z left out).
    std::array<int, 2> pixelOf(const Picture& p, const Vector3f& world) const {
        const float x = (world.x - centre.x) / halfView;
        const float y = (world.y - centre.y) / halfView;
        return {std::clamp(int((x + 1.0f) * 0.5f * float(p.width)), 0, p.width - 1),
                std::clamp(int((1.0f - (y + 1.0f) * 0.5f) * float(p.height)), 0, p.height - 1)};
    }
    std::array<int, 3> colourAt(const Picture& p, const Vector3f& world) const {
        const auto [px, py] = pixelOf(p, world);
        return p.at(px, py);
    }
};

// A box instance `size` wide and deep and `height` tall standing at the point.
inline void placeBox(Q3DModel& box, const Vector3f& at, float size, float height) {
    pc_mtx_identity(box.baseMatrix);
    box.baseMatrix[0][0] = size;
    box.baseMatrix[1][1] = height;
    box.baseMatrix[2][2] = size;
    box.baseMatrix[0][3] = at.x;
    box.baseMatrix[1][3] = at.y;
    box.baseMatrix[2][3] = at.z;
}

// The instance takes the model data and stands as placeBox stands it; the
// attach's result, 0 when it took the data.
inline int standBox(Q3DModel& box, Q3DModelData* data, const Vector3f& at, float size, float height) {
    const int attached = box.attachModelData(data, 0, 1);
    placeBox(box, at, size, height);
    return attached;
}

// The console's whole picture, then the window's whole drawable for it (the
// presentation's own mapping keeps the console's aspect), cleared to black.
inline void beginDrawing() {
    Q3DSys::initDrawState();
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    pc_gl.glViewport(0, 0, gl_width(), gl_height());
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

inline void beginPicture(const View& view) {
    view.lookDown();
    beginDrawing();
}

inline void beginPicture(const SideView& view) {
    view.look();
    beginDrawing();
}

inline void endPicture() {
    pc_gx_flush_batch();
    pc_gl.glFinish();
}

inline bool savePng(const std::string& file, const Picture& p) {
    return stbi_write_png(file.c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3) != 0;
}

inline bool loadPng(const std::string& file, Picture& p) {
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

// Draws the model instances in one picture of the view (from above or from
// the side), keeps it as the PNG and reads that back into `seen`; false
// when the file was not written or not read.
template <typename AnyView>
bool drawAndKeep(const AnyView& view, Q3DModel* models, int count, const std::string& png, Picture& seen) {
    Q3DDrawBuffers buffers(64);
    beginPicture(view);
    buffers.frameInit();
    for (int i = 0; i < count; ++i) {
        models[i].calc();
        models[i].entry();
        models[i].viewCalc();
    }
    buffers.draw();
    endPicture();
    return savePng(png, gl_read_picture()) && loadPng(png, seen);
}

// The same picture of what `enter` puts in the draw buffers (items that
// enter their own models, say): `enter` runs between the frame's start and
// the draw.
template <typename AnyView, typename Enter>
bool drawEntriesAndKeep(const AnyView& view, Enter enter, const std::string& png, Picture& seen) {
    Q3DDrawBuffers buffers(64);
    beginPicture(view);
    buffers.frameInit();
    enter();
    buffers.draw();
    endPicture();
    return savePng(png, gl_read_picture()) && loadPng(png, seen);
}

// Some pixel within `radius` of the point shows the colour.
inline bool shownNear(const View& view, const Picture& p, const Vector3f& point, float radius, const Colour& colour) {
    for (float dx = -radius; dx <= radius; dx += 1)
        for (float dz = -radius; dz <= radius; dz += 1)
            if (dx * dx + dz * dz <= radius * radius && is(view.colourAt(p, point + Vector3f(dx, 0, dz)), colour))
                return true;
    return false;
}

} // namespace zbtest::topview
