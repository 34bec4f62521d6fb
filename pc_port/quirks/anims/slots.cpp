// The animation slots: which Zibbis the layer has borrowed, the moves each
// plays, the rules by which a Zibbi is refused, softly stopped or cut when
// the game needs it, and the per-frame update that advances them all.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/quirks/anims/anims_state.h"

using namespace bwanim;

namespace {

// Only state() and bw_anims_reset_for_test name this instance. A zeroed slotIndex would send each
// index to slot 0, so no lookup may come before ready() has filled it with -1.
State g_animsState;

// Upper limit in seconds for a fade-out once the game or bw_anims_stop_all wants the creature back
// quickly.
constexpr float kSoftFade = 0.15f;
constexpr const char* kHoldSuffix = " (and its waiting pose under the hand)";

// Guards each use of an index from outside as a subscript of slotIndex.
bool validIndex(int index) { return index >= 0 && index < kBwAnimIndexes; }

// Mixes identity and index with wrapping unsigned arithmetic and keeps 16 bits, so the result is 0
// to 65535. The same pair gives the same value, so a creature that loses its slot and gets one
// again keeps its random number.
uint32_t slotRandomHash(uint32_t identity, int index) {
    const uint32_t h = identity ^ (uint32_t(index) * 0x9e3779b1u);
    const uint32_t m = ((h >> 13) ^ h) * 0x5bd1e995u;
    return (m >> 8) & 0xffffu;
}

// The integer value of a switch as atoi reads it; unset gives the fallback.
int intSwitch(const char* name, int fallback) {
    const char* v = std::getenv(name);
    // Text without a leading number counts as 0, not as the fallback.
    return v ? std::atoi(v) : fallback;
}

void readSwitches(State& st) {
    const char* anims = std::getenv("ZIBBET_VR_ANIMS");
    // Just the exact texts "off" and "0" switch the layer off; "OFF" or an empty value leaves it
    // on.
    st.off = anims && (std::strcmp(anims, "off") == 0 || std::strcmp(anims, "0") == 0);
    st.logFlag = intSwitch("ZIBBET_VR_QUIRKS_LOG", 0) > 1;
    // The layer's own log switch wins in both directions: set to 0 it silences the log even when
    // the general switch is 2.
    if (std::getenv("ZIBBET_VR_ANIMS_LOG")) st.logFlag = intSwitch("ZIBBET_VR_ANIMS_LOG", 0) > 0;
    readPosingSwitches();
    if (st.off) {
        std::printf("[VR anims] t=%.2f %s\n", st.frameTime, "off (ZIBBET_VR_ANIMS=off): no Zibbet is ever posed");
        std::fflush(stdout);
    }
}

// Searches from the back because addEntry appends, so the last match is the youngest. A negative
// stopClock means playing; zero or more means fading out. Returns -1 when nothing plays.
int newestPlaying(const BwAnimSlot& s) {
    for (int i = s.entryCount - 1; i >= 0; --i)
        if (s.entries[i].stopClock < 0.0f) return i;
    return -1;
}

// Every playing entry starts its fade-out; true when one did.
bool stopPlaying(BwAnimSlot& s) {
    bool any = false;
    for (int i = 0; i < s.entryCount; ++i) {
        // An entry already fading keeps its clock, so repeated stops neither restart its fade nor
        // count as a new stop.
        if (s.entries[i].stopClock >= 0.0f) continue;
        s.entries[i].stopClock = 0.0f;
        any = true;
    }
    return any;
}

// Takes the smaller of the present fade and kSoftFade, for entries already fading too: 0.6 s
// becomes 0.15 s, while 0.1 s stays 0.1 s.
void shortenFades(BwAnimSlot& s) {
    for (int i = 0; i < s.entryCount; ++i) s.entries[i].fadeOutOverride = std::fmin(fadeOutOf(s.entries[i]), kSoftFade);
}

// Ends the hold at once when the hand hovered lately; true when it did.
bool endRecentHold(BwAnimSlot& s) {
    if (s.holdClock >= kHoldRecent) return false;
    // Only the clock and the petting time are ended here. holdWeight is left alone, and
    // slotIsEmpty keeps the slot until that weight has reached zero.
    s.holdClock = kHoldIdle;
    s.pettedLeft = 0.0f;
    return true;
}

// The stop is counted even when logging is off, so the counters line doesn't depend on the log
// switch.
void logStops(const BwAnimSlot& s, const char* reason, const char* suffix) {
    ++state().softStops;
    if (state().logFlag)
        bw_anims_log("Zibbet %d (%s) stops: %s%s", s.creature, colourName(s.status.colour), reason, suffix);
}

// Entries are kept from oldest to newest, which newestPlaying relies on. When the list is full the
// oldest is dropped at once without a fade, and all others move down one place, so references into
// the list then point at a different entry.
void addEntry(BwAnimSlot& s, const BwAnimEntry& e) {
    if (s.entryCount == kBwAnimEntries) {
        std::memmove(&s.entries[0], &s.entries[1], sizeof(BwAnimEntry) * (kBwAnimEntries - 1));
        --s.entryCount;
    }
    s.entries[s.entryCount++] = e;
}

// Counts each refusal but logs at most one line a second. Refusals at 10.0, 10.2, 10.5 and 11.1 s
// give a line at 10.0 for one move and a line at 11.1 for three.
void reportRefusal(State& st, int index, int move, const char* reason) {
    ++st.refusals;
    st.lastRefusal = reason;
    st.lastRefusedIndex = index;
    st.lastRefusedMove = move;
    if (st.refusalReported && st.frameTime - st.lastRefusalReport < 1.0) return;
    bw_anims_log("refused %d move(s) in the last second; last: Zibbet %d %s, %s", st.refusals, index,
                 bw_anims_move_name(move), reason);
    st.refusals = 0;
    st.lastRefusalReport = st.frameTime;
    st.refusalReported = true;
}

void advanceEntries(BwAnimSlot& s, float dt) {
    for (int i = 0; i < s.entryCount;) {
        BwAnimEntry& e = s.entries[i];
        e.elapsed += dt;
        if (e.stopClock < 0.0f) {
            // Setting the clock to zero lets the fade-out below begin in this same step, so a move
            // that ends loses no frame at full weight.
            if (e.length <= e.elapsed) {
                e.stopClock = 0.0f;
            } else {
                const float in = bw_anims_move_fade_in(e.move);
                // A fade-in of zero means full weight at once and also keeps the division away
                // from zero.
                e.fade = in > 0.0f ? std::fmin(e.fade + dt / in, 1.0f) : 1.0f;
            }
        }
        if (e.stopClock >= 0.0f) {
            e.stopClock += dt;
            const float out = fadeOutOf(e);
            // Fades fall at a fixed rate of 1/out per second, not from wherever they began. With a
            // fade-out of 0.5 s, an entry at weight 0.4 is gone after 0.2 s; bw_anims_finish
            // computes its answer the same way.
            e.fade = out > 0.0f ? std::fmax(e.fade - dt / out, 0.0f) : 0.0f;
            if (e.fade <= 0.0f) {
                // The next entry slides into position i, so the loop continues without raising i;
                // otherwise that entry would miss this step. The reference e must not be used
                // after the move.
                std::memmove(&s.entries[i], &s.entries[i + 1], sizeof(BwAnimEntry) * size_t(s.entryCount - i - 1));
                --s.entryCount;
                continue;
            }
        }
        ++i;
    }
}

// The game uses the creature lightly: everything fades out fast, the slot stays.
void softStopForGame(BwAnimSlot& s) {
    // At level 0 the watch may run on through light use; at other levels it ends with the moves.
    if (s.status.level != 0) s.watchLeft = 0.0f;
    s.touchClock = -1.0f;
    const bool stopped = stopPlaying(s);
    shortenFades(s);
    s.softStop = 1;
    if (s.holdLeft > 0.0f) s.holdLeft = 0.0f;
    const bool held = endRecentHold(s);
    // This runs on each frame of light use, but stopPlaying and endRecentHold report only what
    // they ended just now, so a lasting use is logged and counted once.
    if (stopped || held) logStops(s, s.status.reason ? s.status.reason : "", held ? kHoldSuffix : "");
}

// Gentler than softStopForGame: entries keep their own fade-out times and a recent hover hold is
// left alone. The watch also survives while noticeOn() holds.
void stopForQuirksOff(BwAnimSlot& s) {
    if (!game().noticeOn()) s.watchLeft = 0.0f;
    s.touchClock = -1.0f;
    const bool stopped = stopPlaying(s);
    if (s.holdLeft > 0.0f) s.holdLeft = 0.0f;
    if (stopped) logStops(s, "Zibbet Quirks off", "");
}

// Besides the timers this waits for the weights to reach zero, because freeSlot restores the pose
// at once and would cut off an unfinished fade. bw_anims_is_busy tests the opposite of the same
// conditions; change both together.
bool slotIsEmpty(const BwAnimSlot& s) {
    return s.entryCount == 0 && s.holdClock >= kHoldRecent && s.holdLeft <= 0.0f && s.holdWeight <= 0.0f &&
           s.touchClock < 0.0f && s.faceAmt <= 0.0f && s.watchLeft <= 0.0f && s.watchWeight <= 0.0f;
}

// The cut reason for a slot this frame, or null when it stays.
const char* cutReason(const BwAnimSlot& s, bool known, const BwAnimStatus& status) {
    // The order matters: status may only be read once the creature is known, so "gone" has to be
    // settled before busy and identity are looked at.
    if (!state().inPlay) return "not in play";
    if (!known) return "gone";
    if (status.busy == BwAnimStatus::kNeeded)
        return status.reason && status.reason[0] ? status.reason : "the game needs it";
    if (status.identity != s.identity) return "another Zibbet in its slot";
    return nullptr;
}

// Steps a to h for the slot at position i; false when it was freed.
bool updateSlot(int i, float dt) {
    State& st = state();
    BwAnimSlot& s = st.slots[i];
    BwAnimStatus status{};
    const bool known = game().status(s.creature, &status);
    if (const char* reason = cutReason(s, known, status)) {
        if (st.logFlag) bw_anims_log("Zibbet %d (%s) cut: %s", s.creature, colourName(s.status.colour), reason);
        // freeSlot moves the last slot into position i, so s may now belong to another creature.
        // The caller must visit i again instead of going on.
        freeSlot(i);
        return false;
    }
    // Stored only after the cut test, so the cut line above still names the colour the slot had
    // before a new identity appeared.
    s.status = status;
    if (status.busy == BwAnimStatus::kLightly)
        softStopForGame(s);
    else if (!game().quirksOn())
        stopForQuirksOff(s);
    // Clocks advance before the test for emptiness, so a slot whose last fade ends in this frame
    // is freed now and not evaluated once more.
    advanceEntries(s, dt);
    advanceAttention(s, dt);
    if (slotIsEmpty(s)) {
        freeSlot(i);
        return false;
    }
    if (bw_anims_evaluate_slot(s)) ++st.drawn;
    return true;
}

} // namespace

