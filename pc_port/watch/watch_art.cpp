/*
 * Loads the game's HUD textures from its archives into premultiplied RGBA8 pictures, once, on a
 * detached thread. An archive is read from the first language folder with a usable copy, expanded
 * and indexed by file name; each wanted texture is then replaced from the texture pack or decoded
 * and shrunk, and the box of its visible pixels is measured. A picture's slot is its place in the
 * want list. The loader alone writes the shared result until it sets `done`; the picture and count
 * functions test that flag first and give null or 0 before it.
 */
#include "pc_port/watch/watch_art.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "QSystem/QKernel/QKRArcFormat.h"
#include "QSystem/QKernel/QKRDecoder.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/platform/bytes.h"
#include "pc_port/platform/paths.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texture_format.h"
#include "pc_port/texture/texture_hash.h"

namespace {

constexpr const char* kWatchArtLanguages[] = {"eng", "us", "uk", "fra", "ger", "ita", "spa", "hol", "jpn"};
constexpr size_t kRarcInfo = 0x20;    // the info block; the header's offsets count from it
constexpr size_t kRarcMinimum = 64;   // header and info block
constexpr size_t kTextureHeader = 32; // a texture entry's header
constexpr size_t kEntryBytes = sizeof(QKRArcFormat::FileEntry);

// What the loader publishes: written by the loader thread before `done`,
// read by anyone after seeing it. Never destroyed (see the header).
struct WatchArtShared {
    WatchArtResult result;
    // Claims the single start of the loader; it says nothing about the result, which only `done`
    // makes readable.
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
};

WatchArtShared& artShared() {
    // Allocated and never freed, because the detached loader may still be writing at exit, when an
    // ordinary static would be destroyed under it.
    static WatchArtShared* shared = new WatchArtShared;
    return *shared;
}

// The order of the add calls fixes the slots: digits take 0 to 9, x is 10, s is 11. An entry put
// in the middle shifts all later ones, and the list must hold at least kWatchArtSlots entries, as
// the load loop indexes it up to that count.
std::vector<WatchArtWant> buildWants() {
    using A = WatchArchive;
    std::vector<WatchArtWant> w;
    auto add = [&w](std::string name, A archive, int32_t limit) { w.push_back({std::move(name), archive, limit}); };
    for (int d = 0; d <= 9; ++d) add(std::to_string(d) + "_32.bti", A::ground, 128);
    add("x_32.bti", A::ground, 128);
    add("s_32.bti", A::ground, 128);
    add("w08_160.bti", A::ground, 256);
    add("dicon_icon.bti", A::ground, 256);
    add("sub_level_icon.bti", A::cave, 256);
    add("sphere.bti", A::ground, 192);
    add("pinch64.bti", A::ground, 256);
    for (const char* n : {"kesto_pk2.bti", "wemsy_pk2.bti", "president.bti", "kesto_base.bti", "wemsy_base.bti",
                          "president_base.bti", "toumei_zibbi.bti"})
        add(n, A::ground, 192);
    // The stage runs fastest, so each colour takes three neighbouring slots from 24 on:
    // "yp_b64.bti" is colour 2, stage 1, and lands in 24 + 2 * 3 + 1 = 31.
    for (const char* colour : {"bp", "rp", "yp", "blp", "wp"})
        for (const char* stage : {"_l64.bti", "_b64.bti", "_f64.bti"}) add(std::string(colour) + stage, A::ground, 192);
    for (const char* n : {"cha_l.bti", "cha_b.bti", "cha_f.bti", "sun_64.bti", "sun2_64.bti", "sun_c64.bti"})
        add(n, A::ground, 192);
    add("dot_16.bti", A::ground, 64);
    add("dot_24.bti", A::ground, 64);
    add("coin_32.bti", A::ground, 128);
    add("sp_bottle_new.bti", A::menuItem, 320);
    add("sp_water_tmp.bti", A::menuItem, 160);
    add("sensor_memori_base.bti", A::ground, 256);
    add("sensor_memori.bti", A::ground, 256);
    add("sensor_hari.bti", A::ground, 192);
    add("sencor_obi.bti", A::ground, 192);
    for (const char* n : {"f_48.bti", "1_48.bti", "n_48.bti", "a_48.bti", "l_48.bti", "r_48.bti", "0_48.bti"})
        add(n, A::cave, 96);
    for (int d = 0; d <= 9; ++d) {
        char name[24];
        std::snprintf(name, sizeof name, "80_ia4_%02d.bti", d);
        add(name, A::ground, 160);
    }
    return w;
}

// ---- archives ----

// Expands Yaz0 data in place of the file's bytes; other data stay as they are.
bool expandIfCompressed(std::vector<uint8_t>& file) {
    // True here means "nothing to expand". A file too short to test also passes, and walkFileTable
    // then turns it down by its size.
    if (file.size() < 16 || QKRDecoder::checkCompressed(file.data()) != QKRDecoder::kSZS) return true;
    const uint32_t size = QKRDecoder::expandedSize(file.data());
    // The size is the file's own claim, so it is held to the limit before memory is taken for it.
    if (size > kWatchArtMaxExpanded) return false;
    std::vector<uint8_t> out(size);
    const QKRDecoder::Result r =
        QKRDecoder::decodeSZS(file.data(), uint32_t(std::min<size_t>(file.size(), UINT32_MAX)), out.data(), size, 0);
    // A decode that stops early would leave zeros at the end of `out`, so the byte count must
    // match exactly. The file's bytes are replaced only after that.
    if (!r.ok() || r.written != size) return false;
    file.swap(out);
    return true;
}

// The name at `offset` of the string table, ending at a zero byte or the
// buffer's end.
std::string entryName(const std::vector<uint8_t>& b, uint64_t offset) {
    // Tested first because an iterator moved past the end would be invalid.
    if (offset >= b.size()) return {};
    const auto begin = b.begin() + std::ptrdiff_t(offset);
    return std::string(begin, std::find(begin, b.end(), uint8_t(0)));
}

// Walks the file entries; false when an entry lies past the buffer.
bool walkFileTable(WatchArtArchive& a) {
    const std::vector<uint8_t>& b = a.bytes;
    // The 64 bytes cover the header and the info block, so the fixed-offset reads below need no
    // checks of their own.
    if (b.size() < kRarcMinimum || pcplat::read_be32(b.data()) != QKRArcFormat::kMagic) return false;
    const uint8_t* info = b.data() + kRarcInfo;
    // The sums are made in 64 bits so that a large field cannot wrap: 0xFFFFFFF0 + 0x20 gives
    // 0x100000010 and fails the bounds checks, where 32 bits would give 0x10 and pass.
    const uint64_t dataStart = kRarcInfo + uint64_t(pcplat::read_be32(b.data() + 0x0C));
    const uint32_t entries = pcplat::read_be32(info + offsetof(QKRArcFormat::InfoBlock, numEntries));
    const uint64_t entryTable =
        kRarcInfo + uint64_t(pcplat::read_be32(info + offsetof(QKRArcFormat::InfoBlock, entryOffset)));
    const uint64_t strings =
        kRarcInfo + uint64_t(pcplat::read_be32(info + offsetof(QKRArcFormat::InfoBlock, stringOffset)));
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t at = entryTable + uint64_t(i) * kEntryBytes;
        // The entry count comes from the file; this check ends the loop at the first record
        // outside the buffer, however large the count is.
        if (at + kEntryBytes > b.size()) return false;
        const uint8_t* e = b.data() + at;
        if (e[4] & QKRArcFormat::kFlagDirectory) continue;
        const uint64_t start = dataStart + pcplat::read_be32(e + 8);
        const uint64_t size = pcplat::read_be32(e + 12);
        // Only this file's data are out of range, so it alone is left out and the rest of the
        // archive stays usable.
        if (start + size > b.size()) continue;
        std::string name = entryName(b, strings + pcplat::read_be16(e + 6));
        // Directories are skipped and names carry no path, so two files of the same name share one
        // key and the later entry wins.
        if (!name.empty()) a.files[std::move(name)] = {size_t(start), size_t(size)};
    }
    return true;
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(pcplat::path_from_utf8(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so openFromFolders goes on to the next language.
    return !bytes.empty();
}

// The first language folder that holds a usable copy of the archive.
WatchArtArchive openFromFolders(const std::string& root, WatchArchive which) {
    const char* name = bw_watch_archive_name(which);
    for (const char* folder : kWatchArtLanguages) {
        std::vector<uint8_t> file;
        // A missing file is the normal case for a language the disc lacks and passes silently; a
        // file that is there but cannot be opened as an archive is logged below.
        if (!readWholeFile(root + folder + "/" + name, file)) continue;
        WatchArtArchive archive;
        if (bw_watch_art_open_archive(std::move(file), archive)) return archive;
        std::printf("[VR] watch art: %s/%s could not be read\n", folder, name);
        std::fflush(stdout);
    }
    return {};
}

// ---- textures ----

struct TextureHeader {
    uint32_t format = 0;
    uint32_t width = 0, height = 0;
    uint8_t mipmaps = 0;
    // Counted from the start of the texture entry, header included. Held in 64 bits so that adding
    // imageBytes cannot wrap in the check against the entry's size.
    uint64_t imageOffset = 0;
    uint64_t imageBytes = 0;
};

bool supportedFormat(uint32_t format) { return format <= PC_TEX_RGBA8 || format == PC_TEX_BC1_TILED; }

bool readHeader(const uint8_t* entry, size_t size, TextureHeader& h) {
    // The last field read below ends at 0x1C + 4 = 32 bytes, the header size tested here.
    if (size < kTextureHeader) return false;
    h.format = entry[0];
    h.width = pcplat::read_be16(entry + 2);
    h.height = pcplat::read_be16(entry + 4);
    h.mipmaps = entry[0x18];
    h.imageOffset = pcplat::read_be32(entry + 0x1C);
    if (!supportedFormat(h.format) || h.width == 0 || h.height == 0) return false;
    // Covers the first level only, the one that is decoded; smaller mipmaps need not fit in the
    // entry.
    h.imageBytes = pc_tex_level_size(h.format, h.width, h.height);
    return h.imageBytes != 0 && h.imageOffset + h.imageBytes <= size;
}

// The texture pack's replacement, RGBA8 as the pack gives it.
bool takeFromPack(const uint8_t* image, const TextureHeader& h, int32_t limit, WatchPicture& out) {
    char name[PC_TEX_NAME_SIZE];
    // The replacement is found by a name made from the image's bytes, size, format and whether it
    // has mipmaps, not by its file name in the archive.
    if (!pc_gx_texture_hash_name(image, uint16_t(h.width), uint16_t(h.height), h.format, uint8_t(h.mipmaps > 1),
                                 nullptr, 0, name))
        return false;
    std::vector<uint8_t> rgba;
    uint32_t w = 0, hgt = 0;
    if (!pc_texpack_read_rgba(name, limit, rgba, &w, &hgt) || w < 1 || hgt < 1) return false;
    // The buffer must hold the full picture; bytes beyond it are cut so that `pixels` matches
    // width and height. `out` is written only after all checks, so a refusal leaves it for the
    // decoder.
    if (rgba.size() < uint64_t(w) * hgt * 4) return false;
    rgba.resize(size_t(w) * hgt * 4);
    out.width = int32_t(w);
    out.height = int32_t(hgt);
    out.pixels = std::move(rgba);
    return true;
}

// Must run once per picture and after any halving, which weighs by alpha itself. Rounded to the
// nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
void premultiply(WatchPicture& p) {
    for (size_t i = 0; i + 3 < p.pixels.size(); i += 4) {
        const uint32_t a = p.pixels[i + 3];
        for (size_t c = 0; c < 3; ++c) p.pixels[i + c] = uint8_t((p.pixels[i + c] * a + 127) / 255);
    }
}

// One halving: each pixel the alpha-weighted mean of a 2 x 2 square.
void halve(WatchPicture& p) {
    // An odd last column or row is dropped: a width of 5 gives 2 and column 4 is not read. Both
    // sides must be at least 2, or the result is empty; bw_watch_art_shrink sees to that.
    const int32_t w = p.width / 2, h = p.height / 2;
    std::vector<uint8_t> out(size_t(w) * h * 4);
    const auto at = [&p](int32_t x, int32_t y) { return &p.pixels[(size_t(y) * p.width + x) * 4]; };
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* s[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                   at(2 * x + 1, 2 * y + 1)};
            uint32_t alpha = 0;
            for (const uint8_t* q : s) alpha += q[3];
            uint8_t* d = &out[(size_t(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c) {
                uint32_t sum = 0;
                for (const uint8_t* q : s) sum += uint32_t(q[c]) * q[3];
                // Weighing by alpha keeps the colour of clear pixels out of edges. One opaque
                // pixel of 200 beside three clear ones stays (51000 + 127) / 255 = 200, while its
                // alpha becomes (255 + 2) >> 2 = 64.
                d[c] = alpha ? uint8_t((sum + alpha / 2) / alpha) : 0;
            }
            d[3] = uint8_t((alpha + 2) >> 2);
        }
    }
    p.width = w;
    p.height = h;
    p.pixels.swap(out);
}

// Which archives could be opened, and the summary's counts.
struct LoadRun {
    WatchArtArchive archives[kWatchArchiveCount];
    WatchPackUse pack = WatchPackUse::ignore;
};

void loadSlot(LoadRun& run, int slot, const WatchArtWant& want, WatchArtResult& result) {
    const WatchArtArchive& archive = run.archives[int(want.archive)];
    if (!archive.usable()) {
        ++result.missing;
        return;
    }
    const auto found = archive.files.find(want.name);
    // Starts as not found, so a name absent from the archive and a texture that cannot be read
    // share the same path below.
    WatchTextureRead how = WatchTextureRead::notFound;
    if (found != archive.files.end())
        how = bw_watch_art_read_texture(archive.bytes.data() + found->second.first, found->second.second, want.limit,
                                        run.pack, result.pictures[slot]);
    if (how == WatchTextureRead::notFound) {
        std::printf("[VR] watch art: %s not found in %s\n", want.name.c_str(), bw_watch_archive_name(want.archive));
        std::fflush(stdout);
        result.pictures[slot] = {};
        ++result.missing;
        return;
    }
    bw_watch_measure_ink(result.pictures[slot]);
    // Set only for a picture that was read and measured; bw_watch_art_picture gives null for the
    // other slots.
    result.read[slot] = true;
    ++result.count;
    if (how == WatchTextureRead::fromPack) ++result.fromPack;
}

} // namespace

const char* bw_watch_archive_name(WatchArchive archive) {
    switch (archive) {
    case WatchArchive::ground: return "res_ground.szs";
    case WatchArchive::cave: return "res_cave.szs";
    case WatchArchive::menuItem: return "res_s_menu_item.szs";
    }
    return "";
}

const std::vector<WatchArtWant>& bw_watch_art_wants() {
    // Kept for the whole run like the shared result, since the loader thread walks this list and
    // may outlive the statics at exit.
    static const std::vector<WatchArtWant>* wants = new std::vector<WatchArtWant>(buildWants());
    return *wants;
}

bool bw_watch_art_open_archive(std::vector<uint8_t> file, WatchArtArchive& archive) {
    archive = {};
    archive.bytes = std::move(file);
    // Expansion comes first because the table's offsets count in expanded bytes. They point into
    // archive.bytes, which must not be changed afterwards. Any failure empties the archive, so no
    // half-read table is left.
    if (!expandIfCompressed(archive.bytes) || !walkFileTable(archive) || archive.files.empty()) {
        archive = {};
        return false;
    }
    return true;
}

WatchTextureRead bw_watch_art_read_texture(const uint8_t* entry, size_t size, int32_t limit, WatchPackUse pack,
                                           WatchPicture& out) {
    TextureHeader h;
    if (!entry || !readHeader(entry, size, h)) return WatchTextureRead::notFound;
    const uint8_t* image = entry + h.imageOffset;
    // A pack without this texture falls through to the disc's own image. The pack is given the
    // limit itself, so its picture is not shrunk here.
    if (pack == WatchPackUse::ask && takeFromPack(image, h, limit, out)) {
        premultiply(out);
        return WatchTextureRead::fromPack;
    }
    out.width = int32_t(h.width);
    out.height = int32_t(h.height);
    out.pixels.assign(size_t(h.width) * h.height * 4, 0);
    pc_tex_decode_direct(image, size_t(h.imageBytes), h.width, h.height, h.format, out.pixels.data());
    bw_watch_art_shrink(out, limit);
    premultiply(out);
    return WatchTextureRead::decoded;
}

void bw_watch_art_shrink(WatchPicture& picture, int32_t limit) {
    // Halving stops once the longer side is below twice the limit. With a limit of 128, 512 goes
    // to 256 and then 128, while 255 stays as it is. A side of 1 also ends it, as halving that
    // would give 0.
    const int64_t l = 2 * int64_t(limit);
    while (std::max(picture.width, picture.height) >= l && picture.width != 1 && picture.height != 1) halve(picture);
}

void bw_watch_art_load_from(const std::string& root, WatchArtResult& result) {
    result = {};
    LoadRun run;
    // Each archive is opened once and shared by all its slots. The pictures own their pixels, so
    // the archives can go when this function returns.
    for (int a = 0; a < kWatchArchiveCount; ++a) run.archives[a] = openFromFolders(root, WatchArchive(a));
    run.pack = pc_texpack_is_active() ? WatchPackUse::ask : WatchPackUse::ignore;
    const std::vector<WatchArtWant>& wants = bw_watch_art_wants();
    for (int slot = 0; slot < kWatchArtSlots; ++slot) loadSlot(run, slot, wants[size_t(slot)], result);
}

void bw_watch_load_art() {
    // Comes before this thread's first allocation, so that all that is built here uses the same
    // heap.
    pc_set_thread_uses_malloc(true);
    const auto start = std::chrono::steady_clock::now();
    WatchArtShared& shared = artShared();
    bw_watch_art_load_from("assets/new_screen/", shared.result);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "[VR] watch art: %d of the game's HUD textures from the disc (%d of them the texture pack's), %d "
        "missing, in %.0f ms\n",
        shared.result.count, shared.result.fromPack, shared.result.missing, ms);
    std::fflush(stdout);
    // The last step: the release store pairs with the acquire in bw_watch_art_loaded, so whoever
    // sees true also sees the finished result. Nothing may write to the result after it.
    shared.done.store(true, std::memory_order_release);
}

