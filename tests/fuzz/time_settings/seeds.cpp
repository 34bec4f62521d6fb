// Writes the seed corpus of the day clock's settings harness into the folder
// given as the only argument: a whole file, one of every value, cuts inside
// an entry and before the end, a day of no seconds, and values out of range.
#include <string>

#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using zbtest::ParamTextWriter;

namespace {

std::string file(const char* eol, const char* daySeconds, const char* start) {
    ParamTextWriter w(eol);
    w.begin("TimeMgrParms").entry("fp00", 4, start).entry("fp01", 4, "19.000000").entry("fp02", 4, daySeconds);
    const char* hours[] = {"fp03", "fp04", "fp05", "fp06", "fp07", "fp11", "fp08", "fp09", "fp10"};
    for (const char* tag : hours) w.entry(tag, 4, "12.000000");
    return w.end().str();
}

} // namespace

ZB_SEED_WRITER(time_settings, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string whole = file("\r\n", "1560.000000", "7.000000");
    folder.put("whole.ini", whole);
    folder.put("lf.ini", file("\n", "1560.000000", "7.000000"));
    folder.put("cut_entry.ini", whole.substr(0, whole.find("fp02") + 3));
    folder.put("cut_end.ini", whole.substr(0, whole.find("_eof")));
    folder.put("no_day.ini", file("\r\n", "0.000000", "7.000000"));
    folder.put("wild.ini", file("\r\n", "-5.000000", "99.000000"));
    folder.put("start_only.ini", ParamTextWriter().begin("TimeMgrParms").entry("fp00", 4, "6.000000").end().str());
    return 0;
}