namespace bwanim {

// The slot of the creature for its current identity, taken when needed.
BwAnimSlot* takeSlot(int index, const BwAnimStatus& status) {
    State& st = state();
    const int s = st.slotIndex[index];
    // An index alone doesn't name a creature: with a new identity the old slot is freed and a
    // fresh one set up, so no move passes from one to the other.
    if (s >= 0 && st.slots[s].identity == status.identity) {
        st.slots[s].status = status;
        return &st.slots[s];
    }
    if (s >= 0) freeSlot(s);
    // A full table gives null; no running slot is pushed out for a newcomer.
    if (st.slotCount >= kBwAnimSlots) return nullptr;
    BwAnimSlot& slot = st.slots[st.slotCount];
    resetSlot(slot);
    slot.creature = index;
    slot.identity = status.identity;
    // Maps the hash onto 0 to 1, both ends included.
    slot.random = float(slotRandomHash(status.identity, index)) / 65535.0f;
    // Slots 0 to slotCount - 1 are in use without gaps, and slotIndex points back at them. Both
    // are changed here and in freeSlot and must stay in step.
    st.slotIndex[index] = int16_t(st.slotCount);
    ++st.slotCount;
    slot.status = status;
    return &slot;
}

State& state() { return g_animsState; }

// Sets things up on the first call, whichever entry point makes it, and afterwards only answers
// whether the layer is on. The switches are therefore read once, until bw_anims_reset_for_test
// clears the flag.
bool ready() {
    State& st = state();
    if (!st.initialised) {
        st.initialised = true;
        for (int16_t& s : st.slotIndex) s = -1;
        readSwitches(st);
    }
    return !st.off;
}

const BwAnimsGame& game() {
    State& st = state();
    // Without a link set by a test, the default one is taken on first use and kept.
    if (!st.game) st.game = &bw_anims_game_default();
    return *st.game;
}

// The pointer holds only until the next freeSlot, which may move another creature into that place.
// Null for a bad index, for no slot, and before ready() has run.
BwAnimSlot* slotOf(int index) {
    if (!validIndex(index) || !state().initialised) return nullptr;
    const int s = state().slotIndex[index];
    return s >= 0 ? &state().slots[s] : nullptr;
}

// All zeros is not an idle slot: a zero stopClock means fading, a zero touchClock a touch under
// way and a zero holdClock a hand hovering just now. Those fields get their idle values after the
// memset.
void resetSlot(BwAnimSlot& slot) {
    std::memset(static_cast<void*>(&slot), 0, sizeof slot);
    slot.creature = -1;
    for (BwAnimEntry& e : slot.entries) e.stopClock = -1.0f;
    bw_anims_pose_clear(slot.pose);
    slot.touchClock = -1.0f;
    slot.holdClock = kHoldIdle;
    slot.testView = -1;
}

void freeSlot(int s) {
    State& st = state();
    if (s < 0 || s >= st.slotCount) return;
    // The restore needs the slot's contents, so it comes before the last slot is copied over them.
    bw_anims_restore_slot(st.slots[s]);
    const int creature = st.slots[s].creature;
    if (validIndex(creature)) st.slotIndex[creature] = -1;
    --st.slotCount;
    const int last = st.slotCount;
    // Closes the gap with the last slot. With slots 0, 1 and 2 in use, freeing 0 copies slot 2 to
    // 0, points its creature's slotIndex at 0 and resets slot 2.
    if (s != last) {
        std::memcpy(&st.slots[s], &st.slots[last], sizeof(BwAnimSlot));
        if (validIndex(st.slots[s].creature)) st.slotIndex[st.slots[s].creature] = int16_t(s);
    }
    resetSlot(st.slots[last]);
}

const char* colourName(int colour) {
    static constexpr const char* kNames[] = {"blue", "red", "yellow", "purple", "white", "gloamlet", "carrot"};
    return colour >= 0 && colour < 7 ? kNames[colour] : "?";
}

// An override of zero means none, so the move's own fade-out applies.
float fadeOutOf(const BwAnimEntry& e) {
    return e.fadeOutOverride > 0.0f ? e.fadeOutOverride : bw_anims_move_fade_out(e.move);
}

// Counts beats on the layer's own clock, which only bw_anims_update advances, so the beat stands
// still while play is paused.
double beatClock() { return state().clock * kBeatsPerSecond; }

} // namespace bwanim

