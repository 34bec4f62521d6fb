// CP and XF register loads, and the report of registers not modelled that
// the BP loads share.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/os_arena.h"
#include "pc_port/gx/gx.h"
#include "pc_port/gx/gx_regs.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_vertex.h"

namespace {

// Applies CP and XF loads to the renderer's state. CP loads select vertex attributes, formats and
// arrays; XF loads are routed by start address to matrix memory, normal matrices, post-transform
// matrices, light memory or single registers. An indexed load first fetches its words from an
// array that CP loads have set up and then takes the same route as a direct one. The array and
// light words are shadowed in g_cpxf, because a load may change only part of what the renderer
// needs as a whole.
const PcEnvSwitch kRegsOff("ZIBBET_GXREGS_OFF", PcEnvRule::Present);
const PcEnvSwitch kGxRegsCpXfGxTrace("ZIBBET_GXTRACE", PcEnvRule::Present);

struct CpXfState {
    PcGxCpRegs cp;
    // Per light, word 3 is the colour, 4-9 the attenuation factors, 10-12 the position and 13-15
    // the direction.
    uint32_t xf_lights[8][16] = {};
    uint32_t unmodelled[64] = {};
    uint32_t unmodelled_count = 0;
    uint32_t pos_loads_traced = 0; // position-matrix loads counted for the trace
    uint32_t indexed_traced = 0;
};

CpXfState g_cpxf;

uint32_t gxRegsCpXfBits(uint32_t value, int first, int count) { return (value >> first) & ((1u << count) - 1u); }

// ---- CP ----

void set_descriptor_low(uint32_t v) {
    // Bits 0 to 8 are single flags for matrix indices; from bit 9 on, each attribute has a two-bit
    // mode.
    pc_gx_set_vertex_desc(GX_ATTR_POS_MTX_INDEX, static_cast<int32_t>(gxRegsCpXfBits(v, 0, 1)));
    for (uint32_t a = 1; a <= 8; ++a)
        pc_gx_set_vertex_desc(a, static_cast<int32_t>(gxRegsCpXfBits(v, static_cast<int>(a), 1)));
    pc_gx_set_vertex_desc(GX_ATTR_POS, static_cast<int32_t>(gxRegsCpXfBits(v, 9, 2)));
    pc_gx_set_vertex_desc(GX_ATTR_NRM, static_cast<int32_t>(gxRegsCpXfBits(v, 11, 2)));
    // The descriptor has a single normal field, so the mode always lands on the plain normal
    // first. A following XF load of 0x1008 moves it to the three-vector attribute if needed.
    pc_gx_set_vertex_desc(GX_ATTR_NBT, GX_SEND_NONE);
    pc_gx_set_vertex_desc(GX_ATTR_CLR0, static_cast<int32_t>(gxRegsCpXfBits(v, 13, 2)));
    pc_gx_set_vertex_desc(GX_ATTR_CLR1, static_cast<int32_t>(gxRegsCpXfBits(v, 15, 2)));
}

void set_descriptor_high(uint32_t v) {
    for (uint32_t k = 0; k < 8; ++k)
        pc_gx_set_vertex_desc(GX_ATTR_TEX0 + k, static_cast<int32_t>(gxRegsCpXfBits(v, static_cast<int>(2 * k), 2)));
}

// Array k of the command processor is attribute 9 + k (position, normal, two
// colours, eight texture coordinates, then the matrix and light arrays).
void update_array(uint32_t k) {
    // Runs after a base and after a stride load, so the two may come in either order. A base of 0
    // gives a null array with no mapped bytes.
    const uint32_t address = g_cpxf.cp.array_base[k];
    size_t mapped = 0;
    const void* host = address ? pc_vt_phys_to_host_span(address, &mapped) : nullptr;
    pc_gx_set_vertex_array(9 + k, host, static_cast<uint8_t>(g_cpxf.cp.array_stride[k] & 0xFF), mapped);
}

// ---- XF ----

struct Rows {
    float m[3][4];
};

Rows matrix_rows(const uint32_t* words, uint32_t n) {
    Rows r{};
    // Words beyond n read as zero, so a two-row load never touches memory after its eighth word.
    for (uint32_t i = 0; i < 12; ++i) {
        const uint32_t w = i < n ? words[i] : 0;
        std::memcpy(&r.m[i / 4][i % 4], &w, 4);
    }
    if (n == 8) r.m[2][2] = 1.0f; // the third row of a 2-row load is (0, 0, 1, 0)
    return r;
}

void trace_matrix(uint32_t id, uint32_t n, const Rows& r, bool position) {
    if (!kGxRegsCpXfGxTrace.on()) return;
    if (position) {
        // The counter goes on rising after the 60th line, because the branch for texture matrices
        // tests the same counter.
        if (g_cpxf.pos_loads_traced++ >= 60) return;
    } else if (g_cpxf.pos_loads_traced > 99999) {
        return;
    }
    const float(*m)[4] = r.m;
    std::fprintf(stderr, "[GXmtx] id=%u n=%u [%g %g %g %g | %g %g %g %g | %g %g %g %g]\n", id, n, m[0][0], m[0][1],
                 m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0], m[2][1], m[2][2], m[2][3]);
}

