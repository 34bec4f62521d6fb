// Writes the seed corpus of the card-folder harness: card folders with sound
// files and status records (laid out field by field, little-endian), records
// cut short or grown, names at and past the 32-byte limit, and scripts that
// use every call.
#include <string>

#include "tests/support/be_writer.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using zbfuzz::PartsWriter;

namespace {

std::string record(const std::string& name, uint32_t length) {
    zbtest::LeWriter b;
    b.text(name, 31).u8(0).u32(length).u32(0x2A000000).text("KRWP", 4).text("5Q", 2);
    b.u8(2).u8(0).u32(0x40).u16(5).u16(3).u32(0x1000);
    b.fill(44, 0xEE).u32(length);
    return b.str();
}

std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char(i * 7 + 1);
    return s;
}

// The script that runs every call once over the first files.
void everyCall(PartsWriter& w) {
    w.byte(0);
    w.byte(1).byte(0);
    w.byte(2).byte(0).u16(4).u16(60);
    w.byte(3).part("zibbet2.sav");
    w.byte(4).byte(0).u16(100).part(pattern(300));
    w.byte(5).byte(1).part(record("ignored", 5));
    w.byte(6).byte(1).part("renamed");
    w.byte(8).part("new file").u16(8192);
    w.byte(7).byte(0);
    w.byte(9);
}

} // namespace

ZB_SEED_WRITER(card_folder, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    {
        PartsWriter w;
        w.byte(2);
        w.part("zibbet2.sav").part(pattern(512)).byte(1).part(record("zibbet2.sav", 512));
        w.part("options").part(pattern(64)).byte(0);
        everyCall(w);
        seeds.put("two-files", w.str());
    }
    {
        PartsWriter w;
        w.byte(3);
        w.part("short-record").part(pattern(40)).byte(1).part(record("short-record", 40).substr(0, 60));
        w.part("long-record").part(pattern(10)).byte(1).part(record("long-record", 9999) + "extra");
        w.part("no-game-code").part("").byte(1).part(std::string(108, '\0'));
        everyCall(w);
        seeds.put("odd-records", w.str());
    }
    {
        PartsWriter w;
        const std::string name32(32, 'n'), name40(40, 'm');
        w.byte(2);
        w.part(name32).part(pattern(100)).byte(1).part(record(name32, 100));
        w.part(name40).part(pattern(8)).byte(0);
        w.byte(3).part(name40);
        w.byte(8).part(std::string(31, 'c')).u16(1);
        w.byte(8).part(name32).u16(1);
        w.byte(6).byte(0).part(std::string("a\\b/c"));
        w.byte(0);
        seeds.put("long-names", w.str());
    }
    {
        PartsWriter w;
        w.byte(1).part("empty").part("").byte(0);
        w.byte(2).byte(0).u16(0).u16(1);
        w.byte(4).byte(0).u16(4000).part("tail");
        w.byte(2).byte(0).u16(3990).u16(14);
        seeds.put("grow-empty", w.str());
    }
    return 0;
}
