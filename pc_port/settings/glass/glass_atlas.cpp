// The overlay atlas: the menu pictures and the game font's glyphs from the
// disc, each read bounded by the bytes loaded.
#include "pc_port/settings/glass/glass_atlas.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QSystem/QKernel/QKRArcFormat.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"

namespace {

// glass_pack compares right and bottom edges with this limit, so a picture 48 wide may start at
// column 463 but not at 464.
constexpr int32_t kPackLimit = kGlassAtlasSize - 1; // row and column 511 stay free
constexpr size_t kPictureHeaderBytes = 32;
constexpr const char* kFontArchive = "/message/font_foreign.szs";
constexpr const char* kFontFile = "zibbet2main.bfn";

// One archive with up to four pictures. names[i] goes to slots[i], and build_pictures stops at the
// first null name or after the fourth, so a null must not stand between two names.
struct PictureRow {
    const char* archive;
    const char* names[4];
    GlassSlot slots[4];
};
constexpr PictureRow kPictureRows[] = {
    {"/new_screen/eng/res_s_menu_pause.szs",
     {"w08_160.bti", "w08_160_gra.bti", "dot_24.bti", nullptr},
     {GlassSlot::PanelFrame, GlassSlot::PanelFill, GlassSlot::SmallDot}},
    {"/new_screen/eng/res_ufo.szs", {"dot_32.bti", nullptr}, {GlassSlot::SpinningDot}},
    {"/new_screen/eng/hensai_demo_kanryo.szs",
     {"a_48.bti", "b_48.bti", nullptr},
     {GlassSlot::ButtonA, GlassSlot::ButtonB}},
    {"/new_screen/eng/res_itemZukan.szs",
     {"x_btn.bti", "y_btn.bti", nullptr},
     {GlassSlot::ButtonX, GlassSlot::ButtonY}},
    {"/new_screen/eng/res_challengeSelect.szs", {"z_btn.bti", nullptr}, {GlassSlot::ButtonZ}},
};

// Until the system heap exists there is nowhere to load to. glass_atlas_get asks this first and
// leaves its attempt flags alone when the answer is no, so a later call can still build.
bool default_heap_ready() { return QKRHeap::getSystemHeap() != nullptr; }
void* default_load(const char* path, uint32_t* size) {
    *size = 0;
    return QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, QKRHeap::getSystemHeap(), 1, 0, nullptr, size);
}
// Must name the same heap that default_load allocates from, so the two functions change together.
void default_release(void* data) { QKRHeap::free(data, QKRHeap::getSystemHeap()); }

// The one static record behind the atlas. Pictures and glyphs share its pixels and its packer, and
// the two planes pass a decoded sheet from decode_sheet to copy_cell.
struct GlassAtlasState {
    uint8_t pixels[kGlassAtlasSize * kGlassAtlasSize * 4];
    // The glyph sheet decoded last, as two planes.
    uint8_t intensity[kGlassAtlasSize * kGlassAtlasSize];
    uint8_t alpha[kGlassAtlasSize * kGlassAtlasSize];
    GlassAtlas atlas;
    GlassPacker packer;
    // Set after the first build whatever its result, so a missing archive is not read again on
    // each call. glass_atlas_reset clears both flags.
    bool picturesAttempted = false;
    bool fontAttempted = false;
    GlassFiles files{default_heap_ready, default_load, default_release};
};
GlassAtlasState g_atlas_state;

// Big-endian reads that answer false past `size`.
bool atlas_read_u16(const uint8_t* p, size_t size, size_t at, uint32_t* out) {
    // Testing `at` first keeps `size - at` from wrapping round to a huge number. On false, `*out`
    // keeps its old value.
    if (at > size || size - at < 2) return false;
    *out = uint32_t(p[at]) << 8 | p[at + 1];
    return true;
}
bool atlas_read_u32(const uint8_t* p, size_t size, size_t at, uint32_t* out) {
    if (at > size || size - at < 4) return false;
    *out = uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3];
    return true;
}

// The name at `at` equals `name` exactly, its terminator inside the archive.
bool name_matches(const uint8_t* p, size_t size, size_t at, const char* name) {
    // The length excludes the terminator, so the bound below asks for one byte more. The zero test
    // then rejects a longer stored name that merely begins with `name`.
    const size_t length = std::strlen(name);
    if (at > size || size - at < length + 1) return false;
    return std::memcmp(p + at, name, length) == 0 && p[at + length] == 0;
}