void load_matrix_memory(uint32_t address, uint32_t n, const uint32_t* words) {
    if (address % 4 != 0 || address >= 0x100 || (n != 12 && n != 8)) {
        pc_gx_report_unmodelled("XF matrix", address);
        return;
    }
    // Four words make a row and matrices are named by their first row, so address 12 is matrix 3.
    // Rows below 30 are position matrices, the others texture matrices.
    const uint32_t id = address / 4;
    const Rows r = matrix_rows(words, n);
    if (id >= 30) {
        trace_matrix(id, n, r, false);
        pc_gx_load_tex_mtx(r.m, id);
        return;
    }
    // Comes before the matrix is overwritten, so that whatever this call ends still sees the old
    // values.
    pc_gx_end_if_complete();
    pc_gx_state_touched();
    float* out = g_gx.pos_mtx[id].m;
    // Rows become columns here: the translation at r.m[0][3] lands in out[12].
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 4; ++c) out[c * 4 + row] = r.m[row][c];
    out[3] = out[7] = out[11] = 0.0f;
    out[15] = 1.0f;
    // The matrix is changed in place, so this count is what shows that its contents are new.
    ++g_gx.pos_mtx_changes[id];
    trace_matrix(id, n, r, true);
}

void load_normal_matrix(uint32_t address, uint32_t n, const uint32_t* words) {
    // Normal matrices are three words per row without a fourth column, so offset 9 is matrix 3.
    const uint32_t c = address - 0x400;
    if (c % 3 != 0 || c > 191 || n != 9) {
        pc_gx_report_unmodelled("XF normal matrix", address);
        return;
    }
    pc_gx_state_touched();
    float* out = g_gx.nrm_mtx[c / 3].m;
    // Transposed as well: word 5, row 1 column 2, goes to out[7].
    for (uint32_t i = 0; i < 9; ++i) std::memcpy(&out[(i % 3) * 3 + i / 3], &words[i], 4);
    ++g_gx.nrm_mtx_changes[c / 3];
}

void load_post_matrices(uint32_t address, uint32_t n, const uint32_t* words) {
    // Address 0x500 is row 320 of the whole memory and row 0 here. Twelve words at 0x50C fill rows
    // 3 to 5, and nothing may go past row 63.
    const uint32_t first = address / 4 - 320;
    if (address % 4 != 0 || n % 4 != 0 || first + n / 4 > 64) {
        pc_gx_report_unmodelled("XF post-tex matrix", address);
        return;
    }
    pc_gx_state_touched();
    for (uint32_t row = 0; row < n / 4 && row < 16; ++row)
        std::memcpy(g_gx.post_mtx.rows[first + row], words + 4 * row, 16);
    ++g_gx.post_mtx_changes;
}

// A light's words as the live state holds them. The API's light loads fill
// the state and not this shadow, so a list that writes only some words of a
// light (its colour, say) must not take the others from a shadow no XF load
// has touched (it would move the light to the origin, unlit).
void refresh_light_shadow(uint32_t light) {
    const GXLightSlot& s = g_gx.lights[light];
    // A light that was never loaded has nothing to offer, so the shadow stays as it is.
    if (!s.loaded) return;
    uint32_t* w = g_cpxf.xf_lights[light];
    const float words[] = {s.a0, s.a1, s.a2, s.k0, s.k1, s.k2};
    std::memcpy(&w[4], words, sizeof words);
    std::memcpy(&w[10], s.pos, sizeof s.pos);
    std::memcpy(&w[13], s.dir, sizeof s.dir);
    uint8_t rgba[4];
    // Rounds to the nearest byte, so a colour that came from bytes returns to the same bytes;
    // truncation could lose one step.
    for (int k = 0; k < 4; ++k) rgba[k] = static_cast<uint8_t>(std::lround(s.color[k] * 255.0f));
    std::memcpy(&w[3], rgba, 4);
}

