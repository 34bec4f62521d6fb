// Game controllers through SDL's virtual joysticks: hot-plug, the players'
// devices, and a controller's sticks, triggers and buttons in pad form.
#include <memory>
#include <string>

#include "tests/pc_port/host/host_test.h"

using namespace zbtest;

// Drives the input code with SDL virtual joysticks and checks the pad records, player assignments
// and active-device flag that come out. A test creates a VirtualPad, calls pump() so the device
// event opens it, sets axes or buttons, then reads the result through read_pads() or a pc_input
// query. The pump must come before the first read, because a pad is not opened until its event has
// been handled. Dead zone, inversion, bindings and player choices are set through pc_input calls
// and hold for the reads that follow.
class Controllers : public SdlHostTest {};

TEST_F(Controllers, HotPlugOpensOnceAndRemovalCloses) {
    VirtualPad pad("Test Pad");
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    std::string out = pump();
    EXPECT_NE(out.find("[PC Port] Opened Game Controller #1 (id " + std::to_string(pad.id()) + "): Test Pad"),
              std::string::npos)
        << out;
    EXPECT_EQ(pc_input_controller_count(), 1);
    // Opening a controller is enough to make it the active device; no stick or button has moved
    // yet.
    EXPECT_TRUE(pc_input_controller_is_active_device());
    EXPECT_STREQ(pc_input_controller_name(pad.id()), "Test Pad");
    // An id that belongs to no open controller gets the generic name instead of a null pointer.
    EXPECT_STREQ(pc_input_controller_name(pad.id() + 100), "Controller");

    // Reported again (window start and the added event both announce it).
    pc_input_controller_added(pad.index());
    EXPECT_EQ(pc_input_controller_count(), 1);
    ASSERT_NE(pc_input_get_player1_pad(), nullptr);

    // Removal also arrives as an event, so the count, player 1's pad and the active flag are
    // checked after another pump.
    pad.detach();
    out = pump();
    EXPECT_NE(out.find("disconnected"), std::string::npos) << out;
    EXPECT_EQ(pc_input_controller_count(), 0);
    EXPECT_EQ(pc_input_get_player1_pad(), nullptr);
    EXPECT_FALSE(pc_input_controller_is_active_device());
}

// Some pads show up as several joysticks. The sensor and touchpad parts are filtered by name, and
// they are created first so that a filter which merely took the first device would fail on the
// name check.
TEST_F(Controllers, MotionSensorDevicesAreNotOpened) {
    VirtualPad sensors("Wireless Controller Motion Sensors");
    VirtualPad touch("Wireless Controller Touchpad");
    VirtualPad real("Wireless Controller");
    pump();
    EXPECT_EQ(pc_input_controller_count(), 1);
    EXPECT_STREQ(pc_input_controller_name(real.id()), "Wireless Controller");
}

TEST_F(Controllers, SticksTriggersAndDeadZoneInPadRanges) {
    VirtualPad pad;
    pump();
    // Full deflection gives -32768 / 256 = -128, which is limited to -127 so both directions have
    // the same range. Y changes sign because the host counts down as positive and the pad counts
    // up as positive.
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, -32768); // host up
    pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTX, 1000);
    pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTY, 20000);
    // Triggers are divided by 128: 31000 gives 242 and 12000 gives 93. The digital L or R bit is a
    // separate test on the raw value.
    pad.set_trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 31000);
    pad.set_trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000);
    pc_pad_status p = read_pads();
    EXPECT_EQ(p.stick_x, -127);
    EXPECT_EQ(p.stick_y, 127);
    EXPECT_EQ(p.substick_x, 0); // 1000 is inside the dead zone of 8 x 256
    // 20000 / 256 = 78 with the fraction dropped, negative because the host stick points down.
    EXPECT_EQ(p.substick_y, -78);
    EXPECT_EQ(p.trigger_left, 242);
    EXPECT_EQ(p.buttons & PC_PAD_L, PC_PAD_L); // above 30000
    EXPECT_EQ(p.trigger_right, 93);
    EXPECT_EQ(p.buttons & PC_PAD_R, 0);

    // Without a dead zone even 300 passes and gives 300 / 256 = 1.
    pc_input_set_dead_zone(0);
    pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTX, 300);
    EXPECT_EQ(read_pads().substick_x, 1);
    // The dead zone is kept within 0 to 127, in pad units of 256 host steps. At 127 it reaches 127
    // x 256 = 32512, so a reading of 32000 still counts as centred.
    pc_input_set_dead_zone(200);
    EXPECT_EQ(pc_input_get_dead_zone(), 127);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 32000);
    EXPECT_EQ(read_pads().stick_x, 0); // 32000 is within 127 x 256
    pc_input_set_dead_zone(-5);
    EXPECT_EQ(pc_input_get_dead_zone(), 0);
}

