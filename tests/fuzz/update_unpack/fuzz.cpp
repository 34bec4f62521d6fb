// Fuzz harness for unpacking an update package after its checks: the first
// input byte picks the package's name (a ZIP or a tar), the rest is the file.
// Whatever the package holds, nothing may land outside the update folder; a
// refused package leaves no update folder and a sentence; an accepted one
// gives a folder inside the update folder that holds the launcher, with no
// link anywhere below. The data folder is a per-process scratch folder.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "launcher/update/update_package.h"
#include "tests/support/files.h"
#include "tests/support/fuzz_check.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;
namespace fs = std::filesystem;

namespace {

const fs::path& scratch() {
    const fs::path& root = zbfuzz::scratch("update");
    static const bool set = setenv("SAPPHEL_LAUNCHER_TEST_DATA_DIR", (root / "data").c_str(), 1) == 0;
    zbfuzz::check(set);
    return root;
}

bool inside(const fs::path& p, const fs::path& folder) {
    const fs::path rel = p.lexically_relative(folder);
    return !rel.empty() && *rel.begin() != "..";
}

// Everything in the scratch folder is the package, the data folder's own
// file, or below the update folder (and no link there).
void checkTree(const fs::path& package, const fs::path& update) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(scratch(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (inside(p, update)) {
            zbfuzz::check(!fs::is_symlink(it->symlink_status()));
            continue;
        }
        zbfuzz::check(p == package || p == package.parent_path() || p == scratch() / "data" ||
                      p == scratch() / "data" / "cache" || p == update);
    }
    zbfuzz::check(!ec);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size == 0 || size > (1u << 20)) return 0;
    const fs::path package = scratch() / "download" / ((data[0] & 1) ? "package.zip" : "package.tar");
    zbtest::writeFile(package, data + 1, size - 1);
    const fs::path update = updateFolder();
    fs::path folder;
    std::string error;
    const bool ok = unpackUpdatePackage(package, "ProjectBrimwater2", folder, error);
    checkTree(package, update);
    if (ok) {
        zbfuzz::check(inside(folder, update) || folder == update);
        zbfuzz::check(fs::is_regular_file(folder / "ProjectBrimwater2") ||
                      fs::is_regular_file(folder / "ProjectBrimwater2.real"));
    } else {
        zbfuzz::check(!error.empty() && folder.empty() && !fs::exists(update));
    }
    removeUpdateFolder();
    std::error_code ec;
    fs::remove_all(package.parent_path(), ec);
    return 0;
}
