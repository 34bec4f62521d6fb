// Waves: the detector that tells a hand swinging sideways at the squad from
// a two-arm wave, a dance step or a clap, and the answer to one wave: idle
// Zibbis in front join the squad (Wave to Recruit), and the one looked at,
// the one the hand points at or the nearest in front wave back. Looking at
// one while waving at another plays the small gag of the half wave.
#include <cmath>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

constexpr int kWaveRoleSquad = 1;
constexpr int kWaveRoleIdle = 2;
// A swing counts from this sideways speed (m/s).
constexpr float kWaveSwingSpeed = 0.6f;
constexpr double kSwingWindow = 1.5;
constexpr double kWaveGap = 1.0;
constexpr double kSettleAfter = 0.3;
constexpr double kQuickSettleAfter = 0.12;
constexpr float kLowHand = 0.6f; // metres below the head
constexpr float kHandsApart = 0.3f;
constexpr float kLookAtPalm = 0.6f; // metres
constexpr float kFacingCos = 0.5f;
constexpr float kQuickCheerCos = 0.95105654f; // 18 degrees
constexpr float kWaveFrontCos = 0.34202015f;  // 70 degrees
constexpr float kRecruitMetres = 6.0f;
constexpr float kNearestMetres = 4.0f;
constexpr float kGagDegrees = 9.0f;
constexpr double kAnswerGap = 3.0;
// The give-up window ends 7 s after the half wave, and kQuickFrom is counted from its start, so a
// half wave at 100 s can be cheered up by a single swing from 100.6 s until 107 s.
constexpr double kGiveUpWindow = 7.0;
constexpr double kQuickFrom = 0.6; // seconds after the give-up
constexpr float kWaveFaceDrop = 2.0f;
constexpr int kWaveVoiceHappy = 10288;
constexpr int kWaveVoiceCheer = 10289;
constexpr int kWaveVoiceSigh = 10300;
constexpr int kHandNames = 2;
constexpr const char* kWaveHandNames[kHandNames] = {"left", "right"};

// What one wave led to. record decides whether the 3 s answer gap starts, and it can be true with
// answerer -1, when the only reaction was a half wave.
struct WaveOutcome {
    const char* text;
    int answers;
    int answerer; // recorded as the one that answered; -1 none
    bool record;
};

float waveMetres(float units) { return units / bw_quirks_state().unitsPerMetre; }

bool inCensus(int creature) { return creature >= 0 && creature < kQuirkRecords && bw_quirks_entry(creature); }

void faceOf(const QuirkCensusEntry& e, pcvr::Vec3& out) {
    out.x = e.head.x;
    out.y = e.head.y - kWaveFaceDrop;
    out.z = e.head.z;
}

// The unit direction from the head to a point; false when they meet.
bool fromHead(const QuirkState& st, pcvr::Vec3 point, pcvr::Vec3& out) {
    float l = 0.0f;
    for (int k = 0; k < 3; ++k) {
        out[k] = point[k] - st.headPosition[k];
        l += out[k] * out[k];
    }
    l = std::sqrt(l);
    if (l <= 1e-6f) return false;
    for (int k = 0; k < 3; ++k) out[k] /= l;
    return true;
}

// --- the detector

bool wavePalmLookedAt(const QuirkState& st, const QuirkHand& h) {
    // Tells a player studying their own palm: within 0.6 m of the head and turned to it within 60
    // degrees. Such reversals are not counted as swings.
    const pcvr::Vec3 toHead = st.headPosition - h.palmPoint;
    const float l = pcvr::length(toHead);
    if (waveMetres(l) > kLookAtPalm || l <= 1e-6f) return false;
    return pcvr::dot(h.palmNormal, toHead) / l > kFacingCos;
}

float roomApart(const QuirkHand& a, const QuirkHand& b) {
    const pcvr::Vec3 d = a.roomPosition - b.roomPosition;
    return pcvr::length(d);
}

// Signed speed along the player's right, so a change of sign is a change of swing direction.
float sideways(const QuirkHand& h, const float axis[2]) { return h.velocity.x * axis[0] + h.velocity.z * axis[1]; }

