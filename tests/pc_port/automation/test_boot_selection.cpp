// The test boot's selection from BRIMWATER_BOOT, BRIMWATER_FLOOR and the story
// state preset: the record and the accessors' answers, the one log line, the
// saving answer and the one-time start.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "hooks/automation.h"
#include "tests/pc_port/automation/boot_child.h"

namespace {

using boottest::Env;

// The child's report: the record, the cave tag and floor, the saving answer
// and two calls of the one-time start.
int reportSelection() {
    const TestBootSelection& s = test_boot_get_selection();
    // The leading "= " lets the parent find this text among the log lines in the same output. The
    // first four numbers are the raw record, the rest the accessors' answers, and the two differ
    // when no cave is chosen: the record's sublevel is then -1 while test_boot_get_sublevel()
    // answers 0.
    std::printf("= %d %d %d %d tag=%08x floor=%d kind=%d area=%d forbids=%d start=%d,%d\n", s.kind, s.area, s.cave,
                s.sublevel, unsigned(test_boot_get_cave_id()), test_boot_get_sublevel(), test_boot_get_kind(),
                test_boot_get_area(), int(test_boot_forbids_saving()), int(test_boot_take_start()),
                int(test_boot_take_start()));
    return 0;
}

// Counts matches, not newlines: the search resumes one character after the last match until find
// gives npos, so an empty output counts 0.
int countLines(const std::string& out, const char* tag) {
    int count = 0;
    for (std::size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1)) count++;
    return count;
}

struct SelectionCase {
    const char* name;
    Env env;
    // Numbers count from 0 here and from 1 in the log line: "= 2 2 10 4" is kind 2, area 2, cave
    // 10, sublevel 4, logged as "sublevel 5 of 5". The tag holds the cave's four characters as
    // bytes, so y_04 is 795f3034.
    const char* report;
    const char* line; // the "[Brimwater] test boot" line; null: none at all
};

// A cave's index is the switch less 10, so 22 gives cave 12. The floor switch counts from 1 and is
// held to the cave's range: 2 gives sublevel 1, 9 in a cave of five gives 4, and 0 or -3 give 0.
// The slumberhollow preset brings floor 13 of its own, which becomes 4 in the five floors of f_01
// unless BRIMWATER_FLOOR overrides it.
const SelectionCase kCases[] = {
    {"no switch", {}, "= -1 -1 -1 -1 tag=00000000 floor=0 kind=-1 area=-1 forbids=0 start=0,0", nullptr},
    {"an area",
     {{"BRIMWATER_BOOT", "2"}},
     "= 0 2 -1 -1 tag=00000000 floor=0 kind=0 area=2 forbids=1 start=1,0",
     "[Brimwater] test boot: Puzzling Mere (BRIMWATER_BOOT=2)\n"},
    {"the area select",
     {{"BRIMWATER_BOOT", "4"}},
     "= 1 0 -1 -1 tag=00000000 floor=0 kind=1 area=0 forbids=1 start=1,0",
     "[Brimwater] test boot: the area select (BRIMWATER_BOOT=4)\n"},
    {"a floor past the last",
     {{"BRIMWATER_BOOT", "20"}, {"BRIMWATER_FLOOR", "9"}},
     "= 2 2 10 4 tag=795f3034 floor=4 kind=2 area=2 forbids=1 start=1,0",
     "[Brimwater] test boot: Sunken Fortress (y_04), sublevel 5 of 5 (BRIMWATER_BOOT=20)\n"},
    {"floor 0",
     {{"BRIMWATER_BOOT", "10"}, {"BRIMWATER_FLOOR", "0"}},
     "= 2 0 0 0 tag=745f3031 floor=0 kind=2 area=0 forbids=1 start=1,0",
     "[Brimwater] test boot: Sprouting Grotto (t_01), sublevel 1 of 2 (BRIMWATER_BOOT=10)\n"},
    {"a negative floor",
     {{"BRIMWATER_BOOT", "22"}, {"BRIMWATER_FLOOR", "-3"}},
     "= 2 3 12 0 tag=6c5f3032 floor=0 kind=2 area=3 forbids=1 start=1,0",
     "[Brimwater] test boot: Pit of Champions (l_02), sublevel 1 of 15 (BRIMWATER_BOOT=22)\n"},
    {"no floor switch",
     {{"BRIMWATER_BOOT", "11"}, {"BRIMWATER_FLOOR", ""}},
     "= 2 0 1 0 tag=745f3032 floor=0 kind=2 area=0 forbids=1 start=1,0",
     "[Brimwater] test boot: Buried Works (t_02), sublevel 1 of 9 (BRIMWATER_BOOT=11)\n"},
    {"the slumberhollow preset alone",
     {{"BRIMWATER_STORY_STATE", "slumberhollow"}},
     "= 2 3 13 13 tag=6c5f3033 floor=13 kind=2 area=3 forbids=1 start=1,0",
     "[Brimwater] test boot: Slumber Hollow (l_03), sublevel 14 of 14 (BRIMWATER_STORY_STATE's boot)\n"},
    {"the slumberhollow preset in another cave",
     {{"BRIMWATER_STORY_STATE", "slumberhollow"}, {"BRIMWATER_BOOT", "13"}},
     "= 2 1 3 4 tag=665f3031 floor=4 kind=2 area=1 forbids=1 start=1,0",
     "[Brimwater] test boot: Pit of Fangs (f_01), sublevel 5 of 5 (BRIMWATER_BOOT=13)\n"},
    {"the slumberhollow preset with a floor",
     {{"BRIMWATER_STORY_STATE", "slumberhollow"}, {"BRIMWATER_BOOT", "13"}, {"BRIMWATER_FLOOR", "2"}},
     "= 2 1 3 1 tag=665f3031 floor=1 kind=2 area=1 forbids=1 start=1,0",
     "[Brimwater] test boot: Pit of Fangs (f_01), sublevel 2 of 5 (BRIMWATER_BOOT=13)\n"},
    {"the debt preset",
     {{"BRIMWATER_STORY_STATE", "debt"}, {"BRIMWATER_BOOT", ""}},
     "= 0 1 -1 -1 tag=00000000 floor=0 kind=0 area=1 forbids=1 start=1,0",
     "[Brimwater] test boot: Morning Thicket (BRIMWATER_STORY_STATE's boot)\n"},
    {"the longing preset",
     {{"BRIMWATER_STORY_STATE", "longing"}},
     "= 1 0 -1 -1 tag=00000000 floor=0 kind=1 area=0 forbids=1 start=1,0",
     "[Brimwater] test boot: the area select (BRIMWATER_STORY_STATE's boot)\n"},
    // A text without a number reads as 0: the first area, with the text shown.
    {"a word",
     {{"BRIMWATER_BOOT", "cave"}},
     "= 0 0 -1 -1 tag=00000000 floor=0 kind=0 area=0 forbids=1 start=1,0",
     "[Brimwater] test boot: Hollow of Quiet (BRIMWATER_BOOT=cave)\n"},
    {"a value between the tables",
     {{"BRIMWATER_BOOT", "7"}},
     "= -1 -1 -1 -1 tag=00000000 floor=0 kind=-1 area=-1 forbids=0 start=0,0",
     nullptr},
    {"a value past the caves",
     {{"BRIMWATER_BOOT", "24"}},
     "= -1 -1 -1 -1 tag=00000000 floor=0 kind=-1 area=-1 forbids=0 start=0,0",
     nullptr},
    {"a negative value",
     {{"BRIMWATER_BOOT", "-1"}},
     "= -1 -1 -1 -1 tag=00000000 floor=0 kind=-1 area=-1 forbids=0 start=0,0",
     nullptr},
    {"an empty value",
     {{"BRIMWATER_BOOT", ""}},
     "= -1 -1 -1 -1 tag=00000000 floor=0 kind=-1 area=-1 forbids=0 start=0,0",
     nullptr},
};

