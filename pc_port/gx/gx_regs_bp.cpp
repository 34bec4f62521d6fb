// BP register loads, and the texture registers of the eight texture maps
// turned into texture objects bound when the next primitive starts.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_fixed.h"
#include "pc_port/gx/gx_host_alloc.h"
#include "pc_port/gx/gx_regs.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"

namespace {

// Turns each BP load into renderer state: the word is merged with what a pending write mask
// protects, stored in a shadow of the 256 registers, then decoded by register number. A decoder
// writes the global graphics state or calls one of the API's setters. Texture and palette
// registers are only noted, because several of them together describe one texture;
// pc_gx_apply_dirty_texture_maps later resolves the changed maps into cached texture objects and
// binds them. Decoders that combine several registers read the shadow, so storing must come before
// decoding. Everything shares the global g_bp, without a lock.
const PcEnvSwitch kGxTrace("ZIBBET_GXTRACE", PcEnvRule::Present);
const PcEnvSwitch kTexLog("ZIBBET_TEXLOG", PcEnvRule::Present);

template <typename V>
using HostMap = std::unordered_map<uint64_t, V, std::hash<uint64_t>, std::equal_to<uint64_t>,
                                   PcHostAllocator<std::pair<const uint64_t, V>>>;

// What the last palette load into one slot asked for. It is only a note: palette_for builds the
// palette once an indexed texture names the slot.
struct TlutLoad {
    uint32_t source = 0; // physical address
    uint32_t entries = 0;
    uint32_t loads = 0;
};

// The palette object built for one slot, with the source, size and format it was built from, so
// that palette_for can tell whether a later load changed anything.
struct PaletteEntry {
    GXTlutObj object{};
    uint32_t source = 0;
    uint32_t entries = 0;
    uint32_t format = 0;
    bool loaded = false;
};

struct BpState {
    uint32_t regs[256] = {};
    // Holds for the next register write only, then goes back to all 24 bits.
    uint32_t write_mask = 0xFFFFFF;
    // Bit m is set while texture map m has register writes that have not been applied yet.
    uint8_t dirty_maps = 0;
    // Keyed by 0x1000 plus the ten-bit slot field, the same key that palettes and GXLoadTlut use.
    HostMap<TlutLoad> tlut_loads;
    HostMap<GXTexObj> textures; // node-based: an object keeps its address for the run
    HostMap<PaletteEntry> palettes;
    uint32_t tev_pairs_traced = 0;
    bool subtract_logged = false;
    bool image_clamp_logged = false;
    bool palette_clamp_logged = false;
    float near_z = 1.0f, far_z = 10000.0f; // of the last perspective projection
    uint64_t pass_starts = 0;
    // The presented-frame number the last frame begin ran in (none yet: a
    // number no frame reaches).
    uint64_t frame_begun_in = ~uint64_t{0};
};

BpState g_bp;

// Extracts count bits from bit first upwards; bits(0xABC, 4, 8) gives 0xAB. The count must stay
// below 32, because the mask is built by shifting 1 by it.
uint32_t bits(uint32_t value, int first, int count) { return (value >> first) & ((1u << count) - 1u); }

// Moves bit 10 up to the sign bit and shifts back arithmetically, so 0x7FF becomes -1 and 0x400
// becomes -1024. Bits above the eleven fall off the top and need no masking by the caller.
float signed11(uint32_t v) { return static_cast<float>(static_cast<int32_t>(v << 21) >> 21); }

// ---- Texture environment ----

// The register's cull field and the API's cull mode swap front and back;
// the table is its own inverse.
constexpr int32_t kCullOfField[4] = {0, 2, 1, 3};

void set_gen_mode(uint32_t v) {
    // The field holds the count less one: 0 means one stage and 15 means sixteen.
    g_gx.tev_stage_count = static_cast<uint8_t>(bits(v, 10, 4) + 1);
    const uint32_t ind = bits(v, 16, 3);
    // Three bits can say 5 to 7, but the count is held to the four orders that set_indirect_order
    // fills.
    g_gx.ind_stage_count = static_cast<uint8_t>(ind < 4 ? ind : 4);
    pc_gx_set_cull_mode(kCullOfField[bits(v, 14, 2)]);
}

// The general-mode word (BP 0x00) with the fields the API's setters also
// change (TEV stage count, cull mode, indirect stage count) as the state
// holds them. A list's write of only its stage counts leaves the cull
// field to the old word, which no BP load may have touched since the API
// set the cull mode: taken from the shadow it would switch culling off.
uint32_t gen_mode_word_of_state(uint32_t shadow) {
    constexpr uint32_t kApiFields = 0x0F << 10 | 3u << 14 | 7u << 16;
    uint32_t v = shadow & ~kApiFields;
    // Undoes the plus one of set_gen_mode. A count of 0 gives field 0 here; subtracting regardless
    // would wrap round and read back as sixteen stages.
    const uint32_t stages = g_gx.tev_stage_count > 0 ? g_gx.tev_stage_count - 1u : 0u;
    v |= (stages & 0x0Fu) << 10;
    v |= uint32_t(kCullOfField[uint32_t(g_gx.cull_mode) & 3u]) << 14;
    v |= (uint32_t(g_gx.ind_stage_count) & 7u) << 16;
    return v;
}

void set_indirect_matrix(uint32_t reg, uint32_t v) {
    // Three registers make one matrix, each carrying one column of its two rows. Register 0x0B
    // gives matrix 1, column 2, and a field of 512 becomes 0.5.
    const uint32_t m = (reg - 6) / 3, c = (reg - 6) % 3;
    GXIndMatrix& im = g_gx.ind_matrices[m];
    im.m[0][c] = signed11(bits(v, 0, 11)) / 1024.0f;
    im.m[1][c] = signed11(bits(v, 11, 11)) / 1024.0f;
    // The exponent is split into two bits per register, lowest pair first, and is rebuilt from the
    // shadow at each of the three writes. It is therefore final only after the last of them. Pairs
    // of 1, 0 and 1 give 1 + 16 = 17, a scale exponent of 0.
    const uint32_t first = 6 + 3 * m;
    const uint32_t e =
        bits(g_bp.regs[first], 22, 2) | bits(g_bp.regs[first + 1], 22, 2) << 2 | bits(g_bp.regs[first + 2], 22, 2) << 4;
    im.scale_exp = static_cast<int32_t>(e) - 17;
}

void set_indirect_scales(uint32_t reg, uint32_t v) {
    auto clamp8 = [](uint32_t x) { return static_cast<uint8_t>(x < 8 ? x : 8); };
    // Register 0x25 covers orders 0 and 1, register 0x26 orders 2 and 3; four-bit values above 8
    // are held to 8.
    const uint32_t i = reg - 0x25;
    GXIndOrder* o = &g_gx.ind_orders[2 * i];
    o[0].scale_s = clamp8(bits(v, 0, 4));
    o[0].scale_t = clamp8(bits(v, 4, 4));
    o[1].scale_s = clamp8(bits(v, 8, 4));
    o[1].scale_t = clamp8(bits(v, 12, 4));
}

void set_indirect_order(uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        g_gx.ind_orders[i].map = static_cast<uint8_t>(bits(v, 6 * i, 3));
        g_gx.ind_orders[i].coord = static_cast<uint8_t>(bits(v, 6 * i + 3, 3));
    }
}