// A reversal that comes from a touch or from the other hand clapping
// against this one is no swing.
bool reversalSpoilt(const QuirkState& st, const QuirkHand& h, const QuirkHand& other, float f, const float axis[2],
                    float headHeight) {
    if (st.clock - h.lastTouchTime < 1.0 || h.touchCandidate >= 0) return true;
    if (!other.tracked) return false;
    const float m = sideways(other, axis);
    const bool otherMoving = std::fabs(m) > 0.5f * std::fabs(f);
    // With either hand above this height, the other spoils the swing only by moving the opposite
    // way, as in a clap. With both lower, any movement over half this hand's speed spoils it. At
    // 1.0 m/s here, -0.6 there spoils both cases, +0.6 only the low one.
    const float high = headHeight - 0.3f;
    if (h.roomPosition.y > high || other.roomPosition.y > high) {
        if (otherMoving && m * f < 0.0f) return true;
    } else if (otherMoving) {
        return true;
    }
    return roomApart(h, other) < kHandsApart;
}

int recentWaveSwings(const QuirkHand& h, double now) {
    // swingTimes is a ring of four written at swingCount % 4, so after the fourth swing all slots
    // are in use and their order no longer matters.
    const int filled = h.swingCount < 4 ? h.swingCount : 4;
    int recent = 0;
    for (int i = 0; i < filled; ++i)
        if (now - h.swingTimes[i] <= kSwingWindow) ++recent;
    return recent;
}

// Stores the wave for settlePending instead of answering at once, since a clap or a two-arm wave
// may show itself a moment later. The swing count restarts, so the same swings cannot make a
// second wave.
void makePendingWave(QuirkState& st, int hand, int gazeTarget, int handTarget, bool quick) {
    QuirkWaves& w = st.waves;
    w.lastWaveEvent = st.clock;
    st.hands[hand].swingCount = 0;
    ++w.waveNumber;
    w.pending = {hand, gazeTarget, handTarget, uint8_t(quick ? 1 : 0)};
    w.isPending = 1;
    w.detectedAt = st.clock;
}

// The creature that gave up on the last wave, looked at while this hand
// swings once: it takes the wave for itself at once.
bool quickCheerFor(QuirkState& st, int hand) {
    const QuirkWaves& w = st.waves;
    const int c = w.gaveUpCreature;
    if (c < 0 || w.isPending || st.clock < w.gaveUpUntil - kGiveUpWindow + kQuickFrom || st.clock >= w.gaveUpUntil)
        return false;
    const QuirkCensusEntry* e = bw_quirks_entry(c);
    if (!e) return false;
    pcvr::Vec3 face, dir;
    faceOf(*e, face);
    // The player must look within 18 degrees of the creature's face, as one swing alone is weak
    // evidence of a wave.
    if (!fromHead(st, face, dir) || pcvr::dot(dir, st.gazeDirection) < kQuickCheerCos) return false;
    makePendingWave(st, hand, c, -1, true);
    return true;
}

void watchHand(QuirkState& st, int hand, const float axis[2], float headHeight) {
    QuirkHand& h = st.hands[hand];
    const QuirkHand& other = st.hands[1 - hand];
    // A hand that closes, is lost or sinks more than 0.6 m below the head starts over; with the
    // head at 1.6 m the limit is 1.0 m.
    if (!h.tracked || !h.open || h.roomPosition.y < headHeight - kLowHand) {
        h.swingDirection = h.swingCount = 0;
        return;
    }
    const float f = sideways(h, axis);
    // Slow moments are passed over without a reset, because the hand slows through zero at each
    // turn of a wave.
    if (std::fabs(f) < kWaveSwingSpeed) return;
    const int d = f > 0.0f ? 1 : -1;
    if (d == h.swingDirection) return;
    if (reversalSpoilt(st, h, other, f, axis, headHeight)) {
        h.swingDirection = h.swingCount = 0;
        return;
    }
    // The first fast movement only sets the direction; reversals are what count. Right, left,
    // right gives counts of 0, 1 and 2, so the wave is made on the third movement if both
    // reversals fall within 1.5 s.
    if (h.swingDirection != 0 && !wavePalmLookedAt(st, h)) {
        h.swingTimes[h.swingCount % 4] = st.clock;
        ++h.swingCount;
        // This also keeps the petting tracker off the hand for 0.8 s, dropping any touch it was
        // about to send.
        h.lastWaveTime = st.clock;
    }
    h.swingDirection = d;
    if (h.swingCount <= 0 || quickCheerFor(st, hand)) return;
    if (h.swingCount < 2 || recentWaveSwings(h, st.clock) < 2 || st.clock - st.waves.lastWaveEvent < kWaveGap) return;
    // The targets are picked now, while the player is still waving, since eyes and hand may move
    // on before the wave settles.
    const int gaze = bw_quirks_gaze_pick();
    makePendingWave(st, hand, gaze, bw_quirks_hand_pick(hand), false);
    if (gaze >= 0) bw_quirks_calm_stare(gaze);
}

