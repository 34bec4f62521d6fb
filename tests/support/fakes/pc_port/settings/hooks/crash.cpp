// Fake of pc_port/settings/hooks/crash.h: answers the file a test names.
#include "tests/support/fakes/pc_port/settings/hooks/crash.h"

#include "pc_port/settings/hooks/crash.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::settings {
namespace {
GameLogFile g_file;
const ResetRegistration g_reset([] { g_file = GameLogFile{}; });
} // namespace
GameLogFile& game_log_file() { return g_file; }
} // namespace zbtest::fake::settings

const char* gamelog_copy_source_path(bool* crash_report) {
    const auto& file = zbtest::fake::settings::game_log_file();
    // The flag is reported only together with a named file; with an empty path it is false even if
    // crashReport is set.
    if (crash_report) *crash_report = !file.path.empty() && file.crashReport;
    // The pointer belongs to the stored path and holds until that changes.
    return file.path.empty() ? nullptr : file.path.c_str();
}