uint8_t* atlas_pixel(uint8_t* pixels, int32_t x, int32_t y) {
    // Four bytes per pixel, row by row: with an atlas 512 wide, x 3 and y 2 give (2 * 512 + 3) * 4
    // = byte 4108. There is no bounds check here, so callers must keep x and y inside the atlas.
    return pixels + (size_t(y) * kGlassAtlasSize + size_t(x)) * 4;
}

void atlas_put_pixel(uint8_t* pixels, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Pixels outside the atlas are dropped, which lets the picture and cell loops write without
    // clipping their own rectangles.
    if (x < 0 || y < 0 || x >= kGlassAtlasSize || y >= kGlassAtlasSize) return;
    uint8_t* px = atlas_pixel(pixels, x, y);
    px[0] = r;
    px[1] = g;
    px[2] = b;
    px[3] = a;
}

// Width and height in texels, and the bytes one whole tile takes in the file. Images are stored
// tile after tile, so each size and each step through the data comes from these three numbers.
struct TileShape {
    int32_t width, height, bytes;
};
// Also the gate for supported formats: false here makes glass_picture_bytes answer 0 and
// glass_decode_picture refuse, so decode_texel's default branch is reached with format 6 alone. A
// new format needs a case in both switches.
bool tile_shape(uint8_t format, TileShape* shape) {
    switch (format) {
    case 0: *shape = {8, 8, 32}; return true;
    case 1:
    case 2: *shape = {8, 4, 32}; return true;
    case 3:
    case 5: *shape = {4, 4, 32}; return true;
    case 6: *shape = {4, 4, 64}; return true;
    default: return false;
    }
}

// Stretches 0..31 to 0..255, rounding down: 31 gives 255 and 16 gives 131.
uint8_t scale5(uint32_t v) { return uint8_t(v * 255 / 31); }
// The same for 0..7: 7 gives 255 and 3 gives 109. Four-bit values are multiplied by 17 instead,
// which is exact, as 15 * 17 = 255.
uint8_t scale3(uint32_t v) { return uint8_t(v * 255 / 7); }

// One texel of a tile at index i (row by row inside the tile).
void decode_texel(uint8_t format, const uint8_t* tile, int32_t i, uint8_t rgba[4]) {
    switch (format) {
    // Two texels share a byte, the even one in the high half: 0x9F gives 153, then 255. The value
    // goes into alpha as well as colour, so dark texels are also transparent.
    case 0: {
        const uint8_t byte = tile[i / 2];
        const uint8_t v = uint8_t(((i % 2 == 0) ? byte >> 4 : byte & 15) * 17);
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = v;
        return;
    }
    case 1: rgba[0] = rgba[1] = rgba[2] = rgba[3] = tile[i]; return;
    // One byte holds both values: the low half is the grey, the high half the alpha.
    case 2:
        rgba[0] = rgba[1] = rgba[2] = uint8_t((tile[i] & 15) * 17);
        rgba[3] = uint8_t((tile[i] >> 4) * 17);
        return;
    case 3:
        rgba[3] = tile[i * 2];
        rgba[0] = rgba[1] = rgba[2] = tile[i * 2 + 1];
        return;
    case 5: {
        const uint32_t v = uint32_t(tile[i * 2]) << 8 | tile[i * 2 + 1];
        // The top bit picks the layout. Set, the texel is opaque with five bits per colour: 0xFC00
        // is full red. Clear, it has three bits of alpha and four per colour: 0x3F00 is red 255
        // with alpha 109.
        if (v & 0x8000) {
            rgba[0] = scale5((v >> 10) & 31);
            rgba[1] = scale5((v >> 5) & 31);
            rgba[2] = scale5(v & 31);
            rgba[3] = 255;
        } else {
            rgba[3] = scale3((v >> 12) & 7);
            rgba[0] = uint8_t(((v >> 8) & 15) * 17);
            rgba[1] = uint8_t(((v >> 4) & 15) * 17);
            rgba[2] = uint8_t((v & 15) * 17);
        }
        return;
    }
    // The 64-byte tile is two halves of 32 bytes, so a texel's green and blue lie 32 bytes after
    // its alpha and red.
    default: // 6: alpha-red pairs, then green-blue pairs
        rgba[3] = tile[i * 2];
        rgba[0] = tile[i * 2 + 1];
        rgba[1] = tile[32 + i * 2];
        rgba[2] = tile[32 + i * 2 + 1];
        return;
    }
}

