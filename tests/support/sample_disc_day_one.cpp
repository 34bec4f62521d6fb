#include "tests/support/sample_disc_day_one.h"

#include <algorithm>
#include <string>

#include "tests/support/collision_files.h"
#include "tests/support/course_files.h"
#include "tests/support/course_map_files.h"
#include "tests/support/down_floor_files.h"
#include "tests/support/movie_list_text.h"
#include "tests/support/onyon_entry_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_areas.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_movie.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_pellets.h"
#include "tests/support/sample_disc_work_items_b.h"

namespace zbtest {

namespace {

// The Zibbet's colour index of the red ones (the Onions' order: blue, red,
// yellow).
constexpr int kRedColour = 1;

// The red Onion as a new file finds it, asleep at its place: the course's
// own entry is the booted Onion, born only once the play data holds its
// container.
GeneratorRecord sleeping_red_onion() {
    const OnyonEntry entry{kRedColour, /*afterBoot=*/false, /*withFlag=*/true};
    return item_generator("sleeping red onyon", "onyn", sample_onions::kAt[kRedColour][0],
                          sample_onions::kAt[kRedColour][1], onyonEntryText(entry));
}

// The paper bag, a down floor of the bag's kind.
GeneratorRecord paper_bag() {
    constexpr int kPaperBagKind = 2;
    return item_generator("paper bag", "dwfl", sample_day_one::kBagAt[0], sample_day_one::kBagAt[1],
                          downFloorEntryText(sample_day_one::kBagWeight, kPaperBagKind));
}

std::vector<uint8_t> day_one_route() {
    const std::string text = routeFile(sample_day_one_route());
    return {text.begin(), text.end()};
}

// The down floors' folder: every kind the bag's box, its top walkable; the
// plain kind in its own colour.
void add_down_floor_folder(std::vector<SampleDiscFile>& files) {
    DownFloorFiles floors;
    floors.model = box_model(sample_day_one::kBagColour, sample_day_one::kBagSide, sample_day_one::kBagHeight);
    floors.plainModel = sample_plain_down_floor_model();
    floors.platformSides.fill(sample_day_one::kBagSide);
    floors.platformHeight = sample_day_one::kBagHeight;
    writeDownFloorFolder(
        [&files](const std::string& path, std::vector<uint8_t> bytes) {
            files.push_back({path, std::move(bytes)});
        },
        floors);
}

// Day 1's own treasure: the config after the disc's own treasures.
GeneratorRecord own_treasure() {
    return treasure_generator(sample_day_one::kOwnTreasure, sample_day_one::kOwnTreasureAt[0],
                              sample_day_one::kOwnTreasureAt[1], kSampleTreasureCount);
}

// The course's ground grid: the drawn ground's square and, far off, the
// island of ground the second captain stands on once the opening scene is
// over. Everything else keeps falling off the ground's edges as before.
std::vector<uint8_t> ground_with_island() {
    const float half = sample_course_look().half, island = sample_day_one::kIslandHalf;
    const float ix = sample_day_one::kIslandAt[0], iz = sample_day_one::kIslandAt[1];
    coll::GridFile g;
    g.vertices = {{-half, 0, -half},
                  {half, 0, -half},
                  {-half, 0, half},
                  {half, 0, half},
                  {ix - island, 0, iz - island},
                  {ix + island, 0, iz - island},
                  {ix - island, 0, iz + island},
                  {ix + island, 0, iz + island}};
    g.triangles = {coll::triangle(g.vertices, 0, 1, 2), coll::triangle(g.vertices, 1, 3, 2),
                   coll::triangle(g.vertices, 4, 5, 6), coll::triangle(g.vertices, 5, 7, 6)};
    g.min = {std::min(-half, ix - island), -10, std::min(-half, iz - island)};
    g.max = {std::max(half, ix + island), 10, std::max(half, iz + island)};
    g.cellsX = g.cellsZ = 1;
    g.cells = {{0, 1, 2, 3}};
    return coll::writeGrid(g);
}

std::vector<uint8_t> generator_bytes(const std::vector<GeneratorRecord>& records) {
    const std::string text = generatorFileText("v0.1", records);
    return {text.begin(), text.end()};
}

// The shared disc's list, then the first day's cutscenes and the next
// day's.
std::string day_one_movie_list(bool withFirstRecovery) {
    std::vector<MovieRecord> records = sample_start_movies();
    for (const char* folder : sample_day_one::kCutscenes) records.push_back(sample_unscripted_record(folder));
    for (const char* folder : sample_day_one::kNextDayCutscenes) records.push_back(sample_unscripted_record(folder));
    if (withFirstRecovery) records.push_back(sample_unscripted_record(sample_day_one::kFirstRecovery));
    return movieListText(records);
}

} // namespace

GeneratorRecord zibbi_group_generator(const std::string& name, int colour, int count, const float (&at)[2],
                                      ZibbiGroupLife life) {
    GeneratorRecord g;
    g.kind = "zibi";
    g.payloadVersion = "0001";
    g.name = name;
    g.position[0] = at[0];
    g.position[2] = at[1];
    g.params = ParamTextWriter()
                   .begin("object type")
                   .entry("p000", 4, std::to_string(colour), "colour")
                   .entry("p001", 4, std::to_string(count), "count")
                   .entry("p002", 4, life == ZibbiGroupLife::Wild ? "1" : "0", "wild (1=yes)")
                   .end()
                   .str();
    return g;
}

GeneratorRecord wild_zibbi_generator(const std::string& name, int colour, int count, const float (&at)[2]) {
    return zibbi_group_generator(name, colour, count, at, ZibbiGroupLife::Wild);
}

std::vector<RouteRecord> sample_day_one_route() {
    std::vector<RouteRecord> route = sample_course_route();
    route.push_back({sample_day_one::kBagWayPoint,
                     {},
                     sample_day_one::kBagAt[0],
                     0.0f,
                     sample_day_one::kBagAt[1],
                     kSampleRouteWidth});
    return route;
}

// The Dwarf Spottle's enemy type.
constexpr int kKoderedeType = 1;

SampleTreasureLook sample_day_one_treasure_look() {
    SampleTreasureLook look = sample_treasure_look(sample_day_one::kOwnTreasure);
    look.unique = true;
    return look;
}

std::vector<SampleDiscFile> sample_day_one_files() {
    const std::string movies = day_one_movie_list(false);
    std::vector<SampleDiscFile> files = {
        {std::string("user/Yovan/map/tutorial/nonloop/") + sample_day_one::kOneOffFile,
         generator_bytes(
             {wild_zibbi_generator("wild reds", kRedColour, sample_day_one::kWildReds, sample_day_one::kWildRedsAt),
              sleeping_red_onion(), paper_bag(), own_treasure(),
              enemy_generator("first dwarf spottle", kKoderedeType, sample_day_one::kFirstSpottleAt[0],
                              sample_day_one::kFirstSpottleAt[1], 0.0f)})},
        {kSampleRoutePath, day_one_route()},
        {kPelletListPath, sample_pellet_list({sample_day_one_treasure_look()})},
        {kSampleMovieListPath, {movies.begin(), movies.end()}}};
    add_down_floor_folder(files);
    for (const char* folder : sample_day_one::kCutscenes) files.push_back(sample_contentless_scene_file(folder));
    for (const char* folder : sample_day_one::kNextDayCutscenes) files.push_back(sample_contentless_scene_file(folder));
    // The first recovery is listed only where a run lays its own list over
    // (listed on the shared disc it would end every test boot's day at its
    // first treasure); its archive is on the disc for that list.
    files.push_back(sample_contentless_scene_file(sample_day_one::kFirstRecovery));
    return files;
}

SampleDiscFile sample_day_one_movies_with_first_recovery() {
    const std::string movies = day_one_movie_list(true);
    return {kSampleMovieListPath, {movies.begin(), movies.end()}};
}

SampleDiscFile sample_day_one_first_visit() {
    constexpr int kNumberPelletMgr = 0, kRed = 0, kOne = 1;
    TextFileWriter fields;
    fields.num(kRed).comment("colour");
    fields.num(kOne).comment("value");
    return {
        "user/Yovan/map/tutorial/initgen.txt",
        generator_bytes({pellet_generator("first visit pellet", sample_day_one::kFirstVisitPelletAt[0],
                                          sample_day_one::kFirstVisitPelletAt[1], kNumberPelletMgr, fields.str())})};
}

SampleDiscFile sample_day_one_island() {
    RarcWriter texts("texts");
    texts.root().file("grid.bin", ground_with_island());
    texts.root().file("waterbox.txt", writeWaterBoxes(sample_course_look().waterBoxes));
    return {std::string(kAreaMapFolders[0]) + "/texts.szs", yaz0_compress(texts.build())};
}

} // namespace zbtest
