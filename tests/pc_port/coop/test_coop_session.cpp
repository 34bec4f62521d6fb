// The co-op session over fakes of the game, the rules and the input layer,
// with SDL's own virtual controllers for the gamepads: the stage loads'
// decision and the pads' routing, the title's Coop, a gamepad going away
// and coming back, and who plays which captain.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Game/hooks/coop.h"
#include "hooks/coop.h"
#include "pc_port/coop/coop_notes.h"
#include "pc_port/coop/coop_script.h"
#include "pc_port/coop/coop_session.h"
#include "pc_port/vr/pcvr.h"

namespace {

// These tests run the co-op session against one global FakeGame and check its decisions from
// outside. A test sets fields of g_game, drives the session through a stage load, an update or a
// direct question, then checks what the session wrote back to g_game, the notes it left and the
// text it printed. Pads are real SDL virtual devices, so routing is checked by SDL instance id.
// The Session fixture renews all of this shared state before each test and captures stdout, which
// log() hands over once, so a test calls log() after the steps whose lines it checks.
struct FakeGame {
    bool coopStage = false;
    bool twoCaptains = false;
    bool settingCoop = false;
    int saves = 0;
    bool noMonitor = false;
    int mode = 0;
    int phase = 0;
    // Kind 0 with id -1 is the unrouted state that resetPlayerDevices restores. After a co-op
    // stage load the tests expect kind 1 for player 1 and kind 2, with the pad's instance id, for
    // player 2.
    int deviceKind[2] = {0, 0};
    int deviceId[2] = {-1, -1};
    // The record the game gives (its session flag follows the co-op stage).
    CoopSnapshot snap = [] {
        CoopSnapshot r;
        r.story = true;
        r.active = true;
        r.alive[0] = r.alive[1] = true;
        return r;
    }();
    // One frame at 90 Hz; the knock-out test sets half a second instead, so that few updates cover
    // several seconds.
    float frameStep = 1.0f / 90.0f;
    std::vector<int> knockedOut;
    std::vector<int> sprouts;
    int haptics = 0;
};
FakeGame g_game;

// The lambdas capture nothing and reach their state through g_game alone, so a test can change a
// field at any moment and the session sees it at its next call.
CoopSessionCalls fakeCalls() {
    CoopSessionCalls c{};
    c.fillSnapshot = [](CoopSnapshot& r) {
        r = g_game.snap;
        // Worked out at each read, so a stage the session has just declared co-op shows in the
        // next record without the test touching snap.
        r.session = g_game.coopStage || r.twoPlayer;
        return true;
    };
    c.twoPlayerPhase = [] { return g_game.phase; };
    c.gameMode = [] { return g_game.mode; };
    c.setCoopStage = [](bool on) { g_game.coopStage = on; };
    c.coopStage = [] { return g_game.coopStage; };
    c.coopTwoCaptains = [] { return g_game.twoCaptains; };
    c.captainModel = [](int player) { return player; };
    c.inPlay = [] { return true; };
    c.noMonitor = [] { return g_game.noMonitor; };
    c.settingCoop = [] { return g_game.settingCoop; };
    c.switchSettingCoopOn = [] {
        g_game.settingCoop = true;
        // Counts how often the setting is switched on, so a test can tell one switch from a
        // repeated one.
        ++g_game.saves;
    };
    c.assignPlayerDevice = [](int player, int kind, int id) {
        g_game.deviceKind[player] = kind;
        g_game.deviceId[player] = id;
    };
    c.resetPlayerDevices = [] {
        g_game.deviceKind[0] = g_game.deviceKind[1] = 0;
        g_game.deviceId[0] = g_game.deviceId[1] = -1;
    };
    c.playerDevice = [](int player, int* id) {
        *id = g_game.deviceId[player];
        return g_game.deviceKind[player];
    };
    // The cast gives the lambda the controller pointer as its return type; a bare nullptr would
    // make it std::nullptr_t.
    c.player2Pad = [] { return static_cast<SDL_GameController*>(nullptr); };
    c.frameStep = [] { return g_game.frameStep; };
    c.hapticPulse = [](int, float, float, float) { ++g_game.haptics; };
    c.plantSprouts = [](int count) { g_game.sprouts.push_back(count); };
    c.knockOut = [](int player) { g_game.knockedOut.push_back(player); };
    return c;
}

// A gamepad as the game would have it: attached and opened.
struct Gamepad {
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;

