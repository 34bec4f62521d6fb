// Writes the seed corpus of the ZIP pre-check harness: packages that pass and
// each kind the check refuses.
#include "tests/support/seed_folder.h"
#include "tests/support/zip_writer.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(zip_check, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    using zbtest::ZipWriter;
    // Each call returns a new writer, so a false claim made for one seed does not reach the next.
    auto download = [] {
        ZipWriter z;
        z.folder("dl/").program("dl/ProjectBrimwater2", "#!/bin/sh\n").file("dl/README.txt", "read me");
        return z;
    };
    seeds.put("good", download().bytes());
    // The comment holds the end record's signature, which a search backwards from the end meets
    // before the real one.
    seeds.put("comment", download().comment("a comment PK\x05\x06 with a false signature").bytes());
    seeds.put("empty", ZipWriter().bytes());
    seeds.put("link", download().symlink("dl/l", "/etc").bytes());
    // The package holds three entries but claims nine.
    seeds.put("lying-count", download().claimEntries(9).bytes());
    // 0xFFFF is ZIP's mark for a count kept in a Zip64 record.
    seeds.put("zip64-count", download().claimEntries(0xFFFF).bytes());
    // One byte less than a single 46-byte directory header.
    seeds.put("short-directory", download().claimDirectorySize(45).bytes());
    seeds.put("unsafe-names", download().file("../x", "x").file("/abs", "").file("C:x", "").bytes());
    ZipWriter huge = download();
    huge.entry({"huge", "", ZipWriter::kFileMode, 0xFFFFFFFFu, "extra", "entry comment"});
    seeds.put("zip64-entry", huge.bytes());
    return 0;
}
