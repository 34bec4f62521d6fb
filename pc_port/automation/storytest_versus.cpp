// The challenge and battle tours, run by the pad hook on every pad read:
// one short game of Challenge Mode or of the two-player battle from the
// title on, through its own screens and back to its selection screen. The
// story driver never runs here (no story section exists). Main thread only.
#include <string>

#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

// Plays one short match by timed pad presses. No handler waits: each compares the caller's time
// with a stamp in g_versus and returns. A call works the title menu, reads and logs the game's
// state, then hands it to the current phase's handler. The battle goes from play through the pause
// menu to the aftermath; the challenge cuts the stage's clock short and skips the pause phase.
// Once doneTime is set, by success or failure, the phase handlers give way to the optional
// closing.
constexpr int kBattleRow = 1;
constexpr int kChallengeRow = 2;
constexpr int kMostTitleRows = 10;

enum VersusState { kSelect = 0, kLoading = 1, kPlay = 2, kBattle = 3, kResults = 4 };
enum MatchPhase { kMatchPlay = 0, kMatchPause = 1, kMatchAfter = 2 };

// The count starts at 1 with the capture, which presses nothing, so at most 39 buttons go out.
constexpr int kMostResultsPresses = 40;
// The log line in play() spells this 12 out in its text, and timeUp's 14 s and 17 s waits count
// from the moment it is set.
constexpr float kTestStageClock = 12.0f;

struct Versus {
    int lastLogged = -2;
    bool chosen = false;
    double lastTitleAction = 0.0;
    int rowsMoved = 0;
    int phase = kMatchPlay;
    double phaseTime = 0.0;
    // Whether play has a start: a start set 100 s into the past may lie
    // before the clock's zero, so no time value can mean "unset".
    bool playStarted = false;
    double playStart = 0.0;
    bool playCaptured = false;
    int pauseStep = 0;
    double resultsStart = -1.0;
    int resultsPresses = 0;
    double lastResultsPress = 0.0;
    bool downNext = true; // the Don't Save toggle
    bool timeUpCaptured = false;
    double lastTimeUpPress = 0.0;
    double doneTime = -1.0;
    bool closing = false;
};
Versus g_versus;

// The tour's clock and kind for its lines.
struct Run {
    bool battle;
    double now;
    const char* mode() const { return battle ? "2-P Battle" : "Challenge Mode"; }
};

PadTourClock clockOf(const Run& run) { return PadTourClock{run.now, run.battle}; }

const char* stateName(int state, bool battle) {
    switch (state) {
    case kSelect: return battle ? "the arena select" : "the level select";
    case kLoading: return "a stage loading";
    case kPlay: return "play";
    case kBattle: return "the battle";
    case kResults: return "the results";
    default: return "none";
    }
}

// phaseTime is the zero point for pauseMenu, timeUp and failAfter, so a phase change must come
// through here. pauseStep is left as it was.
void toPhase(int phase, double now) {
    g_versus.phase = phase;
    g_versus.phaseTime = now;
}

void titleMenu(const Run& run) {
    Versus& v = g_versus;
    StoryGame& g = game();
    // At most one press per pass: chosen ends the menu work for good, and a press with frames left
    // holds back the next.
    if (!g.atTitle() || v.chosen || run.now - v.lastTitleAction <= 0.8 || press().framesLeft > 0) return;
    const int screen = g.titleScreenState();
    if (screen == kTitlePressStart) {
        if (run.now - v.lastTitleAction <= 2.0) return;
        request_press(kPadA, "the title: Press Start (A)");
        v.lastTitleAction = run.now;
    } else if (screen == kTitleMenu) {
        v.lastTitleAction = run.now;
        const int row = run.battle ? kBattleRow : kChallengeRow;
        if (g.titleMenuRow() == row) {
            v.chosen = true;
            storytest_log_pad_tour(clockOf(run), "the title menu: %s (its option %d), A", run.mode(), row);
            request_press(kPadA, "the title menu: the item (A)");
        } else if (v.rowsMoved < kMostTitleRows) {
            ++v.rowsMoved;
            request_press(kPadDown, "the title menu: down a row");
        }
    }
}

