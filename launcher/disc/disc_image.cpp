/*
 * Presents a plain or CISO image as one seekable stream of disc bytes. openDiscImage chooses by
 * the file's first four bytes: a plain file is handed out as an ifstream, while a CISO file goes
 * through CisoStream, whose buffer parses the header into a block map and translates disc offsets
 * with it. The map is filled once at opening; later reads share one file handle, one window and
 * one position, so a stream serves one reader at a time.
 */
#include "launcher/disc/disc_image.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <streambuf>

#include "launcher/platform/platform.h"
#include "pc_port/platform/bytes.h"

namespace zibbet::launcher {
namespace {

constexpr const char* kHeaderCut = "This CISO image is cut short: its header is incomplete.";
constexpr size_t kWindowSize = 65536;

// The disc bytes of a CISO file. Small reads go through a 64 KiB window;
// large reads go from the file straight into the caller's buffer.
class CisoStreamBuf : public std::streambuf {
public:
    CisoStreamBuf() : window_(kWindowSize) { resetWindow(0); }

    // Opens the file and parses its header; false with the sentence otherwise.
    bool open(const std::filesystem::path& path, std::string& error) {
        // cannotOpenCopyMessage falls back on errno, so a value left by an earlier failure has to
        // be cleared before the open.
        errno = 0;
        file_.open(path, std::ios::binary | std::ios::ate);
        if (!file_) {
            error = cannotOpenCopyMessage(path);
            return false;
        }
        // Opened at its end, the file tells its length here; readDisc needs it to tell a cut-off
        // image from a read error.
        std::streamoff end = file_.tellg();
        fileSize_ = end > 0 ? uint64_t(end) : 0;
        file_.seekg(0);
        std::vector<uint8_t> header(kCisoHeaderSize);
        file_.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size()));
        if (file_.gcount() != std::streamsize(header.size()) || std::memcmp(header.data(), "CISO", 4) != 0) {
            error = kHeaderCut;
            return false;
        }
        if (!parseCisoHeader(header, map_, error)) return false;
        resetWindow(0);
        return true;
    }

    uint64_t discSize() const { return map_.discSize; }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
        int64_t base = 0;
        if (dir == std::ios_base::cur)
            base = int64_t(position());
        else if (dir == std::ios_base::end)
            base = int64_t(map_.discSize);
        // A target outside 0..disc size changes nothing. The sum is checked
        // before it is formed so that huge offsets cannot wrap around.
        if ((off > 0 && base > INT64_MAX - off) || base + off < 0 || uint64_t(base + off) > map_.discSize)
            return pos_type(off_type(-1));
        // A target inside the window, or exactly at its end, only moves the get pointer. With
        // 65536 bytes loaded from offset 1000, a seek to 66536 leaves nothing to read in the
        // window, and the next underflow loads from there. Other targets empty the window without
        // reading the file.
        uint64_t target = uint64_t(base + off);
        uint64_t windowLen = uint64_t(egptr() - eback());
        if (target >= windowStart_ && target <= windowStart_ + windowLen) {
            setg(eback(), eback() + (target - windowStart_), egptr());
        } else {
            resetWindow(target);
        }
        return pos_type(off_type(target));
    }

    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
        return seekoff(off_type(pos), std::ios_base::beg, which);
    }

    std::streamsize xsgetn(char* dest, std::streamsize count) override {
        if (count <= 0) return 0;
        // Bytes already in the window go first, and gbump moves past them, so position() below is
        // the first byte still missing. The window's 65536 bytes at most keep the cast to int in
        // range.
        std::streamsize fromWindow = std::min<std::streamsize>(count, egptr() - gptr());
        if (fromWindow > 0) {
            std::memcpy(dest, gptr(), size_t(fromWindow));
            gbump(int(fromWindow));
        }
        if (fromWindow == count) return count;
        uint64_t p = position();
        uint64_t got = readDisc(p, reinterpret_cast<uint8_t*>(dest) + fromWindow, uint64_t(count - fromWindow));
        // The direct read bypassed the window, so it is emptied at the new position; old contents
        // would give the wrong bytes next.
        resetWindow(p + got);
        return fromWindow + std::streamsize(got);
    }

    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        uint64_t p = position();
        if (p >= map_.discSize) return traits_type::eof();
        uint64_t want = std::min<uint64_t>(kWindowSize, map_.discSize - p);
        uint64_t got = readDisc(p, window_.data(), want);
        // windowStart_ and the get area change together because position() is computed from both.
        // After a failed read the area is empty and the position stays at p.
        windowStart_ = p;
        char* base = reinterpret_cast<char*>(window_.data());
        setg(base, base, base + got);
        if (got == 0) return traits_type::eof();
        return traits_type::to_int_type(*gptr());
    }