void set_tev_order(uint32_t reg, uint32_t v) {
    // Each register describes two neighbouring stages, the second 12 bits above the first; 0x29
    // sets stages 2 and 3.
    const uint32_t first = 2 * (reg - 0x28);
    for (uint32_t k = 0; k < 2; ++k) {
        const int shift = 12 * static_cast<int>(k);
        GXTevStage& s = g_gx.tev_stages[first + k];
        s.tex_map = static_cast<int32_t>(bits(v, shift, 3));
        s.tex_coord = static_cast<int32_t>(bits(v, shift + 3, 3));
        s.tex_enabled = static_cast<uint8_t>(bits(v, shift + 6, 1));
        const uint32_t chan = bits(v, shift + 7, 3);
        // Channel 7 becomes -1 and channel 1 stays 1; the remaining values all fall back to
        // channel 0.
        s.ras_chan = chan == 7 ? -1 : chan == 1 ? 1 : 0;
    }
}

void set_tev_combiner(uint32_t reg, uint32_t v) {
    const uint32_t stage = (reg - 0xC0) / 2;
    GXTevStage& s = g_gx.tev_stages[stage];
    // Even registers carry a stage's colour half and odd ones its alpha half, so 0xC5 is the alpha
    // half of stage 2.
    const bool alpha = reg & 1;
    int32_t bias = static_cast<int32_t>(bits(v, 16, 2));
    int32_t op = static_cast<int32_t>(bits(v, 18, 1));
    int32_t scale = static_cast<int32_t>(bits(v, 20, 2));
    // Bias 3 is no bias but a flag: the scale bits then select the comparison and are folded into
    // the operation number. Operation 1 with scale 2 becomes 8 + 1 + 4 = 13. Bias and scale are
    // cleared so that they are not applied as arithmetic as well.
    if (bias == 3) { // compare mode
        op = 8 + op + 2 * scale;
        bias = 0;
        scale = 0;
    }
    const uint8_t clamp = static_cast<uint8_t>(bits(v, 19, 1));
    const int32_t out = static_cast<int32_t>(bits(v, 22, 2));
    if (!alpha) {
        // Input 0 sits in the highest field (bits 12-15) and input 3 in the lowest.
        for (int i = 0; i < 4; ++i) s.color_in[i] = static_cast<int32_t>(bits(v, 12 - 4 * i, 4));
        s.color_op = op;
        s.color_bias = bias;
        s.color_scale = scale;
        s.color_clamp = clamp;
        s.color_out = out;
        return;
    }
    // Alpha inputs are three bits wide, from bit 13 down to bit 4, which leaves the low four bits
    // for the stage's two swap table selectors.
    for (int i = 0; i < 4; ++i) s.alpha_in[i] = static_cast<int32_t>(bits(v, 13 - 3 * i, 3));
    g_gx.swap_ras_sel[stage] = static_cast<int32_t>(bits(v, 0, 2));
    g_gx.swap_tex_sel[stage] = static_cast<int32_t>(bits(v, 2, 2));
    s.alpha_op = op;
    s.alpha_bias = bias;
    s.alpha_scale = scale;
    s.alpha_clamp = clamp;
    s.alpha_out = out;
}

