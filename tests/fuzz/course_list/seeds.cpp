// Writes the seed corpus of the course list harness: a list with every key,
// a record with only a name, a start angle, keys out of order, and a list cut
// inside a record.
#include <string>

#include "tests/support/course_files.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(course_list, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    CourseRecord full;
    full.keys = {{"name", "forest"},
                 {"folder", "map/forest"},
                 {"yovan_folder", "data/forest"},
                 {"model", "model.bmd"},
                 {"route", "route.txt"}};
    full.hasStart = true;
    full.hasAngle = true;
    full.angle = 90;
    full.nonloop = {{"a.txt", 1, 3, 4}};
    full.loop = {{"b.txt", 5, 9, 10}};
    full.caves = {{"tc01", 7, "tc01.txt"}, {"tc02", 3, "tc02.txt"}};
    CourseRecord lone;
    lone.keys = {{"name", "lone"}};
    CourseRecord backwards;
    backwards.keys = {{"folder", "x"}, {"name", "late"}};
    folder.put("full.txt", stagesText({full, lone}));
    folder.put("lone.txt", stagesText({lone}));
    folder.put("backwards.txt", stagesText({backwards, full}));
    const std::string whole = stagesText({full});
    folder.put("cut.txt", whole.substr(0, whole.size() / 2));
    // The damaged lists a player's installation may hold: each stops the
    // start-up naming the file.
    folder.put("empty.txt", "");
    folder.put("huge-count.txt", "2147483647" + whole.substr(whole.find_first_of(" \r\n#")));
    std::string nul = whole;
    nul[whole.size() / 3] = '\0';
    folder.put("nul.txt", nul);
    return 0;
}
