// Writes the seed corpus of the challenge records' harness: a version-2 and
// a version-1 stream, one cut inside the stages, a challenge copy, and the
// binary stream read as text; each behind the two bytes the harness reads
// first.
#include <cstdint>
#include <vector>

#include "tests/support/challenge_records_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::vector<std::uint8_t> withModes(std::uint8_t mode, std::uint8_t copy, const std::vector<std::uint8_t>& stream) {
    return zbtest::behindHarnessBytes({mode, copy}, stream);
}

} // namespace

ZB_SEED_WRITER(challenge_records, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    const auto current = zbtest::writeRecordsStream(zbtest::everyRecord(2));
    const auto old = zbtest::writeRecordsStream(zbtest::everyRecord(1));
    seeds.put("version2", withModes(0, 0, current));
    seeds.put("version1", withModes(0, 0, old));
    seeds.put("cut_in_stages", withModes(0, 0, std::vector<std::uint8_t>(current.begin(), current.begin() + 600)));
    // The copy is the marks byte and the stages: the stream's tail.
    seeds.put("challenge_copy", withModes(0, 1, std::vector<std::uint8_t>(current.begin() + 389, current.end())));
    seeds.put("text_of_binary", withModes(1, 0, current));
    return 0;
}
