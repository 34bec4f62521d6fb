// The story autopilot's frame (`storytest_frame`): the story section's play
// states call it once a frame, and it runs its watchers and automata in a
// fixed order, each switched on by its own variable: the camera watch, the
// music log, the supply and near checks, the day-1 autopilot, the
// captain-switch lab, the story preset's hand-off, the tours with the
// closing after them, the next-morning check and two one-time story lines.
#include <cstring>
#include <cstdio>
#include <string>

#include "hooks/automation.h"
#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

constexpr int kSystemWorldRuns = 0x2; // the game system's flag while the world runs
constexpr int kMovieIdle = 0;

// Demo flags the day-1 autopilot decides by.
enum DemoFlag {
    kFlagRedsMet = 35,
    kFlagWemmetFound = 36,
    kFlagFirstSpottle = 37,
    kFlagWemmetScene = 38,
    kFlagPlucked = 39,
};
// The numbers are also what the log prints, and the step functions pass them as plain literals (0
// for the reds, 6 for the bag), so a change here must be made there too. kStepGrowSquad is never
// chosen by chooseDayStep and serves the log.
enum DayStep {
    kStepMeetReds = 0,
    kStepFirstSpottle = 1,
    kStepSwitch = 2,
    kStepRedOnion = 3,
    kStepPluck = 4,
    kStepGrowSquad = 5,
    kStepPaperBag = 6,
    kStepFirstTreasure = 7,
    kStepDone = 8,
};
constexpr int kRedOnion = 1;
// The two values of the game's state preset that handOff acts on; other presets are ignored.
enum HandOffPreset { kHandOffDebt = 1, kHandOffEnding = 4 };

// Characters kept of a music list; the buffer in Driver has one more for the closing zero.
constexpr std::size_t kMusicText = 199;

// Everything the autopilot remembers between frames, in one struct so that the test reset can put
// it all back by assignment. The "waited" clocks count seconds, and the flags mark work that is
// done once.
struct Driver {
    // camera watch
    float cameraPending = 0.0f;
    bool cameraWarned = false;
    // music log: the last line's list in place, as a string's buffer would
    // come from the stage's heap, which goes with the stage (a cave's
    // music was read back after its floor's heap was freed)
    char music[kMusicText + 1] = "?";
    // day-1 autopilot
    bool dayAnnounced = false;
    float dayInPlay = 0.0f;
    Ref dayCaptain = nullptr; // the captain in control when the in-play wait began
    // Matches no step, so the first one chosen counts as a change and gets its log line and fresh
    // record.
    int dayStep = -1;
    StepRecord step;
    // switch lab
    bool labStarted = false;
    float labWait = 0.0f;
    float labClock = 0.0f;
    int labStage = 0;
    int labPresses = 0;
    float labNext = 0.0f;
    // story preset hand-off
    bool handOffDone = false;
    bool handOffWhistled = false;
    float handOffInPlay = 0.0f;
    float handOffWait = 0.0f;
    // tours
    bool tourAnnounced = false;
    bool closing = false;
    float sinceDone = 0.0f;
    // next morning
    bool morningPrinted = false;
    float morningInPlay = 0.0f;
    double wemmetFoundAtPlay = -1.0; // on the play clock
    bool firstSeedPrinted = false;
};
Driver g_driver;

bool worldRuns() { return (game().systemFlags() & kSystemWorldRuns) != 0; }

bool inPlay() { return in_play(); }

bool inMainPlayState() { return in_main_play(); }

// Adds the frame in play, else starts again from 0.
void playClock(float& clock, float dt) { clock = inPlay() ? clock + dt : 0.0f; }

void print(const std::string& line) { game().print(line); }

