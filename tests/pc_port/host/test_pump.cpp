// The event pump: hot keys, the control modes, the mouse, press latches and
// what a menu holding the keyboard does to the pads.
#include <string>

#include "pc_port/host/pc_video.h"
#include "tests/pc_port/host/host_test.h"

using namespace zbtest;

// Queues synthetic SDL events and sets key, mouse and settings state in the fakes, then checks
// what the input layer reports. Events sent through key() and click() wait in SDL's queue until
// pump() runs, while held keys, held mouse buttons and motion are written to fake_host() and
// picked up by read_pads(). Much of the result is kept in latches that a take call empties, so a
// second take in a row checks that nothing is left behind.
class Pump : public SdlHostTest {
protected:
    void SetUp() override {
        SdlHostTest::SetUp();
        // Without focus the pump does not try to re-take SDL's relative mode
        // (which discards pending motion); there is no window here.
        fake_host().focus = false;
    }
    // Sends a key-down only and leaves fake_host().keys alone, so the key counts as pressed for
    // the pump but not as held for read_pads(). SDL copies the event into its queue, so a local
    // one is enough.
    void key(SDL_Scancode sc, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
    }
    void click(int button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = Uint8(button);
        e.button.which = which;
        SDL_PushEvent(&e);
    }
    // Moves the mouse by (dx, dy) and reads the pads once.
    void move_mouse(int dx, int dy) {
        fake_host().motion_dx = dx;
        fake_host().motion_dy = dy;
        read_pads();
    }
};

TEST_F(Pump, ClassicModeIgnoresTabClicksAndMotion) {
    EXPECT_EQ(pump(), "");
    key(SDL_SCANCODE_TAB);
    click();
    EXPECT_EQ(pump(), "");
    move_mouse(50, 20);
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f);
    // Clicks come back as a bit mask with button n at bit n - 1; the left button is 1, hence bit
    // 0.
    EXPECT_EQ(pc_input_take_mouse_clicks(), 1u); // the click is still counted
}

TEST_F(Pump, F2SwitchesToMouseCursorAndCaptures) {
    key(SDL_SCANCODE_F2);
    EXPECT_EQ(pump(), "[PC Port] Control mode set to 1\n[PC Port] Control mode: Mouse Cursor\n");
    EXPECT_EQ(pc_input_get_control_mode(), PC_CONTROL_MOUSE_CURSOR);
    move_mouse(10, -4);
    EXPECT_FLOAT_EQ(pc_input_get_cursor_dx(), 20.0f); // sensitivity 2
    EXPECT_FLOAT_EQ(pc_input_get_cursor_dy(), -8.0f);

    // Escape releases, a click takes the mouse again.
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(pump(), "[PC Port] Mouse relative mode: OFF (Escape)\n");
    // The 20 units from the earlier move are gone too, not just later motion.
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f);
    move_mouse(10, 0);
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f);
    click();
    pump();
    move_mouse(3, 0);
    // 3 counts times sensitivity 2. Had the 10 counts moved while the mouse was released been
    // kept, this would read 26.
    EXPECT_FLOAT_EQ(pc_input_get_cursor_dx(), 6.0f);

    key(SDL_SCANCODE_TAB);
    EXPECT_EQ(pump(), "[PC Port] Mouse relative mode: OFF\n");
    key(SDL_SCANCODE_TAB, true); // repeats count for Tab
    EXPECT_EQ(pump(), "[PC Port] Mouse relative mode: ON\n");

    key(SDL_SCANCODE_F2);
    EXPECT_EQ(pump(), "[PC Port] Control mode set to 0\n[PC Port] Control mode: Classic\n");
}

TEST_F(Pump, SpeedrunKeepsTheMouseFree) {
    fake::host::modes().speedrun = true;
    pc_input_set_control_mode(PC_CONTROL_MOUSE_CURSOR);
    pc_input_set_menu_open(true);
    pc_input_set_menu_open(false); // closing does not capture during a speedrun
    key(SDL_SCANCODE_TAB);
    click();
    // Empty output matters here: a capture change by Tab would have printed a relative mode line.
    EXPECT_EQ(pump(), "");
    move_mouse(40, 40);
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f);
    // Mouse buttons of key 1 do not press A; F2 still switches.
    fake_host().mouse = SDL_BUTTON_LMASK;
    EXPECT_EQ(read_pads().buttons & PC_PAD_A, 0);
    key(SDL_SCANCODE_F2);
    EXPECT_NE(pump().find("Control mode: Classic"), std::string::npos);
}

