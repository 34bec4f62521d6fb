// The 25 bindable actions, their default keys and controls, the names shown
// for them, and which key codes can ever be down.
#include <cstdio>
#include <string>

#include "tests/pc_port/host/host_test.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;

namespace {

// Pins down the input bindings: a table of expected defaults is compared with the live ones, then
// setters, names, key tests, the saved key file and the on-screen labels are exercised. In a row,
// 0 means no key and -1 no control, because 0 is a real control. Bindings and fake devices are
// global state, so the tests lean on the fixture's set-up to begin from the defaults. Key codes
// are SDL scancodes below 512 and mouse buttons above it, and much of the checking sits at the
// edges of those ranges.
struct Row {
    const char* name;
    int key1, key2, control;
};

// The binding table as players see it in the settings.
const Row kTable[PC_ACTION_COUNT] = {
    {"A", 513, 44, 0},
    {"B", 515, 225, 1},
    {"X", 0, 27, 2},
    {"Y", 0, 28, 3},
    {"Z", 514, 29, 10},
    {"Start", 0, 40, 6},
    {"L", 0, 20, 9},
    {"R", 0, 8, -1},
    {"D-Pad Up", 0, 82, 11},
    {"D-Pad Down", 0, 81, 12},
    {"D-Pad Left", 0, 80, 13},
    {"D-Pad Right", 0, 79, 14},
    {"Stick Up", 0, 26, -1},
    {"Stick Down", 0, 22, -1},
    {"Stick Left", 0, 4, -1},
    {"Stick Right", 0, 7, -1},
    {"C-Stick Up", 0, 23, -1},
    {"C-Stick Down", 0, 10, -1},
    {"C-Stick Left", 0, 9, -1},
    {"C-Stick Right", 0, 11, -1},
    {"Swarm to cursor", 0, 6, -1},
    {"Lock-On", 0, 21, 8},
    {"First Person", 0, 25, 7},
    {"Gyro Recenter", 0, 0, -1},
    {"Speedrun Reset", 0, 62, -1},
};

} // namespace

class Bindings : public HostTest {};

TEST_F(Bindings, TwentyFiveActionsWithTheirNamesAndDefaults) {
    // The action number is the row index, so the table's order is part of what is tested.
    for (int a = 0; a < PC_ACTION_COUNT; ++a) {
        SCOPED_TRACE(a);
        EXPECT_STREQ(pc_input_action_name(a), kTable[a].name);
        EXPECT_EQ(pc_input_get_key1(a), kTable[a].key1);
        EXPECT_EQ(pc_input_get_key2(a), kTable[a].key2);
        EXPECT_EQ(pc_input_get_pad_binding(a), kTable[a].control);
        EXPECT_EQ(pc_input_default_pad_control(a), kTable[a].control);
        EXPECT_EQ(pc_input_default_key1(a), a <= 4 ? kTable[a].key1 : 0);
    }
    // Just below, just past and far past the 25 actions. The getters answer with the same
    // "nothing" values that an unbound action has.
    for (int bad : {-1, 25, 1000}) {
        EXPECT_STREQ(pc_input_action_name(bad), "");
        EXPECT_EQ(pc_input_get_key1(bad), 0);
        EXPECT_EQ(pc_input_get_key2(bad), 0);
        EXPECT_EQ(pc_input_get_pad_binding(bad), -1);
        EXPECT_EQ(pc_input_default_pad_control(bad), -1);
        pc_input_set_key1(bad, 5); // ignored, no write outside the table
        pc_input_set_pad_binding(bad, 5);
    }
}

TEST_F(Bindings, SettersStoreAndResetRestores) {
    pc_input_set_key2(PC_ACTION_A, 30);
    // For a key, 0 is stored as "no key" and stays. For a control, -1 further down means "use the
    // default", so an action that has a default can't be left without a control this way.
    pc_input_set_key1(PC_ACTION_B, 0);
    pc_input_set_pad_binding(PC_ACTION_R, 1011);
    EXPECT_EQ(pc_input_get_key2(PC_ACTION_A), 30);
    EXPECT_EQ(pc_input_get_key1(PC_ACTION_B), 0);
    EXPECT_EQ(pc_input_get_pad_binding(PC_ACTION_R), 1011);
    pc_input_set_pad_binding(PC_ACTION_R, -1);
    EXPECT_EQ(pc_input_get_pad_binding(PC_ACTION_R), -1); // R has no default control
    pc_input_set_pad_binding(PC_ACTION_A, 3);
    pc_input_set_pad_binding(PC_ACTION_A, -1);
    EXPECT_EQ(pc_input_get_pad_binding(PC_ACTION_A), 0); // back to the default
    // Brings back both key columns: 44 in key 2 of A and 515 in key 1 of B.
    pc_input_reset_key_bindings();
    EXPECT_EQ(pc_input_get_key2(PC_ACTION_A), 44);
    EXPECT_EQ(pc_input_get_key1(PC_ACTION_B), 515);
}

