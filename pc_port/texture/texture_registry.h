// The texture registry: what the game described through the console API
// (texture objects with a private copy of their level-0 image, palettes,
// palette slots, filter pairs), under one lock so that any thread may
// describe; and, on the main thread only, which GL texture each texture key
// holds, its content variants and the GPU bytes they take.
//
// A texture key is a 64-bit value: the address of the game's texture object,
// of a synthetic object of the register path, or of a caller's variable. It is
// compared, never dereferenced.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct PcTexRecord {
    std::vector<uint8_t> image; // level 0, block geometry of the format
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t format = 0;
    uint32_t wrap_s = 0;
    uint32_t wrap_t = 0;
    uint8_t indexed = 0;
    uint32_t palette_slot = 0;
    uint8_t mipmap = 0;
    uint64_t generation = 0;
    uint64_t uploaded_generation = 0; // written only by the upload
    const void* source = nullptr;     // the game's image address as passed
};

struct PcPaletteRecord {
    std::vector<uint8_t> rgba; // 4 bytes per entry
    std::vector<uint8_t> raw;  // the entries as stored, only while the name dump is on
};

struct PcFilterRecord {
    uint32_t min_filter = 1;
    uint32_t mag_filter = 1;
    uint32_t applied_to = 0; // the GL texture the pair was last applied to
};

// One framebuffer copy (filled by the framebuffer copies on the main thread,
// read under the registry lock), keyed by the address the game copied to.
struct PcEfbCopy {
    uint32_t texture = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t hits = 0;
    uint64_t check = 0; // pc_gx_efb_check_value of the 32 bytes at the address
};

// The VR round-shadow mask, made by the framebuffer copy in a stereo frame in
// place of the game's alpha copy at `address`.
struct PcRoundShadowMask {
    uint32_t texture = 0;
    uint64_t address = 0;
    uint64_t frame = UINT64_MAX; // the frame number it was last made in
};

struct PcTexVariant {
    uint64_t hash = 0;
    uint32_t texture = 0;
    uint64_t stamp = 0;
};

struct PcTexRegistry {
    std::mutex lock; // guards the four registries below; never held over a decode
    std::unordered_map<uint64_t, PcTexRecord> objects;
    std::unordered_map<uint64_t, PcPaletteRecord> palettes;
    std::unordered_map<uint32_t, PcPaletteRecord> slots;
    std::unordered_map<uint64_t, PcFilterRecord> filters;

    // Main thread only.
    std::unordered_map<uint64_t, PcEfbCopy> efb_copies;
    PcRoundShadowMask round_shadow;
    std::unordered_map<uint64_t, uint32_t> gl_textures;
    std::unordered_map<uint64_t, std::vector<PcTexVariant>> variants;
    uint64_t variant_stamp = 0;
    std::unordered_map<uint64_t, uint64_t> bytes;
    uint64_t bytes_total = 0;
    uint64_t bytes_peak = 0;
    std::unordered_map<uint32_t, bool> pack_textures; // GL texture -> carries its own mip chain
    uint64_t generated = 0;
    uint64_t deleted = 0;
    uint64_t uploads = 0;
};

// The one registry of the program. Its containers allocate on the C heap
// (callers that insert hold a PcHostHeapScope).
PcTexRegistry& pc_tex_registry();

inline uint64_t pc_tex_key(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

// The 64-bit FNV-1a of the 32 bytes at `address`: the framebuffer copy stores
// it, the texture load compares it to tell whether the game wrote there since.
uint64_t pc_gx_efb_check_value(const void* address);

// 1 with the hit count when a copy with a texture stands exactly at `address`.
int pc_gx_find_efb_copy(uint64_t address, uint32_t* hits);

// The key's estimated GPU bytes become bytes + bytes / 3 (room for mips);
// answers the new total.
uint64_t pc_gx_account_texture_bytes(uint64_t key, uint64_t bytes);

// Deletes every GL texture the key holds (its current one and its variants)
// and forgets its byte account; the texture-object record stays.
void pc_gx_delete_texture(uint64_t key);

// Unbinds a GL texture from the texture units and maps that hold it, deletes
// it and forgets it as a pack texture and in the pending swaps.
void pc_tex_forget_gl_texture(uint32_t texture);

// Back to program start, deleting the GL textures it holds when a context is
// current (tests).
void pc_tex_reset_registry();
