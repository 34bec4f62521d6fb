// Helpers for the launcher's tests: a child process whose launcher switches
// come from the test alone, and small executable stand-in scripts.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace zbtest {

// Removes every variable the launcher reads as a switch (the test runner
// exports ZIBBET_TEST_HIDDEN, for one).
inline void clearLauncherEnvironment() {
    std::vector<std::string> names;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        std::string name(entry.substr(0, entry.find('=')));
        if (name.starts_with("SAPPHEL_") || name.starts_with("ZIBBET_") || name.starts_with("BRIMWATER") ||
            name == "SteamOS" || name == "SteamDeck")
            names.push_back(name);
    }
    for (const auto& n : names) unsetenv(n.c_str());
}

// Runs `fn` in a forked child after clearing the launcher's switches and
// setting `env`.
inline ChildResult runLauncherChild(const std::map<std::string, std::string>& env, const std::function<int()>& fn,
                                    ChildOptions options = {}) {
    return run_forked(
        [&] {
            clearLauncherEnvironment();
            for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
            return fn();
        },
        options);
}

// An executable /bin/sh script below the folder.
inline std::filesystem::path writeScript(const TempDir& tmp, std::string_view rel, const std::string& body) {
    std::filesystem::path p = tmp.write(rel, "#!/bin/sh\n" + body);
    std::filesystem::permissions(p, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                        std::filesystem::perms::group_exec);
    return p;
}

} // namespace zbtest
