// High fives: an open hand held out palm away offers one to the creature
// it is held toward; that one raises its hand, trots up when it is too far,
// leaps and slaps the hand, which thumps. Three slaps close together cheer
// the squad; every colour within a minute asks for the rainbow dance. Each
// hand runs the same small machine: offered, raised, leaping.
#include <cmath>
#include <cstdio>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Each call of bw_quirks_high_fives steps both hands, left then right, through a small state
// machine whose state lives in the shared QuirkState. A hand that heldOut accepts gets a target
// from bw_quirks_five_target, which scores the census entries; offeredStep waits for a steady
// hold, raisedStep brings the creature near, and leapingStep times the slap. Until the leap
// starts, failures end through bw_quirks_high_five_off with a reason; once it has started,
// leapingStep itself resets the hand when the jump move is over. Slaps also feed the ring and
// colour times that both hands share.
enum FiveState : int32_t { kFiveNone = 0, kFiveOffered = 1, kFiveRaised = 2, kFiveLeaping = 3 };

constexpr int kFiveRoleSquad = 1;
constexpr int kFiveRoleIdle = 2;
constexpr int kFiveGloamlet = 5;
constexpr int kFiveColours = 5;
constexpr float kFiveFaceDrop = 2.0f;
// A floor in game units, not metres, so it does not scale with unitsPerMetre.
constexpr float kMinHeadUnits = 6.0f;
// Target picking (metres, cosines).
constexpr float kTargetSlack = 0.1f;
constexpr float kTargetReach = 2.5f;
constexpr float kTargetClose = 0.35f;
constexpr float kReachCos = 0.8660254f;      // 30 degrees
// The "Kept" cosines are looser and apply to the creature that is already the target. One 35
// degrees off the line from head to palm cannot be picked that way, but stays picked, so the
// target does not flicker at the edge.
constexpr float kReachCosKept = 0.76604444f; // 40 degrees
constexpr float kPalmCos = 0.70710678f;      // 45 degrees
constexpr float kPalmCosKept = 0.60710675f;  // about 52.6 degrees
constexpr float kLookedAtCos = 0.9396926f;   // 20 degrees
constexpr float kPalmFacesSideways = 0.35f;
// The hand held out.
constexpr float kOfferSpeed = 0.7f;
constexpr float kRetargetSpeed = 0.3f;
constexpr double kAfterWave = 0.8;
constexpr double kHoldBeforeRaise = 0.2;
constexpr double kPointedLinger = 0.15;
constexpr double kOfferSeenLinger = 0.45;
constexpr double kComeWithin = 4.0;
constexpr double kLeapNotBefore = 0.25;
constexpr double kJumpGiveUp = 1.5;
// Compared with the elapsed time of the jump move, not with the time since the offer.
constexpr double kSlapAt = 0.5;
constexpr double kNextOffer = 0.8;
// Walking up and leaping (metres).
constexpr float kLeapReach = 0.8f;
constexpr float kLeapAbove = 0.6f;
constexpr float kStopBeforePalm = 0.42f;
constexpr float kStopFromHead = 0.35f;
// Three slaps and every colour.
constexpr double kThreeWithin = 6.0;
constexpr double kColoursWithin = 60.0;
constexpr float kCheerMetres = 5.0f;
constexpr float kCheerNotCloser = 0.9f;
constexpr int kCheerAsked = 16;
constexpr int kCheerMost = 6;
constexpr int kSoundSlap = 10248;
constexpr int kVoiceRaise = 10288;
constexpr int kVoiceSlap = 10289;
// Indexed by the hand number: 0 is left, 1 is right.
constexpr const char* kFiveHandNames[2] = {"left", "right"};

float units(float metres) { return metres * bw_quirks_state().unitsPerMetre; }
float fiveMetres(float u) { return u / bw_quirks_state().unitsPerMetre; }

// Normalised (x, z) of b - a; false when they meet within `within` units.
bool flatUnit(pcvr::Vec3 a, pcvr::Vec3 b, float out[2], float within = 0.001f) {
    // On false, out is left unwritten, so a caller must fill it from a fallback or give up on the
    // direction.
    const float dx = b.x - a.x, dz = b.z - a.z, l = std::sqrt(dx * dx + dz * dz);
    if (l <= within) return false;
    out[0] = dx / l;
    out[1] = dz / l;
    return true;
}

