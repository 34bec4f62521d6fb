// Writes the seed corpus of the ".sha256" harness: the usual forms and the
// ones that compare with nothing.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(sha256_file, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    const std::string a(64, 'a');
    seeds.put("usual", a + "  ProjectBrimwater2-0.2.0.zip\n");
    seeds.put("upper", std::string(64, 'A') + " *p.zip\r\n");
    seeds.put("other", std::string(64, 'b') + "\n");
    seeds.put("leading-blanks", "\n\n\t  " + a);
    seeds.put("short", std::string(63, 'a'));
    seeds.put("long", std::string(65, 'a'));
    seeds.put("not-hex", std::string(64, 'g'));
    seeds.put("empty", "");
    return 0;
}
