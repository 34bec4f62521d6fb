// The animation test: plays a list of moves on the Zibbis nearest to the
// player one after another (mirrored in pairs, turned to several views or
// lined up in front of the player on request), restarts them when the game
// lets them go, and captures them at chosen moments of each move.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "pc_port/quirks/anims/anims_state.h"
#include "pc_port/quirks/anims/test_switches.h"

using namespace bwanim;

namespace {

// Size of the distance table in bw_anims_test_pick, and therefore also the upper limit of the
// switch for the number of creatures.
constexpr int kMaxPicked = 16;
constexpr int kMaxCaptures = 96;
// Length of one beat at 110 beats a minute, about 0.545 s.
constexpr double kBeatSeconds = 60.0 / 110.0;

void reportUnknown(const char* name) { bw_anims_log("test: unknown move '%s'", name); }

float numberSwitch(const char* name, double fallback, double lo, double hi) {
    bool nonFinite = false;
    const double v = readNumber(std::getenv(name), fallback, lo, hi, &nonFinite);
    if (nonFinite) bw_anims_log("test: %s is not a finite number; %.2f taken", name, fallback);
    return float(v);
}

void readTestSwitches(TestState& t) {
    t.initialised = true;
    // -1 means no move has begun yet; beginNextMove raises it to 0 for the first.
    t.position = -1;
    t.moveCount = readMoveList(std::getenv("ZIBBET_VR_TEST_ANIMS"), t.moves, 32, reportUnknown);
    t.active = t.moveCount > 0;
    // Without a valid move the other switches aren't read and the driver stays idle.
    if (!t.active) return;
    t.startAt = numberSwitch("ZIBBET_VR_TEST_ANIMS_AT", 45.0, -1e6, 1e6);
    t.each = numberSwitch("ZIBBET_VR_TEST_ANIMS_EACH", 4.5, 0.0, 3600.0);
    t.gap = numberSwitch("ZIBBET_VR_TEST_ANIMS_GAP", 0.8, 0.0, 3600.0);
    t.radius = numberSwitch("ZIBBET_VR_TEST_ANIMS_RADIUS", 3.5, 0.0, 1000.0);
    t.maxCreatures = int(numberSwitch("ZIBBET_VR_TEST_ANIMS_MAX", 4.0, 0.0, kMaxPicked));
    t.captures = int(numberSwitch("ZIBBET_VR_TEST_ANIMS_CAPTURE", 0.0, -1e6, 1e6)) != 0;
    t.mirrorPairs = int(numberSwitch("ZIBBET_VR_TEST_ANIMS_MIRROR", 0.0, -1e6, 1e6)) != 0;
    t.retry = int(numberSwitch("ZIBBET_VR_TEST_ANIMS_RETRY", 1.0, -1e6, 1e6)) != 0;
    t.showcase = numberSwitch("ZIBBET_VR_TEST_ANIMS_SHOWCASE", 0.0, 0.0, 1000.0);
    t.spacing = numberSwitch("ZIBBET_VR_TEST_ANIMS_SPACING", 0.6, -1000.0, 1000.0);
    const CaptureSequence seq = readCaptureSequence(std::getenv("ZIBBET_VR_TEST_ANIMS_SEQ"), kMaxCaptures);
    t.seqSteps = seq.steps;
    t.seqBeats = seq.beats;
    t.seqOffset = seq.offset;
    // Asking for a sequence turns captures on, whatever the capture switch says.
    if (t.seqSteps > 0) t.captures = true;
    t.viewCount = readViewList(std::getenv("ZIBBET_VR_TEST_ANIMS_VIEWS"), t.views, 8);
    // At least one view must exist, because viewAngle takes the order modulo viewCount.
    if (t.viewCount == 0) {
        t.views[0] = 0.0f;
        t.viewCount = 1;
    }
    bw_anims_log("test: %d move(s) from %.1f s, %.1f s each (gap %.1f), up to %d Zibbet within %.1f m%s%s%s",
                 t.moveCount, double(t.startAt), double(t.each), double(t.gap), t.maxCreatures, double(t.radius),
                 t.captures ? ", captures" : "", t.mirrorPairs ? ", mirrored pairs" : "",
                 t.showcase > 0.0f ? ", showcase" : "");
}

// Creatures take the views in turn: with three views, the one of order 4 gets view 1. The list is
// in degrees, the result in radians.
float viewAngle(const TestState& t, int order) { return t.views[order % t.viewCount] * (kPi / 180.0f); }

// The player's eyes turned about the point by the view angle.
void eyesTurned(pcvr::Vec3 about, float v, pcvr::Vec3& out) {
    pcvr::Vec3 eyes = state().eyes;
    const float dx = eyes.x - about.x, dz = eyes.z - about.z;
    // A turn about the vertical axis that keeps distance and height. Eyes 3 units along z from the
    // point, turned by 90 degrees, end up 3 units along x from it.
    out.x = dx * std::cos(v) + about.x + dz * std::sin(v);
    out.y = eyes.y;
    out.z = about.z - dx * std::sin(v) + dz * std::cos(v);
}

bool plays(const BwAnimSlot& s) {
    for (int i = 0; i < s.entryCount; ++i)
        if (s.entries[i].stopClock < 0.0f) return true;
    // A hold counts as playing, since contentment under the hand adds no entry.
    return s.holdLeft > 0.0f;
}

// The first time at least m seconds after the move's start at which the
// beat clock's fraction is f.
float firstBeat(double moveStart, float m, float f) {
    const double b = (moveStart + m) * kBeatsPerSecond;
    double k = std::floor(b - f) + f;
    if (k < b - 1e-9) k += 1.0;
    return float(k / kBeatsPerSecond - moveStart);
}

// Writes the capture times in seconds from the start of the move and returns how many. Moves
// danced to the beat are timed by the beat clock, the others by fixed moments. Keep the times
// rising: runWindow takes them in order, so an early one behind a late one has to wait.
int fixedSchedule(int move, double start, float each, float* out) {
    const float beat = float(kBeatSeconds);
    auto put = [out](std::initializer_list<float> times) {
        int n = 0;
        for (float v : times) out[n++] = v;
        return n;
    };
    switch (move) {
    case kMoveTambrel:
    case kMoveSway: {
        const float b = firstBeat(start, 1.2f, 0.0f);
        return put({b, b + beat, b + 1.5f * beat, b + 6.0f * beat});
    }
    case kMoveJig: {
        const float b = firstBeat(start, 1.2f, 0.36f);
        return put({b, b + 0.5f * beat, b + beat});
    }
    case kMoveWave: {
        const float b = firstBeat(start, 1.0f, 0.25f);
        return put({b, b + 0.5f * beat, b + 1.25f * beat});
    }
    case kMoveSpin: return put({0.3f, 0.8f, 1.15f, 1.7f});
    case kMoveSit: return put({1.0f, 2.6f, 4.0f});
    // The last time lies just after the window has closed and the move has been stopped, so it
    // catches the beginning of the fade-out.
    case kMoveSleep: return put({1.5f, 3.0f, each + 0.1f});
    case kMovePeek: return put({1.0f, 1.7f, 3.2f});
    case kMoveBow: return put({0.25f, 0.95f, 1.65f});
    case kMoveSalute: return put({0.12f, 0.55f, 1.05f});
    case kMoveHop: return put({0.16f, 0.43f, 0.72f});
    case kMovePuzzled: return put({0.45f, 0.8f, 1.1f});
    case kMoveContent: return put({1.2f, 2.6f, 5.2f});
    case kMoveStartle: return put({0.1f, 0.25f, 0.6f});
    case kMoveLaugh: return put({0.35f, 0.75f, 1.15f});
    case kMoveHalfwave: return put({0.45f, 0.8f, 1.45f, 1.8f});
    case kMoveClap: return put({0.18f, 0.3f, 0.47f, 0.64f});
    case kMoveCheer: return put({0.1f, 0.3f, 0.92f});
    case kMoveHighfive: return put({0.28f, 0.5f, 0.8f, 1.05f});
    case kMoveDelight: return put({0.12f, 0.3f, 0.8f, 1.2f});
    case kMoveYawn: return put({0.4f, 1.0f, 1.4f});
    case kMoveReady: return put({0.25f, 0.6f, 1.1f});
    case kMoveCheerup: return put({0.08f, 0.3f, 0.9f, 1.5f});
    // Any other move gets no captures.
    default: return 0;
    }
}

void buildSchedule(TestState& t, int move) {
    t.scheduleCount = 0;
    t.nextCapture = 0;
    if (!t.captures) return;
    if (t.seqSteps <= 0) {
        t.scheduleCount = fixedSchedule(move, t.moveStart, t.each, t.schedule);
        return;
    }
    const int n = t.seqSteps * t.seqBeats;
    const double perSecond = double(t.seqSteps) * kBeatsPerSecond;
    // The first group of four beats beginning at least 1.2 s after the start: if that moment is
    // beat 13.5, the result is 4, which stands for beat 16.
    const double bar = std::ceil((t.moveStart + 1.2) * kBeatsPerSecond / 4.0);
    for (int i = 0; i < n && i < kMaxCaptures; ++i) {
        // An offset of zero or more counts in seconds from the start of the move; a negative one
        // lines the first capture up with the bar. With 8 steps a beat, capture 9 then falls 1.125
        // beats after it.
        t.schedule[i] = t.seqOffset >= 0.0f
                            ? float(t.seqOffset + i / perSecond)
                            : float((double(i) / t.seqSteps + 4.0 * bar) / kBeatsPerSecond - t.moveStart);
    }
    // The loop stops at kMaxCaptures, so the count must be capped alike or runWindow would read
    // times never written.
    t.scheduleCount = n < kMaxCaptures ? n : kMaxCaptures;
}

// Looks only and changes nothing. It gives the reason for the log, as bw_anims_start itself
// returns just false.
const char* refusalOf(int index) {
    BwAnimStatus status{};
    if (!state().inPlay) return "not in play";
    if (!game().status(index, &status)) return "gone";
    if (status.busy != BwAnimStatus::kFree)
        return status.reason && status.reason[0] ? status.reason : "the game needs it";
    if (!game().quirksOn()) return "Zibbet Quirks off";
    return nullptr;
}

void beginNextMove(TestState& t) {
    ++t.position;
    if (t.position >= t.moveCount) {
        t.done = true;
        bw_anims_log("test: done");
        return;
    }
    t.windowOver = false;
    // Taken from the layer's clock, so the window doesn't run on while play is paused.
    // buildSchedule reads it and so has to come later.
    t.moveStart = state().clock;
    // Picked anew for each move, so the test follows the player to whichever creatures are nearest
    // now.
    bw_anims_test_pick();
    for (double& r : t.retryAt) r = -1.0;
    const int move = t.moves[t.position];
    for (int i = 0; i < t.pickedCount; ++i) bw_anims_test_start(t.picked[i], i, move);
    int started = 0;
    // Counts what is really playing, a hold included, by looking at the slots after all starts
    // were tried.
    for (int i = 0; i < t.pickedCount; ++i) {
        const BwAnimSlot* s = slotOf(t.picked[i]);
        if (s && plays(*s)) ++started;
    }
    bw_anims_log("test: move %d/%d '%s': %d of %d Zibbet near you started", t.position + 1, t.moveCount,
                 bw_anims_move_name(move), started, t.pickedCount);
    for (int i = 0; i < t.pickedCount; ++i) {
        BwAnimStatus status{};
        game().status(t.picked[i], &status);
        const char* refused = refusalOf(t.picked[i]);
        bw_anims_log("test:   Zibbet %d %s at (%.1f %.1f %.1f)%s%s", t.picked[i], colourName(status.colour),
                     double(status.position.x), double(status.position.y), double(status.position.z),
                     refused ? " - refused: " : "", refused ? refused : "");
    }
    // Comes after the starts, but its times count from moveStart above, so the order costs no
    // delay.
    buildSchedule(t, move);
}

void runWindow(TestState& t) {
    State& st = state();
    const float since = float(st.clock - t.moveStart);
    const int move = t.moves[t.position];
    for (int i = 0; i < t.pickedCount; ++i) {
        BwAnimSlot* s = slotOf(t.picked[i]);
        if (s && plays(*s)) {
            s->lookSet = 1;
            // Renewed on each frame, so the gaze follows both the player and the creature as they
            // move.
            eyesTurned(s->status.position, viewAngle(t, i), s->lookPoint);
            continue;
        }
        BwAnimStatus status{};
        // No restart within the last 0.6 s of the window, where the move would be stopped again
        // almost at once.
        const bool free = t.retry && since < t.each - 0.6f && st.inPlay && game().status(t.picked[i], &status) &&
                          status.busy == BwAnimStatus::kFree && game().quirksOn();
        if (!free) {
            // Any frame in which the creature isn't free resets the wait, so the 0.5 s below must
            // pass without a break.
            t.retryAt[i] = -1.0;
            continue;
        }
        if (t.retryAt[i] < 0.0) t.retryAt[i] = st.frameTime;
        if (st.frameTime - t.retryAt[i] >= 0.5) {
            bw_anims_log("test: Zibbet %d restarts '%s'", t.picked[i], bw_anims_move_name(move));
            bw_anims_test_start(t.picked[i], i, move);
            t.retryAt[i] = -1.0;
        }
    }
    // This can be reached again after the window has closed, while captures are still due. Further
    // stops then find nothing playing and change nothing.
    if (since >= t.each) {
        t.windowOver = true;
        for (int i = 0; i < t.pickedCount; ++i) bw_anims_stop(t.picked[i]);
    }
    // A loop, because several captures can fall due within one long frame; each is still
    // requested, though late.
    while (t.nextCapture < t.scheduleCount && t.schedule[t.nextCapture] <= since) {
        char name[96];
        const int i = t.nextCapture;
        if (t.seqSteps > 0)
            std::snprintf(name, sizeof name, "anims_%02d_%s_b%d_%02d", t.position + 1, bw_anims_move_name(move),
                          i / t.seqSteps + 1, i % t.seqSteps + 1);
        else
            std::snprintf(name, sizeof name, "anims_%02d_%s_%d", t.position + 1, bw_anims_move_name(move), i + 1);
        game().requestCapture(name);
        bw_anims_log("test: capture %s (%.2f s into the move)", name, double(since));
        ++t.nextCapture;
    }
}

} // namespace

