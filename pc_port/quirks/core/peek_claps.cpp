// Two gestures the creatures in front answer: peekaboo (both hands over the
// eyes a moment, then opened) delights the nearest; a clap makes a few
// glance up, and a clap clap makes up to ten clap back or jig.
#include <cmath>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Covering the eyes (room metres, seconds).
constexpr float kCoverReach = 0.26f;
constexpr float kCoverAhead = 0.02f;
constexpr float kCoverSide = 0.17f;
// Wider than kCoverReach on purpose: between 0.26 and 0.33 m the hands neither cover the eyes nor
// count as opened, so a small tremble cannot finish the gesture.
constexpr float kEyesOpen = 0.33f;
constexpr double kCoverArms = 0.9;
constexpr double kCoverDropOut = 0.15;
constexpr double kOpenWithin = 0.7;
constexpr double kPeekabooRest = 10.0;
constexpr float kDelightMetres = 3.5f;
constexpr int kDelightMost = 4;
constexpr float kPeekFrontCos = 0.34202015f; // 70 degrees
// Clapping (room metres, m/s, seconds).
constexpr float kClapTrigger = 0.25f;
// Hands must part beyond this to arm a clap and then close within kClapMeet; the gap between the
// two limits stops one meeting from counting repeatedly.
constexpr float kClapArm = 0.26f;
constexpr float kClapMeet = 0.15f;
constexpr float kClapSpeed = 0.9f;
constexpr double kClapSpeedWindow = 0.15;
constexpr float kClapBelowHead = 0.95f;
constexpr float kClapFromHead = 0.22f;
constexpr double kSecondClapFrom = 0.15;
constexpr double kSecondClapWithin = 1.3;
constexpr double kClapClapRest = 6.0;
constexpr float kClapMetres = 5.0f;
constexpr int kGlanceMost = 3;
constexpr int kClapClapAsked = 24;
constexpr int kClapClapMost = 10;
constexpr float kJigNotCloser = 0.9f;
constexpr int kPeekVoiceHappy = 10288;
constexpr int kPeekVoiceCheer = 10289;
constexpr int kPeekVoiceGiggle = 10306;

// The offset from the head is split along the room's forward and right axes: the hand must be
// near, slightly in front, and not too far to either side.
bool coversEyes(const QuirkVrFrame& f, const QuirkHand& h) {
    const pcvr::Vec3 d = h.roomPosition - f.headRoom;
    const float ahead = d.x * f.roomForward.x + d.y * f.roomForward.y + d.z * f.roomForward.z;
    const float side = d.x * f.roomRight.x + d.y * f.roomRight.y + d.z * f.roomRight.z;
    return pcvr::length(h.roomPosition - f.headRoom) <= kCoverReach && ahead > kCoverAhead &&
           std::fabs(side) < kCoverSide;
}

bool walkingOrWhistling(const QuirkState& st) { return st.travelling || st.whistling; }

// Disarming comes before the checks, so an opening refused by the rest time, walking or whistling
// is used up; the eyes must be covered for the full time again.
void openedEyes(QuirkState& st) {
    QuirkPeekaboo& p = st.peekaboo;
    p.armed = 0;
    if ((st.skipMask & kSkipPeek) || st.clock - p.lastPeekaboo < kPeekabooRest || walkingOrWhistling(st)) return;
    p.lastPeekaboo = st.clock;
    ++st.counters.peekaboos;
    const int n = bw_quirks_peekaboo_delight();
    bw_quirks_log("peekaboo! %d of your squad in front are delighted", n);
}

int giggleOrCheer() { return bw_quirks_uniform() < 0.5f ? kPeekVoiceGiggle : kPeekVoiceCheer; }

// The fastest closing of the hands in the last moment (never below 0).
float closingSpeed(const QuirkClaps& c, double now) {
    // Starting at zero drops negative entries, which come from hands moving apart.
    float fastest = 0.0f;
    for (int i = 0; i < kQuirkClapRing; ++i)
        if (now - c.closingTime[i] <= kClapSpeedWindow) fastest = std::fmax(fastest, c.closing[i]);
    return fastest;
}

// A landing needs recent speed, a height not far below the head and some distance from the face,
// so hands brought together over the eyes are not taken for a clap.
bool clapLands(const QuirkVrFrame& f, const QuirkHand& l, const QuirkHand& r, const QuirkClaps& c, double now) {
    if (closingSpeed(c, now) < kClapSpeed) return false;
    if ((l.roomPosition.y + r.roomPosition.y) * 0.5f <= f.headRoom.y - kClapBelowHead) return false;
    const pcvr::Vec3 middle = {(l.roomPosition.x + r.roomPosition.x) * 0.5f,
                               (l.roomPosition.y + r.roomPosition.y) * 0.5f,
                               (l.roomPosition.z + r.roomPosition.z) * 0.5f};
    return pcvr::length(middle - f.headRoom) > kClapFromHead;
}

