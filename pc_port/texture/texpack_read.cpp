// Reading pack images (DDS and PNG with their mip files), the synchronous
// upload of a pack texture, the watch's RGBA read and the per-name problem
// log.
#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/gx/gx_gl.h"
#include "pc_port/platform/bytes.h"
#include "pc_port/texture/texpack.h"
#include "pc_port/texture/texpack_codecs.h"
#include "pc_port/texture/texture_gl.h"

namespace {

// The set is made on the first logged problem and deleted by the reset, so a null pointer means
// that nothing has been reported since then.
struct ReadState {
    std::unordered_set<std::string>* problems = nullptr; // names that reported a problem
};

ReadState g_read;

constexpr uint32_t kTexpackReadRgba8 = 0x8058;

// Seeking to the end gives the size, so the buffer is allocated once. An empty file counts as a
// failure, as does a failed tellg, which returns -1; a read that comes up short leaves the stream
// in a failed state and also gives false.
bool read_file(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) return false;
    in.seekg(0);
    out.resize(size_t(size));
    in.read(reinterpret_cast<char*>(out.data()), size);
    return bool(in);
}

// A positive max_size wins, even over the driver's own limit. Zero or less means the driver's
// limit, or 16384 while the driver has reported none.
int32_t size_limit(int32_t max_size) {
    if (max_size > 0) return max_size;
    const int32_t driver = pc_tex_caps().max_texture_size;
    return driver > 0 ? driver : 16384;
}

struct DdsFormat {
    uint32_t internal_format = 0;
    uint32_t block_bytes = 0; // 0: 4 bytes a pixel, uncompressed
    bool swap_red_blue = false;
};

// The caller must have checked that 128 bytes are present, as the four characters at offset 84 are
// read unconditionally. On success data_start is the offset of the first pixel byte.
bool dds_format(const uint8_t* data, size_t size, DdsFormat& f, size_t& data_start) {
    const uint32_t fourcc = pcplat::read_le32(data + 84);
    auto is = [&](const char* cc) { return std::memcmp(data + 84, cc, 4) == 0; };
    data_start = 128;
    if (is("DXT1"))
        f = {0x83F1, 8, false};
    else if (is("DXT3"))
        f = {0x83F2, 16, false};
    else if (is("DXT5"))
        f = {0x83F3, 16, false};
    else if (is("DX10")) {
        // The DX10 variant has 20 more header bytes after the first 128, so the size is checked
        // again before the format number at 128 is read. Pixels then start at 148.
        if (size < 148) return false;
        data_start = 148;
        switch (pcplat::read_le32(data + 128)) {
        case 71: f = {0x83F1, 8, false}; break;
        case 72: f = {0x8C4D, 8, false}; break;
        case 74: f = {0x83F2, 16, false}; break;
        case 75: f = {0x8C4E, 16, false}; break;
        case 77: f = {0x83F3, 16, false}; break;
        case 78: f = {0x8C4F, 16, false}; break;
        case 98: f = {0x8E8C, 16, false}; break;
        case 99: f = {0x8E8D, 16, false}; break;
        case 28: f = {kTexpackReadRgba8, 0, false}; break;
        case 87: f = {kTexpackReadRgba8, 0, true}; break;
        default: return false;
        }
    } else {
        (void)fourcc;
        return false;
    }
    return true;
}

// Counts the halvings of the longer side down to 1, plus the base level. For 256x64 the sides run
// 256, 128, 64, 32, 16, 8, 4, 2, 1, which gives 9.
uint32_t full_chain_levels(uint32_t w, uint32_t h) {
    uint32_t m = std::max(w, h), n = 1;
    while (m > 1) m >>= 1, ++n;
    return n;
}

