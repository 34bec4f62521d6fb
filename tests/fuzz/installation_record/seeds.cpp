// Writes the seed corpus of the installation-record harness: a file as the
// launcher writes it, one with a byte-order mark, CR line ends and blanks,
// a relative path, text that is not UTF-8, and another launcher's version
// line.
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(installation_record, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    seeds.put("written",
              "# Project Brimwater 2: the folder the launcher last installed, updated or opened the game in.\n"
              "# comment two\n# comment three\n/home/user/Games/Project Brimwater 2\n");
    seeds.put("bom-crlf", "\xEF\xBB\xBF  \r\n# note\r\n \t/srv/games/brim/ \r\nsecond line\r\n");
    seeds.put("relative", "games/brim\n/absolute/after\n");
    seeds.put("not-utf8", "/home/\xff\xfe/brim\n");
    seeds.put("blank-before-separator", "\xEF\xBB\xBF/srv/games/brim /\r\nsecond line\r\n");
    seeds.put("dots", "/a/./b/../c//\n");
    seeds.put("version", "Project Brimwater 2 1.4.2.\n");
    seeds.put("version-odd", "Project Brimwater 2 .5\nProject Brimwater 2 12..3x");
    return 0;
}