// The horizontal facing as a unit (x, z); straight ahead when it has none.
void facingUnit(const QuirkState& st, float out[2]) {
    const float l = std::hypot(st.facing.x, st.facing.z);
    out[0] = l > 1e-6f ? st.facing.x / l : 0.0f;
    out[1] = l > 1e-6f ? st.facing.z / l : 1.0f;
}

// Height of the head above the feet. A head 4 units up counts as 6, which keeps the height tests
// in target picking and leaping from shrinking to almost nothing.
float headUnits(const QuirkCensusEntry& e) { return std::fmax(kMinHeadUnits, e.head.y - e.pos.y); }

// --- the target

bool fiveKindAllowed(int kind) {
    // Quirks that a high five may cut short. raiseHand ends whichever of them is running before it
    // takes the record over, so a kind added here must be one that can be ended midway.
    switch (kind) {
    case kQuirkNone:
    case kQuirkSway:
    case kQuirkWatch:
    case kQuirkLookUp:
    case kQuirkPeek:
    case kQuirkTwirl:
    case kQuirkYawn:
    case kQuirkHum:
    case kQuirkWaveBack:
    case kQuirkHalfWave:
    case kQuirkHighFive:
    case kQuirkShy:
    case kQuirkCheerUp: return true;
    default: return false;
    }
}

// Pure test without side effects, run for each census entry. The entry must be free or driven in
// one of two roles, or be under a hand; the later checks apply to both groups.
bool fiveCandidate(const QuirkState& st, const QuirkCensusEntry& e, int hand) {
    const int c = e.index, other = 1 - hand;
    const QuirkRecord& r = st.records[c];
    const bool ours = (e.quirkFree || e.quirkDriven) && (e.role == kFiveRoleSquad || e.role == kFiveRoleIdle);
    if (!ours && !bw_quirks_under_hand(c)) return false;
    // leap sets nextHighFiveTime 2.5 s ahead, so a creature that has just jumped is passed over
    // for that long.
    if (r.nextHighFiveTime > st.clock || (r.kind == kQuirkDoze && r.stage > 1) || e.kind == kFiveGloamlet) return false;
    // One creature cannot serve both hands: it is refused if the other hand has called it up or
    // already has it as a target.
    if (st.handCreature[other] == c || st.hands[other].highFiveTarget == c) return false;
    // A touch in the last 1.5 s rules a creature out, unless this same hand has called it up,
    // where touching is part of having it there.
    if (st.clock - r.lastTouchTime < 1.5 && st.handCreature[hand] != c) return false;
    return fiveKindAllowed(r.kind);
}

// How well the hand points at the creature; false when it does not.
bool directionTerm(const QuirkState& st, const QuirkHand& h, const QuirkCensusEntry& e, const float reach[2],
                   const float* palmDir, float slack, bool kept, float d, float& term) {
    // This close, angles swing wildly with small movements, so direction is ignored and the term
    // is 1, the best a cosine can give. For the kept target the limit grows from 0.35 m to 0.45 m.
    if (d < units(kTargetClose) + slack) {
        term = 1.0f;
        return true;
    }
    // Two directions are tried: from the head through the palm, and the way the palm faces.
    // Passing either is enough, and the better cosine becomes the term. A direction that cannot be
    // formed counts as -1 and fails.
    float toCreature[2];
    const float reachCos =
        flatUnit(st.headPosition, e.pos, toCreature) ? toCreature[0] * reach[0] + toCreature[1] * reach[1] : -1.0f;
    float fromPalm[2];
    const float palmCos =
        palmDir && flatUnit(h.palmPoint, e.pos, fromPalm) ? fromPalm[0] * palmDir[0] + fromPalm[1] * palmDir[1] : -1.0f;
    const bool passes =
        reachCos >= (kept ? kReachCosKept : kReachCos) || (palmDir && palmCos >= (kept ? kPalmCosKept : kPalmCos));
    if (!passes) return false;
    term = palmDir ? std::fmax(reachCos, palmCos) : reachCos;
    return true;
}

