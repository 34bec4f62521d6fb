// Writes the seed corpus of the archive harness into the folder given as the
// only argument: archives with nested folders, "." and ".." entries, a
// compressed member, an empty one, and damaged copies.
#include <string>
#include <vector>

#include "tests/support/rarc_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/yaz_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(rarc_mount, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) { folder.put(name, bytes); };
    RarcWriter w("arc");
    w.dot_entries = true;
    w.root().file("top.txt", "top");
    auto& d = w.root().dir("Model", "MODE");
    d.file("body.bmd", std::string(200, 'b'));
    d.file("pack.szs", Yaz0Writer().literals("packed").ref(6, 30).finish(), 0x05);
    d.dir("tex", "TEX ").file("a.bti", "TIMG");
    const std::vector<uint8_t> good = w.build();
    put("nested.arc", good);

    RarcWriter plain("plain");
    plain.root().file("only", "x");
    put("plain.arc", plain.build());
    put("empty.arc", RarcWriter("e").build());

    std::vector<uint8_t> cut = good;
    cut.resize(cut.size() - 16);
    put("cut.arc", cut);
    std::vector<uint8_t> bad = good;
    bad[w.layout().nodes + 27] = 0xFF; // a node's entry range
    put("bad-node.arc", bad);
    return 0;
}
