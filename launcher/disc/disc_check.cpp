/*
 * Learns what a user's disc image is from its headers and marks, matches its game id against a
 * small table, and can hash a plain image in full against a reference digest. compareWithKnownCopy
 * ties these steps together, cheapest first: inspection, the CISO and NKit refusal, the disc
 * header, and the hash last, so a copy settled earlier is never read whole. The reference digest
 * is one string shared by all callers; the table's USA row points into it, so changing it changes
 * later comparisons.
 */
#include "launcher/disc/disc_check.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "launcher/platform/interrupt.h"
#include "launcher/disc/disc_image.h"
#include "launcher/platform/platform.h"
#include "pc_port/platform/bytes.h"

namespace zibbet::launcher {
namespace {

// Bounds the read buffer and also sets how often hashing looks for a cancel request and may report
// progress.
constexpr size_t kHashChunk = 1048576;

#ifndef BRIMWATER2_REFERENCE_SHA256
#define BRIMWATER2_REFERENCE_SHA256 ""
#endif

// The digest of the project's reference copy of the USA disc. It is the one
// value here that cannot be derived: it has to be taken from that copy, and
// the build gets it as a setting. Without it no copy is compared: a made-up
// value would tell every good copy that it "may have been damaged".
std::string& referenceDigestSetting() {
    // Built on first use, so a call made while another unit's statics are being initialised still
    // finds it constructed.
    static std::string digest = BRIMWATER2_REFERENCE_SHA256;
    return digest;
}

// The table; the USA row's digest is the setting above (nullptr while none
// is known).
std::array<KnownDisc, 2> knownDiscs() {
    // This must stay a reference: c_str() below points into the long-lived setting, where a local
    // copy would die with this call. The pointer holds until the setting is next assigned.
    const std::string& usa = referenceDigestSetting();
    return {{
        {"KRWE5Q", "Zibbet 2 (USA)", usa.empty() ? nullptr : usa.c_str(), "zibbet2_pc"},
        {"KRWP5Q", "Zibbet 2 (Europe: En, Fr, De, Es, It)", nullptr, "zibbet2_pc-pal"},
    }};
}

} // namespace

std::string referenceDigest() { return referenceDigestSetting(); }

// The text is stored as given. compareWithKnownCopy compares it character by character with a
// lower-case digest, so upper-case digits would never match.
void setReferenceDigest(std::string_view hexDigest) { referenceDigestSetting() = std::string(hexDigest); }

// Resets `info`, then fills it step by step, so after a false return it may hold only the facts
// found before the failure.
bool inspectDiscImage(const std::filesystem::path& path, DiscImageInfo& info, std::string& error) {
    info = DiscImageInfo{};
    std::error_code ec;
    uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) {
        error = cannotOpenCopyMessage(path, ec);
        return false;
    }
    info.fileSize = fileSize;
    if (isCisoFile(path)) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> header(kCisoHeaderSize);
        in.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size()));
        if (in.gcount() != std::streamsize(header.size())) {
            error = "This CISO image is cut short: its header is incomplete.";
            return false;
        }
        CisoBlockMap map;
        if (!parseCisoHeader(header, map, error)) return false;
        info.kind = 1;
        info.discSize = map.discSize;
        info.expectedSize = map.dataEnd;
        info.mapEntries = uint32_t(map.blockOffsets.size());
        info.presentBlocks = map.presentBlocks;
        info.blockSize = map.blockSize;
        // A short file is only noted here, and describeDiscImage puts it into words. A longer one
        // is not incomplete, since a trailer may follow the data.
        info.incomplete = fileSize < map.dataEnd;
        // The trailer sits directly behind the stored data: with a data end of 1000, the file
        // needs at least 1024 bytes before it is looked for.
        if (fileSize >= map.dataEnd + 24) {
            uint8_t trailer[24];
            in.clear();
            in.seekg(std::streamoff(map.dataEnd));
            in.read(reinterpret_cast<char*>(trailer), 24);
            if (in.gcount() == 24 && std::memcmp(trailer, "NKIT", 4) == 0) {
                info.nkit = true;
                // The CRC is read only when these bytes follow the mark. With any others the image
                // still counts as NKit, but `crc32` stays empty.
                static const uint8_t kVersion[4] = {0x20, 0x20, 0x76, 0x32};
                if (std::memcmp(trailer + 4, kVersion, 4) == 0) {
                    char hex[9];
                    // The value is big-endian and padded with zeros: 0x1A2B becomes "00001A2B".
                    // Eight digits and the terminator fill `hex` exactly.
                    std::snprintf(hex, sizeof hex, "%08X", unsigned(pcplat::read_be32(trailer + 20)));
                    info.crc32 = hex;
                }
            }
        }
    } else {
        info.kind = 0;
        info.discSize = fileSize;
    }
    // This size comes from openDiscImage and serves only the check below; `info.discSize` keeps
    // the value set above. An image that cannot be opened fails the inspection even if its header
    // was parsed.
    uint64_t discSize = 0;
    auto image = openDiscImage(path, discSize, error);
    if (!image) return false;
    // The mark takes bytes 512 to 515, so the disc needs at least 516. It is looked for in both
    // kinds of image, so a CISO without the trailer can still turn out to be NKit.
    if (discSize > 515) {
        char mark[4];
        image->clear();
        image->seekg(512);
        image->read(mark, 4);
        if (image->gcount() == 4 && std::memcmp(mark, "NKIT", 4) == 0) info.nkit = true;
    }
    return true;
}