private:
    uint64_t position() const { return windowStart_ + uint64_t(gptr() - eback()); }

    void resetWindow(uint64_t start) {
        char* base = reinterpret_cast<char*>(window_.data());
        setg(base, base, base);
        windowStart_ = start;
    }

    // Reads up to `count` disc bytes from disc offset `p`, block by block.
    // Blocks that are not stored read as zeros; a stored block cut short by
    // the end of the file reads its missing tail as zeros. A read error
    // inside the file stops the read; the bytes so far are returned.
    uint64_t readDisc(uint64_t p, uint8_t* dest, uint64_t count) {
        uint64_t done = 0;
        const uint64_t bs = map_.blockSize;
        // A read is split at block boundaries. With 2 MiB blocks, 4 bytes from offset 2097150 take
        // 2 from the end of block 0 and 2 from the start of block 1, which may not be stored.
        // Until a header has been parsed discSize is 0, so the loop doesn't run and the zero block
        // size divides nothing.
        while (done < count && p < map_.discSize) {
            uint64_t block = p / bs;
            uint64_t inBlock = p % bs;
            uint64_t len = std::min({count - done, bs - inBlock, map_.discSize - p});
            // Offsets beyond the last map entry occur when discSize was raised to kFullDiscSize.
            if (block >= map_.blockOffsets.size() || map_.blockOffsets[block] < 0) {
                std::memset(dest + done, 0, len);
            } else {
                uint64_t at = uint64_t(map_.blockOffsets[block]) + inBlock;
                // A read that ran into the file's end leaves failbit set, and seekg would then
                // fail for every later block.
                file_.clear();
                file_.seekg(std::streamoff(at));
                file_.read(reinterpret_cast<char*>(dest + done), std::streamsize(len));
                std::streamsize n = file_.gcount();
                uint64_t got = n > 0 ? uint64_t(n) : 0;
                if (got < len) {
                    if (at + got < fileSize_) return done + got; // a read error, not the file's end
                    std::memset(dest + done + got, 0, len - got);
                }
            }
            done += len;
            p += len;
        }
        return done;
    }

    std::ifstream file_;
    uint64_t fileSize_ = 0;
    CisoBlockMap map_;
    std::vector<uint8_t> window_;
    uint64_t windowStart_ = 0;
};

// An input stream over the disc bytes of a CISO file.
class CisoStream : public std::istream {
public:
    // The base class is built before buf_ exists, so it starts without a buffer, which sets
    // badbit; rdbuf attaches the buffer and clears that state.
    CisoStream() : std::istream(nullptr) { rdbuf(&buf_); }
    CisoStreamBuf& buf() { return buf_; }

private:
    CisoStreamBuf buf_;
};

} // namespace

bool isCisoFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    char magic[4];
    in.read(magic, 4);
    return in.gcount() == 4 && std::memcmp(magic, "CISO", 4) == 0;
}

