/*
 * Packs the TEV stages, swap tables, alpha comparison, material sources, fog switch and indirect
 * setup of g_gx into a fixed byte record that serves as a shader program key. Building starts from
 * a default key and fills in just the stages in use, so leftovers of unused stages cannot make two
 * keys differ. Hash and comparison both read the stage records only up to the stage count, plus
 * the whole remainder of the key, so equal keys have equal hashes. The hex functions turn the full
 * record into text and back.
 */
#include <cstring>

#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_tev_key.h"
#include "pc_port/gx/gx_fnv.h"

namespace {

constexpr uint64_t kKeySeed = 0x14650fb0739d0383ull;

constexpr uint8_t kStageTemplate[kTevStageRecordBytes] = {
    15, 15, 15, 10, // colour a, b, c, d
    7,  7,  7,  5,  // alpha a, b, c, d
    0,  0,  0,  1,  0, 0, 0, 0, 1, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};

TevProgramKey make_default_key() {
    TevProgramKey k{};
    k.bytes[kKeyStageCount] = 1;
    // All 16 records get the template, so those beyond the stage count have known contents in the
    // hex text too.
    for (size_t s = 0; s < 16; ++s) std::memcpy(k.bytes + kKeyStages + s * kTevStageRecordBytes, kStageTemplate, 30);
    // Each of the four swap tables starts as the identity 0, 1, 2, 3, which leaves the components
    // in their order.
    for (size_t t = 0; t < 4; ++t)
        for (size_t c = 0; c < 4; ++c) k.bytes[kKeySwapTables + t * 4 + c] = static_cast<uint8_t>(c);
    k.bytes[kKeyAlphaComp0] = 7;
    k.bytes[kKeyAlphaComp1] = 7;
    return k;
}

const TevProgramKey g_default_key = make_default_key();

// Keeps the low eight bits: -1 becomes 255 and 256 becomes 0.
uint8_t low(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

void fill_stage(uint8_t* r, int s) {
    const GXTevStage& st = g_gx.tev_stages[s];
    const GXTevIndirect& ind = g_gx.tev_ind[s];
    for (int i = 0; i < 4; ++i) {
        r[kStColorIn + i] = low(st.color_in[i]);
        r[kStAlphaIn + i] = low(st.alpha_in[i]);
    }
    r[kStColorOp] = low(st.color_op);
    r[kStColorBias] = low(st.color_bias);
    r[kStColorScale] = low(st.color_scale);
    r[kStColorClamp] = st.color_clamp ? 1 : 0;
    r[kStColorOut] = low(st.color_out);
    r[kStAlphaOp] = low(st.alpha_op);
    r[kStAlphaBias] = low(st.alpha_bias);
    r[kStAlphaScale] = low(st.alpha_scale);
    r[kStAlphaClamp] = st.alpha_clamp ? 1 : 0;
    r[kStAlphaOut] = low(st.alpha_out);
    // A disabled texture and a map outside 0 to 7 share the one value 0xFF, so they do not lead to
    // separate programs.
    r[kStTexMap] = (st.tex_enabled && st.tex_map >= 0 && st.tex_map <= 7) ? low(st.tex_map) : 0xFF;
    // Clamped to 0 to 3: coordinate -1 is stored as 0 and 7 as 3.
    r[kStTexCoord] = static_cast<uint8_t>(st.tex_coord < 0 ? 0 : (st.tex_coord > 3 ? 3 : st.tex_coord));
    r[kStRasChan] = (st.ras_chan == 0 || st.ras_chan == 1) ? low(st.ras_chan) : 0xFF;
    r[kStSwapRas] = low(g_gx.swap_ras_sel[s] & 3);
    r[kStSwapTex] = low(g_gx.swap_tex_sel[s] & 3);
    r[kStIndMatrix] = ind.matrix;
    // Without a matrix the indirect stage, format and bias have no effect. Storing zeros keeps
    // stale settings from splitting one program into several keys; wrap and add_prev are stored
    // either way.
    if (ind.matrix != 0) {
        r[kStIndStage] = ind.ind_stage;
        r[kStIndFormat] = ind.format;
        r[kStIndBias] = ind.bias;
    } else {
        r[kStIndStage] = r[kStIndFormat] = r[kStIndBias] = 0;
    }
    r[kStIndWrapS] = ind.wrap_s;
    r[kStIndWrapT] = ind.wrap_t;
    r[kStIndAddPrev] = ind.add_prev;
}

// The indirect orders matter only to a stage that reads an offset.
void fill_indirect(TevProgramKey* key) {
    bool any_matrix = false;
    // Reads the stage count and the stage records from the key, so both must be filled in before
    // this runs.
    for (int s = 0; s < key->stage_count(); ++s) any_matrix |= key->stage(s)[kStIndMatrix] != 0;
    // Returning here leaves the zeros of the default key in all indirect bytes, so unused orders
    // do not affect the key.
    if (!any_matrix) return;
    const int count = g_gx.ind_stage_count < 4 ? g_gx.ind_stage_count : 4;
    key->bytes[kKeyIndCount] = static_cast<uint8_t>(count);
    for (int k = 0; k < count; ++k) {
        const GXIndOrder& o = g_gx.ind_orders[k];
        // Coordinates above 3 are clamped to 3, whereas the map is masked: 9 becomes 1.
        key->bytes[kKeyIndCoord + k] = o.coord > 3 ? 3 : o.coord;
        key->bytes[kKeyIndMap + k] = o.map & 7;
        key->bytes[kKeyIndScaleS + k] = o.scale_s;
        key->bytes[kKeyIndScaleT + k] = o.scale_t;
    }
}

uint64_t absorb(uint64_t h, const uint8_t* p, size_t n) {
    // An FNV-1a step, xor first and then multiply. Since h is passed in and returned, separate
    // byte runs chain into one hash and their order matters.
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * kGxFnvPrime;
    return h;
}

// Takes lower-case digits only, which is the form pc_gx_tev_key_hex writes; upper case gives -1.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

const TevProgramKey& pc_gx_default_tev_key() { return g_default_key; }

bool pc_gx_build_tev_key(TevProgramKey* key) {
    *key = g_default_key;
    // Keeps the count within 1 to 16: 0 is stored as 1 and 20 as 16.
    const int count = g_gx.tev_stage_count == 0 ? 1 : (g_gx.tev_stage_count > 16 ? 16 : g_gx.tev_stage_count);
    key->bytes[kKeyStageCount] = static_cast<uint8_t>(count);
    for (int s = 0; s < count; ++s) fill_stage(key->bytes + kKeyStages + kTevStageRecordBytes * s, s);
    for (int t = 0; t < 4; ++t)
        for (int c = 0; c < 4; ++c) key->bytes[kKeySwapTables + t * 4 + c] = low(g_gx.swap_tables[t][c]);
    key->bytes[kKeyAlphaComp0] = low(g_gx.alpha_comp0);
    key->bytes[kKeyAlphaComp1] = low(g_gx.alpha_comp1);
    key->bytes[kKeyAlphaOp] = low(g_gx.alpha_op);
    key->bytes[kKeyMatRgb0] = g_gx.chans[0].color_mat_src == 0 ? 1 : 0;
    key->bytes[kKeyMatAlpha0] = g_gx.chans[0].alpha_mat_src == 0 ? 1 : 0;
    key->bytes[kKeyMatRgb1] = g_gx.chans[1].color_mat_src == 0 ? 1 : 0;
    // Fog enters the key only when it is both requested and allowed; the same byte is the return
    // value.
    key->bytes[kKeyFog] = (g_gx.fog_requested && g_gx.fog_allowed) ? 1 : 0;
    fill_indirect(key);
    return key->bytes[kKeyFog] != 0;
}

uint64_t pc_gx_tev_key_hash(const TevProgramKey& key) {
    const uint8_t* b = key.bytes;
    uint64_t h = absorb(kKeySeed, b, 1);
    // Seven bytes: two comparisons, their operator, three material flags and the fog flag. A new
    // field in the key must be covered here as well as in the comparison.
    h = absorb(h, b + kKeyAlphaComp0, 7);
    h = absorb(h, b + kKeySwapTables, 16);
    h = absorb(h, b + kKeyIndCount, 17);
    return absorb(h, b + kKeyStages, kTevStageRecordBytes * static_cast<size_t>(key.stage_count()));
}

bool pc_gx_tev_key_equal(const TevProgramKey& a, const TevProgramKey& b) {
    // Equal counts come first because the last comparison uses the count of a for both keys.
    if (a.bytes[0] != b.bytes[0]) return false;
    // Bytes 481..520 in one run: swap tables, comparisons, flags, indirect.
    if (std::memcmp(a.bytes + kKeySwapTables, b.bytes + kKeySwapTables, kTevKeyBytes - kKeySwapTables) != 0)
        return false;
    // For two stages this compares 60 bytes; records beyond the count are ignored, as in the hash.
    return std::memcmp(a.bytes + kKeyStages, b.bytes + kKeyStages,
                       kTevStageRecordBytes * static_cast<size_t>(a.stage_count())) == 0;
}

std::string pc_gx_tev_key_hex(const TevProgramKey& key) {
    static const char digits[] = "0123456789abcdef";
    std::string text(kTevKeyBytes * 2, '0');
    for (size_t i = 0; i < kTevKeyBytes; ++i) {
        // The high half of a byte comes first, so 0xA5 is written as a5.
        text[2 * i] = digits[key.bytes[i] >> 4];
        text[2 * i + 1] = digits[key.bytes[i] & 15];
    }
    return text;
}

bool pc_gx_tev_key_from_hex(const char* text, size_t length, TevProgramKey* key) {
    if (length != kTevKeyBytes * 2) return false;
    for (size_t i = 0; i < kTevKeyBytes; ++i) {
        const int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        // Bytes are stored while parsing, so after a false result the key may be partly
        // overwritten and must not be used.
        key->bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    // A stage count outside 1..16 would read beyond the stage records.
    return key->bytes[0] >= 1 && key->bytes[0] <= 16;
}
