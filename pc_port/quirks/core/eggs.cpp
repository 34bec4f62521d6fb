// The Easter Eggs' frame: the twinkles whose time came go up, a tune dance
// ends in a spin and gathers late dancers, the stage's lucky creature is
// chosen and glows, the sunset's swayers hum, the squad standing still
// with the player at sunset sways, a face held in a flower sneezes, and the
// button code and a whistled tune are listened for.
#include <cstdio>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr float kTuneSpinSeconds = 2.2f;
constexpr uint32_t kTuneSpinVoice = 10298;
constexpr double kTuneJoinSeconds = 3.3, kTuneJoinLeftAtLeast = 1.0, kTuneEndBefore = 0.2;
constexpr int kTuneJoinersMost = 16;
constexpr float kTuneJoinMetres = 9.0f;

constexpr double kLuckyGlowEvery = 5.0, kLuckyGlowSpread = 4.0, kLuckyFirstGlow = 3.0, kLuckyChoiceEvery = 1.0;
constexpr float kLuckyTwirlSeconds = 2.2f;
constexpr int kLuckyColourLast = 5;
constexpr int kEffectGlow = 1;

constexpr double kFlowerCheckEvery = 0.1, kFlowerLostAfter = 0.25, kFaceInFlowerSeconds = 1.0, kSneezeRest = 60.0;
constexpr float kFaceInFlowerMetres = 0.3f;

constexpr uint32_t kSunsetHums[] = {10370, 10371, 10372};
constexpr double kSunsetHumEvery = 0.7, kSunsetHumSpread = 0.4;
constexpr double kSunsetCheckEvery = 0.25;
constexpr float kSunsetFrom = 16.5f, kSunsetUntil = 18.0f;
constexpr float kSunsetStillSeconds = 2.0f;
constexpr int kSunsetWatchersMost = 8, kSunsetWatchersLeast = 3;
constexpr float kSunsetMetres = 9.0f;

// Step 1: each twinkle whose time came plays at its point (its style is the
// effect's kind: the sparkle, or the glow in caves) and frees its slot.
void playDueTwinkles(QuirkState& st) {
    for (QuirkTwinkle& t : st.twinkles) {
        if (t.start < 0.0 || t.start > st.clock) continue;
        bw_quirks_game().playEffectAt(t.position.x, t.position.y, t.position.z, t.style);
        t.start = -1.0;
    }
}

// Step 2: a tune dancer whose jig is over spins once more, now and then with
// a whoop.
void finishTuneDances(QuirkState& st) {
    for (int i = 0; i < st.censusCount; ++i) {
        const int c = st.census[i].index;
        QuirkRecord& r = st.records[c];
        if (r.kind != kQuirkTuneDance || r.stage != 0 || r.stepTime > st.clock) continue;
        r.stage = 1;
        if (!bw_quirks_start(c, kMoveSpin, kTuneSpinSeconds, kQuirkTuneDance)) continue;
        if (bw_quirks_random() % 3 == 0) bw_quirks_voice_now(c, int(kTuneSpinVoice));
    }
}

// A uniformly drawn creature swaying for the sunset; -1 none.
int drawSunsetSwayer(const QuirkState& st) {
    int drawn = -1, seen = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const int c = st.census[i].index;
        if (st.records[c].kind != kQuirkSunsetSway) continue;
        ++seen;
        if (bw_quirks_random() % uint32_t(seen) == 0) drawn = c;
    }
    return drawn;
}

bool luckyMayGlow(const QuirkCensusEntry& e) { return e.quirkFree || e.idleAnimating || e.quirkDriven; }

// The lucky creature's twirl once it was overjoyed, while the twirl's window
// lasts.
void luckyTwirl(QuirkState& st, int c) {
    if (st.luckyTwirlUntil < 0.0) return;
    if (st.clock > st.luckyTwirlUntil) {
        st.luckyTwirlUntil = -1.0;
        return;
    }
    bool started = false;
    {
        const QuirkRelaxScope relax(kRelaxClose);
        const uint8_t whilePetted = st.allowWhilePetted;
        st.allowWhilePetted = 1;
        started = bw_quirks_start(c, kMoveSpin, kLuckyTwirlSeconds, kQuirkLuckyTwirl);
        st.allowWhilePetted = whilePetted;
    }
    if (!started) return;
    st.luckyTwirlUntil = -1.0;
    bw_anims_look_at(c, st.headPosition);
    bw_quirks_log("egg lucky: ...and twirls with joy");
}