// A pending wave, once it waited long enough: claimed by a two-arm wave, a
// Tambrel step or a clap, or answered.
void settlePending(QuirkState& st, float headHeight) {
    QuirkWaves& w = st.waves;
    if (!w.isPending) return;
    if (st.clock < w.detectedAt + (w.pending.quickCheer ? kQuickSettleAfter : kSettleAfter)) return;
    // Cleared before the checks, so a wave claimed by another gesture is used up just like an
    // answered one.
    w.isPending = 0;
    const QuirkHand& l = st.hands[0];
    const QuirkHand& r = st.hands[1];
    const bool bothUp =
        l.tracked && r.tracked && l.roomPosition.y > headHeight + 0.05f && r.roomPosition.y > headHeight + 0.05f;
    if (bothUp || st.clock - st.armsUp.lastArmsCheer < 1.0) {
        bw_quirks_log("wave #%d: part of a two-arm wave", w.waveNumber);
    } else if ((st.tambrel.partyOn || st.tambrel.swingCount > 0) && st.clock - st.tambrel.lastSwingTime < 1.0) {
        bw_quirks_log("wave #%d: part of a Tambrel", w.waveNumber);
    } else if (std::fabs(st.claps.lastClapTime - w.detectedAt) <= 1.0 || st.clock - st.claps.lastClapTime < 0.5) {
        // The clap may fall up to a second before or after the detection, so one made during the
        // settling wait also claims the wave.
        bw_quirks_log("wave #%d: hands clapping, not a wave", w.waveNumber);
    } else {
        bw_quirks_wave_answer(w.pending);
    }
}

// --- the answer

struct Recruits {
    int joined, idle;
};

Recruits recruitInFront(QuirkState& st) {
    Recruits out{0, 0};
    const float reach = kRecruitMetres * st.unitsPerMetre;
    for (int i = 0; i < st.censusCount; ++i) {
        const QuirkCensusEntry& e = st.census[i];
        if (e.role != kWaveRoleIdle) continue;
        const float dx = e.pos.x - st.headPosition.x, dz = e.pos.z - st.headPosition.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d > reach) continue;
        // Counted before the direction test, so the logged idle number includes creatures behind
        // the player who were not called.
        ++out.idle;
        // Within 70 degrees of the facing direction. Closer than a millimetre the test is skipped,
        // as there is no direction to divide by.
        if (d > 0.001f * st.unitsPerMetre && (dx * st.facing.x + dz * st.facing.z) / d < kWaveFrontCos) continue;
        const int c = e.index;
        bw_quirks_end(c, "called by a wave");
        // Without a recruit function nobody joins, yet the idle ones are still counted.
        if (!bw_quirks_game().recruit || !bw_quirks_game().recruit(c)) continue;
        // Only the first two to join speak, however many come.
        if (out.joined < 2) bw_quirks_queue_voice(c, kWaveVoiceHappy, 0.2f * bw_quirks_uniform());
        ++out.joined;
    }
    st.waves.recruitedTotal += out.joined;
    st.counters.joined += out.joined;
    return out;
}

