// Writes the seed corpus of the play-data stream harness: a current and a
// version-3 stream of the harness's course list, each in binary behind both
// bound modes, and a stream saved for another course list; each behind the
// mode byte the harness reads first.
#include <cstdint>
#include <vector>

#include "tests/support/play_data_stream_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

zbtest::PlayStreamValues harnessStream(char version) {
    zbtest::PlayStreamValues v;
    v.version = version;
    v.day = 4;
    v.course = 1;
    v.caveId = "tc02";
    v.squad[3] = 12;
    v.stock[0] = 40;
    const std::size_t lengths[3] = {5, 3, 4};
    for (auto& memory : v.memories)
        for (int k = 0; k < 3; k++) memory[std::size_t(k)].assign(lengths[k], 2);
    v.courses.resize(3);
    v.courses[0] = {3, 1, {}, {0x01}, {0x00}, 1, {}};
    v.courses[1] = {3, 2, {{1, 1}, {0, 0}}, {0x00, 0x01}, {0x00, 0x00, 0x00}, 0, {{1, 1}, {0, 0}}};
    v.courses[2] = {1, 0, {{0, 0}}, {0x00}, {0x00, 0x00}, 0, {{0, 0}}};
    v.money = 1200;
    v.births[6] = 3;
    v.deaths[9] = 2;
    v.findItemFlags = {0x01};
    return v;
}

std::vector<std::uint8_t> withMode(std::uint8_t mode, const std::vector<std::uint8_t>& stream) {
    return zbtest::behindHarnessBytes({mode}, stream);
}

} // namespace

ZB_SEED_WRITER(play_data_stream, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    const auto current = zbtest::writePlayStream(harnessStream('9'));
    const auto old = zbtest::writePlayStream(harnessStream('3'));
    zbtest::PlayStreamValues other = harnessStream('9');
    other.courses.pop_back();
    seeds.put("current_slot", withMode(0, current));
    seeds.put("current_cut", withMode(2, current));
    seeds.put("version3_cut", withMode(2, old));
    seeds.put("other_courses", withMode(0, zbtest::writePlayStream(other)));
    seeds.put("text_of_binary", withMode(1, current));
    return 0;
}
