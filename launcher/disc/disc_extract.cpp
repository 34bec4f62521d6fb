#include "launcher/disc/disc_extract.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "launcher/disc/disc_image.h"
#include "launcher/disc/disc_names.h"
#include "launcher/disc/sha256.h"
#include "pc_port/platform/bytes.h"
#include "pc_port/platform/paths.h"

namespace zibbet::launcher {
namespace {

constexpr uint64_t kFstHeaderOffset = 1060;
constexpr uint64_t kMaxFstSize = 268435456;
constexpr size_t kCopyChunk = 1048576;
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

bool readFully(std::istream& in, uint8_t* dest, size_t size) {
    in.read(reinterpret_cast<char*>(dest), std::streamsize(size));
    return in.gcount() == std::streamsize(size);
}

} // namespace

bool extractDiscFiles(std::istream& image, uint64_t discSize, const std::filesystem::path& destination,
                      std::string& error, const ExtractProgress& progress, bool verify) {
    if (discSize == 0) {
        error = "That file is empty.";
        return false;
    }
    uint8_t header[8];
    image.clear();
    image.seekg(std::streamoff(kFstHeaderOffset));
    if (image.fail() || !readFully(image, header, sizeof header)) {
        error = "Could not read the disc's file table header.";
        return false;
    }
    const uint64_t fstOffset = pcplat::read_be32(header);
    const uint64_t fstSize = pcplat::read_be32(header + 4);
    if (fstSize < kEntrySize || fstOffset > discSize || fstSize > std::min(discSize - fstOffset, kMaxFstSize)) {
        error = "The disc's file table is not valid.";
        return false;
    }
    std::vector<uint8_t> fst(fstSize);
    image.clear();
    image.seekg(std::streamoff(fstOffset));
    if (image.fail() || !readFully(image, fst.data(), fst.size())) {
        error = "Could not read the disc's file table.";
        return false;
    }
    const uint32_t count = pcplat::read_be32(&fst[8]);
    if (fst[0] != 1 || count == 0 || fstSize < uint64_t(count) * kEntrySize) {
        error = "The root of the disc's file table is not valid.";
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const FstEntry entry = entryAt(fst, i);
        if (entry.directory && !(i < entry.lengthOrNext && entry.lengthOrNext <= count)) {
            error = "The disc's file table contains an invalid directory.";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(destination, ec);
    if (ec) {
        error = "Could not create the game data folder: " + ec.message();
        return false;
    }
    std::vector<OpenDirectory> stack;
    stack.push_back({count, destination, {}, {}});
    if (count == 1) return true;

    std::vector<char> buffer(kCopyChunk);
    DiscNameDecoder decoder;
    const uint64_t namesStart = uint64_t(count) * kEntrySize;

    for (uint32_t i = 1; i < count; ++i) {
        while (stack.size() > 1 && i >= stack.back().end) stack.pop_back();
        OpenDirectory& parent = stack.back();
        const FstEntry entry = entryAt(fst, i);

        // The name, checked on its raw bytes.
        const uint64_t nameAt = namesStart + entry.nameOffset;
        const std::string entryLabel = "entry " + std::to_string(i);
        if (nameAt >= fstSize) {
            error = unsafeName(entryLabel, "its name lies outside the file table");
            return false;
        }
        const void* nul = std::memchr(&fst[nameAt], 0, fstSize - nameAt);
        if (!nul) {
            error = unsafeName(entryLabel, "its name has no end inside the file table");
            return false;
        }
        const std::string name(reinterpret_cast<const char*>(&fst[nameAt]),
                               static_cast<const uint8_t*>(nul) - &fst[nameAt]);
        if (std::string why = discNameProblem(name); !why.empty()) {
            std::string which =
                name.empty() ? entryLabel : "\"" + joinRelative(parent.relative, printable(decoder, name)) + "\"";
            error = unsafeName(which, why);
            return false;
        }

        const std::string decoded = decoder.toUtf8(name);
        const std::string relative = joinRelative(parent.relative, decoded);
        const std::filesystem::path path = parent.folder / pcplat::path_from_utf8(decoded);
        // No entry may replace another: not one of the table (the same name
        // twice in a folder, also after decoding) nor anything already there.
        if (!parent.names.insert(decoded).second) {
            error = unsafeName("\"" + relative + "\"", "the table names it twice in one folder");
            return false;
        }
        const auto present = std::filesystem::symlink_status(path, ec).type();
        if (present != std::filesystem::file_type::not_found && present != std::filesystem::file_type::none) {
            error = unsafeName("\"" + relative + "\"", "something of that name is in the destination already");
            return false;
        }

        if (progress) progress(i, count - 1, relative);

        if (entry.directory) {
            std::filesystem::create_directories(path, ec);
            if (ec) {
                error = "No se pudo crear " + pcplat::utf8_of(path) + ": " + ec.message();
                return false;
            }
            stack.push_back({entry.lengthOrNext, path, relative, {}});
            continue;
        }

        const uint64_t dataOffset = entry.offsetOrParent;
        const uint64_t length = entry.lengthOrNext;
        if (dataOffset > discSize || discSize - dataOffset < length) {
            error = "The file table points outside the image: " + name;
            return false;
        }
        std::filesystem::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out) {
            error = "Could not write " + pcplat::utf8_of(path) + ".";
            return false;
        }
        image.clear();
        image.seekg(std::streamoff(dataOffset));
        Sha256 fromImage;
        for (uint64_t left = length; left > 0;) {
            size_t piece = size_t(std::min<uint64_t>(left, kCopyChunk));
            if (!readFully(image, reinterpret_cast<uint8_t*>(buffer.data()), piece)) {
                error = "Lectura incompleta al extraer " + name + ".";
                return false;
            }
            fromImage.update(buffer.data(), piece);
            out.write(buffer.data(), std::streamsize(piece));
            if (out.fail()) {
                error = "Escritura incompleta al extraer " + name + ".";
                return false;
            }
            left -= piece;
        }
        out.close();
        if (out.fail()) {
            error = "Could not finish writing " + name + ": comprueba el espacio libre en el destino.";
            return false;
        }
        if (!verify) continue;

        std::ifstream back(path, std::ios::binary);
        if (!back) {
            error = "No se pudo releer " + name + " para verificarlo.";
            return false;
        }
        Sha256 fromDisk;
        for (uint64_t left = length; left > 0;) {
            size_t piece = size_t(std::min<uint64_t>(left, kCopyChunk));
            if (!readFully(back, reinterpret_cast<uint8_t*>(buffer.data()), piece)) {
                error = "No se pudo releer " + name + " completo para verificarlo.";
                return false;
            }
            fromDisk.update(buffer.data(), piece);
            left -= piece;
        }
        if (fromImage.finish() != fromDisk.finish()) {
            error = name +
                    " was written incorrectly.\n\nWhat was read back from the destination does not match the image. "
                    "That usually means a problem with the storage -- a failing USB stick, a drive with errors -- or "
                    "that it ran out of room. Try installing to another drive.";
            return false;
        }
    }
    return true;
}

bool extractDiscFilesFromImage(const std::filesystem::path& image, const std::filesystem::path& destination,
                               std::string& error, ExtractProgress progress, bool verify) {
    uint64_t discSize = 0;
    std::unique_ptr<std::istream> in = openDiscImage(image, discSize, error);
    if (!in) return false;
    return extractDiscFiles(*in, discSize, destination, error, progress, verify);
}

} // namespace zibbet::launcher