void watchCamera(float dt) {
    StoryGame& g = game();
    // Leaves without clearing anything: cameraPending holds across a pause or a cutscene and so
    // adds up seconds of play alone.
    if (!g.gameSystem() || !worldRuns() || g.movieState() != kMovieIdle || g.paused()) return;
    Driver& d = g_driver;
    if (g.cameraChanging()) {
        d.cameraPending += dt;
        // A change of less than 3 s is taken as normal. cameraWarned limits the warning to one per
        // change, while the pending time goes on growing for the closing line.
        if (d.cameraPending < 3.0f || d.cameraWarned) return;
        d.cameraWarned = true;
        int kestor = -1, wemmet = -1;
        g.cameraWords(&kestor, &wemmet);
        print(
            test_boot_format("[story] WARNING: the camera's captain change has been pending %.1f s in play (Kestor's "
                             "camera %d, Wemmet's %d, the end-of-change call %s): no story trigger by place "
                             "(Navi::demoCheck) until it ends\n",
                             d.cameraPending, kestor, wemmet, g.cameraEndPending() ? "waiting" : "done"));
        return;
    }
    // The end is reported only for a change that was warned about, with its full length, before
    // both fields are cleared for the next one.
    if (d.cameraWarned)
        print(test_boot_format("[story] the camera's captain change ended after %.1f s of play\n", d.cameraPending));
    d.cameraPending = 0.0f;
    d.cameraWarned = false;
}

constexpr int kSeqStream = 1;
constexpr int kSeqEffect = 5;

// Names the sequences that sound, joined by commas, leaving effects out: a stream and a silent
// "cave" read "a stream, cave (silent)". Nothing sounding gives "none".
std::string musicList(const std::vector<MusicSeq>& seqs) {
    std::string text;
    for (const MusicSeq& s : seqs) {
        if (!s.sounding || s.kind == kSeqEffect) continue;
        std::string entry = s.kind == kSeqStream ? "a stream" : s.name.empty() ? "?" : s.name;
        if (s.silent) entry += " (silent)";
        text += (text.empty() ? "" : ", ") + entry;
    }
    // Cut to what Driver keeps. Without it a longer list would never equal the stored one and
    // logMusic would print it again every frame.
    if (text.size() > kMusicText) text.resize(kMusicText);
    return text.empty() ? "none" : text;
}

void logMusic() {
    std::vector<MusicSeq> seqs;
    // When the scene cannot be read, the last list stands and nothing is logged.
    if (!game().soundScene(&seqs)) return;
    const std::string text = musicList(seqs);
    if (text == g_driver.music) return;
    print(test_boot_format("[story] music: %s (was %s; t=%.1f)\n", text.c_str(), g_driver.music, clock_seconds()));
    std::snprintf(g_driver.music, sizeof g_driver.music, "%s", text.c_str());
}

void announceDayOne() {
    const Switches& s = switches();
    std::string skip;
    // A named selection of cutscenes goes before the general skip time; a negative skipSeconds
    // means none are skipped.
    if (s.skipOnly.set)
        skip = "skipped with Start: " + s.skipOnly.text;
    else
        skip = s.skipSeconds >= 0.0 ? "every cutscene skipped with Start" : "every cutscene watched";
    print(test_boot_format("[story test] day-1 autopilot on (%s; the switch by %s)\n", skip.c_str(),
                           switch_on(s.testB) ? "the script's B" : "the game's Y"));
}

// The first treasure belongs to day 0 of the game's count; on any other day the autopilot has
// finished.
int dayRule() { return game().dayCount() != 0 ? kStepDone : kStepFirstTreasure; }

// Derives the step from the game's own flags each time and keeps no progress itself, so a step
// ends when the game sets its flag and a run may join in midway. With the first two flags set and
// Wemmet not found, the first captain gets kStepSwitch and the second kStepRedOnion.
int chooseDayStep(Ref captain) {
    StoryGame& g = game();
    if (!g.demoFlag(kFlagRedsMet)) return kStepMeetReds;
    if (!g.demoFlag(kFlagFirstSpottle)) return kStepFirstSpottle;
    const bool found = g.demoFlag(kFlagWemmetFound);
    const bool plucked = g.demoFlag(kFlagPlucked);
    if (g.captainIndex(captain) == 1) {
        if (!found) return kStepRedOnion;
        if (plucked) return dayRule();
        // With Wemmet found and flag 39 still unset, a sprout in the ground decides for the pluck,
        // and none for the paper bag.
        return g.sproutCount() >= 1 ? kStepPluck : kStepPaperBag;
    }
    return found && plucked ? dayRule() : kStepSwitch;
}

