#include "tests/support/sample_disc_day_one.h"

#include <string>

#include "tests/support/course_files.h"
#include "tests/support/course_map_files.h"
#include "tests/support/movie_list_text.h"
#include "tests/support/onyon_entry_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_movie.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

// The Zibbet's colour index of the red ones (the Onions' order: blue, red,
// yellow).
constexpr int kRedColour = 1;
constexpr const char* kCourseFolder = "user/Tervane/map/sample";

// A Zibbet entry of kind "zibi": its colour, how many and whether they live
// wild (waiting to be met rather than joining a squad).
GeneratorRecord wild_reds_generator() {
    GeneratorRecord g;
    g.kind = "zibi";
    g.payloadVersion = "0001";
    g.name = "wild reds";
    g.position[0] = sample_day_one::kWildRedsAt[0];
    g.position[2] = sample_day_one::kWildRedsAt[1];
    g.params = ParamTextWriter()
                   .begin("object type")
                   .entry("p000", 4, std::to_string(kRedColour), "colour")
                   .entry("p001", 4, std::to_string(sample_day_one::kWildReds), "count")
                   .entry("p002", 4, "1", "wild (1=yes)")
                   .end()
                   .str();
    return g;
}

// The red Onion as a new file finds it, asleep at its place: the course's
// own entry is the booted Onion, born only once the play data holds its
// container.
GeneratorRecord sleeping_red_onion() {
    const OnyonEntry entry{kRedColour, /*afterBoot=*/false, /*withFlag=*/true};
    return item_generator("sleeping red onyon", "onyn", sample_onions::kAt[kRedColour][0],
                          sample_onions::kAt[kRedColour][1], onyonEntryText(entry));
}

// The shared disc's list and the first day's cutscenes after it.
std::string day_one_movie_list() {
    std::vector<MovieRecord> records = sample_start_movies();
    for (const char* folder : sample_day_one::kCutscenes) records.push_back(sample_unscripted_record(folder));
    return movieListText(records);
}

} // namespace

std::vector<SampleDiscFile> sample_day_one_files() {
    const std::string day = generatorFileText("v0.1", {wild_reds_generator(), sleeping_red_onion()});
    const std::string movies = day_one_movie_list();
    std::vector<SampleDiscFile> files = {{"user/Yovan/sample/day/0.txt", {day.begin(), day.end()}},
                                         {"user/Dorrit/movie/demos.txt", {movies.begin(), movies.end()}}};
    CourseMapLook look = sample_course_look();
    look.half = sample_day_one::kGroundHalf;
    for (auto& [path, bytes] : courseMapFiles(kCourseFolder, look))
        if (path.starts_with(std::string(kCourseFolder) + "/")) files.push_back({path, std::move(bytes)});
    return files;
}

} // namespace zbtest
