// Writes the seed corpus of the Yay0 harness into the folder given as the
// only argument.
#include <string>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/yaz_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

// Stores five streams: three built token by token, and a compressed text of repetitive lines, once
// whole and once without its last 30 bytes.
ZB_SEED_WRITER(szp_decode, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) { folder.put(name, bytes); };
    put("short.szp", Yay0Writer().literals("abc").ref(3, 7).finish());
    // A reference longer than its distance repeats its own output: ref(2, 18) extends "ab" to 20
    // bytes.
    put("long-ref.szp", Yay0Writer().literals("ab").ref(2, 18).ref(1, 273).literals("xyz").finish());
    std::string text;
    for (int i = 0; i < 300; ++i) text += "treasure " + std::to_string(i % 23) + " onion\n";
    const std::vector<uint8_t> packed = yay0_compress(std::vector<uint8_t>(text.begin(), text.end()));
    put("text.szp", packed);
    std::vector<uint8_t> cut = packed;
    cut.resize(cut.size() - 30);
    put("cut.szp", cut);
    // Distance 2 after one byte points before the output's start.
    put("bad-ref.szp", Yay0Writer().literal('a').ref(2, 3).finish());
    return 0;
}