// True when the gaze is within 20 degrees of a point 2 units below the head position. Zero
// distance returns false before the division.
bool lookedAt(const QuirkState& st, const QuirkCensusEntry& e) {
    const pcvr::Vec3 face = {e.head.x, e.head.y - kFiveFaceDrop, e.head.z};
    const float l = pcvr::length(face - st.headPosition);
    if (l <= 1e-6f) return false;
    float c = 0.0f;
    for (int k = 0; k < 3; ++k) c += (face[k] - st.headPosition[k]) / l * st.gazeDirection[k];
    return c >= kLookedAtCos;
}

float fiveBase(bool looked, bool calledHere, bool previous) {
    // Rows: looked at, not; columns: called up and previous, previous only,
    // called up only, neither.
    constexpr float kBase[2][4] = {{9.0f, 5.0f, 7.0f, 3.0f}, {6.0f, 2.0f, 4.0f, 0.0f}};
    // The table adds 3 for being looked at, 4 for being called up to this hand and 2 for being the
    // previous target: 3 + 4 + 2 = 9 in the first cell.
    const int column = calledHere ? (previous ? 0 : 2) : (previous ? 1 : 3);
    return kBase[looked ? 0 : 1][column];
}

// --- the hand held out

bool facesAway(const QuirkState& st, const QuirkHand& h) {
    // True for a palm turned away from the head, within about 66 degrees on the horizontal plane,
    // or turned well upward. When the normal is nearly vertical its horizontal part says little,
    // so then only the upward test counts.
    pcvr::Vec3 n = h.palmNormal;
    const float flat = std::hypot(n.x, n.z);
    if (flat <= 0.25f) return n.y >= 0.6f;
    float out[2];
    if (!flatUnit(st.headPosition, h.palmPoint, out)) return n.y >= 0.6f;
    return (n.x * out[0] + n.z * out[1]) / flat >= 0.4f || n.y >= 0.6f;
}

// True when the palm is within 0.55 m, turned to the face and in the middle of the gaze. d points
// from palm to head, so the gaze is subtracted to measure looking toward the palm. heldOut refuses
// such a hand as one being looked at, not offered.
bool fivePalmLookedAt(const QuirkState& st, const QuirkHand& h) {
    const float l = pcvr::length(h.palmPoint - st.headPosition);
    if (fiveMetres(l) > 0.55f || l <= 1e-6f) return false;
    float toHead = 0.0f, gaze = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float d = (st.headPosition[k] - h.palmPoint[k]) / l;
        toHead += h.palmNormal[k] * d;
        gaze -= st.gazeDirection[k] * d;
    }
    return toHead > 0.5f && gaze > 0.8f;
}

// Judges the hand alone, without regard to any creature. It must pass every test on each call; a
// short failure does not end a raised offer at once, because raisedLostReason allows some linger.
bool heldOut(const QuirkState& st, const QuirkSettings& s, int hand) {
    const QuirkHand& h = st.hands[hand];
    if ((st.skipMask & kSkipFive) || !s.quirks || !h.tracked || !h.open) return false;
    if (h.smoothedSpeed > kOfferSpeed || st.clock - h.lastWaveTime < kAfterWave || h.palmNormal.y < -0.55f)
        return false;
    // Two distances from the head: the flat one rejects a hand held above or below the head, the
    // straight one a hand close to the face.
    if (fiveMetres(bw_quirks_flat_distance(h.palmPoint, st.headPosition)) < 0.28f ||
        fiveMetres(pcvr::length(h.palmPoint - st.headPosition)) < 0.33f || !facesAway(st, h))
        return false;
    const QuirkHand& other = st.hands[1 - hand];
    if (other.tracked && fiveMetres(pcvr::length(other.palmPoint - h.palmPoint)) < 0.3f) return false;
    if (st.statusValid && st.status.holding && fiveMetres(pcvr::length(st.status.heldHead - h.palmPoint)) < 0.35f)
        return false;
    // A recent pat, or a downward palm on a creature, means stroking and not an offer.
    if (st.clock - h.track.lastPatTime < 1.0 || (h.touchTracked >= 0 && h.palmNormal.y < -0.3f)) return false;
    if (bw_quirks_peekaboo_recent(1.5)) return false;
    return !fivePalmLookedAt(st, h);
}

