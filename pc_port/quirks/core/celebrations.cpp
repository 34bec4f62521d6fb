// The squad's celebrations: a treasure brought home and the Easter Eggs'
// tune, sunset, code, rainbow and leaf. Each picks the nearest suitable creatures,
// starts one move on each as its own kind, turns them, mirrors every second
// one, queues a few voices and prints one line (also with nobody near).
#include <cmath>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr int kCelebrateMost = 40;
constexpr float kJigSeconds = 3.3f;
constexpr double kCelebrateTouchRest = 1.5;
constexpr float kCelebrateTooClose = 0.6f; // metres
constexpr float kCelebrateNearTime = 0.2f;
constexpr int kCelebrateVoiceCheer = 10289;
constexpr int kCelebrateVoiceWhoop = 10298;
constexpr int kCelebrateVoiceSpin = 10299;
constexpr int kGlowEffect = 1;
constexpr float kSwaySeconds = 9.0f;
// Game units: a sun light nearer the head than this gives no direction; the
// swayers look this far out and this high above the head.
constexpr float kSunNearHead = 1.0f, kSunsetLookAway = 3000.0f, kSunsetLookUp = 200.0f;
constexpr double kSunsetHumFrom = 0.4, kSunsetHumUntil = 5.0;

// In the census, role 1 is the squad and role 2 the idle ones, as mayCelebrate tests them.
enum class Roles { SquadOnly, SquadAndIdle };

// The nearest free creatures of the roles within the radius, not on a hand,
// nearest first; how many.
int celebrants(int* list, int most, float metres, Roles roles) {
    // No facing is given, and -2 lies below any cosine, so no direction is ruled out. The list
    // must have room for most entries.
    const QuirkState& st = bw_quirks_state();
    return bw_quirks_nearest(list, most, st.headPosition.x, st.headPosition.z, metres * st.unitsPerMetre, nullptr,
                             -2.0f, roles == Roles::SquadOnly, false);
}

bool recentlyTouched(const QuirkState& st, int creature) {
    return st.clock - st.records[creature].lastTouchTime < kCelebrateTouchRest;
}

// The start checks of a quirk, applied in place for a move that is never
// swapped for a Gloamlet's own.
bool mayCelebrate(const QuirkState& st, int creature) {
    // A creature without a census entry is refused here, which the leaf egg relies on when it
    // later reads the entry unchecked.
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    if (!e) return false;
    const bool test = st.testMode != 0;
    const bool squadOrIdle = e->role == 1 || e->role == 2;
    // A free creature must be squad or idle. Test mode also lets in hand walkers, and squad or
    // idle creatures already driven by a quirk.
    if (!(e->quirkFree ? squadOrIdle || (test && e->handWalker)
                       : test && ((e->quirkDriven && squadOrIdle) || e->handWalker)))
        return false;
    const QuirkRecord& r = st.records[creature];
    if (!test && !st.allowWhilePetted && (r.nearTime < kCelebrateNearTime || recentlyTouched(st, creature)))
        return false;
    // This permission also skips the hand and distance checks below, not just the touch check
    // above.
    if (st.allowWhilePetted) return true;
    if (bw_quirks_under_hand(creature) && !st.allowUnderHand) return false;
    // The distance is turned into metres first; exactly 0.6 m is far enough.
    return st.allowClose || bw_quirks_flat_distance(e->pos, st.headPosition) / st.unitsPerMetre >= kCelebrateTooClose;
}

// Starts the move as the kind without the Gloamlet's swap; false on refusal.
bool startAsIs(QuirkState& st, int creature, int move, float seconds, int kind) {
    QuirkRecord& r = st.records[creature];
    // A different quirk is ended before the new move starts; one of the same kind is simply
    // carried on.
    if (r.kind != kQuirkNone && r.kind != kind) bw_quirks_end(creature, "something else");
    if (!bw_anims_start(creature, move, seconds)) {
        ++st.counters.refusals;
        return false;
    }
    // Restarting the same kind keeps its first start time and only moves the end: a 3.3 s jig
    // begun at 10.0 s and again at 12.0 s still starts at 10.0 and ends at 15.3.
    if (r.kind != kind) r.startTime = st.clock;
    // Kind and move are stored in one byte each, so their values must stay within 0 to 255.
    r.kind = uint8_t(kind);
    r.move = uint8_t(move);
    r.endTime = st.clock + double(seconds);
    return true;
}

