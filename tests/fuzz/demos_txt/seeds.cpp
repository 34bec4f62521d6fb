// Writes the seed corpus of the movie list harness: records of every
// version, a list cut inside a record, a huge count and a zero byte inside.
#include <string>

#include "tests/support/movie_list_text.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

using namespace zbtest;

ZB_SEED_WRITER(demos_txt, int argc, char** argv) {
    SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    std::vector<MovieRecord> all;
    for (const char* v : {"v0.5", "v0.4", "v0.3", "v0.2", "v0.1", "v0.0"}) {
        MovieRecord r;
        r.version = v;
        r.folder = std::string("s00_") + v;
        all.push_back(r);
    }
    const std::string whole = movieListText(all);
    folder.put("versions.txt", whole);
    folder.put("cut.txt", whole.substr(0, whole.size() / 2));
    folder.put("empty.txt", "");
    folder.put("huge-count.txt", "2147483647\n" + movieRecordText(all[0]));
    std::string nul = whole;
    nul[whole.size() / 3] = '\0';
    folder.put("nul.txt", nul);
    return 0;
}
