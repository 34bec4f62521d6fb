// Writes the seed corpus of the generator-entry harness from the entries'
// layouts: an item entry of each version in both forms, pellet entries of a
// present and a missing manager, Zibbi groups in both forms, sprout records
// of known and unknown colours and stages, and cut ones of each.
#include <string>
#include <vector>

#include "tests/support/be_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

constexpr uint8_t kItem = 0, kPellet = 1, kZibbi = 2, kSprouts = 3;
constexpr uint8_t kCompact = 0x40, kText = 0x80;

std::vector<uint8_t> with(uint8_t selector, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out{selector};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}
std::vector<uint8_t> text(uint8_t selector, const std::string& body) {
    return with(uint8_t(selector | kText), std::vector<uint8_t>(body.begin(), body.end()));
}
// A four-character code in the binary form: last character first.
void code(BeWriter& w, const char* four) {
    for (int i = 3; i >= 0; --i) w.u8(uint8_t(four[i]));
}
std::vector<uint8_t> cut(std::vector<uint8_t> bytes, size_t keep) {
    bytes.resize(keep);
    return bytes;
}

} // namespace

ZB_SEED_WRITER(gen_entries, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    for (uint8_t version = 0; version < 3; ++version) {
        BeWriter w;
        code(w, "zbhd");
        w.f32(0).f32(90).f32(0);
        if (version == 2) code(w, "0000");
        const std::string name = "item_v" + std::to_string(version);
        folder.put((name + "_compact.bin").c_str(), with(uint8_t(kItem | version << 2 | kCompact), w.data()));
        folder.put((name + "_cut.bin").c_str(), cut(with(uint8_t(kItem | version << 2 | kCompact), w.data()), 7));
    }
    folder.put("item_text.bin",
               text(uint8_t(kItem | 2 << 2), "{zbhd} 0.0 45.0 0.0 {0000}\r\n# object type\r\n{\r\n\t{_eof} \r\n}\r\n"));
    folder.put("item_unknown.bin", text(kItem, "{zzzz} 0 0 0\r\n"));
    BeWriter treasure;
    treasure.u8(3).f32(0).f32(0).f32(0);
    code(treasure, "0000");
    treasure.u16(1);
    folder.put("pellet_treasure.bin", with(uint8_t(kPellet | kCompact), treasure.data()));
    folder.put("pellet_cut.bin", cut(with(uint8_t(kPellet | kCompact), treasure.data()), 9));
    folder.put("pellet_text.bin", text(kPellet, "4 0 0 0 {0000} 0\r\n# object type\r\n{\r\n\t{_eof} \r\n}\r\n"));
    folder.put("pellet_missing.bin", with(uint8_t(kPellet | kCompact), {9, 0, 0}));
    folder.put("zibbi_compact.bin", with(uint8_t(kZibbi | kCompact), {2}));
    folder.put("zibbi_text.bin", text(kZibbi,
                                      "# object type\r\n{\r\n\t{p000} 4 7 \r\n\t{p001} 4 2000000000 \r\n"
                                      "\t{p002} 4 1 \r\n\t{_eof} \r\n}\r\n"));
    BeWriter records;
    for (uint8_t byte : {0x00, 0x24, 0x05, 0x30, 0x12}) records.u8(byte).f32(1).f32(2).f32(3);
    folder.put("sprouts.bin", with(kSprouts, records.data()));
    folder.put("sprouts_cut.bin", cut(with(kSprouts, records.data()), 20));
    return 0;
}
