// Filter parameters of GL textures: generated, pack or coverage-kept mip
// chains, the user's anisotropy, the game's filter pair; and the recorder that
// learns from each draw's alpha compare which textures are alpha-tested.
#pragma once

#include <cstdint>

// Sets the filters of the texture bound on unit 0 (as the binding cache
// records it). Mipmaps are wanted when asked for or when anisotropy is on.
void pc_gx_apply_texture_filtering(bool want_mipmaps);
// Stores the level and re-applies filtering to every texture of the GL map.
void pc_gx_set_texture_anisotropy(int level);
int pc_gx_texture_anisotropy();
// Applies the game's filter pair of `key` to `texture` once per pair and
// texture.
void pc_gx_apply_game_filter(uint64_t key, uint32_t texture);

// The result of the last analysed alpha compare: valid and its threshold.
struct PcAlphaTestAnalysis {
    bool valid = false;
    uint8_t threshold = 0;
};
// The pure analysis of one alpha-compare state (references 0..1).
PcAlphaTestAnalysis pc_gx_analyse_alpha_compare(int32_t comp0, float ref0, int32_t op, int32_t comp1, float ref1);
// How many states were analysed (the same state twice in a row counts once).
uint64_t pc_gx_alpha_test_analyses();

// Back to program start (tests).
void pc_tex_reset_filtering();
