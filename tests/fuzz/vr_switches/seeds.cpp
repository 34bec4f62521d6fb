// Writes the seed corpus of the VR switches harness: every word the choice
// knows, the test switch forms, and texts cut short or odd.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(vr_switches, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    const char* values[] = {" SteamVR ",
                            "openvr",
                            "emu",
                            "off",
                            "openxr",
                            "yes",
                            "",
                            "noruntime",
                            "nohmd",
                            "init:126",
                            "init:108:0.5",
                            "init:",
                            "init:-3x:1e400",
                            "init:9:nan",
                            "init:99999999999999999999:2"};
    int n = 0;
    for (const char* value : values) {
        for (char flags : {char(1), char(15)})
            folder.put(("seed" + std::to_string(n++) + ".txt").c_str(), flags + std::string(value));
    }
    folder.put("long.txt", char(1) + std::string(3000, 'x'));
    return 0;
}