TEST_F(Controllers, InvertBitsFlipEachAxis) {
    VirtualPad pad;
    pump();
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 16000);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 16000);
    pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTX, 16000);
    // Bit 1 inverts x and bit 2 (value 2) inverts y. Each stick has its own mask, so left x keeps
    // its sign at 16000 / 256 = 62 while right x turns to -62.
    pc_input_set_left_stick_invert(2 | 4); // y only; bit 2 is masked off
    EXPECT_EQ(pc_input_get_left_stick_invert(), 2);
    pc_input_set_right_stick_invert(1);
    pc_pad_status p = read_pads();
    EXPECT_EQ(p.stick_x, 62);
    EXPECT_EQ(p.stick_y, 62); // host down, inverted: up
    EXPECT_EQ(p.substick_x, -62);
}

TEST_F(Controllers, ButtonsAndTheUnboundR) {
    VirtualPad pad;
    pump();
    pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
    pad.set_button(SDL_CONTROLLER_BUTTON_START, true);
    // The left shoulder is a digital control, yet it also reports the L trigger as fully pressed,
    // hence the 255 below.
    pad.set_button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true);
    pad.set_button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true); // Z
    pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pc_pad_status p = read_pads();
    EXPECT_EQ(p.buttons, PC_PAD_A | PC_PAD_START | PC_PAD_L | PC_PAD_Z | PC_PAD_LEFT);
    EXPECT_EQ(p.trigger_left, 255);
    // R has no control by default: only the analogue trigger gives its bit.
    pad.set_trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 29000);
    EXPECT_EQ(read_pads().buttons & PC_PAD_R, 0);
    pad.set_trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30500);
    EXPECT_EQ(read_pads().buttons & PC_PAD_R, PC_PAD_R);
    // Bound to a direction of an axis instead.
    pad.set_trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    // Axis directions are coded as 1000 + 2 x axis for the negative side. Right y is SDL axis 3,
    // so up is 1006, and right x, axis 2, gives 1004 in the capture test. Plain button numbers
    // stay below 1000.
    pc_input_set_pad_binding(PC_ACTION_R, 1006); // right stick up (negative y)
    // -13000 is far enough to count as pressed, and a bound direction then gives both the R bit
    // and a full trigger value.
    pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTY, -13000);
    p = read_pads();
    EXPECT_EQ(p.buttons & PC_PAD_R, PC_PAD_R);
    EXPECT_EQ(p.trigger_right, 255);
}

// A control bound to a stick direction replaces the analogue value with full deflection. The stick
// is held right at 20000 on purpose: adding the two or letting the stick win would not give -127.
TEST_F(Controllers, BoundDirectionsOverrideTheStick) {
    VirtualPad pad;
    pump();
    pc_input_set_pad_binding(PC_ACTION_STICK_LEFT, 13); // D-pad left
    pc_input_set_pad_binding(PC_ACTION_CSTICK_UP, 3);   // Y
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad.set_button(SDL_CONTROLLER_BUTTON_Y, true);
    pc_pad_status p = read_pads();
    EXPECT_EQ(p.stick_x, -127);
    EXPECT_EQ(p.substick_y, 127);
}

TEST_F(Controllers, FreeCameraKeepsTheRightStickOffThePad) {
    VirtualPad pad;
    pump();
    fake::host::settings().free_camera = true;
    fake::host::settings().free_cam_pad_factor = 0.5f;
    // With the free camera on, the right stick is read for the camera only, so the pad's substick
    // stays at 0 despite full deflection.
    pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    pc_pad_status p = read_pads();
    EXPECT_EQ(p.substick_x, 0);
    EXPECT_EQ(p.substick_y, 0);
    // Full up is 127 in pad units, and the camera gets that divided by 72.
    EXPECT_FLOAT_EQ(pc_input_get_free_cam_vertical(0), 127.0f / 72.0f);
    EXPECT_NEAR(pc_input_take_view_yaw(0), -0.01f, 1e-6);
    // The vertical camera rate follows the stick on each read, so centring it must bring the rate
    // back to 0 rather than leave the last value.
    pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    read_pads();
    EXPECT_FLOAT_EQ(pc_input_get_free_cam_vertical(0), 0.0f);
}

