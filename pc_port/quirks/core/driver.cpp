// The quirk driver: once a VR tick it reads its switches (the first time),
// decides whether the quirks may run, refreshes the shared state, runs the
// quirks in their fixed order and advances the animation layer; Back to the
// Ship is asked for here and carried out at the next frame of live play.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/back_to_ship.h"
#include "pc_port/quirks/core/quirk_state.h"
#include "pc_port/vr/hooks/vr_quirks.h"

namespace {

struct SkipWord {
    const char* word;
    uint32_t bit;
};
// Each word is looked for anywhere in the setting's text, so no separator is needed:
// "handlook,pet" sets two bits. A new word must not be part of another one, or asking for the
// longer would set both.
constexpr SkipWord kSkipWords[] = {
    {"notice", kSkipNotice}, {"handlook", kSkipHandLook}, {"wave", kSkipWave}, {"five", kSkipFive},
    {"pet", kSkipPet},       {"antics", kSkipAntics},     {"arms", kSkipArms}, {"held", kSkipHeld},
    {"shy", kSkipShy},       {"clap", kSkipClap},         {"peek", kSkipPeek}, {"dance", kSkipDance},
    {"hurt", kSkipHurt},     {"crouch", kSkipCrouch},     {"eggs", kSkipEggs}, {"reach", kSkipReach},
    {"bow", kSkipBow},       {"yield", kSkipYield},
};

// Applies to a test entry without a time of its own, or with one that cannot be read.
constexpr double kDefaultTestSeconds = 45.0;
constexpr double kAnticsAfterResume = 3.0;
// A captain faster than this (game units a second) walks: no reach holds.
constexpr float kReachWalkSpeed = 15.0f;

// Back to the Ship asked for, kept in the VR layer's state rather than the
// quirks' (a reset of the quirks does not forget it), with the stage it was
// asked in.
struct ShipRequest {
    bool asked;
    // The stageGeneration at the time of asking; performBackToShip drops the request if it has
    // changed since.
    int stage;
};
ShipRequest g_shipRequest;

// Unset leaves the rate as it is. A finite value is held within 0.1 to 20, so "50" gives 20 and
// text that is no number, read as 0, gives 0.1; "inf" or "nan" gives 1.
void readRate(QuirkState& st) {
    const char* v = std::getenv("ZIBBET_VR_QUIRKS_RATE");
    if (!v) return;
    const double rate = std::atof(v);
    st.rate = std::isfinite(rate) ? float(std::fmin(std::fmax(rate, 0.1), 20.0)) : 1.0f;
}

// The lowest bit is forced on so that the seed cannot be zero: "10" becomes 11. Without the
// variable the clock is multiplied to spread its bits and the low 32 are kept; without a clock the
// seed is 1.
uint32_t readSeed() {
    const QuirksGame& g = bw_quirks_game();
    if (const char* v = std::getenv("ZIBBET_VR_QUIRKS_SEED")) return uint32_t(std::strtoul(v, nullptr, 10)) | 1u;
    const uint64_t mixed = (g.clockNs ? g.clockNs() : 0u) * 2654435761ull;
    return uint32_t(mixed) | 1u;
}

// The levels build on each other: 2 turns on the log, 3 adds the detail and 4 the trace. An unset
// variable, 0 and 1 leave all three off.
void readLog(QuirkState& st) {
    const char* v = std::getenv("ZIBBET_VR_QUIRKS_LOG");
    const long n = v ? std::strtol(v, nullptr, 10) : 0;
    st.log = n > 1 ? 1 : 0;
    st.logDetail = n > 2 ? 1 : 0;
    st.logTrace = n > 3 ? 1 : 0;
}

void readSkip(QuirkState& st) {
    const char* v = std::getenv("ZIBBET_VR_QUIRKS_SKIP");
    if (!v) return;
    st.skipMask = bw_quirks_skip_mask_of(v);
    bw_quirks_log("left out (ZIBBET_VR_QUIRKS_SKIP): %s (mask %x)", v, st.skipMask);
}

void readSwitches(QuirkState& st) {
    // Set first, so that the early return for "off" also counts as done and the environment is not
    // read again next tick.
    st.initialised = 1;
    // Zero would be a valid row, so the table has to start at -1 before anything looks a creature
    // up.
    for (int16_t& row : st.censusRow) row = -1;
    st.censusCount = 0;
    const char* off = std::getenv("ZIBBET_VR_QUIRKS");
    if (off && (std::strcmp(off, "off") == 0 || std::strcmp(off, "0") == 0)) {
        st.off = 1;
        bw_quirks_log("off (ZIBBET_VR_QUIRKS=off): Zibbet notice nothing, no antics or reactions");
        return;
    }
    const uint32_t seed = readSeed();
    st.randomState = seed;
    readRate(st);
    readLog(st);
    readSkip(st);
    const char* tests = std::getenv("ZIBBET_VR_TEST_QUIRK");
    st.testCount = tests ? bw_quirks_parse_test_list(tests, st.tests, kQuirkTestEntries) : 0;
    // A count above zero is possible only with a list present, so the log below does not touch
    // tests when it is null.
    const bool anyTest = st.testCount > 0;
    bw_quirks_log("seed %u, antics x%.1f%s%s", seed, double(st.rate), anyTest ? ", test quirks: " : "",
                  anyTest ? tests : "");
}

// Called on every tick, live or not. With the gate closed the head is replaced by the origin,
// since there may be no frame to take it from.
void beginAnimationFrame(bool gate, const QuirkVrFrame& f, float unitsPerMetre) {
    static constexpr pcvr::Vec3 kNowhere{};
    bw_anims_begin_frame(gate ? 1 : 0, f.time, gate ? f.headWorld : kNowhere, unitsPerMetre);
}

void advanceAnimations(const QuirkVrFrame& f) {
    // A stalled frame of 0.2 s advances the animations by 0.05 s only, and a time step that is not
    // finite by nothing.
    const float dt = std::isfinite(f.dt) ? std::fmin(std::fmax(f.dt, 0.0f), 0.05f) : 0.0f;
    bw_anims_update(dt);
}

// Runs on every tick the quirks are stopped, but the ending is done only on the first one after a
// live tick, which ranLastFrame marks.
void stopPath(QuirkState& st) {
    bw_quirks_release_reach("play stopped");
    if (st.ranLastFrame) {
        bw_quirks_forget_bow();
        bw_quirks_end_all(bw_quirks_game().vrActive() ? "play paused or over" : "VR is off");
        for (int h = 0; h < 2; ++h) bw_quirks_game().stopWalkUp(h);
    }
    // Makes watchSettings treat the next live tick as a resume.
    st.ranLastFrame = 0;
    bw_quirks_forget_travel();
    // With both cleared, a whistle or walk already under way when play resumes counts as one that
    // just began.
    st.travellingBefore = st.whistlingBefore = 0;
}

const char* onOff(bool on) { return on ? "on" : "off"; }

// Compares the new settings with those of the last live tick, so the stored copies may be updated
// only at the end.
void watchSettings(QuirkState& st, const QuirkSettings& s) {
    if (!st.ranLastFrame) {
        st.antics.nextTime = st.clock + kAnticsAfterResume;
        // Antics that fell due during the pause would otherwise all start at once. At clock 100 a
        // time of 90 moves to 103, while 110 stays.
        for (QuirkRecord& r : st.records)
            if (r.nextAnticTime < st.clock + kAnticsAfterResume) r.nextAnticTime = st.clock + kAnticsAfterResume;
        st.hurt.baseline = -1.0f;
        bw_quirks_log("live: Zibbet Notice You %s, Zibbet Quirks %s, Wave to Recruit %s, Easter Eggs %s",
                      onOff(s.noticeYou), onOff(s.quirks), onOff(s.waveRecruit), onOff(s.easterEggs));
    } else if ((st.quirksSeen && !s.quirks) || (st.noticeYouSeen && !s.noticeYou)) {
        if (st.quirksSeen && !s.quirks) bw_quirks_forget_bow();
        bw_quirks_end_all("a setting was turned off");
    } else if (st.eggsSeen && !s.easterEggs) {
        // Only creatures in an egg's reaction are stopped, the rest carry on. The range test
        // relies on the egg kinds standing together from kQuirkLeafSpin to kQuirkRainbowJig.
        for (int i = 0; i < st.censusCount; ++i) {
            const int c = st.census[i].index;
            const int kind = st.records[c].kind;
            if (kind >= kQuirkLeafSpin && kind <= kQuirkRainbowJig) bw_quirks_end(c, "Easter Eggs turned off");
        }
    }
    // From here on the quirks of this tick read these copies, and the next tick compares against
    // them.
    st.noticeYouSeen = s.noticeYou ? 1 : 0;
    st.quirksSeen = s.quirks ? 1 : 0;
    st.eggsSeen = s.easterEggs ? 1 : 0;
    st.petUpCloseSeen = s.petUpClose ? 1 : 0;
    st.ranLastFrame = 1;
}

// Reach holds only while Petting Up Close is on and the captain stands.
void reachStep(const QuirkState& st, const QuirkSettings& s) {
    if (s.petUpClose && st.captainSpeed <= kReachWalkSpeed) return bw_quirks_reach();
    bw_quirks_release_reach(st.captainSpeed > kReachWalkSpeed ? "you walk" : "Petting Up Close is off");
}

// Whistling or walking off ends every reaction.
void endOnWhistleOrWalk(QuirkState& st) {
    // Only the change from off to on counts, so a long whistle ends things once and reactions may
    // start again while it lasts.
    const bool whistleBegins = st.whistling && !st.whistlingBefore;
    const bool walkBegins = st.travelling && !st.travellingBefore;
    // If both begin in the same tick only the whistle is counted; the walk is still noted below
    // and does not fire a tick later.
    if (whistleBegins) {
        ++st.counters.endedByWhistle;
        bw_quirks_end_all("the whistle");
    } else if (walkBegins) {
        ++st.counters.endedByWalkingOff;
        bw_quirks_end_all("you walk off");
    }
    st.whistlingBefore = st.whistling;
    st.travellingBefore = st.travelling;
}

// An open menu counts as not live, so a request made there stays pending until the menu closes.
bool liveForShip() {
    const QuirksGame& g = bw_quirks_game();
    return g.vrActive() && g.inPlay() && !g.menuOpen();
}

void printShipLine(const QuirkShipResult& r, float unitsPerMetre) {
    // Height is left out: the distance printed is the one over the ground.
    const float dx = r.to[0] - r.from[0], dz = r.to[2] - r.from[2];
    char other[96] = "";
    if (r.secondCaptain > 0)
        std::snprintf(other, sizeof other, ", the other captain too (and %d of his)", r.secondSquadMoved);
    else if (r.secondCaptain < 0)
        std::snprintf(other, sizeof other, ", the other captain stays (not following you)");
    // A negative distance is passed on as -1 instead of being scaled. Otherwise units become
    // metres: 156.25 at 15.625 a metre prints 10.0.
    const float craft = r.shipDistance < 0.0f ? -1.0f : r.shipDistance / unitsPerMetre;
    std::printf(
        "[VR] back to the ship: from (%.0f %.0f %.0f) to (%.0f %.0f %.0f), %.0f m, %d Zibbet along (%d "
        "Gloamlet)%s; the %s %.1f m away\n",
        double(r.from[0]), double(r.from[1]), double(r.from[2]), double(r.to[0]), double(r.to[1]), double(r.to[2]),
        double(std::sqrt(dx * dx + dz * dz) / unitsPerMetre), r.squadMoved, r.kind5Moved, other,
        r.place == 2 ? "pod" : "ship", double(craft));
    std::fflush(stdout);
}

// Called every frame. While play is not live it returns with the request still standing; once
// live, the request is settled one way or the other.
void performBackToShip() {
    const QuirksGame& g = bw_quirks_game();
    if (!g_shipRequest.asked || !liveForShip()) return;
    // Cleared before the checks, so a request gets a single try: a refusal below drops it and the
    // player has to ask again.
    g_shipRequest.asked = false;
    // Asked in a game section that has ended since (a quit, another save):
    // this captain is not the one it was asked for.
    if (g.stageGeneration && g.stageGeneration() != g_shipRequest.stage) {
        std::printf("[VR] back to the ship: dropped - the game it was asked in has ended\n");
        std::fflush(stdout);
        return;
    }
    // The warp is not asked to refuse on its own: its checks are not all of
    // the refusal's, so it could warp a captain the refusal holds back.
    if (const char* refusal = g.shipRefusal()) {
        std::printf("[VR] back to the ship: refused - %s\n", refusal);
        std::fflush(stdout);
        return;
    }
    QuirkShipResult result{};
    if (!g.warpToShip(&result)) {
        std::printf("[VR] back to the ship: refused - %s\n", "the game said no");
        std::fflush(stdout);
        return;
    }
    // Only after the warp went through: a refused one must leave the screen and the running
    // reactions as they are.
    g.fadeIn(0.6f);
    bw_quirks_end_all("back to the ship");
    printShipLine(result, bw_quirks_state().unitsPerMetre);
}

// The quirks of this frame, in their fixed order.
void runQuirks(QuirkState& st, const QuirkVrFrame& f, const QuirkSettings& s) {
    // Head and hands go first because the census searches around the head, and the steps after it
    // work from the census list.
    bw_quirks_update_head(f);
    bw_quirks_update_hands(f);
    bw_quirks_census();
    // Comes before the quirks themselves, so that a reaction started later in this tick is not
    // swept away by the same whistle or step.
    endOnWhistleOrWalk(st);
    bw_quirks_touch_watch();
    if (st.quirksSeen) {
        if (!(st.skipMask & kSkipPet)) bw_quirks_feed_test_pats();
        bw_quirks_petting_over();
        bw_quirks_wait_under_hands();
    }
    // With both Quirks and Notice You off only the reach and the steps after
    // it run: nothing may look, stare or react.
    if (st.quirksSeen || st.noticeYouSeen) {
        if (st.noticeYouSeen && !(st.skipMask & kSkipHandLook)) bw_quirks_watch_held();
        bw_quirks_hand_look();
        bw_quirks_dancer_gaze_trial();
        bw_quirks_notice_watch();
        bw_quirks_stare_watch();
        bw_quirks_wave_watch(f);
        bw_quirks_high_fives();
        if (st.quirksSeen) {
            bw_quirks_arms_up(f);
            bw_quirks_held_high();
            bw_quirks_clap_watch(f);
            bw_quirks_peekaboo_watch(f);
            bw_quirks_tambrel_watch(f);
            bw_quirks_hurt_watch();
        }
        bw_quirks_crouch_watch(f, s);
        bw_quirks_play_due_catches();
        bw_quirks_antics();
        if (s.easterEggs) bw_quirks_eggs(f);
        bw_quirks_hear_watch(s);
        if (st.quirksSeen) bw_quirks_treasure_watch();
        if (st.quirksSeen) bw_quirks_bow_watch(f);
        if (st.quirksSeen) bw_quirks_photo_watch();
        if (st.quirksSeen && !bw_quirks_game().tabletopOn()) bw_quirks_rustle_plants(s);
    }
    reachStep(st, s);
    // After the quirks, so a voice queued above without delay is due already and can sound in the
    // same tick.
    bw_quirks_play_due_voices();
    bw_quirks_run_test_quirks();
    bw_quirks_follow_log();
}

} // namespace

