// The sample disc's carry: the ship standing on the first area's course and
// the number pellets its Zibbis take to the Onions. Flat colours each:
//  - the ship: a wide, low box of light grey beside the Onions;
//  - the number pellets "1", "5", "10" and "20": dark red boxes, larger by
//    their value, over one material named as the pellets' paint expects;
//  - the treasures "sample_cup", a bronze box beside the fire treasure bug,
//    which the first area's generators place, and "sample_bell", one like it
//    lying loose in the far corner, for the carry warp to bring to the ship.
#pragma once

#include <string>
#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/route_file_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// The ship's archive, the pellet folder's number pellet archive and the
// course's route the carriers take home, by path below the disc root (the
// pellet kinds' texts archives are the cave's).
std::vector<SampleDiscFile> sample_pellet_files();

// The pellet list's "numberpellet_config.txt": the four values' configs.
std::string sample_number_pellet_configs();

// The pellet list's "zudarur_config.txt": the two treasures' configs, then
// the battle's three marbles (kSampleTreasureCount in all).
inline constexpr int kSampleTreasureCount = 5;
std::string sample_treasure_configs();

// A treasure's config name and where its model is (the archive below the
// language's pellet folder, the model's name in it).
struct SampleTreasureLook {
    std::string name;
    std::string archive;
    std::string model;
    // One of a kind ("unique" "yes"): the course counts it when it comes
    // aboard, and the first counted is the course's first recovery.
    bool unique = false;
};
// The sample's look under another name.
SampleTreasureLook sample_treasure_look(const std::string& name);
// The same list with more treasures after the disc's own, and an explorer
// item list ("item_config.txt") of such looks.
std::string sample_treasure_configs(const std::vector<SampleTreasureLook>& more);
std::string sample_item_configs(const std::vector<SampleTreasureLook>& looks);

// A treasure of the sample's look after the disc's own, at `place` (from 0)
// of the treasure list, named by its number: "sample_treasure_005" (the
// game's names would clash with the disc's: a config is found by how its
// name begins, and the disc's marbles begin as three of the game's
// treasures do).
SampleTreasureLook sample_numbered_treasure(int place);

// The pellet lists' archive of the disc's language and its path: the number
// pellets', the treasures' (the disc's own, then `moreTreasures`), the
// berries' and the explorer items' configs, the carcasses' list empty.
inline constexpr const char* kPelletListPath = "user/Yovan/Pellet/us/pelletlist_us.szs";
std::vector<uint8_t> sample_pellet_list(const std::vector<SampleTreasureLook>& moreTreasures = {},
                                        const std::vector<SampleTreasureLook>& items = {});

// A pellet generator's entry at (x, z): the kind manager's id, no turn, the
// entry's own version, then the kind's own fields (`fields`, as its
// generator read takes them) and the object's empty parameter list.
GeneratorRecord pellet_generator(const std::string& name, float x, float z, int mgrId, const std::string& fields);

// A treasure's entry at (x, z): the treasure list's config at `configIndex`
// (from 0).
GeneratorRecord treasure_generator(const std::string& name, float x, float z, int configIndex);

// The course generators' entry of the ship, and of the treasure.
GeneratorRecord sample_ship_generator();

// The course's route, which carriers follow home: from beside the ship
// (waypoint 0, the one the ship takes as its own) west, passing in front of
// the Yellow Onion, to the Red Onion (sample_onions). Each waypoint is
// kSampleRouteWidth wide.
inline constexpr float kSampleRouteWidth = 30.0f;
inline constexpr const char* kSampleRoutePath = "user/Yovan/map/tutorial/route.txt";
std::vector<RouteRecord> sample_course_route();
GeneratorRecord sample_treasure_generator();
GeneratorRecord sample_loose_treasure_generator();

namespace sample_colours {
inline constexpr Rgb kShip = {200, 200, 210};
inline constexpr Rgb kNumberPellet = {150, 0, 0};
inline constexpr Rgb kTreasure = {180, 120, 40};
} // namespace sample_colours

// Where the ship stands on the course (x, z; on the ground): right of the
// Onions, so that a pellet beside it has a way to go to the Red Onion.
namespace sample_ship {
inline constexpr float kAt[2] = {120, 0};
} // namespace sample_ship

// Where the treasure lies (x, z): beside the fire treasure bug
// (sample_disc_families.h), which carries a free treasure off.
namespace sample_treasure {
inline constexpr float kAt[2] = {-170, 150};
inline constexpr int kMoney = 10;   // each treasure's value
inline constexpr int kCarriers = 2; // the fewest Zibbis that lift one
} // namespace sample_treasure

// Where the loose treasure lies (x, z): in the corner away from the
// creatures, the Onions and the squads' walks, out of the bugs' reach.
namespace sample_loose_treasure {
inline constexpr float kAt[2] = {320, -320};
} // namespace sample_loose_treasure

} // namespace zbtest
