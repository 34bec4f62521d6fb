// Block-compressed images of texture packs: CPU decoders for BC1, BC2, BC3
// and BC7 (for drivers without the format), a fast single-mode BC7 encoder
// (missing mip levels of BC7 packs), the table of GL compressed formats, and
// the level number in a mip file's name. No state: any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PackImage;

// One block into 4 rows of 4 RGBA8 texels at `out`, `pitch` bytes a row.
void pc_texpack_decode_bc_colour(const uint8_t* block, uint8_t* out, size_t pitch, bool force_four_colours);
void pc_texpack_decode_bc1(const uint8_t* block, uint8_t* out, size_t pitch);
void pc_texpack_decode_bc2(const uint8_t* block, uint8_t* out, size_t pitch);
void pc_texpack_decode_bc3(const uint8_t* block, uint8_t* out, size_t pitch);
void pc_texpack_decode_bc7(const uint8_t* block, uint8_t* out, size_t pitch);

// 16 texels (row order, RGBA8) into one BC7 block of mode 6.
void pc_texpack_encode_bc7(const uint8_t texels[64], uint8_t out[16]);

// Bytes of one block of a GL compressed format, 0 for a format not in the
// table.
uint32_t pc_texpack_block_bytes(uint32_t internal_format);
// Whether the driver takes the format directly.
bool pc_texpack_format_supported(uint32_t internal_format);

// A whole level to width x height RGBA8 texels; false for a format not in
// the table, a zero size or too few bytes.
bool pc_texpack_decode_level(uint32_t internal_format, uint32_t width, uint32_t height, const uint8_t* bytes,
                             size_t size, std::vector<uint8_t>& out);
// Decodes an image whose compressed format the driver lacks to GL_RGBA8.
// True when the image can be uploaded as it now is.
bool pc_texpack_decompress_if_unsupported(PackImage& image);
// N for a stem ending in "_mip" followed by the digits of N > 0, else 0.
uint32_t pc_texpack_mip_level_of(const std::string& stem);
