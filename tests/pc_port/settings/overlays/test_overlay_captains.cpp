// The Controllers and Captains screens through the F1 menu's input step,
// over fake device events, a scripted clock and virtual controllers.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/pc_port/settings/overlays/overlay_fixture.h"

namespace {

// Suites of their own: the other overlay files' tests use the fixtures'
// names, and the fixtures are each file's own classes.
using ControllersOverlayTest = OverlayTest;
using ControllersOverlayPadTest = OverlayPadTest;

// ---- Controllers ----

constexpr int kKeyboard = 1, kController = 2;

// The press waits in the queue until a step takes it. The tests give the keyboard the id -1.
void press_device(int kind, int id) { g_overlay.deviceEvents.push_back({kind, id}); }

TEST_F(ControllersOverlayTest, ControllersIgnorePressesWhileLockedAndPlayer1sControllerForPlayer2) {
    g_world.nowMs = 1000;
    overlay_controllers_open();
    EXPECT_EQ(g_overlay.resets, 1);
    press_device(kController, 7);
    // The screen opened at 1000 and stays locked for 300 ms, so 1299 is the last locked
    // millisecond and 1300 the first at which a press counts.
    g_world.nowMs = 1299;
    step();
    EXPECT_EQ(overlay_controllers_state().stage, 0) << "the press that opened the screen does not count";
    g_world.nowMs = 1300;
    press_device(kController, 7);
    step();
    ASSERT_EQ(overlay_controllers_state().stage, 1);
    ASSERT_EQ(g_overlay.assigned.size(), 1u);
    // Players are numbered from 0 here: player 1 gets kind 2, a controller, with instance id 7.
    EXPECT_EQ(g_overlay.assigned[0], (std::pair<int, std::pair<int, int>>{0, {kController, 7}}));

    press_device(kController, 8);
    // The assignment at 1300 locks the screen until 1700, so this press comes one millisecond too
    // early.
    g_world.nowMs = 1699;
    step();
    EXPECT_EQ(overlay_controllers_state().stage, 1) << "400 ms after an assignment";
    g_world.nowMs = 1700;
    // The lock is over by now, so only the rule against sharing a controller can refuse this
    // press.
    press_device(kController, 7);
    step();
    EXPECT_EQ(overlay_controllers_state().stage, 1) << "player 2 on player 1's controller";
    // The clock has not moved since the refused press, so a refusal must not start a new lock.
    press_device(kKeyboard, -1);
    step();
    ASSERT_EQ(overlay_controllers_state().stage, 2) << "player 1 on a controller: player 2 may take the keyboard";
    EXPECT_EQ(overlay_controllers_state().kind[1], DeviceKind::Keyboard);

    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(overlay_controllers_state().choice, 0) << "locked for 400 ms after the assignment";
    g_world.nowMs = 2100;
    tap(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(overlay_controllers_state().choice, 1);
    g_world.nowMs = 3000;
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(overlay_controllers_state().stage, 0) << "Reassign starts over";
    EXPECT_EQ(g_overlay.resets, 2);
    // Reassign at 3000 locks the screen for 300 ms, just as opening it does.
    g_world.nowMs = 3300;
    press_device(kKeyboard, -1);
    step();
    press_device(kKeyboard, -1);
    // The keyboard was assigned at 3300, so its lock ended at 3700. At 3800 the second press is
    // refused because the keyboard is taken, not because of the time.
    g_world.nowMs = 3800;
    step();
    EXPECT_EQ(overlay_controllers_state().stage, 1) << "player 1 on the keyboard: player 2's key is ignored";
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(overlay_controllers_is_open());
    EXPECT_EQ(overlay_controllers_result(), 0);
}

TEST_F(ControllersOverlayTest, ControllersPromptOfStage1CountsTheControllers) {
    g_world.nowMs = 500;
    overlay_controllers_open();
    EXPECT_STREQ(overlay_controllers_prompt(), "Player 1: press a key or a controller button.");
    // 400 ms after opening, past the 300 ms lock, so the keyboard goes to player 1 and the prompt
    // moves on to player 2.
    g_world.nowMs = 900;
    press_device(kKeyboard, -1);
    step();
    const struct {
        int controllers;
        const char* prompt;
    } kCases[] = {{0, "Connect a controller for Player 2."},
                  {1, "Player 2: press a button on another controller."},
                  {2, "Player 2: press a button on another controller."}};
    for (const auto& c : kCases) {
        // The count is read when the prompt is asked for, so no step is needed between the cases.
        g_overlay.controllers = c.controllers;
        EXPECT_STREQ(overlay_controllers_prompt(), c.prompt) << c.controllers;
    }
}

TEST_F(ControllersOverlayPadTest, ControllersHeldBackBindingBacksOut) {
    g_world.nowMs = 100;
    overlay_controllers_open();
    // Well past the opening lock, so the lock cannot be what keeps X from being assigned.
    g_world.nowMs = 1000;
    // The real instance id of the virtual pad, so that the device event and the held buttons
    // belong to the same controller.
    const int id = int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controllers[0])));
    pads[0]->set_button(SDL_CONTROLLER_BUTTON_B, true);
    step();
    // B went down a step earlier without a device event; the event arrives with X while B is still
    // held. The press must not join a player: the screen ends closed with result 0 and nothing
    // assigned.
    press_device(kController, id);
    pads[0]->set_button(SDL_CONTROLLER_BUTTON_X, true);
    step();
    EXPECT_FALSE(overlay_controllers_is_open());
    EXPECT_EQ(overlay_controllers_result(), 0);
    EXPECT_TRUE(g_overlay.assigned.empty());
}

