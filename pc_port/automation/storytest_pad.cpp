// The story autopilot's only way to the buttons: the pad layer hands player
// 1's record to `storytest_pad_hook` after every other input, and the
// pending press is ORed in. While an autopilot mode is on the hook also
// presses on its own: it skips cutscenes, reads text boxes on, clicks
// through the results and the ending, and lands from the area select.
#include <algorithm>
#include <cstring>
#include <string>

#include "pc_port/host/hooks/automation.h"
#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

// The section's state ids the hook tells apart.
enum StoryStateId {
    kStateAreaSelect = 1,
    kStatePlay = 3,
    kStateDayResults = 7,
    kStateCaveResults = 8,
    kStateEnding = 11
};
constexpr int kStoryMode = 0;
constexpr int kFourthCourse = 3;

// Movie player: bit 0 its text layer is up, bit 31 a skip is accepted;
// state 5 plays.
constexpr std::uint32_t kMovieText = 0x1u;
constexpr std::uint32_t kMovieSkippable = 0x80000000u;
constexpr int kMoviePlaying = 5;

constexpr double kNever = 1e30;
constexpr int kSkipsPerCutscene = 2;
constexpr int kResultsPressLimit = 400;

struct PadHook {
    std::uint16_t loggedButtons = 0;
    double lastLog = -10.0;
    double lastAutoPress = -10.0;
    double resultsStart = kNever;
    double capturedResultsStart = -1.0;
    int cutscenesSeen = -1;
    int skipPresses = 0;
    int sceneCapturedFor = -1;
    int dayResultsCapturedFor = -1;
    bool textToggle = true;
    double endingPress = 0.0;
    int resultsPresses = 0;
    double areaSelectEntered = -1.0;
    int landingStep = 0;
    double landingStepPlay = 0.0; // the step's start on the play clock
    int landingRetries = 0;
    int revealCaptures = 0;
    bool fourthAreaRevealed = false;
    double revealTime = -1.0;
    bool endingReached = false;
};
PadHook g_pad;

int storyStateId() { return game().gameMode() == kStoryMode ? game().stateId() : -1; }

void restoreMarks() {
    if (savedMarks().treasureCount < 0 || game().gameMode() != kStoryMode) return;
    const int state = game().stateId();
    if (state < 0) return;
    if (state == kStateEnding) {
        g_pad.endingReached = true;
    } else if (!g_pad.endingReached && state != kStatePlay) {
        storytest_restore_treasure_marks("the stage changed before the last treasure was aboard");
    } else if (g_pad.endingReached && state == kStateAreaSelect) {
        storytest_restore_treasure_marks("the area select after the ending");
    }
}

void reportFourthArea(double now, double play) {
    if (!game().fourthAreaClosed() || g_pad.fourthAreaRevealed || !game().playData()) return;
    if (storyStateId() != kStateAreaSelect || !game().courseOpen(kFourthCourse)) return;
    g_pad.fourthAreaRevealed = true;
    g_pad.revealTime = play;
    game().print(
        test_boot_format("[story state] t=%.1f the area select: the Longing Heath is open now (closed before the "
                         "debt) - the map shows it appear\n",
                         now));
}

bool anyMode() {
    const Switches& s = switches();
    return switch_on(s.test) || s.sw.set || s.tour.set;
}

bool tourIs(const char* name) {
    const char* tourName = storytest_tour_name();
    return tourName && std::strcmp(tourName, name) == 0;
}

// The way from the title to a new file belongs to the day-1 autopilot
// alone: a tour starts from its own boot or, for the challenge and the
// battle, takes the title itself.
bool newFileWanted() {
    const Switches& s = switches();
    return switch_on(s.test) && !s.tour.set;
}

bool landingWanted() {
    const Switches& s = switches();
    return (switch_on(s.nextDay) && switch_on(s.test)) || tourIs("dayend") || tourIs("debt") || tourIs("ending") ||
           tourIs("longing");
}

// The landing's wait before its first A: longer on the first try of a
// visit that shows the fourth area appear, so the map's reveal is seen.
double landingWait(bool withTour, bool revealedHere) {
    return withTour && revealedHere && g_pad.landingRetries == 0 ? 22.0 : 3.0;
}

// The landing waits on the game: the map must have opened before its A, and
// the Yes window takes A only 0.8 s of the game's time after it slid in. So
// each wait runs on the play clock (`play`, in seconds): in an unpaced run a
// starved machine's frames come seconds apart and a quick one's many a
// second, and the game answers after its own time, not the clock's.
double sinceLandingStep(double play) { return play - g_pad.landingStepPlay; }

