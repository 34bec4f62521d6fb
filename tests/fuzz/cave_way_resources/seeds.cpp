// Writes the seed corpus of the cave ways' harness: each way's whole texts
// archive, the entrance's with a cap cut short and without its side, the
// hole's cut in half, and the geyser's without its motion list and with a
// platform of bytes that are no platform.
#include <string>
#include <vector>

#include "tests/support/cave_way_files.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::string seed(uint8_t which, const std::vector<uint8_t>& texts) {
    zbfuzz::PartsWriter w;
    w.byte(which).rest(std::string(texts.begin(), texts.end()));
    return w.str();
}

} // namespace

ZB_SEED_WRITER(cave_way_resources, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const zbtest::CaveWayFiles whole;
    folder.put("entrance.bin", seed(0, zbtest::dungeonHoleTextsSzs(whole)));
    folder.put("hole.bin", seed(1, zbtest::dungeonHoleTextsSzs(whole)));
    folder.put("geyser.bin", seed(2, zbtest::kanketusenTextsSzs(whole)));
    zbtest::CaveWayFiles cutCap, noSide, noList, junk;
    cutCap.cap.resize(cutCap.cap.size() / 2);
    noSide.withSide = false;
    noList.withAnimList = false;
    junk.geyserPlatform.assign(64, 0xA5);
    folder.put("entrance-cut-cap.bin", seed(0, zbtest::dungeonHoleTextsSzs(cutCap)));
    folder.put("entrance-no-side.bin", seed(0, zbtest::dungeonHoleTextsSzs(noSide)));
    std::vector<uint8_t> half = zbtest::dungeonHoleTextsSzs(whole);
    half.resize(half.size() / 2);
    folder.put("hole-half.bin", seed(1, half));
    folder.put("geyser-no-list.bin", seed(2, zbtest::kanketusenTextsSzs(noList)));
    folder.put("geyser-junk-platform.bin", seed(2, zbtest::kanketusenTextsSzs(junk)));
    return 0;
}
