// Fuzz target of a controller render model as the VR runtime hands it over:
// the input gives the vertex count, whether normals and texture coordinates
// come along, the triangle indices and the vertex values. The renderer's
// check must refuse every model whose indices would make GL read past its
// vertices; a model it takes is interleaved and every index is read from an
// array of exactly the interleaved size, as GL would read it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "pc_port/vr_render/overlays.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 4 || size > (1u << 16)) return 0;
    const uint32_t vertexCount = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    const bool normals = data[2] & 1, texCoords = data[2] & 2, loaded = !(data[2] & 4);
    const uint32_t indexCount = data[3];
    size_t at = 4;
    std::vector<uint16_t> indices(indexCount);
    for (uint16_t& i : indices) {
        if (at + 2 > size) break;
        i = uint16_t(data[at] | data[at + 1] << 8);
        at += 2;
    }
    // The vertex values: what is left of the input, repeated.
    std::vector<float> positions(size_t(vertexCount) * 3), extra(size_t(vertexCount) * 3);
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = float(data[(at + i) % size]) / 16.0f;
    for (size_t i = 0; i < extra.size(); ++i) extra[i] = float(data[(at + 7 * i) % size]) / 255.0f;
    VrHandRenderModel m;
    m.loaded = loaded;
    m.positions = positions.empty() ? nullptr : positions.data();
    m.normals = normals && !extra.empty() ? extra.data() : nullptr;
    m.texCoords = texCoords && !extra.empty() ? extra.data() : nullptr;
    m.vertexCount = vertexCount;
    m.indices = indices.empty() ? nullptr : indices.data();
    m.indexCount = indexCount;
    if (!bw_render_controller_model_sound(m)) return 0;
    std::vector<float> interleaved;
    bw_render_interleave_controller_model(m, interleaved);
    if (interleaved.size() != size_t(vertexCount) * 8) std::abort();
    const std::unique_ptr<float[]> exact(new float[interleaved.size()]);
    std::memcpy(exact.get(), interleaved.data(), interleaved.size() * sizeof(float));
    float sum = 0.0f;
    for (uint16_t i : indices)
        for (int k = 0; k < 8; ++k) sum += exact[size_t(i) * 8 + size_t(k)];
    volatile float keep = sum;
    (void)keep;
    return 0;
}
