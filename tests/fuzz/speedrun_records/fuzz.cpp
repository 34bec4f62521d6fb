// Fuzz target of the speedrun's two readers: the input's first byte picks
// the records file's text reader (even) or the practice point's decoder
// (odd), whose buffer is the game's 49,024 bytes or, by the second byte, a
// small one; the rest is the file. Malformed lines are skipped and a wrong
// tag, size or length refused, never a stop or a read out of bounds; what
// the records reader kept writes out and reads back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "pc_port/modes/speedrun.h"
#include "tests/support/fuzz_quiet.h"

namespace {

void records(const std::uint8_t* file, std::size_t size) {
    const SpeedrunRecords read = speedrun_parse_records(reinterpret_cast<const char*>(file), size);
    const std::string once = speedrun_records_text(read);
    const std::string again = speedrun_records_text(speedrun_parse_records(once.data(), once.size()));
    if (again != once) std::abort();
}

void practicePoint(std::uint8_t sizeByte, const std::uint8_t* file, std::size_t size) {
    const int wanted = (sizeByte & 1) ? int(sizeByte >> 1) + 1 : kSpeedrunPracticePointBytes;
    std::vector<std::uint8_t> buffer(std::size_t(wanted), 0);
    if (!speedrun_practice_point_decode(file, size, buffer.data(), wanted)) return;
    // Taken only whole: the file holds the header and at least the payload.
    if (size < 8 + std::size_t(wanted)) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 2) return 0;
    // A copy of exactly the file's bytes, so that a read past them is seen.
    const std::vector<std::uint8_t> file(data + 2, data + size);
    if (data[0] & 1)
        practicePoint(data[1], file.data(), file.size());
    else
        records(file.data(), file.size());
    return 0;
}