// The odd register of a pair completes it; the even one is only stored.
void set_tev_register(uint32_t reg) {
    // Waiting for the odd half keeps a colour from being built out of one new word and one old
    // one, so a pair has to be written even register first.
    if (!(reg & 1)) return;
    const uint32_t p = (reg - 0xE0) / 2;
    const uint32_t ra = g_bp.regs[reg - 1], bg = g_bp.regs[reg];
    if (kGxTrace.on() && g_bp.tev_pairs_traced < 200) {
        ++g_bp.tev_pairs_traced;
        std::fprintf(stderr, "[GXtev] pair%u ra=%06X bg=%06X\n", p, ra, bg);
    }
    // Bit 23 in either word sends the pair to the constant colours, which are unsigned bytes
    // scaled to 0..1. Otherwise it is a working register with signed 11-bit components.
    if (bits(ra, 23, 1) || bits(bg, 23, 1)) {
        float* k = g_gx.konst_colors[p];
        k[0] = static_cast<float>(bits(ra, 0, 8)) / 255.0f;
        k[1] = static_cast<float>(bits(bg, 12, 8)) / 255.0f;
        k[2] = static_cast<float>(bits(bg, 0, 8)) / 255.0f;
        k[3] = static_cast<float>(bits(ra, 12, 8)) / 255.0f;
        return;
    }
    float* r = g_gx.tev_regs[p];
    // A component of 256 becomes 1.0 and -1024 becomes -4.0, so these registers can hold values
    // outside 0..1.
    r[0] = signed11(bits(ra, 0, 11)) / 256.0f;
    r[1] = signed11(bits(bg, 12, 11)) / 256.0f;
    r[2] = signed11(bits(bg, 0, 11)) / 256.0f;
    r[3] = signed11(bits(ra, 12, 11)) / 256.0f;
}

