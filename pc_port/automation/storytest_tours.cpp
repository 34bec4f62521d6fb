// The story tours: scripted walks through one stretch of the story, each to
// one DONE or FAIL line. A tour first makes the save look as if a moment had
// not happened yet, then puts the player where it happens and watches for
// the cutscenes the game plays itself. Main thread only.
#include <string>

#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

constexpr int kTourMainPlay = 3;
constexpr int kTourStoryMode = 0;
// The has-item test knows the upgrade bits 0 to 11 only.
constexpr int kTourLastUpgradeBit = 11;
constexpr int kTourPresidentMet = 22;
constexpr int kTourDefaultDebt = 10100;
constexpr int kTourPresetDebt = 1;

struct Tours {
    Ref upgrade = nullptr;
    int item = -1;
};
Tours g_tours;

void toPhase(int phase, const char* line) {
    TourProgress& t = tour();
    t.phase = phase;
    t.phaseTimer = t.subPhaseTimer = t.markerTimer = 0.0f;
    t.subPhase = t.retries = t.marker = 0;
    storytest_tour_log("%s", line);
}

void done(const std::string& line) {
    storytest_tour_log("%s", line.c_str());
    tour().done = true;
}

// Upgrade bits above the has-item test's range are neither cleared nor held:
// asking the test for them would stop the game.
bool captainHas(int item) { return item >= 0 && item <= kTourLastUpgradeBit && game().hasUpgrade(item); }

void unsee(int item) {
    game().clearFindItemFlag(item);
    if (item >= 0 && item <= kTourLastUpgradeBit) game().clearUpgrade(item);
}

const PelletView* looseUpgrade(const std::vector<PelletView>& pellets) {
    for (const PelletView& p : pellets)
        if (p.kind == kPelletUpgrade && p.state != kPelletBuried && !p.held && !p.captureEnded) return &p;
    return nullptr;
}

void upgradeFind(Ref captain) {
    TourProgress& t = tour();
    if (t.playTimer < 2.0f) return;
    if (t.marker == 0) {
        storytest_tour_log("play on the floor: the whistle calls %d Zibbet", storytest_whistle_all(captain));
        t.marker = 1;
        t.markerTimer = 0.0f;
        return;
    }
    if (t.markerTimer < 3.0f) return;
    const std::vector<PelletView> pellets = game().livePellets();
    const PelletView* p = looseUpgrade(pellets);
    if (p && game().onion()) {
        g_tours.upgrade = p->id;
        g_tours.item = p->configIndex;
        unsee(p->configIndex);
        storytest_place_captain(captain, p->at, 60.0f);
        storytest_tour_log(
            "an upgrade on the floor: %s (item %d, needs %d carriers); its first find unseen, the "
            "captain 60 units from it",
            p->name.c_str(), p->configIndex, p->minCarriers);
        toPhase(1, "its find scene");
    } else if (t.phaseTimer > 8.0f) {
        storytest_tour_fail(p ? "no pod or ship" : "no loose upgrade on this floor");
    }
}

void upgradeAfterFind(Ref captain) {
    TourProgress& t = tour();
    const std::string scene = test_boot_format("s16_find_item_%02d", g_tours.item);
    if (!cutscene_ended(scene) || t.playTimer < 1.5f) {
        if (t.phaseTimer > 30.0f) storytest_tour_fail("no find scene 30 s at the upgrade");
        return;
    }
    if (captainHas(g_tours.item)) {
        toPhase(3, "the find scene gave the captain the upgrade (the story's way for this one)");
        return;
    }
    PelletView p;
    if (!game().onion() || !find_pellet(g_tours.upgrade, &p)) {
        storytest_tour_fail("the upgrade is gone after its find scene, and the captain does not have it");
        return;
    }
    if (!storytest_carry_home(captain, p.id)) storytest_tour_log("(fewer carriers than it needs)");
    toPhase(2, "the upgrade carried home");
}

void upgradeCarried() {
    TourProgress& t = tour();
    if (t.phaseTimer >= 2.0f && t.phaseTimer <= 2.2f) storytest_capture_tour_frame("upgrade_carried");
    const bool cave = game().inCave();
    const char* scene = cave ? "s22_cv_suck_equipment" : "s17_suck_equipment";
    if (cutscene_ended(scene) && t.playTimer >= 1.5f) {
        toPhase(3, cave ? "the upgrade's scene (s22_cv_suck_equipment) and its description are over"
                        : "the upgrade's scene (s17_suck_equipment) and its description are over");
    } else if (t.phaseTimer > 90.0f) {
        storytest_tour_fail("no upgrade scene 90 s after the carry began");
    }
}

