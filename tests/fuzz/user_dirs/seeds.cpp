// Writes the seed corpus of the user-folders harness: the file as the desktop
// writes it, later lines that win, escapes and quotes, absolute and relative
// values, and a home folder left unknown. The first byte picks the key
// (0 desktop, 1 documents, 2 downloads) and bit 2 drops the home folder.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(user_dirs, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    auto put = [&](const char* name, char choice, const std::string& file) {
        seeds.put(name, std::string(1, choice) + file);
    };
    const std::string usual =
        "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n";
    put("usual", 0, usual);
    put("usual-no-home", 4, usual);
    put("later-wins", 2, "XDG_DOWNLOAD_DIR=\"/mnt/a\"\n  XDG_DOWNLOAD_DIR=\"/mnt/b///\"  \r\n");
    put("escapes", 1, "XDG_DOCUMENTS_DIR=\"$HOME/My\\ \\\"Docs\\\\\"\n");
    put("relative", 0, "XDG_DESKTOP_DIR=Desktop\nXDG_DESKTOP_DIR=\"\"\n");
    put("home-only", 0, "XDG_DESKTOP_DIR=\"$HOME\"\nXDG_DESKTOP_DIRX=\"/x\"\n");
    put("root", 2, "XDG_DOWNLOAD_DIR=\"/\"\nXDG_DOWNLOAD_DIR=\"$HOMEx/y\"\n");
    return 0;
}
