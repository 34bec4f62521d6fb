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
#include "tests/support/fuzz_quiet.h"
#include "tests/support/fuzz_scratch.h"

namespace fs = std::filesystem;

namespace {

fs::path scratchFile() {
    static const zbfuzz::ScratchFolder folder("desktop");
    return folder.root() / "e.desktop";
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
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
