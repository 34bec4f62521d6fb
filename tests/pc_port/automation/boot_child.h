// The test boot reads its switches once per process and keeps what it chose,
// so every case runs in a forked child with exactly the switches it names;
// the child reports through its output and its exit status.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "tests/support/child_process.h"

namespace boottest {

using Env = std::map<std::string, std::string>;

inline const char* const kSwitches[] = {
    "BRIMWATER_BOOT",       "BRIMWATER_FLOOR",         "BRIMWATER_BOOT_SAVE",    "BRIMWATER_STORY_STATE",
    "BRIMWATER_BOOT_ITEMS", "BRIMWATER_BOOT_NO_FIELD", "BRIMWATER_BOOT_COURSES", "BRIMWATER_BOOT_DEMOS_OFF",
    "BRIMWATER_BOOT_SQUAD", "BRIMWATER_BOOT_GLOAMLET", "BRIMWATER_BOOT_ONIONS",  "BRIMWATER_BOOT_HOARD",
    "BRIMWATER_BOOT_MET",   "BRIMWATER_BOOT_RESCUED",
};

// Runs `fn` in a child where the switches of `env` are set and every other
// switch of the test boot is unset.
inline zbtest::ChildResult runWith(const Env& env, const std::function<int()>& fn) {
    zbtest::ChildOptions options;
    options.env = env;
    for (const char* name : kSwitches)
        if (!env.count(name)) options.unset_env.push_back(name);
    return zbtest::run_forked(fn, options);
}

} // namespace boottest