void load_light_memory(uint32_t address, uint32_t n, const uint32_t* words) {
    // Light memory ends at 0x680, after eight lights of 16 words; a longer run is cut there.
    const uint32_t end = std::min<uint32_t>(address + n, 0x680);
    // Each light the run touches is refreshed before a word is stored. Refreshing later would
    // overwrite the new words with the old state.
    for (uint32_t light = address / 16 - 96; n > 0 && light <= (end - 1) / 16 - 96 && light < 8; ++light)
        refresh_light_shadow(light);
    uint32_t last = 0;
    uint32_t at = address;
    for (uint32_t i = 0; i < n && at < 0x680; ++i, ++at) {
        // One word at 0x613 belongs to light 1, word 3: its colour alone.
        const uint32_t light = at / 16 - 96, word = at & 15;
        uint32_t& slot = g_cpxf.xf_lights[light][word];
        if (word == 3) {
            // The colour word is kept as its bytes red, green, blue, alpha.
            const uint8_t rgba[4] = {static_cast<uint8_t>(words[i] >> 24), static_cast<uint8_t>(words[i] >> 16),
                                     static_cast<uint8_t>(words[i] >> 8), static_cast<uint8_t>(words[i])};
            std::memcpy(&slot, rgba, 4);
        } else {
            slot = words[i];
        }
        last = light;
    }
    if (at == address) return;
    // Whole lights are handed over, even when only one word changed, each with the mask bit of its
    // own number.
    for (uint32_t light = address / 16 - 96; light <= last && light < 8; ++light) {
        pc_gx_state_touched();
        pc_gx_load_light_slots(g_cpxf.xf_lights[light], 1u << light);
    }
}

void set_color_control(GXChannel& c, bool alpha, uint32_t w) {
    const int32_t mat_src = static_cast<int32_t>(gxRegsCpXfBits(w, 0, 1));
    const uint8_t enable = static_cast<uint8_t>(gxRegsCpXfBits(w, 1, 1));
    const int32_t amb_src = static_cast<int32_t>(gxRegsCpXfBits(w, 6, 1));
    // The light mask is split: lights 0-3 in bits 2-5, lights 4-7 in bits 11-14. With bits 3 and
    // 11 set the mask is 2 + 16 = 18, lights 1 and 4.
    const int32_t mask = static_cast<int32_t>(gxRegsCpXfBits(w, 2, 4) | gxRegsCpXfBits(w, 11, 4) << 4);
    const int32_t diff_fn = static_cast<int32_t>(gxRegsCpXfBits(w, 7, 2));
    // Bit 9 enables attenuation and bit 10 chooses its kind; with bit 9 clear the function is 2,
    // whatever bit 10 says.
    const int32_t attn_fn = gxRegsCpXfBits(w, 9, 1) ? static_cast<int32_t>(gxRegsCpXfBits(w, 10, 1)) : 2;
    if (alpha) {
        c.alpha_mat_src = mat_src;
        c.alpha_enable = enable;
        c.alpha_amb_src = amb_src;
        c.alpha_light_mask = mask;
        c.alpha_diff_fn = diff_fn;
        c.alpha_attn_fn = attn_fn;
    } else {
        c.color_mat_src = mat_src;
        c.color_enable = enable;
        c.color_amb_src = amb_src;
        c.color_light_mask = mask;
        c.color_diff_fn = diff_fn;
        c.color_attn_fn = attn_fn;
    }
}

void set_channel_color(float out[4], uint32_t w) {
    // Red is the top byte and alpha the lowest, so 0xFF800000 gives 1.0, about 0.502, 0 and 0.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<float>(gxRegsCpXfBits(w, 24 - 8 * i, 8)) / 255.0f;
}

void set_vertex_spec(uint32_t w) {
    // Moves the mode between the plain and the three-vector normal to match the count. An
    // attribute that is already off is not moved, so repeating the load changes nothing.
    const uint32_t normals = gxRegsCpXfBits(w, 2, 2);
    if (normals == 2 && g_gx_vtx_desc.mode[GX_ATTR_NRM] != GX_SEND_NONE) {
        pc_gx_set_vertex_desc(GX_ATTR_NBT, g_gx_vtx_desc.mode[GX_ATTR_NRM]);
        pc_gx_set_vertex_desc(GX_ATTR_NRM, GX_SEND_NONE);
    } else if (normals == 1 && g_gx_vtx_desc.mode[GX_ATTR_NBT] != GX_SEND_NONE) {
        pc_gx_set_vertex_desc(GX_ATTR_NRM, g_gx_vtx_desc.mode[GX_ATTR_NBT]);
        pc_gx_set_vertex_desc(GX_ATTR_NBT, GX_SEND_NONE);
    }
}

