// Fuzz target of the field vertex colours' walk over a ground model: the
// input names the position and colour counts, one shape's vertex descriptor
// and two display lists, from which a model is put together in memory; the
// manager is built over it, and, when the walk accepted the model, given
// circles that it fades for a while. The walk's refusals (its "vtxAnm" stops)
// end the run for that input; the heap of each run goes with it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Game/FieldVtxColorMgr.h"
#include "QSystem/Q3D/GDGeometry.h"
#include "QSystem/Q3D/Q3DModelData.h"
#include "QSystem/Q3D/Q3DShape.h"
#include "QSystem/Q3D/Q3DVertexBuffer.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/support/fuzz_heap.h"
#include "tests/support/fuzz_panic.h"
#include "tests/support/fuzz_quiet.h"

namespace {

constexpr size_t kHeader = 4;

struct Model {
    std::vector<float> positions;
    std::vector<uint8_t> colours;
    std::vector<GDAttrDesc> descriptors;
    std::vector<uint8_t> lists[2];
    Q3DShapeDraw* draws[2] = {nullptr, nullptr};
    Q3DShape shape;
    Q3DShape* shapes[1] = {&shape};
    Q3DModelData data;
};

// [0] positions - 1, [1] colours, [2] descriptor pairs (at most 8), [3] the
// first list's share; then the pairs, then the lists' bytes.
bool build(const uint8_t* in, size_t size, Model& m) {
    if (size < kHeader) return false;
    const uint32_t positions = uint32_t(in[0]) + 1;
    const uint32_t colours = in[1];
    const size_t pairs = in[2] % 9;
    if (size < kHeader + pairs * 2) return false;
    for (uint32_t i = 0; i < positions; ++i) m.positions.insert(m.positions.end(), {float(i) * 10.0f, 0.0f, 0.0f});
    for (uint32_t i = 0; i < colours; ++i) m.colours.insert(m.colours.end(), {10, 20, 30, uint8_t(i % 3 ? 255 : 0)});
    for (size_t i = 0; i < pairs; ++i) m.descriptors.push_back({in[kHeader + 2 * i], in[kHeader + 2 * i + 1]});
    m.descriptors.push_back({255, 0});
    const uint8_t* rest = in + kHeader + pairs * 2;
    const size_t left = size - kHeader - pairs * 2;
    const size_t first = left ? in[3] % (left + 1) : 0;
    m.lists[0].assign(rest, rest + first);
    m.lists[1].assign(rest + first, rest + left);
    for (int i = 0; i < 2; ++i) {
        // An empty list stands for a missing one, as the loader never makes one.
        m.draws[i] = new Q3DShapeDraw(uint32_t(m.lists[i].size()), m.lists[i].empty() ? nullptr : m.lists[i].data());
    }
    m.shape.vertexDescriptors = m.descriptors.data();
    m.shape.groupCount = 2;
    m.shape.draws = m.draws;
    m.data.shapeTable.count = 1;
    m.data.shapeTable.shapes = m.shapes;
    m.data.vertexData.vertexCount = positions;
    m.data.vertexData.colorCount = colours;
    m.data.vertexData.positions = m.positions.data();
    m.data.vertexData.colors[0] = colours ? m.colours.data() : nullptr;
    return true;
}

void fade(Model& m) {
    Game::FieldVtxColorMgr mgr(&m.data);
    mgr.addInfo(Vector3f(0, 0, 0), 100.0f, 0.0f);
    mgr.addInfo(Vector3f(30, 0, 0), 0.0f, 1.0f);
    mgr.addInfo(Vector3f(50, 0, 0), 60.0f, 0.3f);
    mgr.applyNow();
    Q3DVertexBuffer buffer;
    buffer.colors[0] = m.data.vertexData.colors[0] ? const_cast<void*>(m.data.vertexData.colors[0]) : nullptr;
    for (int pass = 0; pass < 40; ++pass) mgr.calc(&buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size > (1u << 16)) return 0;
    QKRHeap* root = zbfuzz::root_heap(32u << 20);
    QKRHeap* run = QKRExpHeap::create(8u << 20, root, false);
    QKRHeap* previous = run->becomeCurrentHeap();
    {
        Model m;
        if (build(data, size, m)) {
            try {
                fade(m);
            } catch (const zbfuzz::Panic&) {}
        }
        for (Q3DShapeDraw* d : m.draws) delete d;
    }
    previous->becomeCurrentHeap();
    run->destroy();
    return 0;
}
