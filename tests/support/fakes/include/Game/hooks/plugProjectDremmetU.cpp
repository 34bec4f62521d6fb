/*
 * Builds a screen's resource path from the folder a test sets, logging each name asked for in
 * order.
 */
#include "tests/support/fakes/include/Game/hooks/plugProjectDremmetU.h"

#include <cstdio>

#include "Game/hooks/plugProjectDremmetU.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::game {
namespace {
ScreenPaths g_paths;
const ResetRegistration g_reset([] { g_paths = ScreenPaths{}; });
} // namespace
ScreenPaths& screenPaths() { return g_paths; }
} // namespace zbtest::fake::game

void game_screen_language_res_name(char* out, std::size_t size, const char* name) {
    zbtest::fake::game::ScreenPaths& paths = zbtest::fake::game::screenPaths();
    paths.asked.emplace_back(name);
    // A leading slash marks a whole path: with the default folder, "a.szs" gives
    // "/new_screen/eng/a.szs", while "/a.szs" stays as it is.
    if (name[0] == '/')
        std::snprintf(out, size, "%s", name);
    else
        std::snprintf(out, size, "%s%s", paths.folder.c_str(), name);
}
