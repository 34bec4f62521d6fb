// Writes the seed corpus of the achievements file's harness: the game's own
// file, one cut in a line, one with CR LF ends, one with a line past the
// reader's 64-byte buffer, and ids out of range, signed and mixed with text.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(achievements_file, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    const std::string file = "# Sapphel (Zibbet 2) achievements (unlocked ids)\n0\n1\n5\n9\n16\n";
    seeds.put("game_file", file);
    seeds.put("cut", file.substr(0, 55));
    std::string crlf;
    for (char c : file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    seeds.put("crlf", crlf);
    seeds.put("long_line", "# " + std::string(100, 'x') + "12\n" + std::string(80, '7') + "\n3\n");
    seeds.put("odd_ids", "#5\n3\n17\n-1\n+4\n 6 \n0x8\n99999999999999999999\n2abc\n\n");
    return 0;
}
