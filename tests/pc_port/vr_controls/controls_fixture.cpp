/*
 * Plays hand-written frames through the play controls, with a recorder standing where the game
 * would be. A table of small functions answers the controls from the recorder's fields and logs
 * many of their requests, so a case sets fields, feeds frames and reads back the pad and the
 * lists. Some answers also change the state: a take moves a Zibbi from the squad into a hand, a
 * real throw empties the hand and a pluck marks the sprout. SetUp must come first, because it
 * clears this shared state and installs the table.
 */
#include "tests/pc_port/vr_controls/controls_fixture.h"

#include <cmath>
#include <cstdio>

#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/vr/hooks/vr_controls.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_controls/play_frame.h"
#include "pc_port/vr_controls/play_hooks.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "tests/support/vr_runtime_fake.h"

namespace zbtest::vrcontrols {

// One recorder, built on first use, serves the whole process. The table's functions capture
// nothing, so this is how they reach the state that a case has set.
Recorder& recorder() {
    static Recorder r;
    return r;
}

// Below zero means an empty hand, so colour 0 counts as held. A full hand keeps its colour and the
// call returns false. The hand is used directly as an index and must be 0 or 1.
bool Recorder::take(int hand, int colour) {
    if (held[hand] >= 0) return false;
    held[hand] = colour;
    return true;
}

namespace {

Recorder& r() { return recorder(); }

// How far the point lies outside a Zibbi's body, in units.
float bodyGap(const Recorder::Zibbi& z, const float p[3]) {
    // The body is an upright capsule of radius 2 around a line from the Zibbi's position to 6
    // above it. With the Zibbi at the origin, the point (5, 3, 0) gives 5 - 2 = 3 and (0, 9, 0)
    // gives 3 - 2 = 1. Inside the body the result is negative.
    const float dx = p[0] - z.pos[0], dz = p[2] - z.pos[2];
    const float y = std::fmax(z.pos[1], std::fmin(z.pos[1] + 6.0f, p[1]));
    const float dy = p[1] - y;
    return std::sqrt(dx * dx + dy * dy + dz * dz) - 2.0f;
}

int32_t fakeTake(int hand, int mode, const float grab[3], const float*, float radius, float slack, int colour,
                 float maxDistance, float hopSpeed, float hopLimit, float* hop, float* distance) {
    Recorder& rec = r();
    // Logged before anything can refuse, so a case also sees the calls that got nothing.
    rec.takes.push_back(
        {hand, mode, {grab[0], grab[1], grab[2]}, radius, slack, colour, maxDistance, hopSpeed, hopLimit});
    *hop = *distance = 0.0f;
    if (rec.held[hand & 1] >= 0) return -1;
    int best = -1;
    float bestD = 1e30f;
    // Mode 1 grabs by touch: the smallest gap to a body, within radius. The other modes measure
    // along the ground, ignore height and use maxDistance instead.
    if (mode == 1) {
        for (size_t i = 0; i < rec.squad.size(); ++i) {
            const float d = bodyGap(rec.squad[i], grab);
            if (d <= radius && d < bestD) best = int(i), bestD = d;
        }
    } else {
        // The wanted colour limits the search only if somebody in the squad has it. If its one
        // Zibbi is too far away the answer is -1, even with another colour close by; if nobody has
        // it, any colour will do.
        bool have = false;
        for (const Recorder::Zibbi& z : rec.squad) have = have || z.colour == colour;
        for (size_t i = 0; i < rec.squad.size(); ++i) {
            const Recorder::Zibbi& z = rec.squad[i];
            if (have && z.colour != colour) continue;
            const float d = std::hypot(z.pos[0] - grab[0], z.pos[2] - grab[2]);
            if (d <= maxDistance && d < bestD) best = int(i), bestD = d;
        }
    }
    if (best < 0) return -1;
    // Read before the erase, since afterwards the index names the next Zibbi or the end of the
    // list.
    const int c = rec.squad[size_t(best)].colour;
    rec.squad.erase(rec.squad.begin() + best);
    rec.held[hand & 1] = c;
    if (mode == 2) {
        *distance = bestD;
        // The hop time is distance over speed, held between 0.1 and 0.26. At speed 100, a distance
        // of 20 gives 0.2, 5 is raised to 0.1 and 60 is cut to 0.26. At 2 units or nearer it stays
        // 0.
        if (bestD > 2.0f) *hop = std::fmax(0.1f, std::fmin(0.26f, bestD / hopSpeed));
    }
    return c;
}

int32_t fakeThrow(int hand, float dirX, float dirZ, float distance, const float* target, const float assist[4],
                  float arc, bool preview, HandThrowResult* out) {
    Recorder& rec = r();
    Recorder::ThrowCall c{hand, dirX, dirZ, distance, target != nullptr, {}, {}, arc, preview};
    // Without a target the log gets zeros, and the flag stored beside them tells that apart from a
    // real target at the origin.
    for (int i = 0; i < 3; ++i) c.target[i] = target ? target[i] : 0.0f;
    for (int i = 0; i < 4; ++i) c.assist[i] = assist[i];
    rec.throws.push_back(c);
    *out = HandThrowResult{};
    // A refused throw is already in the log; the caller gets a cleared result and 0.
    if (!rec.throwAnswer || rec.held[hand & 1] < 0) return 0;
    out->flightTime = rec.flightTime;
    for (int i = 0; i < 3; ++i) out->target[i] = c.target[i];
    if (!target) {
        // The landing point is counted from the origin, not from the hand: direction (0, 1) and
        // distance 30 give (0, 0, 30).
        out->target[0] = dirX * distance;
        out->target[2] = dirZ * distance;
    }
    // A preview leaves the colour in the hand, so it can be repeated frame after frame before the
    // real throw.
    if (!preview) rec.held[hand & 1] = -1;
    return 1;
}

// The height must lie between the foot less below and the leaf plus above, and the ground distance
// within radius. The nearest sprout wins, the later one on a tie. The result points into the
// recorder's own list and is the handle other entries cast back, so the list must not be resized
// while a handle is in use.
const void* fakeFindStem(float x, float y, float z, float radius, float below, float above, float leaf[3]) {
    const Recorder::Sprout* best = nullptr;
    float bestD = radius;
    for (const Recorder::Sprout& s : r().sprouts) {
        if (s.plucked || y < s.foot[1] - below || y > s.leafHeight + above) continue;
        const float d = std::hypot(x - s.foot[0], z - s.foot[2]);
        if (d <= bestD) best = &s, bestD = d;
    }
    if (!best) return nullptr;
    leaf[0] = best->foot[0];
    leaf[1] = best->leafHeight;
    leaf[2] = best->foot[2];
    return best;
}

// Where the ball first meets an enemy along the path (its distance, or -1),
// and the point of that enemy's skin nearest the ball then.
float sweep(const float from[3], const float dir[3], float radius, float length, float touch[3]) {
    // Each enemy is a sphere, and dir must have length 1. A ball of radius 1 going from the origin
    // along z towards an enemy of radius 2 at z = 10 has reach 3, so disc is 100 - 91 = 9 and t is
    // 10 - 3 = 7. The touch point is then 10 - 3 * 2 / 3 = 8.
    float best = -1.0f;
    for (const auto& e : r().enemies) {
        const float c[3] = {e[0] - from[0], e[1] - from[1], e[2] - from[2]};
        const float reach = radius + e[3];
        const float along = c[0] * dir[0] + c[1] * dir[1] + c[2] * dir[2];
        const float cc = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
        float t = 0.0f;
        // A ball that overlaps the enemy at the start skips the root and touches at distance 0.
        if (cc > reach * reach) {
            const float disc = along * along - (cc - reach * reach);
            if (disc < 0.0f) continue;
            t = along - std::sqrt(disc);
            if (t < 0.0f || t > length) continue;
        }
        if (best >= 0.0f && t >= best) continue;
        best = t;
        const float p[3] = {from[0] + t * dir[0], from[1] + t * dir[1], from[2] + t * dir[2]};
        const float d =
            std::sqrt((p[0] - e[0]) * (p[0] - e[0]) + (p[1] - e[1]) * (p[1] - e[1]) + (p[2] - e[2]) * (p[2] - e[2]));
        // With the ball's centre exactly on the enemy's there is no direction to the skin, so the
        // factor 0 gives the enemy's centre and avoids a division by zero.
        for (int i = 0; i < 3; ++i) touch[i] = e[i] + (p[i] - e[i]) * (d > 0.0f ? e[3] / d : 0.0f);
    }
    return best;
}

PlayNeighbours recorderTable() {
    PlayNeighbours t{};
    t.gameMode = [] { return r().gameMode; };
    t.activeCaptain = [] { return r().captain; };
    t.contextAction = [] { return r().contextAction; };
    t.skipState = [] { return r().skipState; };
    t.skipHold = [] { return r().skipHold; };
    t.cardShowing = [] { return r().cardShowing; };
    t.settingsOpen = [] { return r().settingsOpen; };
    t.tabletopOn = [] { return r().tabletop; };
    t.tabletopSwarming = [] { return r().tabletopSwarming; };
    t.napping = [] { return r().napping; };
    t.heldColour = [](int hand) { return r().held[hand & 1]; };
    // Logs the release even when the hand is already empty.
    t.releaseHand = [](int hand, int gently) {
        r().releases.emplace_back(hand, gently);
        r().held[hand & 1] = -1;
    };
    t.requestSettingsOpen = [] { ++r().settingsRequests; };
    t.probeNearHand = [](int, const float*, float radius, float, float out[3]) {
        r().nearRadius = radius;
        if (!r().nearHand) return false;
        for (int i = 0; i < 3; ++i) out[i] = r().nearPoint[i];
        return true;
    };
    t.requestRecenter = [] { ++r().recenters; };
    t.squadCounts = [](int32_t counts[8]) {
        for (int i = 0; i < 8; ++i) counts[i] = 0;
        // The mask keeps the index inside the eight counters. The return value is the colour of
        // the first Zibbi in the squad, or -1 for an empty squad.
        for (const Recorder::Zibbi& z : r().squad) ++counts[z.colour & 7];
        return r().squad.empty() ? -1 : r().squad.front().colour;
    };
    t.takeOrCall = fakeTake;
    t.letGoQuirks = [](float radius) { r().quirkRadii.push_back(radius); };
    t.throwFromHand = fakeThrow;
    t.groundY = [](float x, float y, float z) {
        ++r().groundQueries;
        // The ground is flat at height 0 unless the case supplies a function of its own.
        return r().ground ? r().ground(x, y, z) : 0.0f;
    };
    t.quickThrowLockOn = [](const float*, const float*, float out[3]) {
        if (!r().lockOn) return false;
        for (int i = 0; i < 3; ++i) out[i] = r().lockPoint[i];
        return true;
    };
    t.micHeard = [] { return r().micHeard; };
    t.micChoice = [] { return r().micChoice; };
    t.hasDozebag = [] { return r().dozebag; };
    t.photoHoldsCamera = [](int hand) { return r().cameraHand[hand & 1]; };
    t.findStem = fakeFindStem;
    t.sproutGround = [](const void* sprout, float out[3]) {
        const auto* s = static_cast<const Recorder::Sprout*>(sprout);
        for (int i = 0; i < 3; ++i) out[i] = s->foot[i];
        return true;
    };
    t.sproutPluckable = [](const void* sprout) {
        const auto* s = static_cast<const Recorder::Sprout*>(sprout);
        return s->pluckable && !s->plucked;
    };
    t.raiseSprout = [](const void* sprout, float height) {
        // The cast is allowed because the handle points at a sprout in the recorder's list, which
        // is not const itself.
        const_cast<Recorder::Sprout*>(static_cast<const Recorder::Sprout*>(sprout))->raised = height;
    };
    t.pullCue = [](const void*) { ++r().pullCues; };
    t.nearestSprout = [](float x, float, float z, float radius, const void* excluded) -> const void* {
        const Recorder::Sprout* best = nullptr;
        float bestD = radius;
        for (const Recorder::Sprout& s : r().sprouts) {
            const float d = std::hypot(x - s.foot[0], z - s.foot[2]);
            // Unlike the stem search this ignores height, and it can leave out one sprout, such as
            // the one already in hand.
            if (s.plucked || &s == excluded || d > bestD) continue;
            best = &s, bestD = d;
        }
        return best;
    };
    t.sproutLeaf = [](const void* sprout, float out[3]) {
        const auto* s = static_cast<const Recorder::Sprout*>(sprout);
        out[0] = s->foot[0];
        out[1] = s->leafHeight;
        out[2] = s->foot[2];
        return true;
    };
    t.pluckByHand = [](const void* sprout, int, float, float) {
        if (r().pluckRefused) return false;
        // Once marked, the sprout is passed over by both searches and no longer counts as
        // pluckable. A refused pluck changes nothing.
        const_cast<Recorder::Sprout*>(static_cast<const Recorder::Sprout*>(sprout))->plucked = true;
        return true;
    };
    t.stepUp = [](int hand, int keep, float, float, float, float, int, float radius) {
        r().stepUps.push_back({hand, keep, radius});
        // A call with keep at 0 is logged but gets 0, whatever answer the case has set.
        return keep ? r().stepUpAnswer : 0;
    };
    t.punch = [](const float from[3], const float dir[3], float radius, float length, float stemMode, float damage,
                 float touch[3]) {
        Recorder::PunchCall c{{from[0], from[1], from[2]}, {dir[0], dir[1], dir[2]}, radius, length, stemMode, damage};
        r().punches.push_back(c);
        // The case's answer counts only if the ball meets an enemy on its way. The probe below
        // uses the same sweep but logs nothing, so the punch list holds real punches alone.
        return sweep(from, dir, radius, length, touch) >= 0.0f ? r().punchAnswer : 0;
    };
    t.punchProbe = [](const float from[3], const float dir[3], float radius, float length, float, bool* onStem,
                      float touch[3]) {
        *onStem = false;
        return sweep(from, dir, radius, length, touch);
    };
    t.showSkipNote = [](int32_t) { ++r().skipNotes; };
    t.requestCapture = [](const char* name) { r().captures.emplace_back(name); };
    t.addLine = [](pcvr::Vec3 from, pcvr::Vec3 to, uint32_t colour, float width) {
        Recorder::Line l{{from.x, from.y, from.z}, {to.x, to.y, to.z}, colour, width};
        r().lines.push_back(l);
    };
    return t;
}

void setHand(pcvr::HandState& h, const HandRow& row) {
    h.connected = true;
    h.grip.tracked = h.aim.tracked = row.tracked;
    h.trigger = row.trigger;
    // The button follows the analogue value and is down only above one half: 0.5 is still up, 0.51
    // is down.
    pcvr::setButton(h.triggerButton, row.trigger > 0.5f);
    pcvr::setButton(h.gripButton, row.grip);
    pcvr::setButton(h.menu, row.menu);
    pcvr::setButton(h.secondary, row.second);
    pcvr::setButton(h.padClick, row.click);
    h.stick[0] = row.stickX;
    h.stick[1] = row.stickY;
}

} // namespace

void ControlsTest::SetUp() {
    zbtest::vrfake::reset();
    // Assigned in place, so references to the recorder stay valid while a case starts from default
    // fields.
    recorder() = Recorder{};
    bw_play_frame_reset_for_tests();
    bw_play_hooks_reset_for_tests();
    bw_play_glyph_reset_for_tests();
    bw_play_glove_reset_for_tests();
    const PlayNeighbours table = recorderTable();
    bw_play_set_neighbours(&table);
    // Comes last, so the capture holds what is printed from the case's start on.
    testing::internal::CaptureStdout();
}

void ControlsTest::TearDown() {
    // The failures went into the capture with the log: show both.
    const std::string text = testing::internal::GetCapturedStdout();
    // Text already handed out by output() has left the capture, so the copy kept in seen_ goes
    // first to show the whole log in order.
    if (HasFailure()) std::fputs((seen_ + text).c_str(), stdout);
    bw_play_set_neighbours(nullptr);
    zbtest::vrfake::reset();
}

std::string ControlsTest::output() {
    const std::string text = testing::internal::GetCapturedStdout();
    // Reading ends the capture, so a new one starts at once; TearDown and the next call both need
    // one running. Each call returns just the text since the one before.
    testing::internal::CaptureStdout();
    seen_ += text;
    return text;
}

pcvr::VrSettings& ControlsTest::settings() { return zbtest::vrfake::runtime().settings; }
pcvr::FrameState& ControlsTest::frame() { return zbtest::vrfake::runtime().frame; }

void ControlsTest::controllers(const char* left, const char* right) {
    zbtest::vrfake::runtime().models[0] = left;
    zbtest::vrfake::runtime().models[1] = right;
}

pc_pad_status ControlsTest::step(const FrameRow& row) {
    pcvr::FrameState& f = frame();
    // Must come before the time is overwritten: rows at 1.0 and 1.1 give a dt of 0.1. The first
    // row is measured from the time the reset left in the frame.
    f.dt = float(row.time - f.time);
    f.time = row.time;
    ++f.frameNumber;
    setHand(f.hands[0], row.left);
    setHand(f.hands[1], row.right);
    // The hands have to be in the frame before this runs, and the pad is filled after it, so the
    // result belongs to this same row.
    bw_play_frame();
    pc_pad_status pads[PC_PAD_CHANNELS] = {};
    bw_play_fill_pad(pads);
    return pads[0];
}

// The rows run in order on one continuing state, and the pad at index i belongs to row i.
std::vector<pc_pad_status> ControlsTest::run(const std::vector<FrameRow>& rows) {
    std::vector<pc_pad_status> out;
    for (const FrameRow& row : rows) out.push_back(step(row));
    return out;
}

} // namespace zbtest::vrcontrols