void logState(const Run& run, int state) {
    if (state == g_versus.lastLogged) return;
    storytest_log_pad_tour(clockOf(run), "%s's state: %s", run.mode(), stateName(state, run.battle));
    g_versus.lastLogged = state;
}

const char* captainWord() {
    const Ref captain = game().activeCaptain();
    return captain ? captain_name(game().captainIndex(captain)) : "none";
}

void play(const Run& run, int state) {
    Versus& v = g_versus;
    StoryGame& g = game();
    // A break in play clears the start, so the waits below need unbroken play: a challenge
    // interrupted at 14 s counts its 15 s afresh. playCaptured is kept, so the first picture is
    // taken once.
    if (state != kPlay || !in_play()) {
        v.playStarted = false;
        return;
    }
    if (!v.playStarted) {
        v.playStarted = true;
        v.playStart = run.now;
        storytest_log_pad_tour(clockOf(run),
                               "play: the captain in control (%s), %d Zibbet on the map, the stage's clock %.0f s",
                               captainWord(), g.zibbiMgr() ? int(g.liveZibbis().size()) : -1, double(g.stageClock()));
    }
    const double since = run.now - v.playStart;
    if (since > 5.0 && !v.playCaptured) {
        v.playCaptured = true;
        storytest_capture_tour_frame("play");
    }
    if (!run.battle && since > 15.0) {
        storytest_capture_tour_frame("play2");
        storytest_log_pad_tour(
            clockOf(run), "the stage's clock from %.0f s to 12 s (the test's: its time-up and the results come sooner)",
            double(g.stageClock()));
        g.setStageClock(kTestStageClock);
        // Leaving kMatchPlay keeps later reads from setting the clock back to 12 s again, which
        // would hold off the time-up.
        toPhase(kMatchAfter, run.now);
    } else if (run.battle && since > 25.0) {
        storytest_capture_tour_frame("play2");
        storytest_log_pad_tour(clockOf(run), "Start: the pause menu");
        request_press(kPadStart, "the stage: the pause menu (Start)");
        toPhase(kMatchPause, run.now);
    }
}

// The waits are measured from the Start press, not from the step before, because the steps leave
// phaseTime alone. With Start at 100 s, Down goes out past 101.6 and A past 102.6; from 103 to 112
// a changed state or a movie counts as having left play, and past 112 the menu is either tried
// again or taken as left.
void pauseMenu(const Run& run, int state) {
    Versus& v = g_versus;
    const double d = run.now - v.phaseTime;
    if (v.pauseStep == 0) {
        if (d <= 1.6) return;
        storytest_capture_tour_frame("pause");
        request_press(kPadDown, "the pause menu: its second item (down)");
        v.pauseStep = 1;
    } else if (v.pauseStep == 1) {
        if (d <= 2.6) return;
        storytest_log_pad_tour(clockOf(run), "the pause menu: %s (A)", run.battle ? "Quit" : "Give Up");
        request_press(kPadA, "the pause menu: the second item (A)");
        v.pauseStep = 2;
    } else if (d > 3.0 && d <= 12.0) {
        if (state != kPlay || game().movieState() > 0) toPhase(kMatchAfter, run.now);
    } else if (d > 12.0) {
        v.pauseStep = 0;
        if (state == kPlay && in_play()) {
            storytest_log_pad_tour(clockOf(run), "still playing 12 s after the pause menu: again");
            // A start 100 s back already exceeds the battle's 25 s, so the next call in play
            // presses Start at once. playStarted stays true, so the start is neither stamped over
            // nor logged again.
            v.playStart = run.now - 100.0;
            toPhase(kMatchPlay, run.now);
        } else {
            toPhase(kMatchAfter, run.now);
        }
    }
}

// Can be called on every read: it stays silent until 120 s after the phase began, then logs once,
// because setting doneTime stops the phase handlers.
void failAfter(const Run& run, const char* missing, int state) {
    if (run.now - g_versus.phaseTime <= 120.0) return;
    storytest_log_pad_tour(clockOf(run), "FAIL no %s 120 s on (state %d)", missing, state);
    g_versus.doneTime = run.now;
}

const char* missingScreen(const Run& run) {
    return run.battle ? "arena select after the pause menu's Quit" : "results after the time-up";
}