// --- raising, walking up and leaping

void lookAtPalm(int creature, const QuirkHand& h) {
    bw_anims_look_at(creature, h.palmPoint);
    bw_anims_aim_at(creature, h.palmPoint);
}

// The relax object lives until the return, so bw_quirks_start runs while it is in force. Both the
// first raise and the repeats from raisedStep come through here.
bool startReady(int creature) {
    const QuirkRelaxScope relax(kRelaxTest | kRelaxUnderHand | kRelaxClose);
    return bw_quirks_start(creature, kMoveReady, 5.0f, kQuirkHighFive);
}

// Needs a valid target whose entry exists; offeredStep checks that just before the call, and the
// log line below relies on it.
void raiseHand(QuirkState& st, int hand, QuirkHand& h) {
    const int c = h.highFiveTarget;
    QuirkRecord& r = st.records[c];
    // The old quirk has to end before its kind is overwritten further down, or nothing would know
    // what to end.
    if (r.kind != kQuirkNone && r.kind != kQuirkHighFive) bw_quirks_end(c, "a high five");
    // Starts the clock for three limits: no leap before 0.25 s, giving up on a refused jump after
    // 1.5 s, and giving up on the approach after 4 s.
    h.offerTaken = st.clock;
    ++st.counters.highFiveOffers;
    ++st.counters.highFivesTaken;
    h.highFiveState = kFiveRaised;
    h.walkUp = 0;
    // A refused raise does not stop the high five. The record is claimed anyway, and raisedStep
    // tries the arm again while the creature has no move.
    const bool shown = startReady(c);
    r.kind = kQuirkHighFive;
    r.startTime = st.clock;
    r.endTime = st.clock + 5.0;
    r.lookUntil = 0.0;
    r.gazeLook = 0;
    lookAtPalm(c, h);
    bw_quirks_look_at_point(c, h.palmPoint, 0.5f);
    bw_quirks_queue_voice(c, kVoiceRaise, 0.03f);
    const QuirkCensusEntry* e = bw_quirks_entry(c);
    bw_quirks_log("high five: your %s hand is held out to a %s Zibbet %d %.1f m from it: it raises its hand%s",
                  kFiveHandNames[hand], bw_quirks_colour_name(e->kind), c,
                  double(fiveMetres(bw_quirks_flat_distance(e->pos, h.palmPoint))),
                  shown ? "" : " (its arm cannot show just now)");
}

void leap(QuirkState& st, int hand, QuirkHand& h, const QuirkCensusEntry& e) {
    if (st.clock - h.offerTaken < kLeapNotBefore) return;
    const int c = h.highFiveTarget;
    bool started = false;
    {
        const QuirkRelaxScope relax(kRelaxTest | kRelaxUnderHand | kRelaxClose);
        started = bw_quirks_start(c, kMoveHighfive, 0.0f, kQuirkHighFive);
    }
    // A refused jump leaves the state at raised, so the next step tries again. The limit runs from
    // the raise, not from the first try: a creature that arrives after 2 s and is refused is
    // called off at once.
    if (!started) {
        if (st.clock - h.offerTaken > kJumpGiveUp) bw_quirks_high_five_off(hand, "it could not jump");
        return;
    }
    lookAtPalm(c, h);
    // The walk-up stops where the creature stands: the leap carries it on.
    if (h.walkUp && bw_quirks_game().walkUpToHand)
        bw_quirks_game().walkUpToHand(hand, c, true, e.pos.x, e.pos.z, st.headPosition.x, st.headPosition.z);
    QuirkRecord& r = st.records[c];
    r.nextHighFiveTime = st.clock + 2.5;
    // The old cooldown must be saved before the line below replaces it with the jump's own 4 s.
    r.savedCooldown = r.cooldownUntil;
    r.lookUntil = 0.0;
    r.gazeLook = 0;
    r.cooldownUntil = st.clock + 4.0;
    h.leaping = c;
    h.highFiveState = kFiveLeaping;
    h.slapped = 0;
    bw_quirks_log("high five: Zibbet %d leaps for your %s hand", c, kFiveHandNames[hand]);
}

