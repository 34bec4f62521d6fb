#include "launcher/disc/disc_extract.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "launcher/disc/disc_image.h"
#include "launcher/disc/disc_names.h"
#include "launcher/platform/interrupt.h"
#include "pc_port/platform/bytes.h"
#include "pc_port/platform/paths.h"

namespace zibbet::launcher {
namespace {

constexpr uint64_t kFstHeaderOffset = 1060;
constexpr uint64_t kMaxFstSize = 268435456;
// The piece a file is copied in. Small enough that a piece just written is
// still in the processor's cache when it is read back and compared.
constexpr size_t kCopyPiece = 1048576;
// Files larger than this are reported after each piece as they are written;
// a smaller one takes a moment, and is reported once, before it.
constexpr uint64_t kReportedByPiece = 32 * 1048576;
constexpr size_t kEntrySize = 12;

// One 12-byte entry of the table, read from its bytes when it is needed.
struct FstEntry {
    bool directory;
    uint32_t nameOffset;
    uint32_t offsetOrParent;
    uint32_t lengthOrNext;
};

struct OpenDirectory {
    uint32_t end; // one past the directory's last entry
    std::filesystem::path folder;
    std::string relative;                  // UTF-8, relative to the destination; empty for it
    std::unordered_set<std::string> names; // the names written into it so far
};

FstEntry entryAt(const std::vector<uint8_t>& fst, uint32_t index) {
    const uint8_t* e = &fst[size_t(index) * kEntrySize];
    return {e[0] != 0, pcplat::read_be24(e + 1), pcplat::read_be32(e + 4), pcplat::read_be32(e + 8)};
}

std::string joinRelative(const std::string& parent, const std::string& name) {
    if (parent.empty()) return name;
    return parent + char(std::filesystem::path::preferred_separator) + name;
}

// A name for a message: its UTF-8 reading with control bytes spelled out.
std::string printable(DiscNameDecoder& decoder, std::string_view raw) {
    std::string text = decoder.toUtf8(raw), out;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

std::string unsafeName(const std::string& which, const std::string& why) {
    return "The disc's file table contains an unsafe or invalid file name: " + which + " (" + why + ").";
}

// " (<the system's reason>)" for the errno a failed file operation left, or
// nothing when it left none.
std::string systemReason(int err) {
    if (err == 0) return {};
    return " (" + std::generic_category().message(err) + ")";
}

bool readFully(std::istream& in, uint8_t* dest, size_t size) {
    in.read(reinterpret_cast<char*>(dest), std::streamsize(size));
    return in.gcount() == std::streamsize(size);
}

enum class Copied { All, ShortRead, WriteFailed, Cancelled };

// What reading a file back has found so far. A file is read back piece by
// piece in order, each piece right after it was written (the last one once
// the file is closed), and the verdict is the one a single read-back of the
// closed file would reach: a file that cannot be opened, else the first short
// piece, else a piece that differs from the bytes taken from the image.
enum class ReadBack { Same, CannotOpen, Short, Differs };

class ReadBackCheck {
public:
    explicit ReadBackCheck(const std::filesystem::path& path) : path_(path) {}

    // Reads the file's next `size` bytes into `scratch` and compares them
    // with `expected`.
    void next(const uint8_t* expected, size_t size, uint8_t* scratch) {
        if (verdict_ == ReadBack::CannotOpen || verdict_ == ReadBack::Short) return;
        if (!back_.is_open()) {
            back_.open(path_, std::ios::binary);
            if (!back_) {
                verdict_ = ReadBack::CannotOpen;
                return;
            }
        }
        if (!readFully(back_, scratch, size))
            verdict_ = ReadBack::Short;
        else if (verdict_ == ReadBack::Same && std::memcmp(scratch, expected, size) != 0)
            verdict_ = ReadBack::Differs;
    }
    ReadBack verdict() const { return verdict_; }

private:
    const std::filesystem::path& path_;
    std::ifstream back_;
    ReadBack verdict_ = ReadBack::Same;
};

// One run of the extraction: the table, the folder walk and the copy buffer.
class Extraction {
public:
    Extraction(std::istream& image, uint64_t discSize, const std::filesystem::path& destination, std::string& error,
               const ExtractProgress& progress, bool verify)
        : image_(image),
          discSize_(discSize),
          destination_(destination),
          error_(error),
          progress_(progress),
          verify_(verify) {}

    bool run() {
        if (!readTable() || !checkDirectories() || !makeDestination()) return false;
        stack_.push_back({count_, destination_, {}, {}});
        if (count_ == 1) return true;
        countTotalBytes();
        for (uint32_t i = 1; i < count_; ++i)
            if (!placeEntry(i)) return false;
        if (progress_) progress_(totalBytes_, totalBytes_, lastRelative_);
        return true;
    }

private:
    bool fail(std::string sentence) {
        error_ = std::move(sentence);
        return false;
    }

    // Seeks the image to `at` and reads `size` bytes.
    bool readAt(uint64_t at, uint8_t* dest, size_t size) {
        image_.clear();
        image_.seekg(std::streamoff(at));
        return !image_.fail() && readFully(image_, dest, size);
    }

    // The file table: its header at 1060, its bounds, its bytes, its root.
    bool readTable() {
        if (discSize_ == 0) return fail("That file is empty.");
        uint8_t header[8];
        if (!readAt(kFstHeaderOffset, header, sizeof header))
            return fail("Could not read the disc's file table header.");
        const uint64_t fstOffset = pcplat::read_be32(header);
        const uint64_t fstSize = pcplat::read_be32(header + 4);
        if (fstSize < kEntrySize || fstOffset > discSize_ || fstSize > std::min(discSize_ - fstOffset, kMaxFstSize))
            return fail("The disc's file table is not valid.");
        fst_.resize(fstSize);
        if (!readAt(fstOffset, fst_.data(), fst_.size())) return fail("Could not read the disc's file table.");
        count_ = pcplat::read_be32(&fst_[8]);
        if (fst_[0] != 1 || count_ == 0 || fstSize < uint64_t(count_) * kEntrySize)
            return fail("The root of the disc's file table is not valid.");
        return true;
    }

    // Every directory ends after itself and inside the table.
    bool checkDirectories() {
        for (uint32_t i = 0; i < count_; ++i) {
            const FstEntry entry = entryAt(fst_, i);
            if (entry.directory && !(i < entry.lengthOrNext && entry.lengthOrNext <= count_))
                return fail("The disc's file table contains an invalid directory.");
        }
        return true;
    }

    // The progress counts file bytes, so that a large file at the end of the
    // table is not shown as done before it is written.
    void countTotalBytes() {
        for (uint32_t i = 1; i < count_; ++i) {
            const FstEntry entry = entryAt(fst_, i);
            if (!entry.directory) totalBytes_ += entry.lengthOrNext;
        }
    }

    void report(uint64_t done, const std::string& relative) {
        if (progress_) progress_(done, totalBytes_, relative);
    }

    bool makeDestination() {
        std::error_code ec;
        std::filesystem::create_directories(destination_, ec);
        if (ec) return fail("Could not create the game data folder: " + ec.message());
        return true;
    }

    // The entry's raw name, checked against the table's bounds and the name
    // rules; false with the sentence otherwise.
    bool nameOf(uint32_t i, const FstEntry& entry, const OpenDirectory& parent, std::string& name) {
        const uint64_t nameAt = uint64_t(count_) * kEntrySize + entry.nameOffset;
        const std::string entryLabel = "entry " + std::to_string(i);
        if (nameAt >= fst_.size()) return fail(unsafeName(entryLabel, "its name lies outside the file table"));
        const void* nul = std::memchr(&fst_[nameAt], 0, fst_.size() - nameAt);
        if (!nul) return fail(unsafeName(entryLabel, "its name has no end inside the file table"));
        name.assign(reinterpret_cast<const char*>(&fst_[nameAt]), static_cast<const uint8_t*>(nul) - &fst_[nameAt]);
        if (std::string why = discNameProblem(name); !why.empty()) {
            if (name.empty()) return fail(unsafeName(entryLabel, why));
            std::string which = "\"";
            which += joinRelative(parent.relative, printable(decoder_, name));
            which += '"';
            return fail(unsafeName(which, why));
        }
        return true;
    }

    // No entry may replace another: not one of the table (the same name twice
    // in a folder, also after decoding) nor anything already there.
    bool checkPlaceIsFree(OpenDirectory& parent, const std::string& decoded, const std::string& relative,
                          const std::filesystem::path& path) {
        if (!parent.names.insert(decoded).second)
            return fail(unsafeName("\"" + relative + "\"", "the table names it twice in one folder"));
        std::error_code ec;
        const auto present = std::filesystem::symlink_status(path, ec).type();
        if (present != std::filesystem::file_type::not_found && present != std::filesystem::file_type::none)
            return fail(unsafeName("\"" + relative + "\"", "something of that name is in the destination already"));
        return true;
    }

    bool placeEntry(uint32_t i) {
        if (interruptRequested()) return fail(kExtractionCancelled);
        while (stack_.size() > 1 && i >= stack_.back().end) stack_.pop_back();
        OpenDirectory& parent = stack_.back();
        const FstEntry entry = entryAt(fst_, i);
        std::string name;
        if (!nameOf(i, entry, parent, name)) return false;
        const std::string decoded = decoder_.toUtf8(name);
        const std::string relative = joinRelative(parent.relative, decoded);
        const std::filesystem::path path = parent.folder / pcplat::path_from_utf8(decoded);
        if (!checkPlaceIsFree(parent, decoded, relative, path)) return false;
        report(doneBytes_, relative);
        lastRelative_ = relative;
        if (entry.directory) return makeFolder(entry, path, relative);
        if (!copyFile(entry, name, path, relative)) return false;
        doneBytes_ += entry.lengthOrNext;
        return true;
    }

    bool makeFolder(const FstEntry& entry, const std::filesystem::path& path, const std::string& relative) {
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) return fail("No se pudo crear " + pcplat::utf8_of(path) + ": " + ec.message());
        stack_.push_back({entry.lengthOrNext, path, relative, {}});
        return true;
    }

    // Writes the file's bytes from the image and, when verifying, reads them
    // back from the file and compares them with the bytes from the image.
    bool copyFile(const FstEntry& entry, const std::string& name, const std::filesystem::path& path,
                  const std::string& relative) {
        const uint64_t dataOffset = entry.offsetOrParent;
        const uint64_t length = entry.lengthOrNext;
        if (dataOffset > discSize_ || discSize_ - dataOffset < length)
            return fail("The file table points outside the image: " + name);
        std::error_code ignored; // the open below reports what matters
        std::filesystem::create_directories(path.parent_path(), ignored);
        // The sentences carry the system's reason (a full disk, a name too
        // long): without it a user cannot tell what to change.
        errno = 0;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) return fail("Could not write " + pcplat::utf8_of(path) + systemReason(errno) + ".");
        image_.clear();
        image_.seekg(std::streamoff(dataOffset));
        if (!buffer_) buffer_ = std::make_unique_for_overwrite<uint8_t[]>(2 * kCopyPiece);
        ReadBackCheck check(path);
        errno = 0;
        size_t lastPiece = 0;
        const Copied copied = copyPieces(out, length, relative, check, lastPiece);
        if (copied == Copied::Cancelled) return fail(kExtractionCancelled);
        if (copied == Copied::ShortRead) return fail("Lectura incompleta al extraer " + name + ".");
        if (copied == Copied::WriteFailed)
            return fail("Escritura incompleta al extraer " + name + systemReason(errno) + ".");
        errno = 0;
        out.close();
        if (out.fail())
            return fail("Could not finish writing " + name + systemReason(errno) +
                        ": comprueba el espacio libre en el destino.");
        if (!verify_) return true;
        // The last piece may still have been in the stream's buffer: it is
        // read back from the closed file.
        check.next(buffer_.get(), lastPiece, buffer_.get() + kCopyPiece);
        return verdictOf(check, name);
    }