void set_konst_and_swap(uint32_t reg, uint32_t v) {
    // One register serves two stages and half a swap table. For 0xF9, i is 3: it sets the
    // selectors of stages 6 and 7 and entries 2 and 3 of table 1.
    const uint32_t i = reg - 0xF6;
    g_gx.konst_color_sel[2 * i] = static_cast<int32_t>(bits(v, 4, 5));
    g_gx.konst_alpha_sel[2 * i] = static_cast<int32_t>(bits(v, 9, 5));
    g_gx.konst_color_sel[2 * i + 1] = static_cast<int32_t>(bits(v, 14, 5));
    g_gx.konst_alpha_sel[2 * i + 1] = static_cast<int32_t>(bits(v, 19, 5));
    int32_t* table = g_gx.swap_tables[i / 2];
    const int first = (i & 1) ? 2 : 0;
    table[first] = static_cast<int32_t>(bits(v, 0, 2));
    table[first + 1] = static_cast<int32_t>(bits(v, 2, 2));
}

void set_alpha_compare(uint32_t v) {
    g_gx.alpha_op = static_cast<int32_t>(bits(v, 22, 2));
    g_gx.alpha_comp0 = static_cast<int32_t>(bits(v, 16, 3));
    g_gx.alpha_comp1 = static_cast<int32_t>(bits(v, 19, 3));
    // The references are kept as 0..1 fractions, so a byte of 128 is stored as about 0.502.
    g_gx.alpha_ref0 = static_cast<float>(bits(v, 0, 8)) / 255.0f;
    g_gx.alpha_ref1 = static_cast<float>(bits(v, 8, 8)) / 255.0f;
}

// ---- Pixel pipeline ----

// The fields of the pixel engine's control word (BP 0x41) that the API's
// setters also change: blend type, factors, logic operation, colour and
// alpha updates (all of bits 0-15 but the dither bit).
constexpr uint32_t kBlendWordApiFields = 0x00FFFB;

// The control word with those fields as the state holds them. The API's
// setters change the state and not the shadow, so a material's write of
// only its blend bits must not take the colour and alpha updates from a
// shadow no BP load has touched (it would switch colour writes off).
uint32_t blend_word_of_state(uint32_t shadow) {
    uint32_t v = shadow & ~kBlendWordApiFields;
    switch (uint32_t(g_gx.blend_type)) {
    case GX_BM_BLEND: v |= 1u; break;
    case GX_BM_LOGIC: v |= 1u << 1; break;
    // Bit 11 is the one set_blend_mode tests first, so a kept word decodes to subtraction again
    // and not to plain blending.
    case GX_BM_SUBTRACT: v |= 1u | 1u << 11; break;
    default: break;
    }
    v |= (g_gx.color_update ? 1u : 0u) << 3 | (g_gx.alpha_update ? 1u : 0u) << 4;
    v |= (uint32_t(g_gx.blend_dst) & 7u) << 5 | (uint32_t(g_gx.blend_src) & 7u) << 8;
    v |= (uint32_t(g_gx.logic_op) & 15u) << 12;
    return v;
}

void set_blend_mode(uint32_t v) {
    // Several type bits may be set at once: subtraction wins over logic, and logic over the plain
    // blend bit.
    const int32_t type = bits(v, 11, 1)  ? GX_BM_SUBTRACT
                         : bits(v, 1, 1) ? GX_BM_LOGIC
                                         : static_cast<int32_t>(bits(v, 0, 1));
    pc_gx_set_blend_mode(type, static_cast<int32_t>(bits(v, 8, 3)), static_cast<int32_t>(bits(v, 5, 3)),
                         static_cast<int32_t>(bits(v, 12, 4)));
    pc_gx_set_color_update(static_cast<uint8_t>(bits(v, 3, 1)));
    pc_gx_set_alpha_update(static_cast<uint8_t>(bits(v, 4, 1)));
    // One message is enough, as a material may repeat this load at each draw; the flag lasts until
    // pc_gx_reset_bp.
    if (type != GX_BM_SUBTRACT || g_bp.subtract_logged) return;
    g_bp.subtract_logged = true;
    std::printf(
        "[PC Port] subtractive blending in a model's material (its display list, BP 0x41 %06x, frame %llu): not a "
        "round shadow - GX's dst - src since the release-day shadow fix\n",
        v, static_cast<unsigned long long>(g_bp.pass_starts));
    std::fflush(stdout);
}

