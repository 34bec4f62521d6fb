// The HD Models page's install, which copies the picked archive on a worker
// thread of its own while the menu goes on: a program of its own, so that
// the threaded run builds this case and not the menu's other programs.
#include <cstdlib>

#include <gtest/gtest.h>

#include "pc_port/settings/menu/menu_model_install.h"
#include "pc_port/settings/menu/menu_pages.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "tests/pc_port/settings/menu/menu_input_fixture.h"

namespace {

// The menu open on the monitor, over its own services.
class MenuPagesTest : public MenuInputTest {
protected:
    void SetUp() override {
        MenuInputTest::SetUp();
        tap(SDL_SCANCODE_F1);
    }
};

TEST_F(MenuPagesTest, AModelInstallThatWritesNothingShowsItsMessageAndAsksNoRestart) {
    setenv("ZIBBET_TEST_PICK_FILE", "models/kestor.zip", 1);
    f1menu_open_page(kPageHdModels); // no row of the Graphics tab lists it
    ASSERT_EQ(f1menu_flow_state().page, kPageHdModels);
    tap(SDL_SCANCODE_DOWN);
    g_world.nowMs = 5000;
    tap(SDL_SCANCODE_RETURN);
    f1menu_model_install_join();
    step();
    unsetenv("ZIBBET_TEST_PICK_FILE");
    const ModelZipStatus status = f1menu_model_zip_status();
    EXPECT_TRUE(status.failed);
    EXPECT_EQ(status.text, "Not a readable .zip file.");
    EXPECT_EQ(status.setMs, 5000u);
    EXPECT_FALSE(f1menu_pages_state().hdRestartPrompt);
    EXPECT_FALSE(hdmodels_install_running());
}

} // namespace
