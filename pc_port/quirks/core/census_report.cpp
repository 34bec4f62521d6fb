// The census report: the quirks' running totals with a snapshot of the
// creatures near the player and the quirks' own cost, as a block of log
// lines every 30 s (5 s with the quirk log on).
#include <cstdio>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// The counts overlap: one squad member can also be free, moving and watching, so they do not add
// up to the number of creatures near.
struct Snapshot {
    int squad, idle, free, moving, watching;
};

// Counted afresh from the census list, which the driver has refreshed earlier in the same tick;
// the animation layer is asked about each listed creature.
Snapshot takeSnapshot(const QuirkState& st) {
    Snapshot s{};
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        s.squad += e.role == 1 ? 1 : 0;
        s.idle += e.role == 2 ? 1 : 0;
        s.free += e.quirkFree ? 1 : 0;
        s.moving += bw_anims_is_moving(e.index) ? 1 : 0;
        s.watching += bw_anims_is_watching(e.index) ? 1 : 0;
    }
    return s;
}

// The counters are totals that the report does not reset, while the two tick times at the end
// cover only the span since the last report.
void totalsLine(const QuirkState& st, const Snapshot& s) {
    const QuirkCounters& c = st.counters;
    // For example 60 ms summed over 300 frames gives 0.200 ms; with no frames counted the average
    // is 0.
    const double average = st.reportFrames > 0 ? st.tickSum / st.reportFrames : 0.0;
    // The arguments are matched to the text by position alone, so a figure added to the text needs
    // its counter at the same place in the list.
    bw_quirks_log(
        "census: near you %d of your squad, %d idle (%d standing about; %d dancing, %d looking at something of "
        "ours); so far %d notices (+%d more in your gaze, +%d close by), %d hand looks, %d watched a held one; %d "
        "waves (%d joined; %d answers: gaze %d, hand %d, nearest %d; %d half waves); high fives %d of %d (%d "
        "missed, %d combos); pets %d strokes in %d pettings (%d held; %d happy sounds, %d sighs; %d waited under "
        "your hand); %d antics; %d arms-up, %d held-high, %d shy, %d claps (%d clap-claps, %d clapped back, %d "
        "glances), %d peekaboos, %d Tambrel parties (%d dancers), %d crouches, %d hurts, %d sleepers woken, %d "
        "caught yawns, %d caught hums; ended by walking off %d, by the whistle %d; %d refused; tick %.3f ms avg, "
        "%.3f max",
        s.squad, s.idle, s.free, s.moving, s.watching, c.notices, c.noticesInGaze, c.noticesClose, c.handLooks,
        c.heldWatched, c.waves, c.joined, c.answers, c.answersGaze, c.answersHand, c.answersNearest, c.halfWaves,
        c.highFives, c.highFiveOffers, c.highFivesMissed, c.highFiveCombos, c.strokes, c.pettings, c.petHeld,
        c.happySounds, c.sighs, c.waitedUnderHand, c.antics, c.armsUp, c.heldHigh, c.shy, c.claps, c.clapClaps,
        c.clappedBack, c.glances, c.peekaboos, c.tambrelParties, c.tambrelDancers, c.crouches, c.hurts, c.sleepersWoken,
        c.caughtYawns, c.caughtHums, c.endedByWalkingOff, c.endedByWhistle, c.refusals, average, st.tickMax);
}

// The cut-short figure is the one bw_quirks_give_back_cooldowns raises, so reactions stopped after
// three quarters of their time are not in it.
void contactLine(const QuirkState& st) {
    const QuirkCounters& c = st.counters;
    bw_quirks_log(
        "census (round 7): petting by contact %d pats + %d strokes; high fives: %d taken, %d walked up to "
        "your hand, %d put down, %d slapped; %d half-wavers cheered up; %d reactions cut short gave their "
        "cooldowns back; the game's own look held off on %d frames",
        c.pats, c.contactStrokes, c.highFivesTaken, c.walkedUp, c.putDown, c.slapped, c.cheeredUp, c.cutShort,
        c.heldOffLooks);
}

const char* reportOnOff(bool on) { return on ? "on" : "off"; }