    // Copies the file piece by piece through the first half of the buffer.
    // When verifying, every piece but the last is read back into the second
    // half as soon as it is written, while it is still in the cache. The
    // size of the last piece, which stays in the first half, is left in
    // `lastPiece`.
    Copied copyPieces(std::ofstream& out, uint64_t length, const std::string& relative, ReadBackCheck& check,
                      size_t& lastPiece) {
        uint8_t* piece = buffer_.get();
        uint8_t* scratch = buffer_.get() + kCopyPiece;
        for (uint64_t written = 0; written < length;) {
            const size_t n = size_t(std::min<uint64_t>(length - written, kCopyPiece));
            if (interruptRequested()) return Copied::Cancelled;
            if (!readFully(image_, piece, n)) return Copied::ShortRead;
            out.write(reinterpret_cast<const char*>(piece), std::streamsize(n));
            if (out.fail()) return Copied::WriteFailed;
            written += n;
            lastPiece = n;
            if (written == length) break;
            if (length > kReportedByPiece) report(doneBytes_ + written, relative);
            if (!verify_) continue;
            // What is read back must be in the file, not in the stream.
            if (!out.flush()) return Copied::WriteFailed;
            check.next(piece, n, scratch);
        }
        return Copied::All;
    }

    bool verdictOf(const ReadBackCheck& check, const std::string& name) {
        switch (check.verdict()) {
        case ReadBack::Same: return true;
        case ReadBack::CannotOpen: return fail("No se pudo releer " + name + " para verificarlo.");
        case ReadBack::Short: return fail("No se pudo releer " + name + " completo para verificarlo.");
        case ReadBack::Differs: break;
        }
        return fail(name +
                    " was written incorrectly.\n\nWhat was read back from the destination does not match the "
                    "image. That usually means a problem with the storage -- a failing USB stick, a drive with "
                    "errors -- or that it ran out of room. Try installing to another drive.");
    }

