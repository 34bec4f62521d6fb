// A co-op script makes SDL see only the script's virtual controller, set
// before SDL starts.
#include <SDL.h>
#include <gtest/gtest.h>

#include "tests/support/child_process.h"

using namespace zbtest;

// Runs itself again in child processes and compares the SDL hints found there with what the
// child's environment calls for. The parent starts three children, with the script variable set,
// empty and removed, and returns; a child skips that branch and checks the hints against
// ZBTEST_EXPECT.
TEST(CoopScriptHints, SetOnlyWhenAScriptIsNamed) {
    if (!is_child()) {
        ChildOptions with;
        with.env["BRIMWATER_COOP_P2_SCRIPT"] = "p2.txt";
        with.env["ZBTEST_EXPECT"] = "set";
        ChildResult r = run_self("CoopScriptHints.SetOnlyWhenAScriptIsNamed", with);
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        // An empty value must count as no script, just like a missing variable. A null pointer
        // here stands for removal, which "" could not express.
        for (const char* value : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
            ChildOptions without;
            if (value)
                without.env["BRIMWATER_COOP_P2_SCRIPT"] = value;
            else
                without.unset_env.push_back("BRIMWATER_COOP_P2_SCRIPT");
            without.env["ZBTEST_EXPECT"] = "unset";
            ChildResult n = run_self("CoopScriptHints.SetOnlyWhenAScriptIsNamed", without);
            EXPECT_TRUE(n.exited_with(0)) << n.out << n.err;
        }
        return;
    }
    // Building a string from a null getenv result is undefined, so a new child case must set
    // ZBTEST_EXPECT too.
    const bool expect_set = std::string(std::getenv("ZBTEST_EXPECT")) == "set";
    const char* only = SDL_GetHint("SDL_GAMECONTROLLER_IGNORE_DEVICES_EXCEPT");
    if (!expect_set) {
        EXPECT_EQ(only, nullptr);
        return;
    }
    ASSERT_NE(only, nullptr);
    EXPECT_STREQ(only, "0x1209/0x9302");
    EXPECT_STREQ(SDL_GetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"), "1");
    for (const char* h : {"SDL_JOYSTICK_HIDAPI", "SDL_JOYSTICK_RAWINPUT", "SDL_JOYSTICK_WGI", "SDL_XINPUT_ENABLED",
                          "SDL_DIRECTINPUT_ENABLED"})
        EXPECT_STREQ(SDL_GetHint(h), "0") << h;
    // Override priority: a later ordinary setting does not replace them.
    SDL_SetHint("SDL_JOYSTICK_HIDAPI", "1");
    EXPECT_STREQ(SDL_GetHint("SDL_JOYSTICK_HIDAPI"), "0");
}