// What a masked write keeps outside its mask: the last word written, with
// the fields the API's setters own taken from the live state.
uint32_t word_kept_by_mask(uint32_t reg) {
    // Registers other than these two keep the bits of the shadow as they are.
    const uint32_t shadow = g_bp.regs[reg];
    if (reg == 0x00) return gen_mode_word_of_state(shadow);
    if (reg == 0x41) return blend_word_of_state(shadow);
    return shadow;
}

float float_of(uint32_t pattern) { return std::bit_cast<float>(pattern); }

void set_fog_color(uint32_t v) {
    // The colour register is the one that triggers the fog calculation, so 0xEE, 0xF0 and 0xF1
    // must already hold their new values when it is written.
    const uint32_t c_reg = g_bp.regs[0xF1];
    const uint32_t type = bits(c_reg, 21, 3);
    const GXColor color{static_cast<uint8_t>(bits(v, 16, 8)), static_cast<uint8_t>(bits(v, 8, 8)),
                        static_cast<uint8_t>(bits(v, 0, 8)), 255};
    const float n = g_bp.near_z, f = g_bp.far_z;
    if (type != 0) {
        // These registers hold the top 20 bits of a float: sign, exponent and 11 mantissa bits.
        // Shifting left by 12 restores the pattern with a zero tail and, for 0xF1, pushes the type
        // field off the top. The low byte of 0xF0 then scales the value by a power of two.
        const float a =
            float_of(g_bp.regs[0xEE] << 12) * std::ldexp(1.0f, static_cast<int>(bits(g_bp.regs[0xF0], 0, 8)));
        const float c = float_of(c_reg << 12);
        // Guards both divisions: a zero slope or an empty depth range has no fog distances and
        // takes the path that turns fog off.
        if (a != 0.0f && f > n) {
            // Solves the slope for the distance between fog start and end. With near 10, far 110
            // and a = 0.11, the range is 1100 / (0.11 * 100) = 100; c = 0.5 then puts the start at
            // 50 and the end at 150.
            const float range = f * n / (a * (f - n));
            GXSetFog(1, c * range, c * range + range, n, f, color);
            return;
        }
    }
    // The colour is still recorded when fog is off, while the distances go back to zero.
    g_gx.fog_requested = false;
    g_gx.fog_start = g_gx.fog_end = g_gx.fog_near = g_gx.fog_far = 0.0f;
    g_gx.fog_color[0] = color.r / 255.0f;
    g_gx.fog_color[1] = color.g / 255.0f;
    g_gx.fog_color[2] = color.b / 255.0f;
}

void note_palette_load(uint32_t v) {
    // Register 0x65 triggers the load and takes its source from 0x64, so 0x64 has to be written
    // first.
    TlutLoad& t = g_bp.tlut_loads[0x1000 | bits(v, 0, 10)];
    // Addresses are stored in units of 32 bytes: 0x012345 stands for 0x2468A0.
    t.source = (g_bp.regs[0x64] << 5) & 0x1FFFFFE0;
    // The count is in blocks of 16 entries, at most 1023 * 16 = 16368, which still fits the 16-bit
    // size passed to GXInitTlutObj.
    t.entries = bits(v, 10, 10) * 16;
    t.loads += 1;
}

bool stored_only(uint32_t reg) {
    // Registers whose write has no effect of its own. Some are read from the shadow later, such as
    // the fog words and the palette source at 0x64. Listing them keeps dispatch from reporting
    // them as unmodelled.
    return reg == 0x0F || (reg >= 0x20 && reg <= 0x22) || (reg >= 0x30 && reg <= 0x3F) || reg == 0x42 || reg == 0x43 ||
           (reg >= 0x45 && reg <= 0x5F) || (reg >= 0xE8 && reg <= 0xF1) || reg == 0xF4 || reg == 0xF5 || reg == 0x64 ||
           (reg >= 0x8C && reg <= 0x93) || (reg >= 0xAC && reg <= 0xB3);
}

