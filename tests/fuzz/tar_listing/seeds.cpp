// Writes the seed corpus of the tar listing harness: plain and gzip tars
// with files, folders, links and names that would land outside the folder.
#include "tests/support/seed_folder.h"
#include "tests/support/tar_writer.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(tar_listing, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    zbtest::TarWriter good;
    good.folder("dl/").file("dl/ProjectBrimwater2", "#!/bin/sh\n", 0755).file("dl/README.txt", "read me");
    seeds.put("good.tar", good.tar());
    seeds.put("good.tgz", good.gzip());
    seeds.put("links.tgz", zbtest::TarWriter(good).symlink("dl/l", "/etc").hardlink("dl/h", "dl/README.txt").gzip());
    seeds.put("unsafe.tar", zbtest::TarWriter(good).file("../x", "x").file("/abs", "y").tar());
    seeds.put("cut.tgz", good.gzip().substr(0, 30));
    return 0;
}
