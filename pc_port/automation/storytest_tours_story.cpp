// The story tours run by the driver: a day's end with a treasure aboard and
// the next morning, the fourth area's first landing, the last cave's boss
// and the second captain's rescue, and the final ending with post-game
// play. Each waits for the game to reach its point, acts, and moves on or
// fails after a time-out; the day's end screens, the landing and the
// ending's own screens are pressed through by the pad hook. Main thread only.
#include <algorithm>
#include <string>

#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

// The tours keep their place in the shared tour() record between calls: in most of them the phase
// picks a handler, and the marker or subPhase tracks the steps inside it. A handler checks its
// timers, acts, and asks for the next phase, so nothing here blocks. dayTwo stores the starting
// day, which the day's end and the ending later compare with the game's count to see that a new
// day came. The longing and zukan tours have no phases: they wait for play and then report.
constexpr int kPresetLonging = 2;
constexpr int kPresetEnding = 4;
// Bits of the game's clear flags, tested and combined as masks, so they must stay the game's own
// values.
constexpr int kClearDebtRepaid = 0x1;
constexpr int kClearAllTreasures = 0x2;
constexpr int kClearSecondCaptainRescued = 0x4;

bool aboveGround() { return !game().inCave(); }

// A tour that starts on the first day starts on the second: the first day's
// own story would interrupt it. The start day is remembered.
void dayTwo() {
    StoryGame& g = game();
    int day = g.dayCount();
    if (day == 0) {
        g.setDayCount(1);
        day = 1;
    }
    // A start at 0 is remembered as 1, a start at 5 as 5, and a negative count as 0. Later steps
    // take a count above this as a new day.
    tour().remembered = std::max(day, 0);
}

// Words for the report lines. A scene that did not play shows up in the DONE text as NO but does
// not fail the tour, so the text has to be read too.
const char* endedOr(const char* scene, const char* yes, const char* no) { return cutscene_ended(scene) ? yes : no; }

// ---- the day's end

void dayendDeliver(Ref captain) {
    // Asked again on each call until it gives a final answer: 1 is success, -1 and -2 are
    // failures, and other values leave the phase as it is.
    const int result = storytest_deliver_treasure(captain, "s10_suck_treasure");
    if (result == 1)
        storytest_tour_phase(2, "the treasure is aboard; the clock to sundown");
    else if (result == -1)
        storytest_tour_fail("no treasure to carry on this stage");
    else if (result == -2)
        storytest_tour_fail("the treasure never reached the ship's beam in 150 s");
}

// Ten seconds of the clock's nominal speed before the end hour, so the
// day's end comes by the game's own clock.
void dayendToSundown(Ref captain) {
    TourProgress& t = tour();
    if (t.subPhase == 0) {
        if (t.playTimer < 1.5f) return;
        storytest_whistle_all(captain);
        float end = 0.0f, daySeconds = 0.0f;
        if (!game().dayClock(&end, &daySeconds)) {
            storytest_tour_fail("no clock");
            return;
        }
        // daySeconds / 24 is the seconds in one game hour. A day of 1200 s gives 50 s to the hour,
        // so 10 s is 0.2 h, and an end at 19.00 puts the clock at 18.80. The floor of 1 prevents a
        // division by zero and limits the step back to 10 hours.
        const float hours = end - 10.0f / std::max(1.0f, daySeconds / 24.0f);
        game().setClockHours(hours);
        storytest_tour_log(
            "the clock to %.2f h (sundown at %.2f h); the day's end, its results and save screens, then the area "
            "select (the pad hook lands)",
            hours, end);
        // The clock is set once; setting it on every call would hold it just short of the end
        // hour.
        t.subPhase = 1;
        return;
    }
    // A higher day count is the proof that the day ended: with 1 remembered, a count of 2 passes.
    if (game().dayCount() > t.remembered)
        storytest_tour_phase(3, "a new day: the next morning's landing");
    else if (t.phaseTimer > 150.0f)
        storytest_tour_fail("the day never ended 150 s (of play) after the clock jumped");
}

void dayendMorning() {
    TourProgress& t = tour();
    // The day count has already risen by now, so this looks for play itself: on the surface and
    // running for 2 s.
    if (in_main_play() && aboveGround() && t.playTimer >= 2.0f)
        storytest_tour_phase(4, "the next morning's play");
    else if (t.phaseTimer > 150.0f)
        storytest_tour_fail("no play 150 s into the new day");
}

} // namespace