// Parses into a local image and moves it to the caller only at the end, so every failure leaves
// `image` as it was. The error is preset to unreadable, and only the size check and success change
// it.
bool read_dds(const uint8_t* data, size_t size, PackImage& image, int32_t limit, PackReadError& error) {
    error = PackReadError::unreadable;
    if (size < 128 || std::memcmp(data, "DDS ", 4) != 0) return false;
    DdsFormat f;
    size_t at = 0;
    if (!dds_format(data, size, f, at)) return false;
    const uint32_t height = pcplat::read_le32(data + 12), width = pcplat::read_le32(data + 16);
    if (width == 0 || height == 0) return false;
    if (width > uint32_t(limit) || height > uint32_t(limit)) {
        error = PackReadError::too_large;
        return false;
    }
    // A header that stores 0 levels still has its base, hence at least 1. The upper bound stops a
    // huge count from adding endless 1x1 levels, which GL has no place for.
    const uint32_t stored = std::max(1u, pcplat::read_le32(data + 28));
    const uint32_t count = std::min(stored, full_chain_levels(width, height));
    PackImage fresh;
    fresh.internal_format = f.internal_format;
    fresh.compressed = f.block_bytes != 0;
    fresh.width = width;
    fresh.height = height;
    uint32_t w = width, h = height;
    for (uint32_t l = 0; l < count; ++l) {
        // Blocks cover 4x4 texels and partial ones are rounded up, so a 2x2 level still takes a
        // whole block. With 8-byte blocks, 16x16 takes 4 * 4 * 8 = 128 bytes, 8x8 takes 32, and
        // 4x4, 2x2 and 1x1 take 8 each. The 64-bit maths keeps large header sizes from wrapping.
        const uint64_t bytes =
            f.block_bytes ? ((uint64_t(w) + 3) / 4) * ((uint64_t(h) + 3) / 4) * f.block_bytes : uint64_t(w) * h * 4;
        // `at` starts no higher than `size` and grows only by amounts that passed this test, so
        // the subtraction can't wrap below zero.
        if (bytes > size - at) return false; // a partial chain is never returned
        PackImageLevel level{w, h, std::vector<uint8_t>(data + at, data + at + bytes)};
        // Exchanges the first and third byte of each pixel, as the upload and the RGBA readers
        // expect red first.
        if (f.swap_red_blue)
            for (size_t p = 0; p + 3 < level.bytes.size(); p += 4) std::swap(level.bytes[p], level.bytes[p + 2]);
        fresh.levels.push_back(std::move(level));
        at += size_t(bytes);
        w = std::max(1u, w >> 1);
        h = std::max(1u, h >> 1);
    }
    image = std::move(fresh);
    error = PackReadError::none;
    return true;
}

// Every chunk of a PNG lies within the file. The decoder trusts a data
// chunk's length when it grows its buffer, so a few bytes claiming a chunk of
// gigabytes would make it allocate them before it finds the file short.
bool png_chunks_fit(const uint8_t* data, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
    size_t at = 8;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so 12 is the smallest.
    // A chunk with 13 data bytes at offset 8 moves `at` to 33. Running out of bytes before IEND
    // means the file is cut short, which gives false.
    while (size - at >= 12) {
        const uint32_t length = pcplat::read_be32(data + at);
        // Comparing with what remains, rather than adding length to `at`, can't overflow, and the
        // loop condition guarantees that at least 12 bytes are left to subtract.
        if (length > size - at - 12) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(length);
    }
    return false;
}

bool read_png(const uint8_t* data, size_t size, PackImage& image, int32_t limit, PackReadError& error) {
    error = PackReadError::unreadable;
    // The decoder takes the size as an int, so larger buffers are refused before the casts below.
    // The chunk walk must also come before any decoder call.
    if (size == 0 || size > size_t(INT32_MAX) || !png_chunks_fit(data, size)) return false;
    int w = 0, h = 0, channels = 0;
    // Reads only the dimensions, so an oversized image is refused before memory for its pixels is
    // allocated.
    if (!stbi_info_from_memory(data, int(size), &w, &h, &channels) || w < 1 || h < 1) return false;
    if (w > limit || h > limit) {
        error = PackReadError::too_large;
        return false;
    }
    // The final 4 asks for RGBA whatever the file holds, which is why the copy below can count on
    // 4 bytes a pixel. The buffer belongs to the decoder and has to be released with
    // stbi_image_free once copied.
    stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &channels, 4);
    if (!px) return false;
    PackImage fresh;
    fresh.width = uint32_t(w);
    fresh.height = uint32_t(h);
    fresh.levels.push_back({uint32_t(w), uint32_t(h), std::vector<uint8_t>(px, px + size_t(w) * h * 4)});
    stbi_image_free(px);
    image = std::move(fresh);
    error = PackReadError::none;
    return true;
}

std::string stem_of(const std::string& path) { return std::filesystem::path(path).stem().string(); }
std::string ext_of(const std::string& path) { return std::filesystem::path(path).extension().string(); }