// Where the creature should stop before the palm: toward it from the palm,
// never nearer the head than 0.35 m.
void stopPoint(const QuirkState& st, const QuirkHand& h, const QuirkCensusEntry& e, pcvr::Vec3& out) {
    float dir[2];
    // Direction from palm to creature; if they are within 0.05 m of each other, from head to palm;
    // if that fails too, the facing. A direction therefore exists in every case.
    if (!flatUnit(h.palmPoint, e.pos, dir, units(0.05f)) && !flatUnit(st.headPosition, h.palmPoint, dir))
        facingUnit(st, dir);
    out.x = h.palmPoint.x + dir[0] * units(kStopBeforePalm);
    out.y = e.pos.y;
    out.z = h.palmPoint.z + dir[1] * units(kStopBeforePalm);
    // With the palm 0.5 m ahead of the head and the creature behind the player, the stop falls
    // 0.42 m back from the palm, 0.08 m from the head. It is then pushed out along the same line
    // to 0.35 m.
    if (bw_quirks_flat_distance(out, st.headPosition) >= units(kStopFromHead)) return;
    float fromHead[2];
    if (!flatUnit(st.headPosition, out, fromHead)) facingUnit(st, fromHead);
    out.x = st.headPosition.x + fromHead[0] * units(kStopFromHead);
    out.z = st.headPosition.z + fromHead[1] * units(kStopFromHead);
}

// Asked again on each step with a fresh stop point, so the walk follows a hand that moves. A
// missing hook counts as a refusal.
void walkUp(QuirkState& st, int hand, QuirkHand& h, const QuirkCensusEntry& e, bool close) {
    pcvr::Vec3 stop;
    stopPoint(st, h, e, stop);
    const QuirksGame& g = bw_quirks_game();
    const int answer =
        g.walkUpToHand ? g.walkUpToHand(hand, e.index, true, stop.x, stop.z, st.headPosition.x, st.headPosition.z) : 0;
    if (answer > 0) {
        // The walk is counted and logged once, on the first accepted request, though the request
        // itself repeats.
        if (!h.walkUp) {
            ++st.counters.walkedUp;
            h.walkUp = 1;
            bw_quirks_log("high five: Zibbet %d trots up to your %s hand (%.1f m)", e.index, kFiveHandNames[hand],
                          double(fiveMetres(bw_quirks_flat_distance(e.pos, h.palmPoint))));
        }
        if (close) leap(st, hand, h, e);
        return;
    }
    // No walk is possible, so the creature may still leap if it is already close; otherwise the
    // offer ends here.
    h.walkUp = 0;
    if (close)
        leap(st, hand, h, e);
    else
        bw_quirks_high_five_off(hand, "it cannot come to your hand");
}

const char* raisedLostReason(const QuirkState& st, const QuirkHand& h) {
    if (st.clock - h.lastWaveTime < kAfterWave) return "the hand waves";
    if (st.clock - h.lastOfferSeen > kOfferSeenLinger) return "the hand went down";
    return nullptr;
}