void luckyChosen(QuirkState& st) {
    QuirkLucky& l = st.lucky;
    const QuirkCensusEntry* e = l.gone ? nullptr : bw_quirks_entry(l.creature);
    if (!e) return;
    if (e->token != l.identity) {
        l.gone = 1;
        bw_quirks_log("egg lucky: the lucky Zibbet is gone (none other until the next day or cave floor)");
        return;
    }
    if (st.clock >= st.eggTimers.nextLuckyGlow && luckyMayGlow(*e)) {
        st.eggTimers.nextLuckyGlow = st.clock + kLuckyGlowEvery + kLuckyGlowSpread * bw_quirks_uniform();
        bw_quirks_game().playEffectAt(e->leafTip.x, e->leafTip.y, e->leafTip.z, kEffectGlow);
        ++st.counters.luckyGlows;
    }
    luckyTwirl(st, l.creature);
}

// One creature drawn uniformly among the census entries the test keeps; -1
// none.
template <typename Keep>
int drawLucky(const QuirkState& st, Keep keep) {
    int drawn = -1, seen = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (e.kind < 0 || e.kind > kLuckyColourLast || !keep(e)) continue;
        ++seen;
        if (bw_quirks_random() % uint32_t(seen) == 0) drawn = e.index;
    }
    return drawn;
}

void chooseLucky(QuirkState& st, uint32_t stamp) {
    QuirkLucky& l = st.lucky;
    QuirkEggTimers& t = st.eggTimers;
    t.luckyStamp = stamp;
    if (st.clock < t.nextLuckyChoice) return;
    t.nextLuckyChoice = st.clock + kLuckyChoiceEvery;
    int c = drawLucky(st, [](const QuirkCensusEntry& e) { return e.role == QuirkCensusEntry::kSquad; });
    if (c < 0) c = drawLucky(st, [](const QuirkCensusEntry&) { return true; });
    const QuirkCensusEntry* e = c >= 0 ? bw_quirks_entry(c) : nullptr;
    if (!e) return;
    l.chosen = 1;
    l.gone = 0;
    l.creature = c;
    l.colour = e->kind;
    l.identity = e->token;
    t.nextLuckyGlow = st.clock + kLuckyFirstGlow;
    const QuirksGame& g = bw_quirks_game();
    bw_quirks_log("egg lucky: this stage's lucky Zibbet is a %s one (Zibbet %d, day %d)",
                  bw_quirks_colour_name(e->kind), c, g.dayNumber ? g.dayNumber() : 0);
}

// Step 4: the lucky creature of the stage, chosen once, glowing now and then.
void luckyCreature(QuirkState& st) {
    const QuirksGame& g = bw_quirks_game();
    const uint32_t stamp = g.populationStamp ? g.populationStamp() : 0u;
    QuirkLucky& l = st.lucky;
    if (l.chosen && stamp != st.eggTimers.luckyStamp) l.chosen = 0;
    if (l.chosen)
        luckyChosen(st);
    else
        chooseLucky(st, stamp);
}

// Step 5: in the sunset sway's window one swayer hums now and then.
void sunsetHums(QuirkState& st) {
    QuirkEggTimers& t = st.eggTimers;
    if (st.clock < st.sunsetBuzzFrom || st.clock > st.sunsetBuzzUntil || st.clock < t.nextSunsetHum) return;
    t.nextSunsetHum = st.clock + kSunsetHumEvery + kSunsetHumSpread * bw_quirks_uniform();
    const int c = drawSunsetSwayer(st);
    if (c < 0) return;
    const uint32_t hum = kSunsetHums[bw_quirks_random() % 3];
    if (st.records[c].nextSoundTime <= st.clock) bw_quirks_voice_now(c, int(hum));
}

bool sunsetHour(const QuirksGame& g, float* hour) {
    *hour = g.timeOfDay ? g.timeOfDay() : -1.0f;
    return *hour >= kSunsetFrom && *hour < kSunsetUntil;
}

