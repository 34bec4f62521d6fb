// Fuzz harness of the settings file reader, the texture-pack marker and the
// log excerpt's address scrub: any bytes are read into a record, whatever was
// kept must be written as a whole file (264 lines) that reads back with no
// line left out; a refused room key line is reported without its value; a marker's accepted name must pass the folder-name rule; the
// excerpt stays within its bound. Any breach aborts.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pc_port/settings/file/settings_data.h"
#include "pc_port/settings/file/settings_file.h"
#include "tests/support/fuzz_quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    settings_set_language(0); // never looks for a file in the working folder
    SettingsRecord record;
    settings_apply_load_defaults(record);
    const SettingsReadReport report =
        settings_read_text(record, std::string_view(reinterpret_cast<const char*>(data), size));
    if (report.badLines > 0 && report.firstBadLine < 1) std::abort();
    if (report.firstBadText.rfind("netRoomKey", 0) == 0 && report.firstBadText != "netRoomKey = (not shown)")
        std::abort();
    const std::string written = settings_format(record);
    int lines = 0;
    for (char c : written) lines += c == '\n';
    if (lines != 264) std::abort();
    SettingsRecord back;
    settings_apply_load_defaults(back);
    if (settings_read_text(back, written).badLines != 0) std::abort();

    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string name;
    if (settings_marker_pack_name(bytes, name) && (!settings_pack_name_ok(name.c_str()) || name.size() > 63))
        std::abort();
    std::string excerpt = settings_excerpt_of(std::string(bytes), size % 2 == 0);
    if (excerpt.size() > kExcerptBytes || excerpt.find('\r') != std::string::npos) std::abort();
    settings_scrub_addresses(excerpt);
    return 0;
}
