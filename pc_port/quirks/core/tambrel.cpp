// The Tambrel party: the player dancing the Tambrel (both arms swinging
// together from side to side, hands low and open) starts the creatures
// around dancing it too, and the party goes on phrase by phrase on the
// shared beat while the player keeps dancing.
#include <cmath>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// The arms (room metres below the head, m/s, seconds).
constexpr float kArmsHighest = 0.22f;
// Together with kArmsHighest this is a band below the head: with the head at 1.70 m, a hand is low
// between 0.55 m and 1.48 m above the floor.
constexpr float kArmsLowest = 1.15f;
constexpr float kEachArmSpeed = 0.35f;
constexpr float kMeanArmSpeed = 0.45f;
constexpr double kSwingsApart = 0.15;
constexpr double kSwingPause = 1.0;
constexpr int kSwingsToDance = 4;
constexpr double kDanceWindow = 3.2;
constexpr double kPartyRest = 3.0;
// The party (metres, seconds: 16 beats at 110 beats a minute, each phrase
// overlapping the next by half a second).
constexpr float kPartyMetres = 9.0f;
constexpr int kPartyMost = 40;
constexpr double kTambrelTouchRest = 1.5;
constexpr float kOpeningSeconds = 8.7f;
constexpr double kPhrase = 8.727273;
constexpr float kPhraseMove = 9.227273f;
constexpr double kWindDown = 2.5;
// The opening is a Tambrel started outside this table, so a party runs Tambrel, Jig, Sway,
// Tambrel, Spin, then Jig again.
constexpr int kPhraseMoves[4] = {kMoveJig, kMoveSway, kMoveTambrel, kMoveSpin};
constexpr int kTambrelVoiceFirst = 10370;
constexpr int kTambrelVoiceSecond = 10371;

bool armLow(const QuirkHand& h, float headHeight) {
    const float below = headHeight - h.roomPosition.y;
    return h.tracked && h.open && below >= kArmsHighest && below <= kArmsLowest;
}

// The side both arms swing to together this frame; 0 for none.
int swingSide(const QuirkState& st, const QuirkVrFrame& f) {
    // Hand velocities are projected on the right vector flattened to the floor, so up and down
    // motion drops out. A vector with next to no floor part gives no side instead of a division by
    // zero.
    float axis[2] = {f.roomRight.x, f.roomRight.z};
    const float l = std::hypot(axis[0], axis[1]);
    if (l <= 1e-6f) return 0;
    axis[0] /= l;
    axis[1] /= l;
    const float a = st.hands[0].velocity.x * axis[0] + st.hands[0].velocity.z * axis[1];
    const float b = st.hands[1].velocity.x * axis[0] + st.hands[1].velocity.z * axis[1];
    // Arms going opposite ways, or one at rest, give a product of zero or less. Speeds of 0.50 and
    // 0.36 m/s pass this line but average 0.43, short of the mean limit; 0.50 and 0.42 average
    // 0.46 and count.
    if (a * b <= 0.0f || std::fabs(a) < kEachArmSpeed || std::fabs(b) < kEachArmSpeed) return 0;
    if ((std::fabs(a) + std::fabs(b)) * 0.5f < kMeanArmSpeed) return 0;
    return a > 0.0f ? 1 : -1;
}

// A swing is a change of side, so the first side seen sets the direction without counting. A
// reversal less than 0.15 s after the last one is not counted either, though it still becomes the
// new direction and time.
void countSwing(QuirkState& st, int side) {
    QuirkTambrel& t = st.tambrel;
    if (side == t.swingDirection) return;
    if (t.swingDirection != 0 && st.clock - t.lastSwingTime >= kSwingsApart) {
        // A reversal more than a second late clears the run and is not counted itself; counting
        // resumes with the next one.
        if (st.clock - t.lastSwingTime > kSwingPause) {
            t.swingCount = 0;
        } else {
            // The count keeps growing and its remainder picks the slot, so a full ring overwrites
            // its oldest time.
            t.swingTimes[t.swingCount % kQuirkTambrelRing] = st.clock;
            ++t.swingCount;
        }
    }
    t.swingDirection = side;
    t.lastSwingTime = st.clock;
}

// At least four counted swings must lie in the last 3.2 s. With a reversal every 0.5 s after the
// first side is seen, the fourth is counted at 2.0 s and the dance is on.
bool dancing(const QuirkState& st) {
    const QuirkTambrel& t = st.tambrel;
    if (t.swingCount < kSwingsToDance) return false;
    const int filled = t.swingCount < kQuirkTambrelRing ? t.swingCount : kQuirkTambrelRing;
    int recent = 0;
    for (int i = 0; i < filled; ++i)
        if (st.clock - t.swingTimes[i] <= kDanceWindow) ++recent;
    return recent > 3;
}

