// Fuzz harness for the watch art's reader: every input is one layout archive
// file as the disc holds it (Yaz0 or plain). One the reader takes has every
// named entry read as a texture (header, level-0 image, decode, shrink), each
// entry copied out at exactly its size so a read past it is seen.
#include <cstdint>
#include <vector>

#include "pc_port/watch/watch_art.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    WatchArtArchive archive;
    if (!bw_watch_art_open_archive(std::vector<uint8_t>(data, data + size), archive)) return 0;
    for (const auto& [name, where] : archive.files) {
        if (where.first + where.second > archive.bytes.size()) __builtin_trap();
        const std::vector<uint8_t> entry(archive.bytes.begin() + std::ptrdiff_t(where.first),
                                         archive.bytes.begin() + std::ptrdiff_t(where.first + where.second));
        WatchPicture picture;
        if (bw_watch_art_read_texture(entry.data(), entry.size(), 96, WatchPackUse::ignore, picture) !=
                WatchTextureRead::notFound &&
            picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 4)
            __builtin_trap();
    }
    return 0;
}