TEST_F(Pump, FirstPersonTurnsTheViewInsteadOfTheCursor) {
    pc_input_set_control_mode(PC_CONTROL_MOUSE_CURSOR);
    fake::host::settings().first_person[0] = true;
    pc_video_set_window_size(1000, 500);
    move_mouse(100, 50);
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f);
    // 100 of 1000 pixels across and 50 of 500 down are both a tenth of the window, so both axes
    // turn by the same 0.2, with the sign opposite to the motion.
    EXPECT_FLOAT_EQ(pc_input_take_view_yaw(0), -0.2f);
    EXPECT_FLOAT_EQ(pc_input_take_view_pitch(0), -0.2f);
    EXPECT_EQ(pc_input_take_view_yaw(0), 0.0f);
    move_mouse(100000, 0);
    // At the scale above this motion would be -200, so one huge jump is limited to -1.
    EXPECT_FLOAT_EQ(pc_input_take_view_yaw(0), -1.0f); // clamped
}

TEST_F(Pump, AccumulatorsClampAndTake) {
    pc_input_add_cursor_delta(5000, -9000);
    EXPECT_EQ(pc_input_get_cursor_dx(), 4096.0f);
    EXPECT_EQ(pc_input_get_cursor_dy(), -4096.0f);
    pc_input_clear_cursor_delta();
    EXPECT_EQ(pc_input_get_cursor_dx(), 0.0f);
    pc_input_add_view_yaw_for(1, 0.7f);
    pc_input_add_view_yaw_for(1, 0.7f);
    // The two additions sum to 1.4 and the total is held at 1, so the limit applies to the
    // accumulated value and not just to each step.
    EXPECT_FLOAT_EQ(pc_input_take_view_yaw(1), 1.0f);
    pc_input_set_mouse_sensitivity(50);
    // Out-of-range sensitivities are pulled to the nearest limit, 10 above and 0.1 below, rather
    // than rejected; zero therefore cannot switch the mouse off.
    EXPECT_FLOAT_EQ(pc_input_get_mouse_sensitivity(), 10.0f);
    pc_input_set_mouse_sensitivity(0);
    EXPECT_FLOAT_EQ(pc_input_get_mouse_sensitivity(), 0.1f);

    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    SDL_PushEvent(&wheel);
    // The same struct can be reused because the first event was already copied into the queue.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.y = 5;
    SDL_PushEvent(&wheel);
    click(SDL_BUTTON_RIGHT);
    click(8);
    pump();
    // A flipped wheel counts with its sign reversed, and both events add up before the take: 2 - 5
    // = -3.
    EXPECT_EQ(pc_input_take_wheel_steps(), -3);
    EXPECT_EQ(pc_input_take_wheel_steps(), 0);
    // The right button is 3 and so sets bit 2; button 8 sets bit 7. Both clicks survive in one
    // mask until it is taken.
    EXPECT_EQ(pc_input_take_mouse_clicks(), (1u << 2) | (1u << 7));
    EXPECT_EQ(pc_input_take_mouse_clicks(), 0u);
}

TEST_F(Pump, OppositeStickKeysCancel) {
    fake_host().keys[SDL_SCANCODE_W] = 1;
    fake_host().keys[SDL_SCANCODE_S] = 1;
    fake_host().keys[SDL_SCANCODE_D] = 1;
    fake_host().keys[SDL_SCANCODE_Q] = 1; // L
    pc_pad_status p = read_pads();
    EXPECT_EQ(p.stick_y, 0);
    EXPECT_EQ(p.stick_x, 127);
    // Exact equality, so the stick keys must not set any button bits. Q gives both the L button
    // and a full left trigger.
    EXPECT_EQ(p.buttons, PC_PAD_L);
    EXPECT_EQ(p.trigger_left, 255);
}

TEST_F(Pump, LatchesFireOnceOnEachPress) {
    fake_host().keys[SDL_SCANCODE_R] = 1; // lock-on
    fake_host().keys[SDL_SCANCODE_V] = 1; // first person
    fake_host().keys[SDL_SCANCODE_C] = 1; // swarm
    // Several reads with the keys held down, so that a latch set on every read instead of on the
    // press would show up in the toggle count below.
    for (int i = 0; i < 4; ++i) read_pads();
    EXPECT_TRUE(pc_input_take_lock_on(0));
    EXPECT_FALSE(pc_input_take_lock_on(0));
    EXPECT_TRUE(pc_input_take_swarm_press(0));
    EXPECT_TRUE(pc_input_swarm_held_p1());
    EXPECT_FALSE(pc_input_swarm_held_p2());
    EXPECT_EQ(fake::host::settings().first_person_toggles[0], 1); // held: one toggle only
    fake_host().keys[SDL_SCANCODE_V] = 0;
    // This read has to see V released; without it the key would look held throughout and the
    // second toggle would not come.
    read_pads();
    fake_host().keys[SDL_SCANCODE_V] = 1;
    read_pads();
    EXPECT_EQ(fake::host::settings().first_person_toggles[0], 2);
    EXPECT_EQ(fake::host::settings().first_person_toggles[1], 0);
}

