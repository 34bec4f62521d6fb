// The back-end choice, the test switches and the question box's scripted answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "tests/pc_port/vr/vr_test_env.h"

namespace {

using pcvr::BackendChoice;
using zbtest::captureStdout;

// One row of the rule's table: the inputs of the choice, then both results to compare. The reason
// is checked beside the back end because many rows end in the same back end by different branches,
// and the text is what tells which branch decided.
struct ChoiceCase {
    const char* vr; // null: unset
    bool settings;
    bool hidden;
    bool script;
    bool simulated;
    BackendChoice want;
    const char* reason;
};

// Rows share this text whether ZIBBET_VR holds "emu" or is unset, because with the simulated
// switch on, the reason names the switch and not the variable.
constexpr const char* kSimulated = "ZIBBET_VR_TEST_OPENVR: the simulated SteamVR (openvr_api.dll is never loaded)";

// The rows pin the order of the rule. Outer spaces and letter case are dropped (" SteamVR " is
// quoted back as "steamvr"), and a value of spaces counts as unset. The setting switched off beats
// "openvr", and the simulated switch turns "emu" into SteamVR but leaves "openxr" flat. With both
// test flags set, the script one decides: the answer is the emulator and the reason quotes its 00,
// not the hidden flag's 1.
const ChoiceCase kChoices[] = {
    {" SteamVR ", true, false, false, false, BackendChoice::SteamVr, "ZIBBET_VR=steamvr"},
    {"1", true, false, false, false, BackendChoice::SteamVr, "ZIBBET_VR=1"},
    {"0", true, false, false, false, BackendChoice::Flat, "ZIBBET_VR=0"},
    {"OFF", true, false, false, false, BackendChoice::Flat, "ZIBBET_VR=off"},
    {"Flat", true, false, false, false, BackendChoice::Flat, "ZIBBET_VR=flat"},
    {"openvr", false, false, false, false, BackendChoice::Flat, "VR is off in the settings"},
    {"yes", true, false, false, false, BackendChoice::Flat,
     "ZIBBET_VR=\"yes\" was not understood (openvr, emulate or off)"},
    {"emu", true, false, false, false, BackendChoice::Emulated, "ZIBBET_VR=emu"},
    {"emu", true, false, false, true, BackendChoice::SteamVr, kSimulated},
    {"openxr", true, false, false, true, BackendChoice::Flat,
     "ZIBBET_VR=openxr needs a Linux build with the OpenXR backend and XR_RUNTIME_JSON naming the runtime"},
    {"on", true, true, true, false, BackendChoice::SteamVr, "ZIBBET_VR=on"}, // explicit wins over the test flags
    {nullptr, true, false, false, true, BackendChoice::SteamVr, kSimulated},
    {nullptr, true, true, false, false, BackendChoice::Flat,
     "a test run (1) never opens SteamVR without ZIBBET_VR=openvr: flat"},
    {"", true, true, true, false, BackendChoice::Emulated,
     "a test run (00) never opens SteamVR without ZIBBET_VR=openvr: the emulator"},
    {"  ", true, false, false, false, BackendChoice::SteamVr, "the default"},
};

// The choice gets everything through the input record, so these rows need no fixture and no
// environment variables.
TEST(VrChoice, FollowsTheRuleInItsOrder) {
    for (const ChoiceCase& c : kChoices) {
        pcvr::BackendChoiceInput input;
        input.vrEnv = c.vr;
        input.settingsEnabled = c.settings;
        input.testHidden = c.hidden;
        input.script = c.script;
        input.simulated = c.simulated;
        // Both texts are filled in for each row, also where the flags are false. They are there to
        // be quoted in the reason; the flags decide, as the last row shows by still giving "the
        // default".
        input.hiddenText = "1";
        input.scriptText = "00";
        // A fresh string for each row, so that a row which wrote no reason cannot pass on the text
        // of the row before.
        std::string reason;
        EXPECT_EQ(bw_vr_choose_backend(input, reason), c.want) << (c.vr ? c.vr : "(unset)");
        EXPECT_EQ(reason, c.reason) << (c.vr ? c.vr : "(unset)");
    }
}

class VrStartChoice : public zbtest::VrTest {};

// The start reads the environment with the choice's own rule for the test runs.
TEST_F(VrStartChoice, ScriptZeroCountsAsUnsetAndDoubleZeroAsSet) {
    // An explicit ZIBBET_VR would win over the two test flags and hide what this test is after.
    env_.unset("ZIBBET_VR");
    env_.set("ZIBBET_TEST_HIDDEN", "1");
    // With "0" the script flag stays off, so the hidden flag alone decides: flat, with its 1
    // quoted. Below, "00" counts as set and brings the emulator instead.
    env_.set("ZIBBET_VR_SCRIPT", "0");
    std::string out = runStart();
    EXPECT_NE(out.find("[VR] backend: flat (a test run (1) never opens SteamVR without ZIBBET_VR=openvr: flat)"),
              std::string::npos)
        << out;
    env_.set("ZIBBET_VR_SCRIPT", "00");
    out = runStart();
    EXPECT_NE(out.find("[VR] backend: emulator (a test run (00) never opens SteamVR"), std::string::npos) << out;
}

// An explicit request for SteamVR does not override the player's setting. The start then prints
// its "VR disabled" line with the reason, and VR must not be active afterwards.
TEST_F(VrStartChoice, SettingOffPlaysFlatWithItsReason) {
    env_.set("ZIBBET_VR", "openvr");
    bw_vr_settings()->enabled = false;
    const std::string out = runStart();
    EXPECT_NE(out.find("[VR] VR disabled (VR is off in the settings); playing flat\n"), std::string::npos) << out;
    EXPECT_FALSE(bw_vr_active());
}

// Starts twice with the same spaced value. While the simulated switch is set the reason names the
// switch; once it is unset the reason quotes the trimmed, lower-case value.
TEST_F(VrStartChoice, SpacedSteamVrIsChosenAsSteamVr) {
    env_.set("ZIBBET_VR", " SteamVR ");
    env_.set("ZIBBET_VR_TEST_OPENVR", "noruntime");
    const std::string out = runStart();
    EXPECT_NE(out.find("[VR] backend: SteamVR (ZIBBET_VR_TEST_OPENVR: the simulated SteamVR"), std::string::npos)
        << out;
    env_.unset("ZIBBET_VR_TEST_OPENVR");
    // Choosing and opening are separate steps: SteamVR is still announced as the back end, and the
    // missing runtime then turns the start to flat play with a second line.
    scenario().runtimeInstalled = false;
    const std::string real = runStart();
    EXPECT_NE(real.find("[VR] backend: SteamVR (ZIBBET_VR=steamvr)\n"), std::string::npos) << real;
    EXPECT_NE(real.find("[VR] SteamVR is not installed (install it from Steam); playing flat\n"), std::string::npos)
        << real;
}

// The first two fields are the variables' texts, null for unset. The rest is what the switches
// must read as.
struct SwitchCase {
    const char* openvr;
    const char* elevated;
    bool active;
    const char* value;
    bool noRuntime, noHeadset, isElevated;
    int code;
    // Stays 3.0 seconds unless the text after the second colon gives another delay.
    double delay;
};

// Empty text and "0" leave the switches inactive. An unknown word still makes them active, without
// setting a failure of its own. In "init:CODE:DELAY" the number ends at the first character that
// does not fit: "init:-5x:2" gives code -5 and still reads the delay 2. A delay of nan becomes 0,
// not the default.
const SwitchCase kSwitches[] = {
    {nullptr, nullptr, false, "", false, false, false, 0, 3.0},
    {"", "0", false, "", false, false, false, 0, 3.0},
    {nullptr, "1", true, "elevated", false, false, true, 0, 3.0},
    {"noruntime", nullptr, true, "noruntime", true, false, false, 0, 3.0},
    {"nohmd", nullptr, true, "nohmd", false, true, false, 0, 3.0},
    {"init:108:0.5", nullptr, true, "init:108:0.5", false, false, false, 108, 0.5},
    {"init:301", nullptr, true, "init:301", false, false, false, 301, 3.0},
    {"init:-5x:2", nullptr, true, "init:-5x:2", false, false, false, -5, 2.0},
    {"init:126:nan", nullptr, true, "init:126:nan", false, false, false, 126, 0.0},
    {"init:", nullptr, true, "init:", false, false, false, 0, 3.0},
    {"whatever", "1", true, "whatever", false, false, true, 0, 3.0},
};

TEST_F(VrStartChoice, TestSwitchesReadTheirVariables) {
    for (const SwitchCase& c : kSwitches) {
        // Both variables are set or removed for each row, because the environment carries over
        // from one row to the next.
        c.openvr ? env_.set("ZIBBET_VR_TEST_OPENVR", c.openvr) : env_.unset("ZIBBET_VR_TEST_OPENVR");
        c.elevated ? env_.set("ZIBBET_VR_TEST_ELEVATED", c.elevated) : env_.unset("ZIBBET_VR_TEST_ELEVATED");
        // Called anew for each row, so the switches have to be read from the environment at each
        // call and not kept from the first.
        const pcvr::VrTestSwitches s = bw_vr_test_switches();
        const char* label = c.openvr ? c.openvr : "(unset)";
        EXPECT_EQ(s.active, c.active) << label;
        EXPECT_EQ(s.value, c.value) << label;
        EXPECT_EQ(s.noRuntime, c.noRuntime) << label;
        EXPECT_EQ(s.noHeadset, c.noHeadset) << label;
        EXPECT_EQ(s.elevated, c.isElevated) << label;
        EXPECT_EQ(s.initError, c.code) << label;
        // NaN compares unequal to everything, itself included, so the "init:126:nan" row passes
        // only if the delay became a real 0.
        EXPECT_DOUBLE_EQ(s.delaySeconds, c.delay) << label;
    }
}

// `restart` tells whether the box offers the restart button. The answers are numbered 0 for the
// monitor, 1 for quitting and 2 for the restart.
struct DialogCase {
    const char* dialog;
    bool restart;
    int answer;
    const char* line;
};

// "admin" gives 2 only when the restart is offered; without it, as with an unknown word, the
// answer falls back to 0, the monitor.
const DialogCase kDialogs[] = {
    {"quit", false, 1, "[VR] TEST: answered \"Quit\"\n"},
    {"admin", false, 0, "[VR] TEST: answered \"Play on the monitor\"\n"},
    {"admin", true, 2, "[VR] TEST: answered \"Restart Project Brimwater 2 as administrator\"\n"},
    {"anything", true, 0, "[VR] TEST: answered \"Play on the monitor\"\n"},
    {nullptr, true, 0, "[VR] TEST: answered \"Play on the monitor\"\n"}, // hidden: the monitor
};

TEST_F(VrStartChoice, QuestionBoxTakesTheTestAnswer) {
    for (const DialogCase& c : kDialogs) {
        c.dialog ? env_.set("ZIBBET_VR_TEST_DIALOG", c.dialog) : env_.unset("ZIBBET_VR_TEST_DIALOG");
        // -1 is none of the answers, so a box that gave none would show.
        int answer = -1;
        const std::string out =
            captureStdout([&] { answer = bw_vr_message_box("Title", "first\n\nsecond\n", c.restart); });
        EXPECT_EQ(answer, c.answer) << (c.dialog ? c.dialog : "(hidden)");
        // The text is logged line by line, each with its own prefix, and the blank line between
        // the two is left out. The answer must follow directly, since the whole block is searched
        // for as one string.
        EXPECT_NE(out.find("[VR] message box \"Title\":\n[VR]   | first\n[VR]   | second\n" + std::string(c.line)),
                  std::string::npos)
            << out;
    }
}

// The limit counts the formatted text alone: the prefix comes before it and the line end after it,
// so even a cut message still closes its line.
TEST_F(VrStartChoice, MessageIsCutAt511Bytes) {
    const std::string longText(600, 'x');
    const std::string out = captureStdout([&] { bw_vr_message("%s", longText.c_str()); });
    EXPECT_EQ(out, "[VR] " + std::string(511, 'x') + "\n");
}

} // namespace
