// The cutscene note panel drawn by its own program into an eye target with
// a font of solid blocks: the eye's tangents are chosen so that the panel
// fills the target one canvas pixel to one target pixel, and the kept PNG
// shows the card's block and the glyph cells where the canvas has them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/cutscene_calls.h"
#include "pc_port/vr_view/view.h"
#include "tests/support/child_process.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

using zbtest::topview::Colour;
using zbtest::topview::is;

void* sdlLookup(const char* name) { return SDL_GL_GetProcAddress(name); }

template <typename F>
F gl(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// An RGBA8 eye target of the canvas's size, bound for drawing and reading.
bool bindEyeTarget() {
    auto genTextures = gl<void(APIENTRY*)(GLsizei, GLuint*)>("glGenTextures");
    auto bindTexture = gl<void(APIENTRY*)(GLenum, GLuint)>("glBindTexture");
    auto texImage =
        gl<void(APIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*)>("glTexImage2D");
    auto genFramebuffers = gl<void(APIENTRY*)(GLsizei, GLuint*)>("glGenFramebuffers");
    auto bindFramebuffer = gl<void(APIENTRY*)(GLenum, GLuint)>("glBindFramebuffer");
    auto attach = gl<void(APIENTRY*)(GLenum, GLenum, GLenum, GLuint, GLint)>("glFramebufferTexture2D");
    auto status = gl<GLenum(APIENTRY*)(GLenum)>("glCheckFramebufferStatus");
    auto viewport = gl<void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei)>("glViewport");
    auto clearColor = gl<void(APIENTRY*)(GLfloat, GLfloat, GLfloat, GLfloat)>("glClearColor");
    auto clear = gl<void(APIENTRY*)(GLbitfield)>("glClear");
    if (!genTextures || !genFramebuffers || !attach || !status) return false;
    GLuint texture = 0, framebuffer = 0;
    genTextures(1, &texture);
    bindTexture(GL_TEXTURE_2D, texture);
    texImage(GL_TEXTURE_2D, 0, GL_RGBA8, kNoteWidth, kNoteHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    bindTexture(GL_TEXTURE_2D, 0);
    genFramebuffers(1, &framebuffer);
    bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (status(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    viewport(0, 0, kNoteWidth, kNoteHeight);
    clearColor(0.0f, 0.0f, 0.0f, 1.0f);
    clear(GL_COLOR_BUFFER_BIT);
    return true;
}

zbtest::Picture readEyeTarget() {
    auto readPixels = gl<void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>("glReadPixels");
    std::vector<uint8_t> rgba(kNoteWidth * kNoteHeight * 4);
    readPixels(0, 0, kNoteWidth, kNoteHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    zbtest::Picture p;
    p.width = kNoteWidth;
    p.height = kNoteHeight;
    p.rgb.resize(kNoteWidth * kNoteHeight * 3);
    for (int y = 0; y < kNoteHeight; ++y)
        for (int x = 0; x < kNoteWidth; ++x)
            for (int c = 0; c < 3; ++c)
                p.rgb[(y * kNoteWidth + x) * 3 + c] = rgba[((kNoteHeight - 1 - y) * kNoteWidth + x) * 4 + c];
    return p;
}

// In a fresh run of the program: a context made in this process would pass,
// without the rasteriser's threads, to the forked children the other cases
// draw in.
TEST(NoteDraw, ThePanelsBlockAndItsGlyphCellsInTheEye) {
    if (!zbtest::is_child()) {
        const zbtest::ChildResult r = zbtest::run_this_case();
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        return;
    }
    ASSERT_TRUE(zbtest::gl_context());
    zbtest::TempDir tmp;
    const std::string png = (tmp / "note.png").string();
    bw_vr_state_reset_for_tests();
    bw_view_reset_for_tests();
    bw_vr_set_backend(pcvr::Backend::Emulated);
    CutsceneCalls calls{};
    calls.glLookup = sdlLookup;
    bw_view_set_cutscene_calls(&calls);
    const std::vector<uint8_t> blocks(kNoteFontBytes, 255);
    bw_view_set_note_font(blocks.data());

    // The head 1.6 m up looking along -z; the eye at the head. The panel
    // stands 1.25 m ahead and 0.55 m down, 0.66 m by 0.132 m: these tangents
    // frame exactly it.
    pcvr::FrameState& f = *bw_vr_frame();
    f.head.tracked = true;
    f.head.pose = pcvr::kIdentity34;
    f.head.pose.m[1][3] = 1.6f;
    f.eyes[0].eyeToHead = pcvr::kIdentity34;
    f.eyes[0].tanLeft = -0.33f / 1.25f;
    f.eyes[0].tanRight = 0.33f / 1.25f;
    f.eyes[0].tanTop = (-0.55f - 0.066f) / 1.25f;
    f.eyes[0].tanBottom = (-0.55f + 0.066f) / 1.25f;
    f.time = 1.0;
    vr_show_skip_note(1);
    f.time = 2.0; // full alpha

    ASSERT_TRUE(bindEyeTarget());
    vr_draw_skip_note(0);
    const zbtest::Picture seen = readEyeTarget();
    ASSERT_TRUE(zbtest::topview::savePng(png, seen));
    zbtest::Picture kept;
    ASSERT_TRUE(zbtest::topview::loadPng(png, kept));
    ASSERT_EQ(kept.width, kNoteWidth);

    // The same pixels as the canvas, rows from the top.
    std::vector<uint8_t> canvas(kNoteWidth * kNoteHeight * 4);
    bw_view_paint_note(1, canvas.data());
    auto canvasAt = [&](int x, int y) {
        const uint8_t* p = canvas.data() + ((kNoteHeight - 1 - y) * kNoteWidth + x) * 4;
        return Colour{p[0], p[1], p[2], 255};
    };
    const Colour card = canvasAt(480, 100);
    const Colour title{255, 219, 89, 255};
    const Colour line{209, 217, 224, 255};
    EXPECT_TRUE(is(kept.at(480, 100), card));
    EXPECT_TRUE(is(kept.at(200, 175), card));                  // the card's block near its bottom
    EXPECT_TRUE(is(kept.at(62 + 15, 40 + 20), title));         // the title's first cell
    EXPECT_TRUE(is(kept.at(62 + 4 * 31 + 15, 40 + 20), card)); // the blank after "This"
    EXPECT_TRUE(is(kept.at(62 + 5 * 31 + 15, 40 + 20), title));
    EXPECT_TRUE(is(kept.at(85, 130), line)); // the second line's first cell at x 78
    EXPECT_TRUE(is(kept.at(70, 130), card));
    EXPECT_TRUE(is(kept.at(2, 2), Colour{0, 0, 0, 255})); // outside the card: the cleared target
    std::printf("kept %s\n", png.c_str());
    bw_view_set_cutscene_calls(nullptr);
    bw_view_set_note_font(nullptr);
}

} // namespace