// Null gives an empty mask, and text that holds none of the words does too.
uint32_t bw_quirks_skip_mask_of(const char* text) {
    uint32_t mask = 0;
    if (!text) return mask;
    for (const SkipWord& w : kSkipWords)
        if (std::strstr(text, w.word)) mask |= w.bit;
    return mask;
}

// Reads entries of the form name, name@seconds or name@+seconds, split by commas, and returns how
// many it wrote, at most maxCount. "a@+5,b" gives a with plus set and 5 s, then b with the default
// 45 s.
int bw_quirks_parse_test_list(const char* list, QuirkTestEntry* out, int maxCount) {
    int count = 0;
    const char* p = list;
    while (p && *p && count < maxCount) {
        // Starts zeroed, and the copy stops one short of the array, so the name stays terminated.
        QuirkTestEntry e{};
        e.seconds = kDefaultTestSeconds;
        size_t n = 0;
        while (*p && *p != ',' && *p != '@' && n < sizeof e.name - 1) e.name[n++] = *p++;
        if (*p == '@') {
            ++p;
            if (*p == '+') {
                e.plus = 1;
                ++p;
            }
            char* end = nullptr;
            const double seconds = std::strtod(p, &end);
            // With no number after the sign, or one that is not finite, the default stays; what is
            // left up to the next comma is skipped.
            if (end != p && std::isfinite(seconds)) e.seconds = seconds;
            while (*p && *p != ',') ++p;
        }
        if (*p == ',') ++p;
        // An entry without a name is dropped and uses up no place in the output.
        if (n > 0) out[count++] = e;
    }
    return count;
}

