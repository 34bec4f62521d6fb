#include "tests/support/sample_disc_areas.h"

#include <string>

#include "tests/support/course_files.h"
#include "tests/support/course_map_files.h"
#include "tests/support/light_file_writer.h"
#include "tests/support/yaz_writer.h"
#include "tests/support/sample_disc_hud.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_pellets.h"

namespace zbtest {

namespace {

using sample_colours::Rgb;

// One later area: its course's name (the course list's and the folders'),
// its colours and its sun's light at midday.
struct LaterArea {
    int index;
    const char* name; // the course's data folder's
    Rgb ground;
    Rgb backdrop;
    LightColour daylight;
};
constexpr LaterArea kLaterAreas[] = {
    {2, "third", sample_colours::kThirdGround, sample_colours::kThirdBackdrop, {200, 210, 230, 255}},
    {3, "fourth", sample_colours::kFourthGround, sample_colours::kFourthBackdrop, {230, 200, 170, 255}},
};

constexpr std::array<uint8_t, 4> opaque(Rgb c) { return {c[0], c[1], c[2], 255}; }

std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The first course's square, without its pond, in the area's colours.
CourseMapLook later_area_look(const LaterArea& area) {
    CourseMapLook look = sample_course_look();
    look.waterBoxes.clear();
    look.ground = opaque(area.ground);
    look.backdrop = opaque(area.backdrop);
    return look;
}

// The Onions and the ship where the first course has them: the captains
// land beside them as they do there.
std::string later_area_generators() { return generatorFileText("v0.1", onyons_and_ship()); }

// A sun light: the sun far and high, each time of day in the area's
// daylight but the night's, dimmer; the fog far beyond the course's edge, so
// the ground keeps its colour in every picture.
constexpr float kFogStart = 20000.0f, kFogEnd = 30000.0f;
std::string later_area_light(const LaterArea& area) {
    LightFileWriter w("0001", 0);
    w.floats("MoveParms", {20000, 20, 160});
    const LightColour day = area.daylight;
    const LightColour night = {day.r / 4, day.g / 4, day.b / 3, 255};
    const LightColour shadow = {32, 32, 32, 128};
    w.sunTime(night, kFogStart, kFogEnd, shadow);
    for (int time = 1; time < 5; ++time) w.sunTime(day, kFogStart, kFogEnd, shadow);
    return w.str();
}

void add_area_files(std::vector<SampleDiscFile>& files, const LaterArea& area) {
    const std::string map = kAreaMapFolders[area.index];
    const std::string yovan = kAreaDataFolders[area.index];
    // The shared water-box archive comes with the first course's files.
    for (auto& [path, bytes] : courseMapFiles(map, later_area_look(area)))
        if (path.starts_with(map + "/")) files.push_back({path, std::move(bytes)});
    files.push_back({yovan + "/defaultgen.txt", bytes_of(later_area_generators())});
    // Nothing grows: the file empty, so a landing reads it as it reads the
    // first course's (the first landing's own is the randomizer's
    // catalog's).
    files.push_back({yovan + "/plantsgen.txt", bytes_of(generatorFileText("v0.1", {}))});
    files.push_back({yovan + "/light.ini", bytes_of(later_area_light(area))});
    files.push_back({yovan + "/route.txt", bytes_of(routeFile(sample_course_route()))});
    // The banner that names the area as its landing starts.
    files.push_back({"new_screen/eng/res_course_name0" + std::to_string(area.index) + ".szs",
                     yaz0_compress(hud_course_name_rarc(area.index))});
}

} // namespace

std::vector<SampleDiscFile> sample_later_area_files() {
    std::vector<SampleDiscFile> files;
    for (const LaterArea& area : kLaterAreas) add_area_files(files, area);
    files.push_back({std::string(kAreaDataFolders[1]) + "/route.txt", bytes_of(routeFile(sample_course_route()))});
    return files;
}

namespace {

// The explorer items' pellet manager among the pellet kinds.
constexpr int kItemMgrId = 4;

// A globe's entry: the explorer item at `item` (its config index).
GeneratorRecord globe_generator(const char* name, int item, const float (&at)[2]) {
    TextFileWriter fields;
    fields.num(item).comment("config index");
    return pellet_generator(name, at[0], at[1], kItemMgrId, fields.str());
}

} // namespace

std::vector<SampleDiscFile> sample_globe_road_files() {
    return {
        {"user/Yovan/map/forest/day/0.txt",
         bytes_of(generatorFileText("v0.1", {globe_generator(kSecondGlobe, kSecondGlobeItem, kSecondGlobeAt)}))},
    };
}

std::vector<SampleDiscFile> sample_story_road_files() {
    return {
        {"user/Yovan/map/tutorial/day/0.txt",
         bytes_of(generatorFileText("v0.1", {globe_generator(kFirstGlobe, kFirstGlobeItem, kFirstGlobeAt)}))},
        {"user/Yovan/map/forest/day/2.txt",
         bytes_of(generatorFileText("v0.1", {globe_generator(kSecondGlobe, kSecondGlobeItem, kSecondGlobeAt)}))},
    };
}

} // namespace zbtest