void bw_anims_log(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 511 characters, never written past the buffer.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::printf("[VR anims] t=%.2f %s\n", state().frameTime, text);
    std::fflush(stdout);
}

bool bw_anims_start(int index, int move, float seconds) {
    if (!ready() || move < 1 || move > kBwAnimMoveCount || !validIndex(index)) return false;
    // These cases return false without a refusal being counted. The test driver passes the
    // isTestCreature check for its own creatures because it sets its inside flag around the call.
    if (!game().quirksOn() || isTestCreature(index)) return false;
    State& st = state();
    BwAnimStatus status{};
    if (!st.inPlay) {
        reportRefusal(st, index, move, "not in play");
        return false;
    }
    if (!game().status(index, &status)) {
        reportRefusal(st, index, move, "gone");
        return false;
    }
    if (status.busy != BwAnimStatus::kFree) {
        reportRefusal(st, index, move, status.reason && status.reason[0] ? status.reason : "the game needs it");
        return false;
    }
    BwAnimSlot* slot = takeSlot(index, status);
    // No free slot: the caller just gets false.
    if (!slot) return false;
    BwAnimSlot& s = *slot;
    s.softStop = 0;
    if (seconds <= 0.0f) seconds = bw_anims_move_seconds(move);
    // Under a hand, or during a running hold, contentment is shown by the hold and no entry is
    // added. Taking the larger time means a shorter request never cuts a longer hold.
    if (move == kMoveContent && (s.holdClock < kHoldRecent || s.holdLeft > 0.0f)) {
        stopPlaying(s);
        s.pettedLeft = std::fmax(s.pettedLeft, seconds);
        s.holdLeft = std::fmax(s.holdLeft, seconds);
        return true;
    }
    // A new start forgets the old look and aim points, so callers must set them after this call,
    // as bw_anims_test_start does.
    s.lookSet = 0;
    s.aimSet = 0;
    const int n = newestPlaying(s);
    float elapsed = 0.0f;
    if (n >= 0 && s.entries[n].move == move) {
        if (!s.entries[n].mirrored) {
            // The same move asked for again runs on without a restart: at 1.2 s elapsed, a request
            // for 3 s moves its end to 4.2 s.
            s.entries[n].length = s.entries[n].elapsed + seconds;
            return true;
        }
        // A mirrored run isn't extended. A plain entry takes over at the same point of the move
        // while the mirrored one fades out.
        elapsed = s.entries[n].elapsed;
    }
    stopPlaying(s);
    BwAnimEntry e{};
    e.move = uint8_t(move);
    e.elapsed = elapsed;
    e.length = seconds;
    e.stopClock = -1.0f;
    addEntry(s, e);
    ++st.starts;
    ++st.moveStarts[move];
    if (st.logFlag)
        bw_anims_log("Zibbet %d (%s) starts %s for %.1f s", index, colourName(s.status.colour),
                     bw_anims_move_name(move), double(seconds));
    return true;
}