void maybeStartParty(QuirkState& st) {
    QuirkTambrel& t = st.tambrel;
    // Refreshed before the early return, because runParty winds a running party down once this
    // time is more than 2.5 s old.
    t.partyDanceTime = st.clock;
    if (t.partyOn || (st.skipMask & kSkipDance) || st.clock < t.nextPartyTime || st.travelling || st.whistling) return;
    // Four new swings are needed before dancing() holds again, both to keep the new party going
    // and to retry when nobody joined.
    t.swingCount = 0;
    t.nextPartyTime = st.clock + kPartyRest;
    const int n = bw_quirks_tambrel_party_start();
    bw_quirks_log("you dance the Tambrel: %d Zibbet dance it with you", n);
}

// Everyone still in the party starts the move; how many did.
int danceAll(QuirkState& st, int move, float seconds) {
    int started = 0;
    for (int i = 0; i < st.censusCount; ++i) {
        const int c = st.census[i].index;
        // A creature whose record now holds another kind has left the party and is not pulled back
        // in here.
        if (st.records[c].kind != kQuirkTambrelParty) continue;
        if (!bw_quirks_start(c, move, seconds, kQuirkTambrelParty)) continue;
        bw_anims_look_at(c, st.headPosition);
        // Counting those that really started, not the list position, keeps mirrored and plain
        // dancers alternating when some refuse.
        if (started % 2 == 1) bw_anims_set_mirrored(c, 1);
        ++started;
    }
    return started;
}

void runParty(QuirkState& st) {
    QuirkTambrel& t = st.tambrel;
    if (st.clock - t.partyDanceTime > kWindDown || st.travelling || st.whistling) {
        t.partyOn = 0;
        for (int i = 0; i < st.censusCount; ++i)
            if (st.records[st.census[i].index].kind == kQuirkTambrelParty) bw_anims_finish(st.census[i].index, 1.0f);
        bw_quirks_log("the Tambrel party winds down (%d phrases)", t.phraseCount + 1);
        return;
    }
    if (st.clock < t.nextPhraseTime) return;
    const int move = kPhraseMoves[t.phraseCount % 4];
    ++t.phraseCount;
    const int n = danceAll(st, move, kPhraseMove);
    // Due half a second before the current move runs out, so the next one takes over from a dancer
    // still moving.
    t.nextPhraseTime = st.clock + kPhrase;
    bw_quirks_log("the Tambrel party: phrase %d, %d dance %s", t.phraseCount + 1, n, bw_anims_move_name(move));
}

} // namespace

void bw_quirks_forget_tambrel() {
    QuirkTambrel& t = bw_quirks_state().tambrel;
    // The rest between parties outlives the reset; the other fields start afresh.
    const double nextParty = t.nextPartyTime;
    t = {};
    // Zero would look recent while the clock is still small; ten seconds before zero lies outside
    // the windows used here.
    t.lastSwingTime = t.partyDanceTime = -10.0;
    for (double& s : t.swingTimes) s = -10.0;
    t.nextPartyTime = nextParty;
}

void bw_quirks_tambrel_watch(const QuirkVrFrame& frame) {
    QuirkState& st = bw_quirks_state();
    QuirkTambrel& t = st.tambrel;
    // One hand lost, closed or out of the band is enough to drop the run. A party already on is
    // not stopped here: it ends through runParty once the last dance time is too old.
    if (!armLow(st.hands[0], frame.headRoom.y) || !armLow(st.hands[1], frame.headRoom.y)) {
        t.swingDirection = t.swingCount = 0;
    } else {
        // Frames without a clear side, such as the slow turn of a swing, leave the count alone.
        if (const int side = swingSide(st, frame)) countSwing(st, side);
        if (dancing(st)) maybeStartParty(st);
    }
    if (t.partyOn) runParty(st);
}

// Checks neither the rest between parties nor the skip mask; maybeStartParty does that, so the
// test command can call this directly.
int bw_quirks_tambrel_party_start() {
    QuirkState& st = bw_quirks_state();
    QuirkTambrel& t = st.tambrel;
    int list[kPartyMost];
    const int n = bw_quirks_nearest(list, kPartyMost, st.headPosition.x, st.headPosition.z,
                                    kPartyMetres * st.unitsPerMetre, nullptr, -2.0f, false, false);
    int joined = 0;
    for (int i = 0; i < n; ++i) {
        const int c = list[i];
        if (st.clock - st.records[c].lastTouchTime < kTambrelTouchRest) continue;
        if (!bw_quirks_start(c, kMoveTambrel, kOpeningSeconds, kQuirkTambrelParty)) continue;
        bw_anims_look_at(c, st.headPosition);
        if (joined % 2 == 1) bw_anims_set_mirrored(c, 1);
        if (joined < 2)
            bw_quirks_queue_voice(c, joined == 0 ? kTambrelVoiceFirst : kTambrelVoiceSecond,
                                  0.2f + 0.4f * bw_quirks_uniform());
        ++joined;
    }
    // With nobody joined, the party state and the counters stay as they were.
    if (joined == 0) return 0;
    t.partyOn = 1;
    t.phraseCount = 0;
    t.partyDanceTime = st.clock;
    // The first phrase after the opening comes at 8.7 - 0.5 = 8.2 s.
    t.nextPhraseTime = st.clock + double(kOpeningSeconds) - 0.5;
    ++st.counters.tambrelParties;
    st.counters.tambrelDancers += joined;
    return joined;
}