void dispatch(uint32_t reg, uint32_t v) {
    if (reg == 0x00) return set_gen_mode(v);
    if (reg >= 0x06 && reg <= 0x0E) return set_indirect_matrix(reg, v);
    if (reg >= 0x10 && reg <= 0x1F)
        return pc_gx_set_tev_indirect(reg - 0x10, bits(v, 0, 2), bits(v, 2, 2), bits(v, 4, 3), bits(v, 9, 4),
                                      bits(v, 13, 3), bits(v, 16, 3), bits(v, 20, 1));
    if (reg == 0x25 || reg == 0x26) return set_indirect_scales(reg, v);
    if (reg == 0x27) return set_indirect_order(v);
    if (reg >= 0x28 && reg <= 0x2F) return set_tev_order(reg, v);
    if (reg == 0x40)
        return pc_gx_set_z_mode(static_cast<int32_t>(bits(v, 0, 1)), static_cast<int32_t>(bits(v, 1, 3)),
                                static_cast<int32_t>(bits(v, 4, 1)));
    if (reg == 0x41) return set_blend_mode(v);
    if (reg == 0x65) return note_palette_load(v);
    if ((reg >= 0x80 && reg <= 0x8B) || (reg >= 0x94 && reg <= 0x9B)) {
        // Only marked, not bound: size, address and filter arrive as separate writes, and binding
        // after each would mix new values with old. The low two bits pick the map, so 0x95 marks
        // map 1, and in the upper bank 0xB6 marks map 6.
        g_bp.dirty_maps = static_cast<uint8_t>(g_bp.dirty_maps | 1u << (reg & 3));
        return;
    }
    if ((reg >= 0xA0 && reg <= 0xAB) || (reg >= 0xB4 && reg <= 0xBB)) {
        g_bp.dirty_maps = static_cast<uint8_t>(g_bp.dirty_maps | 1u << (4 + (reg & 3)));
        return;
    }
    if (reg >= 0xC0 && reg <= 0xDF) return set_tev_combiner(reg, v);
    if (reg >= 0xE0 && reg <= 0xE7) return set_tev_register(reg);
    if (reg == 0xF2) return set_fog_color(v);
    if (reg == 0xF3) {
        pc_gx_state_touched();
        return set_alpha_compare(v);
    }
    if (reg >= 0xF6 && reg <= 0xFD) return set_konst_and_swap(reg, v);
    if (stored_only(reg)) return;
    pc_gx_report_unmodelled("BP", reg);
}

// ---- Texture registers ----

// The palette the map's palette register names, (re)loaded when its source,
// size or format changed; answers its source address for the texture key.
uint64_t palette_for(uint32_t palette_reg) {
    const uint64_t key = 0x1000 | bits(palette_reg, 0, 10);
    auto load = g_bp.tlut_loads.find(key);
    // Without a recorded load, or with one from address 0, there is no palette, and the texture
    // key gets no palette part.
    if (load == g_bp.tlut_loads.end() || load->second.source == 0) return 0;
    PaletteEntry& p = g_bp.palettes[key];
    const uint32_t format = bits(palette_reg, 10, 2);
    const TlutLoad& t = load->second;
    if (!p.loaded || p.source != t.source || p.entries != t.entries || p.format != format) {
        size_t mapped = 0;
        void* host = pc_vt_phys_to_host_span(t.source, &mapped);
        if (host) {
            // A palette never reads past the block it lies in.
            uint32_t entries = t.entries;
            // A palette entry takes two bytes, so a block with 100 bytes left holds 50 entries.
            if (mapped / 2 < entries) {
                entries = static_cast<uint32_t>(mapped / 2);
                if (!g_bp.palette_clamp_logged) {
                    g_bp.palette_clamp_logged = true;
                    std::fprintf(stderr,
                                 "[PC GX] palette at 0x%08X runs past its mapped block: %u of %u entries loaded\n",
                                 t.source, entries, t.entries);
                }
            }
            if (entries > 0) {
                GXInitTlutObj(&p.object, host, format, static_cast<uint16_t>(entries));
                GXLoadTlut(&p.object, static_cast<uint32_t>(key));
            }
            p.loaded = true;
            p.source = t.source;
            // The requested count is remembered, not the shortened one. Otherwise a clamped
            // palette would differ from its load at each call and be loaded again each time.
            p.entries = t.entries;
            p.format = format;
        }
    }
    // Multiplying by an odd constant keeps distinct sources distinct and spreads their bits over
    // the whole 64-bit key.
    return static_cast<uint64_t>(p.source) * 0x9E3779B97F4A7C15ull;
}