namespace bwanim {

// Keeps the public calls off the creatures under test, also during the gap between two moves.
// While the driver itself is at work, inside is set and the answer is false, so its own calls get
// through.
bool isTestCreature(int index) {
    const TestState& t = state().test;
    if (!t.active || t.done || t.position < 0 || t.inside) return false;
    for (int i = 0; i < t.pickedCount; ++i)
        if (t.picked[i] == index) return true;
    return false;
}

} // namespace bwanim

void bw_anims_test_update() {
    State& st = state();
    TestState& t = st.test;
    if (!st.inPlay) return;
    if (!t.initialised) readTestSwitches(t);
    // The starting time is compared with the frame time given by the caller, not with the layer's
    // clock that times the moves.
    if (!t.active || t.done || st.frameTime < t.startAt) return;
    t.inside = true;
    // With the default 4.5 s window and 0.8 s gap, moves begin at least 5.3 s apart. Captures
    // still due by then are dropped when the next schedule is built.
    const bool next = t.position < 0 || (t.windowOver && st.clock - t.moveStart >= double(t.each) + t.gap);
    if (next)
        beginNextMove(t);
    else if (!t.windowOver || t.nextCapture < t.scheduleCount)
        runWindow(t);
    t.inside = false;
}

void bw_anims_test_pick() {
    State& st = state();
    TestState& t = st.test;
    BwAnimNearby near[128];
    // The radius is given in metres and the search works in game units: 3.5 m at 15.625 units per
    // metre is about 54.7 units.
    const int n = game().nearby(st.eyes.x, st.eyes.z, t.radius * st.unitsPerMetre, near, 128);
    t.pickedCount = 0;
    float dist[kMaxPicked];
    for (int i = 0; i < n; ++i) {
        if (near[i].role != 1 || near[i].index < 0 || near[i].index >= kBwAnimIndexes) continue;
        const float dx = near[i].position.x - st.eyes.x, dz = near[i].position.z - st.eyes.z;
        // Squared distance is enough for ordering and saves the root.
        const float d = dx * dx + dz * dz;
        // Insertion keeps the nearer first, an equal distance after the earlier.
        int at = t.pickedCount;
        while (at > 0 && dist[at - 1] > d) --at;
        // Farther than all those kept in a full list. With a maximum of 0 this skips each
        // candidate, so nothing is ever written.
        if (at >= t.maxCreatures) continue;
        // In a full list of four, last is 3, so the shift overwrites the farthest one. Both arrays
        // shift together to keep each distance with its creature.
        const int last = t.pickedCount < t.maxCreatures ? t.pickedCount : t.maxCreatures - 1;
        for (int k = last; k > at; --k) {
            dist[k] = dist[k - 1];
            t.picked[k] = t.picked[k - 1];
        }
        dist[at] = d;
        t.picked[at] = near[i].index;
        if (t.pickedCount < t.maxCreatures) ++t.pickedCount;
    }
}