// Writes to the texture currently bound to GL_TEXTURE_2D, so the right one has to be bound
// beforehand. A compressed level also needs its exact byte count, while GL works out an RGBA8
// level's size from its dimensions.
void upload_level(const PackImage& img, const PackImageLevel& level, int index) {
    if (img.compressed) {
        const PcTexGl& gl = pc_tex_gl();
        if (gl.glCompressedTexImage2D)
            gl.glCompressedTexImage2D(GL_TEXTURE_2D, index, img.internal_format, GLsizei(level.width),
                                      GLsizei(level.height), 0, GLsizei(level.bytes.size()), level.bytes.data());
    } else {
        pc_gl.glTexImage2D(GL_TEXTURE_2D, index, GLint(img.internal_format), GLsizei(level.width),
                           GLsizei(level.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, level.bytes.data());
    }
}

// A usable mip image of level m for `base`, or false (the chain ends there).
bool read_mip(const std::string& path, const PackImage& base, uint32_t m, PackImage& mip) {
    if (!pc_texpack_read_image(path, mip) || mip.levels.empty()) return false;
    // Must run before the formats are compared: the callers have already put the base through the
    // same step, so a mip still in its compressed form would not match a decoded base.
    if (!pc_texpack_decompress_if_unsupported(mip)) return false;
    if (mip.compressed != base.compressed || mip.internal_format != base.internal_format) return false;
    // GL needs each level to be half the one before, rounded down and at least 1. For a 1024x512
    // base, level 3 must be 128x64; another size would make the texture incomplete.
    return mip.width == std::max(1u, base.width >> m) && mip.height == std::max(1u, base.height >> m);
}

} // namespace

// Works on bytes already in memory; `png` selects the parser, since the content isn't probed.
// `error` may be null, and otherwise is also written on success, as none.
bool pc_texpack_read_image_bytes(const uint8_t* data, size_t size, bool png, PackImage& image, int32_t max_size,
                                 PackReadError* error) {
    PcHostHeapScope host_heap;
    PackReadError e = PackReadError::unreadable;
    const int32_t limit = size_limit(max_size);
    const bool ok = png ? read_png(data, size, image, limit, e) : read_dds(data, size, image, limit, e);
    if (error) *error = e;
    return ok;
}

bool pc_texpack_read_image(const std::string& path, PackImage& image, int32_t max_size, PackReadError* error) {
    PcHostHeapScope host_heap;
    std::vector<uint8_t> bytes;
    if (!read_file(path, bytes)) {
        if (error) *error = PackReadError::unreadable;
        return false;
    }
    return pc_texpack_read_image_bytes(bytes.data(), bytes.size(), ext_of(path) == ".png", image, max_size, error);
}

// Sorts the files of one texture into a base and its mip files. The first .dds without a mip
// number becomes the base, wherever it stands in the list, and the first such .png is used only if
// there is no .dds. Other extensions are skipped, and `base` stays empty if nothing fits.
PackChoice pc_texpack_choose_images(const std::vector<std::string>& paths) {
    PcHostHeapScope host_heap;
    PackChoice c;
    std::string png_base;
    for (const std::string& p : paths) {
        const std::string ext = ext_of(p);
        if (ext != ".dds" && ext != ".png") continue;
        const uint32_t level = pc_texpack_mip_level_of(stem_of(p));
        if (level >= 1) {
            c.mips.emplace_back(level, p);
        } else if (ext == ".dds" && c.base.empty()) {
            c.base = p;
        } else if (ext == ".png" && png_base.empty()) {
            png_base = p;
        }
    }
    if (c.base.empty()) c.base = png_base;
    // The pairs sort by level number first, which lets the callers expect level k + 1 at index k
    // and stop at the first gap.
    std::sort(c.mips.begin(), c.mips.end());
    return c;
}

void pc_texpack_log_once(const std::string& name, const std::string& message) {
    PcHostHeapScope host_heap;
    if (!g_read.problems) g_read.problems = new std::unordered_set<std::string>();
    // The name alone is the key: a second, different message for the same name is dropped too,
    // until the problems are reset.
    if (!g_read.problems->insert(name).second) return;
    std::printf("[PC TexPack] %s: %s\n", name.c_str(), message.c_str());
    std::fflush(stdout);
}

