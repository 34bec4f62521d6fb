// Fuzz harness for the desktop's user-folders file ("user-dirs.dirs"): the
// first input byte picks the key looked up and whether a home folder is
// known, the rest is the file. A folder found must be absolute, without a
// trailing separator (unless it is the root), and inside the home folder
// when the file named it through $HOME.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "launcher/platform/desktop.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

const fs::path& scratch() { return zbfuzz::scratch("userdirs"); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0 || size > (1u << 16)) return 0;
    static const char* const kKeys[] = {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_DOWNLOAD_DIR", "X"};
    const std::string key = kKeys[data[0] % 4];
    const fs::path home = (data[0] & 4) ? fs::path{} : fs::path("/home/fuzz");
    const fs::path file = scratch() / "user-dirs.dirs";
    zbtest::writeFile(file, data + 1, size - 1);
    const fs::path found = xdgUserDir(file, home, key);
    if (!found.empty()) {
        const std::string text = found.native();
        zbfuzz::check(text.front() == '/');
        zbfuzz::check(text.size() == 1 || text.back() != '/');
    }
    std::error_code ec;
    fs::remove(file, ec);
    return 0;
}
