// Writes the seed corpus of the course's whole map load: each of its files
// whole (the rest whole too), each cut in half, and a route file.
#include <string>
#include <vector>

#include "tests/support/course_map_files.h"
#include "tests/support/fuzz_parts.h"
#include "tests/support/route_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

namespace {

std::string seed(uint8_t which, const std::string& bytes) {
    return zbfuzz::PartsWriter().byte(which).rest(bytes).str();
}

} // namespace

ZB_SEED_WRITER(course_map, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const auto files = zbtest::courseMapFiles("course");
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string whole(files[i].second.begin(), files[i].second.end());
        folder.put(("whole-" + std::to_string(i) + ".bin").c_str(), seed(uint8_t(i), whole));
        folder.put(("half-" + std::to_string(i) + ".bin").c_str(), seed(uint8_t(i), whole.substr(0, whole.size() / 2)));
    }
    zbtest::RouteRecord a, b;
    a.links = {1};
    b.index = 1;
    b.links = {0};
    b.x = 100;
    folder.put("route.bin", seed(uint8_t(files.size()), zbtest::routeFile({a, b})));
    return 0;
}