// The angle in degrees between two creatures' faces as the head sees them.
float facesApart(const QuirkState& st, const QuirkCensusEntry& a, const QuirkCensusEntry& b) {
    pcvr::Vec3 fa, fb, da, db;
    faceOf(a, fa);
    faceOf(b, fb);
    // No direction counts as far apart, so the faces are not taken for one target.
    if (!fromHead(st, fa, da) || !fromHead(st, fb, db)) return 180.0f;
    // Rounding can push the dot product just past 1, where acos gives no number.
    const float c = std::fmax(-1.0f, std::fmin(1.0f, pcvr::dot(da, db)));
    return std::acos(c) * 180.0f / 3.14159265f;
}

WaveOutcome nearestInFront(QuirkState& st) {
    int list[3];
    const int n = bw_quirks_nearest(list, 3, st.headPosition.x, st.headPosition.z, kNearestMetres * st.unitsPerMetre,
                                    &st.facing, kWaveFrontCos, true, true);
    WaveOutcome o{"nobody", 0, -1, false};
    // Up to three are asked, and the first that manages to wave becomes the recorded answerer.
    for (int i = 0; i < n; ++i) {
        if (!bw_quirks_wave_back(list[i], "the nearest in front")) continue;
        if (o.answers == 0) o.answerer = list[i];
        ++o.answers;
    }
    if (o.answers > 0) {
        o = {"the nearest in front", o.answers, o.answerer, true};
        st.counters.answersNearest += o.answers;
    }
    return o;
}

WaveOutcome gazeAlone(QuirkState& st, int gaze, bool waved) {
    // Not recorded, so a failed answer does not hold back the next wave for 3 s.
    if (!waved) return {"the one you look at cannot answer just now", 0, -1, false};
    ++st.counters.answersGaze;
    return {"the one you look at", 1, gaze, true};
}

// The one pointed at starts to wave too, then gives up: it was not meant.
bool halfWave(QuirkState& st, int creature) {
    QuirkRecord& r = st.records[creature];
    if (st.clock < r.cooldownUntil) return false;
    bool started = false;
    {
        // The inner block limits the relaxed rules to the start call; what follows runs under the
        // usual ones.
        const QuirkRelaxScope relax(kRelaxUnderHand);
        started = bw_quirks_start(creature, kMoveHalfwave, 0.0f, kQuirkHalfWave);
    }
    if (!started) return false;
    bw_anims_look_at(creature, st.headPosition);
    r.savedCooldown = r.cooldownUntil;
    r.cooldownUntil = st.clock + 4.0;
    bw_quirks_calm_stare(creature);
    bw_quirks_queue_voice(creature, kWaveVoiceHappy, 0.12f);
    bw_quirks_queue_voice(creature, kWaveVoiceSigh, 1.2f);
    // Opens the window in which a wave meant for this creature cheers it up, read by quickCheerFor
    // and followGaveUp.
    st.waves.gaveUpCreature = creature;
    st.waves.gaveUpUntil = st.clock + kGiveUpWindow;
    ++st.counters.halfWaves;
    return true;
}

WaveOutcome answerByGaze(QuirkState& st, int gaze, int handTarget) {
    const bool waved = bw_quirks_wave_back(gaze, "you look at it");
    if (handTarget < 0 || handTarget == gaze) return gazeAlone(st, gaze, waved);
    // Faces less than 9 degrees apart as seen from the head are too close to tell looking from
    // pointing, so only the looked-at one answers.
    if (facesApart(st, *bw_quirks_entry(gaze), *bw_quirks_entry(handTarget)) < kGagDegrees)
        return gazeAlone(st, gaze, waved);
    if (!halfWave(st, handTarget)) return gazeAlone(st, gaze, waved);
    bw_quirks_log("wave: you look at Zibbet %d and wave at Zibbet %d: it starts to wave too, then gives up", gaze,
                  handTarget);
    // The half wave is recorded even when the looked-at creature could not wave: one answer, no
    // answerer, and the 3 s gap still starts.
    if (waved) ++st.counters.answersGaze;
    return {"the one you look at waves; the one your hand points at half waves and gives up", waved ? 2 : 1,
            waved ? gaze : -1, true};
}