// Ends moves with their normal fades. The slot stays until updateSlot finds it empty, so the
// creature eases back instead of snapping.
void bw_anims_stop(int index) {
    if (!ready() || isTestCreature(index)) return;
    BwAnimSlot* s = slotOf(index);
    if (!s) return;
    s->watchLeft = 0.0f;
    s->touchClock = -1.0f;
    const bool stopped = stopPlaying(*s);
    if (s->holdLeft > 0.0f) s->holdLeft = 0.0f;
    if (stopped) logStops(*s, "asked to", "");
}

// Stops all but the test's creatures with the short fades of a soft stop. No slot is freed here,
// so the loop can count straight up.
void bw_anims_stop_all(const char* reason) {
    if (!ready()) return;
    State& st = state();
    for (int i = 0; i < st.slotCount; ++i) {
        BwAnimSlot& s = st.slots[i];
        if (isTestCreature(s.creature)) continue;
        s.touchClock = -1.0f;
        s.watchLeft = 0.0f;
        s.softStop = 1;
        if (s.holdLeft > 0.0f) s.holdLeft = 0.0f;
        const bool stopped = stopPlaying(s);
        shortenFades(s);
        const bool held = endRecentHold(s);
        if (stopped || held) logStops(s, reason ? reason : "", held ? kHoldSuffix : "");
    }
}

