// Writes the seed corpus of the stone-info harness into the folder given as
// the only argument: whole files, a count larger and smaller than the
// entries, a file cut inside an entry, an empty file and garbage tokens.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/enemy_stone_info_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(enemy_stone_info, int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* name, const std::string& data) { std::ofstream(dir / name, std::ios::binary) << data; };
    const std::string whole = enemyStoneInfoText(twoStoneEntries());
    put("two.txt", whole);
    put("none.txt", enemyStoneInfoText({}));
    put("count_over.txt", enemyStoneInfoText(twoStoneEntries(), 200));
    put("count_under.txt", enemyStoneInfoText(twoStoneEntries(), 1));
    put("cut.txt", whole.substr(0, whole.size() * 2 / 3));
    put("empty.txt", "");
    put("garbage.txt", "x y z # 1 2\r\n{}{}\r\n");
    return 0;
}
