// A headset player on the emulated headset, its script standing him on a
// flat floor with his head pitched down and a wall in front of the captain:
// drawn with the head view's view matrix, field of view, aspect and near
// plane, the floor meets the black sky where the pitch puts the horizon and
// the wall fills the middle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"
#include "pc_port/gx/gx.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_emulated.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_game.h"
#include "tests/pc_port/vr_view/flat_game.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gx_translator.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"

namespace {

using zbtest::topview::Colour;
using zbtest::topview::is;
constexpr Colour kFloor{120, 120, 120, 255};
constexpr Colour kWall{200, 40, 40, 255};
constexpr Colour kSky{0, 0, 0, 255};

// The emulated headset's script: the head 1.6 m over the floor, pitched
// 10 degrees down; one frame of it played.
void headsetOnTheFloor() {
    bw_vr_state_reset_for_tests();
    bw_vr_emu_reset_for_tests();
    bw_view_reset_for_tests();
    const ViewGame g = zbtest::vrview::flatGame();
    bw_view_set_game(&g);
    bw_vr_emulated_start();
    bw_vr_script_parse("at 0\nhead 0 1.6 0 0 -10 0\n", "head_view.vrs");
    bw_vr_emu_state().pacing.uncapped = true;
    pcvr::FrameState& f = *bw_vr_frame();
    f.time = 0.5;
    ++f.frameNumber;
    bw_vr_emu_frame();
    bw_view_frame_mode(2);
}

TEST(HeadViewDraw, TheHorizonSitsWhereThePitchPutsItAndTheWallStandsAhead) {
    zbtest::TempDir tmp;
    const std::string png = (tmp / "head_view.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        HCHECK(zbtest::gx_translator_ready());
        heaptest::makeRoot(1 << 24)->becomeCurrentHeap();
        headsetOnTheFloor();
        float view[3][4], fovy = 0.0f, aspect = 0.0f, nearZ = 0.0f;
        HCHECK(bw_vr_active());
        HCHECK(bw_view_play_camera(0.0f, 0.0f, 0.0f, view, &fovy, &aspect, &nearZ));
        // The head's pitch as the emulator put it (its own idle sway on the
        // script's 10 degrees): the forward (minus its back axis) below level.
        const pcvr::Mat34& head = bw_vr_frame()->head.pose;
        const float pitch = std::asin(head.m[1][2]);
        HCHECK(pitch > 0.05f && pitch < 0.3f);

        Q3DModelData* floorBox = gcutest::loadModelData(zbtest::boxModel(kFloor));
        Q3DModelData* wallBox = gcutest::loadModelData(zbtest::boxModel(kWall));
        HCHECK(floorBox && wallBox);
        if (!floorBox || !wallBox) return;
        std::vector<Q3DModel> boxes(2);
        int failed = zbtest::topview::standBox(boxes[0], floorBox, Vector3f(0, -1, 0), 6000.0f, 1.0f);
        // The captain faces +z; the wall 60 units (4.8 m) ahead, 40 wide.
        failed |= zbtest::topview::standBox(boxes[1], wallBox, Vector3f(0, 0, 60), 40.0f, 80.0f);
        HCHECK(failed == 0);

        zbtest::Q3DDrawBuffers buffers(16);
        zbtest::topview::beginDrawing();
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) q3dSys.viewMatrix[r][c] = view[r][c];
        pc_mtx44 projection;
        pc_mtx44_perspective(projection, fovy, aspect, nearZ, 20000.0f);
        GXSetProjection(projection, GX_PROJ_PERSPECTIVE);
        buffers.frameInit();
        for (Q3DModel& box : boxes) {
            box.calc();
            box.entry();
            box.viewCalc();
        }
        buffers.draw();
        zbtest::topview::endPicture();
        HCHECK(zbtest::topview::savePng(png, zbtest::gl_read_picture()));
        zbtest::Picture seen;
        HCHECK(zbtest::topview::loadPng(png, seen));
        if (seen.rgb.empty()) return;

        // A level line of sight lies tan(pitch) / tan(fovy / 2) of the half
        // height above the centre.
        const float up = std::tan(pitch) / std::tan(fovy * 3.14159265f / 360.0f);
        const int horizon = int((1.0f - up) * 0.5f * float(seen.height));
        const int w = seen.width;
        for (int x : {w / 10, w - w / 10}) {
            HCHECK(is(seen.at(x, horizon - 12), kSky));
            HCHECK(is(seen.at(x, horizon + 12), kFloor));
            HCHECK(is(seen.at(x, seen.height - 5), kFloor));
        }
        HCHECK(is(seen.at(w / 2, seen.height / 2), kWall));
        HCHECK(is(seen.at(w / 2, horizon - 12), kWall));
        std::printf("kept %s: horizon at row %d of %d\n", png.c_str(), horizon, seen.height);
    }));
}

} // namespace