void log_missing(const char* name, const char* archive) { std::printf("[F1 glass] falta %s en %s\n", name, archive); }

// Places and decodes one picture of a loaded archive into its slot.
void place_picture(const uint8_t* archive, size_t size, const char* archivePath, const char* name, GlassSlot slot) {
    // Find, read the header, reserve a place, decode, then record the slot. The slot is written
    // last, so a failure at an earlier step leaves its record as it was and the other pictures
    // carry on.
    GlassAtlasState& s = g_atlas_state;
    GlassPictureHeader header;
    // These bytes point into the loaded archive and are not a copy, so decoding has to finish
    // before build_pictures releases it.
    const GlassBytes file = glass_rarc_find(archive, size, name);
    if (!file.data || !glass_read_picture_header(file.data, file.size, &header)) {
        log_missing(name, archivePath);
        return;
    }
    int32_t x = 0, y = 0;
    if (!glass_pack(&s.packer, header.width, header.height, &x, &y)) {
        log_missing(name, archivePath);
        return;
    }
    if (!glass_decode_picture(header.image, header.format, header.width, header.height, x, y, s.pixels)) {
        log_missing(name, archivePath); // the place stays used
        return;
    }
    s.atlas.pictures[static_cast<int>(slot)] = {x, y, header.width, header.height};
    // Three bytes per pixel are overwritten below and the fourth, alpha, is left. The loops clamp
    // to the atlas themselves because atlas_pixel does not.
    if (slot != GlassSlot::PanelFill) return;
    // The fill is tinted by its callers: white, its alpha kept.
    for (int32_t row = y; row < std::min(y + header.height, kGlassAtlasSize); ++row)
        for (int32_t col = x; col < std::min(x + header.width, kGlassAtlasSize); ++col)
            std::memset(atlas_pixel(s.pixels, col, row), 255, 3);
}

void build_pictures() {
    GlassAtlasState& s = g_atlas_state;
    // One archive is in memory at a time, and one that fails to load or fails its check costs just
    // its own slots. Each path that got a buffer releases it.
    for (const PictureRow& row : kPictureRows) {
        uint32_t size = 0;
        auto* archive = static_cast<uint8_t*>(s.files.load(row.archive, &size));
        if (!archive) {
            std::printf("[F1 glass] no se pudo leer %s\n", row.archive);
            continue;
        }
        if (!glass_rarc_check(archive, size, row.archive)) { // its line names the file
            s.files.release(archive);
            continue;
        }
        for (int i = 0; i < 4 && row.names[i]; ++i)
            place_picture(archive, size, row.archive, row.names[i], row.slots[i]);
        s.files.release(archive);
    }
}

void build_font() {
    GlassAtlasState& s = g_atlas_state;
    uint32_t size = 0;
    auto* archive = static_cast<uint8_t*>(s.files.load(kFontArchive, &size));
    // A failed load, a failed check and a missing file all end as an empty GlassBytes, so the
    // single test below reports them together.
    const GlassBytes file = archive && glass_rarc_check(archive, size, kFontArchive)
                                ? glass_rarc_find(archive, size, kFontFile)
                                : GlassBytes{};
    // The size test must come before memcmp, which reads eight bytes.
    if (!file.data || file.size < 8 || std::memcmp(file.data, "FONTbfn1", 8) != 0)
        std::printf("[F1 glass] no se pudo leer la fuente zibbet2main.bfn\n");
    else
        glass_load_font(file.data, file.size, &s.atlas, &s.packer);
    // The glyphs have been copied into the atlas by now and nothing keeps a pointer into the
    // archive. The null test is needed because a failed load also comes down to this line.
    if (archive) s.files.release(archive);
}

} // namespace

void glass_set_files(const GlassFiles* files) {
    // Null restores the disc loaders. Pictures or a font already attempted are not read again
    // through the new functions until glass_atlas_reset is called, and that call keeps them.
    g_atlas_state.files = files ? *files : GlassFiles{default_heap_ready, default_load, default_release};
}