// Where the sunset's swayers look: far out toward the sun, or along the
// player's facing where the stage has no sun (a cave); true for the sun.
bool sunsetPoint(const QuirkState& st, pcvr::Vec3& point) {
    const QuirksGame& g = bw_quirks_game();
    pcvr::Vec3 sun = {0.0f, 0.0f, 0.0f};
    // The facing is the fallback, replaced only when the game offers a sun position and it is not
    // almost directly overhead or underfoot.
    float dx = st.facing.x, dz = st.facing.z;
    bool toSun = false;
    if (g.sunLightPosition && g.sunLightPosition(sun)) {
        const float sx = sun.x - st.headPosition.x, sz = sun.z - st.headPosition.z;
        if (std::hypot(sx, sz) > kSunNearHead) {
            dx = sx, dz = sz;
            toSun = true;
        }
    }
    const float length = std::hypot(dx, dz);
    // Scaled to length one, so the distance out does not depend on how far the light is: a heading
    // of 0.6 and 0.8 gives 1800 and 2400 units. A zero heading is left undivided.
    if (length > 0.0f) dx /= length, dz /= length;
    point.x = st.headPosition.x + kSunsetLookAway * dx;
    point.y = st.headPosition.y + kSunsetLookUp;
    point.z = st.headPosition.z + kSunsetLookAway * dz;
    return toSun;
}

void twinklesAtCaptainOrHead(const QuirkState& st, int count) {
    bw_quirks_twinkles(st.statusValid ? st.status.pos : st.headPosition, count);
}

} // namespace

int bw_quirks_jig_list(const int* creatures, int count, int kind) {
    QuirkState& st = bw_quirks_state();
    int started = 0;
    // A null list starts nobody.
    for (int i = 0; creatures && i < count; ++i) {
        const int c = creatures[i];
        if (!mayCelebrate(st, c) || !startAsIs(st, c, kMoveJig, kJigSeconds, kind)) continue;
        bw_anims_look_at(c, st.headPosition);
        // Goes by the number started, not the place in the list, so a refusal does not break the
        // alternation: if the second creature refuses, the third is the mirrored one.
        if (started % 2 == 1) bw_anims_set_mirrored(c, 1);
        // The first dancer gets the cheer and the second the whoop; the rest stay silent.
        if (started < 2)
            bw_quirks_queue_voice(c, started == 0 ? kCelebrateVoiceCheer : kCelebrateVoiceWhoop,
                                  0.05f + 0.3f * bw_quirks_uniform());
        ++started;
    }
    return started;
}

void bw_quirks_treasure_jig(int treasures, const char* reason) {
    QuirkState& st = bw_quirks_state();
    int list[12];
    const int n = celebrants(list, 12, 8.0f, Roles::SquadAndIdle);
    int started = 0;
    for (int i = 0; i < n; ++i) {
        if (recentlyTouched(st, list[i])) continue;
        // Uses the ordinary start, where the code and rainbow jigs go through startAsIs to keep
        // the move unswapped.
        if (!bw_quirks_start(list[i], kMoveJig, kJigSeconds, kQuirkTreasureParty)) continue;
        bw_anims_look_at(list[i], st.headPosition);
        if (started < 2) bw_quirks_queue_voice(list[i], kCelebrateVoiceCheer, 0.05f + 0.3f * bw_quirks_uniform());
        ++started;
    }
    ++st.counters.treasureParties;
    st.counters.treasureDancers += started;
    // A null reason is printed as empty text, since %s must not be given a null pointer.
    bw_quirks_log("treasure: %s (%d brought home so far) - %d Zibbet near you jig", reason ? reason : "", treasures,
                  started);
}

void bw_quirks_egg_tune(const char* trigger) {
    QuirkState& st = bw_quirks_state();
    st.tuneEggTime = st.clock;
    int list[kCelebrateMost];
    const int n = celebrants(list, kCelebrateMost, 9.0f, Roles::SquadOnly);
    int started = 0;
    for (int i = 0; i < n; ++i) {
        if (!bw_quirks_start(list[i], kMoveJig, kJigSeconds, kQuirkTuneDance)) continue;
        QuirkRecord& r = st.records[list[i]];
        // Falls 0.2 s before the jig's end: a dance begun at 20.0 s has its step at 23.1 s and
        // ends at 23.3 s. Only creatures that started get it.
        r.stepTime = st.clock + 3.1;
        r.stage = 0;
        bw_anims_look_at(list[i], st.headPosition);
        if (started < 2) bw_quirks_queue_voice(list[i], kCelebrateVoiceCheer, 0.05f + 0.25f * bw_quirks_uniform());
        ++started;
    }
    ++st.counters.tuneDances;
    bw_quirks_log("egg tune: %s; the squad dances (%d Zibbet)", trigger ? trigger : "", started);
}

