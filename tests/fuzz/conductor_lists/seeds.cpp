// Writes the seed corpus of the conductor-list harness into the folder
// given as the only argument: a list of every name family, one with an
// entry of no floors, one cut short, one with a name too long, and the
// refused names.
#include <string>

#include "tests/support/music_list_writer.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(conductor_lists, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string whole = zbtest::conductorListText({{"cavesoil_00_0.cnd", "cavemetal_05_1.cnd", "caveconc_12.cnd"},
                                                         {"new153_a.cnd", "newx5.cnd", "cavetile.cnd"},
                                                         {"caveglass.cnd", "cavetsumiki.cnd", "caverelax.cnd"}});
    folder.put("families.txt", whole);
    folder.put("no_floors.txt", zbtest::conductorListText({{}, {"cavesoil_05.cnd"}}));
    folder.put("cut_short.txt", whole.substr(0, whole.size() / 2));
    folder.put("long_name.txt", "1\n1 " + std::string(40, 'c') + "\n");
    folder.put("end_token.txt", zbtest::conductorListText({{"endoffile"}}));
    folder.put("digit_name.txt", "# comment\r\n1\r\n1 4cave.cnd\r\n");
    folder.put("unknown_family.txt", zbtest::conductorListText({{"forest.cnd"}}));
    return 0;
}