TEST_F(Bindings, KeyAndControlNames) {
    // A mouse code is 512 plus SDL's button number, so 513 is the left button and 520 the eighth.
    // 512 still gets a name, although it can never be down.
    struct {
        int code;
        const char* name;
    } keys[] = {{0, "None"},
                {513, "Mouse Left"},
                {514, "Mouse Middle"},
                {515, "Mouse Right"},
                {516, "Mouse 4"},
                {517, "Mouse 5"},
                {512, "Mouse 0"},
                {518, "Mouse 6"},
                {520, "Mouse 8"},
                {4, "A"},
                {44, "Space"},
                {225, "Left Shift"},
                {-3, "?"},
                {521, "?"},
                {100000, "?"}};
    for (auto& k : keys) EXPECT_STREQ(pc_input_key_name(k.code), k.name) << k.code;

    // Controller buttons end at 20, while stick directions and triggers run from 1000 to 1011. 21,
    // 999 and 1012 lie just outside those ranges, and -1 is a valid "None" rather than "Unknown".
    struct {
        int code;
        const char* name;
    } controls[] = {{-1, "None"},           {0, "A"},
                    {5, "Guide"},           {7, "L Stick"},
                    {10, "R Shoulder"},     {20, "Touchpad"},
                    {1000, "L Stick Left"}, {1003, "L Stick Down"},
                    {1007, "R Stick Down"}, {1008, "L Trigger"},
                    {1011, "R Trigger"},    {21, "Unknown"},
                    {999, "Unknown"},       {1012, "Unknown"}};
    for (auto& c : controls) EXPECT_STREQ(pc_input_pad_control_name(c.code), c.name) << c.code;
}

TEST_F(Bindings, OutOfRangeKeyCodesAreNeverDown) {
    uint8_t all_down[SDL_NUM_SCANCODES];
    // With everything held, a code that reached either state by mistake would read as down.
    std::memset(all_down, 1, sizeof all_down);
    const uint32_t all_buttons = 0xFFFFFFFFu;
    for (int code : {0, -1, -513, 512, 521, 600, 1 << 30})
        EXPECT_FALSE(pc_input_is_key_down(code, all_down, all_buttons)) << code;
    // A keyboard state shorter than the scancode range: codes past it are up.
    uint8_t short_state[10];
    // Ten entries make 9 the last readable code. The count is passed along so that longer codes
    // are refused without touching the array, and a null state counts as nothing held.
    std::memset(short_state, 1, sizeof short_state);
    EXPECT_TRUE(pc_input_is_key_down(9, short_state, 0, 10));
    EXPECT_FALSE(pc_input_is_key_down(10, short_state, 0, 10));
    EXPECT_FALSE(pc_input_is_key_down(300, short_state, 0, 10));
    EXPECT_FALSE(pc_input_is_key_down(9, nullptr, 0, 10));
    // Mouse codes test their own bit only.
    EXPECT_TRUE(pc_input_is_key_down(513, nullptr, SDL_BUTTON_LMASK));
    // The bit is the code minus 513: 513 tests bit 0, 515 bit 2 and 520 bit 7.
    EXPECT_FALSE(pc_input_is_key_down(515, nullptr, SDL_BUTTON_LMASK));
    EXPECT_TRUE(pc_input_is_key_down(515, nullptr, SDL_BUTTON_RMASK));
    EXPECT_TRUE(pc_input_is_key_down(520, nullptr, 1u << 7));
}