// Whichever way it leaves, the animation layer has had its begin and its update for this tick, so
// moves can go on settling while the quirks are stopped or off. A new early return must keep that
// pair.
void bw_quirks_driver() {
    QuirkState& st = bw_quirks_state();
    const QuirksGame& g = bw_quirks_game();
    if (!st.initialised) readSwitches(st);
    QuirkVrFrame f{};
    const bool haveFrame = g.frame(&f);
    const bool gate = g.vrActive() && g.inPlay() && haveFrame;
    // Stored even when the gate is closed, as long as there is a frame.
    if (haveFrame) {
        st.frameTime = f.time;
        st.headRoomHeight = f.headRoom.y;
        st.mappingOrigin = f.mappingOrigin;
        st.mappingYaw = f.mappingYaw;
    }
    const float upm = g.unitsPerMetre();
    beginAnimationFrame(gate, f, upm);
    if (st.off) return advanceAnimations(f);
    QuirkSettings s{};
    g.settings(&s);
    // Any one of the five settings keeps the tick going; runQuirks then decides what each of them
    // allows.
    if (!gate || !(s.noticeYou || s.quirks || s.easterEggs || s.petUpClose || s.hearYou)) {
        stopPath(st);
        return advanceAnimations(f);
    }
    // Taken after the early returns, so the cost reported is that of live ticks. Without a clock
    // both readings are 0 and the cost shows as 0 ms.
    const uint64_t started = g.clockNs ? g.clockNs() : 0u;
    st.clock = f.time;
    // Unlike the animations' step this one is at least 0.001 s, so time summed from it moves on
    // even in a frame of zero length.
    st.dt = std::isfinite(f.dt) ? std::fmin(std::fmax(f.dt, 0.001f), 0.05f) : 0.001f;
    // A scale of 1 or less is not taken; 15.625 stands in, which keeps the later divisions by it
    // away from zero.
    st.unitsPerMetre = upm > 1.0f ? upm : 15.625f;
    // Negative means not set, so only the first live tick fills it in.
    if (st.liveStart < 0.0) st.liveStart = st.clock;
    watchSettings(st, s);
    runQuirks(st, f, s);
    const uint64_t ended = g.clockNs ? g.clockNs() : 0u;
    // Nanoseconds to milliseconds: 250000 become 0.25.
    bw_quirks_census_report(double(ended - started) / 1e6);
    advanceAnimations(f);
}