// Lets the current move end at a fitting point and returns the seconds until it has faded. A
// positive within caps the time before the fade, not the fade itself.
float bw_anims_finish(int index, float within) {
    if (!ready() || isTestCreature(index)) return 0.0f;
    BwAnimSlot* slot = slotOf(index);
    if (!slot) return 0.0f;
    BwAnimSlot& s = *slot;
    float r = s.holdLeft > 0.0f ? s.holdLeft : 0.0f;
    if (within > 0.0f && s.holdLeft > 0.0f) r = s.holdLeft = std::fmin(s.holdLeft, within);
    const int n = newestPlaying(s);
    if (n < 0) {
        // Nothing plays any more, so only fades remain: weight 0.5 with a fade-out of 0.6 s leaves
        // 0.3 s.
        for (int i = 0; i < s.entryCount; ++i) r = std::fmax(r, s.entries[i].fade * fadeOutOf(s.entries[i]));
        return r;
    }
    BwAnimEntry& e = s.entries[n];
    float left = std::fmax(e.length - e.elapsed, 0.0f);
    const double b = beatClock();
    switch (e.move) {
    case kMoveSway:
    case kMoveJig:
    // Ends on the next even beat: at beat 7.3 it is beat 8, 0.7 beats away. The small subtraction
    // makes a clock a hair past a boundary count as on it, instead of waiting two more beats.
    case kMoveWave: left = std::fmin(left, float((2.0 * std::ceil(b / 2.0 - 1e-6) - b) / kBeatsPerSecond)); break;
    // Ends on the next multiple of four beats: at beat 8.3 that is beat 12, where a sway would end
    // at beat 10.
    case kMoveTambrel: left = std::fmin(left, float((4.0 * std::ceil(b / 4.0 - 1e-6) - b) / kBeatsPerSecond)); break;
    case kMoveSit:
    case kMoveSleep:
    case kMovePeek:
    case kMoveContent:
    // These poses have no cycle to complete, so they run to their set length unless within
    // shortens it.
    case kMoveReady: break;
    default: {
        // One cycle is the move's default length: end with the current one.
        const float cycle = bw_anims_move_seconds(e.move);
        if (cycle > 0.0f) {
            // With a cycle of 2 s and 4.5 s elapsed, this gives 3 cycles and 1.5 s left. The lower
            // limit of 1 lets a move that has only just begun play one whole cycle.
            const float cycles = std::fmax(std::ceil(e.elapsed / cycle - 0.0001f), 1.0f);
            left = std::fmin(left, std::fmax(cycles * cycle - e.elapsed, 0.0f));
        }
        break;
    }
    }
    if (within > 0.0f) left = std::fmin(left, within);
    // left has only been reduced since it was taken from the length, so finishing never prolongs a
    // move.
    e.length = e.elapsed + left;
    if (e.move == kMoveSleep && e.flag == 0) {
        // Woken early: it stretches as it wakes.
        e.flag = 1;
        // Set before the return value is worked out, so fadeOutOf counts the longer waking fade in
        // the answer.
        e.fadeOutOverride = 1.4f;
    }
    for (int i = 0; i < s.entryCount; ++i)
        if (i != n && s.entries[i].stopClock < 0.0f) s.entries[i].stopClock = 0.0f;
    return std::fmax(r, left + fadeOutOf(e));
}