TEST_F(Bindings, BoundOutOfRangeCodesNeverPressAnything) {
    // Codes as a hand-edited settings file might carry them.
    pc_input_set_key2(PC_ACTION_A, 512);
    pc_input_set_key2(PC_ACTION_B, -7);
    pc_input_set_key2(PC_ACTION_X, 4000);
    pc_input_set_key1(PC_ACTION_Y, 2000000000);
    std::memset(fake_host().keys, 1, sizeof fake_host().keys);
    fake_host().mouse = 0xFFFFFFFFu;
    // The mouse is passed as 0 here, because A and B still have their default mouse buttons on key
    // 1 and this loop is about key 2.
    for (int action : {PC_ACTION_A, PC_ACTION_B, PC_ACTION_X})
        EXPECT_FALSE(pc_input_action_keys_active(action, fake_host().keys, SDL_NUM_SCANCODES, 0)) << action;
    // Y's default key 2 is held like the rest of the keyboard, so it is removed to leave the huge
    // key 1 code as the only candidate.
    pc_input_set_key2(PC_ACTION_Y, 0);
    EXPECT_FALSE(pc_input_action_keys_active(PC_ACTION_Y, fake_host().keys, SDL_NUM_SCANCODES, fake_host().mouse));
}

TEST_F(Bindings, MouseButtonOfKeyOneCountsOnlyInMouseCursorMode) {
    fake_host().mouse = SDL_BUTTON_LMASK; // key 1 of A
    auto a_active = [] {
        return pc_input_action_keys_active(PC_ACTION_A, fake_host().keys, SDL_NUM_SCANCODES, fake_host().mouse);
    };
    EXPECT_FALSE(a_active());
    pc_input_set_control_mode(PC_CONTROL_MOUSE_CURSOR);
    EXPECT_TRUE(a_active());
    // Speedrun mode switches the key 1 mouse button off again even though the mouse cursor mode is
    // still set. It stays on for the key 2 check below, which must pass regardless.
    fake::host::modes().speedrun = true;
    EXPECT_FALSE(a_active());
    // A mouse button in key 2 always counts.
    pc_input_set_key2(PC_ACTION_X, PC_KEY_MOUSE_RIGHT);
    fake_host().mouse = SDL_BUTTON_RMASK;
    EXPECT_TRUE(pc_input_action_keys_active(PC_ACTION_X, fake_host().keys, SDL_NUM_SCANCODES, fake_host().mouse));
}

class KeyFile : public HostTest {
protected:
    TempDir tmp;
};

TEST_F(KeyFile, SavesAndLoadsKeyTwoOfEveryAction) {
    auto path = (tmp / "keys.txt").string();
    pc_input_set_key2(PC_ACTION_A, 30);
    // 519 is a mouse button, so the file has to carry codes above the keyboard range as well.
    pc_input_set_key2(PC_ACTION_SPEEDRUN_RESET, 519);
    ASSERT_TRUE(pc_input_save_key2_file(path.c_str()));
    std::string text = TempDir::read(path);
    EXPECT_EQ(text.substr(0, 5), "0 30\n");
    EXPECT_NE(text.find("24 519\n"), std::string::npos);
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // Back to the defaults first, so that 30 and 519 can only have come from the file.
    pc_input_reset_key_bindings();
    ASSERT_TRUE(pc_input_load_key2_file(path.c_str()));
    EXPECT_EQ(pc_input_get_key2(PC_ACTION_A), 30);
    EXPECT_EQ(pc_input_get_key2(PC_ACTION_SPEEDRUN_RESET), 519);
}

TEST_F(KeyFile, CorruptAndTruncatedFilesChangeOnlyValidPairs) {
    // Pairs of action and code. Actions 25 and -1 don't exist, and the final 5 has no code. A bad
    // pair is skipped without ending the load, which is why action 4 further on still gets 31.
    auto path = tmp.write("keys.txt", "1 30\n25 7\n-1 9\n2 521\n3 -4\n4 31\n5");
    ASSERT_TRUE(pc_input_load_key2_file(path.c_str()));
    EXPECT_EQ(pc_input_get_key2(PC_ACTION_B), 30);
    EXPECT_EQ(pc_input_get_key2(PC_ACTION_X), 27); // code above 520 skipped
    EXPECT_EQ(pc_input_get_key2(PC_ACTION_Y), 28); // negative code skipped
    EXPECT_EQ(pc_input_get_key2(PC_ACTION_Z), 31);
    EXPECT_EQ(pc_input_get_key2(PC_ACTION_START), 40); // cut-off pair
    auto junk = tmp.write("junk.txt", "garbage\x01\x02 here");
    // A file that opens but holds no usable pair still loads with true and changes nothing. The
    // two calls that return false are a missing file and a save into a folder that doesn't exist.
    EXPECT_TRUE(pc_input_load_key2_file(junk.c_str()));
    EXPECT_EQ(pc_input_get_key2(PC_ACTION_Z), 31);
    EXPECT_FALSE(pc_input_load_key2_file((tmp / "missing.txt").c_str()));
    EXPECT_FALSE(pc_input_save_key2_file((tmp / "no/such/dir/keys.txt").c_str()));
}