    // This must stay a void function, because a failing ASSERT_NE leaves it with a plain return.
    void plugIn() {
        joystick = bw_coop_attach_test_pad();
        ASSERT_NE(joystick, nullptr);
        id = SDL_JoystickInstanceID(joystick);
        // SDL opens and detaches by device index, and indexes shift as devices come and go. The
        // instance id stays with the device, so the index is looked up from it each time.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) controller = SDL_GameControllerOpen(i);
        ASSERT_NE(controller, nullptr);
    }
    void unplug() {
        SDL_GameControllerClose(controller);
        // A null controller marks the pad as already unplugged, which is how TearDown knows not to
        // close it a second time.
        controller = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
};

struct Session : testing::Test {
    std::vector<Gamepad> pads;
    // True while a stdout capture is open. Googletest allows one capture at a time and one read of
    // it, so log() and TearDown use this flag to end it exactly once.
    bool capturing = false;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0);
        // The switches live in the process environment, so a value left by the shell or by an
        // earlier test would steer this one.
        for (const char* v :
             {"BRIMWATER_COOP_TEST", "BRIMWATER_COOP_TEST_DOWN", "BRIMWATER_COOP_TEST_SPROUTS", "BRIMWATER_COOP_LOG"})
            unsetenv(v);
        g_game = FakeGame{};
        bw_vr_state_reset_for_tests();
        bw_vr_set_backend(pcvr::Backend::Emulated);
        bw_coop_session_reset_for_test();
        bw_coop_events_reset_for_test();
        bw_coop_notes_reset_for_test();
        // The session's own reset leaves these calls installed: tests that reset it halfway go on
        // with the fakes.
        bw_coop_set_session_calls(fakeCalls());
        testing::internal::CaptureStdout();
        capturing = true;
    }
    void TearDown() override {
        if (capturing) testing::internal::GetCapturedStdout();
        for (Gamepad& p : pads)
            if (p.controller) p.unplug();
        bw_vr_state_reset_for_tests();
        // Only what SetUp started: a whole SDL_Quit would also close the GL
        // window and context that the program's GL cases share.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }
    Gamepad& plugIn() {
        pads.emplace_back();
        pads.back().plugIn();
        // The reference points into the vector, and a further plugIn may move its elements. Finish
        // with one pad's reference before plugging in the next.
        return pads.back();
    }
    std::string log() {
        // Cleared before the read, so TearDown does not end the capture again. Whatever the
        // session prints after this is not part of the returned text.
        capturing = false;
        return testing::internal::GetCapturedStdout();
    }
    // A co-op stage with player 2's gamepad, the record taken once.
    void startCoopStage() {
        g_game.settingCoop = true;
        plugIn();
        // The load decides between co-op and single-player, so the setting and the pad have to be
        // there before it.
        bw_coop_on_stage_load();
        // This first record is the baseline for later updates: a captain alive here and dead in
        // the next record counts as a change, one already dead here does not.
        bw_coop_update(0.0);
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(Session, AStageLoadWithAGamepadIsACoopStageAndTheSamePadIsNotRoutedAgain) {
    g_game.settingCoop = true;
    const Gamepad& pad = plugIn();
    bw_coop_on_stage_load();
    // The second load finds the same pad already routed: it gets its own numbered stage line but
    // no new routing line.
    bw_coop_on_stage_load();
    const std::string out = log();
    EXPECT_TRUE(g_game.coopStage);
    EXPECT_EQ(g_game.deviceKind[0], 1);
    EXPECT_EQ(g_game.deviceKind[1], 2);
    EXPECT_EQ(g_game.deviceId[1], pad.id);
    EXPECT_EQ(count(out,
                    "[VR coop] pads: player 1 the headset's controllers (and the keyboard), player 2 "
                    "Brimwater test pad (player 2) (a co-op stage)\n"),
              1)
        << out;
    // The bare prefix also counts a routing line with another pad or reason, which the exact text
    // above would miss.
    EXPECT_EQ(count(out, "[VR coop] pads:"), 1) << out;
    EXPECT_NE(out.find("[VR coop] stage load 1: a co-op stage - player 1 the headset (captain slot 0), player 2 "
                       "Brimwater test pad (player 2) (slot 1)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR coop] stage load 2: a co-op stage"), std::string::npos) << out;
    EXPECT_TRUE(bw_coop_two_players());
}

TEST_F(Session, WithoutAGamepadTheStageIsSinglePlayerWithTheHeadsetsNote) {
    g_game.settingCoop = true;
    bw_coop_on_stage_load();
    const std::string out = log();
    EXPECT_FALSE(g_game.coopStage);
    EXPECT_NE(out.find("[VR coop] stage load 1: Co-op is on, but no gamepad is connected: this stage is "
                       "single-player\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(bw_coop_note(CoopNoteWhere::headset).title, "Co-op: no gamepad");
    EXPECT_FALSE(bw_coop_two_players());
}

TEST_F(Session, TheTestSwitchCountsUnlessItStartsWithZero) {
    const struct {
        const char* value;
        bool coop;
    } rows[] = {{"0", false}, {"0yes", false}, {"1", true}, {"yes", true}};
    plugIn();
    for (const auto& r : rows) {
        // Each row starts from a fresh session, so the switch is read again and its line can be
        // printed again.
        bw_coop_session_reset_for_test();
        setenv("BRIMWATER_COOP_TEST", r.value, 1);
        bw_coop_on_stage_load();
        EXPECT_EQ(g_game.coopStage, r.coop) << r.value;
        EXPECT_FALSE(g_game.settingCoop) << "the setting file is not changed";
    }
    unsetenv("BRIMWATER_COOP_TEST");
    // Only the rows "1" and "yes" turn co-op on, and each prints the line once after its reset,
    // which makes 2.
    EXPECT_EQ(count(log(), "[VR coop] test: Co-op is on for this run (BRIMWATER_COOP_TEST)\n"), 2);
}

TEST_F(Session, TheTitlesCoopInTheHeadsetSwitchesTheSettingOnOnlyWhenItWasOff) {
    EXPECT_TRUE(bw_coop_title_coop());
    EXPECT_TRUE(bw_coop_title_coop());
    // The first call finds the setting off and switches it on; the second finds it on and must not
    // save again.
    EXPECT_EQ(g_game.saves, 1);
    g_game.noMonitor = true;
    EXPECT_TRUE(bw_coop_title_coop());
    EXPECT_EQ(bw_coop_note(CoopNoteWhere::headset).title, "Co-op needs a monitor");
    bw_vr_set_backend(pcvr::Backend::Flat);
    EXPECT_FALSE(bw_coop_title_coop()) << "flat, the game opens its own screen";
    const std::string out = log();
    // The first two calls print this line. The third leaves the monitor note instead, and the flat
    // one returns false.
    EXPECT_EQ(count(out,
                    "[VR coop] the title's Coop in the headset: Co-op is on (VR tab > CO-OP); it starts with "
                    "the stage, player 2 on the first gamepad\n"),
              2)
        << out;
}

TEST_F(Session, AGamepadGoneLeavesTheFriendsCaptainWaitingAndAnotherIsTakenWhenPlugged) {
    g_game.settingCoop = true;
    Gamepad& first = plugIn();
    bw_coop_on_stage_load();
    bw_coop_update(0.0);
    first.unplug();
    bw_coop_update(0.0);
    // A second update with the pad still missing: the count of 1 below shows that the loss is told
    // when it happens, not on every frame.
    bw_coop_update(0.0);
    EXPECT_FALSE(bw_coop_session().player2HasPad);
    EXPECT_EQ(bw_coop_note(CoopNoteWhere::headset).title, "Player 2's gamepad is gone");
    const Gamepad& second = plugIn();
    bw_coop_update(0.0);
    const std::string out = log();
    EXPECT_EQ(count(out, "[VR coop] player 2's gamepad went away: Wemmet stands still until one is connected\n"), 1)
        << out;
    EXPECT_NE(out.find("player 2 Brimwater test pad (player 2) (a gamepad again)\n"), std::string::npos) << out;
    // SDL gives a newly attached device a new instance id, so a match here proves that the second
    // pad was taken and the old id was not kept.
    EXPECT_EQ(g_game.deviceId[1], second.id);
    EXPECT_EQ(bw_coop_note(CoopNoteWhere::monitor).title, "Player 2");
}

TEST_F(Session, TheHeadsetPlayerPlaysSlotZeroOnlyWhileTwoCaptainsAreInPlay) {
    for (const int slot : {0, 1, 2}) EXPECT_TRUE(bw_coop_headset_owns_captain(slot)) << slot;
    EXPECT_FALSE(bw_coop_full_screen_viewports());
    g_game.twoCaptains = true;
    EXPECT_TRUE(bw_coop_headset_owns_captain(0));
    EXPECT_FALSE(bw_coop_headset_owns_captain(1));
    EXPECT_TRUE(bw_coop_full_screen_viewports());
    // Cleared so that the two-player mode alone has to keep slot 1 from the headset player.
    g_game.twoCaptains = false;
    g_game.mode = 3;
    EXPECT_FALSE(bw_coop_headset_owns_captain(1));
    EXPECT_STREQ(bw_coop_two_player_mode_name(), "2-Player Challenge");
    // The mode is still 3 here, so the changed answers come from the backend alone.
    bw_vr_set_backend(pcvr::Backend::Flat);
    EXPECT_TRUE(bw_coop_headset_owns_captain(1)) << "VR off: flat play's answer";
    EXPECT_FALSE(bw_coop_full_screen_viewports());
}

TEST_F(Session, TwoPlayerModesTakeTheFirstGamepadAndGiveItBackAtTheirEnd) {
    g_game.mode = 1;
    g_game.phase = 2;
    bw_coop_update(0.0);
    EXPECT_TRUE(bw_coop_note(CoopNoteWhere::headset).title == "No gamepad for player 2");
    // Repeats the update without a pad; the line about it is still expected only once.
    bw_coop_update(0.0);
    plugIn();
    bw_coop_update(0.0);
    EXPECT_TRUE(bw_coop_session().twoPlayerVr);
    EXPECT_TRUE(bw_coop_two_players());
    g_game.phase = 1; // back to the modes' menus: still routed
    bw_coop_update(0.0);
    EXPECT_TRUE(bw_coop_session().padsRouted);
    // The mode stays 1, so it is phase 0 that ends the routing and gives the pads back.
    g_game.phase = 0;
    bw_coop_update(0.0);
    const std::string out = log();
    EXPECT_EQ(count(out,
                    "[VR coop] 2-P Battle in VR with no gamepad: nobody plays Wemmet, the monitor mirrors the "
                    "headset\n"),
              1)
        << out;
    EXPECT_NE(out.find("[VR coop] 2-P Battle in VR: player 1 the headset, player 2 Brimwater test pad (player 2)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[VR coop] pads back as usual (the two-player modes are over)\n"), std::string::npos) << out;
    EXPECT_FALSE(bw_coop_session().padsRouted);
}

TEST_F(Session, TheFriendDownInTheStoryIsToldOnceWithANoteForEachPlayer) {
    startCoopStage();
    g_game.snap.split = true;
    g_game.snap.alive[1] = false;
    bw_coop_update(1.0);
    // The record has not changed since the last update, so this one must add no second line.
    bw_coop_update(2.0);
    const std::string out = log();
    EXPECT_EQ(count(out, "[VR coop] Wemmet (player 2) is down: the other plays on\n"), 1) << out;
    const CoopNote& monitor = bw_coop_note(CoopNoteWhere::monitor);
    EXPECT_EQ(monitor.title, "Wemmet is down");
    EXPECT_EQ(monitor.body, "You are back tomorrow.\nThe monitor shows the headset's view.");
    EXPECT_NEAR(monitor.shownUntil - monitor.shownSince, 8.0, 1e-6);
    const CoopNote& headset = bw_coop_note(CoopNoteWhere::headset);
    EXPECT_EQ(headset.title, "Your friend is down");
    EXPECT_NEAR(headset.shownUntil - headset.shownSince, 5.0, 1e-6);
}

TEST_F(Session, ACaptainAlreadyDownWhenTheRecordStartsIsNotReported) {
    // Set before startCoopStage, so the baseline record already has him down and no later update
    // sees him fall.
    g_game.snap.alive[1] = false;
    startCoopStage();
    bw_coop_update(1.0);
    EXPECT_EQ(log().find("is down"), std::string::npos);
}

TEST_F(Session, TheHeadsetPlayerDownWatchesTheFriendUntilHeIsBack) {
    startCoopStage();
    EXPECT_EQ(bw_coop_spectator_mode(2), 2);
    g_game.snap.alive[0] = false;
    // No update runs after alive changes, so the answer depends on the call looking at the record
    // itself.
    EXPECT_EQ(bw_coop_spectator_mode(2), 1);
    EXPECT_EQ(bw_coop_spectator_mode(4), 1);
    // Mode 3 passes through and also ends the watching, so the next call with mode 2 starts it
    // anew and prints the line a second time.
    EXPECT_EQ(bw_coop_spectator_mode(3), 3) << "only the play modes change";
    EXPECT_EQ(bw_coop_spectator_mode(2), 1);
    g_game.snap.alive[0] = true;
    EXPECT_EQ(bw_coop_spectator_mode(2), 2);
    EXPECT_EQ(bw_coop_spectator_mode(2), 2);
    const std::string out = log();
    EXPECT_EQ(count(out, "[VR coop] your captain is down: the headset shows Wemmet's view on the cinema screen"), 2)
        << "once, and again after mode 3 cleared it: " << out;
    EXPECT_EQ(count(out, "[VR coop] your captain is back: the headset plays again\n"), 1) << out;
    EXPECT_EQ(bw_coop_note(CoopNoteWhere::headset).title, "Kestor is down");
}

TEST_F(Session, DeedsCountStatesAndWalkingButNotAWarp) {
    startCoopStage();
    g_game.snap.split = true;
    const struct {
        int state;
        float x;
    } frames[] = {{8, 0.0f}, {8, 10.0f}, {1, 20.0f}, {8, 100.0f}, {5, 110.0f}, {4, 110.0f}};
    // State 8 is entered twice, at x 0 and x 100; the repeat at x 10 is the same pluck going on,
    // hence 2 plucks. The steps are 10, 10, 80, 10 and 0 units, and without the 80 they add up to
    // 30.
    for (const auto& f : frames) {
        g_game.snap.stateId[1] = f.state;
        g_game.snap.position[1][0] = f.x;
        bw_coop_update(1.0);
    }
    const CoopDeeds& d = bw_coop_session().deeds[1];
    EXPECT_EQ(d.plucks, 2);
    EXPECT_EQ(d.throws, 1);
    EXPECT_EQ(d.whistles, 1);
    EXPECT_NEAR(d.walked, 30.0, 1e-6) << "the 80-unit jump is a warp";
    // Position and state stay as the last frame left them, so this update adds no deeds and the
    // summary shows the totals checked above.
    bw_coop_update(61.0);
    EXPECT_NE(log().find("[VR coop] so far: Kestor walked 0 units, 0 plucks, 0 throws, 0 whistles | Wemmet walked 30 "
                         "units, 2 plucks, 1 throws, 1 whistles\n"),
              std::string::npos);
}

TEST_F(Session, TheCaptainSwitchIsRefusedWithTwoCaptainsAndItsNoteShortensAfterThree) {
    EXPECT_FALSE(bw_coop_refuse_captain_switch(true)) << "one captain in play: the game switches";
    g_game.twoCaptains = true;
    // With two captains in play but false passed in, nothing is refused, and neither a pulse nor a
    // line may come of it.
    EXPECT_FALSE(bw_coop_refuse_captain_switch(false));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(bw_coop_refuse_captain_switch(true));
        const CoopNote& note = bw_coop_note(CoopNoteWhere::headset);
        // Refusals 0, 1 and 2 show the note for 3.5 seconds, refusal 3 for 2.0.
        EXPECT_NEAR(note.shownUntil - note.shownSince, i < 3 ? 3.5 : 2.0, 1e-6) << i;
    }
    // Four refusals at two pulses each; the two calls that returned false add none.
    EXPECT_EQ(g_game.haptics, 8);
    EXPECT_EQ(count(log(), "[VR coop] B: no captain switch in co-op - you keep Kestor, your friend keeps Wemmet\n"), 4);
}

TEST_F(Session, TheKnockOutTestFiresOnceAfterItsSecondsOfSplitPlay) {
    const struct {
        const char* value;
        int captain; // -1 never
    } rows[] = {{"1@2.5", 1}, {"0@0.5", 0}, {"1:2.5", -1}, {"2@1", -1}, {"1@", 1}};
    for (const auto& r : rows) {
        // The knock-out fires once, so its state is reset for every row; otherwise a row after the
        // first hit could not fire.
        bw_coop_events_reset_for_test();
        g_game.knockedOut.clear();
        setenv("BRIMWATER_COOP_TEST_DOWN", r.value, 1);
        startCoopStage();
        g_game.snap.split = true;
        g_game.frameStep = 0.5f;
        int firedAfter = -1;
        // Ten frames of half a second make 5 seconds, twice the longest delay in the table. That
        // gives a wrong value time to fire and a right one time to fire twice.
        for (int frame = 1; frame <= 10; ++frame) {
            bw_coop_update(frame * 0.5);
            if (firedAfter < 0 && !g_game.knockedOut.empty()) firedAfter = frame;
        }
        if (r.captain < 0) {
            EXPECT_TRUE(g_game.knockedOut.empty()) << r.value;
            continue;
        }
        // An ASSERT, since the next line reads element 0 and needs the list to hold one.
        ASSERT_EQ(g_game.knockedOut.size(), 1u) << r.value;
        EXPECT_EQ(g_game.knockedOut[0], r.captain) << r.value;
        const double seconds = std::atof(std::string(r.value).substr(2).c_str());
        EXPECT_EQ(firedAfter, std::max(1, int(std::ceil(seconds / 0.5)))) << r.value;
        for (Gamepad& p : pads)
            if (p.controller) p.unplug();
        bw_coop_session_reset_for_test();
    }
}

} // namespace
