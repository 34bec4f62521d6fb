// Writes the seed corpus of the log scrubber's harness into the folder given
// as the only argument: a name length byte, the name, then printed output.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(log_scrub, int argc, char** argv) {
    zbtest::SeedFolder folder;
    if (!folder.open(argc, argv)) return 2;
    auto seed = [&](const char* file, const std::string& name, const std::string& text) {
        std::string bytes(1, char(name.size()));
        folder.put(file, bytes + name + text);
    };
    seed("names.bin", "bob", "bob.exe (bob) Bob bobcat Kbob /home/bob/x rig.lan rig\n");
    seed("addresses.bin", "ann", "10.0.0.1 see 192.168.1.20:8080 10.0.0.256 1.2.3.4.5 a1.2.3.4 1.0.4 007.1.2.3\n");
    seed("short.bin", "bo", "bo went 1.2.3.\n");
    seed("empty.bin", "", "");
    return 0;
}
