// The program key: the texture-environment state reduced to the 521 bytes a
// specialised fragment program depends on, and the generator that turns a
// key into that program's GLSL text. Equal keys give equal texts; bytes of
// stages beyond the key's stage count never take part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kTevKeyBytes = 521;
constexpr size_t kTevStageRecordBytes = 30;

// Where the parts of the key lie.
enum PcGxTevKeyOffset : size_t {
    kKeyStageCount = 0,
    kKeyStages = 1, // stage s at 1 + 30 s
    kKeySwapTables = 481,
    kKeyAlphaComp0 = 497,
    kKeyAlphaComp1 = 498,
    kKeyAlphaOp = 499,
    kKeyMatRgb0 = 500,
    kKeyMatAlpha0 = 501,
    kKeyMatRgb1 = 502,
    kKeyFog = 503,
    kKeyIndCount = 504,
    kKeyIndCoord = 505,
    kKeyIndMap = 509,
    kKeyIndScaleS = 513,
    kKeyIndScaleT = 517,
};

// Bytes of one stage record.
enum PcGxTevStageByte : size_t {
    kStColorIn = 0,
    kStAlphaIn = 4,
    kStColorOp = 8,
    kStColorBias = 9,
    kStColorScale = 10,
    kStColorClamp = 11,
    kStColorOut = 12,
    kStAlphaOp = 13,
    kStAlphaBias = 14,
    kStAlphaScale = 15,
    kStAlphaClamp = 16,
    kStAlphaOut = 17,
    kStTexMap = 18,
    kStTexCoord = 19,
    kStRasChan = 20,
    kStSwapRas = 21,
    kStSwapTex = 22,
    kStIndStage = 23,
    kStIndFormat = 24,
    kStIndBias = 25,
    kStIndMatrix = 26,
    kStIndWrapS = 27,
    kStIndWrapT = 28,
    kStIndAddPrev = 29,
};

struct TevProgramKey {
    uint8_t bytes[kTevKeyBytes];

    int stage_count() const { return bytes[kKeyStageCount]; }
    const uint8_t* stage(int s) const { return bytes + kKeyStages + kTevStageRecordBytes * static_cast<size_t>(s); }
};

// The key every build starts from: one plain stage passing the rasterised
// colour, the identity swap tables, both alpha comparisons "always".
const TevProgramKey& pc_gx_default_tev_key();

// The key of the current translator state; answers whether fog is on in it.
bool pc_gx_build_tev_key(TevProgramKey* key);
uint64_t pc_gx_tev_key_hash(const TevProgramKey& key);
// Compares only the bytes that carry meaning for the key's stage count.
bool pc_gx_tev_key_equal(const TevProgramKey& a, const TevProgramKey& b);
// The key as 1042 lowercase hexadecimal digits (the stereo warm-up list's
// line, without its newline), and back; false for text that is not a key.
std::string pc_gx_tev_key_hex(const TevProgramKey& key);
bool pc_gx_tev_key_from_hex(const char* text, size_t length, TevProgramKey* key);

// The fragment program of a key (GLSL 1.40), compiled against the shared
// vertex shader.
std::string pc_gx_tev_fragment_source(const TevProgramKey& key);
// Its pieces: one stage block, an alpha comparison, a swap statement.
void pc_gx_emit_tev_stage(std::string& text, const TevProgramKey& key, int stage, bool add_prev_used);
std::string pc_gx_alpha_compare_expr(int comparison, const char* reference);
void pc_gx_emit_swizzle(std::string& text, const char* name, const uint8_t table[4]);
