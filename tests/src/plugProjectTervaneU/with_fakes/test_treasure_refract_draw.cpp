// A refracting treasure's draw entry by game mode: whether its "fbtex"
// texture shows the frame drawn so far and its material's texture matrix
// the camera's screen-point matrix, or both stay as loaded; read back from
// the model data and the recorded draw. And the draw buffer it enters: the
// section's buffer 8, unless it is the cutscene's creature.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "Camera.h"
#include "Game/Sections/BaseGameSection.h"
#include "Game/GameSystem.h"
#include "Game/Pellets/PelletConfig.h"
#include "Game/Pellets/PelletKinds.h"
#include "Sys/DrawBuffer.h"
#include "Graphics.h"
#include "QSystem/Q3D/GDTexture.h"
#include "QSystem/Q3D/Q3DMaterial.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DTexGenBlock.h"
#include "QSystem/Q3D/Q3DTexMatrix.h"
#include "QSystem/Q3D/Q3DTexture.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "SysShape/Model.h"
#include "System.h"
#include "Viewport.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/with_fakes/screen_picture_draw.h"
#include "tests/src/sysGCU/model_data.h"
#include "tests/support/fakes/include/hooks/modes.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/q3d_draw_buffers.h"

namespace {

using picturetest::drawLoadsImage;
using picturetest::effectOf;
using picturetest::kLoadedDiagonal;
using picturetest::Matrix44;

// One material "indirect_tex" showing its second texture, "fbtex".
zbtest::ModelFileContents prismModel() {
    // The order of the names fixes the indices: "sand" is texture 0 and "fbtex" texture 1, the 1
    // that the cases below expect in mFbTexIndex and pass to getHeader.
    zbtest::ModelFileContents s = picturetest::pictureModel({"sand", "fbtex"});
    s.materials.names = {"indirect_tex"};
    return s;
}

// A treasure pellet of a config refracting or not, wearing its own model of
// the prism's data.
struct Prism {
    // The pellet is given the addresses of this object's own config and model, so a Prism must
    // stay where it was built; loadPrism makes it on the heap and hands on only the pointer.
    Prism(Q3DModelData* data_, bool refracting) : data(data_), model(data_, 0, 1) {
        config.indirectMode = refracting ? Game::PelletConfig::kIndirectYes : Game::PelletConfig::kIndirectNone;
        pellet.mConfig = &config;
        pellet.model = &model;
        pellet.lodFlags = Game::Creature::kLODVisible;
    }
    // Members go in reverse order, the pellet first. Its model is a member here, so the pointer is
    // cleared before the pellet's own destructor runs.
    ~Prism() { pellet.model = nullptr; }
    Q3DModelData* data;
    SysShape::Model model;
    Game::PelletConfig config;
    Game::PelletZudarur::Object pellet;
};

// Null (and the case failed) when the model does not load.
std::unique_ptr<Prism> loadPrism(bool refracting) {
    Q3DModelData* data = gcutest::loadModelData(prismModel());
    HCHECK(data != nullptr);
    return data ? std::make_unique<Prism>(data, refracting) : nullptr;
}

// Adds nothing to the base section; it gives GameSystem a section to hold and, in the second test,
// owns the draw buffers and the zoom target.
struct RefractSection final : Game::BaseGameSection {};

// The fields down to camera are the inputs, the last two the expected results. Those are separate
// because without a camera the frame is still shown while the matrix stays as loaded.
struct Case {
    const char* what;
    int mode;
    bool coop;
    bool refracting; // config "indirect" yes
    bool camera;
    bool showsFrame;
    bool screenMatrix;
};

// Each row after the first changes one input of the story row, so a failing row points at the
// condition that decides it.
const Case kCases[] = {
    {"story", Game::GAME_MODE_STORY, false, true, true, true, true},
    {"one-player challenge", Game::GAME_MODE_CHALLENGE_1P, false, true, true, true, true},
    {"story without a camera", Game::GAME_MODE_STORY, false, true, false, true, false},
    {"versus", Game::GAME_MODE_VERSUS, false, true, true, false, false},
    {"two-player challenge", Game::GAME_MODE_CHALLENGE_2P, false, true, true, false, false},
    {"two captains in the story", Game::GAME_MODE_STORY, true, true, true, false, false},
    {"a plain treasure", Game::GAME_MODE_STORY, false, false, true, false, false},
};

TEST(TreasureRefractDraw, ScreenCopyAndScreenMatrixByGameMode) {
    for (const Case& c : kCases) {
        // Each case runs in its own child with a fresh root heap, so the globals and the model
        // data it changes do not reach the next row.
        EXPECT_CHILD_OK(heaptest::inChild([&c] {
            heaptest::makeRoot(16u << 20);
            picturetest::DrawView view(c.camera);
            zbtest::fake::sysVTU::modes().coopTwoCaptains = c.coop;

            QUTTexture frame(64, 32, 4);
            RefractSection section;
            Game::GameSystem system(&section);
            system.mMode = c.mode;
            system.mFrameBufferTexture = &frame;
            Game::gameSystem = &system;

            std::unique_ptr<Prism> treasure = loadPrism(c.refracting);
            if (!treasure) return;
            Q3DModelData* data = treasure->data;
            SysShape::Model& model = treasure->model;
            Game::PelletZudarur::Object& prism = treasure->pellet;
            // Has to come before entryModel: this is where the texture index is settled. The plain
            // treasure's model has an "fbtex" too, yet its index must be -1.
            prism.onModelCreated();
            HCHECK_EQ(prism.mFbTexIndex, c.refracting ? 1 : -1);
            // The slot points at the live header, so the reads after the draw see a change made to
            // it. The loaded image's address is taken now, before the entry can replace it.
            const Q3DTexHeader* slot = data->materialTable.texture->getHeader(1);
            const void* loadedImage = Q3DTexHeaderData(*slot, slot->imageOffset);

            zbtest::Q3DDrawBuffers buffers;
            // Clears what the set-up recorded, so that drawLoadsImage judges this draw alone.
            gxrec::reset();
            model.q3dModel->calc();
            prism.entryModel();
            buffers.draw();

            // The picture is checked twice: in the model's header and in the recorded draw. For
            // "story" the header must give the frame's image and width 64; for "versus" it keeps
            // the loaded image and width.
            const void* image = c.showsFrame ? frame.getImage() : loadedImage;
            HCHECK(Q3DTexHeaderData(*slot, slot->imageOffset) == image);
            HCHECK_EQ(slot->width, c.showsFrame ? uint16_t(64) : uint16_t(zbtest::ModelTexture{}.width));
            HCHECK(drawLoadsImage(image));
            // The matrix as the model was loaded: kLoadedDiagonal on the diagonal, zero elsewhere.
            // It is expected wherever the camera's matrix must not have been written.
            Matrix44 loaded{};
            for (int i = 0; i < 4; i++) loaded[size_t(i)][size_t(i)] = kLoadedDiagonal;
            HCHECK(effectOf(*data) == (c.screenMatrix ? view.screenMatrix() : loaded));
            zbtest::fake::sysVTU::modes().coopTwoCaptains = false;
            // The system is a local of this child, so the global is cleared before it goes out of
            // scope.
            Game::gameSystem = nullptr;
        })) << c.what;
    }
}

// How many display lists the draw of one buffer calls.
int listsDrawnBy(const Q3DDrawBuffer* buffer) {
    // Without this reset the count would include the lists of a buffer drawn before.
    gxrec::reset();
    buffer->draw();
    int n = 0;
    for (const gxrec::Call& c : gxrec::calls()) n += c.fn == gxrec::Fn::GXCallDisplayList ? 1 : 0;
    return n;
}

TEST(TreasureRefractDraw, ARefractingTreasureIsDrawnAfterTheWorldUnlessItIsTheCutscenes) {
    const struct {
        const char* what;
        bool refracting, zoomed;
        int buffer;
    } cases[] = {{"refracting", true, false, 8}, {"in its cutscene", true, true, 0}, {"plain", false, false, 0}};
    for (const auto& c : cases)
        EXPECT_CHILD_OK(heaptest::inChild([&c] {
            heaptest::makeRoot(16u << 20);
            RefractSection section;
            // Makes the opaque and translucent buffer sets that are read by index below, so it
            // comes before the entry.
            section.initDrawBuffers();
            Game::GameSystem system(&section);
            Game::gameSystem = &system;
            std::unique_ptr<Prism> treasure = loadPrism(c.refracting);
            if (!treasure) return;
            // The cutscene's creature is known by its address: the section's zoom target is this
            // very pellet, which keeps it in buffer 0 although it refracts.
            if (c.zoomed) section.mZoomTarget = &treasure->pellet;
            treasure->model.q3dModel->calc();
            treasure->pellet.entryModel();
            // Buffer 0 is current again afterwards.
            HCHECK(q3dSys.drawBuffers[0] == section.mOpaqueDrawBuffers->get(0)->buffer);
            for (int i : {0, 8}) {
                // Opaque and translucent lists are added up, so the check does not depend on which
                // of the two the material is sorted into.
                const int lists = listsDrawnBy(section.mOpaqueDrawBuffers->get(i)->buffer) +
                                  listsDrawnBy(section.mTranslucentDrawBuffers->get(i)->buffer);
                // Checks both ways: for "refracting", buffer 8 must draw at least one list and
                // buffer 0 none; for "plain" it is the reverse.
                HCHECK_EQ(lists > 0, i == c.buffer);
            }
            section.mZoomTarget = nullptr;
            Game::gameSystem = nullptr;
        })) << c.what;
}

} // namespace