void eggsLine(const QuirkState& st) {
    const QuirkCounters& c = st.counters;
    const QuirkLucky& l = st.lucky;
    // Near means listed in the present census, so a lucky creature that wandered out of its radius
    // loses the words but stays chosen.
    const bool near = l.chosen && !l.gone && bw_quirks_entry(l.creature);
    const QuirksGame& g = bw_quirks_game();
    // The day is compared, not just a flag, so the line falls back by itself: a sunset done on day
    // 4 reads "not yet" on day 5. A negative sunsetDay means none so far.
    const bool sunsetToday = st.sunsetDay >= 0 && st.sunsetDay == g.dayNumber();
    bw_quirks_log(
        "census (round 8, eggs): Easter Eggs %s; lucky: %s%s (Zibbet %d%s), %d glows, %d pats; leaf taps %d (%d "
        "spins); sunset %s (%d); sneezes %d; code steps %d (%d codes); tune notes %d (%d dances); rainbows %d",
        reportOnOff(st.eggsSeen), l.chosen ? bw_quirks_colour_name(l.colour) : "none yet", l.gone ? " (gone)" : "",
        l.creature, near ? ", near you" : "", c.luckyGlows, c.luckyPats, c.leafTaps, c.leafSpins,
        sunsetToday ? "done today" : "not yet", c.sunsets, c.sneezes, c.codeSteps, c.codes, c.tuneNotes, c.tuneDances,
        c.rainbows);
}

// The figures in brackets break down or add to the total before them, and the last two split the
// punches by what struck.
void funLine(const QuirkState& st) {
    const QuirkCounters& c = st.counters;
    bw_quirks_log(
        "census (round 8, fun): treasure parties %d (%d dancers); bows %d (%d bowed back); poses for the "
        "camera %d (%d Zibbet; %d after a snap); plants rustled by %d brushes and %d punches (%d of them "
        "by a fist, %d by the fingertips)",
        c.treasureParties, c.treasureDancers, c.bows, c.bowedBack, c.poses, c.posers, c.posesAfterSnap, c.rustleBrushes,
        c.rustlePunches, c.punchesByFist, c.punchesByFingertips);
}

// The number reached for is the state of this moment; the skips and pushes are running counts
// asked from the game, unsigned and hence printed with %u.
void reachLine(const QuirkState& st) {
    const QuirksGame& g = bw_quirks_game();
    bw_quirks_log(
        "census (round 8, reach): Petting Up Close %s; %d reached for now; %u collisions with your captain "
        "skipped so far; (pass 4) %u pushes of Zibbet into Zibbet at the game's own 30 Hz strength, %u "
        "collisions of your captain with a Zibbet being pulled out skipped",
        reportOnOff(st.petUpCloseSeen), st.reachCount, g.captainSkipCount(), g.pushCount(), g.pullOutSkipCount());
}

void animationLines() {
    char line[900];
    // One buffer serves both lines, so the first must be logged before the second is written over
    // it. Passing the text through %s keeps a percent sign in it from being read as a format.
    bw_anims_counters_line(line, sizeof line);
    bw_quirks_log("%s", line);
    bw_anims_look_stats_line(line, sizeof line);
    bw_quirks_log("%s", line);
}

} // namespace

// The driver calls this at the end of each live tick only, so paused time does not thin out the
// average.
void bw_quirks_census_report(double tickMs) {
    QuirkState& st = bw_quirks_state();
    ++st.reportFrames;
    st.tickSum += tickMs;
    if (tickMs > st.tickMax) st.tickMax = tickMs;
    // The tick has been added by now, so ticks between two reports still count towards the next
    // one.
    if (st.clock < st.nextReportTime) return;
    // Counted from now and not from the time that was due, so a late report is not followed by a
    // burst to catch up.
    st.nextReportTime = st.clock + (st.log ? 5.0 : 30.0);
    totalsLine(st, takeSnapshot(st));
    contactLine(st);
    eggsLine(st);
    funLine(st);
    reachLine(st);
    animationLines();
    // Starts a new span for the average and the maximum; without it one slow tick would show as
    // the maximum in every later report.
    st.reportFrames = 0;
    st.tickSum = st.tickMax = 0.0;
}