// One map's registers in the terms of the API's texture calls: sizes in texels, filters in the
// API's numbering.
struct TextureRegs {
    uint32_t phys, width, height, format, wrap_s, wrap_t, min_filter, mag_filter;
    bool mipmapped;
};

TextureRegs decode_texture(uint32_t map) {
    // The maps lie in two banks, 0-3 from 0x80 and 4-7 from 0xA0; map 5 starts at 0x9C + 5 = 0xA1.
    // Within a bank, each kind of register is 4 further on.
    const uint32_t b = map < 4 ? 0x80 + map : 0x9C + map;
    const uint32_t mode = g_bp.regs[b], image = g_bp.regs[b + 8];
    TextureRegs t{};
    t.phys = (g_bp.regs[b + 20] << 5) & 0x1FFFFFE0;
    t.width = bits(image, 0, 10) + 1;
    t.height = bits(image, 10, 10) + 1;
    t.format = bits(image, 20, 4);
    t.wrap_s = bits(mode, 0, 2);
    t.wrap_t = bits(mode, 2, 2);
    t.mag_filter = bits(mode, 4, 1);
    // Translates the register's filter numbers 1 to 6 into the API's: 1 becomes 2 and 4 becomes 1.
    // Numbers 0 and 7 give filter 0. Results above 1 are the ones that use mipmaps.
    static constexpr uint32_t kMin[6] = {2, 4, 0, 1, 3, 5};
    const uint32_t m = bits(mode, 5, 3);
    t.min_filter = m >= 1 && m <= 6 ? kMin[m - 1] : 0;
    t.mipmapped = t.min_filter > 1;
    return t;
}

bool image_fits(const TextureRegs& t, size_t mapped) {
    // Measured before binding, since size and format come from model data and could reach past the
    // end of the mapped block.
    const uint32_t need =
        GXGetTextureBufferSize(static_cast<uint16_t>(t.width), static_cast<uint16_t>(t.height), t.format, 0, 0);
    if (mapped >= need) return true;
    if (!g_bp.image_clamp_logged) {
        g_bp.image_clamp_logged = true;
        std::fprintf(stderr, "[PC GX] texture image at 0x%08X needs %u bytes, %zu mapped; not bound\n", t.phys, need,
                     mapped);
    }
    return false;
}

} // namespace

void pc_gx_load_bp_register(uint32_t word) {
    pc_gx_state_touched();
    const uint32_t reg = word >> 24;
    // The mask register is neither shadowed nor dispatched; it only prepares the next load.
    if (reg == 0xFE) {
        g_bp.write_mask = word & 0xFFFFFF;
        return;
    }
    const uint32_t mask = g_bp.write_mask;
    const uint32_t kept = mask == 0xFFFFFF ? 0 : word_kept_by_mask(reg);
    // With mask 0x000018, a kept word of 0x0004B1 and a new value of 0x000008, the result is
    // 0x0004A9: only bits 3 and 4 come from the new word.
    const uint32_t v = ((word & mask) | (kept & ~mask)) & 0xFFFFFF;
    g_bp.write_mask = 0xFFFFFF;
    // Must precede dispatch, because the indirect matrix, combiner register and fog decoders read
    // their own or neighbouring words from the shadow.
    g_bp.regs[reg] = v;
    dispatch(reg, v);
}

