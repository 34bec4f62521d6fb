// Fuzz harness for the command FIFO decoder: the first byte chooses whether a
// primitive opens halfway (its code and format), the second its vertex count;
// the rest is written one byte at a time, the first half before the
// primitive opens and the second half into it (raw vertex data when the
// descriptor the first half loaded calls for it). Array and call addresses in
// 0x1E000000..0x1E00001F land in a block that holds the input.
#include <cstdint>
#include <cstring>

#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_batch.h"
#include "pc_port/gx/gx_immediate.h"
#include "pc_port/gx/gx_regs.h"
#include "pc_port/gx/gx_vertex.h"
#include "tests/support/fuzz_quiet.h"

namespace {
alignas(32) uint8_t g_block[4096];
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 2 || size > sizeof g_block) return 0;
    pc_gx_reset_vertex_tables();
    pc_gx_reset_immediate();
    pc_gx_reset_bp();
    std::memset(g_block, 0, sizeof g_block);
    std::memcpy(g_block, data, size);
    pc_host_to_vt_phys_sized(g_block, size);

    const uint8_t control = data[0], count = data[1];
    const uint8_t* stream = data + 2;
    const size_t n = size - 2, half = n / 2;
    for (size_t i = 0; i < half; ++i) GXWriteFifoU8(stream[i]);
    if (control & 0x80) GXBegin(0x80 | (control & 0x38), control & 7, count);
    for (size_t i = half; i < n; ++i) GXWriteFifoU8(stream[i]);
    GXEnd();
    pc_gx_flush_batch();
    return 0;
}
