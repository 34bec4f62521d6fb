// Fuzz target of the glove model file: any bytes as a file image. The reader
// must refuse what it cannot use without reading past the image; a model it
// takes is posed and skinned for both hands, and every index of every range
// must name one of the hand's vertices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "pc_port/vr_render/glove_model.h"
#include "pc_port/vr_render/glove_pose.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > kGloveMaxFileBytes) return 0;
    static GloveModel model;
    uint32_t version = 0;
    if (bw_play_parse_glove_model(data, size, &model, &version) != GloveParse::Loaded) return 0;
    GlovePose pose;
    pose.grip = float(size & 1);
    pose.trigger = 0.7f;
    pose.thumb = 0.6f;
    for (int hand = 0; hand < 2; ++hand) {
        GloveMesh mesh;
        bw_play_pose_glove_mesh(model, 0xC2180EFF, hand, pcvr::kIdentity34, 15.6f, pose, &mesh);
        float sum = 0.0f;
        for (uint32_t r = 0; r < mesh.rangeCount; ++r)
            for (uint32_t i = 0; i < mesh.ranges[r].count; ++i) {
                const uint16_t v = mesh.ranges[r].indices[i];
                if (v >= mesh.vertexCount) std::abort();
                sum += mesh.vertices[v].position[0];
            }
        volatile float keep = sum;
        (void)keep;
    }
    return 0;
}