void pc_gx_apply_texture_registers(uint32_t map) {
    if (map >= 8) return;
    const TextureRegs t = decode_texture(map);
    // Address 0 means the map's registers name no image; whatever was bound before stays bound.
    if (t.phys == 0) return;
    size_t mapped = 0;
    void* image = pc_vt_phys_to_host_span(t.phys, &mapped);
    if (!image || !image_fits(t, mapped)) return;
    const bool indexed = t.format >= 8 && t.format <= 10;
    const uint32_t b = map < 4 ? 0x80 + map : 0x9C + map;
    const uint32_t palette_reg = g_bp.regs[b + 24];
    const uint64_t palette_hash = indexed ? palette_for(palette_reg) : 0;
    // The key covers what the object is initialised with: address, size, format, wrapping, mipmap
    // use and palette source. A change in one of them leads to a different object, and the earlier
    // one stays cached.
    const uint64_t key = palette_hash ^ (uint64_t(t.height) << 51) ^ (uint64_t(t.width) << 41) ^
                         (uint64_t(t.wrap_t) << 39 | t.phys | uint64_t(t.wrap_s) << 37 | uint64_t(t.format) << 32 |
                          uint64_t(t.mipmapped) << 36);
    auto it = g_bp.textures.find(key);
    if (it == g_bp.textures.end()) {
        it = g_bp.textures.emplace(key, GXTexObj{}).first;
        const uint16_t w = static_cast<uint16_t>(t.width), h = static_cast<uint16_t>(t.height);
        const uint32_t palette_key = 0x1000 | bits(palette_reg, 0, 10);
        if (indexed)
            GXInitTexObjCI(&it->second, image, w, h, t.format, t.wrap_s, t.wrap_t, t.mipmapped, palette_key);
        else
            GXInitTexObj(&it->second, image, w, h, t.format, t.wrap_s, t.wrap_t, t.mipmapped);
        if (kTexLog.on()) {
            std::printf("[PC BPTex] map=%d phys=0x%08X fmt=%u %ux%u wrap=%u,%u mip=%d tlut=0x%X min=%u mag=%u\n",
                        static_cast<int>(map), t.phys, t.format, t.width, t.height, t.wrap_s, t.wrap_t,
                        t.mipmapped ? 1 : 0, indexed ? palette_key : 0u, t.min_filter, t.mag_filter);
            std::fflush(stdout);
        }
    }
    // The filters are not part of the key, so a cached object may still carry those of an earlier
    // use and has to be given the current ones before each bind.
    GXInitTexObjFilter(&it->second, t.min_filter, t.mag_filter);
    GXLoadTexObj(&it->second, map);
}

void pc_gx_apply_dirty_texture_maps() {
    const uint8_t dirty = g_bp.dirty_maps;
    if (!dirty) return;
    // Cleared before binding, so that a mark set while the maps are being applied is not lost.
    g_bp.dirty_maps = 0;
    for (uint32_t map = 0; map < 8; ++map)
        if (dirty & (1u << map)) pc_gx_apply_texture_registers(map);
}

uint32_t pc_gx_bp_register(uint8_t reg) { return g_bp.regs[reg]; }

size_t pc_gx_bp_texture_objects() { return g_bp.textures.size(); }

void pc_gx_note_projection(const float m[4][4], uint32_t type) {
    if (type != GX_PROJ_PERSPECTIVE || !m) return;
    // The console's perspective matrix: row 2 is (.., -n / (f - n), -f n / (f - n)).
    const float a = m[2][2], b = m[2][3];
    if (a == 0.0f || a == 1.0f) return;
    // Both distances follow from the two matrix terms. For near 10 and far 110, a is -0.1 and b is
    // -11: -11 / -1.1 gives 10 and -11 / -0.1 gives 110.
    const float n = b / (a - 1.0f), f = b / a;
    // The negated comparisons reject NaN too. A near distance of exactly 1 is passed over as well,
    // which leaves the previous pair in place.
    if (!(n > 0.0f) || n == 1.0f || !(f > n)) return;
    g_bp.near_z = n;
    g_bp.far_z = f;
}

bool pc_gx_count_pass_start() {
    ++g_bp.pass_starts;
    const uint64_t frame = pc_gx_frame_number();
    // A second pass within the same presented frame finds its own number here and answers false.
    if (g_bp.frame_begun_in == frame) return false;
    g_bp.frame_begun_in = frame;
    return true;
}
uint64_t pc_gx_pass_starts() { return g_bp.pass_starts; }

// Destroys the cached texture and palette objects too, so addresses of them taken earlier are no
// longer valid.
void pc_gx_reset_bp() { g_bp = BpState{}; }

void pc_gx_reset_regs() {
    pc_gx_reset_bp();
    pc_gx_reset_cp_xf();
}
