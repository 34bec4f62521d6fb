// Seeds of the COLLADA reader: the documents of the six model archives.
#include <string>

#include "tests/support/hd_model_archive.h"
#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(hd_collada, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    int n = 0;
    for (int row = 0; row < 6; ++row)
        for (const auto& [name, bytes] : zbtest::hdModelArchiveFiles(row))
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dae") == 0)
                folder.put(("doc" + std::to_string(n++) + ".dae").c_str(), bytes);
    return 0;
}