bool bw_anims_test_start(int index, int order, int move) {
    State& st = state();
    TestState& t = st.test;
    // Restored at the end instead of cleared, because the call may come from bw_anims_test_update,
    // which still needs the flag set.
    const bool wasInside = t.inside;
    t.inside = true;
    const bool ok = bw_anims_start(index, move, t.each);
    BwAnimSlot* s = ok ? slotOf(index) : nullptr;
    if (s) {
        // Set after the start, which clears look and aim for a new entry.
        s->lookSet = 1;
        eyesTurned(s->status.position, viewAngle(t, order), s->lookPoint);
        if (move == kMoveHighfive) {
            const float u = st.unitsPerMetre;
            float dx = st.eyes.x - s->status.position.x, dz = st.eyes.z - s->status.position.z;
            const float len = std::sqrt(dx * dx + dz * dz);
            // The hand's target: one metre above the creature's position and 0.45 m towards the
            // player. When both stand on the same spot there is no direction, so the point stays
            // straight above.
            pcvr::Vec3 p = {s->status.position.x, s->status.position.y + u, s->status.position.z};
            if (len > 0.001f) {
                p.x += dx / len * 0.45f * u;
                p.z += dz / len * 0.45f * u;
            }
            bw_anims_aim_at(index, p);
        }
        // Odd places in the order are mirrored, so neighbours form pairs. A fresh entry still has
        // weight 0, so it is flipped in place without a cross-fade.
        if (t.mirrorPairs && (order & 1)) bw_anims_set_mirrored(index, 1);
        // The place in the showcase row, or -1 to leave the creature where it stands.
        s->testView = t.showcase > 0.0f ? order : -1;
    }
    t.inside = wasInside;
    return ok;
}

