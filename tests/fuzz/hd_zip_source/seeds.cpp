// Seeds of the installer's zip source: stored and deflated members, a
// backslash name, a long comment, a folder entry, and cut or damaged copies.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"
#include "tests/support/zip_writer.h"

ZB_SEED_WRITER(hd_zip_source, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const std::string zip = zbtest::ZipWriter()
                                .file("Foo\\Model.DAE", "<COLLADA/>")
                                .deflated("tex.png", std::string(2000, 'p'))
                                .folder("Sub")
                                .comment("made by hand")
                                .str();
    folder.put("archive.zip", zip);
    folder.put("empty.zip", zbtest::ZipWriter().str());
    folder.put("cut.zip", zip.substr(0, zip.size() - 30));
    std::string damaged = zip;
    damaged[60] = char(0xFF);
    folder.put("damaged.zip", damaged);
    return 0;
}
