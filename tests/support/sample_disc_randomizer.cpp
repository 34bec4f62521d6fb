#include "tests/support/sample_disc_randomizer.h"

#include <array>
#include <string_view>

#include "tests/support/cave_text_writer.h"
#include "tests/support/course_files.h"
#include "tests/support/sample_disc_pellets.h"

namespace zbtest {

namespace {

constexpr std::array<const char*, kSampleRandomizerCourses> kAreas = {"tutorial", "forest", "yakushima", "last"};

// The pellet kinds' manager ids a generator entry names.
constexpr int kNumberMgrId = 0;
constexpr int kTreasureMgrId = 3;
constexpr int kExplorerMgrId = 4;

struct SurfaceTreasure {
    int mgrId;
    int configIndex;
};

// Each area's surface treasures by config index, in the order of their
// entries: area 0's third (entry 15) is "denchi_1_red", the light treasure
// of the ship's landing place, area 1's first (entry 16) the second globe
// "map02"; the rest distinct treasures no rule names.
const std::vector<SurfaceTreasure> kSurface[kSampleRandomizerCourses] = {
    {{kTreasureMgrId, 20},
     {kTreasureMgrId, 21},
     {kTreasureMgrId, 142},
     {kTreasureMgrId, 22},
     {kTreasureMgrId, 23},
     {kTreasureMgrId, 24},
     {kTreasureMgrId, 25}},
    {{kExplorerMgrId, 11},
     {kTreasureMgrId, 26},
     {kTreasureMgrId, 27},
     {kTreasureMgrId, 28},
     {kTreasureMgrId, 29},
     {kTreasureMgrId, 30},
     {kTreasureMgrId, 31}},
    {{kTreasureMgrId, 32},
     {kTreasureMgrId, 33},
     {kTreasureMgrId, 34},
     {kTreasureMgrId, 35},
     {kTreasureMgrId, 36},
     {kTreasureMgrId, 37},
     {kTreasureMgrId, 38}},
    {{kTreasureMgrId, 39}, {kTreasureMgrId, 40}, {kTreasureMgrId, 41}, {kTreasureMgrId, 42}, {kTreasureMgrId, 43}},
};

// Where an area's surface treasures stand in its "initgen.txt": the first
// treasure entry (the entries before it are number pellets), so that area
// 0's third is entry 15 and area 1's first entry 16.
constexpr int kFirstTreasureEntry[kSampleRandomizerCourses] = {13, 16, 0, 0};

GeneratorRecord numberPelletEntry(int entry) {
    TextFileWriter fields;
    fields.num(0).comment("colour").num(1).comment("value");
    return pellet_generator("pellet " + std::to_string(entry), 0.0f, float(entry) * 10.0f, kNumberMgrId, fields.str());
}

GeneratorRecord treasureEntry(int entry, const SurfaceTreasure& t) {
    TextFileWriter fields;
    fields.num(t.configIndex).comment("config index");
    return pellet_generator("treasure " + std::to_string(entry), 100.0f, float(entry) * 10.0f, t.mgrId, fields.str());
}

std::string initgenText(int area) {
    std::vector<GeneratorRecord> records;
    for (int entry = 0; entry < kFirstTreasureEntry[area]; ++entry) records.push_back(numberPelletEntry(entry));
    for (const SurfaceTreasure& t : kSurface[area]) records.push_back(treasureEntry(int(records.size()), t));
    return generatorFileText("v0.1", records);
}

// Every cave item no rule names is the sample's cup (the catalog's first
// treasure by its config index); the named ones are the explorer items'.
constexpr const char* kPlainItem = "sample_cup";

CaveFloorRec floorBlock(int first, int last, int items) {
    CaveFloorRec floor;
    floor.ints = {{"f000", first}, {"f001", last}};
    for (int i = 0; i < items; ++i) floor.items.push_back({kPlainItem, 1});
    return floor;
}

struct CaveCatalog {
    const char* file;
    int floors;
    int treasures;
};

// The caves by the catalog's order: file, floors, treasures.
constexpr CaveCatalog kCaves[] = {
    {"tutorial_1.txt", 2, 3},   {"tutorial_2.txt", 9, 16},  {"tutorial_3.txt", 8, 15},  {"forest_1.txt", 5, 6},
    {"forest_2.txt", 5, 7},     {"forest_3.txt", 7, 10},    {"forest_4.txt", 7, 15},    {"yakushima_1.txt", 5, 11},
    {"yakushima_2.txt", 6, 14}, {"yakushima_3.txt", 7, 14}, {"yakushima_4.txt", 5, 13}, {"last_1.txt", 10, 17},
    {"last_2.txt", 15, 13},     {"last_3.txt", 14, 21},
};
constexpr int kFinalBossTreasures = 5;

// One block over all floors holding the cave's treasures, but where a rule
// names a place: the first globe is the first item of the first cave's
// second floor; the whistle upgrade rides the creature of the fourth
// yakushima cave's five-floor block; the final boss (whose own table gives
// its five treasures) stands alone on the last cave's last floor.
std::vector<CaveFloorRec> caveBlocks(const CaveCatalog& cave) {
    const std::string_view file = cave.file;
    if (file == "tutorial_1.txt") {
        CaveFloorRec second = floorBlock(1, 1, 0);
        second.items.push_back({"map01", 1});
        return {floorBlock(0, 0, cave.treasures - 1), second};
    }
    if (file == "yakushima_4.txt") {
        CaveFloorRec all = floorBlock(0, cave.floors - 1, cave.treasures - 1);
        all.enemies.push_back({"BlackMan_fue_pullout", 1, 0});
        return {all};
    }
    if (file == "last_3.txt") {
        CaveFloorRec boss = floorBlock(cave.floors - 1, cave.floors - 1, 0);
        boss.enemies.push_back({"BigTreasure", 1, 8});
        return {floorBlock(0, cave.floors - 2, cave.treasures - kFinalBossTreasures), boss};
    }
    return {floorBlock(0, cave.floors - 1, cave.treasures)};
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

} // namespace

std::string sample_randomizer_course_records() {
    std::string out;
    for (const char* area : kAreas)
        out += std::string("name ") + area + " folder user/Tervane/map/" + area + " yovan_folder user/Yovan/map/" +
               area + " end\n0 0 0 0 # day-range files, caves, counter limit\n";
    return out;
}

std::vector<SampleDiscFile> sample_randomizer_files() {
    std::vector<SampleDiscFile> files;
    for (int area = 0; area < kSampleRandomizerCourses; ++area)
        files.push_back(
            {std::string("user/Yovan/map/") + kAreas[size_t(area)] + "/initgen.txt", bytesOf(initgenText(area))});
    for (const CaveCatalog& cave : kCaves)
        files.push_back({std::string("user/Dorrit/mapunits/caveinfo/") + cave.file,
                         bytesOf(writeCaveInfo(cave.floors, caveBlocks(cave)))});
    return files;
}

std::vector<std::string> sample_explorer_item_names() {
    return {"fue_a",     "fue_b",   "fue_wide", "fue_pullout", "light_a", "suit_powerup", "suit_fire",
            "dashboots", "radar_a", "radar_b",  "map01",       "map02",   "key"};
}

} // namespace zbtest
