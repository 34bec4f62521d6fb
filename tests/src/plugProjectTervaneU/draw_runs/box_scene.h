// Scenes of plain boxes for the draw runs: a squad's world (the stand-in
// system, the motions, a flat ground grid), box models from the model file
// writer, a box stood at a point, a Zibbi wearing a box body joining a
// captain's squad, the whole draw of a set of boxes through the translator
// into the test window, the picture kept as a PNG, and a colour match.
#pragma once

#include <SDL_opengl.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "Game/FakeZibbi.h"
#include "Game/MapMgr.h"
#include "Game/Navi.h"
#include "Game/PlayData.h"
#include "Game/Zibbi.h"
#include "Game/ZibbiAI/Brain.h"
#include "Game/ZibbiMgr.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "SysShape/Model.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_gl.h"
#include "tests/support/anim_list_fixture.h"
#include "tests/support/gl_fixture.h"
#include "tests/support/map_grid_fixture.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/ppm.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/stand_in_system.h"

namespace boxscene {

// The squad's world: the stand-in system at the frame time, `motions`
// motions of 40 frames (the `keyed` one with a key of `keyType` at
// `keyFrame`), a flat ground, the Zibbi manager and the captain's figures;
// the first squad's cutscene has been seen.
struct SquadWorld {
    SquadWorld(float frameTime, int motions, int keyed = -1, int keyFrame = 0, int keyType = 0) {
        sys = zbtest::standInSystem(frameTime);
        frame_timing::resetForTest();
        for (int i = 0; i < motions; i++) {
            if (i == keyed)
                anims.add(40, {{keyFrame, keyType}});
            else
                anims.add(40);
        }
        Game::FakeZibbi::animMgr = &anims.mgr;
        Game::mapMgr = &ground.map;
        Game::playData().setDemoFlag(35);
    }
    ~SquadWorld() {
        Game::mapMgr = nullptr;
        Game::FakeZibbi::animMgr = nullptr;
        sys = nullptr;
    }
    zbtest::Anims anims;
    zbtest::mapgrid::Map ground{zbtest::mapgrid::floorGrid()};
    Game::ZibbiMgr mgr;
    Game::FakeZibbiParms captainParms;
};

// A picture's colour within 3 of the box colour in each channel.
inline bool is(const std::array<int, 3>& got, std::array<uint8_t, 4> want) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(got[size_t(c)] - int(want[size_t(c)])) > 3) return false;
    return true;
}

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

// A body that plays the motions of the run's animation list.
inline void animated(Game::FakeZibbi& body) {
    body.mainAnimator.manager = body.lowerAnimator.manager = Game::FakeZibbi::animMgr;
}

// The Zibbi wears a box with a Zibbi's joints, as the manager gives it its
// model, and takes a slot of the captain's formation.
inline void joinSquad(Game::Navi& captain, Game::Zibbi& z, const Vector3f& at, Q3DModelData* body) {
    animated(z);
    z.parms = Game::zibbiMgr->mParms;
    z.model = new SysShape::Model(body, 0, 1);
    z.init(nullptr);
    z.position = z.previousPosition = at;
    z.mCaptain = &captain;
    ZibbiAI::ActFormationInitArg arg(&captain, 0);
    z.mBrain->start(ZibbiAI::ACT_Formation, &arg);
}

// The console's whole picture, then the window's whole drawable for it (the
// presentation's own mapping keeps the console's aspect), cleared to black.
inline void clearWindow() {
    GXSetViewport(0, 0, 640, 480, 0, 1);
    GXSetScissor(0, 0, 640, 480);
    pc_gl.glViewport(0, 0, zbtest::gl_width(), zbtest::gl_height());
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The boxes under the view matrix already set, over the cleared window.
inline void draw(Q3DModel* boxes, int count) {
    zbtest::Q3DDrawBuffers buffers(64);
    Q3DSys::initDrawState();
    clearWindow();
    buffers.frameInit();
    for (int i = 0; i < count; ++i) {
        boxes[i].calc();
        boxes[i].entry();
        boxes[i].viewCalc();
    }
    buffers.draw();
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