bool parseCisoHeader(const uint8_t* header, CisoBlockMap& map, std::string& error) {
    map = CisoBlockMap{};
    uint32_t blockSize = pcplat::read_le32(header + 4);
    // A power of two has one bit set: 4096 & 4095 is 0, 3000 & 2999 is not. Zero would pass that
    // test too, hence its own check.
    bool powerOfTwo = blockSize != 0 && (blockSize & (blockSize - 1)) == 0;
    if (!powerOfTwo || blockSize < 2048 || blockSize > 67108864) {
        error = "This CISO image has an invalid block size (" + std::to_string(blockSize) +
                " bytes). The file is damaged, or it isn't a Vantor game.";
        return false;
    }
    const uint8_t* blocks = header + 8;
    uint32_t entries = 0;
    // Searched from the back, since the last stored block decides how many entries the map keeps.
    // Map bytes other than 1 count as not stored.
    for (uint32_t i = kCisoMapBytes; i > 0; --i) {
        if (blocks[i - 1] == 1) {
            entries = i;
            break;
        }
    }
    if (entries == 0) {
        error = "This CISO image holds no data.";
        return false;
    }
    map.blockSize = blockSize;
    map.blockOffsets.assign(entries, -1);
    // Stored blocks lie back to back after the header, so only they advance the offset. With 2 MiB
    // blocks and a map of 1, 0, 1 the offsets are 32768, -1 and 2129920, and dataEnd is 4227072.
    uint64_t offset = kCisoHeaderSize;
    for (uint32_t i = 0; i < entries; ++i) {
        if (blocks[i] != 1) continue;
        map.blockOffsets[i] = int64_t(offset);
        offset += blockSize;
        ++map.presentBlocks;
    }
    map.dataEnd = offset;
    // Multiplied in 64 bits, as large maps overflow 32. With 2 MiB blocks, 700 entries give
    // 1468006400, which stands; 3 entries give 6291456, which is raised to kFullDiscSize.
    map.discSize = std::max<uint64_t>(uint64_t(entries) * blockSize, kFullDiscSize);
    return true;
}

bool parseCisoHeader(const std::vector<uint8_t>& header, CisoBlockMap& map, std::string& error) {
    if (header.size() < kCisoHeaderSize) {
        map = CisoBlockMap{};
        error = kHeaderCut;
        return false;
    }
    return parseCisoHeader(header.data(), map, error);
}

std::string cannotOpenCopyMessage(const std::filesystem::path& path, std::error_code error) {
    // A folder opens as a stream on this system and fails only at the read.
    std::error_code ec;
    // An error passed in takes precedence, then the folder check; errno comes last.
    if (!error && std::filesystem::is_directory(path, ec)) error = std::make_error_code(std::errc::is_a_directory);
    if (!error && errno != 0) error = std::error_code(errno, std::generic_category());
    return pathError("Could not open your copy of Zibbet 2,", path, error);
}

std::unique_ptr<std::istream> openDiscImage(const std::filesystem::path& path, uint64_t& discSize, std::string& error) {
    discSize = 0;
    if (isCisoFile(path)) {
        auto stream = std::make_unique<CisoStream>();
        if (!stream->buf().open(path, error)) return nullptr;
        discSize = stream->buf().discSize();
        return stream;
    }
    errno = 0;
    auto file = std::make_unique<std::ifstream>(path, std::ios::binary | std::ios::ate);
    if (!*file) {
        error = cannotOpenCopyMessage(path);
        return nullptr;
    }
    std::streamoff size = file->tellg();
    if (size <= 0) {
        error = "That file is empty.";
        return nullptr;
    }
    file->seekg(0);
    discSize = uint64_t(size);
    return file;
}

bool readDiscHeader(const std::filesystem::path& path, DiscHeader& header, std::string& error) {
    uint64_t discSize = 0;
    auto in = openDiscImage(path, discSize, error);
    if (!in) return false;
    char bytes[8];
    in->clear();
    in->seekg(0);
    if (in->fail()) {
        error = "That file is too small to be a Vantor disc.";
        return false;
    }
    in->read(bytes, 8);
    if (in->gcount() != 8) {
        error = "That file is too small to be a Vantor disc.";
        return false;
    }
    // Filled only once all 8 bytes are in, so a failed call leaves `header` as it was. Disc byte 6
    // is read but not reported.
    header.gameId.assign(bytes, 6);
    header.revision = uint8_t(bytes[7]);
    return true;
}

} // namespace zibbet::launcher