// ---- Captains ----

class CaptainsTest : public OverlayTest {
protected:
    // The stored choices are set first because the screen reads them as it opens. With one device,
    // the step afterwards arms it to take input; with two devices that flag is not checked.
    void openArmed(int first, int second) {
        settings_store.z2Captain1 = first;
        settings_store.z2Captain2 = second;
        overlay_captains_open();
        step();
        if (!g_overlay.coop) {
            ASSERT_TRUE(overlay_captains_state().armed);
        }
    }
    const CaptainsState& s() { return overlay_captains_state(); }
};

TEST_F(CaptainsTest, OpensOnTheStoredChoicesWithCaptain2sDefaultOutsideTheGrid) {
    openArmed(12, -1);
    // The grid has nine cells, 0 to 8, so 12 falls outside it and becomes 0. For captain 2, -1 is
    // a valid choice, "none", and is kept.
    EXPECT_EQ(s().choice[0], 0) << "z2Captain1 12 opens on model 0";
    EXPECT_EQ(s().choice[1], -1);
    EXPECT_STREQ(overlay_captain_panel_name(s().choice[1]), "Wemmet");
    EXPECT_TRUE(s().startFocus) << "Start is the target until the player starts choosing";
    int32_t x = 0, y = 0;
    bool turning = true;
    overlay_captains_marker(1, 320, 240, &x, &y, &turning);
    EXPECT_FALSE(turning);
    EXPECT_EQ(x, 320 - 34 + 68);
    EXPECT_EQ(y, 240 - 146);
    tap(SDL_SCANCODE_E);
    EXPECT_EQ(s().editing, 1);
    overlay_captains_marker(1, 320, 240, &x, &y, &turning);
    EXPECT_TRUE(turning) << "while captain 2 is chosen his marker turns on the cursor";
    // This comes to 354, 94, the very point where the resting marker stood above (320 - 34 + 68
    // and 240 - 146). Only the turning flag tells the two states apart here.
    EXPECT_EQ(x, 320 - 142 + 96 + 80) << "on cell 1";
    EXPECT_EQ(y, 240 - 158 + 12);
}

TEST_F(CaptainsTest, SecondCaptainsTintOnlyForOneCaptainModel) {
    const struct {
        int first, second;
        bool tinted;
        // The pair 1 and -1 is tinted like 1 and 1, so captain 2's none counts as model 1. Being
        // equal is not enough: 4 and 4 stays untinted.
        float r, g, b;
    } kCases[] = {{1, 1, true, 1.0f, 0.47f, 0.43f}, {1, -1, true, 1.0f, 0.47f, 0.43f},
                  {0, 0, true, 0.35f, 0.59f, 1.0f}, {2, 2, true, 0.35f, 0.59f, 1.0f},
                  {4, 4, false, 1, 1, 1},           {0, 1, false, 1, 1, 1}};
    for (const auto& c : kCases) {
        // Starts at zero, so the untinted cases also prove that white, 1/1/1, is written even when
        // the result is false.
        float rgb[3] = {};
        EXPECT_EQ(overlay_captains_tint(c.first, c.second, rgb), c.tinted) << c.first << "/" << c.second;
        EXPECT_FLOAT_EQ(rgb[0], c.r);
        EXPECT_FLOAT_EQ(rgb[1], c.g);
        EXPECT_FLOAT_EQ(rgb[2], c.b);
    }
}

TEST_F(CaptainsTest, ElevenPreviewsAFrameDrawnAfterTheFlush) {
    openArmed(1, 1);
    // The second frame shows that the list starts over with each draw: the count must be 11 again
    // and not 22.
    for (int frame = 0; frame < 2; ++frame) {
        overlay_captains_draw();
        EXPECT_EQ(s().previewCount, kCaptainPreviewLimit) << "two panels and nine cells";
        EXPECT_TRUE(s().previews[1].tinted) << "captain 2's panel";
        EXPECT_FALSE(s().previews[0].tinted);
        EXPECT_TRUE(s().previews[0].turning);
        EXPECT_FALSE(s().previews[2].turning);
        // The models are drawn after the queued panels have been flushed, so they land on top of
        // them and not beneath.
        glass_flush();
        overlay_captains_draw_models();
    }
    EXPECT_EQ(g_overlay.previewDraws, 2 * kCaptainPreviewLimit);
    EXPECT_EQ(g_overlay.previewEnds, 2);
    // With previewBegin refusing, the screen still draws but the total stays at 22.
    g_overlay.previews = false;
    overlay_captains_draw();
    overlay_captains_draw_models();
    EXPECT_EQ(g_overlay.previewDraws, 2 * kCaptainPreviewLimit) << "without the preview resources";
}

