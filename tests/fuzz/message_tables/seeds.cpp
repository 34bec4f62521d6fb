// Writes the seed corpus of the message-table harness: a message table with
// tags of every library group and a colour table, each pair also cut short
// and with a damaged byte, and tables with a MID1 of every format.
#include <string>
#include <vector>

#include "tests/support/bmg_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

// The length prefix is how the harness finds where the table ends and the colours begin; it is
// big-endian because the harness assembles it from the highest byte down.
std::vector<uint8_t> pair(const std::vector<uint8_t>& table, const std::vector<uint8_t>& colours) {
    std::vector<uint8_t> out = be32Bytes(uint32_t(table.size()));
    out.insert(out.end(), table.begin(), table.end());
    out.insert(out.end(), colours.begin(), colours.end());
    return out;
}

} // namespace

ZB_SEED_WRITER(message_tables, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    // The two 16-bit values 2 and 6 match positions counted from the "B": B is 0, its NUL 1, "yes"
    // starts at 2, the next NUL is 5, "no" starts at 6. The NULs are added as chars because a
    // literal would end at them.
    const std::string select = messageTag(0xF6, 2, {0, 2, 0, 6}) + "B" + '\0' + "yes" + '\0' + "no";
    BmgWriter tags;
    tags.group(1).encoding(3);
    tags.message("plain \x82\xA0 text\nline two");
    tags.message("a" + select);
    tags.message("b" + messageTag(0xFD, 0) + messageTag(0xFE, 1) + messageTag(0xFF, 4, be32Bytes(3)));
    tags.message("c" + messageTag(0xFC, 0) + "after");
    tags.message("d" + messageTag(0xF7, 0, {0, 1, 0, 1, 0, 2}) + messageTag(0xF8, 0, {0, 1, 0, 3}));
    tags.message("e" + messageTag(0xFA, 1, be32Bytes(0x10002)) + messageTag(0xF9, 0) + messageTag(0xFB, 1, {0, 1}));
    tags.message("f" + messageTag(0xFF, 5, be32Bytes(0x10000)) + messageTag(0xFF, 6, be32Bytes(0x10000)));
    tags.message("g" + messageTag(1, 0, {3, 4}) + messageTag(2, 0) + messageTag(0xFF, 0, {3}));
    const std::vector<uint8_t> table = tags.build();
    // Three entries, while the harness asks for indices 0, 7, 14 up to 294, so only the first
    // lookup falls inside.
    const std::vector<uint8_t> colours = bmcFile({{0, 0, 0, 0}, {255, 0, 0, 255}, {0, 255, 0, 255}});
    const std::vector<uint8_t> whole = pair(table, colours);
    folder.put("tags.bin", whole);
    std::vector<uint8_t> cut = whole;
    // The prefix still gives the full table length; if the cut lands inside the table, the harness
    // clamps the split and the colours are empty.
    cut.resize(whole.size() * 2 / 3);
    folder.put("tags-cut.bin", cut);
    std::vector<uint8_t> bad = whole;
    // Adding 4 skips the prefix, so the split stays right and the damage lands mid-table.
    bad[4 + table.size() / 2] ^= 0x1A;
    folder.put("tags-bad.bin", bad);
    for (uint8_t format = 0; format <= 5; ++format) {
        BmgWriter ids;
        // 0x1234 is made of 0x12 and 0x34, the pair the harness passes to findIndexByMessageID.
        ids.group(2).message("x", 0, 0x12).message("y", 0, 0x1234).ids(format == 2 ? 16 : 0, format);
        folder.put(("ids-" + std::to_string(format) + ".bin").c_str(), pair(ids.build(), {}));
    }
    return 0;
}