    std::istream& image_;
    const uint64_t discSize_;
    const std::filesystem::path& destination_;
    std::string& error_;
    const ExtractProgress& progress_;
    const bool verify_;

    std::vector<uint8_t> fst_;
    uint32_t count_ = 0;
    std::vector<OpenDirectory> stack_;
    uint64_t totalBytes_ = 0;           // file bytes of the whole table
    uint64_t doneBytes_ = 0;            // file bytes of the entries finished
    std::string lastRelative_;          // the entry the last report named
    std::unique_ptr<uint8_t[]> buffer_; // the run's copy buffer: a piece from the image, a piece read back
    DiscNameDecoder decoder_;
};

} // namespace

bool extractDiscFiles(std::istream& image, uint64_t discSize, const std::filesystem::path& destination,
                      std::string& error, const ExtractProgress& progress, bool verify) {
    return Extraction(image, discSize, destination, error, progress, verify).run();
}

bool extractDiscFilesFromImage(const std::filesystem::path& image, const std::filesystem::path& destination,
                               std::string& error, ExtractProgress progress, bool verify) {
    uint64_t discSize = 0;
    std::unique_ptr<std::istream> in = openDiscImage(image, discSize, error);
    if (!in) return false;
    return extractDiscFiles(*in, discSize, destination, error, progress, verify);
}

} // namespace zibbet::launcher