void raisedStep(QuirkState& st, int hand, QuirkHand& h) {
    const int c = h.highFiveTarget;
    // The index is checked before the lookup; a bad index or a vanished entry ends the high five
    // with the same reason.
    const QuirkCensusEntry* e = c >= 0 && c < kQuirkRecords ? bw_quirks_entry(c) : nullptr;
    const char* lost = raisedLostReason(st, h);
    if (!e || lost) return bw_quirks_high_five_off(hand, lost ? lost : "the game needs it");
    // Wider than the test in fiveCandidate: an idle animation or a walk to the hand does not
    // disqualify a creature that has already raised its hand.
    const bool ours = (e->quirkFree || e->idleAnimating) && (e->role == kFiveRoleSquad || e->role == kFiveRoleIdle);
    if (!ours && !e->handWalker) return bw_quirks_high_five_off(hand, "the game needs it");
    if (st.clock - h.offerTaken > kComeWithin) return bw_quirks_high_five_off(hand, "it could not get to your hand");
    // Near enough on the ground, 0.8 m, and the palm at most 0.6 m above the head. A palm held
    // higher keeps the creature from leaping however near it stands.
    const bool close = bw_quirks_flat_distance(h.palmPoint, e->pos) <= units(kLeapReach) &&
                       h.palmPoint.y - e->pos.y <= headUnits(*e) + units(kLeapAbove);
    lookAtPalm(c, h);
    if (bw_anims_current_move(c) == kMoveNone) {
        if ((e->quirkFree && (e->role == kFiveRoleSquad || e->role == kFiveRoleIdle)) || e->handWalker) startReady(c);
        if (bw_anims_current_move(c) != kMoveNone) bw_quirks_look_at_point(c, h.palmPoint, 0.5f);
    }
    // A creature called up by the left hand is not sent walking: it leaps when the palm is close
    // and otherwise waits, until the 4 s limit ends it.
    const bool calledLeft = st.handCreature[0] == c;
    if (close && (!h.walkUp || calledLeft)) return leap(st, hand, h, *e);
    if (!close && calledLeft) return;
    walkUp(st, hand, h, *e, close);
}

void offeredStep(QuirkState& st, const QuirkSettings& s, int hand, QuirkHand& h, bool out) {
    if (!s.quirks) return bw_quirks_high_five_off(hand, "Zibbet Quirks off");
    if (st.clock - h.lastWaveTime < kAfterWave) return bw_quirks_high_five_off(hand, "the hand waves");
    // heldOut fails at this speed too, but the test here ends the offer at once instead of leaving
    // it standing.
    if (h.smoothedSpeed > kOfferSpeed) return bw_quirks_high_five_off(hand, "the hand moved on");
    if (!out) return;
    // Passing the current target as the previous one gives it the looser limits and the bonus of
    // 2.
    const int c = bw_quirks_five_target(hand, h.highFiveTarget);
    if (c < 0) {
        if (st.clock - h.lastPointed > kPointedLinger) bw_quirks_high_five_off(hand, "the hand left the offer");
        return;
    }
    h.lastPointed = st.clock;
    // A new target or a hand faster than 0.3 restarts the hold. If the hand settles at 10.0 s, the
    // creature raises its own at 10.2 s at the earliest.
    if (c != h.highFiveTarget || h.smoothedSpeed > kRetargetSpeed) {
        h.highFiveTarget = c;
        h.offerStart = st.clock;
    }
    if (st.clock - h.offerStart < kHoldBeforeRaise) return;
    if (!bw_quirks_entry(c)) return bw_quirks_high_five_off(hand, "gone");
    raiseHand(st, hand, h);
}

// --- the slap and what it makes of the slaps before

void cheerThreeInARow(QuirkState& st) {
    int list[kCheerAsked];
    const int n = bw_quirks_nearest(list, kCheerAsked, st.headPosition.x, st.headPosition.z, units(kCheerMetres),
                                    nullptr, -2.0f, true, true);
    int cheered = 0;
    for (int i = 0; i < n && cheered < kCheerMost; ++i) {
        const QuirkCensusEntry* e = bw_quirks_entry(list[i]);
        // Those nearer than 0.9 m are skipped. Neither they nor refused starts use up one of the
        // six places, which is why more are asked for than can cheer.
        if (!e || fiveMetres(bw_quirks_flat_distance(e->pos, st.headPosition)) < kCheerNotCloser) continue;
        if (!bw_quirks_start(list[i], kMoveCheer, 0.0f, kQuirkCheer)) continue;
        bw_quirks_cheer_voice(list[i]);
        ++cheered;
    }
    ++st.counters.highFiveCombos;
    bw_quirks_log("high fives: three in a row! %d of your squad cheer", cheered);
}