void clapped(QuirkState& st) {
    QuirkClaps& c = st.claps;
    // The hands must part beyond kClapArm before another clap can land, so resting palms do not
    // clap every frame.
    c.armed = 0;
    ++st.counters.claps;
    c.lastClapTime = st.clock;
    for (int hand = 0; hand < 2; ++hand) bw_quirks_game().haptic(hand, 0.02f, 160.0f, 0.5f);
    const double since = st.clock - c.firstClapTime;
    // A second clap 0.5 s after the first makes a pair. One after 0.1 s or 1.5 s is outside the
    // window and becomes a new first clap instead.
    if (!(c.pending && since >= kSecondClapFrom && since <= kSecondClapWithin)) {
        c.pending = 1;
        c.firstClapTime = st.clock;
        return;
    }
    // Cleared ahead of the refusals, so a pair that gets no answer does not turn into a single
    // clap later.
    c.pending = 0;
    if ((st.skipMask & kSkipClap) || st.clock - c.lastClapClap < kClapClapRest || walkingOrWhistling(st)) return;
    c.lastClapClap = st.clock;
    ++st.counters.clapClaps;
    bw_quirks_clap_clap();
}

// A clap with no second one: a few glance up.
void singleClapDue(QuirkState& st) {
    QuirkClaps& c = st.claps;
    // The wait equals the pair window, so the glances cannot come while a second clap could still
    // complete the pair.
    if (!c.pending || st.clock - c.firstClapTime <= kSecondClapWithin) return;
    // Used up before the setting is read; a clap made while noticing is off or the player walks is
    // not answered later.
    c.pending = 0;
    QuirkSettings s{};
    bw_quirks_game().settings(&s);
    if (!s.noticeYou || walkingOrWhistling(st)) return;
    int list[kGlanceMost];
    const int n = bw_quirks_nearest(list, kGlanceMost, st.headPosition.x, st.headPosition.z,
                                    kClapMetres * st.unitsPerMetre, nullptr, -2.0f, false, true);
    int looked = 0;
    for (int i = 0; i < n; ++i)
        if (bw_quirks_look_up(list[i], 1.5f)) ++looked;
    st.counters.glances += looked;
    bw_quirks_log("a clap: %d of your squad glance at you", looked);
}

bool clapBack(QuirkState& st, int creature, int clappers) {
    if (!bw_quirks_start(creature, kMoveClap, 0.0f, kQuirkClapBack)) return false;
    bw_anims_look_at(creature, st.headPosition);
    // clappers counts those already clapping, so the first is plain, the second mirrored, the
    // third plain, and so on.
    if (clappers % 2 == 1) bw_anims_set_mirrored(creature, 1);
    QuirkRecord& r = st.records[creature];
    // The old cooldown must be saved before the next line overwrites it with the 4 s rest.
    r.savedCooldown = r.cooldownUntil;
    r.cooldownUntil = st.clock + 4.0;
    return true;
}

bool jig(QuirkState& st, int creature) {
    const QuirkCensusEntry* e = bw_quirks_entry(creature);
    // A jig needs room, so creatures closer than 0.9 m to the head are turned down.
    if (!e || bw_quirks_flat_distance(e->pos, st.headPosition) < kJigNotCloser * st.unitsPerMetre) return false;
    if (!bw_quirks_start(creature, kMoveJig, 3.3f, kQuirkJig)) return false;
    // The cheer voice turns it to the head and rests it 4 s.
    return bw_quirks_cheer_voice(creature);
}

} // namespace

// True from the first covered frame, through the armed wait, until the given seconds have passed
// since the last accepted peekaboo.
bool bw_quirks_peekaboo_recent(double seconds) {
    const QuirkState& st = bw_quirks_state();
    const QuirkPeekaboo& p = st.peekaboo;
    return p.coverStart >= 0.0 || p.armed || st.clock - p.lastPeekaboo < seconds;
}

void bw_quirks_peekaboo_watch(const QuirkVrFrame& frame) {
    QuirkState& st = bw_quirks_state();
    QuirkPeekaboo& p = st.peekaboo;
    const QuirkHand& l = st.hands[0];
    const QuirkHand& r = st.hands[1];
    const bool both = l.tracked && r.tracked;
    if (both && coversEyes(frame, l) && coversEyes(frame, r)) {
        // Set once per cover, so the 0.9 s run from the first covered frame; coverLastSeen moves
        // on every frame.
        if (p.coverStart < 0.0) p.coverStart = st.clock;
        p.coverLastSeen = st.clock;
        if (st.clock - p.coverStart >= kCoverArms) p.armed = 1;
        p.uncoverStart = -1.0;
        return;
    }
    // Losing a hand for up to 0.15 s does not restart the count: a cover begun at 10.0 and lost
    // from 10.5 to 10.6 still arms at 10.9.
    if (st.clock - p.coverLastSeen > kCoverDropOut) p.coverStart = -1.0;
    if (!p.armed) return;
    // The 0.7 s for opening run from the first uncovered frame. Covering again resets this, and
    // opening too slowly disarms without a peekaboo.
    if (p.uncoverStart < 0.0) p.uncoverStart = st.clock;
    if (both && pcvr::length(l.roomPosition - frame.headRoom) > kEyesOpen &&
        pcvr::length(r.roomPosition - frame.headRoom) > kEyesOpen)
        return openedEyes(st);
    if (st.clock - p.uncoverStart > kOpenWithin) p.armed = 0;
}