uint32_t texgen_matrix(uint32_t k) {
    const uint32_t a = g_gx_matindex.a, b = g_gx_matindex.b;
    // Word a keeps the position matrix in its low six bits, so its four texture fields start at
    // bit 6; word b holds the other four from bit 0. Texture generator 5 reads bits 6-11 of b.
    return k < 4 ? gxRegsCpXfBits(a, 6 + 6 * static_cast<int>(k), 6)
                 : gxRegsCpXfBits(b, 6 * static_cast<int>(k - 4), 6);
}

void set_texgen(uint32_t k, uint32_t w) {
    const uint32_t row = gxRegsCpXfBits(w, 7, 5), type = gxRegsCpXfBits(w, 4, 3);
    // Source rows outside the cases below keep source 4.
    int32_t src = 4;
    int32_t func = -1;
    if (row == 0)
        src = 0;
    else if (row == 1)
        src = 1;
    else if (row == 3)
        src = 2;
    else if (row == 4)
        src = 3;
    else if (row >= 5 && row <= 12)
        src = static_cast<int32_t>(row) - 1;
    else if (row == 2) {
        src = 19;
        if (type == 3) {
            src = 20;
            func = GX_TG_SRTG;
        }
    }
    if (func < 0) {
        if (type == 1) {
            // Type 1 takes a light number and another generator's coordinate instead of a source
            // row: light 3 with coordinate 2 gives function 5 and source 14. Coordinate 7 is
            // treated as 0.
            func = static_cast<int32_t>(2 + gxRegsCpXfBits(w, 15, 3));
            const uint32_t from = gxRegsCpXfBits(w, 12, 3);
            src = static_cast<int32_t>(12 + (from == 7 ? 0 : from));
        } else if (gxRegsCpXfBits(w, 5, 1) || gxRegsCpXfBits(w, 6, 1)) {
            func = GX_TG_SRTG;
        } else {
            func = gxRegsCpXfBits(w, 1, 1) ? GX_TG_MTX3x4 : GX_TG_MTX2x4;
        }
    }
    pc_gx_state_touched();
    GXTexGen& g = g_gx.texgens[k];
    g.enabled = 1;
    g.func = func;
    g.src = src;
    g.mtx = texgen_matrix(k);
}

void load_xf_register(uint32_t reg, uint32_t w) {
    // Colour and control registers come in pairs starting at an even address, so the low bit is
    // the channel.
    const uint32_t i = reg & 1;
    if (reg == 0x1008) return set_vertex_spec(w);
    // Accepted without effect; returning here keeps them out of the unmodelled report.
    if (reg == 0x1009 || (reg >= 0x101A && reg <= 0x1026) || reg == 0x103F) return;
    if (reg == 0x100A || reg == 0x100B) return set_channel_color(g_gx.chans[i].amb_color, w);
    if (reg == 0x100C || reg == 0x100D) return set_channel_color(g_gx.chans[i].mat_color, w);
    if (reg == 0x100E || reg == 0x100F) return set_color_control(g_gx.chans[i], false, w);
    if (reg == 0x1010 || reg == 0x1011) return set_color_control(g_gx.chans[i], true, w);
    if (reg == 0x1012) return pc_gx_state_touched();
    if (reg == 0x1018 || reg == 0x1019) {
        (reg == 0x1018 ? g_gx_matindex.a : g_gx_matindex.b) = w;
        pc_gx_sync_texgen_mtx_indices();
        return;
    }
    if (reg >= 0x1040 && reg <= 0x1047) return set_texgen(reg - 0x1040, w);
    if (reg >= 0x1050 && reg <= 0x1057) {
        pc_gx_state_touched();
        GXTexGen& g = g_gx.texgens[reg - 0x1050];
        g.normalize = static_cast<uint8_t>(gxRegsCpXfBits(w, 8, 1));
        // Row numbers are six bits wide and the 0x40 moves them into 64..127, so row 9 becomes 73.
        g.post_mtx = (w & 0x3F) | 0x40;
        return;
    }
    pc_gx_report_unmodelled("XF", reg);
}

} // namespace

bool pc_gx_regs_off() { return kRegsOff.on(); }

void pc_gx_report_unmodelled(const char* kind, uint32_t number) {
    for (uint32_t i = 0; i < g_cpxf.unmodelled_count; ++i)
        if (g_cpxf.unmodelled[i] == number) return;
    // A full list ends reporting, which keeps a broken stream from flooding the log.
    if (g_cpxf.unmodelled_count >= 64) return;
    g_cpxf.unmodelled[g_cpxf.unmodelled_count++] = number;
    std::fprintf(stderr, "[PC GX] %s register 0x%03X not modelled; ignored\n", kind, number);
}