// Gaze goes before hand, and hand before nearest. A chosen creature that cannot answer ends the
// search; the nearest are asked only when there was no target at all.
WaveOutcome chooseAnswer(QuirkState& st, int gaze, int handTarget) {
    if (gaze >= 0) return answerByGaze(st, gaze, handTarget);
    if (handTarget < 0) return nearestInFront(st);
    if (!bw_quirks_wave_back(handTarget, "your hand waves at it"))
        return {"the one your hand waves at cannot answer just now", 0, -1, false};
    ++st.counters.answersHand;
    return {"the one your hand waves at", 1, handTarget, true};
}

// The creature that gave up on the last wave: a wave meant for it cheers it
// up; another one waits the usual gap. False when the answer goes on.
bool followGaveUp(QuirkState& st, const QuirkWaveEvent& wave, int gaze, bool quirksOn, WaveOutcome& out) {
    const QuirkWaves& w = st.waves;
    const int c = w.gaveUpCreature;
    if (!inCensus(c) || st.clock >= w.gaveUpUntil || !quirksOn) return false;
    // A wave for someone else waits out the 3 s gap that the half wave started, then goes on to a
    // normal answer.
    if (!wave.quickCheer && gaze != c) {
        if (st.clock - w.lastAnswerTime >= kAnswerGap) return false;
        out = {"an answer came less than 3 s ago", 0, -1, false};
        return true;
    }
    if (!bw_quirks_cheer_up(c)) return false;
    out = {"the one that gave up cheers up", 1, c, true};
    return true;
}

WaveOutcome answerWave(QuirkState& st, const QuirkWaveEvent& wave, bool quirksOn) {
    // The creature picked at detection may have left the census by now, in which case a new one is
    // picked.
    const int gaze = inCensus(wave.gazeTarget) ? wave.gazeTarget : bw_quirks_gaze_pick();
    const int handTarget = inCensus(wave.handTarget) ? wave.handTarget : bw_quirks_hand_pick(wave.hand);
    WaveOutcome o{"nobody", 0, -1, false};
    // Comes before the gap test on purpose: a half wave at 100 s is recorded as an answer, so a
    // wave back at it at 101 s would otherwise be refused.
    if (followGaveUp(st, wave, gaze, quirksOn, o)) return o;
    if (st.clock - st.waves.lastAnswerTime < kAnswerGap) return {"an answer came less than 3 s ago", 0, -1, false};
    if (!quirksOn) return o;
    return chooseAnswer(st, gaze, handTarget);
}

void recordAnswer(QuirkState& st, const WaveOutcome& o) {
    if (!o.record) return;
    st.waves.lastAnswerTime = st.clock;
    st.waves.waveAnswerer = o.answerer;
    if (o.answerer >= 0) st.records[o.answerer].answeredWave = 1;
}

} // namespace

void bw_quirks_forget_waves() {
    QuirkWaves& w = bw_quirks_state().waves;
    const int number = w.waveNumber, recruited = w.recruitedTotal;
    w = {};
    w.waveNumber = number;
    w.recruitedTotal = recruited;
    // Times of -10 put both the 1 s and 3 s gaps in the past even with the clock at zero, and -1
    // means no creature because 0 is a valid index.
    w.lastWaveEvent = w.lastAnswerTime = -10.0;
    w.waveAnswerer = w.gaveUpCreature = -1;
    w.gaveUpUntil = -1.0;
}

void bw_quirks_wave_watch(const QuirkVrFrame& frame) {
    QuirkState& st = bw_quirks_state();
    const float headHeight = frame.headRoom.y;
    // Settled before the early returns, so a wave already made is still resolved when the player
    // starts to whistle or travel.
    settlePending(st, headHeight);
    if ((st.skipMask & kSkipWave) || st.travelling || st.whistling) return;
    // The right direction is flattened to the floor and made unit length again, so a tilted head
    // does not weaken the measured swing speed.
    float axis[2] = {frame.roomRight.x, frame.roomRight.z};
    const float l = std::hypot(axis[0], axis[1]);
    if (l <= 1e-6f) return;
    axis[0] /= l;
    axis[1] /= l;
    for (int hand = 0; hand < 2; ++hand) watchHand(st, hand, axis, headHeight);
}

