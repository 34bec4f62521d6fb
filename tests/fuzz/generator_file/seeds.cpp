// Writes the seed corpus of the generator file harness: files of both manager
// versions with records of every version, a record of an unknown kind, and a
// file cut inside a record. The first byte of each seed is the harness's day.
#include <string>

#include "tests/support/course_files.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

namespace {

GeneratorRecord record(const char* version, int revival) {
    GeneratorRecord g;
    g.version = version;
    g.revivalDays = revival;
    g.reserved = 7;
    g.params = ParamTextWriter().begin("test").entry("p000", 4, "3", "hp").end().str();
    return g;
}

} // namespace

ZB_SEED_WRITER(generator_file, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string all =
        generatorFileText("v0.1", {record("v0.0", 0), record("v0.1", 1), record("v0.2", 2), record("v0.3", 3)}, 0.5f);
    folder.put("versions.txt", "\x05" + all);
    folder.put("ram_mode.txt", "\x85" + generatorFileText("v0.0", {record("v0.3", 2)}));
    GeneratorRecord unknown = record("v0.3", 0);
    unknown.kind = "zzzz";
    folder.put("unknown.txt", "\x01" + generatorFileText("v0.0", {record("v0.3", 0), unknown, record("v0.3", 0)}));
    folder.put("cut.txt", "\x02" + all.substr(0, all.size() * 2 / 3));
    return 0;
}
