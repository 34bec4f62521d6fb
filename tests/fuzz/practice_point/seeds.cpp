// Writes the seed corpus of the practice-point harness: a whole point of the
// harness's course list, the same cut short, one byte too long, with a
// corrupt header, and a point saved for another course list.
#include <cstdint>
#include <vector>

#include "tests/support/play_data_stream_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

constexpr std::size_t kSlot = 49024;

zbtest::PlayStreamValues harnessStream() {
    zbtest::PlayStreamValues v;
    v.version = '9';
    v.day = 4;
    v.course = 1;
    v.caveId = "tc02";
    const std::size_t lengths[3] = {5, 3, 4};
    for (auto& memory : v.memories)
        for (int k = 0; k < 3; k++) memory[std::size_t(k)].assign(lengths[k], 1);
    v.courses.resize(3);
    v.courses[0] = {3, 1, {}, {0x01}, {0x00}, 1, {}};
    v.courses[1] = {3, 2, {{1, 1}, {0, 0}}, {0x00, 0x01}, {0x00, 0x00, 0x00}, 0, {{1, 1}, {0, 0}}};
    v.courses[2] = {1, 0, {{0, 0}}, {0x00}, {0x00, 0x00}, 0, {{0, 0}}};
    v.money = 2500;
    return v;
}

std::vector<std::uint8_t> padded(std::vector<std::uint8_t> stream) {
    stream.resize(kSlot, 0);
    return stream;
}

} // namespace

ZB_SEED_WRITER(practice_point, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    const std::vector<std::uint8_t> whole = padded(zbtest::writePlayStream(harnessStream()));
    seeds.put("whole", whole);
    seeds.put("cut", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 300));
    std::vector<std::uint8_t> over = whole;
    over.push_back(0);
    seeds.put("one_over", over);
    std::vector<std::uint8_t> corrupt = whole;
    for (std::size_t i = 0; i < 16 && i < corrupt.size(); ++i) corrupt[i] ^= 0x5a;
    seeds.put("corrupt_header", corrupt);
    zbtest::PlayStreamValues other = harnessStream();
    other.courses.pop_back();
    seeds.put("other_courses", padded(zbtest::writePlayStream(other)));
    return 0;
}