void countColour(QuirkState& st, const QuirkSettings& s, int colour) {
    QuirkHighFives& f = st.highFives;
    if (!s.easterEggs || (st.skipMask & kSkipEggs) || colour < 0 || colour >= kFiveColours) return;
    f.colourTimes[colour] = st.clock;
    double oldest = st.clock;
    // Slaps at 10, 20, 30, 45 and 65 s, one for each colour, span 55 s and pass. With the last at
    // 71 s the first is 61 s old and the loop returns, keeping the times for a later slap.
    for (double t : f.colourTimes) {
        if (st.clock - t > kColoursWithin) return;
        oldest = std::fmin(oldest, t);
    }
    // -100 lies outside the 60 s window even when the clock is at 0, so every colour must be
    // slapped afresh for another dance.
    for (double& t : f.colourTimes) t = -100.0;
    char reason[96];
    std::snprintf(reason, sizeof reason, "you high-fived every colour in %.0f s", st.clock - oldest);
    bw_quirks_rainbow_egg(reason);
}

void countThree(QuirkState& st) {
    QuirkHighFives& f = st.highFives;
    // A ring of three times, each new slap replacing the oldest. Slaps at 10, 13 and 15.9 s span
    // 5.9 s and set off the cheer; the ring is then cleared, so a fourth at 17 s counts as the
    // first of a new three.
    f.lastThree[f.ringNext] = st.clock;
    f.ringNext = (f.ringNext + 1) % 3;
    for (double t : f.lastThree)
        if (st.clock - t > kThreeWithin) return;
    for (double& t : f.lastThree) t = -100.0;
    cheerThreeInARow(st);
}

void slap(QuirkState& st, const QuirkSettings& s, int hand, QuirkHand& h) {
    const int c = h.leaping;
    const QuirksGame& g = bw_quirks_game();
    // Set first, since leapingStep uses it to slap once per jump and to tell a completed jump from
    // a missed one.
    h.slapped = 1;
    ++st.highFives.slaps;
    ++st.counters.highFives;
    ++st.counters.slapped;
    g.haptic(hand, 0.04f, 180.0f, 1.0f);
    g.playSound(c, kSoundSlap);
    bw_quirks_queue_voice(c, kVoiceSlap, 0.18f);
    const QuirkCensusEntry* e = bw_quirks_entry(c);
    bw_quirks_log("high five! a %s Zibbet slaps your %s hand (%d so far)", e ? bw_quirks_colour_name(e->kind) : "?",
                  kFiveHandNames[hand], st.highFives.slaps);
    // Without an entry the colour is -1, which countColour ignores, while the slap still counts
    // toward three in a row.
    countColour(st, s, e ? e->kind : -1);
    countThree(st);
}

void leapingStep(QuirkState& st, const QuirkSettings& s, int hand, QuirkHand& h) {
    const int c = h.leaping;
    // The jump is over when its move is no longer the current one, whether it finished or was cut
    // off. Cleanup waits for this, so the hand stays busy after the slap until the move ends.
    if (c < 0 || bw_anims_current_move(c) != kMoveHighfive) {
        if (!h.slapped) {
            ++st.counters.highFivesMissed;
            bw_quirks_log("high five: Zibbet %d's jump for your %s hand stopped before the slap", c,
                          kFiveHandNames[hand]);
        }
        // Must come before walkUp is cleared below, or the game would not be told to stop the
        // walk.
        if (h.walkUp) bw_quirks_game().stopWalkUp(hand);
        h.highFiveState = kFiveNone;
        h.highFiveTarget = h.leaping = -1;
        h.walkUp = 0;
        h.nextOfferTime = st.clock + kNextOffer;
        return;
    }
    if (h.slapped) return;
    // An untracked hand leaves the last aim in place; the jump goes on.
    if (h.tracked) bw_anims_aim_at(c, h.palmPoint);
    // Time into the move decides the slap, not the distance between hand and palm.
    if (bw_anims_current_move_elapsed(c) >= float(kSlapAt)) slap(st, s, hand, h);
}

