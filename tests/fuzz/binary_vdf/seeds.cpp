// Seeds of the binary key-value harness: a list of non-Steam games with every
// sized type, and damaged lists.
#include <string>

#include "tests/support/seed_folder.h"
#include "tests/support/vdf_writer.h"
#include "tests/support/seed_writer.h"

ZB_SEED_WRITER(binary_vdf, int argc, char** argv) {
    zbtest::SeedFolder seeds;
    if (!seeds.open(argc, argv)) return 2;
    zbtest::VdfWriter list;
    // Three maps are opened and four ends close the chain: for "tags", "0" and "shortcuts", then
    // one for the outermost list.
    list.mapStart("shortcuts")
        .mapStart("0")
        .text("AppName", "Brim")
        .text("Exe", "\"/g/ProjectBrimwater2\"")
        .number("OpenVR", 1)
        .sized(0x03, "f", "abcd")
        .sized(0x04, "p", "abcd")
        .sized(0x06, "c", "abcd")
        .sized(0x07, "u", "abcdefgh")
        .sized(0x0A, "i", "abcdefgh")
        .mapStart("tags")
        .end()
        .end()
        .end()
        .end();
    const std::string whole = list.str();
    seeds.put("shortcuts.vdf", whole);
    // Half the text loses all the closing ends, so the maps opened before the cut stay open.
    seeds.put("cut", whole.substr(0, whole.size() / 2));
    seeds.put("end-only", std::string_view("\x08", 1));
    // The end mark still follows the entry, so its type is what gets refused; the harness aborts
    // if a refusal comes without an error text.
    seeds.put("refused-type", zbtest::VdfWriter().sized(0x05, "w", "ab").end().str());
    return 0;
}
