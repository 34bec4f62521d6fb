// Writes the seed corpus of the key-file harness: a file as the launcher
// saves it, lines with unknown actions and codes out of range, numbers past
// a long's range, and text that stops the reader part way.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(key_file, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    std::string saved;
    for (int a = 0; a < 24; ++a) saved += std::to_string(a) + " " + std::to_string(4 + a * 3) + "\n";
    seeds.put("saved", saved);
    seeds.put("out-of-range", "-1 5\n0 521\n1 -3\n2 520\n3 512\n99999 4\n");
    seeds.put("huge-numbers", "99999999999999999999999 4\n0 99999999999999999999999\n1 7\n");
    seeds.put("stops", "0 4\n1 x\n2 6\n");
    seeds.put("crlf-blanks", "  0\t4\r\n\r\n1   5\r\n");
    seeds.put("empty", "");
    return 0;
}
