// Register loads of the console's graphics pipe: CP (vertex input), XF
// (matrices, lights, transform registers) and BP (pixel side: TEV, textures,
// depth, blend, alpha test, fog). The command FIFO and the display lists send
// them here; each turns into the translator's own state through the setters
// the API uses wherever one exists.
//
// Main thread only; the register shadows are plain globals.
#pragma once

#include <cstddef>
#include <cstdint>

// One CP load.
void pc_gx_load_cp_register(uint8_t reg, uint32_t value);
// `count` consecutive XF words from `address` on (words in host order).
void pc_gx_load_xf(uint16_t address, uint32_t count, const uint32_t* words);
// An XF load whose data comes from the matrix or light array the opcode
// (0x20, 0x28, 0x30, 0x38) names.
void pc_gx_load_xf_indexed(uint8_t opcode, uint32_t word);
// One BP load: register in bits 24-31, value in bits 0-23.
void pc_gx_load_bp_register(uint32_t word);
// Binds the texture the BP registers of map 0..7 describe.
void pc_gx_apply_texture_registers(uint32_t map);
// Applies every map whose texture registers changed since, maps 0..7 in
// order, after clearing the whole mask (GXBegin's step).
void pc_gx_apply_dirty_texture_maps();

// ZIBBET_GXREGS_OFF (any value, read once): no register load from the
// command stream or a display list takes effect.
bool pc_gx_regs_off();

// Reports a register the translator does not model, once per number; the
// numbers of every kind share one list of 64.
void pc_gx_report_unmodelled(const char* kind, uint32_t number);

// The register shadows, for tests and the desync report.
struct PcGxCpRegs {
    uint32_t array_base[16] = {};
    uint32_t array_stride[16] = {};
};
const PcGxCpRegs& pc_gx_cp_regs();
// The XF light memory: one 64-byte light object per light.
const uint32_t* pc_gx_xf_light_words(uint32_t light);
// The last 24-bit value written to a BP register.
uint32_t pc_gx_bp_register(uint8_t reg);
// Texture objects the BP texture registers created so far.
size_t pc_gx_bp_texture_objects();

// The last perspective projection's near and far distance (1 and 10000
// before any), which the fog registers' range is derived from.
void pc_gx_note_projection(const float matrix[4][4], uint32_t type);

// The number of drawing-pass starts (GXInvalidateVertexCache) so far.
// Counting one answers whether it is the frame's first: none since the last
// present (or ever).
bool pc_gx_count_pass_start();
uint64_t pc_gx_pass_starts();

// Back to program start (tests): all register shadows, then the CP and XF
// part (with the report list) and the BP part (with its texture and palette
// objects) alone.
void pc_gx_reset_regs();
void pc_gx_reset_cp_xf();
void pc_gx_reset_bp();
