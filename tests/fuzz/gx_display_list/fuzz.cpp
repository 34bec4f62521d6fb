// Fuzz harness for the display-list interpreter over a mapped block: the
// input is the list, copied into a 4 KiB block registered at the first
// side-table address with the input's length, so calls (0x40) and array
// registers (CP 0xA0..0xAF) naming addresses 0x1E000000..0x1E00001F land in
// it. Nothing past the input may be read, however the list's sizes, indices
// and calls lie; calls that name the block itself stop at the depth cap.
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
    if (size == 0 || size > sizeof g_block) return 0;
    // Each input starts from clean vertex tables and texture objects; the
    // once-only reports stay printed, so standard error stays small.
    pc_gx_reset_vertex_tables();
    pc_gx_reset_immediate();
    pc_gx_reset_bp();
    std::memset(g_block, 0, sizeof g_block);
    std::memcpy(g_block, data, size);
    pc_host_to_vt_phys_sized(g_block, size);
    // The stated size may run past the data: the block's length holds it.
    GXCallDisplayList(g_block, static_cast<uint32_t>(size) + (data[0] & 0x80 ? 4096u : 0u));
    pc_gx_flush_batch();
    return 0;
}
