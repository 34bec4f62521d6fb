// The cutscene switches, each read once: every configuration runs in a
// child process of its own with the variables set before the first read,
// and is its own suite, so its own CTest entry.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Game/hooks/vr_view.h"
#include "pc_port/vr_view/headset_hold.h"
#include "pc_port/vr_view/vr_sound.h"
#include "tests/pc_port/vr_view/cutscene_fixture.h"
#include "tests/pc_port/vr_view/switch_run.h"
#include "tests/support/child_process.h"

namespace zbtest::vrview {
namespace {

const std::vector<std::string> kSwitches = {
    "BRIMWATER_CUTSCENES", "BRIMWATER_TEST_NOCAM_OLD",  "BRIMWATER_LOG_CUTSCENE", "BRIMWATER_TEST_OFFSHOT",
    "BRIMWATER_SKIP_ALL",  "BRIMWATER_STORY_TEST_NOTE", "BRIMWATER_LOG_VOLUME",   "BRIMWATER_TEST_LASER_LOG"};

// Each test below names its fixture through an alias of this class. TEST_F uses the alias as the
// suite name, so one fixture gives a separate suite for each configuration.
class CutsceneSwitchRun : public CutsceneTest {
protected:
    // The bool the body returns is the case's verdict, and the string that comes back is the text
    // the cases search for log lines. They search it only where parent() holds.
    std::string run(const std::map<std::string, std::string>& env, const std::function<bool()>& body) {
        return run_switch_case(kSwitches, env, body);
    }
    static bool parent() { return !is_child(); }
};

using CutsceneSwitchTheater = CutsceneSwitchRun;
// The setting stays as the fixture leaves it, and the next case shows that the immersive view
// applies under it. The false answer here therefore comes from the variable.
TEST_F(CutsceneSwitchTheater, ZeroForcesTheTheaterOverTheSetting) {
    run({{"BRIMWATER_CUTSCENES", "0"}}, [&] {
        next();
        return !bw_view_immersive_applies();
    });
}

using CutsceneSwitchNotANumber = CutsceneSwitchRun;
// "0x" starts with a digit but is not a whole number, so the setting decides. A reader that
// stopped at the x would take it as 0, force the theater and fail the first check.
TEST_F(CutsceneSwitchNotANumber, FollowsTheSetting) {
    run({{"BRIMWATER_CUTSCENES", "0x"}}, [&] {
        next();
        const bool on = bw_view_immersive_applies();
        // The switch has been read by now. Changing the setting afterwards must still change the
        // answer, so the setting itself is looked up again on a later call.
        settings().cutsceneMode = 0;
        return on && !bw_view_immersive_applies();
    });
}

using CutsceneSwitchImmersive = CutsceneSwitchRun;
TEST_F(CutsceneSwitchImmersive, OverridesATheaterSetting) {
    run({{"BRIMWATER_CUTSCENES", "immersive"}}, [&] {
        settings().cutsceneMode = 0;
        next();
        return bw_view_immersive_applies();
    });
}

using CutsceneSwitchLogEvery = CutsceneSwitchRun;
TEST_F(CutsceneSwitchLogEvery, LogsEveryFrameAndEveryCut) {
    const std::string out = run({{"BRIMWATER_LOG_CUTSCENE", ""}}, [&] {
        float camera[3][4];
        bool ok = true;
        // The camera turns by 1 radian, about 57 degrees, between frames, which is over the 40
        // degree limit for a cut. Five frames have four such turns, so the last line expected is
        // for cut 4.
        for (int i = 0; i < 5; ++i) {
            cameraView(0.0f, 0.0f, 64.0f, i * 1.0f, camera);
            next();
            ok = ok && bw_view_scene_camera_view(camera, out_);
        }
        return ok;
    });
    if (parent()) {
        EXPECT_NE(out.find("the game's cut 4 ("), std::string::npos) << out;
        EXPECT_NE(out.find("[VR cutscene] t="), std::string::npos) << out;
    }
}

using CutsceneSwitchNoCamOld = CutsceneSwitchRun;
// Without the switch, a playing scene with no camera ends its lead-in at the 45th view in the
// cutscene view tests. Ninety views go well past that, so still running here is the switch's
// doing.
TEST_F(CutsceneSwitchNoCamOld, KeepsTheLeadInWithoutACamera) {
    run({{"BRIMWATER_TEST_NOCAM_OLD", ""}}, [&] {
        movie().playing = true;
        for (int i = 0; i < 90; ++i) {
            next();
            bw_view_lead_in_view(out_);
        }
        return bw_view_lead_in_running();
    });
}

using CutsceneSwitchOffShot = CutsceneSwitchRun;
TEST_F(CutsceneSwitchOffShot, ZeroLeavesEveryShotIn) {
    run({{"BRIMWATER_TEST_OFFSHOT", "0"}}, [&] {
        next();
        int creature = 0;
        bw_view_note_left_out_creature(&creature);
        // With no switch set, this shot is one that gets left out, and a creature just noted
        // counts as left out for 200 ms. Both answers must turn false under "0".
        return !bw_view_leave_out_shot("x01_gamestart", "haikei", "BG", true) && !bw_view_creature_left_out(&creature);
    });
}

using CutsceneSwitchSkipAllOff = CutsceneSwitchRun;
TEST_F(CutsceneSwitchSkipAllOff, KeepsEverySceneOverTheSetting) {
    run({{"BRIMWATER_SKIP_ALL", "0"}}, [&] {
        movie().skipAll = true;
        bw_view_log_cutscene(0, "x03_find_red_onyon", 0);
        return !bw_view_skip_all_applies("x03_find_red_onyon") && !bw_view_skip_all_at_start("x03_find_red_onyon", 1);
    });
}

using CutsceneSwitchSkipAllEmpty = CutsceneSwitchRun;
TEST_F(CutsceneSwitchSkipAllEmpty, FollowsTheSetting) {
    run({{"BRIMWATER_SKIP_ALL", ""}}, [&] {
        movie().skipAll = true;
        bw_view_log_cutscene(0, "x03_find_red_onyon", 0);
        return bw_view_skip_all_applies("x03_find_red_onyon") && bw_view_skip_all_at_start("x03_find_red_onyon", 1);
    });
}

using CutsceneSwitchSkipAllOn = CutsceneSwitchRun;
// The switch turns skipping on for an ordinary scene, while the day's results still play because
// they lead to the save. The log line has to give that reason.
TEST_F(CutsceneSwitchSkipAllOn, SkipsOverTheSettingButNotTheResults) {
    const std::string out = run({{"BRIMWATER_SKIP_ALL", "1"}}, [&] {
        bw_view_log_cutscene(0, "s02_dayend_result", 0);
        return bw_view_skip_all_applies("x01_gamestart") && !bw_view_skip_all_at_start("s02_dayend_result", 3);
    });
    if (parent()) {
        EXPECT_NE(out.find("[story] Skip All Cutscenes: s02_dayend_result plays (the day's results lead to the save)"),
                  std::string::npos)
            << out;
    }
}

using CutsceneSwitchStoryNote = CutsceneSwitchRun;
TEST_F(CutsceneSwitchStoryNote, ShowsTheResultsNoteOnceAtTheFirstStart) {
    const std::string out = run({{"BRIMWATER_STORY_TEST_NOTE", "2"}}, [&] {
        frame().time = 1.0;
        bw_view_log_cutscene(0, "x01_gamestart", 0);
        // The note is put up at 1.0 s and lasts 2.5 s, hence 3.5. If the second scene at 2.0 s
        // showed it again, the deadline would move to 4.5 and the last check would fail.
        const bool first = bw_view_note_kind() == 1 && bw_view_note_deadline() == 3.5;
        frame().time = 2.0;
        bw_view_log_cutscene(0, "x02_next", 0);
        return first && bw_view_note_deadline() == 3.5;
    });
    if (parent()) {
        EXPECT_NE(out.find("[story test] the note shown at x01_gamestart's start (BRIMWATER_STORY_TEST_NOTE=2)"),
                  std::string::npos)
            << out;
    }
}

using CutsceneSwitchLaserLog = CutsceneSwitchRun;
TEST_F(CutsceneSwitchLaserLog, NamesEachMenuSound) {
    const std::string out = run({{"BRIMWATER_TEST_LASER_LOG", ""}}, [&] {
        bw_view_menu_sound(3);
        bw_view_menu_sound(9);
        return bw_view_menu_sound_record().count == 2 && bw_view_menu_sound_record().lastId == 0x1802;
    });
    if (parent()) {
        // Both lines are searched for as one string, so they must come in call order with nothing
        // logged between them.
        EXPECT_NE(out.find("[VR] menu sound: error\n[VR] menu sound: cursor\n"), std::string::npos) << out;
    }
}

// recordClock is a free function with nowhere to keep state, so the hours it receives go into this
// static list. A case's body runs in its own child process and finds the list empty.
std::vector<float>& clocks() {
    static std::vector<float> c;
    return c;
}
void recordClock(float h) { clocks().push_back(h); }

// Whole seconds of play, a head-view frame at a time.
void playFor(int seconds, const std::function<void()>& frame) {
    // Ten frames make a second only if the frame given advances the clock by 0.1 s, as both
    // callers do.
    for (int i = 0; i < seconds * 10; ++i) frame();
}

using SunsetSwitchClock = CutsceneSwitchRun;
// The list reads as seconds[:hours]. The first entry sets 17.5 h at 10 s, and the second has no
// hours and gets 18.0 at 20 s. The checks fall at 9, 11 and 21 s, a full second away from each
// moment, so rounding in the summed 0.1 s steps can't tip them.
TEST_F(SunsetSwitchClock, SetsTheClockAtItsMoments) {
    const std::string out = run({{"ZIBBET_VR_TEST_SUNSET", "10:17.5,20"}}, [&] {
        const HoldCalls c{nullptr, nullptr, recordClock};
        bw_view_set_hold_calls(&c);
        zbtest::vrfake::runtime().mode = 2;
        auto frame = [&] { step(0.1); };
        playFor(9, frame);
        const bool none = clocks().empty();
        playFor(2, frame);
        const bool first = clocks().size() == 1 && clocks()[0] == 17.5f;
        playFor(10, frame);
        return none && first && clocks().size() == 2 && clocks()[1] == 18.0f;
    });
    if (parent()) {
        EXPECT_NE(out.find("[VR] test: the clock to 17.50 h at 10.0 s of play"), std::string::npos) << out;
    }
}

using SunsetSwitchMalformed = CutsceneSwitchRun;
// The entry at 1 s works, then "x2" ends the list and takes the well-formed "3" after it along.
// Five seconds of play pass the 3 s mark, so a reader that only skipped the bad entry would set
// the clock twice.
TEST_F(SunsetSwitchMalformed, EndsTheListAtTheBadEntry) {
    const std::string out = run({{"ZIBBET_VR_TEST_SUNSET", "1:19,x2,3"}}, [&] {
        const HoldCalls c{nullptr, nullptr, recordClock};
        bw_view_set_hold_calls(&c);
        zbtest::vrfake::runtime().mode = 2;
        playFor(5, [&] { step(0.1); });
        return clocks().size() == 1 && clocks()[0] == 19.0f;
    });
    if (parent()) {
        const std::string line = "ZIBBET_VR_TEST_SUNSET entry \"x2,3\" is not seconds[:hours]; the list ends there";
        EXPECT_NE(out.find(line), std::string::npos) << out;
        // The first and last places found are the same, so the complaint is logged once and not on
        // every frame.
        EXPECT_EQ(out.find(line), out.rfind(line)) << out;
    }
}

} // namespace
} // namespace zbtest::vrview