void pc_gx_load_cp_register(uint8_t reg, uint32_t value) {
    PcGxCpRegs& cp = g_cpxf.cp;
    if (reg == 0x20) return;
    if (reg == 0x30) {
        g_gx_matindex.a = value;
        // Called before the current matrix changes, so that what it ends is still treated under
        // the old one.
        pc_gx_end_if_complete();
        pc_gx_state_touched();
        g_gx.cur_mtx = value & 0x3F;
        pc_gx_sync_texgen_mtx_indices();
    } else if (reg == 0x40) {
        g_gx_matindex.b = value;
        pc_gx_sync_texgen_mtx_indices();
    } else if (reg == 0x50) {
        set_descriptor_low(value);
    } else if (reg == 0x60) {
        set_descriptor_high(value);
    } else if (reg >= 0x70 && reg <= 0x97 && (reg & 0x0F) <= 7) {
        const uint32_t format = reg & 7;
        // Three banks of eight vertex formats: 0x85 is the second word of format 5. The format is
        // decoded again after each word, so the three may arrive in any order.
        uint32_t* bank = reg < 0x80 ? g_gx_vat_regs.a : reg < 0x90 ? g_gx_vat_regs.b : g_gx_vat_regs.c;
        bank[format] = value;
        pc_gx_decode_vat(format);
    } else if (reg >= 0xA0 && reg <= 0xAF) {
        cp.array_base[reg - 0xA0] = value;
        update_array(reg - 0xA0);
    } else if (reg >= 0xB0 && reg <= 0xBF) {
        cp.array_stride[reg - 0xB0] = value;
        update_array(reg - 0xB0);
    } else {
        pc_gx_report_unmodelled("CP", reg);
    }
}

void pc_gx_load_xf(uint16_t address, uint32_t count, const uint32_t* words) {
    pc_gx_state_touched();
    if (count == 0 || !words) return;
    if (address < 0x400) return load_matrix_memory(address, count, words);
    if (address < 0x500) return load_normal_matrix(address, count, words);
    if (address < 0x600) return load_post_matrices(address, count, words);
    if (address < 0x680) return load_light_memory(address, count, words);
    // The start address alone picks the region. Register runs are taken one by one: four words
    // from 0x100C set both material colours, then both colour controls.
    for (uint32_t i = 0; i < count; ++i) load_xf_register(address + i, words[i]);
}

void pc_gx_load_xf_indexed(uint8_t opcode, uint32_t word) {
    // The four opcodes select arrays 21 to 24: 0x20 gives 21 and 0x38 gives 24.
    const uint32_t array = 21 + ((opcode >> 3) & 3);
    // The count field is stored less one, so a load has 1 to 16 words and always fits the local
    // buffer.
    const uint32_t index = word >> 16, count = gxRegsCpXfBits(word, 12, 4) + 1, address = word & 0xFFF;
    const GXVertexArrayEntry& e = g_gx_vtx_arrays.entry[array];
    if (kGxRegsCpXfGxTrace.on() && g_cpxf.indexed_traced < 20) {
        ++g_cpxf.indexed_traced;
        std::fprintf(stderr, "[GXidx] cmd=%02X index=%u size=%u addr=%03X slot=%u base=%p stride=%u\n", opcode, index,
                     count, address, array - 9, e.base, e.stride);
    }
    if (!e.base || e.stride == 0) return;
    // The offset is compared first so that the subtraction cannot wrap; SIZE_MAX marks an array
    // without a known limit.
    const size_t offset = size_t(index) * e.stride, bytes = size_t(count) * 4;
    // Matrix arrays named by model data: nothing is read past their block.
    if (e.limit != SIZE_MAX && (offset > e.limit || e.limit - offset < bytes)) return;
    uint32_t words[16];
    // Copied bytewise, since index times stride need not give an address aligned for 32-bit words.
    std::memcpy(words, static_cast<const uint8_t*>(e.base) + offset, bytes);
    if (!pc_gx_regs_off()) pc_gx_load_xf(static_cast<uint16_t>(address), count, words);
}

const PcGxCpRegs& pc_gx_cp_regs() { return g_cpxf.cp; }

// The number is reduced to 0..7, so the pointer always lies within the shadow.
const uint32_t* pc_gx_xf_light_words(uint32_t light) { return g_cpxf.xf_lights[light & 7]; }

// The report list and trace counters start again too, so a register reported before can be
// reported once more.
void pc_gx_reset_cp_xf() { g_cpxf = CpXfState{}; }