bool glass_atlas_available(const GlassAtlas& atlas) {
    // The panel frame stands for the whole set: without it glass_atlas_get answers null even if
    // other pictures or the font were loaded.
    return atlas.pictures[static_cast<int>(GlassSlot::PanelFrame)].width > 0;
}

const GlassPicture& glass_picture(const GlassAtlas& atlas, GlassSlot slot) {
    return atlas.pictures[static_cast<int>(slot)];
}

GlassAtlas* glass_atlas_get() {
    GlassAtlasState& s = g_atlas_state;
    if (!s.files.heap_ready()) return nullptr;
    // Has to be set before build_font, since glass_load_font refuses an atlas without pixels. It
    // is repeated on each call because glass_atlas_reset replaces the atlas record.
    s.atlas.pixels = s.pixels;
    // Pictures are packed before the font, so they get their places first and the glyphs take what
    // room is left.
    if (!s.picturesAttempted) {
        build_pictures();
        s.picturesAttempted = true;
    }
    if (!s.fontAttempted) {
        build_font();
        s.fontAttempted = true;
    }
    return glass_atlas_available(s.atlas) ? &s.atlas : nullptr;
}

void glass_atlas_reset() {
    GlassFiles files = g_atlas_state.files;
    std::memset(g_atlas_state.pixels, 0, sizeof g_atlas_state.pixels);
    g_atlas_state.atlas = GlassAtlas{};
    // The packer must start over together with the cleared pixels and the empty atlas record,
    // otherwise the next build would pack below the old contents.
    g_atlas_state.packer = GlassPacker{};
    g_atlas_state.picturesAttempted = g_atlas_state.fontAttempted = false;
    g_atlas_state.files = files;
}

// Only the entry table is read (the directory tree is not): the first file
// entry of that exact name wins. Its bytes end at its recorded size or at the
// end of the archive, whichever comes first.
bool glass_rarc_check(const uint8_t* archive, size_t size, const char* what) {
    // The check takes a 32-bit size, so a larger buffer is refused here instead of having its size
    // cut.
    return archive && size <= UINT32_MAX && QKRArcFormat::check(archive, uint32_t(size), what);
}

GlassBytes glass_rarc_find(const uint8_t* archive, size_t size, const char* name) {
    uint32_t dataOffset = 0, entries = 0, entryTable = 0, nameTable = 0;
    // Offsets 40, 44 and 52 hold the entry count, the entry table and the name table. The table
    // offsets and the data offset at 12 count from byte 32, hence the 32 added to each below.
    if (!archive || !name || !atlas_read_u32(archive, size, 12, &dataOffset) ||
        !atlas_read_u32(archive, size, 40, &entries) || !atlas_read_u32(archive, size, 44, &entryTable) ||
        !atlas_read_u32(archive, size, 52, &nameTable))
        return {};
    const uint64_t tableStart = 32ull + entryTable;
    // Dividing avoids a product that could overflow: 100 bytes after the table's start hold five
    // entries of 20. This one test covers the whole table, which is why the reads in the loop
    // ignore their results.
    if (tableStart > size || (size - tableStart) / 20 < entries) return {};
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t entry = size_t(tableStart) + size_t(i) * 20;
        uint32_t flags = 0, nameOffset = 0, fileOffset = 0, fileSize = 0;
        atlas_read_u16(archive, size, entry + 4, &flags);
        atlas_read_u16(archive, size, entry + 6, &nameOffset);
        atlas_read_u32(archive, size, entry + 8, &fileOffset);
        atlas_read_u32(archive, size, entry + 12, &fileSize);
        // Entries with this bit are not files and are passed over before their name is compared.
        if (flags & 0x200) continue;
        const uint64_t nameAt = 32ull + nameTable + nameOffset;
        if (nameAt >= size || !name_matches(archive, size, size_t(nameAt), name)) continue;
        const uint64_t dataAt = 32ull + dataOffset + fileOffset;
        // A matching entry whose data starts past the end finishes the search, even if a later
        // entry has the same name.
        if (dataAt >= size) return {};
        return {archive + dataAt, size_t(std::min<uint64_t>(fileSize, size - dataAt))};
    }
    return {};
}

