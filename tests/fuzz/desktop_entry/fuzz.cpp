// Fuzz harness of the desktop entries: any bytes as a desktop entry file are
// read for the launcher they record; the same bytes as a launcher path must
// come back from the entry written for it (or be refused, when they hold a
// control byte). Any breach aborts.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "launcher/ui/shortcuts.h"

namespace fs = std::filesystem;

namespace {

fs::path scratchFile() {
    static const fs::path file = [] {
        fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "zb-fuzz-desktop-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern) / "e.desktop";
    }();
    return file;
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    writeFile(scratchFile(), bytes);
    (void)zibbet::launcher::desktopEntryLauncher(scratchFile());

    const std::string path = "/" + bytes;
    const std::string text = zibbet::launcher::desktopEntryText(path, "");
    bool control = false;
    for (unsigned char c : bytes) control = control || c < 32 || c == 127;
    if (text.empty() != control) std::abort();
    if (control) return 0;
    writeFile(scratchFile(), text);
    if (zibbet::launcher::desktopEntryLauncher(scratchFile()).string() != path) std::abort();
    return 0;
}