void switchStep(Ref captain) {
    StepRecord& r = g_driver.step;
    // When the script does the switching, nothing is pressed here: the wait is logged once and the
    // step ends when chooseDayStep sees the other captain.
    if (switch_on(switches().testB)) {
        if (r.state == 0) {
            storytest_log_step(kStepSwitch, "waiting for the test script's B tap");
            r.state = 1;
        }
        return;
    }
    // The step holds no success state, as the change of captain makes the driver choose another
    // step. A press that had no effect is repeated after 8 s.
    if (r.state == 0 && r.timer > 1.5f) {
        storytest_log_step(kStepSwitch, "%s presses the game's Y (what the VR B tap sends)",
                           captain_name(game().captainIndex(captain)));
        request_press(kPadY, "the captain switch");
        to_state(r, 1);
    } else if (r.state == 1 && r.timer > 8.0f) {
        storytest_log_step(kStepSwitch, "still not switched 8 s later: pressing Y again");
        r.state = 0; // the timer runs on, so Y goes again at once
    }
}

void redOnionStep(Ref captain) {
    StepRecord& r = g_driver.step;
    StoryGame& g = game();
    Vec onion;
    // The Onion is looked up every call, so one that appears late is still found; only after 5 s
    // in state 0 does the step give up.
    if (!g.onionOfColour(kRedOnion, &onion)) {
        if (r.state == 0 && r.timer > 5.0f) {
            storytest_log_step(kStepRedOnion, "no red Onion on this stage");
            r.state = kStepGaveUp;
        }
        return;
    }
    if (r.state == 0 && r.timer > 1.0f) {
        storytest_log_step(kStepRedOnion,
                           "Wemmet goes within the red Onion's 125 units (Navi::demoCheck's x03_find_red_onyon)");
        // Placed at 100 units, inside the 125 that the trigger needs, with 25 to spare.
        storytest_place_captain(captain, onion, 100.0f);
        to_state(r, 1);
    } else if (r.state == 1 && r.timer > 4.0f) {
        // The log names the two things that can hold the scene back, so a stuck run can be
        // understood from its output. State 2 then leaves the game 20 s before trying again.
        storytest_log_step(kStepRedOnion,
                           "no x03_find_red_onyon 4 s at the Onion (the camera's captain change %s; the first "
                           "Wemmet scene %s)",
                           g.cameraChanging() ? "PENDING: demoCheck held" : "over",
                           g.demoFlag(kFlagWemmetScene) ? "played" : "NOT played");
        to_state(r, 2);
    } else if (r.state == 2 && r.timer > 20.0f) {
        // The timer stays above 20 s, so state 0 places the captain again on the next call without
        // its 1 s wait.
        r.state = 0;
    }
}

void runDayStep(int stepIndex, Ref captain) {
    switch (stepIndex) {
    case kStepMeetReds: storytest_step_meet_reds(captain, g_driver.step); break;
    case kStepFirstSpottle: storytest_step_first_spottle(captain, g_driver.step); break;
    case kStepSwitch: switchStep(captain); break;
    case kStepRedOnion: redOnionStep(captain); break;
    case kStepPluck: storytest_step_pluck(captain, g_driver.step, g_driver.wemmetFoundAtPlay); break;
    case kStepPaperBag: storytest_step_paper_bag(captain, g_driver.step); break;
    case kStepFirstTreasure: storytest_step_first_treasure(captain, g_driver.step); break;
    default: break; // growing the squad belongs to the bag step; done is done
    }
}

