// The console pad status and the PAD layer: value conversions, the input
// script and the order of the writers.
#include <string>

#include "pc_port/host/pc_pad.h"
#include "tests/pc_port/host/host_test.h"
#include "tests/support/child_process.h"

using namespace zbtest;

// Checks how host values, scripts and hooks end up in the console pad record. The early tests call
// the conversion and script functions directly on records they zero themselves. The PadRead tests
// go through pc_pad_read(), where the keyboard writes first, then the VR hook, then the autopilot,
// each seeing what the earlier ones left. Script entries are timed by the retrace count, which
// pc_vi_wait_retrace() moves on.
TEST(PadValues, HostAxesAndTriggersMapToPadRanges) {
    struct Case {
        int host;
        int stick;
    } sticks[] = {{-32768, -127}, {32767, 127},   {300, 1}, {-300, -1},   {255, 0},
                  {256, 1},       {-32767, -127}, {0, 0},   {32768, 127}, {-40000, -127}};
    // Values are divided by 256 and rounded towards zero, so -300 gives -1; a plain right shift
    // would give -2. Input beyond 16 bits, such as 32768 or -40000, is limited to 127 or -127.
    for (const Case& c : sticks) EXPECT_EQ(pc_pad_stick_from_axis(c.host), c.stick) << c.host;

    // Triggers divide by 128, so 31000 gives 242 and everything below 128 gives 0. Negative input
    // is held at 0 and does not wrap to a large unsigned value.
    EXPECT_EQ(pc_pad_trigger_from_axis(31000), 242);
    EXPECT_EQ(pc_pad_trigger_from_axis(32767), 255);
    EXPECT_EQ(pc_pad_trigger_from_axis(127), 0);
    EXPECT_EQ(pc_pad_trigger_from_axis(-5), 0);
}

TEST(PadRecord, LayoutIsTheConsoleRecord) {
    // The offsets are fixed by the record's format: adding, widening or reordering a field of
    // pc_pad_status would move one of these and fail here.
    EXPECT_EQ(offsetof(pc_pad_status, stick_x), 2u);
    EXPECT_EQ(offsetof(pc_pad_status, trigger_left), 6u);
    EXPECT_EQ(offsetof(pc_pad_status, analog_a), 8u);
    EXPECT_EQ(offsetof(pc_pad_status, error), 10u);
}

TEST(InputScript, HoldsEachEntryForSixRetraces) {
    auto script = pc_pad_parse_script("120:A,300:<U");
    ASSERT_EQ(script.size(), 2u);
    auto at = [&](uint32_t retrace) {
        // Each probe starts from a zeroed record, so a button seen at one retrace cannot carry
        // over to the next.
        pc_pad_status p{};
        pc_pad_apply_script(script, retrace, &p);
        return p;
    };
    EXPECT_EQ(at(119).buttons, 0);
    EXPECT_EQ(at(120).buttons, PC_PAD_A);
    EXPECT_EQ(at(125).buttons, PC_PAD_A);
    EXPECT_EQ(at(126).buttons, 0);
    pc_pad_status p = at(303);
    // A direction letter sets the D-pad bit and also pushes the stick all the way, so one script
    // works for code that reads either.
    EXPECT_EQ(p.buttons, PC_PAD_LEFT | PC_PAD_UP);
    EXPECT_EQ(p.stick_x, -127);
    EXPECT_EQ(p.stick_y, 127);
    EXPECT_EQ(at(306).buttons, 0);
}

TEST(InputScript, EveryLetterAndIgnoredCharacters) {
    // The last two characters are unknown letters; they are skipped without ending the entry.
    auto script = pc_pad_parse_script("0:>DABXYZSLR?q");
    pc_pad_status p{};
    pc_pad_apply_script(script, 0, &p);
    EXPECT_EQ(p.buttons, PC_PAD_RIGHT | PC_PAD_DOWN | PC_PAD_A | PC_PAD_B | PC_PAD_X | PC_PAD_Y | PC_PAD_Z |
                             PC_PAD_START | PC_PAD_L | PC_PAD_R);
    EXPECT_EQ(p.stick_x, 127);
    EXPECT_EQ(p.stick_y, -127);
    EXPECT_EQ(p.trigger_left, 255);
    EXPECT_EQ(p.trigger_right, 255);
}

TEST(InputScript, KeyboardKeysHoldBesideThePad) {
    // Digits after k are read as one number up to the next non-digit, so k62A is key 62 followed
    // by pad button A.
    auto script = pc_pad_parse_script("10:k62A,20:k7k225,30:k,40:k99999");
    struct Case {
        uint32_t retrace;
        int scancode;
        bool held;
    } cases[] = {
        {10, 62, true},     {15, 62, true},   {16, 62, false}, {10, 6, false}, // its six retraces only
        {20, 7, true},      {20, 225, true},  {20, 22, false},                 // two keys in one entry
        {30, 0, false},                                                        // "k" without a number
        {40, 99999, false}, {40, 999, false},                                  // past every scancode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.retrace) + " " + std::to_string(c.scancode));
        EXPECT_EQ(pc_pad_script_holds_key(script, c.retrace, c.scancode), c.held);
    }
    pc_pad_status p{};
    pc_pad_apply_script(script, 20, &p);
    EXPECT_EQ(p.buttons, 0); // keys never reach the pad record
}

