// Coverage-kept mip chains: the mips of an alpha-tested texture keep the
// fraction of texels that pass the alpha test at full size, so distant
// foliage and fences do not thin out.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// Texture key -> threshold (the smallest alpha that passes), filled by the
// alpha-test recorder; a key that needs no chain is erased.
std::unordered_map<uint64_t, uint8_t>& pc_gx_alpha_test_table();
// GL textures whose levels 1..n were built here.
bool pc_gx_in_coverage_chain_set(uint32_t texture);

struct PcCoverageLevel {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// The kept levels 1..n of a base (no GL). Empty when no chain is due: a base
// of at most 1 x 1, all-or-nothing coverage, or no level needing a factor
// above 1.001.
std::vector<PcCoverageLevel> pc_gx_coverage_levels(const uint8_t* rgba, uint32_t width, uint32_t height,
                                                   uint8_t threshold);
// Uploads the chain into the texture bound on GL_TEXTURE_2D; the level count
// (also its GL_TEXTURE_MAX_LEVEL), or 0 when none was uploaded.
int pc_gx_coverage_mip_chain(const uint8_t* rgba, uint32_t width, uint32_t height, uint8_t threshold);
// The upload path's entry, before the texture's filtering is set up.
void pc_gx_build_coverage_mips(uint64_t key, uint32_t texture, const uint8_t* rgba, uint32_t width, uint32_t height,
                               bool mipmap);

// Chains built and the analyses' total time.
uint32_t pc_gx_coverage_chain_count();
double pc_gx_coverage_total_ms();

// Back to program start (tests).
void pc_tex_reset_coverage();