void bw_quirks_egg_sunset(const char* trigger) {
    QuirkState& st = bw_quirks_state();
    const QuirksGame& g = bw_quirks_game();
    // The day is noted even if nobody sways; without a day function it is 0.
    st.sunsetDay = g.dayNumber ? g.dayNumber() : 0;
    pcvr::Vec3 point;
    // Worked out once and shared, so all the swayers look toward the same far point and seem to
    // face one way.
    const bool toSun = sunsetPoint(st, point);
    int list[kCelebrateMost];
    const int n = celebrants(list, kCelebrateMost, 9.0f, Roles::SquadOnly);
    int started = 0;
    for (int i = 0; i < n; ++i) {
        if (recentlyTouched(st, list[i])) continue;
        if (!bw_quirks_start(list[i], kMoveSway, kSwaySeconds, kQuirkSunsetSway)) continue;
        bw_anims_look_at(list[i], point);
        if (started % 2 == 1) bw_anims_set_mirrored(list[i], 1);
        ++started;
    }
    // Set whether or not anyone sways: a sunset at 100.0 s gives a window from 100.4 to 105.0 s.
    st.sunsetBuzzFrom = st.clock + kSunsetHumFrom;
    st.sunsetBuzzUntil = st.clock + kSunsetHumUntil;
    ++st.counters.sunsets;
    bw_quirks_log("egg sunset: %s; %d Zibbet sway together facing the %s", trigger ? trigger : "", started,
                  toSun ? "setting sun" : "way you look (no sun here)");
}

void bw_quirks_egg_code(const char* trigger) {
    QuirkState& st = bw_quirks_state();
    st.codeEggTime = st.clock;
    int list[kCelebrateMost];
    const int n = celebrants(list, kCelebrateMost, 10.0f, Roles::SquadAndIdle);
    const int started = bw_quirks_jig_list(list, n, kQuirkCodeJig);
    // Tests those found, not those dancing, so the twinkles gather among the creatures even if all
    // of them refused.
    if (n > 0) {
        // The mean position, built by adding each creature's share: x values of 100 and 200 give
        // 50 + 100 = 150.
        pcvr::Vec3 centre = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) centre[k] += bw_quirks_entry(list[i])->pos[k] / float(n);
        bw_quirks_twinkles(centre, 8);
    } else {
        twinklesAtCaptainOrHead(st, 8);
    }
    ++st.counters.codes;
    bw_quirks_log("egg code: %s; %d Zibbet dance a congratulatory jig", trigger ? trigger : "", started);
}

void bw_quirks_rainbow_egg(const char* reason) {
    QuirkState& st = bw_quirks_state();
    int list[kCelebrateMost];
    const int n = celebrants(list, kCelebrateMost, 8.0f, Roles::SquadOnly);
    const int started = bw_quirks_jig_list(list, n, kQuirkRainbowJig);
    // Unlike the code egg, the twinkles go to the captain, or to the head without a valid status,
    // wherever the dancers are.
    twinklesAtCaptainOrHead(st, 12);
    ++st.counters.rainbows;
    bw_quirks_log("egg rainbow: %s; %d of your squad celebrate under a rainbow of twinkles", reason ? reason : "",
                  started);
}

void bw_quirks_egg_leaf(int creature, const char* trigger) {
    QuirkState& st = bw_quirks_state();
    bool may = false;
    {
        // The relaxation lasts only until the closing brace, so it covers the check and not the
        // start; the result is carried out in may.
        const QuirkRelaxScope relax(kRelaxClose);
        may = mayCelebrate(st, creature);
    }
    // A refusal leaves before the voice, glow and counter, so nothing is shown or counted for a
    // spin that did not start.
    if (!may || !startAsIs(st, creature, kMoveSpin, 4.4f, kQuirkLeafSpin)) return;
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    bw_quirks_queue_voice(creature, kCelebrateVoiceSpin, 0.05f);
    bw_quirks_game().playEffectAt(e->leafTip.x, e->leafTip.y, e->leafTip.z, kGlowEffect);
    ++st.counters.leafSpins;
    bw_quirks_log("egg leaf: %s - the %s Zibbet %d spins", trigger ? trigger : "", bw_quirks_colour_name(e->kind),
                  creature);
}
