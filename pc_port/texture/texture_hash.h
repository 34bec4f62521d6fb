// Texture hash names: a texture named by its size, mip flag, format and
// content, the key of texture packs and of the name list. The name format and
// the hashing are what pack files are matched against, byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t PC_TEX_NAME_SIZE = 96;

// Writes the name of a level-0 image into `out` (96 bytes). Indexed formats
// (INDEX4/8/14) need the raw palette (16-bit big-endian entries as stored) and
// its entry count. False when no name can be made; `level_bytes` gets the
// level-0 byte size when a name is made.
bool pc_gx_texture_hash_name(const uint8_t* image, uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap,
                             const uint8_t* raw_palette, uint64_t palette_entries, char out[PC_TEX_NAME_SIZE],
                             size_t* level_bytes = nullptr);

// The name dump: "texture_names.log" in the working folder, one line per name
// the first time it is seen. Nothing in the program switches it on.
void pc_gx_set_dump_texture_names(bool on);
bool pc_gx_dump_texture_names_on();
void pc_gx_dump_texture_name(const uint8_t* image, uint16_t width, uint16_t height, uint32_t format, uint8_t mipmap,
                             const uint8_t* raw_palette, uint64_t palette_entries);

// Closes the dump and forgets the names written (tests).
void pc_gx_reset_texture_name_dump();