// Gives a phrase without a full stop, because compareWithKnownCopy sets it inside a sentence.
// Three of ten 2097152-byte blocks read "CISO image, 3 of 10 blocks of 2048 KiB stored".
std::string describeDiscImage(const DiscImageInfo& info) {
    std::string text;
    if (info.kind == 1) {
        text = "CISO image";
        if (info.nkit) text += " (NKit)";
        text += ", " + std::to_string(info.presentBlocks) + " of " + std::to_string(info.mapEntries) + " blocks of " +
                std::to_string(info.blockSize / 1024) + " KiB stored";
    } else {
        text = info.nkit ? "ISO image (NKit)" : "ISO image";
    }
    if (!info.crc32.empty()) text += ", made from a dump with CRC32 " + info.crc32;
    if (info.incomplete)
        text +=
            "; INCOMPLETE: " + std::to_string(info.fileSize) + " of " + std::to_string(info.expectedSize) + " bytes";
    return text;
}

std::string paddingFreeCopyNotice(const DiscImageInfo& info) {
    if (info.kind != 1 && !info.nkit) return {};
    const char* format = info.kind == 1 ? (info.nkit ? "CISO (NKit)" : "CISO") : "NKit";
    return std::string("Your copy is a ") + format +
           " file. Those are made by removing the disc's padding, so they can never match the known copy "
           "byte for byte. The launcher checked the file's structure instead and verifies every file it extracts.";
}

// Revision 0 is required as well as a listed id. The row is returned by value, but its digest
// still points into the setting.
std::optional<KnownDisc> findKnownDisc(const DiscHeader& header) {
    if (header.gameId.size() != 6 || header.revision != 0) return std::nullopt;
    for (const KnownDisc& disc : knownDiscs())
        if (header.gameId == disc.gameId) return disc;
    return std::nullopt;
}

bool checkGameId(const DiscHeader& header, std::string& explanation) {
    if (findKnownDisc(header)) return true;
    // Built from the same table that findKnownDisc searches, so a new row shows up in this message
    // by itself.
    std::string list;
    for (const KnownDisc& disc : knownDiscs()) list += std::string("\n  - ") + disc.title + " (" + disc.gameId + ")";
    // The id is six bytes of the user's file, whatever they hold.
    const std::string shownId = printableAscii(header.gameId);
    // Compares the raw id, not the printable one, and only its first three characters; a shorter
    // id is simply unequal.
    if (header.gameId.compare(0, 3, "KRU") == 0) {
        explanation = "This is Zibbet 1 (" + shownId +
                      "). Project Brimwater 2 plays Zibbet 2; Zibbet 1 in VR is Project Brimwater (Brimwater 1).";
    } else {
        explanation = "This isn't a Zibbet 2 disc we know (" + shownId + ", revision " +
                      std::to_string(unsigned(header.revision)) +
                      ").\n\nProject Brimwater 2 needs your own copy of:" + list;
    }
    return false;
}

