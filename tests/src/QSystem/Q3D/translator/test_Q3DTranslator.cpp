// A two-joint model instance animated by a loaded animation file, entered
// into the draw buffers and drawn at two frames through the translator's
// display-list path: the triangle its shape draws moves with the animated
// parent joint.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "QSystem/Q3D/Q3DAnimation.h"
#include "QSystem/Q3D/Q3DAnmLoader.h"
#include "QSystem/Q3D/Q3DDrawBuffer.h"
#include "QSystem/Q3D/Q3DJoint.h"
#include "QSystem/Q3D/Q3DModel.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "QSystem/Q3D/Q3DMtxCalc.h"
#include "QSystem/Q3D/Q3DSys.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_submit.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/q3d_draw_buffers.h"
#include "tests/support/model_file_writer.h"

namespace {

// Every submitted vertex: the display-list path hands them on placed by the
// position matrix the shape loaded.
std::vector<pc_vec3> gPlaced;

void place(const PcGxSubmission& s) {
    for (size_t i = 0; i < s.count; i++) {
        const BatchVertex& v = s.vertices[i];
        gPlaced.push_back({v.pos[0], v.pos[1], v.pos[2]});
    }
}

// The triangle on joint 1, which stands 2 units along x under joint 0.
zbtest::ModelFileContents model() {
    zbtest::ModelFileContents s = zbtest::oneTriangleModel();
    s.joints = {zbtest::ModelJoint{}, zbtest::ModelJoint{}};
    s.joints[1].translation[0] = 2;
    s.drawMatrices = {{0, 0}, {0, 1}};
    s.shapes[0].groups[0].matrixIndex = 1;
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x10, 1}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}, {2, 0}, {2, 0}};
    return s;
}

// Joint 0 moves 4 units along x from frame 0 to frame 1; joint 1 keeps its
// own place.
zbtest::Bytes animation() {
    zbtest::AnfBlock b;
    b.frames = 2;
    b.joints = 2;
    b.scales = {1.0f};
    b.translations = {0.0f, 4.0f, 2.0f};
    b.rotations = {0};
    b.table = {{1, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},
               {1, 0}, {1, 0}, {1, 2}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}};
    return zbtest::anmFile("bca1", {b.bytes()});
}

} // namespace

TEST(Q3DTranslator, AnAnimatedInstanceDrawsItsMovedTriangle) {
    auto r = heaptest::inChild([] {
        QKRExpHeap* heap = heaptest::makeRoot(1 << 23);
        heap->becomeCurrentHeap();
        zbtest::fake::reset_all();
        pc_gx_reset_state();
        pc_gx_set_submit_hook(place);

        std::vector<uint8_t> file = zbtest::buildModelFile(model()).bytes;
        Q3DModelData* data = Q3DModelLoader::load(file.data(), uint32_t(file.size()), 0);
        HCHECK(data != nullptr);
        if (!data) return;
        zbtest::Bytes anmBytes = animation();
        std::vector<uint32_t> anmStorage((anmBytes.size() + 3) / 4);
        std::memcpy(anmStorage.data(), anmBytes.data(), anmBytes.size());
        auto* anm = static_cast<Q3DAnmTransform*>(Q3DAnmLoader::load(anmStorage.data(), uint32_t(anmBytes.size())));
        HCHECK(anm != nullptr);
        if (!anm) return;
        data->jointTree.root->mtxCalc = Q3DMtxCalcAnimationCreate(0, anm);

        Q3DModel instance;
        HCHECK_EQ(instance.attachModelData(data, 0, 1), 0);
        zbtest::Q3DDrawBuffers buffers;
        pc_mtx_identity(q3dSys.viewMatrix);
        Q3DSys::initDrawState();

        std::vector<pc_vec3> frames[2];
        for (int f = 0; f < 2; f++) {
            buffers.frameInit();
            anm->frame = float(f);
            instance.calc();
            instance.entry();
            instance.viewCalc();
            gPlaced.clear();
            buffers.draw();
            pc_gx_flush_batch();
            frames[f] = gPlaced;
        }
        HCHECK_EQ(frames[0].size(), 3u);
        HCHECK_EQ(frames[1].size(), 3u);
        if (frames[0].size() != 3 || frames[1].size() != 3) return;
        // Frame 0: the triangle (0,0) (1,0) (0,1) at joint 1's place, x + 2;
        // frame 1 moves it 4 further.
        HCHECK(std::abs(frames[0][0].x - 2.0f) < 1e-4f);
        HCHECK(std::abs(frames[0][2].y - 1.0f) < 1e-4f);
        for (int i = 0; i < 3; i++) {
            HCHECK(std::abs(frames[1][i].x - frames[0][i].x - 4.0f) < 1e-4f);
            HCHECK(std::abs(frames[1][i].y - frames[0][i].y) < 1e-4f);
        }
        pc_gx_set_submit_hook(nullptr);
    });
    EXPECT_CHILD_OK(r);
}