// Counts whole tiles, as the file pads the edges: 10 by 6 in format 6 is 3 tiles across and 2
// down, 6 * 64 = 384 bytes. Zero means an unknown format or an empty picture.
size_t glass_picture_bytes(uint8_t format, int32_t width, int32_t height) {
    TileShape t{};
    if (!tile_shape(format, &t) || width <= 0 || height <= 0) return 0;
    const size_t across = size_t(width + t.width - 1) / size_t(t.width);
    const size_t down = size_t(height + t.height - 1) / size_t(t.height);
    return across * down * size_t(t.bytes);
}

bool glass_read_picture_header(const uint8_t* data, size_t size, GlassPictureHeader* header) {
    uint32_t width = 0, height = 0, imageOffset = 0;
    if (!data || size < kPictureHeaderBytes || !atlas_read_u16(data, size, 2, &width) ||
        !atlas_read_u16(data, size, 4, &height) || !atlas_read_u32(data, size, 28, &imageOffset))
        return false;
    // A zero offset means the image follows the header directly.
    if (imageOffset == 0) imageOffset = kPictureHeaderBytes;
    // An offset equal to the size passes and gives an empty image; glass_decode_picture then
    // refuses it if the picture needs any bytes.
    if (imageOffset > size) return false;
    header->format = data[0];
    header->width = int32_t(width);
    header->height = int32_t(height);
    header->image = {data + imageOffset, size - imageOffset};
    return true;
}

bool glass_decode_picture(const GlassBytes& image, uint8_t format, int32_t width, int32_t height, int32_t x, int32_t y,
                          uint8_t* atlas_pixels) {
    TileShape t{};
    if (!tile_shape(format, &t) || !atlas_pixels) return false;
    const size_t needed = glass_picture_bytes(format, width, height);
    // Checked once for all tiles before anything is drawn, so the loops can step `tile` without a
    // test and a short image leaves the atlas untouched. An empty picture succeeds without
    // drawing.
    if (width > 0 && height > 0 && (!image.data || image.size < needed)) return false;
    const int32_t across = width > 0 ? (width + t.width - 1) / t.width : 0;
    const int32_t down = height > 0 ? (height + t.height - 1) / t.height : 0;
    const uint8_t* tile = image.data;
    for (int32_t ty = 0; ty < down; ++ty)
        for (int32_t tx = 0; tx < across; ++tx, tile += t.bytes)
            for (int32_t i = 0; i < t.width * t.height; ++i) {
                const int32_t px = tx * t.width + i % t.width, py = ty * t.height + i / t.width;
                // Skips the padding of edge tiles: a picture 10 wide in tiles of 4 takes three
                // tiles, and columns 10 and 11 of the last are not part of it.
                if (px >= width || py >= height) continue;
                uint8_t rgba[4];
                decode_texel(format, tile, i, rgba);
                atlas_put_pixel(atlas_pixels, x + px, y + py, rgba[0], rgba[1], rgba[2], rgba[3]);
            }
    return true;
}

// Fills shelves from left to right, top to bottom, with one free pixel between neighbours and
// between shelves. On false `*x` and `*y` are not written, but a new shelf may already have been
// opened.
bool glass_pack(GlassPacker* packer, int32_t width, int32_t height, int32_t* x, int32_t* y) {
    // At x 480 a picture 48 wide would end at 528, past 511, so it starts a new shelf. If the
    // tallest piece on the old shelf, at row 0, was 160 high, the new one begins at row 161.
    if (packer->x + width > kPackLimit) {
        packer->shelfTop += packer->shelfHeight + 1;
        packer->x = 0;
        packer->shelfHeight = 0;
    }
    if (packer->shelfTop + height > kPackLimit) return false;
    *x = packer->x;
    *y = packer->shelfTop;
    packer->x += width + 1;
    packer->shelfHeight = std::max(packer->shelfHeight, height);
    return true;
}

// ---- The game font ----