TEST_F(Pump, MenuHoldingTheKeyboardZeroesBothChannels) {
    fake_host().keys[SDL_SCANCODE_SPACE] = 1;
    fake_host().keys[SDL_SCANCODE_A] = 1;
    // Player 2 is put on the keyboard so that both channels have input to suppress.
    pc_input_assign_player_device(1, PC_PLAYER_DEVICE_KEYBOARD, -1);
    fake::host::settings().menu_captures = true;
    pc_pad_status both[2];
    read_pads(both);
    for (auto& p : both) {
        EXPECT_EQ(p.buttons, 0);
        EXPECT_EQ(p.stick_x, 0);
    }
    EXPECT_EQ(both[1].error, 0); // still present
    EXPECT_TRUE(pc_input_is_captured_by_menu());
    fake::host::settings().menu_captures = false;
    read_pads(both);
    // Space was never released, so the pads follow the held keys again on the first read after the
    // menu lets go.
    EXPECT_EQ(both[1].buttons, PC_PAD_A);
    EXPECT_FALSE(pc_input_is_captured_by_menu());
}

TEST_F(Pump, DeviceEventsAndDebugDayEnd) {
    int kind = 0, id = 0;
    EXPECT_FALSE(pc_input_take_last_device_event(&kind, &id));
    key(SDL_SCANCODE_ESCAPE);  // not a device event
    key(SDL_SCANCODE_J, true); // nor a repeat
    pump();
    EXPECT_FALSE(pc_input_take_last_device_event(&kind, &id));
    key(SDL_SCANCODE_J);
    pump();
    EXPECT_TRUE(pc_input_take_last_device_event(&kind, &id));
    EXPECT_EQ(kind, PC_DEVICE_EVENT_KEYBOARD);
    EXPECT_EQ(id, -1);
    EXPECT_FALSE(pc_input_take_last_device_event(&kind, &id));

    VirtualPad pad;
    // Lets the pump take in the new pad before its button changes.
    pump();
    pad.set_button(SDL_CONTROLLER_BUTTON_B, true);
    pump();
    EXPECT_TRUE(pc_input_take_last_device_event(&kind, &id));
    EXPECT_EQ(kind, PC_DEVICE_EVENT_CONTROLLER);
    EXPECT_EQ(id, pad.id());
    key(SDL_SCANCODE_K);
    pump();
    // Drops the pending K press without reading it, so the take that follows finds nothing.
    pc_input_clear_last_device_event();
    EXPECT_FALSE(pc_input_take_last_device_event(&kind, &id));

    key(SDL_SCANCODE_F9);
    EXPECT_EQ(pump(), "[PC DBG] F9: forzando fin del dia\n");
    // An F9 request lasts less than 500 ms: at 499 it can still be taken, once, and at 500 it has
    // expired even though nobody took it.
    fake_host().ms += 499;
    EXPECT_TRUE(pc_input_take_debug_day_end());
    EXPECT_FALSE(pc_input_take_debug_day_end());
    key(SDL_SCANCODE_F9);
    pump();
    fake_host().ms += 500;
    EXPECT_FALSE(pc_input_take_debug_day_end());
}

TEST_F(Pump, QuitResizeAndTextEvents) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 800;
    e.window.data2 = 450;
    SDL_PushEvent(&e);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::snprintf(t.text.text, sizeof t.text.text, "ab3");
    SDL_PushEvent(&t);
    pump();
    EXPECT_EQ(pc_video_get_window_width(), 800);
    EXPECT_EQ(pc_video_get_window_height(), 450);
    EXPECT_EQ(fake::host::settings().seed_text, "ab3");
    // Checked before SDL_QUIT is queued, so the resize and text events are shown not to raise the
    // flag.
    EXPECT_FALSE(pc_video_quit_requested());
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    pump();
    // The pump only records the request; the test process carries on running.
    EXPECT_TRUE(pc_video_quit_requested());
}

TEST_F(Pump, GyroRecentreOnTheRisingEdgeOutsideMenus) {
    pc_input_set_key2(PC_ACTION_GYRO_RECENTER, SDL_SCANCODE_G);
    fake_host().keys[SDL_SCANCODE_G] = 1;
    read_pads();
    // G is still held on this second read, which must not count as another press.
    read_pads();
    EXPECT_TRUE(pc_gyro_take_recentre());
    EXPECT_FALSE(pc_gyro_take_recentre());
    fake_host().keys[SDL_SCANCODE_G] = 0;
    // The release is read first, so the press below is a real rising edge and only the open menu
    // can be what suppresses it.
    read_pads();
    pc_input_set_menu_open(true);
    fake_host().keys[SDL_SCANCODE_G] = 1;
    read_pads();
    EXPECT_FALSE(pc_gyro_take_recentre());
}
