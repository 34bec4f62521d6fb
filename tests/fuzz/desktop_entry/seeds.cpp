// Seeds of the desktop-entry harness: entries as the launcher writes them and
// paths with the bytes the entry escapes.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(desktop_entry, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    seeds.put("entry", std::string_view("[Desktop Entry]\nType=Application\nExec=\"/g/x\"\n"
                                        "X-Project-Brimwater-2-Launcher=/g/a\\\\b\r\n"));
    seeds.put("escapes", std::string_view("home/u/a b\"$`%\\x/ProjectBrimwater2"));
    seeds.put("trailing-backslash", std::string_view("X-Project-Brimwater-2-Launcher=/a\\"));
    return 0;
}