void bw_watch_start_art_loader() {
    // The exchange lets exactly one caller through, even when two arrive together.
    // bw_watch_art_use_for_tests sets the same flag, so no loader starts afterwards and overwrites
    // its pictures.
    if (artShared().started.exchange(true)) return;
    PcHostHeapScope heap;
    std::thread(bw_watch_load_art).detach();
}

bool bw_watch_art_loaded() { return artShared().done.load(std::memory_order_acquire); }

const WatchPicture* bw_watch_art_picture(int index) {
    if (index < 0 || index >= kWatchArtSlots || !bw_watch_art_loaded()) return nullptr;
    const WatchArtResult& r = artShared().result;
    // Null also for a slot whose texture was missing, so callers need a way to draw without it.
    // The pointer stays valid for the run, as the shared result is not freed.
    return r.read[index] ? &r.pictures[index] : nullptr;
}

int bw_watch_art_count() { return bw_watch_art_loaded() ? artShared().result.count : 0; }

void bw_watch_art_use_for_tests(const WatchArtResult& result) {
    WatchArtShared& shared = artShared();
    shared.started.store(true);
    // Lowered while the result is copied, so the picture and count functions answer null and 0
    // until the new one is whole.
    shared.done.store(false);
    shared.result = result;
    for (WatchPicture& p : shared.result.pictures) bw_watch_measure_ink(p);
    shared.done.store(true, std::memory_order_release);
}

void bw_watch_measure_ink(WatchPicture& p) {
    // Cleared first, so a picture with no size or too few pixels leaves here marked as unmeasured.
    p.inkMeasured = false;
    if (p.width <= 0 || p.height <= 0 || p.pixels.size() < size_t(p.width) * size_t(p.height) * 4) return;
    // The edges are inclusive: ink in columns 1 and 2 gives left 1 and right 2. A fully clear
    // picture keeps these start values and still counts as measured, so right < left means no ink.
    int32_t left = p.width, top = p.height, right = -1, bottom = -1;
    for (int32_t y = 0; y < p.height; ++y) {
        const uint8_t* row = &p.pixels[size_t(y) * size_t(p.width) * 4];
        for (int32_t x = 0; x < p.width; ++x) {
            if (row[size_t(x) * 4 + 3] == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    p.inkLeft = left;
    p.inkTop = top;
    p.inkRight = right;
    p.inkBottom = bottom;
    p.inkMeasured = true;
}