void startLandingStep(int step, double play) {
    g_pad.landingStep = step;
    g_pad.landingStepPlay = play;
}

void arriveAtAreaSelect(double play) {
    startLandingStep(0, play);
    g_pad.areaSelectEntered = play;
    g_pad.landingRetries = 0;
    game().print("[story test] the area select (after the day's end): landing where its cursor stands\n");
}

void captureReveal(double now, bool withTour, bool revealedHere) {
    if (withTour && revealedHere && g_pad.revealCaptures < 8 &&
        now - g_pad.revealTime > 2.0 + 3.0 * double(g_pad.revealCaptures)) {
        ++g_pad.revealCaptures;
        storytest_capture_tour_frame(test_boot_format("area_reveal_%d", g_pad.revealCaptures).c_str());
    }
}

void land(double play) {
    if (storyStateId() != kStateAreaSelect) {
        g_pad.areaSelectEntered = -1.0;
        return;
    }
    if (g_pad.areaSelectEntered < 0.0) arriveAtAreaSelect(play);
    const bool withTour = storytest_tour_name() != nullptr;
    const bool revealedHere = g_pad.fourthAreaRevealed && g_pad.revealTime >= g_pad.areaSelectEntered - 0.5;
    captureReveal(play, withTour, revealedHere);
    const double since = sinceLandingStep(play);
    const bool firstTry = g_pad.landingRetries == 0;
    switch (g_pad.landingStep) {
    case 0:
        if (since <= landingWait(withTour, revealedHere)) return;
        if (withTour && firstTry) storytest_capture_tour_frame("area_select");
        request_press(kPadA, "the area select: land here (A)");
        break;
    case 1:
        if (since <= 1.5) return;
        if (withTour && firstTry) storytest_capture_tour_frame("land_here");
        request_press(kPadUp, "the area select: Yes (up)");
        break;
    case 2:
        if (since <= 0.6) return;
        request_press(kPadA, "the area select: Yes (A)");
        game().print("[story test] the area select: Land here? Yes\n");
        break;
    default:
        if (since <= 8.0) return;
        if (g_pad.landingRetries >= (withTour && revealedHere ? 8 : 3)) return;
        ++g_pad.landingRetries;
        game().print("[story test] still at the area select 8 s after Yes: again\n");
        startLandingStep(0, play);
        return;
    }
    startLandingStep(g_pad.landingStep + 1, play);
}

bool isResults(int state) { return state == kStateDayResults || state == kStateCaveResults; }

bool beginsDayResults(const std::string& name) { return name.compare(0, 4, "s02_") == 0; }

// The text box rule: in the results (and the day's results cutscene) A reads
// on; elsewhere B finishes the typing first and A reads on next.
void textBoxPress(int state, const std::string& scene) {
    if (isResults(state) || beginsDayResults(scene)) {
        g_pad.textToggle = !g_pad.textToggle;
        request_press(kPadA, "a text box: read on");
    } else if (g_pad.textToggle) {
        g_pad.textToggle = false;
        request_press(kPadB, "a text box: finish its typing");
    } else {
        g_pad.textToggle = true;
        request_press(kPadA, "a text box: read on");
    }
}

bool sceneCaptureTour() { return tourIs("debt") || tourIs("longing") || tourIs("wemmet") || tourIs("ending"); }

// One press chosen from the rules, first match wins; false when none.
bool choosePress(double now, int state, bool textScene, bool textBox, bool dayResultsRule, double firstSeen,
                 const std::string& scene) {
    if (dayResultsRule) {
        if (now - firstSeen < 2.0) return false;
        textBoxPress(state, scene);
        return true;
    }
    if (textBox) {
        textBoxPress(state, scene);
        return true;
    }
    // A skip is a match only when it presses: a scene that took its two
    // skips and plays on (the day's results scene, behind the result pages)
    // leaves the rules below to press.
    const double delay = storytest_skip_delay();
    const bool skippable = (game().movieFlags() & kMovieSkippable) != 0;
    if (textScene && delay >= 0.0 && now - firstSeen >= delay && skippable && g_pad.skipPresses < kSkipsPerCutscene) {
        ++g_pad.skipPresses;
        request_press(kPadStart, "skip the cutscene");
        return true;
    }
    const bool withTour = storytest_tour_name() != nullptr;
    if (state == kStateEnding && withTour && now - g_pad.endingPress > 2.0) {
        g_pad.endingPress = now;
        request_press(kPadA, "the ending: read on");
        return true;
    }
    if (isResults(state) && now - g_pad.resultsStart > 2.5 && g_pad.resultsPresses < kResultsPressLimit) {
        ++g_pad.resultsPresses;
        request_press(kPadA, "the day's results and the save");
        return true;
    }
    return false;
}

