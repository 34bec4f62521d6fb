// Writes the seed corpus of the "launcher.conf" harness: the first byte of
// each seed chooses the key and value the harness writes, the rest is the
// file as found.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(launcher_conf, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    auto put = [&](const char* name, char choice, const std::string& file) {
        std::string bytes(1, choice);
        bytes += file;
        seeds.put(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    };
    put("empty", 0, "");
    put("blank-lines", 1, "\n\n  \n");
    put("written", 0,
        "# Project Brimwater 2 launcher settings.\n# update_check: on = ...\nupdate_check = off\nshortcuts = added\n");
    put("duplicates-crlf", 3, "update_check = off\r\nupdate_check=on\r\n# note\r\nother line\r\n");
    put("double-cr", 3, "a = b\r\r\nupdate_check = on\r\r\n");
    put("no-final-lf", 2, "x = a=b\nshortcuts: declined");
    put("odd-bytes", 4, std::string("\x00=\x01\n=\n#=\n \t x \t = \t y\n\xff\xfe=\r\r\n", 24));
    return 0;
}