// Loads a pack texture into the bound GL texture on the calling thread. False means the caller
// should not count on the pack's image. The outputs are zeroed first, so they hold 0 on every
// failure; `levels` and `bytes` may be null.
bool pc_texpack_load_sync(const char* name, uint32_t* levels, uint64_t* bytes) {
    if (levels) *levels = 0;
    if (bytes) *bytes = 0;
    if (!pc_texpack_is_active() || !name) return false;
    PcHostHeapScope host_heap;
    const std::vector<std::string>* paths = pc_texpack_paths(name);
    if (!paths) {
        pc_texpack_count(1);
        return false;
    }
    // Logs the reason once per name, counts the failure each time and returns false, so each error
    // exit is a single return.
    auto fail = [&](const std::string& message) {
        pc_texpack_log_once(name, message);
        pc_texpack_count(2);
        return false;
    };
    const PackChoice choice = pc_texpack_choose_images(*paths);
    if (choice.base.empty()) return fail("no base .dds/.png");
    PackImage base;
    PackReadError error = PackReadError::none;
    // The reader's bound is generous, so that a base over the driver's limit
    // is told apart from a broken one.
    const int32_t driver_max = pc_tex_caps().max_texture_size;
    const bool read = pc_texpack_read_image(choice.base, base, std::max(driver_max, 16384), &error);
    if (!read && error == PackReadError::too_large) return fail("larger than GL_MAX_TEXTURE_SIZE");
    if (!read || base.levels.empty()) return fail("unreadable base image");
    // Catches bases that the wider reading bound let through. With a driver limit of 8192, a
    // 10000-wide image is read and refused here, while a 20000-wide one already failed as
    // too_large.
    if (driver_max > 0 && (base.width > uint32_t(driver_max) || base.height > uint32_t(driver_max)))
        return fail("larger than GL_MAX_TEXTURE_SIZE");
    if (!pc_texpack_decompress_if_unsupported(base))
        return fail("compressed format not supported by driver nor decoder");
    // Clears errors left by earlier GL calls, so that the check after the upload reports only what
    // happened in between.
    pc_tex_drain_gl_errors();
    upload_level(base, base.levels[0], 0);
    uint64_t total = base.levels[0].bytes.size();
    uint32_t last = 0;
    // Separate mip files take the place of the levels stored in the base file; the two sources are
    // never mixed.
    if (choice.mips.empty()) {
        for (size_t l = 1; l < base.levels.size(); ++l) {
            upload_level(base, base.levels[l], int(l));
            total += base.levels[l].bytes.size();
        }
        last = uint32_t(base.levels.size() - 1);
    } else {
        for (size_t k = 0; k < choice.mips.size(); ++k) {
            const uint32_t m = uint32_t(k + 1);
            PackImage mip;
            // The chain has to be unbroken from level 1. With mip files 1, 2 and 4, index 2 holds
            // level 4 instead of 3, so the loop stops with `last` at 2 and 3 levels are reported.
            // A bad mip file shortens the chain in the same way and doesn't fail the load.
            if (choice.mips[k].first != m || !read_mip(choice.mips[k].second, base, m, mip)) break;
            upload_level(mip, mip.levels[0], int(m));
            total += mip.levels[0].bytes.size();
            last = m;
        }
    }
    // Tells GL where the chain ends. Without it, a mipmapping filter would expect levels down to
    // 1x1, and a shorter chain would leave the texture incomplete.
    pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(last));
    const GLenum gl_error = pc_tex_drain_gl_errors();
    // 1000 is GL's default for the maximum level, so the limit set above does not stay on a
    // texture that keeps another image.
    if (gl_error != 0) {
        // The texture would sample black: give it back to the game's image.
        pc_gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
        char message[64];
        std::snprintf(message, sizeof message, "GL upload error 0x%04X; texture left as-is", unsigned(gl_error));
        return fail(message);
    }
    pc_texpack_count(0);
    if (levels) *levels = last + 1;
    if (bytes) *bytes = total;
    return true;
}

// Makes the same choices and checks as the synchronous load, but hands the levels back in memory
// instead of uploading them. It neither logs nor counts: the reason goes to `error`, and `out`
// changes only on success.
bool pc_texpack_build_chain(const std::vector<std::string>& paths, PackImage& out, std::string& error) {
    PcHostHeapScope host_heap;
    const PackChoice choice = pc_texpack_choose_images(paths);
    if (choice.base.empty()) {
        error = "no base .dds/.png";
        return false;
    }
    PackImage base;
    PackReadError read_error = PackReadError::none;
    const int32_t driver_max = pc_tex_caps().max_texture_size;
    const bool read = pc_texpack_read_image(choice.base, base, std::max(driver_max, 16384), &read_error);
    const bool too_large =
        (!read && read_error == PackReadError::too_large) ||
        (read && driver_max > 0 && (base.width > uint32_t(driver_max) || base.height > uint32_t(driver_max)));
    if (too_large) {
        error = "larger than GL_MAX_TEXTURE_SIZE";
        return false;
    }
    if (!read || base.levels.empty()) {
        error = "unreadable base image";
        return false;
    }
    if (!pc_texpack_decompress_if_unsupported(base)) {
        error = "compressed format not supported by driver nor decoder";
        return false;
    }
    if (!choice.mips.empty()) {
        // Drops the levels stored in the base file, so that the first mip file appended lands at
        // index 1 and a level's index stays equal to its number.
        base.levels.resize(1);
        for (size_t k = 0; k < choice.mips.size(); ++k) {
            const uint32_t m = uint32_t(k + 1);
            PackImage mip;
            if (choice.mips[k].first != m || !read_mip(choice.mips[k].second, base, m, mip)) break;
            base.levels.push_back(std::move(mip.levels[0]));
        }
    }
    out = std::move(base);
    return true;
}

