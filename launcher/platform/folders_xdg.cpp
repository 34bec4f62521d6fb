// The launcher's folders on an XDG desktop. A test run keeps away from the
// user's own folders: it uses SAPPHEL_LAUNCHER_TEST_DATA_DIR and
// SAPPHEL_LAUNCHER_TEST_INSTALL_DIR, or a folder of its own in the
// temporary folder.

#include "launcher/platform/desktop.h"

#include "launcher/platform/platform.h"
#include "pc_port/platform/platform.h"

#include <cstdlib>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

// Names both the data folder and the cache folder. It differs from kInstallFolderName because both
// sit in the same per-user folder by default. Changing it would leave the remembered installation
// behind under the old name.
constexpr const char* kDataFolderName = "ProjectBrimwater2";
constexpr const char* kTestFolderName = "brimwater2-launcher-test";
constexpr const char* kInstallFolderName = "Project Brimwater 2";

// An empty value counts as absent, so callers need only test the path for empty.
fs::path fromEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? pathFromUtf8(v) : fs::path{};
}

// The user's own entry in user-dirs.dirs comes first; a missing file or key leads to the usual
// name below the home folder. The result is not checked to exist.
fs::path userDir(const char* key, const char* fallback) {
    fs::path home = pcplat::home_dir();
    fs::path config = pcplat::roaming_data_dir();
    if (!config.empty()) {
        fs::path found = xdgUserDir(config / "user-dirs.dirs", home, key);
        if (!found.empty()) return found;
    }
    // Joining the fallback to an empty home would give a relative path, which would land in the
    // current folder.
    if (home.empty()) return {};
    return home / fallback;
}

} // namespace

fs::path knownFolder(KnownFolder which) {
    switch (which) {
    case KnownFolder::LocalAppData: return pcplat::local_data_dir();
    case KnownFolder::Desktop: return userDir("XDG_DESKTOP_DIR", "Desktop");
    case KnownFolder::Documents: return userDir("XDG_DOCUMENTS_DIR", "Documents");
    case KnownFolder::Downloads: return userDir("XDG_DOWNLOAD_DIR", "Downloads");
    case KnownFolder::Programs: {
        fs::path data = pcplat::local_data_dir();
        return data.empty() ? fs::path{} : data / "applications";
    }
    }
    // Reached only by a value outside the enumeration.
    return {};
}

fs::path dataFolder() {
    // Asked before isTestRun, because this variable by its own name makes isTestRun true and the
    // next line would then return empty.
    if (fs::path test = fromEnvironment("SAPPHEL_LAUNCHER_TEST_DATA_DIR"); !test.empty()) return test;
    // With an empty data folder, readInstallationFile finds nothing and writeInstallationFile
    // refuses, so such a run leaves the user's record alone.
    if (isTestRun()) return {};
    fs::path base = knownFolder(KnownFolder::LocalAppData);
    return base.empty() ? fs::path{} : base / kDataFolderName;
}

fs::path cacheFolder() {
    fs::path folder;
    // Unlike dataFolder, this falls back to the temporary folder instead of returning empty, both
    // in a test run and when there is no cache folder.
    if (fs::path test = fromEnvironment("SAPPHEL_LAUNCHER_TEST_DATA_DIR"); !test.empty())
        folder = test / "cache";
    else if (isTestRun())
        folder = pcplat::temp_dir() / kTestFolderName / "cache";
    else if (fs::path cache = pcplat::cache_dir(); !cache.empty())
        folder = cache / kDataFolderName;
    else
        folder = pcplat::temp_dir() / "ProjectBrimwater2 cache";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

fs::path defaultInstallFolder() {
    if (fs::path test = fromEnvironment("SAPPHEL_LAUNCHER_TEST_INSTALL_DIR"); !test.empty()) return test;
    // A test run without its own install folder gets one in the temporary folder, with the same
    // last name as the real one.
    if (isUiTestRun() || isTestRun()) return pcplat::temp_dir() / kTestFolderName / kInstallFolderName;
    fs::path base = knownFolder(KnownFolder::LocalAppData);
    // Empty when there is no per-user folder; callers must allow for that, as
    // installationCandidates does by skipping empty paths.
    return base.empty() ? fs::path{} : base / kInstallFolderName;
}

fs::path xdgUserDir(const fs::path& userDirsFile, const fs::path& home, std::string_view key) {
    return pcplat::xdg_user_dir(userDirsFile, home, key);
}

} // namespace zibbet::launcher