void dayOne(float dt) {
    StoryGame& g = game();
    // The steps need these managers, and day 1 takes place above ground on course 0; anywhere else
    // the autopilot rests with its state kept.
    if (!g.playData() || !g.captainMgr() || !g.zibbiMgr() || !g.gameSystem() || g.inCave()) return;
    if (!g.courseKnown() || g.courseIndex() != 0) return;
    Driver& d = g_driver;
    if (!d.dayAnnounced) {
        d.dayAnnounced = true;
        announceDayOne();
    }
    playClock(d.dayInPlay, dt);
    const Ref captain = g.activeCaptain();
    // A new captain in control waits out the in-play time again: his own
    // cutscene starts a frame or two after the switch.
    if (captain != d.dayCaptain) {
        d.dayCaptain = captain;
        // Cleared after playClock has added this frame, so the new captain's wait truly starts
        // from 0.
        d.dayInPlay = 0.0f;
    }
    // playClock falls back to 0 whenever play stops, so 1.5 s of unbroken play are needed before a
    // step runs again after a cutscene.
    if (d.dayInPlay < 1.5f || !captain) return;
    const int chosen = chooseDayStep(captain);
    if (chosen != d.dayStep) {
        d.dayStep = chosen;
        // A fresh record sets state and timer to their start, which every step function relies on.
        d.step = StepRecord{};
        storytest_log_step(chosen, "now (%s in control, day %d)", captain_name(g.captainIndex(captain)),
                           g.dayCount() + 1);
    }
    // Advanced past the in-play gate alone, so a step's waits stop during cutscenes and for 1.5 s
    // after them.
    d.step.timer += dt;
    runDayStep(chosen, captain);
}

// The pool's other captain: the second when the first is in control.
Ref otherCaptain(Ref active) {
    StoryGame& g = game();
    return g.captainIndex(active) == 0 ? g.captain(1) : g.captain(0);
}

void labY(const char* what) {
    request_press(kPadY, "the switch lab's Y");
    ++g_driver.labPresses;
    storytest_log_switch_lab(what);
}

// Makes the opening move of the chosen case, then lets labNextMove take over. An unknown name, or
// "ko" and "flick" without a captain, makes no move and is merely watched.
void labFirstMove(const std::string& lab, Ref captain) {
    Driver& d = g_driver;
    StoryGame& g = game();
    storytest_log_switch_lab("before");
    if (lab == "ko" && captain) {
        // Current health plus 10, so the hit is lethal at any health.
        g.hurtCaptain(captain, g.captainHealth(captain) + 10.0f);
        storytest_log_switch_lab("a lethal hit on the captain in control");
    } else if (lab == "flick" && captain) {
        const Ref other = otherCaptain(captain);
        if (other && g.captainAlive(other)) {
            g.flickCaptain(captain, other);
            storytest_log_switch_lab("the other captain knocked back");
        }
    } else if (lab == "mash" || lab == "once") {
        d.labPresses = 0;
        labY("Y");
    }
    d.labStage = 1;
    // labClock is still 0 in this frame, so the next move is due 0.15 s after the opening one.
    d.labNext = 0.15f;
}

void labNextMove(const std::string& lab) {
    Driver& d = g_driver;
    if (d.labClock < d.labNext) return;
    // One press only: labY raises labPresses to 1, and from then on this case falls through to the
    // watch.
    if (lab == "flick" && d.labPresses == 0) {
        labY("Y while the other captain flies");
        d.labNext = d.labClock + 1.0f;
    } else if (lab == "mash" && d.labPresses <= 4) {
        labY("Y again");
        d.labNext = d.labClock + 0.25f;
    } else {
        storytest_log_switch_lab("watch");
        d.labNext = d.labClock + 1.0f;
        // The lab ends with the first watch line after 25 s; stage 2 has no move, so it stays
        // ended.
        if (d.labClock > 25.0f) d.labStage = 2;
    }
}

void switchLab(float dt) {
    StoryGame& g = game();
    const Switch& lab = switches().sw;
    if (!lab.set || !g.captainMgr() || !g.gameSystem() || g.movieState() < 0) return;
    Driver& d = g_driver;
    if (!d.labStarted) {
        // The case starts after 4 s of unbroken play. From then on labClock runs through cutscenes
        // and pauses as well, since what follows the switch is part of what is watched.
        playClock(d.labWait, dt);
        if (d.labWait < 4.0f) return;
        d.labStarted = true;
        d.labClock = 0.0f;
        print(test_boot_format("[story lab] case %s starts\n", lab.text.c_str()));
    } else {
        d.labClock += dt;
    }
    if (d.labStage == 0)
        labFirstMove(lab.text, g.activeCaptain());
    else if (d.labStage == 1)
        labNextMove(lab.text);
}

