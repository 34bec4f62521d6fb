// The test boot's presets on a real fresh save: the one-off day-range files
// spent, equipment, the empty field,
// closed areas, story flags seen again (after the story preset), and the
// cave squad with the captains' health, clock and leader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Game/Zibbi/Zibbi.h"
#include "hooks/automation.h"
#include "tests/pc_port/automation/boot_child.h"
#include "tests/pc_port/automation/fresh_save.h"

namespace {

using boottest::Env;

// The save after the presets: equipment bits, the field flag, the red
// leaves in the Onion, the four course bytes and story flags 3, 12, 22; the
// Onions booted and the colours met, by bit.
int applyAndReport() {
    // Runs in a child process with the case's environment, so each case has a save of its own. The
    // result 0 becomes the exit code that the tests check.
    Game::PlayData& play = boottest::freshSave();
    // Set beforehand so that a preset which empties the field shows as a change to 0.
    play.mFieldZibbiFlag = 1;
    play.mMetColours = 0x1F; // every colour met, as in a test boot's game
    test_boot_apply_presets();
    unsigned items = 0;
    // Item n is bit n of the mask: items 3 and 7 give 088, item 10 gives 400 and all twelve give
    // fff.
    for (int bit = 0; bit < 12; bit++) items |= unsigned(play.mKestorData.hasItem(bit)) << bit;
    std::printf("= items=%03x field=%d reds=%d courses=%d%d%d%d flags=%d%d%d\n", items, play.mFieldZibbiFlag,
                play.mZibbiContainer.getCount(Game::Zibbi::Red, Game::Zibbi::Leaf), play.mCourseFlags[0],
                play.mCourseFlags[1], play.mCourseFlags[2], play.mCourseFlags[3], int(play.isDemoFlag(3)),
                int(play.isDemoFlag(12)), int(play.isDemoFlag(22)));
    std::printf("= onions=%d met=%d\n", int(play.mOnionBooted), int(play.mMetColours));
    // Starts out false for an empty list, so a save with no courses cannot pass as spent. After
    // that a single course with flag 0 unset is enough to make it 0.
    bool spent = !play.mLimitGens[0].empty();
    for (const BitFlagArray& course : play.mLimitGens[0]) spent = spent && course.isFlag(0);
    std::printf("= one-off files spent=%d\n", int(spent));
    return 0;
}

// One run of applyAndReport: the environment goes in, the report must be found in the child's
// output, and the tagged lines must match in full, with none extra and none out of order.
struct PresetCase {
    const char* name;
    Env env;
    // Either of the first two "= " lines; the Onion cases look at the second one. It is searched
    // for together with its line end, so a longer value cannot match.
    const char* report;
    std::vector<std::string> lines; // the "[Brimwater]" and "[story state]" lines, in order
};

// Must stay above kCases, which copies it: objects in one source file are initialised in the order
// of their definitions.
const std::string kBootLine = "[Brimwater] test boot: Hollow of Quiet (BRIMWATER_BOOT=0)\n";
// What the fresh save reports when no preset has changed the items, the field, the courses or the
// flags.
const char* const kUntouched = "= items=000 field=1 reds=0 courses=3333 flags=111";

// Unknown item names are skipped, and "07" does not match item 7. An item given twice sets its bit
// once but is named twice in the message. The story flag list skips 57, which its message leaves
// out, and ends at the first word: "12,57,x,3" clears 12 and leaves 3 set, so flags read 101.
// Onion bits are 1 blue, 2 red and 4 yellow. With only red booted, blue and yellow leave the met
// colours: 31 - 1 - 4 = 26. With none booted, 31 - 7 = 24.
const PresetCase kCases[] = {
    {"every item",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_ITEMS", "all"}},
     "= items=fff field=1 reds=0 courses=3333 flags=111",
     {kBootLine,
      "[Brimwater] test boot: the Wayfarer Satchel's knuckles, dream, amp, noise, globe, alloy, courage, "
      "boots, detector, dozebag, atlas, projection from the start (BRIMWATER_BOOT_ITEMS)\n"}},
    {"a number, a word and nothing",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_ITEMS", "3,boots,zz"}},
     "= items=088 field=1 reds=0 courses=3333 flags=111",
     {kBootLine, "[Brimwater] test boot: the Wayfarer Satchel's noise, boots from the start (BRIMWATER_BOOT_ITEMS)\n"}},
    {"one item twice",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_ITEMS", "atlas,,10"}},
     "= items=400 field=1 reds=0 courses=3333 flags=111",
     {kBootLine, "[Brimwater] test boot: the Wayfarer Satchel's atlas, atlas from the start (BRIMWATER_BOOT_ITEMS)\n"}},
    {"no item matches",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_ITEMS", "bootsbootsbootsbootsboots,07"}},
     kUntouched,
     {kBootLine, "[Brimwater] test boot: the Wayfarer Satchel's nothing from the start (BRIMWATER_BOOT_ITEMS)\n"}},
    {"no field",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_NO_FIELD", "1"}},
     "= items=000 field=0 reds=50 courses=3333 flags=111",
     {kBootLine,
      "[Brimwater] test boot: no Zibbet on the field; 50 reds in the Red Onion (BRIMWATER_BOOT_NO_FIELD)\n"}},
    {"the field at 0", {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_NO_FIELD", "0"}}, kUntouched, {kBootLine}},
    {"one area",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_COURSES", "1"}},
     "= items=000 field=1 reds=0 courses=3000 flags=111",
     {kBootLine, "[Brimwater] test boot: only the first 1 area(s) open (BRIMWATER_BOOT_COURSES)\n"}},
    {"more areas than there are",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_COURSES", "5"}},
     kUntouched,
     {kBootLine, "[Brimwater] test boot: only the first 5 area(s) open (BRIMWATER_BOOT_COURSES)\n"}},
    {"story flags up to a word",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_DEMOS_OFF", "12,57,x,3"}},
     "= items=000 field=1 reds=0 courses=3333 flags=101",
     {kBootLine,
      "[Brimwater] test boot: DemoFlags 12 unseen again (BRIMWATER_BOOT_DEMOS_OFF): their first-time "
      "scenes play\n"}},
    {"no story flag",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_DEMOS_OFF", "x"}},
     kUntouched,
     {kBootLine,
      "[Brimwater] test boot: DemoFlags  unseen again (BRIMWATER_BOOT_DEMOS_OFF): their first-time scenes "
      "play\n"}},
    // The areas close before the story preset looks at them, and the story
    // flags open after it sets its own.
    {"the presets' order",
     {{"BRIMWATER_STORY_STATE", "longing"}, {"BRIMWATER_BOOT_COURSES", "2"}, {"BRIMWATER_BOOT_DEMOS_OFF", "22,3"}},
     "= items=000 field=1 reds=0 courses=3300 flags=010",
     {"[Brimwater] test boot: the area select (BRIMWATER_STORY_STATE's boot)\n",
      "[Brimwater] test boot: only the first 2 area(s) open (BRIMWATER_BOOT_COURSES)\n",
      "[story state] longing: after the debt, the Longing Heath opening on the area select's map, its first landing "
      "unseen (day 0, 10000 Brasks, debt 10000 paid)\n",
      "[Brimwater] test boot: DemoFlags 22, 3 unseen again (BRIMWATER_BOOT_DEMOS_OFF): their first-time scenes "
      "play\n"}},
    // A colour whose Onion is not booted is not met either; the colours
    // without an Onion stay met.
    {"the blue and yellow Onions not booted",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_ONIONS", "2"}},
     "= onions=2 met=26",
     {kBootLine, "[Brimwater] test boot: the Onions booted: red (BRIMWATER_BOOT_ONIONS)\n"}},
    {"no Onion booted, and no bit past the yellow one",
     {{"BRIMWATER_BOOT", "0"}, {"BRIMWATER_BOOT_ONIONS", "8"}},
     "= onions=0 met=24",
     {kBootLine, "[Brimwater] test boot: the Onions booted: none (BRIMWATER_BOOT_ONIONS)\n"}},
    {"without a test boot",
     {{"BRIMWATER_BOOT_ITEMS", "all"}, {"BRIMWATER_BOOT_COURSES", "1"}, {"BRIMWATER_BOOT_DEMOS_OFF", "3"}},
     kUntouched,
     {}},
};

// The lines of the tags the presets print, in order.
std::vector<std::string> presetLines(const std::string& out) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < out.size();) {
        const std::size_t end = out.find('\n', at);
        // The line keeps its line break, so the expected strings must end in one too. Text after
        // the last break is taken as it is.
        const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        // A search from the end that may start no later than position 0 finds the tag only at the
        // very beginning of the line, so a tag further in does not count.
        if (line.rfind("[Brimwater]", 0) == 0 || line.rfind("[story state]", 0) == 0) lines.push_back(line);
        // Has to come before the step forward: npos + 1 wraps round to 0, and the loop would start
        // over on the same text without end.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

TEST(TestBootPresets, WriteTheFreshSave) {
    for (const PresetCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const zbtest::ChildResult r = boottest::runWith(c.env, applyAndReport);
        // A child that failed has no output worth comparing, so the test ends here and shows the
        // child's errors instead.
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_NE(r.out.find(std::string(c.report) + "\n"), std::string::npos) << r.out;
        // Compares the whole list, so an unexpected message from a preset fails the case just as a
        // missing one does.
        EXPECT_EQ(presetLines(r.out), c.lines);
    }
}

// A test boot's game is past its first days: every course's one-off
// day-range files are spent, so the first day's own objects are not born.
TEST(TestBootPresets, ATestBootSpendsTheOneOffFiles) {
    // The last row sets no switch and expects 0. It shows that the fresh save does not come with
    // its files spent, so the 1 in the other rows is the test boot's doing.
    const struct {
        Env env;
        const char* report;
    } cases[] = {
        {{{"BRIMWATER_BOOT", "0"}}, "= one-off files spent=1\n"},
        {{{"BRIMWATER_BOOT", "4"}}, "= one-off files spent=1\n"},
        {{}, "= one-off files spent=0\n"},
    };
    for (const auto& c : cases) {
        const zbtest::ChildResult r = boottest::runWith(c.env, applyAndReport);
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_NE(r.out.find(c.report), std::string::npos) << r.out;
    }
}

TEST(TestBootPresets, WithoutPlayDataApplyNothing) {
    // The child builds no save before the two calls. Both must return without making play data as
    // a side effect; if any exists afterwards the exit code is 1 and the check below fails.
    const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_BOOT", "10"}, {"BRIMWATER_BOOT_ITEMS", "all"}}, [] {
        test_boot_apply_presets();
        test_boot_fill_cave_squad();
        return Game::PlayData::hasGlobal() ? 1 : 0;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_EQ(presetLines(r.out).size(), 1u) << r.out; // the boot's own line
}

// The cave squad by colour (blue, red, yellow, purple, white, Gloamlet) at
// the leaf, and what the drop sets for the captains.
int fillAndReport() {
    Game::PlayData& play = boottest::freshSave();
    Game::CaveSaveData& cave = play.mCaveSaveData;
    // Flowers, while the report lists leaves: the old squad shows up in the total alone. A total
    // of 20 and not 27 in the default case proves that the fill clears it first.
    cave.mSquad.getCount(Game::Zibbi::Red, Game::Zibbi::Flower) = 7; // an earlier squad
    // The second captain leads beforehand, so lead=0 in the report shows that the drop sets the
    // leader.
    cave.mActivePlayer = 1;
    test_boot_fill_cave_squad();
    std::printf("= squad=");
    // Continues the line begun above and prints no line break, so the squad and the captains'
    // values end up on the one line the tests search for.
    for (int colour = 0; colour < 6; colour++)
        std::printf("%s%d", colour ? "," : "", cave.mSquad.getCount(colour, Game::Zibbi::Leaf));
    std::printf(" total=%d health=%g,%g clock=%g lead=%d\n", cave.mSquad.getTotalSum(), cave.mNaviHealth[0],
                cave.mNaviHealth[1], cave.mTime, cave.mActivePlayer);
    return 0;
}

// Like PresetCase, but the report is just the first half of the line; the test adds kDropped,
// which is the same for each cave boot.
struct SquadCase {
    const char* name;
    Env env;
    const char* report;
    std::vector<std::string> lines; // after the boot's own line
};

// Full health for both captains, the clock at 9 and the first captain leading, whatever the size
// of the squad, even with none.
const char* const kDropped = " health=100,100 clock=9 lead=0";

// The cycle runs through five colours from red on: with 7, each colour gets one and the two left
// over go to red and yellow, giving 1,2,2,1,1. The count is held between 0 and 100, so -4 becomes
// 0 and 250 becomes 100, or 20 of each. Gloamlets are counted apart, which is why their case still
// reports 0 Zibbet while the total is 50.
const SquadCase kSquadCases[] = {
    {"the default squad",
     {{"BRIMWATER_BOOT", "10"}},
     "= squad=4,4,4,4,4,0 total=20",
     {"[Brimwater] test boot: 20 Zibbet drop in with the captains\n"}},
    {"the colour cycle",
     {{"BRIMWATER_BOOT", "10"}, {"BRIMWATER_BOOT_SQUAD", "7"}},
     "= squad=1,2,2,1,1,0 total=7",
     {"[Brimwater] test boot: 7 Zibbet drop in with the captains\n"}},
    {"the blue cave",
     {{"BRIMWATER_BOOT", "20"}},
     "= squad=20,0,0,0,0,0 total=20",
     {"[Brimwater] test boot: 20 Zibbet drop in with the captains\n"}},
    {"no squad",
     {{"BRIMWATER_BOOT", "10"}, {"BRIMWATER_BOOT_SQUAD", "0"}},
     "= squad=0,0,0,0,0,0 total=0",
     {"[Brimwater] test boot: 0 Zibbet drop in with the captains\n"}},
    {"a negative squad",
     {{"BRIMWATER_BOOT", "10"}, {"BRIMWATER_BOOT_SQUAD", "-4"}},
     "= squad=0,0,0,0,0,0 total=0",
     {"[Brimwater] test boot: 0 Zibbet drop in with the captains\n"}},
    {"too large a squad",
     {{"BRIMWATER_BOOT", "10"}, {"BRIMWATER_BOOT_SQUAD", "250"}},
     "= squad=20,20,20,20,20,0 total=100",
     {"[Brimwater] test boot: 100 Zibbet drop in with the captains\n"}},
    {"Gloamlets, held to 50",
     {{"BRIMWATER_BOOT", "10"}, {"BRIMWATER_BOOT_SQUAD", "0"}, {"BRIMWATER_BOOT_GLOAMLET", "80"}},
     "= squad=0,0,0,0,0,50 total=50",
     {"[Brimwater] test boot: and 50 Gloamlet\n", "[Brimwater] test boot: 0 Zibbet drop in with the captains\n"}},
};

TEST(TestBootPresets, FillTheCaveSquad) {
    for (const SquadCase& c : kSquadCases) {
        SCOPED_TRACE(c.name);
        const zbtest::ChildResult r = boottest::runWith(c.env, fillAndReport);
        ASSERT_TRUE(r.exited_with(0)) << r.err;
        EXPECT_NE(r.out.find(std::string(c.report) + kDropped + "\n"), std::string::npos) << r.out;
        std::vector<std::string> lines = presetLines(r.out);
        // Erasing the first element of an empty vector is undefined, so a missing boot line must
        // end the test before the next step.
        ASSERT_FALSE(lines.empty());
        // The first line names the boot and differs between caves, so the cases list just what
        // follows it.
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(TestBootPresets, OnlyACaveBootGetsACaveSquad) {
    const zbtest::ChildResult r = boottest::runWith({{"BRIMWATER_BOOT", "1"}}, fillAndReport);
    ASSERT_TRUE(r.exited_with(0)) << r.err;
    // Everything is as it was seeded: the 7 flowers are in the total but not among the leaves, the
    // second captain still leads, and health and clock keep the fresh save's 0.
    EXPECT_NE(r.out.find("= squad=0,0,0,0,0,0 total=7 health=0,0 clock=0 lead=1\n"), std::string::npos) << r.out;
    EXPECT_EQ(presetLines(r.out).size(), 1u) << r.out;
}

} // namespace