void bw_quirks_wave_answer(const QuirkWaveEvent& wave) {
    QuirkState& st = bw_quirks_state();
    const QuirksGame& g = bw_quirks_game();
    QuirkSettings s{};
    g.settings(&s);
    // Any value but 0 becomes 1, which keeps the index within the two hand names.
    const int hand = wave.hand == 0 ? 0 : 1;
    // Recruiting runs before the answer because it ends what each called creature is doing;
    // afterwards it could cut off a wave back just begun. It does not depend on the answer gap.
    const Recruits recruits = s.waveRecruit && st.statusValid && st.censusCount > 0 ? recruitInFront(st) : Recruits{};
    const WaveOutcome o = answerWave(st, wave, s.quirks);
    recordAnswer(st, o);
    ++st.counters.waves;
    g.haptic(hand, 0.05f, 140.0f, 0.2f);
    if (recruits.joined > 0) g.haptic(hand, 0.12f, 90.0f, 0.45f);
    bw_quirks_log("wave #%d (%s hand): %d idle Zibbet join your squad (%d idle within %.0f m)%s; %d answer (%s)",
                  st.waves.waveNumber, kWaveHandNames[hand], recruits.joined, recruits.idle, double(kRecruitMetres),
                  s.waveRecruit ? "" : " (Wave to Recruit is off)", o.answers, o.text);
}

bool bw_quirks_wave_back(int creature, const char* reason) {
    QuirkState& st = bw_quirks_state();
    if (!inCensus(creature)) return false;
    QuirkRecord& r = st.records[creature];
    if (st.clock < r.cooldownUntil) return false;
    bool started = false;
    {
        const QuirkRelaxScope relax(kRelaxUnderHand);
        started = bw_quirks_start(creature, kMoveWave, 2.5f, kQuirkWaveBack);
    }
    if (!started) return false;
    bw_anims_look_at(creature, st.headPosition);
    // The cooldown is saved before the 3 s one replaces it, and only after a successful start, so
    // a refused wave back leaves the record as it was.
    r.savedCooldown = r.cooldownUntil;
    r.cooldownUntil = st.clock + 3.0;
    bw_quirks_calm_stare(creature);
    const float u = bw_quirks_uniform();
    const int sound = bw_quirks_uniform() < 0.5f ? kWaveVoiceCheer : kWaveVoiceHappy;
    bw_quirks_queue_voice(creature, sound, 0.05f + 0.2f * u);
    ++st.counters.answers;
    if (st.log) bw_quirks_log("wave: Zibbet %d waves back (%s)", creature, reason ? reason : "");
    return true;
}

// Unlike bw_quirks_wave_back, this does not test the cooldown: the half wave has just set one of 4
// s, which would cover more than half of the window for cheering up.
bool bw_quirks_cheer_up(int creature) {
    QuirkState& st = bw_quirks_state();
    if (!inCensus(creature)) return false;
    bool started = false;
    {
        const QuirkRelaxScope relax(kRelaxUnderHand | kRelaxClose);
        started = bw_quirks_start(creature, kMoveCheerup, 0.0f, kQuirkCheerUp);
    }
    if (!started) return false;
    QuirkRecord& r = st.records[creature];
    bw_anims_look_at(creature, st.headPosition);
    r.savedCooldown = r.cooldownUntil;
    r.cooldownUntil = st.clock + 3.0;
    bw_quirks_calm_stare(creature);
    bw_quirks_queue_voice(creature, kWaveVoiceHappy, 0.02f);
    bw_quirks_queue_voice(creature, kWaveVoiceCheer, 0.45f);
    ++st.counters.cheeredUp;
    bw_quirks_log(
        "wave: Zibbet %d, which gave up on your last wave, sees this one is for it: it cheers up and waves "
        "back",
        creature);
    return true;
}
