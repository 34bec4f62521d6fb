// Fake of pc_port/host/hooks/crash.h. The filter writes "[fake] crash filter"
// to standard error, so a test of a fault can see that it ran.
#pragma once

#include <string>

namespace zbtest::fake::host {

struct Crash {
    int crash_filter_calls = 0;
    std::string crashlog_version, crashlog_build;
};
Crash& crash();

} // namespace zbtest::fake::host