namespace {

// Zero can mean absent because the walk over the blocks starts at byte 32.
struct FontBlocks {
    size_t inf1 = 0, gly1 = 0, map1 = 0, wid1 = 0; // 0: absent
};

// The numbers as the file gives them, widened to 32 bits so that products of two 16-bit fields,
// such as cells per row times rows, cannot overflow. Nothing here may be used before
// font_layout_handled has accepted it.
struct FontLayout {
    uint32_t defaultAdvance = 0;
    uint32_t glyphFirst = 0, glyphLast = 0, cellWidth = 0, cellHeight = 0, sheetBytes = 0;
    uint32_t sheetFormat = 0, cellsPerRow = 0, rowsPerSheet = 0, sheetWidth = 0, sheetHeight = 0;
    uint32_t mapKind = 0, codeFirst = 0, codeLast = 0;
    uint32_t widthFirst = 0, widthLast = 0;
    bool hasWidths = false;
};

// The first GLY1, MAP1 and WID1 and the last INF1; the walk stops at a block
// of size 0 or a head that would pass the file's end.
FontBlocks find_font_blocks(const uint8_t* f, size_t size) {
    FontBlocks b;
    size_t at = 32;
    while (at <= size && size - at >= 8) {
        uint32_t blockSize = 0;
        atlas_read_u32(f, size, at + 4, &blockSize);
        // A size of zero would keep the walk on the same block for ever.
        if (blockSize == 0) break;
        const uint8_t* tag = f + at;
        if (std::memcmp(tag, "INF1", 4) == 0) b.inf1 = at;
        if (std::memcmp(tag, "GLY1", 4) == 0 && !b.gly1) b.gly1 = at;
        if (std::memcmp(tag, "MAP1", 4) == 0 && !b.map1) b.map1 = at;
        if (std::memcmp(tag, "WID1", 4) == 0 && !b.wid1) b.wid1 = at;
        // A block running past the end is still recorded, and just the walk stops. Its fields are
        // bounded one by one in read_font_layout and its tiles in decode_sheet.
        if (size - at < blockSize) break;
        at += blockSize;
    }
    return b;
}

// Every field the font reads, each inside the file; false when one is not.
bool read_font_layout(const uint8_t* f, size_t size, const FontBlocks& b, FontLayout* l) {
    // INF1, GLY1 and MAP1 must have been found: with an offset of 0 these reads would succeed on
    // bytes of the file's head. glass_load_font tests for that first.
    bool ok =
        atlas_read_u16(f, size, b.inf1 + 14, &l->defaultAdvance) &&
        atlas_read_u16(f, size, b.gly1 + 8, &l->glyphFirst) && atlas_read_u16(f, size, b.gly1 + 10, &l->glyphLast) &&
        atlas_read_u16(f, size, b.gly1 + 12, &l->cellWidth) && atlas_read_u16(f, size, b.gly1 + 14, &l->cellHeight) &&
        atlas_read_u32(f, size, b.gly1 + 16, &l->sheetBytes) && atlas_read_u16(f, size, b.gly1 + 20, &l->sheetFormat) &&
        atlas_read_u16(f, size, b.gly1 + 22, &l->cellsPerRow) &&
        atlas_read_u16(f, size, b.gly1 + 24, &l->rowsPerSheet) &&
        atlas_read_u16(f, size, b.gly1 + 26, &l->sheetWidth) && atlas_read_u16(f, size, b.gly1 + 28, &l->sheetHeight) &&
        atlas_read_u16(f, size, b.map1 + 8, &l->mapKind) && atlas_read_u16(f, size, b.map1 + 10, &l->codeFirst) &&
        atlas_read_u16(f, size, b.map1 + 12, &l->codeLast);
    // Widths are optional, but a WID1 block too short for its range rejects the whole font.
    if (ok && b.wid1) {
        l->hasWidths =
            atlas_read_u16(f, size, b.wid1 + 8, &l->widthFirst) && atlas_read_u16(f, size, b.wid1 + 10, &l->widthLast);
        ok = l->hasWidths;
    }
    return ok;
}

// Later code leans on these tests: a non-zero cell count keeps the divisions in glass_load_font
// defined, and non-zero sheet sizes keep `sheetWidth - 1` in decode_sheet from wrapping. Map kind
// 0 is the one where a glyph number is the code minus the first code.
bool font_layout_handled(const FontLayout& l) {
    // A cell is never larger than the atlas it is copied into.
    return l.cellsPerRow * l.rowsPerSheet != 0 && l.cellWidth <= uint32_t(kGlassAtlasSize) &&
           l.cellHeight <= uint32_t(kGlassAtlasSize) && l.sheetWidth > 0 && l.sheetHeight > 0 &&
           l.sheetWidth <= uint32_t(kGlassAtlasSize) && l.sheetHeight <= uint32_t(kGlassAtlasSize) && l.mapKind == 0;
}

// Decodes one glyph sheet into the two planes; false when its tiles would
// pass the file's end.
bool decode_sheet(const uint8_t* f, size_t size, size_t gly1, const FontLayout& l, uint32_t sheet) {
    GlassAtlasState& s = g_atlas_state;
    // Cleared so that a cell reaching past this sheet's edge reads zeros and not the remains of
    // the sheet before.
    std::memset(s.intensity, 0, sizeof s.intensity);
    std::memset(s.alpha, 0, sizeof s.alpha);
    // Format 0 packs two texels per byte in tiles of 8 by 8; the other formats are read as 8 by 4
    // with one byte each. Both make 32 bytes, so the tile step is the same.
    const bool fourBit = l.sheetFormat == 0;
    const uint32_t tileH = fourBit ? 8 : 4;
    // Rounds up to whole tiles: a sheet 20 wide needs 19 / 8 + 1 = 3.
    const size_t across = (l.sheetWidth - 1) / 8 + 1, down = (l.sheetHeight - 1) / tileH + 1;
    // Sheets lie one after another from 32 bytes into GLY1. The sum is done in 64 bits, since
    // sheet number times sheet size can pass 32 bits.
    const uint64_t start = uint64_t(gly1) + 32 + uint64_t(sheet) * l.sheetBytes;
    const uint64_t bytes = uint64_t(across) * 32 * down;
    if (start > size || size - start < bytes) return false;
    const uint8_t* tile = f + start;
    for (size_t ty = 0; ty < down; ++ty)
        for (size_t tx = 0; tx < across; ++tx, tile += 32)
            for (uint32_t i = 0; i < 8 * tileH; ++i) {
                const size_t px = tx * 8 + i % 8, py = ty * tileH + i / 8;
                if (px >= size_t(kGlassAtlasSize) || py >= size_t(kGlassAtlasSize)) continue;
                uint8_t in = 0, al = 0;
                if (fourBit) {
                    const uint8_t byte = tile[i / 2];
                    in = al = uint8_t(((i % 2 == 0) ? byte >> 4 : byte & 15) * 17);
                } else if (l.sheetFormat == 2) {
                    al = uint8_t((tile[i] >> 4) * 17);
                    in = uint8_t((tile[i] & 15) * 17);
                } else {
                    in = al = tile[i];
                }
                s.intensity[py * kGlassAtlasSize + px] = in;
                s.alpha[py * kGlassAtlasSize + px] = al;
            }
    return true;
}

// Reads the sheet that decode_sheet left in the planes, so that call must come first. The planes
// stay separate until here, where intensity becomes the grey and alpha is kept apart.
void copy_cell(const FontLayout& l, uint32_t column, uint32_t row, int32_t x, int32_t y, uint8_t* pixels) {
    const GlassAtlasState& s = g_atlas_state;
    for (uint32_t k = 0; k < l.cellHeight; ++k)
        for (uint32_t i = 0; i < l.cellWidth; ++i) {
            const uint64_t sx = uint64_t(column) * l.cellWidth + i, sy = uint64_t(row) * l.cellHeight + k;
            // The grid of cells may be larger than the planes; what lies outside is written as
            // transparent black.
            const bool inside = sx < uint64_t(kGlassAtlasSize) && sy < uint64_t(kGlassAtlasSize);
            const uint8_t in = inside ? s.intensity[sy * kGlassAtlasSize + sx] : 0;
            const uint8_t al = inside ? s.alpha[sy * kGlassAtlasSize + sx] : 0;
            atlas_put_pixel(pixels, x + int32_t(i), y + int32_t(k), in, in, in, al);
        }
}

// A digit's metrics from its ink: one pixel before it, two more than its width.
void digit_metrics(const FontLayout& l, int32_t x, int32_t y, const uint8_t* pixels, GlassGlyph* glyph) {
    // First and last columns with ink, relative to the cell; a pixel counts when its alpha is
    // above 40. Ink in columns 3 to 10 gives left 2 and advance 10. It reads the atlas, so
    // copy_cell must have run.
    int32_t m0 = -1, m1 = -1;
    for (int32_t i = 0; i < int32_t(l.cellWidth) && x + i < kGlassAtlasSize; ++i)
        for (int32_t k = 0; k < int32_t(l.cellHeight) && y + k < kGlassAtlasSize; ++k)
            if (pixels[(size_t(y + k) * kGlassAtlasSize + size_t(x + i)) * 4 + 3] > 40) {
                if (m0 < 0) m0 = i;
                m1 = i;
                break;
            }
    // A digit without ink keeps what glyph_metrics gave it.
    if (m0 < 0) return;
    glyph->left = int16_t(m0 == 0 ? 0 : m0 - 1);
    glyph->advance = int16_t(m1 - m0 + 3);
}

// Starts from left 0 and the default advance, then takes the glyph's own pair if WID1 covers it:
// the high byte is left and the low byte the advance, so 0x020C gives 2 and 12.
void glyph_metrics(const uint8_t* f, size_t size, size_t wid1, const FontLayout& l, uint32_t g, GlassGlyph* glyph) {
    glyph->left = 0;
    glyph->advance = int16_t(l.defaultAdvance);
    uint32_t pair = 0;
    if (l.hasWidths && g >= l.widthFirst && g <= l.widthLast &&
        atlas_read_u16(f, size, wid1 + 12 + size_t(g - l.widthFirst) * 2, &pair)) {
        glyph->left = int16_t(pair >> 8);
        glyph->advance = int16_t(pair & 0xff);
    }
}

} // namespace

