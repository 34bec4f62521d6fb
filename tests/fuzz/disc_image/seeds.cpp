// Writes the seed corpus of the disc-image harness into the folder given as
// the only argument: small plain images with a nested file table, the same
// disc as CISO files (complete, with the NKit trailer, cut short), and a few
// damaged ones.
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "tests/support/disc_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(disc_image, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) { folder.put(name, bytes); };

    DiscBuilder disc;
    disc.fstAt(0x440)
        .file("gameConfig.ini", "[game]\n")
        .enter("user")
        .enter("\x83\x65\x83\x58\x83\x67")
        .file("a.szs", std::string(300, 'a'))
        .leave()
        .file("b.bin", "")
        .leave()
        .file("c.bin", std::string(40, 'c'));
    const std::vector<uint8_t> plain = disc.image();
    put("plain.iso", plain);

    std::vector<uint8_t> nkit = plain;
    nkit.resize(std::max<size_t>(nkit.size(), 1024), 0);
    std::memcpy(&nkit[512], "NKIT", 4);
    put("plain-nkit.iso", nkit);

    std::vector<uint8_t> ciso = Ciso::fromDisc(plain, 2048);
    put("disc.ciso", ciso);
    std::vector<uint8_t> trailer = ciso;
    Ciso::appendNkitTrailer(trailer, 0x000ABC01);
    put("disc-nkit.ciso", trailer);
    std::vector<uint8_t> cut = ciso;
    cut.resize(cut.size() - 700);
    put("disc-cut.ciso", cut);

    FstTable damaged = disc.table();
    damaged.entries[2].b = 2; // a folder that ends at itself
    put("bad-dir.iso", disc.image(damaged));
    DiscBuilder unsafe;
    unsafe.fstAt(0x440).enter("d").file("..", "x").file("a:b", "y").leave();
    put("unsafe.iso", unsafe.image());
    put("tiny.iso", {'K', 'R', 'W'});
    return 0;
}
