// The F1 menu tests' scripted world: keyboard, clock, window, headset and
// the players' virtual controllers, and the fixtures that install it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pc_port/host/hooks/settings.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/menu/menu_actions.h"
#include "pc_port/settings/menu/menu_capture.h"
#include "pc_port/settings/menu/menu_draw.h"
#include "pc_port/settings/menu/menu_input.h"
#include "pc_port/settings/menu/menu_list_layout.h"
#include "pc_port/settings/menu/menu_open.h"
#include "pc_port/settings/menu/menu_pages.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/menu/menu_video_confirm.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/vr/pcvr.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_pad.h"

namespace {

// The scripted neighbours: keyboard, clock, window, headset and pads.
struct MenuInputWorld {
    // Indexed by scancode; 1 means held. The keyboard seam hands out this very array, so a change
    // shows at the next poll.
    uint8_t keys[SDL_NUM_SCANCODES] = {};
    uint32_t nowMs = 0;
    int windowW = 1280, windowH = 720;
    // The callbacks read these flags anew on each call, so a test can switch them after SetUp.
    bool vr = false;
    bool coop = false;
    SDL_GameController* pad1 = nullptr;
    SDL_GameController* pad2 = nullptr;
    std::vector<std::pair<int, int>> modes = {{1920, 1080}, {1280, 720}, {800, 600}};
    uint32_t mouseHeld = 0;   // SDL button mask
    uint32_t mouseClicks = 0; // the pump's clicks until the next take
};
// The callbacks capture nothing and reach the world through this global. The unnamed namespace
// gives each source file that includes the header its own copy, and SetUp replaces it with a fresh
// one before each test.
MenuInputWorld g_world;

// Starts from the default seams and replaces just the clock and the keyboard. Time therefore
// stands still until a test changes nowMs.
pc_host_seams world_seams() {
    pc_host_seams s = pc_host_default_seams();
    s.ticks_ms = [] { return g_world.nowMs; };
    s.keyboard_state = [](int* count) -> const uint8_t* {
        *count = SDL_NUM_SCANCODES;
        return g_world.keys;
    };
    return s;
}

// A window that mostly ignores what it is told. Only setWindowSize leaves a trace, in g_world,
// which is how tests see the result of an apply or a revert. Calls not filled in here stay null.
SettingsPushCalls world_window() {
    SettingsPushCalls c{};
    c.setFpsMode = [](int) {};
    c.reapplyFrameRate = [] {};
    c.setFog = [](bool) {};
    c.setAnisotropy = [](int) {};
    c.setPerPixelLighting = [](bool) {};
    c.setPost = [](const PcGxPostSettings*) {};
    c.setDisplayMode = [](int) {};
    c.setWindowSize = [](int w, int h) {
        g_world.windowW = w;
        g_world.windowH = h;
    };
    c.setRefreshRate = [](double) {};
    c.refreshRate = [] { return 60.0; };
    c.setVsync = [](bool) {};
    c.setRenderScale = [](float) {};
    c.setAspectMode = [](int) {};
    c.desktopSize = [](int* w, int* h) {
        *w = 1920;
        *h = 1080;
        return true;
    };
    c.modeCount = [] { return int(g_world.modes.size()); };
    // There is no range check: i must be from 0 to modeCount() - 1.
    c.modeSize = [](int i, int* w, int* h) {
        *w = g_world.modes[std::size_t(i)].first;
        *h = g_world.modes[std::size_t(i)].second;
        return true;
    };
    return c;
}

// Installs the scripted world in place of the real neighbours, then resets the menu's own state,
// so each test starts with a closed menu, default settings and the clock at 0.
class MenuInputTest : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The menu writes its settings file to the working directory, so this puts it in
        // tmp.path(), where the tests look for it.
        cwd = std::make_unique<zbtest::ScopedCwd>(tmp.path());
        // Reset before the callbacks are installed, so that no later step of SetUp reads keys or
        // sizes left by the test before.
        g_world = MenuInputWorld{};
        const pc_host_seams seams = world_seams();
        pc_host_set_seams(&seams);
        const SettingsPushCalls w = world_window();
        settings_set_push_calls(&w);
        MenuOpenCalls o{};
        o.windowWidth = [] { return g_world.windowW; };
        o.windowHeight = [] { return g_world.windowH; };
        o.vrOn = [] { return g_world.vr; };
        o.controlMode = [] { return 0; };
        o.setMenuMouse = [](bool) {};
        f1menu_set_open_calls(&o);
        MenuInputCalls c{};
        c.player1Pad = [] { return g_world.pad1; };
        c.player2Pad = [] { return g_world.pad2; };
        c.vrOn = [] { return g_world.vr; };
        c.coopTwoPlayers = [] { return g_world.coop; };
        c.vrMenuButtons = [] { return uint16_t(0); };
        c.vrTakeCloseButton = [] { return false; };
        c.gloveFitRunning = [] { return false; };
        c.wheelSteps = [] { return 0; };
        c.mouseClicks = [] { return uint32_t(0); };
        f1menu_set_input_calls(&c);
        MenuCaptureCalls mouse{};
        mouse.mouseButtons = [] { return g_world.mouseHeld; };
        // Taking empties the mask, so a click is handed over once, while mouseButtons keeps
        // reporting a held button.
        mouse.takeMouseClicks = [] {
            const uint32_t clicks = g_world.mouseClicks;
            g_world.mouseClicks = 0;
            return clicks;
        };
        f1menu_set_capture_calls(&mouse);
        f1menu_capture_clear();
        f1menu_pages_state() = MenuPagesState{};
        settings_apply_load_defaults(settings_store);
        // The store and the menu's copy start equal, so any difference later on was made by the
        // test or the menu.
        settings_menu_copy = settings_store;
        f1menu_flow_state() = MenuFlowState{};
        f1menu_input_state() = MenuInputState{};
        f1menu_input_state().scriptRead = true; // no script unless a test sets one
        f1menu_set_open(false);
        f1menu_reset_key_repeat();
        step(); // the keyboard's first copy
    }
    void TearDown() override {
        // The close comes first, while the scripted window and clock are still installed for it to
        // act on.
        if (f1menu_is_open()) f1menu_close();
        f1menu_set_input_calls(nullptr);
        f1menu_set_capture_calls(nullptr);
        f1menu_set_open_calls(nullptr);
        settings_set_push_calls(nullptr);
        pc_host_set_seams(nullptr);
        // Unset here because the environment outlives the test and would choose the tab in the
        // next one.
        unsetenv("ZIBBET_F1_GROUP");
        SDL_Quit();
    }
    // The controllers are updated before the poll, so a button changed since the last step counts
    // in this one. The result is true while the menu is open.
    bool step() {
        SDL_GameControllerUpdate();
        return f1menu_poll_keyboard();
    }
    // A key pressed for one step and let go on the next.
    std::string tap(SDL_Scancode key) {
        // Hands the menu's log lines back to the caller. GoogleTest allows one stdout capture at a
        // time, so a test must not call this inside a capture of its own.
        testing::internal::CaptureStdout();
        g_world.keys[key] = 1;
        step();
        g_world.keys[key] = 0;
        step();
        return testing::internal::GetCapturedStdout();
    }
    void useScript(const char* script) {
        MenuInputState& s = f1menu_input_state();
        s.script = script;
        s.scriptCursor = 0;
    }
    // A member of this class is destroyed before those of its base, so this goes before the
    // temporary directory does.
    std::unique_ptr<zbtest::ScopedCwd> cwd;
};

