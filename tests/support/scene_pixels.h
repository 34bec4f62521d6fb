// The 2D scenes run as the game runs them, for pixel tests: the facade over
// a scene manager of the test's (its archives served at once), a pad the
// test presses, each frame drawn by the manager through the real graphics
// translator and read back from a GL context on a hidden window (under
// xvfb-run). The 2D port is 640 x 480 over the whole window.
#pragma once

#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Graphics.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "dr/newScreen.h"
#include "newScreen/Facade.h"
#include "newScreen/Mgr.h"
#include "pc_port/gx/gx_backend.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_uniforms.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/automation.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/gx_translator.h"
#include "tests/support/layout_pixels.h"
#include "tests/support/present_2d_recorder.h"
#include "tests/support/sample_disc.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/screen_loader.h"
#include "tests/support/stand_in_system.h"

namespace zbtest::scene_pixels {

inline pc_pad_status& scenePad() {
    static pc_pad_status pad;
    return pad;
}

// The program's root heap, made once by whichever case of the program asks
// first (the GL context stays in this process, so no case makes its heaps in
// a child), with room for a scene run's heap (kept for good) from each of a
// dozen cases in any order.
inline QKRHeap* programRootHeap() {
    static QKRHeap* root = QKRHeap::getRootHeap() ? QKRHeap::getRootHeap() : heaptest::makeRoot(352u << 20);
    return root;
}

// A heap of the run's own in the program's root heap, current while the run
// lasts. It is kept afterwards: what the fakes took from it while it was
// current lives on.
inline QKRHeap* sceneRunHeap() {
    QKRHeap* heap = QKRExpHeap::create(24u << 20, programRootHeap(), false);
    heap->becomeCurrentHeap();
    return heap;
}

// The game's facade over the manager, its pad read from the test's.
template <class SceneMgr>
struct SceneRun {
    SceneRun() : heap(sceneRunHeap()), mgr(new SceneMgr()) {
        sys = zbtest::standInSystem(1.0f / 60.0f);
        // Every scene's objects are the game's own.
        dr::newScreen::setObjMaker(dr::newScreen::makeSceneObj);
        zbtest::fake::host::automation().autopilot_fill_pad = [](pc_pad_status* status) { status[0] = scenePad(); };
        facade.mgr = mgr;
        facade.setGamePad(&pad);
    }
    ~SceneRun() {
        sys = nullptr;
        QKRHeap::getRootHeap()->becomeCurrentHeap();
    }
    void frame(std::uint16_t pressed = 0) {
        scenePad().buttons = pressed;
        QUTGamePad::read();
        facade.update();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The current scene drawn by the manager into a cleared frame.
    void draw() {
        pc_gl.glClearColor(0, 0, 0, 0);
        pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Graphics g;
        facade.drawScreen(g);
        pc_gx_flush_batch();
        pc_gl.glFinish();
    }

    QKRHeap* heap;
    QUTGamePad pad{0};
    newScreen::Facade facade;
    SceneMgr* mgr;
};

// The translator ready to draw (tests/support/gx_translator.h), the fakes
// and the 2D recorder emptied.
inline bool translatorReady() {
    if (!zbtest::gx_translator_ready()) return false;
    zbtest::fake::reset_all();
    present2drec::reset();
    return true;
}

// The frame's pixels inside a box of the 640 x 480 layout: the layout
// pixel helpers' own (tests/support/layout_pixels.h).
inline bool pixelInBox(float x0, float y0, float w, float h, std::array<uint8_t, 4>& seen) {
    return zbtest::pixel_in_box(x0, y0, w, h, seen);
}
inline ::testing::AssertionResult boxShows(float x0, float y0, float w, float h, const sample_colours::Rgb& wanted) {
    return zbtest::box_shows(x0, y0, w, h, wanted);
}

// The tuned screens' layouts are drawn slightly shrunk about the screen's
// middle and shifted up and left.
inline float tunedX(float x) { return 320.0f + (x - 320.0f) * 0.95f - 15.2f; }
inline float tunedY(float y) { return 240.0f + (y - 240.0f) * 0.95f - 15.2f; }

// A box of a tuned layout shows the colour.
inline ::testing::AssertionResult tunedBoxShows(float x, float y, float w, float h, const sample_colours::Rgb& wanted) {
    return boxShows(tunedX(x), tunedY(y), w * 0.95f, h * 0.95f, wanted);
}

// The digits a counter's row of a tuned layout shows left to right (each
// place's colour is its digit's), whatever places the counter moved them
// to; `top` is the row's top in the layout.
inline std::string digitsInRow(float top) {
    std::string shown;
    int last = -1;
    const float middle = tunedY(top + 12.0f);
    const int row = int(middle / (480.0f / float(zbtest::gl_height())));
    for (int column = 0; column < zbtest::gl_width(); ++column) {
        const std::array<uint8_t, 4> seen = zbtest::gl_read_pixel(column, zbtest::gl_height() - 1 - row);
        int digit = -1;
        for (int d = 0; d < 10; ++d) {
            const sample_colours::Rgb c = sample_colours::hudDigit(d);
            if (std::abs(int(seen[0]) - c[0]) < 6 && std::abs(int(seen[1]) - c[1]) < 6 &&
                std::abs(int(seen[2]) - c[2]) < 6)
                digit = d;
        }
        if (digit >= 0 && digit != last) shown += char('0' + digit);
        last = digit;
    }
    return shown;
}

} // namespace zbtest::scene_pixels
