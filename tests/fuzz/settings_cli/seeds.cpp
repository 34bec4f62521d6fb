// Seeds of the settings tool harness: each option with its arguments, the
// pack names that would break the file or the document, and a long run of
// triples.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::string cliSeed(char option, std::initializer_list<std::string> args) {
    std::string seed(1, option); // the option by its place in the list
    bool first = true;
    for (const std::string& a : args) {
        if (!first) seed += '\0';
        seed += a;
        first = false;
    }
    return seed;
}

} // namespace

ZB_SEED_WRITER(settings_cli, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    seeds.put("dump", cliSeed(0, {}));
    seeds.put("set", cliSeed(1, {"5", "2", "8", "8", "20", "3", "0", "4"}));
    seeds.put("reset", cliSeed(2, {}));
    seeds.put("install", cliSeed(3, {"/tmp/pack.zip"}));
    seeds.put("activate", cliSeed(4, {"Lush"}));
    seeds.put("activate-line", cliSeed(4, {"Lush\nvr_enabled = 0"}));
    seeds.put("activate-up", cliSeed(4, {"../../etc"}));
    seeds.put("activate-utf8", cliSeed(4, {"caf\xC3\xA9\xFF\xE2\x82"}));
    seeds.put("model", cliSeed(5, {"9", "/tmp/model.zip"}));
    seeds.put("enable", cliSeed(6, {"2", "0"}));
    std::string triples;
    for (int i = 0; i < 5; ++i) triples += std::to_string(i * 2) + std::string(1, '\0') + "1" + '\0' + "3" + '\0';
    seeds.put("triples", std::string(1, 1) + triples);
    return 0;
}