void storytest_tour_dayend(Ref captain) {
    switch (tour().phase) {
    case 0:
        if (tour().playTimer < 2.0f || !aboveGround()) return;
        dayTwo();
        storytest_tour_phase(1, "day 2; a treasure to the ship");
        return;
    case 1: dayendDeliver(captain); return;
    case 2: dayendToSundown(captain); return;
    case 3: dayendMorning(); return;
    // The game counts days from 0, so a count of 2 is printed as day 3.
    default:
        storytest_tour_done(
            test_boot_format("DONE: a day's end with a treasure (%s, %s, %s), and the next morning (day %d) in play",
                             endedOr("s01_dayend", "s01", "NO s01"), endedOr("s21_dayend_takeoff", "s21", "NO s21"),
                             endedOr("s02_dayend_result", "s02 and the results", "NO s02"), game().dayCount() + 1));
    }
}

// ---- the fourth area's first landing

void storytest_tour_longing(Ref captain) {
    TourProgress& t = tour();
    StoryGame& g = game();
    // The time-out sits inside this wait, so it no longer applies once 2 s of play have run.
    if (t.playTimer < 2.0f) {
        if (t.phaseTimer > 150.0f) storytest_tour_fail("no play 150 s into the Longing Heath");
        return;
    }
    const bool preset = g.statePreset() == kPresetLonging;
    // The order picks the message: a missing landing scene is reported first, and the area select
    // is held against the tour only with the longing preset.
    if (!cutscene_ended("x01_coursein_last")) {
        storytest_tour_fail("the first landing's scene never played (BRIMWATER_BOOT_DEMOS_OFF=34?)");
    } else if (preset && !storytest_fourth_area_revealed()) {
        storytest_tour_fail("the Longing Heath never opened at the area select (BRIMWATER_STORY_STATE=longing)");
    } else {
        // With the preset, the branch above has already proved the reveal. Without it, a missing
        // reveal just leaves its words out of the report.
        const bool opened = preset || storytest_fourth_area_revealed();
        storytest_tour_done(test_boot_format(
            "DONE: the Longing Heath's first landing (x01_coursein_last played)%s and play, the captain in control "
            "%d (the other: %s)",
            opened ? ", after it opened at the area select," : "", g.captainIndex(captain),
            (g.clearFlags() & kClearDebtRepaid) ? "the President" : "Wemmet"));
    }
}

// ---- the last cave's boss and the second captain