void bw_quirks_frame() {
    // Allocations made meanwhile, the game's own included, come from the
    // game's current heap.
    const QuirksGame& g = bw_quirks_game();
    // The returned value is put back at the end, so nothing in between may return early.
    const bool heapFlag = g.setMallocFlag ? g.setMallocFlag(false) : false;
    if (g.offerHandQueries) g.offerHandQueries();
    bw_quirks_driver();
    // Outside the driver on purpose of order: the quirks' tick is finished before the captain is
    // moved, and the request is served even when the quirks are off.
    performBackToShip();
    if (g.setMallocFlag) g.setMallocFlag(heapFlag);
}

// Null means that the way is free; otherwise the text is the reason to show.
const char* bw_quirks_back_to_ship_refusal() {
    const QuirksGame& g = bw_quirks_game();
    if (!g.vrActive()) return "VR is off";
    return g.shipRefusal();
}

// Checks once now and only notes the request. performBackToShip checks again, because things may
// have changed by the time play goes on.
bool bw_quirks_request_back_to_ship() {
    const char* reason = bw_quirks_back_to_ship_refusal();
    if (reason) {
        std::printf("[VR] back to the ship: not now - %s\n", reason);
        std::fflush(stdout);
        return false;
    }
    const QuirksGame& g = bw_quirks_game();
    g_shipRequest.asked = true;
    // Without stageGeneration the 0 is not used, since the later comparison is skipped too.
    g_shipRequest.stage = g.stageGeneration ? g.stageGeneration() : 0;
    std::printf("[VR] back to the ship: asked (it happens when play goes on)\n");
    std::fflush(stdout);
    return true;
}

// Drops a pending request without a word in the log; bw_quirks_end_all leaves it standing.
void bw_quirks_forget_back_to_ship() { g_shipRequest = {}; }