// Presses 2 to 6 read on; from the seventh Down and A take "Don't Save".
void results(const Run& run) {
    Versus& v = g_versus;
    if (v.resultsStart < 0.0) v.resultsStart = run.now;
    const double since = run.now - v.resultsStart;
    if (since > 3.0 && v.resultsPresses == 0) {
        storytest_capture_tour_frame("results");
        v.resultsPresses = 1;
    }
    // While resultsPresses is 0 nothing is pressed, so the picture is taken before an A can move
    // the results on.
    if (since <= 3.5 || run.now - v.lastResultsPress <= 2.5 || v.resultsPresses == 0 ||
        v.resultsPresses >= kMostResultsPresses)
        return;
    ++v.resultsPresses;
    v.lastResultsPress = run.now;
    if (v.resultsPresses <= 6) {
        request_press(kPadA, "the results: read on (A)");
    } else if (v.downNext) {
        request_press(kPadDown, "the results: Don't Save (down)");
        // Backdated so that A follows sooner than the usual 2.5 s: a Down at 50.0 s is stored as
        // 48.5, A goes out past 51.0 and the next Down past 53.5.
        v.lastResultsPress = run.now - 1.5;
        v.downNext = false;
    } else {
        request_press(kPadA, "the results: Don't Save (A)");
        v.downNext = true;
    }
}

void backAtTheSelection(const Run& run) {
    Versus& v = g_versus;
    // A challenge back at its selection without having shown results is not done: it waits here
    // for failAfter's limit. A battle needs no results.
    if (!run.battle && v.resultsStart < 0.0) {
        failAfter(run, "results after the time-up", kSelect);
        return;
    }
    storytest_capture_tour_frame("after");
    if (run.battle)
        storytest_log_pad_tour(
            clockOf(run),
            "DONE: 2-P Battle in VR - the arena, play, the pause menu's Quit and the arena select again, "
            "no crash");
    else
        storytest_log_pad_tour(
            clockOf(run),
            "DONE: Challenge Mode in VR - the level, play, the time-up, the results (%d A) and the level "
            "select again",
            v.resultsPresses);
    v.doneTime = run.now;
}

// Covers the stretch in which the state still reads kPlay after the clock was cut. Past 17 s, A is
// repeated at gaps of over 3 s until the state changes or failAfter gives up.
void timeUp(const Run& run) {
    Versus& v = g_versus;
    const double since = run.now - v.phaseTime;
    if (since > 14.0 && !v.timeUpCaptured) {
        v.timeUpCaptured = true;
        storytest_capture_tour_frame("timeup");
    }
    if (since > 17.0 && run.now - v.lastTimeUpPress > 3.0) {
        v.lastTimeUpPress = run.now;
        request_press(kPadA, "the time-up: read on (A)");
    }
    failAfter(run, "results after the time-up", kPlay);
}

// The phase stays the same from here on, and the game's state alone picks the handler. A battle
// still in kPlay counts as not yet quit and runs toward failAfter's limit.
void after(const Run& run, int state) {
    if (state == kResults)
        results(run);
    else if (state == kSelect)
        backAtTheSelection(run);
    else if (state == kPlay && !run.battle)
        timeUp(run);
    else
        failAfter(run, missingScreen(run), state);
}

void closeWhenAsked(const Run& run) {
    Versus& v = g_versus;
    // This runs on every read after the end, so closing is what makes the quit go out only once.
    if (!switches().tourQuit.present || v.closing || run.now - v.doneTime <= 3.0) return;
    v.closing = true;
    game().print("[story tour] the game closes (BRIMWATER_STORY_TOUR_QUIT)\n");
    game().postQuit();
}

} // namespace

void storytest_versus_tour(bool battle, double now) {
    const Run run{battle, now};
    if (!battle) game().openChallengeMode();
    titleMenu(run);
    const int state = game().versusState();
    logState(run, state);
    if (g_versus.doneTime >= 0.0) {
        closeWhenAsked(run);
        return;
    }
    switch (g_versus.phase) {
    case kMatchPlay: play(run, state); return;
    case kMatchPause: pauseMenu(run, state); return;
    default: after(run, state); return;
    }
}

void storytest_versus_reset_for_tests() { g_versus = Versus{}; }