bool glass_load_font(const uint8_t* f, size_t size, GlassAtlas* atlas, GlassPacker* packer) {
    uint32_t declared = 0;
    // 40 bytes are the 32 before the first block and one block head of 8, the least the walk
    // needs.
    if (!f || !atlas || !atlas->pixels || !atlas_read_u32(f, size, 8, &declared) || declared < 40) return false;
    // The smaller of the loaded and the declared size bounds all later reads, so bytes after the
    // font's declared end are ignored.
    size = std::min(size, size_t(declared));
    const FontBlocks blocks = find_font_blocks(f, size);
    if (!blocks.inf1 || !blocks.gly1 || !blocks.map1) return false;
    FontLayout l;
    if (!read_font_layout(f, size, blocks, &l) || !font_layout_handled(l)) {
        std::printf("[F1 glass] fuente con un formato no previsto\n");
        return false;
    }
    const uint32_t perSheet = l.cellsPerRow * l.rowsPerSheet;
    // No sheet yet. It is signed and 64 bits wide so that -1 differs from each 32-bit sheet
    // number.
    int64_t decoded = -1;
    for (uint32_t c = 32; c <= 126; ++c) {
        if (c < l.codeFirst || c > l.codeLast) continue;
        const uint32_t g = c - l.codeFirst;
        if (g < l.glyphFirst || g > l.glyphLast) continue;
        // With first code 32, first glyph 0 and 8 by 4 cells to a sheet, 'A' (65) is glyph 33:
        // sheet 1, cell 1, so column 1 of row 0.
        const uint32_t n = g - l.glyphFirst, sheet = n / perSheet, cell = n % perSheet;
        // Neighbouring codes usually share a sheet, so one is decoded again just when the number
        // changes.
        if (int64_t(sheet) != decoded) {
            if (!decode_sheet(f, size, blocks.gly1, l, sheet)) {
                std::printf("[F1 glass] fuente con un formato no previsto\n");
                return false;
            }
            decoded = sheet;
        }
        int32_t x = 0, y = 0;
        // A full atlas ends the loop but not the load: glyphs placed so far stay usable and the
        // rest are not marked present.
        if (!glass_pack(packer, int32_t(l.cellWidth), int32_t(l.cellHeight), &x, &y)) break;
        copy_cell(l, cell % l.cellsPerRow, cell / l.cellsPerRow, x, y, atlas->pixels);
        GlassGlyph& glyph = atlas->glyphs[c];
        glyph_metrics(f, size, blocks.wid1, l, g, &glyph);
        // Comes after glyph_metrics because it replaces those values for digits.
        if (c >= '0' && c <= '9') digit_metrics(l, x, y, atlas->pixels, &glyph);
        glyph.x = int16_t(x);
        glyph.y = int16_t(y);
        glyph.present = 1;
    }
    atlas->cellWidth = int32_t(l.cellWidth);
    atlas->cellHeight = int32_t(l.cellHeight);
    // Reached also when the atlas filled up early, so a loaded font does not promise each glyph;
    // `present` tells that for one character.
    atlas->fontLoaded = 1;
    return true;
}
