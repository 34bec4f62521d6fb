// Seeds of the texture-pack install: a layout pack, a flat pack with a
// deflated member, and names that try to leave the folder.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"
#include "tests/support/zip_writer.h"

ZB_SEED_WRITER(hd_texpack_install, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    folder.put("layout.zip", zbtest::ZipWriter().file("P/Load/Textures/X/a.png", "a").file("P/readme.txt", "r").str());
    folder.put("flat.zip", zbtest::ZipWriter().deflated("a.png", std::string(500, 'a')).folder("sub").str());
    folder.put("escape.zip", zbtest::ZipWriter()
                                 .file("Load/Textures//tmp/x.png", "x")
                                 .file("Load/Textures/../x.png", "x")
                                 .file("Load/Textures/C:/x.png", "x")
                                 .str());
    return 0;
}
