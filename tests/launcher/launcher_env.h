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

#include "launcher/disc/sha256.h"
#include "tests/support/child_process.h"
#include "tests/support/disc_writer.h"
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
// setting `env`. A test run of the launcher keeps its cache and install in the
// temporary folder; the child's is a folder of its own (unless `env` names
// one), removed after it, so no case leaves them to the next or behind.
inline ChildResult runLauncherChild(const std::map<std::string, std::string>& env, const std::function<int()>& fn,
                                    ChildOptions options = {}) {
    const TempDir temporary;
    return run_forked(
        [&] {
            clearLauncherEnvironment();
            setenv("TMPDIR", temporary.path().c_str(), 1);
            for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
            return fn();
        },
        options);
}

// The temporary folder for a launcher a case runs: a test run of the launcher
// keeps its cache there, and inside the case's own folder nothing is left
// after the case.
inline std::string launcherTemporary(const TempDir& tmp) {
    std::filesystem::create_directories(tmp / "temporary");
    return (tmp / "temporary").string();
}

// An executable /bin/sh script below the folder.
inline std::filesystem::path writeScript(const TempDir& tmp, std::string_view rel, const std::string& body) {
    std::filesystem::path p = tmp.write(rel, "#!/bin/sh\n" + body);
    std::filesystem::permissions(
        p, std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec);
    return p;
}

// A download as the user unpacks it, made of stand-ins: a game program that
// prints the folder it runs in and exits with `gameExit`, the launcher, the
// OpenVR library, the "vr" and "licenses" folders and one documentation file.
inline std::filesystem::path writeDownload(const TempDir& tmp, const std::string& rel, int gameExit = 0) {
    writeScript(tmp, rel + "/zibbet2_pc", "echo \"game in $(pwd)\"; exit " + std::to_string(gameExit) + "\n");
    writeScript(tmp, rel + "/ProjectBrimwater2", "echo launcher stand-in\n");
    tmp.write(rel + "/libopenvr_api.so", "library");
    tmp.write(rel + "/vr/brimwater2.vrmanifest", "{\"manifest\": 1}");
    tmp.write(rel + "/vr/actions.json", "{}");
    tmp.write(rel + "/licenses/SDL2.txt", "licence text");
    tmp.write(rel + "/README.txt", "read me");
    return tmp / rel;
}

// An installation: the marker with the disc's files beside it, and a game
// stand-in that reports where and how it ran and ends with `exitCode`.
inline std::filesystem::path writeInstallation(const TempDir& tmp, const std::string& rel, int exitCode,
                                               bool withUser = true) {
    tmp.write(rel + "/assets/.zibbet2-assets", "KRWE5Q\nrevision=0\ninstalled_by=Project Brimwater 2 0.1.0\n");
    tmp.write(rel + "/assets/gameConfig.ini", "x");
    if (withUser) std::filesystem::create_directories(tmp / rel / "assets/user");
    writeScript(tmp, rel + "/zibbet2_pc",
                "echo \"game in $(pwd) with $# arguments\"; exit " + std::to_string(exitCode) + "\n");
    return tmp / rel;
}

// Bytes that tell files apart.
inline std::string patternBytes(size_t n, uint8_t seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = char(uint8_t(i * 31 + seed) | 1);
    return s;
}

// A small disc with what every copy of the game has ("gameConfig.ini" and the
// "user" folder) and a few files of its own.
inline DiscBuilder gameDiscBuilder(const std::string& id = "KRWE5Q") {
    DiscBuilder disc;
    disc.gameId(id)
        .file("gameConfig.ini", "config")
        .enter("user")
        .file("note.txt", "hello")
        .leave()
        .file("data.bin", patternBytes(70000, 7));
    return disc;
}

// What the launcher reports for a plain USA image that is not the known copy
// (every synthesized one).
inline std::string knownCopyMismatchReport(const std::vector<uint8_t>& image) {
    zibbet::launcher::Sha256 hash;
    hash.update(image.data(), image.size());
    return "This copy of Zibbet 2 (USA) isn't byte for byte the copy the project tests with.\nExpected: " +
           std::string(64, '0') + "\nFound:    " + zibbet::launcher::digestToHex(hash.finish()) +
           "\n\nIt may have been damaged while copying (copy it again from your own disc), or it was made with a "
           "tool that pads the disc differently, which plays the same. You can install it anyway: every file is "
           "still checked as it is extracted.";
}

} // namespace zbtest
