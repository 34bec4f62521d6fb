// Writes the seed corpus of the overlay's RARC lookup: the five menu
// archives and the font archive, and one cut short.
#include <string>

#include "tests/support/glass_archives.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(glass_rarc, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    int n = 0;
    for (const auto& a : zbtest::glass::menuArchives())
        folder.put(("menu" + std::to_string(n++) + ".arc").c_str(), a.rarc);
    const auto font = zbtest::glass::fontArchive();
    folder.put("font.arc", font.rarc);
    const auto pause = zbtest::glass::menuArchives()[0].rarc;
    folder.put("cut.arc", std::vector<uint8_t>(pause.begin(), pause.begin() + 90));
    return 0;
}
