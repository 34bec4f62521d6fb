// The tabletop's room and plinth drawn by their own programs into a 64 x 64
// eye target over a cleared depth buffer (no world in it): the kept PNG shows
// the room's wall above, its floor at the sides below and the plinth's far
// side under the middle; turned away from the table, its floor below.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <cmath>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_view/tabletop.h"
#include "pc_port/vr_view/view.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

constexpr int kSize = 64;

template <typename F>
F gl(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// The player stands at the room's origin, eyes 1.6 m up, looking level
// along -z; both eyes at the head, a 90 degree square view.
void standAtTheTable() {
    bw_view_reset_for_tests();
    bw_vr_set_backend(pcvr::Backend::Emulated);
    pcvr::FrameState& f = *bw_vr_frame();
    f.head.tracked = true;
    f.head.pose = pcvr::kIdentity34;
    f.head.pose.m[1][3] = 1.6f;
    for (pcvr::EyeInfo& e : f.eyes) e = pcvr::EyeInfo{};
    bw_vr_settings()->viewMode = 1;
    bw_vr_settings()->tabletopTilt = 0.0f;
    TableGame g{};
    g.captain = [](TableCaptain* out) {
        *out = TableCaptain{{0.0f, 0.0f, 0.0f}, 0.0f, 0, 0, 1};
        return true;
    };
    bw_table_set_game(&g);
    ++f.frameNumber;
    bw_view_tabletop_frame(1, true);
    ++f.frameNumber;
    bw_view_tabletop_frame(2, true);
}

// The eye's world-to-clip matrix (row-major) from the tabletop's view.
void eyeMatrix(const float view[3][4], float out[16]) {
    const float n = 1.0f, fr = 5000.0f;
    const float p[4][4] = {
        {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -(fr + n) / (fr - n), -2 * fr * n / (fr - n)}, {0, 0, -1, 0}};
    const float v[4][4] = {{view[0][0], view[0][1], view[0][2], view[0][3]},
                           {view[1][0], view[1][1], view[1][2], view[1][3]},
                           {view[2][0], view[2][1], view[2][2], view[2][3]},
                           {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += p[i][k] * v[k][j];
            out[i * 4 + j] = s;
        }
}

// A 64 x 64 colour and depth target, bound for drawing and reading.
bool bindEyeTarget() {
    GLuint fb = 0, colour = 0, depth = 0;
    gl<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")(1, &fb);
    gl<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, fb);
    gl<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers")(1, &colour);
    gl<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers")(1, &depth);
    const auto bindRb = gl<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
    const auto storage = gl<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
    const auto attach = gl<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
    bindRb(GL_RENDERBUFFER, colour);
    storage(GL_RENDERBUFFER, GL_RGBA8, kSize, kSize);
    attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    bindRb(GL_RENDERBUFFER, depth);
    storage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kSize, kSize);
    attach(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (gl<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus")(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return false;
    gl<void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei)>("glViewport")(0, 0, kSize, kSize);
    gl<void(APIENTRY*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glClearColor")(1.0f, 0.0f, 1.0f, 1.0f);
    gl<void(APIENTRY*)(GLdouble)>("glClearDepth")(1.0);
    gl<void(APIENTRY*)(GLbitfield)>("glClear")(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

zbtest::Picture readTarget() {
    zbtest::Picture p;
    p.width = p.height = kSize;
    std::vector<uint8_t> rgba(kSize * kSize * 4);
    gl<void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels")(
        0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    p.rgb.resize(kSize * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            for (int c = 0; c < 3; ++c) p.rgb[(y * kSize + x) * 3 + c] = rgba[((kSize - 1 - y) * kSize + x) * 4 + c];
    return p;
}

// One eye drawn with the head turned by a heading (radians, to the left).
zbtest::Picture drawEye(float heading) {
    pcvr::Mat34& head = bw_vr_frame()->head.pose;
    const float c = std::cos(heading), s = std::sin(heading);
    const float r[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) head.m[i][j] = r[i][j];
    float view[3][4], fovy = 0.0f, aspect = 0.0f, nearZ = 0.0f;
    zbtest::Picture none;
    if (!bw_view_tabletop_camera(0.0f, 0.0f, 0.0f, view, &fovy, &aspect, &nearZ) || !bindEyeTarget()) return none;
    float m[16];
    eyeMatrix(view, m);
    bw_table_draw_room_and_plinth(0, m);
    return readTarget();
}

// Two pictures side by side.
zbtest::Picture beside(const zbtest::Picture& a, const zbtest::Picture& b) {
    zbtest::Picture p;
    p.width = a.width + b.width;
    p.height = a.height;
    for (int y = 0; y < a.height; ++y) {
        p.rgb.insert(p.rgb.end(), a.rgb.begin() + y * a.width * 3, a.rgb.begin() + (y + 1) * a.width * 3);
        p.rgb.insert(p.rgb.end(), b.rgb.begin() + y * b.width * 3, b.rgb.begin() + (y + 1) * b.width * 3);
    }
    return p;
}

TEST(TabletopDraw, TheRoomAndThePlinthFillTheEyeAroundTheMiniature) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "tabletop.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gl_context());
        standAtTheTable();
        // Facing the table, then turned a quarter to the left, away from it.
        const zbtest::Picture ahead = drawEye(0.0f);
        const zbtest::Picture aside = drawEye(1.5708f);
        HCHECK(bw_table_gl_ready());
        HCHECK(ahead.width == kSize && aside.width == kSize);
        if (ahead.width != kSize || aside.width != kSize) return;
        HCHECK(zbtest::topview::savePng(png, beside(ahead, aside)));
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        if (seen.rgb.empty()) return;
        // Nothing is left of the clear colour.
        for (int y = 0; y < seen.height; y += 7)
            for (int x = 0; x < seen.width; x += 7) {
                const auto p = seen.at(x, y);
                HCHECK(!(p[0] > 200 && p[1] < 50 && p[2] > 200));
            }
        // The wall above the level: a dark blue-grey.
        const auto wall = seen.at(kSize / 2, 2);
        HCHECK(wall[2] > wall[0] && wall[0] >= 8 && wall[2] <= 24);
        // The plinth's far side below the middle of the view ahead: brown.
        const auto side = seen.at(kSize / 2, kSize * 3 / 4);
        HCHECK(side[0] > side[2] + 8 && side[0] > side[1]);
        // The floor below the view aside: dark, blue over red.
        const auto floor = seen.at(kSize + kSize / 2, kSize - 3);
        HCHECK(floor[2] > floor[0] && floor[2] <= 40);
        std::printf("kept %s: wall (%d %d %d), floor (%d %d %d), plinth side (%d %d %d)\n", png.c_str(), wall[0],
                    wall[1], wall[2], floor[0], floor[1], floor[2], side[0], side[1], side[2]);
    }));
}

} // namespace
