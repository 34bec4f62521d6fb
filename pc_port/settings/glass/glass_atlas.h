// The overlay's atlas: one 512 x 512 RGBA picture built once from the disc's
// menu archives (nine small pictures) and the printable glyphs of the game's
// main font, shelf-packed with one pixel between them. Every read of an
// archive, picture or font is bounded by the bytes that were loaded; what
// fails is logged ("[F1 glass]") and left out, and the overlay then draws in
// its plain look with the built-in font.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kGlassAtlasSize = 512;
inline constexpr int32_t kGlassAtlasVersion = 3;
inline constexpr int kGlassPictureCount = 9;

enum class GlassSlot : int {
    PanelFrame = 0,
    PanelFill = 1,
    SmallDot = 2,
    SpinningDot = 3,
    ButtonA = 4,
    ButtonB = 5,
    ButtonX = 6,
    ButtonY = 7,
    ButtonZ = 8,
};

struct GlassPicture {
    int32_t x = 0, y = 0, width = 0, height = 0; // width 0: did not load
};

struct GlassGlyph {
    int16_t x = 0, y = 0; // top left of the cell in the atlas
    int16_t left = 0;     // pixels the cell is drawn left of the pen
    int16_t advance = 0;  // pixels the pen moves
    uint8_t present = 0;
};

struct GlassAtlas {
    uint8_t* pixels = nullptr; // 512 x 512 x 4, rows top to bottom
    int32_t width = kGlassAtlasSize, height = kGlassAtlasSize;
    int32_t version = kGlassAtlasVersion;
    GlassPicture pictures[kGlassPictureCount];
    GlassGlyph glyphs[256];
    int32_t cellWidth = 0, cellHeight = 0;
    uint8_t fontLoaded = 0;
};

// How the atlas reaches the disc: the system heap's existence, a whole file
// expanded into it, and its release. The defaults use the kernel's ripper.
struct GlassFiles {
    bool (*heap_ready)();
    void* (*load)(const char* path, uint32_t* size);
    void (*release)(void* data);
};
// Null restores the defaults.
void glass_set_files(const GlassFiles* files);

// The atlas when picture slot 0 loaded, else null. Builds what was not tried
// yet; before the system heap exists it tries nothing and answers null, so a
// later call tries again.
GlassAtlas* glass_atlas_get();
bool glass_atlas_available(const GlassAtlas& atlas);
const GlassPicture& glass_picture(const GlassAtlas& atlas, GlassSlot slot);

// An archive held in memory (4-byte aligned, as loaded) is put to the
// kernel's check once before any lookup, so its damage is told in the line
// every archive of the game uses, naming `what` (its disc path): false when
// refused. A file of it: its data and its size, cut at the end of what was
// loaded.
struct GlassBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};
bool glass_rarc_check(const uint8_t* archive, size_t size, const char* what);
GlassBytes glass_rarc_find(const uint8_t* archive, size_t size, const char* name);

// The header of a console picture (".bti"), read only when its 32 bytes and
// its image data lie inside `size`.
struct GlassPictureHeader {
    uint8_t format = 0;
    int32_t width = 0, height = 0;
    GlassBytes image;
};
bool glass_read_picture_header(const uint8_t* data, size_t size, GlassPictureHeader* header);
// The image bytes a picture of that format and size takes; 0 for a format
// the atlas does not decode.
size_t glass_picture_bytes(uint8_t format, int32_t width, int32_t height);
// Decodes into the atlas at (x, y); false for a refused format or too few
// image bytes (nothing written then).
bool glass_decode_picture(const GlassBytes& image, uint8_t format, int32_t width, int32_t height, int32_t x, int32_t y,
                          uint8_t* atlas_pixels);

// Loads the game font from a "FONTbfn1" file of `size` bytes into `atlas`,
// packing its cells from the cursor; false when the font was given up.
struct GlassPacker {
    int32_t x = 0, shelfTop = 0, shelfHeight = 0;
};
bool glass_load_font(const uint8_t* file, size_t size, GlassAtlas* atlas, GlassPacker* packer);
// A place for a width x height picture, or false when there is no room.
bool glass_pack(GlassPacker* packer, int32_t width, int32_t height, int32_t* x, int32_t* y);

// Back to nothing attempted, the atlas cleared (tests).
void glass_atlas_reset();