class MenuPadTest : public MenuInputTest {
protected:
    void SetUp() override {
        // Must run first: it starts SDL, which the virtual pads need, and it resets g_world, which
        // would wipe pad1 and pad2 if they were set earlier.
        MenuInputTest::SetUp();
        pads[0] = std::make_unique<zbtest::VirtualPad>("Pad One");
        pads[1] = std::make_unique<zbtest::VirtualPad>("Pad Two");
        ASSERT_TRUE(pads[0]->ok() && pads[1]->ok()) << SDL_GetError();
        g_world.pad1 = controllers[0] = SDL_GameControllerOpen(pads[0]->index());
        g_world.pad2 = controllers[1] = SDL_GameControllerOpen(pads[1]->index());
        ASSERT_TRUE(controllers[0] && controllers[1]) << SDL_GetError();
    }
    void TearDown() override { MenuInputTest::TearDown(); }
    // The pad's counterpart of tap(), with the same limit on captures; the output is dropped.
    // player is an index, so 0 is player one and 1 is player two.
    void press(int player, SDL_GameControllerButton button) {
        testing::internal::CaptureStdout();
        pads[player]->set_button(button, true);
        step();
        pads[player]->set_button(button, false);
        step();
        testing::internal::GetCapturedStdout();
    }
    std::unique_ptr<zbtest::VirtualPad> pads[2];
    SDL_GameController* controllers[2] = {};
};

} // namespace
