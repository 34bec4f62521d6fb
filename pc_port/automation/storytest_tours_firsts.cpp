// The firsts tour: the first meetings of the white and the purple Zibbet and
// the first spicy berry and spray, played again on a file where the test
// boot already met every colour. The tour un-meets the two colours, plants
// a sprout of each in front of the captain and plucks it by the game's own
// pull-out, then sends two berries to the ship; the game plays each first
// scene itself. Main thread only.
#include <cmath>
#include <string>

#include "storytest.h"
#include "test_boot.h"

using namespace storytest;

namespace {

// Works as a state machine that is called again and again: the tour's phase picks a handler, which
// takes one small step or returns to wait. Both meetings share meet(), which goes by the marker
// from planting to plucking to waiting for the scene, and both deliveries share berry() in the
// same way, with tables for what differs. The sprout's place passes from the planting step to the
// plucking step through g_firsts, while phase, marker and timers live in tour(). Phases run
// upward, and the value after the last one reports the tour done.
constexpr int kPhaseStart = 0;
constexpr int kPhaseWhite = 1;
constexpr int kPhasePurple = 2;
constexpr int kPhaseFirstBerry = 3;
constexpr int kPhaseSprayBerry = 4;

// These go straight to clearMetColour and plantSprout, so they must stay the game's own colour
// numbers.
constexpr int kColourPurple = 3;
constexpr int kColourWhite = 4;
// plantSprout's log line spells out 22, so a change here needs the same change there.
constexpr float kSproutAhead = 22.0f;
constexpr float kCaptainFromSprout = 12.0f;

struct Firsts {
    Ref sprout = nullptr;
    // The place the game reports back, height included, not the spot that was asked for; the pluck
    // goes by it.
    Vec sproutAt;
};
Firsts g_firsts;

// What differs between the white and the purple meeting.
struct Meeting {
    int colour;
    const char* word;
    // Must match the name cutscene_ended knows, or the meeting runs into its 40 s time-out.
    const char* scene;
    const char* capture;
    int next;
    const char* nextLine;
    const char* neverMet;
};
const Meeting kWhite = {kColourWhite,
                        "white",
                        "g27_meet_whitezibbet",
                        "meet_white",
                        kPhasePurple,
                        "the white Zibbet met (g27); a purple sprout next",
                        "no g27_meet_whitezibbet 40 s after the pluck"};
const Meeting kPurple = {kColourPurple,
                         "purple",
                         "g24_meet_blackzibbet",
                         "meet_purple",
                         kPhaseFirstBerry,
                         "the purple Zibbet met (g24); a spicy berry to the ship",
                         "no g24_meet_blackzibbet 40 s after the pluck"};

// What differs between the first berry and the one that makes a spray.
struct Berry {
    bool oneShortOfASpray;
    const char* scene;
    int next;
    const char* nextLine;
    const char* neverSeen;
};
const Berry kFirstBerry = {false, "s11_dope_first_r", kPhaseSprayBerry,
                           "the first spicy berry's scene (s11_dope_first_r) is over; the tenth berry next",
                           "no s11_dope_first_r 60 s after the berry"};
// The next phase, one past the last constant, has no case of its own, so the dispatcher's default
// ends the tour.
const Berry kSprayBerry = {true, "s11_dopebin_first_r", kPhaseSprayBerry + 1,
                           "the first spray's scene (s11_dopebin_first_r) is over",
                           "no s11_dopebin_first_r 60 s after the tenth berry"};

// Both marks are cleared before the first sprout is planted, since a colour already met would not
// get its first scene. A day count of 0 is moved to 1; later days are left alone.
void firstsStart() {
    if (tour().playTimer < 2.0f || game().inCave()) return;
    StoryGame& g = game();
    if (g.dayCount() == 0) g.setDayCount(1);
    g.clearMetColour(kColourPurple);
    g.clearMetColour(kColourWhite);
    storytest_tour_phase(kPhaseWhite,
                         "white and purple un-met (the test boot met every colour); a white sprout in front of "
                         "the captain");
}

void plantSprout(Ref captain, const Meeting& m) {
    const Vec at = game().position(captain);
    const float angle = game().facing(captain);
    Vec planted;
    // Sine goes on x and cosine on z, so an angle of 0 faces along +z: from (100, 50) the sprout
    // is asked for at (100, 72), and a quarter turn gives (122, 50).
    g_firsts.sprout = game().plantSprout(m.colour, at.x + kSproutAhead * std::sin(angle),
                                         at.z + kSproutAhead * std::cos(angle), &planted);
    if (!g_firsts.sprout) {
        storytest_tour_fail("no sprout could be planted");
        return;
    }
    g_firsts.sproutAt = planted;
    storytest_tour_log("a %s sprout at (%.0f %.0f %.0f), 22 units in front of the captain", m.word, planted.x,
                       planted.y, planted.z);
    storytest_tour_mark(1);
}

// One pull-out try a second: the captain may still be landing from his
// placement, which the game refuses.
void pluckSprout(Ref captain) {
    TourProgress& t = tour();
    // The first try waits 1.5 s after the planting. Resetting subPhaseTimer spaces the later ones;
    // without it the captain would be placed again on every call.
    if (t.markerTimer < 1.5f || t.subPhaseTimer < 1.0f) return;
    t.subPhaseTimer = 0.0f;
    storytest_place_captain(captain, g_firsts.sproutAt, kCaptainFromSprout);
    const bool started = game().pluckNear(captain, g_firsts.sproutAt);
    storytest_tour_log("the captain plucks it (the game's own pull-out): %s", started ? "started" : "refused");
    if (started)
        storytest_tour_mark(2);
    else if (t.markerTimer > 10.0f)
        storytest_tour_fail("the pluck was refused for 10 s");
}

void awaitMeeting(const Meeting& m) {
    TourProgress& t = tour();
    // A window and not one moment, because the timer moves in frame steps and can skip an exact
    // value.
    if (t.markerTimer >= 1.0f && t.markerTimer <= 1.2f) storytest_capture_tour_frame(m.capture);
    // The scene's end is not enough: a second of play must have run too, so the next step does not
    // start while the game is still coming out of the scene.
    if (cutscene_ended(m.scene) && t.playTimer >= 1.0f)
        storytest_tour_phase(m.next, m.nextLine);
    else if (t.markerTimer > 40.0f)
        storytest_tour_fail(m.neverMet);
}

// The marker must be back at 0 when each meeting's phase begins, or the planting would be skipped.
void meet(Ref captain, const Meeting& m) {
    switch (tour().marker) {
    case 0:
        if (tour().playTimer >= 1.0f) plantSprout(captain, m);
        return;
    case 1: pluckSprout(captain); return;
    default: awaitMeeting(m); return;
    }
}

void sendBerry(Ref captain, const Berry& b) {
    StoryGame& g = game();
    // Set before the delivery so that this one berry completes the spray: with ten to a spray, the
    // count becomes 9.
    if (b.oneShortOfASpray) g.setBerryCount(g.berriesPerSpray() - 1);
    const Ref berry = g.birthBerry();
    if (!berry || !g.shipExists()) {
        storytest_tour_fail("no spicy berry could be made (or no ship)");
        return;
    }
    storytest_whistle_all(captain);
    // Too few carriers is only logged; the 60 s wait in berry() decides whether the delivery
    // failed.
    if (!storytest_carry_home(captain, berry)) storytest_tour_log("(fewer carriers than it needs)");
    if (b.oneShortOfASpray)
        storytest_tour_log("a spicy berry with the count one short of a spray (%d of %d)", g.berryCount(),
                           g.berriesPerSpray());
    else
        storytest_tour_log("a spicy berry, the first (its first-time flag unseen)");
    storytest_tour_mark(1);
}

void berry(Ref captain, const Berry& b) {
    TourProgress& t = tour();
    // The marker makes this happen once; without it a new berry would be born on every call.
    if (t.marker == 0) {
        if (t.playTimer >= 1.0f) sendBerry(captain, b);
        return;
    }
    if (cutscene_ended(b.scene) && t.playTimer >= 1.0f)
        storytest_tour_phase(b.next, b.nextLine);
    else if (t.markerTimer > 60.0f)
        storytest_tour_fail(b.neverSeen);
}

} // namespace

void storytest_tour_firsts(Ref captain) {
    switch (tour().phase) {
    case kPhaseStart: firstsStart(); return;
    case kPhaseWhite: meet(captain, kWhite); return;
    case kPhasePurple: meet(captain, kPurple); return;
    case kPhaseFirstBerry: berry(captain, kFirstBerry); return;
    case kPhaseSprayBerry: berry(captain, kSprayBerry); return;
    default:
        storytest_tour_done(
            test_boot_format("DONE: the first white and purple Zibbet met (g27, g24), the first spicy berry "
                             "(s11_dope_first_r) and the first spray made (s11_dopebin_first_r), captain %d in "
                             "control",
                             game().captainIndex(captain)));
    }
}

void storytest_tours_firsts_reset_for_tests() { g_firsts = Firsts{}; }