namespace {

// After this many blows no more are dealt, and the boss has 60 s from the last one to go before
// the tour fails.
constexpr int kMostBlows = 12;

// A blow beyond its health: the boss then dies by the game's own death.
void blow(Ref boss) {
    TourProgress& t = tour();
    // The boss is looked up among the live enemies for its health at this moment. If it is not
    // listed, nothing is counted or marked, so a later call tries again.
    for (const EnemyView& e : game().liveEnemies()) {
        if (e.id != boss) continue;
        // A boss with 3000 health left takes 8000.
        const float damage = e.health + 5000.0f;
        game().damageEnemy(boss, damage);
        ++t.retries;
        storytest_tour_log("the blow %d: %.0f damage (its state %d)", t.retries, damage, e.state);
        storytest_tour_mark(1);
        return;
    }
}

void wemmetFloor(Ref captain) {
    TourProgress& t = tour();
    if (!game().inCave() || t.playTimer < 2.0f) {
        if (t.phaseTimer > 120.0f) storytest_tour_fail("no play on the cave floor 120 s in");
        return;
    }
    // The whistle blows once, then 3 s pass before the next phase moves the captain, which gives
    // the called Zibbet time to join him.
    if (t.marker == 0) {
        storytest_tour_log("the whistle calls %d Zibbet", storytest_whistle_all(captain));
        storytest_tour_mark(1);
    } else if (t.markerTimer >= 3.0f) {
        storytest_tour_phase(1, "to the Grand Hoardmite (it wakes: g36_find_wemmet)");
    }
}

void wemmetToBoss(Ref captain) {
    TourProgress& t = tour();
    if (t.marker == 0) {
        const Ref boss = storytest_find_grand_hoardmite();
        if (!boss) {
            // The boss may be slow to appear, so its absence fails the tour only after 10 s of the
            // phase.
            if (t.phaseTimer > 10.0f)
                storytest_tour_fail("no Grand Hoardmite on this floor (BRIMWATER_FLOOR=99: the Slumber Hollow's last)");
            return;
        }
        storytest_place_captain(captain, game().position(boss), 50.0f);
        storytest_tour_log("the captain 50 units from the Grand Hoardmite's spot (squad %d)",
                           storytest_count_squad(captain));
        storytest_tour_mark(1);
    } else if (t.marker == 1) {
        const bool woke = cutscene_ended("g36_find_wemmet");
        // Goes on when the scene has ended or 25 s have passed, and in both cases only with a
        // second of play. A missing scene is logged here and shown as NO g36 at the end, but does
        // not stop the tour.
        if (t.playTimer < 1.0f || (!woke && t.markerTimer <= 25.0f)) return;
        if (!woke) storytest_tour_log("no g36_find_wemmet 25 s at the Grand Hoardmite");
        storytest_tour_mark(2);
    } else if (t.markerTimer > 10.0f) {
        storytest_tour_phase(2, "the Grand Hoardmite falls (a test's blow: the game's own death)");
    }
}

void wemmetBlows() {
    TourProgress& t = tour();
    // Looked up on every call, because a null result is how the later steps learn that the boss is
    // gone. Before the first blow the same null is a failure, since this tour did not bring it
    // down.
    const Ref boss = storytest_find_grand_hoardmite();
    if (t.marker == 0) {
        if (boss)
            blow(boss);
        else
            storytest_tour_fail("the Grand Hoardmite is gone before the blow");
        return;
    }
    if (boss) {
        // More than 5 s between blows leaves time for a death to play out before another is dealt.
        if (t.markerTimer <= 5.0f) return;
        if (t.retries < kMostBlows)
            blow(boss);
        else if (t.markerTimer > 60.0f)
            storytest_tour_fail("the Grand Hoardmite still alive 60 s after the blow");
        return;
    }
    // The boss is gone, but the last blow must be over 6 s old and play must have run for 1 s
    // before the captain is sent on.
    if (t.markerTimer <= 6.0f) return;
    if (t.playTimer >= 1.0f)
        storytest_tour_phase(3, "the Grand Hoardmite is down: to Wemmet (g37_get_wemmet)");
    else if (t.markerTimer > 60.0f)
        storytest_tour_fail("the Grand Hoardmite still alive 60 s after the blow");
}

void wemmetFind(Ref captain) {
    TourProgress& t = tour();
    if (t.marker == 0) {
        const Ref wemsy = storytest_find_wemsy_pellet();
        if (!wemsy) {
            if (t.phaseTimer > 20.0f)
                storytest_tour_fail("no Wemmet (the \"wemsy\" treasure) after the Grand Hoardmite fell");
            return;
        }
        storytest_place_captain(captain, game().position(wemsy), 30.0f);
        storytest_tour_log("the captain 30 units from Wemmet");
        storytest_tour_mark(1);
        return;
    }
    const bool found = cutscene_ended("g37_get_wemmet");
    // As with the boss's scene, a time limit stands in for a scene that does not come, and the
    // miss goes only into the log and the final report.
    if (t.playTimer < 1.0f || (!found && t.markerTimer <= 20.0f)) return;
    if (!found) storytest_tour_log("no g37_get_wemmet 20 s by Wemmet");
    storytest_tour_phase(4, "Wemmet to the pod");
}

void wemmetCarry(Ref captain) {
    TourProgress& t = tour();
    // subPhase 0 gives the carry order once and 1 waits for its result. The pod is checked first,
    // since without it there is nowhere to carry the treasure.
    if (t.subPhase == 0) {
        if (t.phaseTimer < 1.0f) return;
        const Ref wemsy = storytest_find_wemsy_pellet();
        if (!game().onion()) {
            storytest_tour_fail("no pod on this floor");
        } else if (!wemsy) {
            storytest_tour_fail("Wemmet is gone before the carry");
        } else {
            storytest_whistle_all(captain);
            storytest_carry_home(captain, wemsy);
            t.chosenPellet = wemsy;
            t.subPhase = 1;
        }
        return;
    }
    // The game's rescue flag decides, not the treasure's disappearance, which alone would not
    // prove that it reached the pod. The 1.5 s of play keeps the next step clear of the pod's
    // scene.
    if ((game().clearFlags() & kClearSecondCaptainRescued) && t.playTimer >= 1.5f) {
        storytest_tour_log("Wemmet is rescued (STORY_WemmetRescued); the pod's scene %s",
                           endedOr("s22_cv_suck_treasure", "played", "did not play"));
        storytest_whistle_all(captain);
        storytest_tour_phase(5, "out by the geyser");
    } else if (t.subPhaseTimer > 180.0f) {
        storytest_tour_fail("Wemmet never reached the pod in 180 s");
    }
}

void wemmetGeyser(Ref captain) {
    TourProgress& t = tour();
    ItemView geyser;
    const bool found = storytest_nearest_open_geyser(captain, &geyser);
    // The geyser is needed only for the approach. From marker 2 the captain is at its menu or on
    // his way out, and a lookup that finds nothing must not fail the tour.
    if (t.marker < 2 && !found) {
        if (t.phaseTimer > 20.0f) storytest_tour_fail("no geyser on the Slumber Hollow's last floor after the boss");
        return;
    }
    if (t.marker == 0) {
        if (t.phaseTimer < 3.0f) return;
        storytest_whistle_all(captain);
        storytest_place_captain(captain, geyser.at, 30.0f);
        storytest_tour_mark(1);
    } else if (t.marker == 1) {
        if (t.playTimer < 1.0f || t.markerTimer <= 3.0f) return;
        t.marker = 2;
        // Cleared so that nothing left by earlier steps, such as the blows counted in retries,
        // carries into the menu step.
        t.subPhase = 0;
        t.retries = 0;
    } else if (t.marker == 2) {
        // Zero means no answer yet, so the menu is asked again on the next call.
        const int answer = storytest_answer_menu("geyser");
        if (answer > 0) storytest_tour_mark(3);
        if (answer < 0) storytest_tour_fail("the geyser's menu never opened");
    } else if (aboveGround()) {
        storytest_tour_phase(6, "out of the Slumber Hollow");
    } else if (t.markerTimer > 90.0f) {
        storytest_tour_fail("still in the cave 90 s after the geyser's Yes");
    }
}

void backInPlay(int next) {
    TourProgress& t = tour();
    if (in_main_play() && aboveGround() && t.playTimer >= 2.0f)
        storytest_tour_phase(next, "back on the surface, in play");
    else if (t.phaseTimer > 150.0f)
        storytest_tour_fail("not back in play on the surface 150 s after leaving the cave");
}

} // namespace