bool bw_anims_test_showcase_place(const BwAnimSlot& slot, float placement[3][4]) {
    State& st = state();
    const TestState& t = st.test;
    if (slot.testView < 0 || t.showcase <= 0.0f) return false;
    pcvr::Vec3 g;
    if (!game().gaze(g)) return false;
    g.y = 0.0f;
    const float len = std::sqrt(g.x * g.x + g.z * g.z);
    // Looking straight up or down leaves no level direction to place the row along.
    if (len <= 1e-8f) return false;
    g.x /= len;
    g.z /= len;
    const float u = st.unitsPerMetre;
    // Centres the row on the gaze: four creatures 0.6 m apart stand at -0.9, -0.3, 0.3 and 0.9 m.
    const float lateral = (float(slot.testView) - float(t.pickedCount - 1) / 2.0f) * t.spacing * u;
    pcvr::Vec3 spot = {st.eyes.x + g.x * t.showcase * u + g.z * lateral, 0.0f,
                       st.eyes.z + g.z * t.showcase * u - g.x * lateral};
    spot.y = game().groundY(spot.x, slot.status.position.y + 50.0f, spot.z);
    // A scale of 0.1 or less is replaced by 1, so the creature doesn't shrink to nothing.
    const float scale = slot.status.scale > 0.1f ? slot.status.scale : 1.0f;
    // Turns the creature's z axis towards the player's eyes, then adds the view angle. atan2 takes
    // x before z because angle 0 points along z in the matrix below.
    const float angle = std::atan2(st.eyes.x - spot.x, st.eyes.z - spot.z) + viewAngle(t, slot.testView);
    const float c = std::cos(angle), s = std::sin(angle);
    const float rows[3][3] = {{c, 0.0f, s}, {0.0f, 1.0f, 0.0f}, {-s, 0.0f, c}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) placement[i][j] = rows[i][j] * scale;
        // The fourth column is the position; it isn't scaled.
        placement[i][3] = spot[i];
    }
    return true;
}
