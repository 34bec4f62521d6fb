// Writes the seed corpus of the update-unpack harness (first byte: bit 0 a
// ZIP name, else a tar name): a good ZIP and a good gzip tar from the test
// writers with the launcher one folder down, a package without the launcher,
// one with a link, one with an entry that climbs out, and a damaged one.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/tar_writer.h"
#include "tests/support/zip_writer.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(update_unpack, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    auto put = [&](const char* name, char kind, const std::string& bytes) {
        seeds.put(name, std::string(1, kind) + bytes);
    };
    const std::string zip = zbtest::ZipWriter()
                                .folder("Project Brimwater 2/")
                                .program("Project Brimwater 2/ProjectBrimwater2", "#!/bin/sh\n")
                                .file("Project Brimwater 2/README.txt", "read me")
                                .str();
    put("good.zip", 1, zip);
    put("cut.zip", 1, zip.substr(0, zip.size() - 10));
    put("no-launcher.zip", 1, zbtest::ZipWriter().file("a/b.txt", "b").str());
    put("link.zip", 1, zbtest::ZipWriter().symlink("ProjectBrimwater2", "/bin/sh").str());
    zbtest::TarWriter tar;
    tar.folder("brim/").file("brim/ProjectBrimwater2.real", "#!/bin/sh\n", 0755).file("brim/x/y.txt", "y");
    put("good.tar.gz", 0, tar.gzip());
    put("good.tar", 0, tar.tar());
    put("climbs.tar", 0, zbtest::TarWriter(tar).file("../outside", "x").tar());
    put("hardlink.tar", 0, zbtest::TarWriter(tar).hardlink("brim/again", "brim/x/y.txt").tar());
    return 0;
}