TEST(InputScript, ParsingStopsAtTheFirstMalformedEntry) {
    // Entries before the bad one are kept, but 9:Y after it is lost even though it is well formed.
    EXPECT_EQ(pc_pad_parse_script("5:A,x:B,9:Y").size(), 1u);
    EXPECT_EQ(pc_pad_parse_script("5A,9:Y").size(), 0u);
    EXPECT_EQ(pc_pad_parse_script("").size(), 0u);
    // An entry without buttons is valid, and a comma at the end adds no entry.
    EXPECT_EQ(pc_pad_parse_script("7:").size(), 1u);
    EXPECT_EQ(pc_pad_parse_script("1:A,").size(), 1u);
    // A frame past every retrace count never holds and never wraps round.
    auto far = pc_pad_parse_script("99999999999999999999:A");
    ASSERT_EQ(far.size(), 1u);
    pc_pad_status p{};
    // The highest possible retrace must not match, and neither must a small one such as 3, where a
    // start or end time that overflowed could land.
    pc_pad_apply_script(far, 0xFFFFFFFFu, &p);
    pc_pad_apply_script(far, 3, &p);
    EXPECT_EQ(p.buttons, 0);
}

class PadRead : public SdlHostTest {};

TEST_F(PadRead, NoInputGivesChannelZeroPresentAndTheOthersAbsent) {
    pc_pad_status pads[4];
    // Filled with junk first, so a field that pc_pad_read leaves unwritten would show up.
    std::memset(pads, 0x5A, sizeof pads);
    // The result has one bit per channel from the top down, so channel 0 alone gives 0x80000000.
    EXPECT_EQ(pc_pad_read(pads), 0x80000000u);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(pads[c].buttons, 0);
        EXPECT_EQ(pads[c].stick_x, 0);
        EXPECT_EQ(pads[c].trigger_right, 0);
        EXPECT_EQ(pads[c].analog_a, 0);
        EXPECT_EQ(pads[c].error, c == 0 ? 0 : -1) << c;
    }
}

TEST_F(PadRead, VrControlsThenAutopilotWriteAfterTheKeyboard) {
    fake_host().keys[SDL_SCANCODE_SPACE] = 1; // A on the keyboard
    std::string order;
    fake::host::vr_controls().vr_fill_pad = [&](pc_pad_status* s) {
        order += "vr ";
        EXPECT_EQ(s[0].buttons & PC_PAD_A, PC_PAD_A);
        s[0].analog_a = 255;
        // The hooks add their bits with OR. Plain assignment would drop the keyboard's A, which
        // the last check expects to survive both writers.
        s[0].buttons |= 0x8000;
    };
    fake::host::automation().autopilot_fill_pad = [&](pc_pad_status* s) {
        order += "autopilot";
        EXPECT_EQ(s[0].analog_a, 255);
        s[0].buttons |= PC_PAD_START;
    };
    pc_pad_status pads[4];
    pc_pad_read(pads);
    EXPECT_EQ(order, "vr autopilot");
    EXPECT_EQ(pads[0].buttons, PC_PAD_A | 0x8000 | PC_PAD_START);
}

TEST_F(PadRead, InputScriptFromTheEnvironmentFollowsTheRetraceCount) {
    if (!is_child()) {
        ChildOptions opt;
        opt.env["ZIBBET_INPUT_SCRIPT"] = "2:B,9:S";
        // The name is written out here, so renaming the test means changing this string too. The
        // child gets the script in its environment from the start.
        auto r = run_self("PadRead.InputScriptFromTheEnvironmentFollowsTheRetraceCount", opt);
        EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
        return;
    }
    fake_host().window = false; // no swap or probe; software pacing on the fake clock
    uint16_t seen[12];
    for (int frame = 0; frame < 12; ++frame) {
        pc_pad_status pads[4];
        pc_pad_read(pads);
        // The pad is read before the wait, so the first read happens at retrace 0 and frame and
        // retrace numbers agree.
        seen[frame] = pads[0].buttons;
        pc_vi_wait_retrace();
    }
    // Retrace k is read in frame k: B on 2..7, Start on 9..14.
    for (int frame = 0; frame < 12; ++frame) {
        uint16_t want = 0;
        if (frame >= 2 && frame <= 7) want |= PC_PAD_B;
        // No upper limit is needed, because the loop ends at frame 11 while Start is still held.
        if (frame >= 9) want |= PC_PAD_START;
        EXPECT_EQ(seen[frame], want) << frame;
    }
}