void finishHandOff(int preset, Ref captain) {
    StoryGame& g = game();
    const int squad = storytest_count_squad(captain);
    const Vec ship = g.shipPosition();
    // Searches from the ship for a treasure this squad can lift; its id is then turned into a
    // view, and failing either way ends the hand-off with a message.
    const Ref found = storytest_nearest_loose_treasure(squad, ship.x, ship.z, preset == kHandOffDebt);
    PelletView pellet;
    if (!found || !find_pellet(found, &pellet)) {
        print(test_boot_format("[story state] t=%.1f no loose treasure the squad (%d) can lift on this stage: %s\n",
                               clock_seconds(), squad,
                               preset == kHandOffDebt ? "carry one to the ship yourself"
                                                      : "the ending state's marks are not set (nothing here to "
                                                        "complete the hoard with)"));
        return;
    }
    if (preset == kHandOffEnding) {
        // Done before the carry begins, with the chosen pellet handed over so that it is the one
        // left unmarked.
        const int marked = storytest_lend_treasure_marks(&pellet);
        print(
            test_boot_format("[story state] t=%.1f ending: %d treasures and upgrades marked collected (the test's "
                             "marks), all but %s - its beam-up completes the Relic Vault\n",
                             clock_seconds(), marked, pellet.name.c_str()));
    } else {
        print(test_boot_format("[story state] t=%.1f debt: %d Brasks of %d - %s's beam-up pays the debt\n",
                               clock_seconds(), g.money(), std::max(g.debtTotal(), 0), pellet.name.c_str()));
    }
    storytest_carry_home(captain, found);
}

void handOff(float dt) {
    StoryGame& g = game();
    const int preset = g.statePreset();
    Driver& d = g_driver;
    // handOffDone makes this a single attempt until the reset, and the preset must have been
    // applied before the squad and treasures are counted.
    if ((preset != kHandOffDebt && preset != kHandOffEnding) || !g.presetApplied() || d.handOffDone) return;
    if (g.inCave() || !inMainPlayState() || !g.captainMgr() || !g.zibbiMgr() || !g.playData()) return;
    playClock(d.handOffInPlay, dt);
    const Ref captain = g.activeCaptain();
    if (d.handOffInPlay < 2.5f || !captain || !g.shipExists()) return;
    if (!d.handOffWhistled) {
        storytest_whistle_all(captain);
        d.handOffWhistled = true;
        // The whistle takes effect over the coming frames, so the squad is counted from the next
        // one on.
        return;
    }
    d.handOffWait += dt;
    // Goes on with ten Zibbet or after 6 s, whichever comes first, so a small squad does not hold
    // the run up for good.
    if (storytest_count_squad(captain) <= 9 && d.handOffWait < 6.0f) return;
    // Set before the work, so a stage without a fitting treasure is reported once and not every
    // frame.
    d.handOffDone = true;
    finishHandOff(preset, captain);
}

void closeAfterTour(float dt) {
    Driver& d = g_driver;
    d.sinceDone += dt;
    // Leaves about 3 s after the tour's end before closing; closing keeps the quit from being
    // posted twice.
    if (!switches().tourQuit.present || d.closing || d.sinceDone <= 3.0f) return;
    d.closing = true;
    print("[story tour] the game closes (BRIMWATER_STORY_TOUR_QUIT)\n");
    game().postQuit();
}

void dispatchTour(const std::string& name, Ref captain) {
    // A new tour needs its name here, in the message below and in storytest_run_tour.
    static const char* const kTours[] = {"cave1",  "dayend", "debt",   "longing", "wemmet",
                                         "ending", "zukan",  "firsts", "upgrade"};
    for (const char* tourName : kTours)
        if (name == tourName) {
            storytest_run_tour(name, captain);
            return;
        }
    storytest_tour_log(
        "unknown tour (cave1, dayend, debt, longing, wemmet, ending, zukan, firsts, upgrade; "
        "challenge and battle run in the pad hook)");
    // Marks the tour as done so the message comes once; a requested quit then still follows.
    tour().done = true;
}

