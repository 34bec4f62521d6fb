// The story tours: scripted walks through one stretch of the story, each to
// one DONE or FAIL line. A tour first makes the save look as if a moment had
// not happened yet, then puts the player where it happens and watches for
// the cutscenes the game plays itself. Main thread only.
#include <string>

#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

constexpr int kTourStoryMode = 0;
// The has-item test knows the upgrade bits 0 to 11 only.
constexpr int kTourLastUpgradeBit = 11;
constexpr int kTourPresidentMet = 22;
// Stands in when the game reports a negative debt total; a total of 0 is used as it is.
constexpr int kTourDefaultDebt = 10100;
// The state preset with which debtStart leaves the money and the President's demo flag alone,
// because the state's own treasure settles the debt.
constexpr int kTourPresetDebt = 1;

// What phase 0 of the upgrade tour hands to its later phases: the pellet's id, to look it up
// afresh, and its item number. While item is -1, captainHas answers false without asking the game.
struct Tours {
    Ref upgrade = nullptr;
    int item = -1;
};
Tours g_tours;

void toPhase(int phase, const char* line) { storytest_tour_phase(phase, line); }

void done(const std::string& line) { storytest_tour_done(line); }

// Upgrade bits above the has-item test's range are neither cleared nor held:
// asking the test for them would stop the game.
bool captainHas(int item) { return item >= 0 && item <= kTourLastUpgradeBit && game().hasUpgrade(item); }

// Makes the item look unfound, so that its find scene can play again. The find flag is cleared for
// whatever number comes in, the upgrade bit just for 0 to 11: item 12 loses its flag and nothing
// else.
void unsee(int item) {
    game().clearFindItemFlag(item);
    if (item >= 0 && item <= kTourLastUpgradeBit) game().clearUpgrade(item);
}

// Returns the first match in the list's order, or null. The pointer leads into the caller's
// vector, so it must not outlive that vector.
const PelletView* looseUpgrade(const std::vector<PelletView>& pellets) {
    for (const PelletView& p : pellets)
        if (p.kind == kPelletUpgrade && p.state != kPelletBuried && !p.held && !p.captureEnded) return &p;
    return nullptr;
}

// Runs again on each tour step: the first step in play blows the whistle, and the search starts 3
// s later. The 8 s limit counts from the start of the phase, not from the whistle, so about 5 s
// are left for the search.
void upgradeFind(Ref captain) {
    TourProgress& t = tour();
    if (t.playTimer < 2.0f) return;
    if (t.marker == 0) {
        // The whistle is blown while this line's argument is worked out, so taking the log line
        // away would take the call away too. The cave tour does the same in two places.
        storytest_tour_log("play on the floor: the whistle calls %d Zibbet", storytest_whistle_all(captain));
        t.marker = 1;
        t.markerTimer = 0.0f;
        return;
    }
    if (t.markerTimer < 3.0f) return;
    const std::vector<PelletView> pellets = game().livePellets();
    const PelletView* p = looseUpgrade(pellets);
    if (p && game().onion()) {
        // Id and item are copied out because p dies with this step's list; phase 1 builds the
        // scene's name from the item and finds the pellet again by its id.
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
        // Either the upgrade or the pod may be what is missing: with p set the search succeeded
        // and onion() was null.
        storytest_tour_fail(p ? "no pod or ship" : "no loose upgrade on this floor");
    }
}

