// Writes the seed corpus of the Yaz0 harness into the folder given as the
// only argument: streams of literals and references in both encodings, runs
// across the streamed decoder's refill, a compressed text, and broken ones.
#include <string>
#include <vector>

#include "tests/support/seed_folder.h"
#include "tests/support/yaz_writer.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(szs_decode, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    auto put = [&](const char* name, const std::vector<uint8_t>& bytes) { folder.put(name, bytes); };
    put("short.szs", Yaz0Writer().literals("abc").ref(3, 7).finish());
    put("long-ref.szs", Yaz0Writer().literals("ab").ref(2, 18).ref(1, 273).finish());
    Yaz0Writer refill;
    for (int i = 0; i < 880; ++i) refill.literal(uint8_t(i * 13));
    refill.ref(400, 273).ref(1, 100).literals("tail").ref(4096, 17);
    put("refill.szs", refill.finish());
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "Zibbi " + std::to_string(i % 17) + " carries pellet " + std::to_string(i % 5) + "\n";
    put("text.szs", yaz0_compress(std::vector<uint8_t>(text.begin(), text.end())));
    put("bad-ref.szs", Yaz0Writer().literals("ab").ref(3, 3).finish());
    std::vector<uint8_t> cut = yaz0_compress(std::vector<uint8_t>(text.begin(), text.end()));
    cut.resize(cut.size() / 2);
    put("cut.szs", cut);
    put("header-only.szs", Yaz0Writer().finish(100));
    return 0;
}