void handStep(QuirkState& st, const QuirkSettings& s, int hand) {
    QuirkHand& h = st.hands[hand];
    // Handled before all else: once the leap has begun, walking, whistling or lowering the hand no
    // longer calls it off here.
    if (h.highFiveState == kFiveLeaping) return leapingStep(st, s, hand, h);
    const bool out = heldOut(st, s, hand);
    h.offered = out ? 1 : 0;
    const bool walkingOrWhistling = st.travelling || st.whistling;
    if (h.highFiveState != kFiveNone) bw_quirks_calm_stare(h.highFiveTarget);
    if (walkingOrWhistling) {
        if (h.highFiveState != kFiveNone) bw_quirks_high_five_off(hand, "you walk or whistle");
        return;
    }
    if (!out && h.highFiveState == kFiveNone) return;
    // After a jump ends, nextOfferTime holds back new offers for 0.8 s, so a hand left out does
    // not start another one straight away.
    if (out && st.clock >= h.nextOfferTime) {
        h.lastOfferSeen = st.clock;
        if (h.highFiveState == kFiveNone) {
            const int c = bw_quirks_five_target(hand, -1);
            if (c < 0) return;
            h.highFiveState = kFiveOffered;
            h.highFiveTarget = c;
            // Both times start now, so the hold is measured from this call even though offeredStep
            // runs right below in the same pass.
            h.offerStart = h.lastPointed = st.clock;
            bw_quirks_calm_stare(c);
            if (st.log) bw_quirks_log("high five: your %s hand is held out to Zibbet %d", kFiveHandNames[hand], c);
        }
    }
    if (h.highFiveState == kFiveOffered)
        offeredStep(st, s, hand, h, out);
    else if (h.highFiveState == kFiveRaised)
        raisedStep(st, hand, h);
}

} // namespace

// Returns the index of the best creature for the hand, or -1 when none qualifies. Pass -1 as
// previous for a fresh search without a favoured creature.
int bw_quirks_five_target(int hand, int previous) {
    if (hand < 0 || hand > 1) return -1;
    const QuirkState& st = bw_quirks_state();
    const QuirkHand& h = st.hands[hand];
    float reach[2];
    if (!flatUnit(st.headPosition, h.palmPoint, reach)) facingUnit(st, reach);
    const float palmFlat = std::hypot(h.palmNormal.x, h.palmNormal.z);
    const float palmDirValue[2] = {palmFlat > 0.0f ? h.palmNormal.x / palmFlat : 0.0f,
                                   palmFlat > 0.0f ? h.palmNormal.z / palmFlat : 0.0f};
    // A palm facing mostly up or down has no useful horizontal direction, so null makes
    // directionTerm rely on the line from head to palm.
    const float* palmDir = palmFlat > kPalmFacesSideways ? palmDirValue : nullptr;
    int best = -1;
    float bestScore = -1e30f;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (!fiveCandidate(st, e, hand)) continue;
        const bool kept = e.index == previous;
        const float slack = kept ? units(kTargetSlack) : 0.0f;
        const float head = headUnits(e), above = h.palmPoint.y - e.pos.y;
        // The palm must be between 30 % of the creature's head height and 0.6 m above its head;
        // the kept target gets 0.1 m more at both ends.
        if (above < 0.3f * head - slack || above > head + units(0.6f) + slack) continue;
        const float d = bw_quirks_flat_distance(h.palmPoint, e.pos);
        // The kept target may be 0.3 m farther away, 2.8 m in all.
        if (d > units(kTargetReach) + 3.0f * slack) continue;
        float term = 0.0f;
        if (!directionTerm(st, h, e, reach, palmDir, slack, kept, d, term)) continue;
        const bool calledHere = st.handCreature[hand] == e.index;
        // A looked-at newcomer 2 m away with term 0.9 scores 3 + 0.9 - 0.8 = 3.1 and beats a
        // previous target at 0.25 m that is not looked at, with 2 + 1 - 0.1 = 2.9.
        const float score = fiveBase(lookedAt(st, e), calledHere, kept) + term - d / units(kTargetReach);
        // Strictly greater, so on a tie the earlier census entry wins.
        if (score > bestScore) {
            bestScore = score;
            best = e.index;
        }
    }
    return best;
}

void bw_quirks_high_fives() {
    QuirkState& st = bw_quirks_state();
    QuirkSettings s{};
    bw_quirks_game().settings(&s);
    // The left hand goes first, so a target it takes in this call is already refused to the right
    // hand.
    for (int hand = 0; hand < 2; ++hand) handStep(st, s, hand);
}
