// Shared by the game log and start-up tests: a temporary game folder, the
// scrub list of a test machine, and small readers of what a run left there.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "pc_port/crash/gamelog_scrub.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace crashtest {

inline const pcplat::PersonalNames kBob{"/home/bob", "bob", "rig.lan"};

inline void scrubLikeBob() {
    gamelog_scrub_reset_for_test();
    gamelog_scrub_build(kBob);
}

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

// A line of the game log without its "hh:mm:ss.mmm " stamp; empty (and a
// failure) when the stamp is missing.
inline std::string unstamped(const std::string& line) {
    static const std::regex stamp(R"(^\d\d:\d\d:\d\d\.\d\d\d )");
    if (!std::regex_search(line, stamp)) {
        ADD_FAILURE() << "no time stamp: " << line;
        return {};
    }
    return line.substr(13);
}

inline bool hasLine(const std::vector<std::string>& lines, const std::string& want) {
    for (const auto& l : lines) {
        if (l.size() >= 13 && l.substr(13) == want) return true;
    }
    return false;
}

// The crash tests' children: the sanitizers leave the fault signals to the
// game's own handling.
inline void leaveFaultsToTheGame(zbtest::ChildOptions& o) {
    const char* off =
        "handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0:"
        "detect_leaks=0:use_sigaltstack=0";
    o.env["ASAN_OPTIONS"] = off;
    o.env["UBSAN_OPTIONS"] = "handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0";
    const char* tsan = std::getenv("TSAN_OPTIONS");
    o.env["TSAN_OPTIONS"] = std::string(tsan ? tsan : "") +
                            " handle_segv=0 handle_sigbus=0 handle_sigill=0 handle_sigfpe=0 handle_abort=0"
                            " report_signal_unsafe=0";
}

} // namespace crashtest