// Step 6: at sunset, standing still with three or more of the squad near.
void sunsetWatch(QuirkState& st) {
    QuirkEggTimers& t = st.eggTimers;
    if (st.clock < t.nextSunsetCheck) return;
    t.nextSunsetCheck = st.clock + kSunsetCheckEvery;
    const QuirksGame& g = bw_quirks_game();
    const int day = g.dayNumber ? g.dayNumber() : 0;
    float hour = -1.0f;
    if (day < 1 || day == st.sunsetDay || g.inCave() || !sunsetHour(g, &hour)) return;
    if (st.stillTime < kSunsetStillSeconds || st.travelling || st.whistling) return;
    int list[kSunsetWatchersMost];
    const int n = bw_quirks_nearest(list, kSunsetWatchersMost, st.headPosition.x, st.headPosition.z,
                                    kSunsetMetres * st.unitsPerMetre, nullptr, -2.0f, true, true);
    if (n < kSunsetWatchersLeast) return;
    char trigger[120];
    std::snprintf(trigger, sizeof trigger, "the sun is setting (%.2f h) and you stand still with your squad",
                  double(hour));
    bw_quirks_egg_sunset(trigger);
}

// The nearest flower's family within the reach of the head (metres); 0
// none. `out` gets the blossom and the foot.
int flowerNear(const QuirkState& st, float metres, float out[6]) {
    const QuirksGame& g = bw_quirks_game();
    if (!g.nearestFlower) return 0;
    return g.nearestFlower(st.headPosition.x, st.headPosition.y, st.headPosition.z, metres * st.unitsPerMetre, out);
}

// Step 7: the face held in a flower for a second sneezes.
void faceInFlower(QuirkState& st) {
    QuirkEggTimers& t = st.eggTimers;
    if (st.clock < t.nextFlowerCheck) return;
    t.nextFlowerCheck = st.clock + kFlowerCheckEvery;
    float flower[6];
    const int kind = flowerNear(st, kFaceInFlowerMetres, flower);
    if (kind == 0) {
        if (st.clock - t.flowerLastSeen > kFlowerLostAfter) t.inFlowerSince = -1.0;
        return;
    }
    if (t.inFlowerSince < 0.0 || st.clock - t.flowerLastSeen > kFlowerLostAfter) t.inFlowerSince = st.clock;
    t.flowerLastSeen = st.clock;
    if (st.clock - t.inFlowerSince < kFaceInFlowerSeconds || st.clock - st.lastSneezeTime < kSneezeRest) return;
    t.inFlowerSince = -1.0;
    bw_quirks_sneeze(kind, flower, "your face in a flower for a second");
}

// Step 10: for a while after a tune dance began, the squad near joins it.
void joinTuneDance(QuirkState& st) {
    const double left = st.tuneEggTime + kTuneJoinSeconds - st.clock;
    if (st.clock < st.tuneEggTime || left <= kTuneJoinLeftAtLeast || st.whistling) return;
    int list[kTuneJoinersMost];
    const int n = bw_quirks_nearest(list, kTuneJoinersMost, st.headPosition.x, st.headPosition.z,
                                    kTuneJoinMetres * st.unitsPerMetre, nullptr, -2.0f, true, true);
    for (int i = 0; i < n; ++i) {
        const int c = list[i];
        if (!bw_quirks_start(c, kMoveJig, float(left), kQuirkTuneDance)) continue;
        QuirkRecord& r = st.records[c];
        r.stage = 0;
        r.stepTime = st.clock + left - kTuneEndBefore;
        bw_anims_look_at(c, st.headPosition);
        if (st.log) {
            const QuirkCensusEntry* e = bw_quirks_entry(c);
            bw_quirks_log("egg tune: a %s Zibbet joins the dance", bw_quirks_colour_name(e ? e->kind : -1));
        }
    }
}

} // namespace

void bw_quirks_eggs(const QuirkVrFrame& frame) {
    QuirkState& st = bw_quirks_state();
    if (st.skipMask & kSkipEggs) return;
    playDueTwinkles(st);
    finishTuneDances(st);
    bw_quirks_leaf_taps();
    luckyCreature(st);
    sunsetHums(st);
    sunsetWatch(st);
    faceInFlower(st);
    bw_quirks_stick_code(frame);
    bw_quirks_tune_ear();
    joinTuneDance(st);
}