TEST_F(CaptainsTest, OneDeviceAlternatesKeepsNoneAndReachesStart) {
    openArmed(0, -1);
    tap(SDL_SCANCODE_UP);
    EXPECT_FALSE(s().startFocus);
    EXPECT_EQ(s().cursor, 6) << "up from Start: the bottom row in the cursor's column";
    // The cells run in rows of three, so these three taps go from 6 to 3 to 0, and the last one
    // changes nothing.
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(s().cursor, 0) << "not above the top row";
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(s().cursor, 2) << "left wraps within the row";
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(s().choice[0], 2);
    EXPECT_EQ(s().editing, 1) << "A on the grid moves to the other captain";
    EXPECT_EQ(s().cursor, 1) << "captain 2's none stands on cell 1";
    // The cursor only stands on cell 1 and has not been moved, so Accept keeps the none instead of
    // choosing model 1.
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(s().choice[1], -1) << "none stays none on cell 1";
    EXPECT_EQ(s().editing, 0);
    EXPECT_EQ(s().cursor, 2);
    // From cell 2 these go to 5 and 8, the bottom row; only one more Down reaches Start.
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_FALSE(s().startFocus);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_TRUE(s().startFocus) << "down from the bottom row";
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(s().cursor, 8) << "up returns to the bottom row in the same column";
    tap(SDL_SCANCODE_Q);
    EXPECT_EQ(s().cursor, 2) << "Q takes captain 1 with the cursor on his choice";
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(overlay_captains_result(), 0);
    EXPECT_EQ(settings_store.z2Captain1, 0) << "backing out leaves the settings";
    EXPECT_TRUE(g_overlay.captainModels.empty());
}

TEST_F(CaptainsTest, StartStoresBothChoicesHandsThemOnAndWritesTheFile) {
    openArmed(0, -1);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_RETURN); // captain 1 on cell 6
    tap(SDL_SCANCODE_RIGHT);
    tap(SDL_SCANCODE_RIGHT);
    tap(SDL_SCANCODE_RETURN); // captain 2 on cell 0: two steps right of cell 1 wrap in the row
    const int second = s().choice[1];
    // Tab is the Start button and works from the grid, with no need to move the focus to Start
    // first.
    tap(SDL_SCANCODE_TAB);
    EXPECT_FALSE(overlay_captains_is_open());
    EXPECT_EQ(overlay_captains_result(), 1);
    EXPECT_EQ(settings_store.z2Captain1, 6);
    EXPECT_EQ(settings_store.z2Captain2, second);
    ASSERT_EQ(g_overlay.captainModels.size(), 2u);
    // The captains are handed on as 1 and 2, while the choices are indexed 0 and 1.
    EXPECT_EQ(g_overlay.captainModels[0], (std::pair<int, int>{1, 6}));
    EXPECT_EQ(g_overlay.captainModels[1], (std::pair<int, int>{2, second}));
    // Read back from disk to show that closing writes the file and does not just change the
    // settings in memory.
    std::ifstream in(tmp.path() / kSettingsFileName);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("z2Captain1 = 6"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("z2Captain2 = " + std::to_string(second)), std::string::npos);
}

TEST_F(CaptainsTest, TwoDevicesPlayer2CannotLeaveAndPlayer1OnlyWhileNotReady) {
    // Both are set before the screen opens. From here on, tapped keys are player 2's and injected
    // buttons player 1's, each with a cursor of its own.
    g_overlay.coop = true;
    g_overlay.p2Keyboard = true; // player 1 then plays on the menu buttons
    openArmed(0, 1);
    EXPECT_TRUE(s().twoDevices);
    EXPECT_FALSE(s().startFocus);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(overlay_captains_is_open()) << "player 2's B never closes";
    tap(SDL_SCANCODE_RIGHT);
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(s().ready[1]);
    EXPECT_EQ(s().choice[1], 2);
    // Player 1's cursor goes down a row from cell 0 to 3, while player 2's stays where it was.
    inject(kMenuVirtualDown);
    inject(kMenuVirtualAccept);
    EXPECT_TRUE(s().ready[0]);
    EXPECT_EQ(s().choice[0], 3);
    inject(kMenuVirtualBack);
    EXPECT_FALSE(s().ready[0]) << "a ready player 1's B takes the choice back";
    EXPECT_TRUE(overlay_captains_is_open());
    // Player 1 has to accept again, since Start needs both players ready; the cursor is still on
    // 3, the value stored below.
    inject(kMenuVirtualAccept);
    tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(overlay_captains_result(), 1) << "both ready: player 2's Start starts";
    EXPECT_EQ(settings_store.z2Captain1, 3);
    EXPECT_EQ(settings_store.z2Captain2, 2);

    // Opening again starts with neither player ready, so player 1's Back now closes the screen,
    // where before it only took the choice back.
    openArmed(0, 1);
    tap(SDL_SCANCODE_ESCAPE);
    inject(kMenuVirtualBack);
    EXPECT_FALSE(overlay_captains_is_open()) << "player 1's B while not ready leaves";
    EXPECT_EQ(overlay_captains_result(), 0);
}

} // namespace
