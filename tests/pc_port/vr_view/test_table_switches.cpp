// The tabletop's and the cave look's test and log switches, each read once:
// every configuration runs in a child process of its own with the variable
// set before the first read, and is its own suite, so its own CTest entry.
#include <string>

#include "pc_port/vr_render/world_pass.h"
#include "tests/pc_port/vr_view/table_fixture.h"
#include "tests/support/child_process.h"

namespace zbtest::vrview {
namespace {

// The log checks below are guarded by this: the child's output comes back to the parent as the
// string runSwitchCase returns, and there the lambda's result is not at hand.
bool parent() { return !is_child(); }

using TableSwitchTable = TableTest;
// TEST_F takes its suite name from the fixture's name, so an alias is enough to give each
// configuration a suite of its own without another class.
TEST_F(TableSwitchTable, ReplacesTheViewSetting) {
    runSwitchCase({{"BRIMWATER_TEST_TABLE", "1"}}, [&] {
        // The setting asks for first person, so a true result can come from the variable alone.
        settings().viewMode = 0;
        frame(1);
        frame(2);
        return bw_view_tabletop_on();
    });
}

using TableSwitchTableOther = TableTest;
// The view setting is left as the fixture has it, and the variable still decides: a value of 7
// means first person.
TEST_F(TableSwitchTableOther, AnyOtherValueIsFirstPerson) {
    runSwitchCase({{"BRIMWATER_TEST_TABLE", "7"}}, [&] {
        frame(1);
        frame(2);
        return !bw_view_tabletop_on();
    });
}

using TableSwitchTimes = TableTest;
TEST_F(TableSwitchTimes, ShowsTheTabletopFrom10To20SecondsOfPlay) {
    runSwitchCase({{"BRIMWATER_TEST_TABLE_SWITCH", "10,20"}}, [&] {
        settings().viewMode = 0;
        // onBetween starts true because it is narrowed with &=, the other two start false because
        // they gather with |=. A single wrong frame in a span is enough to fail the case.
        bool onBefore = false, onBetween = true, onAfter = false;
        // 660 frames of 1/30 s make 22 s of play, enough to see the view go back after 20 s.
        for (int i = 1; i <= 22 * 30; ++i) {
            frame(2, 1.0 / 30.0);
            const double t = i / 30.0;
            // The debounce adds 0.15 s to each change.
            if (t < 9.9) onBefore |= bw_view_tabletop_on();
            // The spans leave gaps around 10 and 20 s, where the delayed change may fall on either
            // side: 10 + 0.15 s lands well before 10.3.
            if (t > 10.3 && t < 19.9) onBetween &= bw_view_tabletop_on();
            if (t > 20.3) onAfter |= bw_view_tabletop_on();
        }
        return !onBefore && onBetween && !onAfter;
    });
}

using TableSwitchClipOff = TableTest;
TEST_F(TableSwitchClipOff, DrawsTheWholeStage) {
    runSwitchCase({{"BRIMWATER_TEST_TABLE_CLIP", "0"}}, [&] {
        onTable();
        VrWorldPass pass;
        // A value other than 0 beforehand shows that the call clears the radius and doesn't merely
        // leave it.
        pass.clipRadiusSquared = 5.0f;
        bw_table_clip_world_pass(&pass);
        return pass.clipRadiusSquared == 0.0f && pass.clipBottom == bw_table_render_state().mapping.origin.y;
    });
}

using TableSwitchClipNoCeiling = TableTest;
TEST_F(TableSwitchClipNoCeiling, KeepsTheCylinderWithoutTheCavesCeiling) {
    runSwitchCase({{"BRIMWATER_TEST_TABLE_CLIP", "2"}}, [&] {
        // Set before the tabletop comes up, so that its frames see a cave. The ceiling is then
        // still worked out in the record, but must not reach the pass as clipTop.
        tw().inCave = true;
        onTable();
        VrWorldPass pass;
        bw_table_clip_world_pass(&pass);
        return pass.clipRadiusSquared > 0.0f && bw_table_render_state().caveCeiling > 0.0f && pass.clipTop == 0.0f;
    });
}

// Standing on an entrance, looking straight down into it.
bool lookDownIntoTheEntrance(TableTest& t, int frames) {
    tw().caveKind = 3;
    tw().captain.position[1] = 10.0f;
    bool pressed = false;
    t.frame();
    // The look opens something only after it has been away from an entrance; this call with kind 0
    // does that, and without it no frame below would press.
    bw_view_cave_look(0, false);
    for (int i = 0; i < frames; ++i) {
        t.lookStraightDown();
        t.frame();
        pressed |= bw_view_cave_look(3, false);
    }
    return pressed;
}

using TableSwitchCaveLog = TableTest;
TEST_F(TableSwitchCaveLog, ReportsTheSightAndMarksTheMouth) {
    // The drawn lines are counted inside the lambda, as the drawing happens in the child; the
    // messages are checked outside it.
    const std::string out = runSwitchCase({{"BRIMWATER_CAVE_LOOK_LOG", "1"}}, [&] {
        settings().viewMode = 0;
        return lookDownIntoTheEntrance(*this, 20) && world().lines >= 64 + 1 + 12;
    });
    if (parent()) {
        EXPECT_NE(out.find("[VR] cave look (test): pitch 90 deg, sight meets the mouth 0 units from its middle"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find("[VR] cave look (test): the sight is in the mouth"), std::string::npos) << out;
    }
}

using TableSwitchCaveSeen = TableTest;
TEST_F(TableSwitchCaveSeen, MarksTheCoursesCavesVisitedAwayFromTargets) {
    runSwitchCase({{"BRIMWATER_CAVE_LOOK_SEEN", "1"}}, [&] {
        int marks = 0;
        TableGame g = tableGame();
        // The lambda captures nothing, so a static pointer is its way to the local count.
        static int* counter = nullptr;
        counter = &marks;
        g.markCavesSeen = [] { ++*counter; };
        bw_table_set_game(&g);
        frame();
        bw_view_cave_look(0, false);
        return marks == 1;
    });
}

using TableSwitchScript = TableTest;
TEST_F(TableSwitchScript, TurnsTheLookOffUnderATestScript) {
    const std::string out = runSwitchCase({{"ZIBBET_VR_SCRIPT", "x"}}, [&] {
        settings().viewMode = 0;
        // The same look presses in the cave log case above; under a script it must not, hence the
        // negation.
        return !lookDownIntoTheEntrance(*this, 20);
    });
    if (parent()) {
        EXPECT_NE(out.find("not now (a test script, a card or the tabletop)"), std::string::npos) << out;
    }
}

using TableSwitchScriptCaveLook = TableTest;
TEST_F(TableSwitchScriptCaveLook, LetsTheScriptLookDown) {
    // The second variable lifts the block the first one sets, so the press is expected again.
    runSwitchCase({{"ZIBBET_VR_SCRIPT", "x"}, {"ZIBBET_VR_CAVE_LOOK", "1"}}, [&] {
        settings().viewMode = 0;
        return lookDownIntoTheEntrance(*this, 20);
    });
}

} // namespace
} // namespace zbtest::vrview
