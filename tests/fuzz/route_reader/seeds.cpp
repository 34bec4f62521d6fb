// Writes the seed corpus of the route harness into the folder given as the
// only argument: a small network with links both ways, a one-way drop, an
// empty route, and files cut short, with too many links, a link to an unknown
// waypoint, a negative count, two waypoints on one spot, a ninth backward
// link and a count line zeroed.
#include <string>
#include <vector>

#include "tests/support/route_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(route_reader, int argc, char** argv) {
    SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    auto put = [&](const char* name, const std::string& bytes) { seeds.put(name, bytes); };
    const std::string net = routeFile(
        {{0, {1, 2}, 0, 0, 0, 20}, {1, {0, 2}, 100, 0, 0, 15}, {2, {3}, 100, 0, 100, 10}, {3, {}, 0, -40, 100, 10}});
    put("network.txt", net);
    put("empty.txt", routeFile({}));
    put("cut.txt", net.substr(0, net.size() / 2));
    put("nine_links.txt", routeFile({{0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0}}));
    put("unknown_link.txt", routeFile({{0, {7}, 0, 0, 0}}));
    put("negative.txt", "-3 \t# numWayPoints\r\n");
    put("same_spot.txt", routeFile({{0, {1}, 5, 0, 5}, {1, {0}, 5, 0, 5}}));
    std::vector<RouteRecord> star = {{0, {}, 0, 0, 0}};
    for (int i = 1; i <= 9; ++i) star.push_back({i, {0}, float(i * 10), 0, 0});
    put("ninth_back_link.txt", routeFile(star));
    // The count line damaged down: records past the count.
    put("count_zeroed.txt", "0" + net.substr(1));
    return 0;
}