void bw_anims_set_mirrored(int index, int mirrored) {
    if (!ready() || isTestCreature(index)) return;
    BwAnimSlot* slot = slotOf(index);
    if (!slot) return;
    const int n = newestPlaying(*slot);
    const uint8_t value = mirrored ? 1 : 0;
    if (n < 0 || slot->entries[n].mirrored == value) return;
    BwAnimEntry& e = slot->entries[n];
    // At under 5 % weight a flip can hardly be seen, so it is done in place and takes no second
    // entry.
    if (e.fade < 0.05f) {
        e.mirrored = value;
        return;
    }
    // Otherwise the two sides cross-fade: the copy keeps elapsed and length, so both stay at the
    // same point of the move. The old entry must be stopped before addEntry, which may shift the
    // list under e.
    BwAnimEntry copy = e;
    copy.fade = 0.0f;
    copy.mirrored = value;
    e.stopClock = 0.0f;
    addEntry(*slot, copy);
}

// Does nothing for a creature without a slot; the point isn't kept for a later start.
void bw_anims_look_at(int index, pcvr::Vec3 point) {
    if (!ready() || isTestCreature(index)) return;
    if (BwAnimSlot* s = slotOf(index)) {
        s->lookSet = 1;
        s->lookPoint = point;
    }
}

void bw_anims_aim_at(int index, pcvr::Vec3 point) {
    if (!ready()) return;
    if (BwAnimSlot* s = slotOf(index)) {
        s->aimSet = 1;
        s->aimPoint = point;
    }
}

// True while a move plays or a hold has time left; an entry that is only fading out doesn't count.
bool bw_anims_is_moving(int index) {
    const BwAnimSlot* s = slotOf(index);
    return s && (newestPlaying(*s) >= 0 || s->holdLeft > 0.0f);
}

bool bw_anims_is_busy(int index) {
    const BwAnimSlot* s = slotOf(index);
    if (!s) return false;
    return s->entryCount > 0 || s->holdClock < kHoldRecent || s->holdLeft > 0.0f || s->holdWeight > 0.0f ||
           s->watchLeft > 0.0f || s->watchWeight > 0.0f || s->faceAmt > 0.0f || s->touchClock >= 0.0f;
}

// 0 stands for no move, as bw_anims_start accepts numbers from 1 up.
uint8_t bw_anims_current_move(int index) {
    const BwAnimSlot* s = slotOf(index);
    const int n = s ? newestPlaying(*s) : -1;
    return n >= 0 ? s->entries[n].move : 0;
}

