// Writes the seed corpus of the game message harness: a table whose messages
// carry every game tag (buttons, colours, page ends, speeds, voices,
// spacings, scales, ruby, selects and inserts) with a colour table, the pair
// cut short and damaged, and messages at the line and page limits.
#include <string>
#include <vector>

#include "tests/support/bmg_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

std::vector<uint8_t> gamePair(const std::vector<uint8_t>& table, const std::vector<uint8_t>& colours) {
    std::vector<uint8_t> out = be32Bytes(uint32_t(table.size()));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), colours.begin(), colours.end());
    return out;
}

} // namespace

ZB_SEED_WRITER(game_messages, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    BmgWriter w;
    w.group(1).encoding(1);
    w.message("a" + messageTag(0, 0, {3}) + "b" + messageTag(0, 0, {9}) + "\nline");
    w.message(messageTag(0xFF, 0, {2}) + "red" + messageTag(1, 0, {1, 2}) + "pair" + messageTag(0xFF, 0, {0}));
    w.message("one" + messageTag(2, 0) + "\ntwo" + messageTag(2, 1, {5}) + "fast" + messageTag(2, 2, {1}));
    w.message(messageTag(3, 1, {3}) + messageTag(3, 3, {250}) + "x\ny" + messageTag(3, 5, {0, 150}) +
              messageTag(3, 7, {0, 50}) + messageTag(0xFF, 1, {0, 120}) + "z" + messageTag(3, 0) + messageTag(3, 2));
    w.message("base" + messageTag(0xFF, 2, {2, 'r', 'u', 'b', 'y'}) + "kj");
    w.message("q" + messageTag(0xF6, 2, {0, 2, 0, 6}) + "B" + '\0' + "yes" + '\0' + "no");
    w.message("w" + messageTag(0xFE, 0) + messageTag(0xFF, 4, be32Bytes(7)) + messageTag(0xFD, 0));
    const std::vector<uint8_t> table = w.build();
    const std::vector<uint8_t> colours = bmcFile({{0, 0, 0, 0}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}});
    const std::vector<uint8_t> whole = gamePair(table, colours);
    folder.put("tags.bin", whole);
    std::vector<uint8_t> cut = whole;
    cut.resize(whole.size() * 3 / 4);
    folder.put("tags-cut.bin", cut);
    std::vector<uint8_t> bad = whole;
    bad[4 + table.size() * 2 / 3] ^= 0x5A;
    folder.put("tags-bad.bin", bad);
    std::string lines, pages;
    for (int i = 0; i < 63; ++i) lines += "l\n";
    for (int i = 0; i < 10; ++i) pages += "p" + messageTag(2, 0) + "\n";
    folder.put("limits.bin", gamePair(BmgWriter().group(2).message(lines).message(pages).build(), colours));
    return 0;
}