TEST_F(Controllers, CaptureForTheBindingPage) {
    VirtualPad pad;
    pump();
    SDL_GameController* c = pc_input_get_player1_pad();
    // No read_pads() call runs in this test, so the virtual joystick's new state has to be brought
    // in by hand after each change.
    SDL_JoystickUpdate();
    EXPECT_EQ(pc_input_capture_pad_control(c), -1);
    EXPECT_FALSE(pc_input_any_pad_control_down(c));
    pad.set_button(SDL_CONTROLLER_BUTTON_GUIDE, true);
    SDL_JoystickUpdate();
    EXPECT_EQ(pc_input_capture_pad_control(c), -1); // Guide is skipped
    EXPECT_FALSE(pc_input_any_pad_control_down(c));
    // Both axes are pushed, and the capture answers with the right stick at -30000, not the left
    // one at 17000.
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 17000);
    pad.set_axis(SDL_CONTROLLER_AXIS_RIGHTX, -30000);
    SDL_JoystickUpdate();
    EXPECT_EQ(pc_input_capture_pad_control(c), 1004); // right x, negative
    EXPECT_TRUE(pc_input_any_pad_control_down(c));
    // A pressed button takes precedence over the deflected axes, which are still held here.
    pad.set_button(SDL_CONTROLLER_BUTTON_X, true);
    SDL_JoystickUpdate();
    EXPECT_EQ(pc_input_capture_pad_control(c), 2);
    EXPECT_EQ(pc_input_capture_pad_control(nullptr), -1);
    EXPECT_FALSE(pc_input_is_pad_control_down(nullptr, 0));
}

TEST_F(Controllers, PlayersFollowTheListOrManualChoice) {
    // Without a manual choice, players get the controllers in the order they were opened.
    VirtualPad first("First Pad"), second("Second Pad");
    pump();
    SDL_GameController* c1 = pc_input_controller_by_id(first.id());
    SDL_GameController* c2 = pc_input_controller_by_id(second.id());
    EXPECT_EQ(pc_input_get_player1_pad(), c1);
    EXPECT_EQ(pc_input_get_player2_pad(), c2);

    pc_input_assign_player_device(0, PC_PLAYER_DEVICE_CONTROLLER, second.id());
    // The id means nothing for a keyboard player: 77 is dropped and reads back as -1.
    pc_input_assign_player_device(1, PC_PLAYER_DEVICE_KEYBOARD, 77);
    EXPECT_EQ(pc_input_get_player1_pad(), c2);
    EXPECT_EQ(pc_input_get_player2_pad(), nullptr);
    EXPECT_TRUE(pc_input_is_player2_on_keyboard());
    int id = 0;
    EXPECT_EQ(pc_input_get_player_device(1, &id), PC_PLAYER_DEVICE_KEYBOARD);
    EXPECT_EQ(id, -1);
    // A player index out of range answers 0 and does not touch memory beyond the players.
    EXPECT_EQ(pc_input_get_player_device(5, &id), 0);

    // Player 2 on the keyboard: channel 1 from the keys, channel 0 only from
    // player 1's controller.
    fake_host().keys[SDL_SCANCODE_SPACE] = 1;
    second.set_button(SDL_CONTROLLER_BUTTON_B, true);
    pc_pad_status both[2];
    read_pads(both);
    EXPECT_EQ(both[0].buttons, PC_PAD_B);
    EXPECT_EQ(both[1].buttons, PC_PAD_A);
    EXPECT_EQ(both[1].error, 0);

    // The chosen controller leaves: the choice becomes automatic, yet the
    // player stays without a controller until a new choice.
    second.detach();
    pump();
    EXPECT_EQ(pc_input_get_player_device(0, &id), PC_PLAYER_DEVICE_AUTO);
    EXPECT_EQ(pc_input_get_player1_pad(), nullptr);
    // Resetting the choices assigns again from the controllers still open, so the first pad goes
    // to player 1 and player 2 leaves the keyboard.
    pc_input_reset_player_devices();
    EXPECT_EQ(pc_input_get_player1_pad(), c1);
    EXPECT_FALSE(pc_input_is_player2_on_keyboard());
}

TEST_F(Controllers, SecondControllerDrivesChannelOne) {
    VirtualPad first, second;
    pump();
    second.set_button(SDL_CONTROLLER_BUTTON_Y, true);
    second.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pc_pad_status both[2];
    read_pads(both);
    EXPECT_EQ(both[0].buttons, 0);
    EXPECT_EQ(both[1].buttons, PC_PAD_Y);
    EXPECT_EQ(both[1].stick_x, 127);
    // Error 0 marks the channel as present; a channel without a device reads -1.
    EXPECT_EQ(both[1].error, 0);
}

TEST_F(Controllers, ActiveDeviceFollowsTheLastInput) {
    VirtualPad pad;
    pump();
    // Opening the pad made it the active device, so the flag is cleared first to let the stick
    // alone decide.
    pc_input_set_active_device_controller(false);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 10000); // moves the stick, but below 16384
    read_pads();
    EXPECT_FALSE(pc_input_controller_is_active_device());
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    read_pads();
    EXPECT_TRUE(pc_input_controller_is_active_device());
    // The stick is centred before the key goes down, leaving the keyboard as the only input in
    // that read.
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    fake_host().keys[SDL_SCANCODE_W] = 1;
    read_pads();
    EXPECT_FALSE(pc_input_controller_is_active_device());
}