bool hashDiscImage(const std::filesystem::path& path, std::string& hexDigest, std::string& error,
                   const HashProgress& progress) {
    // Cleared so that a value left by an earlier call is not taken for the reason this open
    // failed.
    errno = 0;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::streamoff end = in ? std::streamoff(in.tellg()) : -1;
    if (!in || end < 0) {
        error = cannotOpenCopyMessage(path);
        return false;
    }
    const uint64_t size = uint64_t(end);
    // The file was opened at its end to learn its size, so reading has to go back to the start.
    in.seekg(0);
    Sha256 hasher;
    std::vector<char> buffer(kHashChunk);
    uint64_t done = 0;
    // Lies outside 0 to 100, so the first chunk is reported even when it rounds down to 0 percent.
    unsigned lastReported = 101;
    while (done < size) {
        if (interruptRequested()) {
            error = "The check of your copy was cancelled.";
            return false;
        }
        // The last chunk is cut to what remains, so a count below `want` means a failed read and
        // not the normal end.
        std::streamsize want = std::streamsize(std::min<uint64_t>(size - done, kHashChunk));
        in.read(buffer.data(), want);
        if (in.gcount() != want) {
            error =
                "Could not read the whole image: it may be damaged, or the drive it is on is returning read errors.";
            return false;
        }
        hasher.update(buffer.data(), size_t(want));
        done += uint64_t(want);
        if (progress) {
            // With 250 chunks, the first gives 0, the second 0 again and is skipped, the third 1.
            // An empty file never gets here, which also avoids dividing by zero.
            unsigned percent = unsigned(done * 100 / size);
            if (percent != lastReported) {
                progress(percent);
                lastReported = percent;
            }
        }
    }
    hexDigest = digestToHex(hasher.finish());
    return true;
}

bool compareWithKnownCopy(const std::filesystem::path& path, std::string& message, const HashProgress& progress,
                          bool* mismatch) {
    // Cleared before any return, so a false result with this still false means the comparison was
    // not possible, failed or was cancelled.
    if (mismatch) *mismatch = false;
    DiscImageInfo info;
    if (!inspectDiscImage(path, info, message)) return false;
    if (info.kind == 1 || info.nkit) {
        message = "This is a " + describeDiscImage(info) +
                  ". CISO and NKit images are made by removing the disc's padding, so they can never match the "
                  "known copy byte for byte.";
        return false;
    }
    DiscHeader header;
    std::string scratch;
    // An unreadable header gives no warning here: its sentence stays in `scratch` and `message` is
    // left alone.
    if (!readDiscHeader(path, header, scratch)) return true;
    // Taken by position, so the USA disc must remain the first row of the table.
    const KnownDisc usa = knownDiscs()[0];
    if (header.gameId != usa.gameId || header.revision != 0 || !usa.sha256Hex) return true;
    std::string found;
    if (!hashDiscImage(path, found, message, progress)) return false;
    const std::string expected = usa.sha256Hex;
    if (found.size() != 64 || found != expected) {
        if (mismatch) *mismatch = true;
        message = std::string("This copy of ") + usa.title +
                  " isn't byte for byte the copy the project tests with.\nExpected: " + expected +
                  "\nFound:    " + found +
                  "\n\nIt may have been damaged while copying (copy it again from your own disc), or it was made "
                  "with a tool that pads the disc differently, which plays the same. You can install it anyway: "
                  "every file is still checked as it is extracted.";
        return false;
    }
    return true;
}

} // namespace zibbet::launcher

#undef BRIMWATER2_REFERENCE_SHA256