void storytest_tour_wemmet(Ref captain) {
    switch (tour().phase) {
    case 0: wemmetFloor(captain); return;
    case 1: wemmetToBoss(captain); return;
    case 2: wemmetBlows(); return;
    case 3: wemmetFind(captain); return;
    case 4: wemmetCarry(captain); return;
    case 5: wemmetGeyser(captain); return;
    // Phase 7 has no case, so the default reports the result.
    case 6: backInPlay(7); return;
    default:
        storytest_tour_done(test_boot_format(
            "DONE: the Grand Hoardmite (%s), Wemmet found (%s) and rescued (%d), out of the Slumber Hollow and play",
            endedOr("g36_find_wemmet", "g36", "NO g36"), endedOr("g37_get_wemmet", "g37", "NO g37"),
            (game().clearFlags() & kClearSecondCaptainRescued) ? 1 : 0));
    }
}

// ---- the books

// The pad hook opens the books and lands; once play runs the tour is done.
void storytest_tour_zukan(Ref captain) {
    if (tour().playTimer < 2.0f) return;
    storytest_tour_done(
        test_boot_format("DONE: the Zibblopedia and the Relic Vault opened from the area select, their "
                         "big views, back, the landing and play (captain %d)",
                         game().captainIndex(captain)));
}

// ---- the final ending

namespace {

void endingStart() {
    StoryGame& g = game();
    if (tour().playTimer < 2.0f || !aboveGround()) return;
    dayTwo();
    // With the ending preset the last treasure is already aboard, so the flags and marks are left
    // untouched; only the day is settled first.
    if (g.statePreset() == kPresetEnding) {
        storytest_tour_phase(1,
                             "\"all treasures\" after the state's last treasure is aboard: A reads on; then the "
                             "ending");
        return;
    }
    // Sets the debt bit, clears the all-treasures bit and keeps the rest: 0x6 becomes 0x5. With
    // that bit cleared, a 1 in the DONE line shows that it was set afterwards.
    g.setClearFlags((g.clearFlags() | kClearDebtRepaid) & ~kClearAllTreasures);
    const int marked = storytest_lend_treasure_marks(nullptr);
    storytest_tour_log(
        "day 2; the debt repaid and %d treasures and items marked collected: the game's own all-treasures check "
        "comes next",
        marked);
    storytest_tour_phase(1, "\"all treasures\": A reads on; then the ending (the movie, the final results)");
}

void endingScreen() {
    TourProgress& t = tour();
    StoryGame& g = game();
    storytest_tour_read_on("all_treasures", "the all-treasures screen: read on (A)");
    if (g.dayCount() > t.remembered && in_main_play())
        storytest_tour_phase(2, "a new day after the ending: post-game play");
    else if (t.marker == 0 && t.phaseTimer > 150.0f)
        storytest_tour_fail("no all-treasures screen 150 s (of play) after the marks");
}

} // namespace

void storytest_tour_ending(Ref captain) {
    TourProgress& t = tour();
    switch (t.phase) {
    case 0: endingStart(); return;
    case 1: endingScreen(); return;
    case 2:
        if (t.playTimer >= 2.0f)
            storytest_tour_phase(3, "post-game play");
        else if (t.phaseTimer > 150.0f)
            storytest_tour_fail("no post-game play 150 s into the new day");
        return;
    default:
        // The all-treasures flag is only reported: a 0 still ends in DONE.
        storytest_tour_done(test_boot_format(
            "DONE: the final ending (all treasures %d) and post-game play on day %d, the captain "
            "in control %d",
            (game().clearFlags() & kClearAllTreasures) ? 1 : 0, game().dayCount() + 1, game().captainIndex(captain)));
    }
}
