// Fuzz harness of the layout material factory: the first byte picks the load
// flags, the rest is a MAT1 block in a buffer of exactly its size (outside
// any heap, so that the sanitizer sees a read past it). The block is
// converted as the screen converts it, its materials (at most 64) are built
// over a small texture table and loaded into the recording fake.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "QSystem/Q2D/Q2DMaterial.h"
#include "QSystem/Q2D/Q2DMaterialFactory.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "tests/support/fuzz_quiet.h"
#include "tests/support/gx_recorder.h"

namespace {

const uint32_t kFlags[] = {0, 0x20000, 0x40000, 0x1040000, 0x1100000, 0x1F0000, 0x1000000, 0x3FF0000};

// Two entries naming images no volume holds, in host order.
const Q2DResourceTable& textures() {
    static uint8_t table[] = {2, 0, 6, 0, 9, 0, 2, 1, 'a', 4, 2, 'b', '/'};
    static const Q2DResourceTable t(table, sizeof table);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 1 || size > (1u << 18)) return 0;
    const uint32_t flags = kFlags[data[0] % 8];
    const uint32_t length = uint32_t(size - 1);
    auto* block = static_cast<uint8_t*>(std::malloc(length ? length : 1));
    if (length) std::memcpy(block, data + 1, length);
    Q2DConvertMat1(block, length);
    const Q2DMaterialFactory factory(block, length);
    const int count = factory.getMaterialCount() < 64 ? factory.getMaterialCount() : 64;
    for (int i = 0; i <= count; i++) {
        Q2DMaterial m;
        factory.create(&m, i, flags, &textures(), &textures(), nullptr);
        m.load();
    }
    std::free(block);
    gxrec::clear();
    return 0;
}
