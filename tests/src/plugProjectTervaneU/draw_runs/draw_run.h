// The captains' draw runs' child, bodies and squads: the child made ready
// to draw, unlit boxes of one colour made from the model writer and kept
// for the scene's life, the squad's world and a Zibbi joining a captain's
// squad. The views, the frame, the PNG and the colour checks are the top
// view's (tests/support/top_view.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Game/Zibbi/FakeZibbi.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/Navi.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "System.h"
#include "pc_port/present/screen_map.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/flat_world.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gx_translator.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/top_view.h"

namespace drawrun {

using zbtest::topview::Colour;

// The run's child made ready: the translator ready to draw in its context
// (false without a display), then a root heap of `heapBytes` the current
// one.
inline bool readyToDraw(uint32_t heapBytes) {
    const bool ready = zbtest::gx_translator_ready();
    heaptest::makeRoot(heapBytes)->becomeCurrentHeap();
    return ready;
}

// The presentation's screen made to match the test's window once the frame
// has begun (which sizes the render target at 160 x 120 at least): the
// console's frame buffer (the render mode's) mapped onto the window's whole
// drawable, as on a square monitor, so that the section's viewports land in
// the corner of the target the picture is read from.
inline void screenIsTheWindow() {
    PcGxScreenState& screen = pc_gx_screen();
    const pc_render_mode* mode = System::getRenderMode();
    screen.efb_w = float(mode->fb_width);
    screen.efb_h = float(mode->efb_height);
    screen.drawable_w = screen.render_w = zbtest::gl_width();
    screen.drawable_h = screen.render_h = zbtest::gl_height();
    screen.display_aspect = 1.0f;
}

// The translator draws the console's frame into its render target at the
// render size it chose when the frame began (160 x 120 here): the window is
// made that size, and the picture is read back from the target whole.
constexpr int kFrameW = 160;
constexpr int kFrameH = 120;

inline void frameSizedWindow() {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(window, kFrameW, kFrameH);
    pc_gl.glViewport(0, 0, kFrameW, kFrameH);
}

// The frame (or the first `w` x `h` of the target) read back, top row
// first.
inline zbtest::Picture framePicture(int w = kFrameW, int h = kFrameH) {
    zbtest::Picture p;
    p.width = w;
    p.height = h;
    std::vector<uint8_t> rgba(size_t(w * h * 4));
    pc_gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    p.rgb.resize(size_t(w * h * 3));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++)
                p.rgb[size_t(((h - 1 - y) * w + x) * 3 + c)] = rgba[size_t((y * w + x) * 4 + c)];
    return p;
}

// The three onions born from generator entries of their colours (0 blue,
// 1 red, 2 yellow), before boot, at the points; false when one was not.
inline bool birthOnyons(Game::ItemOnyon::Mgr& onyons, const Vector3f (&at)[3]) {
    bool born = true;
    for (int colour = 0; colour < 3; ++colour) {
        Game::ItemOnyon::GenOnyonParm entry;
        entry.type = colour;
        entry.afterBoot = false;
        Vector3f where = at[colour], rotation;
        born = onyons.birthFromGenerator(where, rotation, &entry) != nullptr && born;
    }
    return born;
}

// A box `half` wide each way from its centre and `height` tall, one joint,
// in one unlit colour.
inline zbtest::ModelFileContents box(Colour colour, float half, float height) {
    zbtest::ModelFileContents s = zbtest::boxModel(colour);
    const float h = half, t = height;
    s.arrays[0] =
        zbtest::ModelArray::floats({-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h, -h, t, -h, h, t, -h, h, t, h, -h, t, h});
    return s;
}

// The model writer's unit box in one colour, its data kept for the child
// process's life as a loaded file's is.
inline Q3DModelData* loadBox(Colour colour) { return gcutest::loadModelData(zbtest::boxModel(colour)); }

struct Boxes {
    SysShape::Model* make(Colour colour, float half, float height) {
        models.push_back(std::make_unique<SysShape::Model>(gcutest::loadModelData(box(colour, half, height)), 0, 2));
        return models.back().get();
    }
    std::vector<std::unique_ptr<SysShape::Model>> models;
};

// The squad's world: the flat world with the captain's figures; the first
// squad's cutscene has been seen.
struct SquadWorld : zbtest::FlatZibbiWorld {
    explicit SquadWorld(float frameTime, int motions = 57, int keyed = -1, int keyFrame = 0, int keyType = 0)
        : FlatZibbiWorld(frameTime, motions, keyed, keyFrame, keyType) {
        Game::playData().setDemoFlag(35);
    }
    Game::FakeZibbiParms captainParms;
};

// The Zibbi wears a box with a Zibbi's joints, as the manager gives it its
// model, and takes a slot of the captain's formation; the picture draws a
// box of its own where it stands.
inline void joinSquad(Game::Navi& captain, Game::Zibbi& z, const Vector3f& at, Q3DModelData* body) {
    zbtest::giveMotions(z, Game::FakeZibbi::animMgr);
    z.parms = Game::zibbiMgr->mParms;
    z.model = new SysShape::Model(body, 0, 1);
    z.init(nullptr);
    z.position = z.previousPosition = at;
    z.mCaptain = &captain;
    ZibbiAI::ActFormationInitArg arg(&captain, 0);
    z.mBrain->start(ZibbiAI::ACT_Formation, &arg);
}

} // namespace drawrun