void runTour(float dt) {
    TourProgress& t = tour();
    // Tested before the managers, so the closing count goes on even when the game's systems are
    // already gone.
    if (t.done) {
        closeAfterTour(dt);
        return;
    }
    StoryGame& g = game();
    if (!g.gameSystem() || g.movieState() < 0 || !g.playData() || !g.captainMgr() || !g.zibbiMgr()) return;
    // These three timers run through cutscenes too, whereas playTimer below falls back to 0
    // whenever play stops. A tour can so tell time passed from play that has settled.
    t.phaseTimer += dt;
    t.subPhaseTimer += dt;
    t.markerTimer += dt;
    playClock(t.playTimer, dt);
    const Ref captain = g.activeCaptain();
    if (!captain) return;
    if (!g_driver.tourAnnounced) {
        g_driver.tourAnnounced = true;
        storytest_tour_log("on (cutscenes %s)", switches().skipSeconds >= 0.0 ? "skipped with Start" : "watched");
    }
    dispatchTour(switches().tour.text, captain);
}

void nextMorning(float dt) {
    const Switches& s = switches();
    StoryGame& g = game();
    Driver& d = g_driver;
    if (!switch_on(s.nextDay) || !switch_on(s.test) || !g.gameSystem() || g.dayCount() < 0) return;
    if (d.morningPrinted || !cutscene_ended("s02_dayend_result")) return;
    // Needs the main play state as well as play itself, and any break starts the 2 s again, so a
    // brief moment between scenes does not count as the morning.
    d.morningInPlay = inMainPlayState() && inPlay() ? d.morningInPlay + dt : 0.0f;
    if (d.morningInPlay <= 2.0f) return;
    d.morningPrinted = true;
    // The game counts days from 0, so the log adds one.
    print(test_boot_format("[story test] the next morning: play on day %d (t=%.1f)\n", g.dayCount() + 1,
                           clock_seconds()));
}

// Stores the play clock once, at the first frame of free play with the found flag set and no
// cutscene running. The pluck step measures its 30 s from here, so the mark must not be made while
// the finding scene still plays.
void noteWemmetFound() {
    StoryGame& g = game();
    if (!g.currentCutscene().empty() || g_driver.wemmetFoundAtPlay >= 0.0 || !g.playData()) return;
    if (!g.demoFlag(kFlagWemmetFound) || !worldRuns() || g.movieState() != kMovieIdle || g.paused()) return;
    g_driver.wemmetFoundAtPlay = storytest_play_seconds();
}

void firstSeed() {
    StoryGame& g = game();
    if (g_driver.firstSeedPrinted || !cutscene_ended("x03_find_red_onyon")) return;
    const int sprouts = g.sproutCount();
    // The scene may end before the seed has landed, so this keeps looking until a sprout is
    // counted.
    if (sprouts < 1) return;
    g_driver.firstSeedPrinted = true;
    print(test_boot_format("[story] the red Onion's first seed is in the ground (%d sprout(s); t=%.1f)\n", sprouts,
                           clock_seconds()));
}

} // namespace

void storytest_frame() {
    StoryGame& g = game();
    if (!g.systemObject()) return;
    // Read once, so every watcher adds the same length for this frame.
    const float dt = g.frameSeconds();
    watchCamera(dt);
    logMusic();
    storytest_supply_check(dt);
    storytest_near_check(dt);
    // The day-1 steps play the game, so they need the test switch; noteWemmetFound and firstSeed
    // below run without it, as they only watch.
    if (switch_on(switches().test)) dayOne(dt);
    switchLab(dt);
    handOff(dt);
    if (switches().tour.set) runTour(dt);
    nextMorning(dt);
    noteWemmetFound();
    firstSeed();
}

float storytest_lab_clock() { return g_driver.labClock; }

// Clears the day-1, check and tour state as well, each kept in its own place; resetting the driver
// alone would leave one-time flags set from an earlier test.
void storytest_driver_reset_for_tests() {
    g_driver = Driver{};
    storytest_day1_reset_for_tests();
    storytest_checks_reset_for_tests();
    storytest_tours_reset_for_tests();
}
