// Writes the seed corpus of the skip-list harness into the folder given as
// the only argument: a name length byte, the name, then the list - the two
// switch names the filters ask, prefixes and longer names of items, empty
// items, a lone comma and an empty list.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/skip_list_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(quirks_skip, int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    auto put = [&](const char* file, const std::string& name, const std::string& list) {
        std::ofstream(dir / file, std::ios::binary) << char(name.size()) << name << list;
    };
    put("push.txt", "push", skipList({"push", "pluck"}));
    put("pluck_last.txt", "pluck", skipList({"wave", "dance", "pluck"}));
    put("prefix.txt", "pus", skipList({"push", "pluck"}));
    put("longer.txt", "pushy", skipList({"push"}));
    put("empty_items.txt", "", skipList({"", "push", ""}));
    put("comma.txt", "push", ",");
    put("empty.txt", "push", "");
    put("spaces.txt", "pluck", skipList({"push", " pluck"}));
    return 0;
}
