// The water's draw entry by game mode: which picture its placeholder texture
// shows (as loaded, the section's still water picture, or the frame drawn so
// far) and which matrix texture generator 0 takes (as loaded, the identity,
// or the camera's projection), read back from the recorded draw.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Camera.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Map/seaMgr.h"
#include "Graphics.h"
#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Stream.h"
#include "System.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/with_fakes/screen_picture_draw.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/waterbox_writer.h"

namespace {

using picturetest::drawLoadsImage;
using picturetest::effectOf;
using picturetest::kLoadedDiagonal;
using picturetest::Matrix44;

// The order of the names matters: the test reads header 1 of the loaded model, so "fbtex_dummy"
// must stay second.
zbtest::ModelFileContents waterModel() { return picturetest::pictureModel({"mizu", "fbtex_dummy"}); }

struct Section final : Game::BaseGameSection {};

enum Shows { kAsLoaded, kStillPicture, kFrame };
enum Matrix { kLoadedMatrix, kIdentity, kProjection };

struct Case {
    const char* what;
    int mode;
    int playerMode;
    bool camera;
    bool stillPicture; // false: "user/Tervane/mizu.bti" was missing
    Shows shows;
    Matrix matrix;
};

// With no still picture, the story split view still swaps the matrix for the identity while the
// texture stays as loaded, so the two expectations are kept as separate columns. Without a camera,
// story mode changes neither.
const Case kCases[] = {
    {"versus", Game::GAME_MODE_VERSUS, 0, true, true, kAsLoaded, kLoadedMatrix},
    {"two-player challenge", Game::GAME_MODE_CHALLENGE_2P, 2, true, true, kAsLoaded, kLoadedMatrix},
    {"story split view", Game::GAME_MODE_STORY, 2, true, true, kStillPicture, kIdentity},
    {"story split view, no picture", Game::GAME_MODE_STORY, 2, true, false, kAsLoaded, kIdentity},
    {"story", Game::GAME_MODE_STORY, 0, true, true, kFrame, kProjection},
    {"one-player challenge", Game::GAME_MODE_CHALLENGE_1P, 1, true, true, kFrame, kProjection},
    {"story without a camera", Game::GAME_MODE_STORY, 0, false, true, kAsLoaded, kLoadedMatrix},
};

// Whether the draw loaded texture matrix 0 (12 words at 120) as the first
// three rows of `m`.
bool drawLoadsTexMatrix(const Matrix44& m) {
    // The command byte is followed by the word count less one (0x0B for 12 words) and the 16-bit
    // address 120, both big-endian; the 48 bytes left are the matrix.
    uint8_t want[5 + 48] = {0x10, 0x00, 0x0B, 0x00, 120};
    for (int i = 0; i < 12; i++) {
        // Shifting the float's bits out from the top gives big-endian bytes whatever the host's
        // order: 1.0f is 0x3F800000 and becomes 3F 80 00 00. Entry i is row i / 4, column i % 4,
        // so i = 6 reads m[1][2].
        uint32_t bits;
        std::memcpy(&bits, &m[size_t(i / 4)][size_t(i % 4)], 4);
        for (int k = 0; k < 4; k++) want[5 + 4 * i + k] = uint8_t(bits >> (24 - 8 * k));
    }
    for (const gxrec::Call& c : gxrec::calls()) {
        if (c.fn != gxrec::Fn::GXCallDisplayList || !c.p) continue;
        const auto* b = static_cast<const uint8_t*>(c.p);
        // The command may start at any byte, so every offset is tried. A list shorter than the 53
        // bytes of `want` gives no pass through the loop, one of exactly 53 gives one.
        for (int64_t i = 0; i + int64_t(sizeof want) <= c.i[0]; i++)
            if (std::memcmp(b + i, want, sizeof want) == 0) return true;
    }
    return false;
}

TEST(WaterDraw, PictureAndGeneratorMatrixByGameMode) {
    for (const Case& c : kCases) {
        // Each row runs in its own child, so the heap root and the game system global set for one
        // mode don't reach the next.
        EXPECT_CHILD_OK(heaptest::inChild([&c] {
            heaptest::makeRoot(16u << 20);
            picturetest::DrawView view(c.camera);

            // The two pictures differ in size, so the slot's width alone tells which one it shows.
            QUTTexture still(32, 16, 4), frame(64, 32, 4);
            Section section;
            section.mWaterTexture = c.stillPicture ? &still : nullptr;
            section.setPlayerMode(c.playerMode);
            Game::GameSystem system(&section);
            system.mMode = c.mode;
            system.mFrameBufferTexture = &frame;
            Game::gameSystem = &system;

            Game::SeaMgr sea;
            sea.waterModel = gcutest::loadModelData(waterModel());
            HCHECK(sea.waterModel != nullptr);
            if (!sea.waterModel) return;
            std::string text = zbtest::writeWaterBoxes({{0, -10, 0, 200, 30, 50}});
            RamStream s(text.data(), int(text.size()));
            s.mode = STREAM_MODE_TEXT;
            HCHECK(sea.read(s));
            Game::AABBWaterBox* box = sea.boxAt(0);
            HCHECK_EQ(box->dummyTextureIndex, 1);
            const Q3DTexHeader* slot = sea.waterModel->materialTable.texture->getHeader(1);
            // Image and width are taken before the entry runs, because the slot's header is what
            // gets redirected; read afterwards, they would match whatever was put there.
            const void* loadedImage = Q3DTexHeaderData(*slot, slot->imageOffset);
            const uint16_t loadedWidth = slot->width;

            zbtest::Q3DDrawBuffers buffers;
            // Cleared after loading, so that the searches below see calls from this draw only.
            gxrec::reset();
            sea.doAnimation();
            sea.doEntry();
            buffers.draw();

            // Null stands for "as loaded", and the checks then fall back to the values saved
            // above.
            const QUTTexture* shown = c.shows == kStillPicture ? &still : c.shows == kFrame ? &frame : nullptr;
            const void* image = shown ? shown->getImage() : loadedImage;
            // The header shows where the slot points now; the recorded draw shows that the same
            // image was really loaded.
            HCHECK_EQ(slot->width, shown ? uint16_t(shown->getWidth()) : loadedWidth);
            HCHECK(Q3DTexHeaderData(*slot, slot->imageOffset) == image);
            HCHECK(drawLoadsImage(image));

            Matrix44 want{};
            // Off the diagonal `want` stays zero; the loaded matrix and the identity differ only
            // in the diagonal's value. The projection replaces the whole matrix.
            for (int i = 0; i < 4; i++) want[size_t(i)][size_t(i)] = c.matrix == kLoadedMatrix ? kLoadedDiagonal : 1;
            if (c.matrix == kProjection) want = view.screenMatrix();
            // The material's matrix is compared in all four rows, the recorded one only in the
            // three that are sent.
            HCHECK(effectOf(*sea.waterModel) == want);
            HCHECK(drawLoadsTexMatrix(want));
            // `system` is a local of this lambda, so the global must not outlive it.
            Game::gameSystem = nullptr;
        })) << c.what;
    }
}

} // namespace