int bw_quirks_peekaboo_delight() {
    QuirkState& st = bw_quirks_state();
    int list[kDelightMost];
    const int n = bw_quirks_nearest(list, kDelightMost, st.headPosition.x, st.headPosition.z,
                                    kDelightMetres * st.unitsPerMetre, &st.facing, kPeekFrontCos, false, true);
    int started = 0;
    for (int i = 0; i < n; ++i) {
        const int c = list[i];
        bool ok = false;
        {
            // The inner braces end the relaxed rule right after the start attempt, so it does not
            // reach the voices or the next creature's other steps.
            const QuirkRelaxScope relax(kRelaxClose);
            ok = bw_quirks_start(c, kMoveDelight, 0.0f, kQuirkDelight);
        }
        if (!ok) continue;
        bw_anims_look_at(c, st.headPosition);
        bw_quirks_queue_voice(c, kPeekVoiceHappy, 0.03f);
        const float u = bw_quirks_uniform();
        // The second voice follows at 0.55 to 0.85, well behind the first at 0.03, so the two do
        // not begin together.
        bw_quirks_queue_voice(c, giggleOrCheer(), 0.55f + 0.3f * u);
        QuirkRecord& r = st.records[c];
        r.savedCooldown = r.cooldownUntil;
        r.cooldownUntil = st.clock + 4.0;
        ++started;
    }
    return started;
}

void bw_quirks_clap_watch(const QuirkVrFrame& frame) {
    QuirkState& st = bw_quirks_state();
    QuirkClaps& c = st.claps;
    const QuirkHand& l = st.hands[0];
    const QuirkHand& r = st.hands[1];
    const QuirkVrHand& fl = frame.hands[0];
    const QuirkVrHand& fr = frame.hands[1];
    const bool free = l.tracked && r.tracked && fl.trigger < kClapTrigger && fr.trigger < kClapTrigger &&
                      !fl.gripDown && !fr.gripDown;
    if (!free) {
        // A negative gap means there is no earlier sample. Without it the first frame after a
        // break would compare with an old distance and could give a false speed.
        c.handGap = -1.0f;
        c.armed = 0;
        return singleClapDue(st);
    }
    const float gap = pcvr::length(l.roomPosition - r.roomPosition);
    // The clock must have moved on since the last sample, or the speed below would divide by zero.
    if (c.handGap >= 0.0f && st.clock > c.handGapTime) {
        // Positive while the hands approach: from 0.30 m to 0.27 m in 0.02 s gives 1.5 m/s, above
        // the 0.9 needed.
        c.closing[c.ringNext] = float((double(c.handGap) - double(gap)) / (st.clock - c.handGapTime));
        c.closingTime[c.ringNext] = st.clock;
        c.ringNext = (c.ringNext + 1) % kQuirkClapRing;
    }
    c.handGap = gap;
    c.handGapTime = st.clock;
    if (gap > kClapArm)
        c.armed = 1;
    else if (c.armed && gap < kClapMeet && clapLands(frame, l, r, c, st.clock))
        clapped(st);
    // Runs on each path through this method, even with a hand untracked, so a waiting single clap
    // still comes due.
    singleClapDue(st);
}

int bw_quirks_clap_clap() {
    QuirkState& st = bw_quirks_state();
    int list[kClapClapAsked];
    // More are asked for than may answer, since some will be resting or unable to start either
    // move.
    const int n = st.censusCount > 0 ? bw_quirks_nearest(list, kClapClapAsked, st.headPosition.x, st.headPosition.z,
                                                         kClapMetres * st.unitsPerMetre, nullptr, -2.0f, false, true)
                                     : 0;
    int answerers = 0, clappers = 0, jiggers = 0;
    for (int i = 0; i < n && answerers < kClapClapMost; ++i) {
        const int c = list[i];
        if (st.records[c].cooldownUntil > st.clock) continue;
        // Two of three clap back; the third, or one whose clap cannot start,
        // jigs.
        const bool clapTurn = answerers % 3 != 2;
        // The turn depends on answerers, not on the list position, so a creature passed over does
        // not disturb the two claps to one jig pattern.
        if (clapTurn && clapBack(st, c, clappers)) {
            ++clappers;
        } else if (jig(st, c)) {
            ++jiggers;
        } else {
            continue;
        }
        // Only the first three answerers speak, which keeps ten voices from sounding at once.
        if (answerers < 3) {
            const float u = bw_quirks_uniform();
            bw_quirks_queue_voice(c, giggleOrCheer(), 0.3f + 0.6f * u);
        }
        ++answerers;
    }
    st.counters.clappedBack += answerers;
    bw_quirks_log("clap clap: %d of your squad answer (%d clap back, %d jig)", answerers, clappers, jiggers);
    return answerers;
}