// Gives RGBA8 texels of the smallest level whose longer side is still at least `wanted`, or the
// full-size base if that level can't be had. `width` and `height` tell which size was delivered
// and are written only on success.
bool pc_texpack_read_rgba(const char* name, int32_t wanted, std::vector<uint8_t>& out, uint32_t* width,
                          uint32_t* height) {
    if (!pc_texpack_is_active() || !name || wanted < 1 || !width || !height) return false;
    PcHostHeapScope host_heap;
    const std::vector<std::string>* paths = pc_texpack_paths(name);
    if (!paths) return false;
    std::string base_path;
    std::vector<std::pair<uint32_t, std::string>> mips;
    for (const std::string& p : *paths) {
        const std::string ext = pc_texpack_lower_extension(p);
        if (ext != ".dds" && ext != ".png") continue;
        const uint32_t level = pc_texpack_mip_level_of(stem_of(p));
        if (level >= 1)
            mips.emplace_back(level, p);
        else if (base_path.empty() || ext == ".dds")
            base_path = p;
    }
    PackImage base;
    if (base_path.empty() || !pc_texpack_read_image(base_path, base) || base.levels.empty() || base.width == 0 ||
        base.height == 0) {
        return false;
    }
    uint32_t level = 15;
    // Looks for the first level that is too small and takes the one before. For a 1024x256 base
    // and wanted 200 the longer sides are 512, 256 and 128, so k = 3 stops the search and level 2,
    // 256x64, is chosen. A base already smaller than wanted gives level 0.
    for (uint32_t k = 1; k <= 15; ++k) {
        const uint32_t s = std::max({1u, base.width >> k, base.height >> k});
        if (s < uint32_t(wanted)) {
            level = k - 1;
            break;
        }
    }
    const uint32_t lw = std::max(1u, base.width >> level), lh = std::max(1u, base.height >> level);
    const PackImage* src = &base;
    const PackImageLevel* chosen = &base.levels[0];
    uint32_t w = base.width, h = base.height;
    PackImage mip;
    // A level stored in the base file is preferred, since it is already in memory; mip files are
    // opened only when the base has no such level.
    if (level < base.levels.size()) {
        chosen = &base.levels[level];
        w = lw;
        h = lh;
    } else {
        for (const auto& [l, p] : mips) {
            if (l != level) continue;
            // Only the exact expected size is accepted. Otherwise src, chosen, w and h still
            // describe the base, which is then used at full size.
            if (pc_texpack_read_image(p, mip) && !mip.levels.empty() && !mip.levels[0].bytes.empty() &&
                mip.width == lw && mip.height == lh) {
                src = &mip;
                chosen = &mip.levels[0];
                w = lw;
                h = lh;
            }
            break;
        }
    }
    // Decoding on the CPU doesn't depend on what the driver supports. The format comes from `src`,
    // not from the base, because a mip file may be stored in a different one.
    if (src->compressed) {
        if (!pc_texpack_decode_level(src->internal_format, w, h, chosen->bytes.data(), chosen->bytes.size(), out))
            return false;
    } else {
        const size_t need = size_t(w) * h * 4;
        if (chosen->bytes.size() < need) return false;
        out.assign(chosen->bytes.begin(), chosen->bytes.begin() + long(need));
    }
    *width = w;
    *height = h;
    return true;
}

// After this, names that had already reported a problem can log again; the next problem creates a
// new set. Calling it with no set is harmless, as deleting null does nothing.
void pc_texpack_reset_problems() {
    PcHostHeapScope host_heap;
    delete g_read.problems;
    g_read.problems = nullptr;
}
