// A hand's touch on a creature's head: the petting it belongs to, the buzz
// in the touching hand, the creature's voice style and happy sound, its
// running quirk giving way, the "content" pose and the touch answer.
#include <cstdint>

#include "pc_port/quirks/anims/anims.h"
#include "pc_port/quirks/anims/moves.h"
#include "pc_port/quirks/core/quirk_state.h"

namespace {

// Touches further apart than this begin a new petting.
constexpr double kPettingGap = 1.5;
// Sounds of a petted creature: a purr-like coo and a happy chirp.
constexpr uint32_t kPetCoo = 10306;
constexpr uint32_t kPetChirp = 10290;

float squaredDistance(pcvr::Vec3 a, pcvr::Vec3 b) {
    const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
    return x * x + y * y + z * z;
}

// The hand the touch names, else the tracked one, else the nearer palm.
int touchingHand(const QuirkState& st, const QuirkTouch& touch) {
    if (touch.hand == 0 || touch.hand == 1) return touch.hand;
    const QuirkHand& left = st.hands[0];
    const QuirkHand& right = st.hands[1];
    if (!right.tracked) return 0;
    if (!left.tracked) return 1;
    return squaredDistance(right.palmPoint, touch.point) < squaredDistance(left.palmPoint, touch.point) ? 1 : 0;
}

// Chosen on the first touch and kept: which of the two sounds it favours.
int voiceStyleOf(int creature, uint32_t randomState) {
    const uint32_t n = ((uint32_t(creature) * 0x9E3779B1u) ^ (randomState & 0xFFFF0000u)) >> 7;
    const uint32_t roll = n % 100u;
    if (roll < 40) return 0;
    if (roll < 65) return 1;
    if (roll < 85) return 2;
    return 3;
}

uint32_t petSound(int style) {
    if (style == 1) return kPetCoo;
    if (style >= 2) return kPetChirp;
    return bw_quirks_uniform() < 0.35f ? kPetCoo : kPetChirp;
}

// Counters and record; true when this touch began a new petting.
bool countTouch(QuirkState& st, const QuirkTouch& touch, int hand, QuirkRecord& r) {
    ++(touch.kind == kTouchStroke ? st.counters.contactStrokes : st.counters.pats);
    const bool newPetting = st.clock - r.lastTouchTime > kPettingGap;
    if (newPetting) {
        ++st.counters.pettings;
        r.touches = 0;
        r.firstTouchTime = st.clock;
    }
    ++st.counters.strokes;
    r.lastTouchHand = hand;
    r.stareTime = 0.0f;
    r.lastTouchTime = st.clock;
    r.touches += 1;
    if (r.cooldownUntil < st.clock + 8.0) r.cooldownUntil = st.clock + 8.0;
    if (r.nextAnticTime < st.clock + 8.0) r.nextAnticTime = st.clock + 8.0;
    if (r.petVoiceStyle < 0) r.petVoiceStyle = voiceStyleOf(touch.creature, st.randomState);
    return newPetting;
}

// A creature the captain holds only sounds; true when it was that one.
bool answerHeld(QuirkState& st, const QuirkTouch& touch, QuirkRecord& r, bool maySound) {
    if (!touch.held) return false;
    ++st.counters.petHeld;
    if (!maySound) return true;
    const uint32_t sound = petSound(r.petVoiceStyle);
    if (bw_quirks_game().playSound(touch.creature, sound)) {
        ++st.counters.happySounds;
        r.nextPetSoundTime = st.clock + 0.9 + 0.5 * double(bw_quirks_uniform());
    }
    return true;
}

// The running quirk gives way; false when the lucky twirl keeps it.
bool runningQuirkGivesWay(int creature, QuirkRecord& r) {
    const QuirkState& st = bw_quirks_state();
    if (r.kind == kQuirkNone || r.kind == kQuirkPetted) return true;
    if (r.kind == kQuirkDoze) {
        bw_anims_finish(creature, 0.3f);
        r.kind = kQuirkNone;
        r.move = 0;
        return true;
    }
    if (r.kind == kQuirkLuckyTwirl && r.endTime > st.clock) return false;
    bw_quirks_end(creature, "petted");
    return true;
}

void startContent(QuirkState& st, int creature, bool content) {
    st.allowWhilePetted = 1;
    const bool started = bw_quirks_start(creature, kMoveContent, content ? 3.2f : 2.4f, kQuirkPetted);
    st.allowWhilePetted = 0;
    if (started) bw_anims_look_at(creature, st.headPosition);
}

void buzz(int hand, bool content) {
    const QuirksGame& game = bw_quirks_game();
    if (!game.haptic) return;
    if (content)
        game.haptic(hand, 0.18f, 45.0f, 0.35f);
    else
        game.haptic(hand, 0.08f, 55.0f, 0.3f);
}

} // namespace

void bw_quirks_touch(const QuirkTouch& touch) {
    QuirkState& st = bw_quirks_state();
    if (touch.creature < 0 || touch.creature >= kQuirkRecords) return;
    const int hand = touchingHand(st, touch);
    st.hands[hand].lastTouchTime = st.clock;
    QuirkRecord& r = st.records[touch.creature];
    const bool newPetting = countTouch(st, touch, hand, r);
    const bool content = r.touches > 2 && st.clock - r.firstTouchTime >= kPettingGap;
    buzz(hand, content);
    const bool maySound = newPetting || st.clock >= r.nextPetSoundTime;
    if (answerHeld(st, touch, r, maySound)) return;
    const QuirkCensusEntry* e = bw_quirks_entry(touch.creature);
    if (!e || !runningQuirkGivesWay(touch.creature, r)) return;
    if (bw_quirks_look_up(touch.creature, 3.0f)) r.gazeLook = 0;
    startContent(st, touch.creature, content);
    const bool answered =
        bw_anims_answer_touch(touch.creature, touch.direction, newPetting ? int(kTouchFirst) : touch.kind);
    if (maySound) {
        if (bw_quirks_game().playSound(touch.creature, petSound(r.petVoiceStyle))) {
            ++st.counters.happySounds;
            r.nextSoundTime = st.clock + 0.6;
        }
        r.nextPetSoundTime = st.clock + 0.9 + 0.5 * double(bw_quirks_uniform());
    }
    if (st.log)
        bw_quirks_log("pet: a %s Zibbet %d %s (%s hand, touch %d%s%s%s)", bw_quirks_colour_name(e->kind),
                      touch.creature, touch.kind == kTouchStroke ? "stroked" : "patted", hand == 1 ? "right" : "left",
                      r.touches, content ? ", content" : "", maySound ? ", a happy sound" : "",
                      answered ? "" : ", no visible answer (it may not pose now)");
}