// Also 0 for a move that has just started, so use bw_anims_current_move to tell whether one plays.
float bw_anims_current_move_elapsed(int index) {
    const BwAnimSlot* s = slotOf(index);
    const int n = s ? newestPlaying(*s) : -1;
    return n >= 0 ? s->entries[n].elapsed : 0.0f;
}

void bw_anims_begin_frame(int inPlay, double time, pcvr::Vec3 eyes, float unitsPerMetre) {
    State& st = state();
    // Set before ready(), since the first call may print a line carrying this time.
    st.frameTime = time;
    const bool on = ready();
    ++st.frame;
    if (!on) return;
    if (inPlay) {
        st.inPlay = true;
        st.eyes = eyes;
        // A scale of 1 or less, or not a number, is replaced by 15.625 units per metre.
        st.unitsPerMetre = unitsPerMetre > 1.0f ? unitsPerMetre : 15.625f;
        return;
    }
    // Leaving play cuts without fades, since bw_anims_update does nothing until play resumes.
    // Freeing from the end means no slot has to be moved, and the whole cut counts as one.
    if (st.slotCount > 0) {
        ++st.cuts;
        bw_anims_log("everything is cut (%s): %d Zibbet back to the game's own pose", "play paused or over",
                     st.slotCount);
        while (st.slotCount > 0) freeSlot(st.slotCount - 1);
    }
    st.inPlay = false;
    st.drawn = 0;
}

void bw_anims_update(float dt) {
    if (!ready() || !state().inPlay) return;
    State& st = state();
    // Must come before the clamp, whose comparisons can't be relied on for a value that isn't a
    // number.
    if (!std::isfinite(dt)) dt = 0.0f;
    // After a stall of 2 s the moves advance by 0.1 s only, so they don't jump or run out unseen.
    dt = clampf(dt, 0.0f, 0.1f);
    st.clock += dt;
    // Runs before the slots, so a move the test starts now is advanced and evaluated in this same
    // frame.
    bw_anims_test_update();
    st.drawn = 0;
    // i rises only when the slot stayed; after a free, another slot may stand at the same
    // position.
    for (int i = 0; i < st.slotCount;)
        if (updateSlot(i, dt)) ++i;
    printCostLineWhenDue();
}

// Returns what snprintf does: the full length of the text, which can exceed size when the line was
// cut. The last number counts slots in use, including those only fading or watching.
int bw_anims_counters_line(char* buffer, size_t size) {
    const State& st = state();
    const int* m = st.moveStarts;
    return std::snprintf(
        buffer, size,
        "anims: %d starts (tambrel %d, wave %d, half waves %d, cheer-ups %d, claps %d, cheers %d, high "
        "fives %d (ready %d), content %d, peeks %d, delights %d, sways %d, sits %d, sleeps %d, yawns "
        "%d), %d pat/stroke answers, %d soft stops, %d cuts; %d draws, %d restores (%d skipped); %d "
        "dancing now",
        st.starts, m[kMoveTambrel], m[kMoveWave], m[kMoveHalfwave], m[kMoveCheerup], m[kMoveClap], m[kMoveCheer],
        m[kMoveHighfive], m[kMoveReady], m[kMoveContent], m[kMovePeek], m[kMoveDelight], m[kMoveSway], m[kMoveSit],
        m[kMoveSleep], m[kMoveYawn], st.touches, st.softStops, st.cuts, st.draws, st.restores, st.skipped,
        st.slotCount);
}

const BwAnimSlot* bw_anims_slot_of(int index) { return slotOf(index); }
int bw_anims_slot_count() { return state().slotCount; }
int bw_anims_drawn_count() { return state().drawn; }

void bw_anims_reset_for_test(const BwAnimsGame* link) {
    // Clears initialised as well, so the next ready() reads the switches again and refills
    // slotIndex with -1. The slots need resetSlot afterwards because zero isn't their idle state.
    std::memset(static_cast<void*>(&g_animsState), 0, sizeof g_animsState);
    for (BwAnimSlot& s : g_animsState.slots) resetSlot(s);
    g_animsState.game = link;
}

bool bw_anims_rig_of(int index, BwAnimRig* out) {
    const BwAnimsGame& g = bwanim::game();
    return out && g.rig && g.rig(index, out);
}
