// Cases of switches read once: each configuration runs this same case again
// in a fresh program with its variables set (the others of the list unset),
// and is its own suite, so its own CTest entry.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace zbtest::vrview {

// In the parent: runs the current case in a child with `env` set and every
// other name of `switches` unset, and answers what it printed. In that
// child: runs the body, whose answer is its exit status, and answers "".
inline std::string run_switch_case(const std::vector<std::string>& switches,
                                   const std::map<std::string, std::string>& env, const std::function<bool()>& body) {
    if (is_child()) {
        if (!body()) ADD_FAILURE() << "the checks in the child failed";
        return "";
    }
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    ChildOptions opt;
    opt.env = env;
    opt.unset_env = switches;
    for (const auto& [name, value] : env) std::erase(opt.unset_env, name);
    const ChildResult r = run_self(std::string(info->test_suite_name()) + "." + info->name(), opt);
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    return r.out;
}

} // namespace zbtest::vrview