void autoPress(double now) {
    StoryGame& g = game();
    const bool textScene = g.movieState() == kMoviePlaying && (g.movieFlags() & kMovieText) && g.movieHasMessages();
    if (textScene && g.cutsceneFirstSeen() < 0.0) g.setCutsceneFirstSeen(now);
    const bool textBox = textScene && g.textBoxOpen();
    if (now - g_pad.lastAutoPress <= (textBox ? 0.3 : 0.6)) return;

    const int state = storyStateId();
    const bool withTour = storytest_tour_name() != nullptr;
    if (isResults(state)) {
        if (now < g_pad.resultsStart) g_pad.resultsStart = now;
    } else {
        g_pad.resultsStart = kNever;
    }
    if (state == kStateCaveResults && withTour && now - g_pad.resultsStart > 1.2 &&
        g_pad.capturedResultsStart != g_pad.resultsStart) {
        g_pad.capturedResultsStart = g_pad.resultsStart;
        storytest_capture_tour_frame("cave_results");
    }
    const int starts = g.cutsceneStarts();
    if (starts != g_pad.cutscenesSeen) {
        g_pad.cutscenesSeen = starts;
        g_pad.skipPresses = 0;
    }
    const std::string scene = g.currentCutscene();
    const double firstSeen = g.cutsceneFirstSeen();
    const bool dayResultsScene = textScene && beginsDayResults(scene);
    if (dayResultsScene && withTour && g_pad.dayResultsCapturedFor != starts && now - firstSeen > 1.2) {
        g_pad.dayResultsCapturedFor = starts;
        storytest_capture_tour_frame("day_results");
    }
    if (textScene && sceneCaptureTour() && g_pad.sceneCapturedFor != starts &&
        now - firstSeen > (storytest_skip_delay() < 0.0 ? 3.0 : 1.0)) {
        g_pad.sceneCapturedFor = starts;
        storytest_capture_tour_frame(("scene_" + scene).c_str());
    }
    if (choosePress(now, state, textScene, textBox, dayResultsScene && textBox, firstSeen, scene))
        g_pad.lastAutoPress = now;
}

void logPress(double now) {
    const PressRequest& p = press();
    if (p.buttons == g_pad.loggedButtons && now - g_pad.lastLog <= 5.0) return;
    const auto has = [&](std::uint16_t b, const char* word) { return (p.buttons & b) ? word : ""; };
    const char* vertical = (p.buttons & kPadUp) ? "Up " : has(kPadDown, "Down ");
    game().print(test_boot_format("[story test] pad: %s%s%s%s%s%s%s%s (%s)\n", has(kPadA, "A "), has(kPadB, "B "),
                                  has(kPadY, "Y "), has(kPadStart, "Start "), has(kPadL, "L "), has(kPadR, "R "),
                                  vertical, has(kPadLeft, "Left "), p.label.c_str()));
    g_pad.loggedButtons = p.buttons;
    g_pad.lastLog = now;
}

void inject(pc_pad_status* pad, double now) {
    PressRequest& p = press();
    logPress(now);
    pad->buttons |= p.buttons;
    if (p.buttons & kPadA) pad->analog_a = 255;
    if (--p.framesLeft <= 0) p.buttons = 0;
}

} // namespace

// The hook's paces (its presses, the results' clicks and their limit, the
// landing and the tours' menus) go by the play clock: in an unpaced run the
// frames' game time, so that the same frames get the same presses however
// long each took. The log lines keep the clock's time.
void storytest_pad_hook(pc_pad_status* pad) {
    const double now = clock_seconds();
    const double play = storytest_play_seconds();
    restoreMarks();
    reportFourthArea(now, play);
    if (!anyMode() || !pad) return;
    if (newFileWanted()) storytest_new_file_menus(now, play);
    if (landingWanted()) land(play);
    if (tourIs("zukan")) storytest_zukan_menus(play);
    if (tourIs("challenge") || tourIs("battle")) storytest_versus_tour(tourIs("battle"), play);
    if (press().framesLeft <= 0) autoPress(play);
    if (press().framesLeft > 0) inject(pad, now);
}

bool storytest_fourth_area_revealed() { return g_pad.fourthAreaRevealed; }

void storytest_pad_reset_for_tests() {
    g_pad = PadHook{};
    storytest_zukan_reset_for_tests();
    storytest_versus_reset_for_tests();
    storytest_new_file_reset_for_tests();
}
