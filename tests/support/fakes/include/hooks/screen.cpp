/*
 * Logs the 2D library's creation and builds resource paths under a fixed English folder, so a name
 * "a.szs" gives "/new_screen/eng/a.szs".
 */
#include "tests/support/fakes/include/hooks/screen.h"

#include <cstdio>

#include "hooks/screen.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::sysVTU {
namespace {
Screen g_screen;
const ResetRegistration g_reset([] { g_screen = Screen{}; });
} // namespace
Screen& screen() { return g_screen; }
} // namespace zbtest::fake::sysVTU

using zbtest::fake::sysVTU::screen;

void dr_lib2d_create_instance() { screen().log.add("lib2d"); }
void dr_make_language_res_name(char* out, std::size_t size, const char* name) {
    // snprintf cuts a path longer than size - 1 characters and still terminates it.
    std::snprintf(out, size, "/new_screen/eng/%s", name);
}