TEST(TestBootSelection, ChoosesByTheSwitchesAndThePreset) {
    for (const SelectionCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own child, because the selection is made once per process and would
        // otherwise carry over to the next row.
        const zbtest::ChildResult r = boottest::runWith(c.env, reportSelection);
        // A fatal check: a child that fails here ends the whole test, and the rows after it do not
        // run.
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_NE(r.out.find(c.report), std::string::npos) << r.out;
        // Counts every "[Brimwater]" line, not just the expected one, so a repeated or additional
        // message fails the row, and a null line demands silence.
        EXPECT_EQ(countLines(r.out, "[Brimwater]"), c.line ? 1 : 0) << r.out;
        if (c.line) EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    }
}

struct SavingCase {
    const char* name;
    Env env;
    // The expected answer, which the child hands back as its exit status.
    bool forbids;
    bool line; // the line that says the test boot saves
};

// Of the values tried, only "1" lifts the ban; "0" and "yes" leave it in place. The ending preset
// keeps the ban even with "1", and without a test boot nothing is forbidden and no line is
// printed.
const SavingCase kSavingCases[] = {
    {"a test boot", {{"BRIMWATER_BOOT", "0"}}, true, false},
    {"saving asked", {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_SAVE", "1"}}, false, true},
    {"saving at 0", {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_SAVE", "0"}}, true, false},
    {"saving as a word", {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_SAVE", "yes"}}, true, false},
    {"saving with the ending preset", {{"BRIMWATER_STORY_STATE", "ending"}, {"BRIMWATER_BOOT_SAVE", "1"}}, true, false},
    {"saving without a test boot", {{"BRIMWATER_BOOT_SAVE", "1"}}, false, false},
};

TEST(TestBootSelection, SavesOnlyWhenAskedOutsideTheEndingPreset) {
    for (const SavingCase& c : kSavingCases) {
        SCOPED_TRACE(c.name);
        const zbtest::ChildResult r = boottest::runWith(c.env, [] { return test_boot_forbids_saving() ? 1 : 0; });
        // Only a normal exit is required here, since status 1 is a valid answer meaning that
        // saving is forbidden.
        ASSERT_TRUE(r.exited) << r.err;
        EXPECT_EQ(r.status, c.forbids ? 1 : 0);
        // Comparing the search result with c.line tests both directions: the message must appear
        // when saving was granted and must be missing otherwise.
        EXPECT_EQ(r.out.find("[Brimwater] test boot saves (BRIMWATER_BOOT_SAVE=1): a game without a card of its own, "
                             "so it saves only onto a card whose Zibbet 2 file holds no saved game (else choose "
                             "Don't Save)\n") != std::string::npos,
                  c.line)
            << r.out;
    }
}

TEST(TestBootSelection, IsChosenOnceForTheRun) {
    const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_BOOT", "1"}}, [] {
        const int first = test_boot_get_area();
        // The last argument makes setenv overwrite the value. With 0 the variable would stay at 1
        // and the second answer would prove nothing.
        setenv("BRIMWATER_BOOT", "3", 1);
        return first == 1 && test_boot_get_area() == 1 ? 0 : 1;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.out << r.err;
    // The whole output is compared, so a second line, whether a repeat or one for area 3, fails
    // the test.
    EXPECT_EQ(r.out, "[Brimwater] test boot: Morning Thicket (BRIMWATER_BOOT=1)\n");
}

} // namespace