// Waits for the find scene, then goes one of three ways: the captain already has the upgrade (to
// phase 3), the pellet is still there to be carried (to phase 2), or neither, which fails the
// tour.
void upgradeAfterFind(Ref captain) {
    TourProgress& t = tour();
    // The item number is padded to two digits: item 5 waits for s16_find_item_05.
    const std::string scene = test_boot_format("s16_find_item_%02d", g_tours.item);
    if (!cutscene_ended(scene) || t.playTimer < 1.5f) {
        if (t.phaseTimer > 30.0f) storytest_tour_fail("no find scene 30 s at the upgrade");
        return;
    }
    // Must come before the pellet search: an upgrade the scene handed over may have no pellet
    // left, which would read as a failure. An item above 11 gets false here and goes on to the
    // carry.
    if (captainHas(g_tours.item)) {
        toPhase(3, "the find scene gave the captain the upgrade (the story's way for this one)");
        return;
    }
    PelletView p;
    if (!game().onion() || !find_pellet(g_tours.upgrade, &p)) {
        storytest_tour_fail("the upgrade is gone after its find scene, and the captain does not have it");
        return;
    }
    // Too few carriers is logged and no more; whether the carry works out is settled by the 90 s
    // limit of phase 2.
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

// Phase 3 is reached from phase 1 or from phase 2, and its line reports whether the captain holds
// the item instead of making that a condition.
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
    // Days count from 0, so 1 is the game's day 2. A save already past its first day keeps its
    // count.
    if (g.dayCount() == 0) g.setDayCount(1);
    // Taken after the day was raised. Were 0 remembered and the count then set to 1, debtScreen
    // would see 1 > 0 and take it for the new day after the ending.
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

bool storyMainPlay() { return in_main_play(); }

// read_on counts its presses in the marker, so a marker of 0 means that no debt screen has been
// read yet. The 150 s limit holds just until the first press; the ending after it may take as long
// as it needs.
void debtScreen() {
    TourProgress& t = tour();
    storytest_tour_read_on("debt_repaid", "the debt screen: read on (A)");
    if (game().dayCount() > t.remembered && storyMainPlay()) {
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

// Presses Y once and then watches for another captain index. The remembered field held the day up
// to here and now holds the captain from before the switch.
void debtSwitch(Ref captain) {
    TourProgress& t = tour();
    const int index = game().captainIndex(captain);
    if (t.subPhase == 0 && t.playTimer >= 1.0f) {
        t.remembered = index;
        request_press(kPadY, "switch captains (Y)");
        // Set in the same step as the press, so that the following steps wait for the switch and
        // do not ask for Y again.
        t.subPhase = 1;
    } else if (t.subPhase == 1 && index != t.remembered && t.playTimer >= 1.0f) {
        storytest_tour_log("switched: now the captain in control is %d (%s)", index,
                           index == 1 ? "the President" : "Kestor");
        toPhase(4, "the President plays");
        return;
    }
    if (t.phaseTimer > 20.0f) storytest_tour_fail("Y switched no captain in 20 s");
}

// The area select is watched by the pad hook, which notes the fourth area opening there. That is
// demanded only when the area was closed before the debt; otherwise the DONE line leaves it out.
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

// ---- the first cave

constexpr int kCaveResultsState = 8;
// Keeps cave floors apart from the surface in one number: floor index 2 gives 1002 in a cave and 2
// outside, as long as indexes stay below 1000.
constexpr int kCaveFloorBase = 1000;
const int kFirstCaveFlags[] = {3, 4, 5, 6, 40};

int floorId() {
    const int floor = game().floorIndex();
    return floor + (game().inCave() ? kCaveFloorBase : 0);
}

void markTo(int marker) { storytest_tour_mark(marker); }

// The menu's turn: a marker that keeps its timer, the answerer's record
// cleared.
void toMenu(int marker) {
    TourProgress& t = tour();
    t.marker = marker;
    t.subPhase = 0;
    t.retries = 0;
}

void caveStart() {
    TourProgress& t = tour();
    if (t.playTimer < 2.0f || game().inCave()) return;
    if (game().dayCount() == 0) game().setDayCount(1);
    // Cleared before phase 1 moves the captain, since these first-time scenes can come as soon as
    // he is near the cave.
    for (const int flag : kFirstCaveFlags) game().clearDemoFlag(flag);
    toPhase(1,
            "day 2; the first-cave scenes unseen (holes, geysers, the first floor, the first return); to the "
            "nearest cave");
}

void caveApproach(Ref captain) {
    TourProgress& t = tour();
    ItemView cave;
    if (!storytest_nearest_cave_entrance(captain, &cave)) {
        if (t.phaseTimer > 5.0f) storytest_tour_fail("no open cave entrance on this stage");
        return;
    }
    std::string scene = "g05_find_cave_" + cave.name;
    // The prefix takes 14 characters, so at most 25 of the cave's name are kept. The shortened
    // name is also the one asked for below.
    if (scene.size() > 39) scene.resize(39);
    if (t.marker == 0) {
        storytest_place_captain(captain, cave.at, 70.0f);
        storytest_tour_log(
            "the captain 70 units from cave %s (its discovery scene %s comes within 60 units of its "
            "edge)",
            cave.name.c_str(), scene.c_str());
        markTo(1);
    } else if (t.playTimer >= 1.0f) {
        if (cutscene_ended(scene)) {
            toPhase(2, "the cave's discovery scene is over; A at the cave");
        } else if (t.markerTimer > 8.0f) {
            // A missing discovery scene does not fail the tour; it costs 8 s and the captain goes
            // on to the cave's menu.
            storytest_tour_log("no discovery scene (%s) 8 s at the cave", scene.c_str());
            toPhase(2, "A at the cave");
        }
    }
}

// Notes the floor just reached. caveHole compares against it to see that the captain has gone
// down, so this has to run on each arrival, before phase 3 starts.
void enterFloor() {
    tour().holeFloor = floorId();
    tour().remembered = game().floorIndex();
}

// The marker steps through the entry: 0 gathers the squad, 1 gives it 3 s to come, 2 answers the
// menu, 3 waits for the cave. Only step 0 needs the entrance's position.
void caveEnter(Ref captain) {
    TourProgress& t = tour();
    ItemView cave;
    switch (t.marker) {
    case 0:
        if (!storytest_nearest_cave_entrance(captain, &cave) || t.playTimer < 1.0f) return;
        {
            const int called = storytest_whistle_all(captain);
            storytest_place_captain(captain, cave.at, 40.0f);
            storytest_tour_log("the whistle calls %d Zibbet; the captain 40 units from the cave", called);
        }
        markTo(1);
        return;
    case 1:
        if (t.markerTimer < 3.0f) return;
        storytest_tour_log("squad %d at the cave", storytest_count_squad(captain));
        toMenu(2);
        return;
    case 2: {
        // Below 0 the menu failed to open, above 0 its Yes was given, and 0 means to ask again on
        // the next step. The mark set after Yes starts the 90 s wait for the cave.
        const int answer = storytest_answer_menu("cave");
        if (answer < 0) storytest_tour_fail("the cave's menu never opened (A within its 80 units)");
        if (answer > 0) markTo(3);
        return;
    }
    default:
        if (game().inCave()) {
            enterFloor();
            toPhase(3, "in the cave: its first floor");
        } else if (t.markerTimer > 90.0f) {
            storytest_tour_fail("not in the cave 90 s after the cave's Yes");
        }
    }
}

bool openHole(Ref captain) {
    ItemView hole;
    return storytest_nearest_open_hole(captain, &hole);
}

// An open hole decides the way: with one the tour goes deeper, without one this counts as the
// cave's last floor and the geyser leads out.
void leaveFloor(Ref captain, const char* holeLine, const char* geyserLine) {
    if (openHole(captain))
        toPhase(5, holeLine);
    else
        toPhase(6, geyserLine);
}

void caveFloorPlay(Ref captain) {
    TourProgress& t = tour();
    // The 120 s limit is tested only while play has not settled; once it has, the steps below run
    // on the marker's timer.
    if (t.playTimer < 2.0f) {
        if (t.phaseTimer > 120.0f) storytest_tour_fail("no play on the floor 120 s after arriving");
        return;
    }
    const int floorNumber = game().floorIndex() + 1;
    if (t.marker == 0) {
        storytest_tour_log("play on floor %d: the whistle calls %d Zibbet to the squad", floorNumber,
                           storytest_whistle_all(captain));
        markTo(1);
        return;
    }
    if (t.markerTimer < 3.0f) return;
    storytest_tour_log("play on floor %d (squad %d)", floorNumber, storytest_count_squad(captain));
    // One treasure is enough for the whole tour, and a floor is tried once. If floor 1000 had
    // none, deliveryFloor is 1000, and floor 1001 differs from it and gets its own try.
    if (!t.treasureCollected && floorId() != t.deliveryFloor)
        toPhase(4, "a treasure to the pod");
    else
        leaveFloor(captain, "down the hole", "out by the geyser");
}

void caveDelivery(Ref captain) {
    TourProgress& t = tour();
    // Written on each step, before the result is known, so that the floor counts as tried whatever
    // comes of it.
    t.deliveryFloor = floorId();
    // 0 means the carry is still going on, 1 that the treasure is in, -2 that it took too long.
    // Other results are read as a floor without treasure, which is no failure.
    const int result = storytest_deliver_treasure(captain, "s22_cv_suck_treasure");
    if (result == 0) return;
    if (result == -2) {
        storytest_tour_fail("the treasure never reached the pod's beam in 150 s");
    } else if (result == 1) {
        t.treasureCollected = true;
        storytest_tour_log("the treasure is in the pod%s",
                           storytest_whistle_all(captain) > 0 ? "; the whistle calls the carriers back" : "");
        leaveFloor(captain, "down the hole", "out by the geyser");
    } else {
        leaveFloor(captain, "no treasure on this floor: down the hole", "no treasure on this floor: out by the geyser");
    }
}

// What differs between the hole and the geyser of the way down or out.
struct Exit {
    bool (*nearest)(Ref, ItemView*);
    const char* scene;
    // A printf format that takes the squad count, so it must hold exactly one %d.
    const char* placed;
    const char* word;
    const char* neverOpened;
};
// The values are matched by position, so their order must follow the members of Exit.
const Exit kHole = {storytest_nearest_open_hole, "g0A_cv_find_hole",
                    "the captain 30 units from the hole (its first-time scene g0A_cv_find_hole comes within 40); "
                    "squad %d",
                    "hole", "the hole's menu never opened (A within its 60 units)"};
const Exit kGeyser = {storytest_nearest_open_geyser, "g0B_cv_find_fountain",
                      "the captain 30 units from the geyser (its first-time scene g0B_cv_find_fountain comes within "
                      "40); squad %d",
                      "geyser", "the geyser's menu never opened (A within its 80 units)"};

// The first three steps at a hole or geyser; true once its Yes was given.
bool takeExit(Ref captain, const Exit& exit, const ItemView& at) {
    // The position passed in is read at marker 0 alone; from marker 1 on the captain already
    // stands there.
    TourProgress& t = tour();
    if (t.marker == 0) {
        if (t.phaseTimer < 3.0f) return false;
        storytest_whistle_all(captain);
        storytest_place_captain(captain, at.at, 30.0f);
        storytest_tour_log(exit.placed, storytest_count_squad(captain));
        markTo(1);
    } else if (t.marker == 1) {
        // The scene comes the first time only, so after 6 s without it the menu gets its turn
        // anyway.
        if (t.playTimer >= 1.0f && (cutscene_ended(exit.scene) || t.markerTimer > 6.0f)) toMenu(2);
    } else if (t.marker == 2) {
        const int answer = storytest_answer_menu(exit.word);
        if (answer < 0) storytest_tour_fail(exit.neverOpened);
        if (answer > 0) markTo(3);
    }
    return t.marker == 3;
}

void caveHole(Ref captain) {
    TourProgress& t = tour();
    ItemView hole;
    const bool found = storytest_nearest_open_hole(captain, &hole);
    // Guards the position takeExit places the captain at. From marker 2 on a hole that the search
    // no longer finds does not matter, since its position is not read again.
    if (t.marker < 2 && !found) {
        toPhase(6, "no hole on this floor: the geyser");
        return;
    }
    if (t.marker < 3) {
        takeExit(captain, kHole, hole);
        return;
    }
    // Being in the cave is asked as well, because leaving it changes the number too: 1000 would
    // become 0 and pass for a next floor.
    if (floorId() != t.holeFloor && game().inCave()) {
        enterFloor();
        toPhase(3, "down the hole: the next floor");
    } else if (t.markerTimer > 90.0f) {
        storytest_tour_fail("still on the same floor 90 s after the hole's Yes");
    }
}

void caveGeyser(Ref captain) {
    TourProgress& t = tour();
    ItemView geyser;
    const bool found = storytest_nearest_open_geyser(captain, &geyser);
    if (t.marker < 2 && !found) {
        // There is no other way out to fall back on, so the geyser gets 5 s to turn up before the
        // tour fails.
        if (t.phaseTimer > 5.0f) storytest_tour_fail("no geyser on the cave's last floor");
        return;
    }
    if (t.marker < 3) {
        takeExit(captain, kGeyser, geyser);
        return;
    }
    // Either sign will do: the results state may be seen first, or the cave may already be left.
    // State ids are compared under story mode only.
    const bool results = game().gameMode() == kTourStoryMode && game().stateId() == kCaveResultsState;
    if (results || !game().inCave()) {
        toPhase(7, "out of the cave: its results (A reads on)");
    } else if (t.markerTimer > 90.0f) {
        storytest_tour_fail("still in the cave 90 s after the geyser's Yes");
    }
}

// Presses nothing itself: the pad hook clicks through the cave's results while this waits for play
// on the surface.
void caveBack() {
    TourProgress& t = tour();
    if (!game().inCave() && storyMainPlay() && t.playTimer >= 2.0f)
        toPhase(8, "back on the surface, in play");
    else if (t.phaseTimer > 150.0f)
        storytest_tour_fail("not back in play on the surface 150 s after leaving the cave");
}

// Phases 3, 4 and 5 go round once per floor, with 4 left out when a treasure is already in; a
// floor without an open hole leads to 6, and 7 and 8 end the tour.
void caveTour(Ref captain) {
    switch (tour().phase) {
    case 0: caveStart(); return;
    case 1: caveApproach(captain); return;
    case 2: caveEnter(captain); return;
    case 3: caveFloorPlay(captain); return;
    case 4: caveDelivery(captain); return;
    case 5: caveHole(captain); return;
    case 6: caveGeyser(captain); return;
    case 7: caveBack(); return;
    default:
        done(test_boot_format(
            "DONE: the first cave and control is back (treasure %s; %s)",
            tour().treasureCollected ? "collected" : "NOT collected",
            cutscene_ended("g08_first_return") ? "the first return's scene played" : "no first-return scene"));
    }
}

} // namespace

// One step of the named tour, and a name not listed does nothing. The challenge and battle tours
// are absent because the pad hook runs them.
void storytest_run_tour(const std::string& name, Ref captain) {
    if (name == "upgrade")
        upgradeTour(captain);
    else if (name == "debt")
        debtTour(captain);
    else if (name == "cave1")
        caveTour(captain);
    else if (name == "firsts")
        storytest_tour_firsts(captain);
    else if (name == "dayend")
        storytest_tour_dayend(captain);
    else if (name == "longing")
        storytest_tour_longing(captain);
    else if (name == "wemmet")
        storytest_tour_wemmet(captain);
    else if (name == "ending")
        storytest_tour_ending(captain);
    else if (name == "zukan")
        storytest_tour_zukan(captain);
}

// Every timer and counter that belongs to a phase starts from zero here. The play timer, the
// remembered value, the floors and the treasure flag are left alone, and the tours rely on that to
// carry them from phase to phase.
void storytest_tour_phase(int phase, const char* line) {
    TourProgress& t = tour();
    t.phase = phase;
    t.phaseTimer = t.subPhaseTimer = t.markerTimer = 0.0f;
    t.subPhase = t.retries = t.marker = 0;
    storytest_tour_log("%s", line);
}

void storytest_tour_done(const std::string& line) {
    storytest_tour_log("%s", line.c_str());
    tour().done = true;
}

// Reads a paused screen on with A about every 1.5 s: seen at 0 s, it gets presses just after 1.5 s
// and 3 s. It uses the phase's subPhase and marker, so a phase that calls it cannot keep steps of
// its own in them.
void storytest_tour_read_on(const char* capture, const char* label) {
    TourProgress& t = tour();
    StoryGame& g = game();
    // Paused with no movie running; a pause during a cutscene does not count as a screen to read.
    const bool screen = g.paused() && g.movieState() == 0;
    if (!screen) {
        // A screen that goes away makes the next one wait its full 1.5 s. The marker stays, so
        // there is one capture per phase, however many screens follow.
        t.subPhase = 0;
    } else if (t.subPhase == 0) {
        t.subPhase = 1;
        t.subPhaseTimer = 0.0f;
    } else if (t.subPhaseTimer > 1.5f) {
        t.subPhaseTimer = 0.0f;
        if (t.marker++ == 0) storytest_capture_tour_frame(capture);
        request_press(kPadA, label);
    }
}

// Starts a step within a phase: the phase's own timer runs on, so limits counted from the phase's
// start still hold.
void storytest_tour_mark(int marker) {
    tour().marker = marker;
    tour().markerTimer = 0.0f;
}

// Clears the upgrade tour's notes and the firsts tours' state; the shared progress in tour() is
// not touched here.
void storytest_tours_reset_for_tests() {
    g_tours = Tours{};
    storytest_tours_firsts_reset_for_tests();
}