void upgradeTour(Ref captain) {
    switch (tour().phase) {
    case 0: upgradeFind(captain); return;
    case 1: upgradeAfterFind(captain); return;
    case 2: upgradeCarried(); return;
    default:
        done(
            test_boot_format("DONE: an upgrade found (its scene), the captain has it (item %d: %d), play again "
                             "(captain %d)",
                             g_tours.item, captainHas(g_tours.item) ? 1 : 0, game().captainIndex(captain)));
    }
}

bool onSurface() { return !game().inCave(); }

void debtStart() {
    TourProgress& t = tour();
    StoryGame& g = game();
    if (t.playTimer < 2.0f || !onSurface()) return;
    if (g.dayCount() == 0) g.setDayCount(1);
    t.remembered = g.dayCount();
    if (g.statePreset() == kTourPresetDebt) {
        toPhase(1, "\"debt repaid\" after the state's treasure is aboard: A reads on; then the ending");
        return;
    }
    g.clearDemoFlag(kTourPresidentMet);
    const int debt = g.debtTotal() >= 0 ? g.debtTotal() : kTourDefaultDebt;
    g.setMoney(debt);
    storytest_tour_log("day 2; the Brasks set to the whole debt (%d): the game's own repay check comes next", debt);
    toPhase(1, "\"debt repaid\": A reads on; then the ending (movies, staff roll, results, continue)");
}

bool storyMainPlay() { return game().gameMode() == kTourStoryMode && game().stateId() == kTourMainPlay; }

void debtScreen() {
    TourProgress& t = tour();
    StoryGame& g = game();
    const bool screen = g.paused() && g.movieState() == 0;
    if (!screen) {
        t.subPhase = 0;
    } else if (t.subPhase == 0) {
        t.subPhase = 1;
        t.subPhaseTimer = 0.0f;
    } else if (t.subPhaseTimer > 1.5f) {
        t.subPhaseTimer = 0.0f;
        if (t.marker++ == 0) storytest_capture_tour_frame("debt_repaid");
        request_press(kPadA, "the debt screen: read on (A)");
    }
    if (g.dayCount() > t.remembered && storyMainPlay()) {
        toPhase(2, "a new day after the ending: the President's start");
    } else if (t.marker == 0 && t.phaseTimer > 150.0f) {
        storytest_tour_fail("no debt-repaid screen 150 s (of play) after the Brasks were set");
    }
}

void debtPresident(Ref captain) {
    TourProgress& t = tour();
    if (t.playTimer >= 2.0f && cutscene_ended("g35_president_gamestart")) {
        storytest_tour_log(
            "play with the President: debt repaid %d, the captain in control %d (0 Kestor, 1 the "
            "Wemmet slot: the President now)",
            game().debtRepaid() ? 1 : 0, game().captainIndex(captain));
        toPhase(3, "a captain switch (the game's Y)");
    } else if (t.phaseTimer > 150.0f) {
        storytest_tour_fail("no g35_president_gamestart and play 150 s into the new day");
    }
}

void debtSwitch(Ref captain) {
    TourProgress& t = tour();
    const int index = game().captainIndex(captain);
    if (t.subPhase == 0 && t.playTimer >= 1.0f) {
        t.remembered = index;
        request_press(kPadY, "switch captains (Y)");
        t.subPhase = 1;
    } else if (t.subPhase == 1 && index != t.remembered && t.playTimer >= 1.0f) {
        storytest_tour_log("switched: now the captain in control is %d (%s)", index,
                           index == 1 ? "the President" : "Kestor");
        toPhase(4, "the President plays");
        return;
    }
    if (t.phaseTimer > 20.0f) storytest_tour_fail("Y switched no captain in 20 s");
}

void debtDone() {
    const bool closed = game().fourthAreaClosed();
    if (closed && !storytest_fourth_area_revealed()) {
        storytest_tour_fail("the Longing Heath was closed before the debt and never opened at the area select");
        return;
    }
    const bool president = cutscene_ended("g35_president_gamestart");
    done(test_boot_format("DONE: the debt repaid, the ending (%s), the President's start (%s), play and a switch%s",
                          president ? "and its movies" : "?", president ? "g35" : "NO g35",
                          closed ? "; the Longing Heath opened at the area select" : ""));
}

void debtTour(Ref captain) {
    switch (tour().phase) {
    case 0: debtStart(); return;
    case 1: debtScreen(); return;
    case 2: debtPresident(captain); return;
    case 3: debtSwitch(captain); return;
    default: debtDone(); return;
    }
}

} // namespace

void storytest_run_tour(const std::string& name, Ref captain) {
    if (name == "upgrade")
        upgradeTour(captain);
    else if (name == "debt")
        debtTour(captain);
    else
        storytest_tour_not_built(name, captain);
}

void storytest_tours_reset_for_tests() { g_tours = Tours{}; }
