// Arguments, the environment and the test-run detectors. Nothing here keeps
// state except the argument copies: every detector reads the environment
// again when asked.

#include "launcher/platform/platform.h"

#include "pc_port/platform/platform.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Has to stand outside the namespace: declared inside it, the name would mean a different variable
// from the C library's.
extern char** environ;

namespace zibbet::launcher {
namespace {

// Present with a non-empty value.
const char* setValue(const char* name) {
    // The pointer leads into the environment itself, so use it at once and do not keep it across
    // setEnvironment.
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// Present with a value other than empty and "0".
bool switchedOn(const char* name) {
    // Only the exact text "0" switches off; "false" or "00" count as on.
    const char* v = setValue(name);
    return v && std::strcmp(v, "0") != 0;
}

// Static, because main reads the arguments through pointers into these strings long after
// utf8Arguments has returned.
std::vector<std::string>& argumentStrings() {
    static std::vector<std::string> strings;
    return strings;
}

std::vector<char*>& argumentPointers() {
    static std::vector<char*> pointers;
    return pointers;
}

} // namespace

void utf8Arguments(int* argc, char*** argv) {
    if (!argc || !argv || !*argv || *argc < 0) return;
    // Linux hands over the arguments as bytes already; keep copies so that the
    // storage has the same life as on systems that convert.
    auto& strings = argumentStrings();
    auto& pointers = argumentPointers();
    strings.clear();
    // All strings are stored before the first pointer is taken. A growing vector moves its
    // strings, and a short one keeps its characters inside the object, so earlier pointers would
    // dangle.
    for (int i = 0; i < *argc; ++i) strings.emplace_back((*argv)[i] ? (*argv)[i] : "");
    pointers.clear();
    for (auto& s : strings) pointers.push_back(s.data());
    // C++ promises that argv[argc] is null. The count comes from `strings`, so three arguments
    // give argc 3 and four pointers.
    pointers.push_back(nullptr);
    *argc = int(strings.size());
    *argv = pointers.data();
}

// The 1 replaces an existing value. setenv must not run while another thread reads the
// environment.
void setEnvironment(const std::string& name, const std::string& value) { ::setenv(name.c_str(), value.c_str(), 1); }

std::filesystem::path executablePath() {
    for (const char* name : {"SAPPHEL_EXECUTABLE_PATH", "ZIBBET_EXECUTABLE_PATH"})
        if (const char* v = std::getenv(name)) return pathFromUtf8(v);
    return pcplat::executable_path();
}

// Walks the whole environment because any name with one of the prefixes counts, not a fixed list.
bool isTestRun() {
    static constexpr std::string_view kTestPrefix = "SAPPHEL_LAUNCHER_TEST_";
    static constexpr std::string_view kSnapshotPrefix = "SAPPHEL_LAUNCHER_SNAPSHOT";
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        size_t eq = entry.find('=');
        // Skips entries without "=", without a name or with an empty value. The value is otherwise
        // not looked at: ZIBBET_TEST_HIDDEN=0 makes this a test run, though isHiddenTestRun says
        // no.
        if (eq == std::string_view::npos || eq == 0 || eq + 1 == entry.size()) continue;
        std::string_view name = entry.substr(0, eq);
        if (name.starts_with(kTestPrefix) || name.starts_with(kSnapshotPrefix) || name == "ZIBBET_TEST_HIDDEN")
            return true;
    }
    return false;
}

// Narrower than isTestRun: with only SAPPHEL_LAUNCHER_TEST_DATA_DIR set, isTestRun is true and
// this is false, so openUrl still starts the browser.
bool isUiTestRun() {
    for (const char* name : {"ZIBBET_TEST_HIDDEN", "SAPPHEL_LAUNCHER_TEST_PRESS", "SAPPHEL_LAUNCHER_SNAPSHOT",
                             "SAPPHEL_LAUNCHER_TEST_CLICK"})
        if (switchedOn(name)) return true;
    return false;
}

bool isHiddenTestRun() { return switchedOn("ZIBBET_TEST_HIDDEN"); }

bool testPressed(std::string_view name) {
    const char* v = std::getenv("SAPPHEL_LAUNCHER_TEST_PRESS");
    return v && name == v;
}

bool isSteamOS() {
    // The first of these with a value decides alone, so "0" gives false even where the variables
    // below say "1".
    for (const char* name : {"BRIMWATER_TEST_STEAMOS", "ZIBBET_TEST_STEAMOS"})
        if (const char* v = setValue(name)) return std::strcmp(v, "0") != 0;
    for (const char* name : {"SteamOS", "SteamDeck"}) {
        const char* v = std::getenv(name);
        if (v && std::strcmp(v, "1") == 0) return true;
    }
    return false;
}

std::uint32_t currentProcessId() { return std::uint32_t(::getpid()); }

bool stdinIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

bool platformFallbackTaken() { return false; }

} // namespace zibbet::launcher
