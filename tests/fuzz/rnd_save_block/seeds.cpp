// Writes the seed corpus of the randomizer's save block harness: a block of
// a randomized run, one with high flag bits, one of another version, a short
// one, and seed texts (one with a byte above 0x7f among its digits).
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(rnd_save_block, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    std::string block("SRN2\0\0\0\x01\0\0\x08\x15\0\x03\0\x01\x01\x23\x45\x67\x89\xAB\xCD\xEF", 24);
    block += std::string(36, '\0');
    folder.put("run.bin", block);
    std::string high = block;
    high[8] = '\x7f';
    folder.put("high-flags.bin", high);
    std::string version = block;
    version[7] = '\x02';
    folder.put("other-version.bin", version);
    folder.put("short.bin", block.substr(0, 59));
    folder.put("seed-text.txt", "0123-4567-89ab-CDEF");
    folder.put("high-blank-text.txt", "0123\2404567-89ab-CDEF");
    folder.put("hashed-text.txt", "Zibbet \xc3\xa9 seed");
    return 0;
}