class GlyphLabels : public HostTest {};

TEST_F(GlyphLabels, KeyboardNamesItsKeys) {
    char buf[32];
    auto label = [&](char g) {
        pc_input_glyph_label(g, buf, sizeof buf);
        return std::string(buf);
    };
    // Four one-letter key names are joined in the order up, left, down, right: codes 26, 4, 22 and
    // 7 give W, A, S, D.
    EXPECT_EQ(label('s'), "WASD");
    EXPECT_EQ(label('c'), "TFGH");
    EXPECT_EQ(label('t'), "D-Pad"); // arrow names are longer than one letter
    // A also has the left mouse button on key 1, but the label comes from key 2.
    EXPECT_EQ(label('a'), "Space");
    EXPECT_EQ(label('b'), "LShift");
    EXPECT_EQ(label('p'), "Return"); // Start's key is named in full
    // A letter that stands for no action gives an empty label.
    EXPECT_EQ(label('q'), "");
    pc_input_set_key2(PC_ACTION_START, SDL_SCANCODE_ESCAPE);
    pc_input_set_key2(PC_ACTION_A, SDL_SCANCODE_RETURN);
    EXPECT_EQ(label('p'), "Escape");
    // The same key reads "Return" for Start but is shortened to "Enter" for other actions.
    EXPECT_EQ(label('a'), "Enter");
    pc_input_set_key2(PC_ACTION_STICK_UP, SDL_SCANCODE_UP);
    // With the up arrow bound the four names are no longer all single letters, so a general word
    // replaces them.
    EXPECT_EQ(label('s'), "Move");
    // An action bound on key 1 alone (the settings' defaults) is named by it.
    pc_input_set_key2(PC_ACTION_START, 0);
    pc_input_set_key1(PC_ACTION_START, SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(label('p'), pc_input_key_name(SDL_SCANCODE_KP_ENTER));
    pc_input_set_key1(PC_ACTION_START, 0);
    // With both keys removed there is nothing left to name.
    EXPECT_EQ(label('p'), "None");
    // The VR controls answer first while they are in use.
    fake::host::vr_controls().vr_glyph = true;
    fake::host::vr_controls().vr_glyph_text = "Trigger";
    // The keyboard label for A would be "Enter" at this point, so the answer shows that the VR
    // text takes precedence.
    EXPECT_EQ(label('a'), "Trigger");
}

TEST_F(GlyphLabels, ControllerNamesShortened) {
    // From here the labels come from the controller bindings instead of the keys.
    pc_input_set_active_device_controller(true);
    char buf[32];
    auto label = [&](char g) {
        pc_input_glyph_label(g, buf, sizeof buf);
        return std::string(buf);
    };
    EXPECT_EQ(label('a'), "A");
    EXPECT_EQ(label('z'), "RB");
    EXPECT_EQ(label('l'), "LB");
    EXPECT_EQ(label('r'), "R"); // no default control: the action's name
    EXPECT_EQ(label('p'), "Start");
    // The table binds no control to the C-Stick or Stick actions, yet their labels still name the
    // physical sticks.
    EXPECT_EQ(label('c'), "R Stick");
    EXPECT_EQ(label('s'), "L Stick");
    EXPECT_EQ(label('t'), "D-Pad");
    EXPECT_EQ(label('m'), "");
    pc_input_set_pad_binding(PC_ACTION_R, 1011);
    // Shortened from "R Trigger". The same action showed its own name while it had no control.
    EXPECT_EQ(label('r'), "RT");
    pc_input_set_pad_binding(PC_ACTION_X, 4);
    // Control 4 in place of X's default 2, so the label follows the binding and not the action's
    // letter.
    EXPECT_EQ(label('x'), "Select");
    pc_input_set_pad_binding(PC_ACTION_Y, 8);
    EXPECT_EQ(label('y'), "R3");
    // A small buffer is cut, not overrun.
    char tiny[3];
    // X is still labelled "Select" here. Three bytes hold two letters and the terminating zero,
    // giving "Se".
    pc_input_glyph_label('x', tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "Se");
}
