// A cutscene around the player: which mode applies, and the three views that
// replace the game camera's while a scene plays immersive (the lead-in from
// the head, the scene camera carried onto the head, the tail back at the
// captain's eyes); the questions the renderer, the fades and the captain's
// code ask meanwhile; and the few props of the opening scene the film never
// shows from where the player now stands.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Game/hooks/vr_view.h"
#include "SysShape/hooks/vr_view.h"
#include "hooks/vr_view.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/cutscene_calls.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_state.h"

using pcvr::VrMode;

namespace {

// Replaces the game camera's view while a cutscene plays around the player, and answers what other
// code asks meanwhile. A scene runs through up to three stages kept in g_cut: the lead-in under
// play's own mapping, the camera phase that fixes the head's starting pose to the scene camera,
// and the tail, which needs a phase already begun. Each view function first closes a scene that no
// longer applies, then builds the view, stamps the VR frame and opens the world pass. Several of
// the questions close it too, so asking can change the state.
constexpr float kCutAngle = 0.69813174f; // 40 degrees
constexpr float kCutMetres = 2.0f;
constexpr float kDeg = 180.0f / kViewPi;

// The switches, read once.
struct CutsceneSwitches {
    int choice = -1;       // BRIMWATER_CUTSCENES: -1 the setting, 1 immersive, 0 theater
    bool noCamOld = false; // BRIMWATER_TEST_NOCAM_OLD
    bool logEvery = false; // BRIMWATER_LOG_CUTSCENE
    bool offShot = true;   // BRIMWATER_TEST_OFFSHOT not starting with '0'
};

// A value of BRIMWATER_CUTSCENES other than the four tested leaves the choice at -1, so the
// player's setting decides.
CutsceneSwitches readSwitches() {
    CutsceneSwitches s;
    if (const char* v = std::getenv("BRIMWATER_CUTSCENES")) {
        if (std::strcmp(v, "immersive") == 0 || std::strcmp(v, "1") == 0) s.choice = 1;
        if (std::strcmp(v, "theater") == 0 || std::strcmp(v, "0") == 0) s.choice = 0;
    }
    s.noCamOld = std::getenv("BRIMWATER_TEST_NOCAM_OLD") != nullptr;
    s.logEvery = std::getenv("BRIMWATER_LOG_CUTSCENE") != nullptr;
    const char* off = std::getenv("BRIMWATER_TEST_OFFSHOT");
    s.offShot = !(off && off[0] == '0');
    return s;
}

const CutsceneSwitches& switches() {
    // Read on the first call and kept for the run; changing the environment later has no effect,
    // and bw_view_cutscene_reset doesn't read it again.
    static const CutsceneSwitches s = readSwitches();
    return s;
}

struct Cutscene {
    // The scene-camera phase.
    bool phase = false;
    // Head pose in the room at the moment the phase began. The scene camera's mapping is measured
    // from it, so it must not change until the phase ends.
    pcvr::Mat34 headStart = pcvr::kIdentity34;
    bool haveLast = false;
    pcvr::Vec3 last;
    float lastHeading = 0.0f;
    int cuts = 0;
    int frames = 0;
    double phaseStart = 0.0;
    double lastCut = 0.0;
    // The last VR frame counted, shared by the camera and the tail, so a frame that builds both
    // adds one to frames.
    int64_t lastFrame = -1;
    uint64_t builtFrame = kNoFrame; // the camera phase built a view in this VR frame
    // The tail.
    bool tail = false;
    double tailStart = 0.0;
    pcvr::Mat34 tailHead = pcvr::kIdentity34;
    // Worked out once on the tail's first frame and then held, so that turning the head turns the
    // view and not the world.
    float tailYaw = 0.0f;
    // The lead-in.
    bool leadIn = false;
    int leadFrames = 0;
    int64_t lastLeadFrame = -1;
    double leadStart = 0.0;
    uint64_t leadBuiltFrame = kNoFrame;
    // The lead-in has gone on too long without a camera. Its view is still built, but
    // bw_view_lead_in_running answers false from then on.
    bool twoDInFront = false;
    // Holds the time at which play was first seen, not an elapsed time; -1 means the watch isn't
    // running.
    double noCamTimer = -1.0;
    // Shots left out.
    double rowLogged[3] = {0.0, 0.0, 0.0};
    bool rowEverLogged[3] = {false, false, false};
    // Two slots, each with the time its creature was last named; the pointers serve for comparison
    // alone.
    const void* creature[2] = {nullptr, nullptr};
    double named[2] = {-1.0, -1.0};
    // The world-image keep.
    uint64_t keepFrame = kNoFrame;
    bool underPlay = false;
    double underStart = 0.0;
};
Cutscene g_cut;

const pcvr::FrameState& vrFrame() { return *bw_vr_frame(); }
double cutsceneViewNow() { return vrFrame().time; }
uint64_t frameNumber() { return vrFrame().frameNumber; }

bool immersiveChosen() {
    const int c = switches().choice;
    return c == 1 || (c == -1 && bw_vr_settings()->cutsceneMode == 1);
}

// The view from the current head pose under the mapping just set; then the
// headset's world pass from it.
void buildView(const pcvr::WorldMapping& mapping, float out[3][4]) {
    bw_view_inverse(bw_view_world_pose(vrFrame().head.pose, mapping), out);
}

void startWorldPass() { bw_view_cutscene_calls().beginWorldPass(); }

// An identity view matrix is taken to mean that the scene hasn't placed its camera yet.
bool isIdentity(const float m[3][4]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            if (std::fabs(m[i][j] - (i == j ? 1.0f : 0.0f)) > 1e-6f) return false;
    return true;
}

// The scene camera's world position and heading from its view matrix;
// false when it is not placed yet and there is no last pose to keep.
bool cameraPose(const float m[3][4], pcvr::Vec3& position, float* heading) {
    const Cutscene& s = g_cut;
    if (isIdentity(m)) {
        // During a scene the last good pose bridges such a frame; before the first one there is
        // nothing to hold, and the caller builds no view.
        if (!s.haveLast) return false;
        position = s.last;
        *heading = s.lastHeading;
        return true;
    }
    // The view matrix maps world to camera, so the camera stands at minus the transposed rotation
    // times the translation. With no rotation and a translation of (0, 0, -10) this gives (0, 0,
    // 10).
    for (int i = 0; i < 3; ++i) position[i] = -(m[0][i] * m[0][3] + m[1][i] * m[1][3] + m[2][i] * m[2][3]);
    // Rows 1 and 2 are the camera's up and back axes; their cross the right.
    const float* u = m[1];
    // Heading comes from the right axis because that stays level when an unrolled camera looks
    // straight down, where the forward axis has no level part. Up (0, 1, 0) and back (1, 0, 0)
    // give cx 0 and cz -1, a heading of 90 degrees. If the right axis itself is near upright, the
    // last heading is kept, or 0 without one.
    const float* b = m[2];
    const float cx = u[1] * b[2] - u[2] * b[1];
    const float cz = u[0] * b[1] - u[1] * b[0];
    *heading = cx * cx + cz * cz > 1e-6f ? std::atan2(-cz, cx) : (s.haveLast ? s.lastHeading : 0.0f);
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
}

void beginPhase(pcvr::Vec3 position, float heading, float units) {
    Cutscene& s = g_cut;
    s.phase = true;
    s.headStart = vrFrame().head.pose;
    // Without a last pose, the first frame of a phase can't be counted as a cut.
    s.haveLast = false;
    s.cuts = 0;
    s.frames = 0;
    s.phaseStart = s.lastCut = cutsceneViewNow();
    if (s.leadIn) {
        s.leadIn = false;
        bw_view_log("[VR] immersive cutscene: its lead-in over after %d frames (%.2f s), the scene's camera in%s\n",
                    s.leadFrames, cutsceneViewNow() - s.leadStart,
                    s.twoDInFront ? " (after its 2D was shown: a camera came late)" : "");
    }
    s.twoDInFront = false;
    s.noCamTimer = -1.0;
    bw_view_log(
        "[VR] immersive cutscene: from your head at the scene camera (%.0f %.0f %.0f), heading %.0f deg, "
        "%.1f units/m\n",
        position.x, position.y, position.z, heading * kDeg, units);
}

// Between two VR frames a move of more than 2 m or a turn of more than 40
// degrees is one of the game's own cuts.
void countCut(pcvr::Vec3 position, float heading, float units) {
    Cutscene& s = g_cut;
    const int64_t frame = static_cast<int64_t>(frameNumber());
    if (frame == s.lastFrame) return;
    if (s.haveLast) {
        const float turn = bw_view_wrap(heading - s.lastHeading);
        const float metres = pcvr::length(position - s.last) / units;
        if (metres > kCutMetres || std::fabs(turn) > kCutAngle) {
            ++s.cuts;
            if (s.cuts <= 3 || switches().logEvery)
                bw_view_log("[VR] immersive cutscene: the game's cut %d (%.0f deg, %.1f m), %.2f s after the last\n",
                            s.cuts, std::fabs(turn) * kDeg, metres, cutsceneViewNow() - s.lastCut);
            s.lastCut = cutsceneViewNow();
        }
    }
    ++s.frames;
    s.lastFrame = frame;
}

void countTailFrame() {
    Cutscene& s = g_cut;
    const int64_t frame = static_cast<int64_t>(frameNumber());
    if (frame == s.lastFrame) return;
    ++s.frames;
    s.lastFrame = frame;
}

// The lead-in's watch for a scene with no camera of its own: after 0.5 s of
// play it is shown as a message over play.
void watchNoCamera() {
    Cutscene& s = g_cut;
    if (s.twoDInFront || switches().noCamOld) return;
    if (!bw_view_cutscene_calls().playerPlaying()) {
        s.noCamTimer = -1.0;
        return;
    }
    // The half second runs from the first lead-in frame that finds the player playing, and a stop
    // in play clears it. Play seen from 12.0 s on sets the flag at 12.5 s.
    if (s.noCamTimer < 0.0) s.noCamTimer = cutsceneViewNow();
    const double ran = cutsceneViewNow() - s.noCamTimer;
    if (ran < 0.5) return;
    s.twoDInFront = true;
    bw_view_log(
        "[VR] immersive cutscene: no camera of its own %.2f s into its play (%d frames of lead-in): a message "
        "over play - play's view round you, its 2D in front\n",
        ran, s.leadFrames);
}

bool phaseBuiltThisFrame() { return g_cut.phase && g_cut.builtFrame == frameNumber(); }

struct LeftOutRow {
    const char* actor;
    const char* shape; // null: the whole actor; "" any shape but the backdrop
    bool anyFlag;
    const char* text;
};
// The rows don't overlap: the second takes any haikei shape except BG, and the third needs a null
// shape. Where anyFlag is false the row applies only while the actor's flag is off, so a haikei
// tree is kept with the flag on and left out with it off, but BG goes either way.
constexpr LeftOutRow kLeftOut[3] = {
    {"haikei", "BG", true, "the first shot's backdrop card (haikei BG)"},
    {"haikei", "", false, "the first shot's set (haikei: its tree cut-outs) once its shot is over"},
    {"*kestoAlive_2", nullptr, false, "Wemmet (*kestoAlive_2) once his fall is over"},
};

bool rowMatches(const LeftOutRow& row, const char* actor, const char* shape, bool flag) {
    if (std::strcmp(actor, row.actor) != 0 || (flag && !row.anyFlag)) return false;
    if (!row.shape) return shape == nullptr;
    if (!shape) return false;
    return row.shape[0] ? std::strcmp(shape, row.shape) == 0 : std::strcmp(shape, "BG") != 0;
}

bool freshlyNamed(int slot) { return g_cut.named[slot] >= 0.0 && cutsceneViewNow() - g_cut.named[slot] < 0.2; }

} // namespace

// Needs a tracked head, so losing tracking ends a running phase at the next
// bw_view_close_cutscene; when tracking returns, a new phase begins from the head pose of that
// moment.
bool bw_view_immersive_applies() {
    if (!bw_vr_active() || bw_vr_mode() != VrMode::Cutscene || !immersiveChosen() || !vrFrame().head.tracked)
        return false;
    return bw_view_cutscene_calls().sectionAllows();
}

// Does nothing while the immersive mode still applies, which is why callers can run it freely
// before they read the state.
void bw_view_close_cutscene() {
    if (bw_view_immersive_applies()) return;
    Cutscene& s = g_cut;
    if (s.leadIn) {
        s.leadIn = false;
        bw_view_log("[VR] immersive cutscene: its lead-in ended without the scene's camera (%d frames%s)\n",
                    s.leadFrames,
                    s.twoDInFront ? "; a scene with no camera of its own: its 2D was shown in front" : "");
    }
    s.twoDInFront = false;
    s.noCamTimer = -1.0;
    if (!s.phase) return;
    s.phase = false;
    s.tail = false;
    s.haveLast = false;
    bw_view_log("[VR] immersive cutscene over: %d frames from your head, %d of the game's cuts, %.1f s\n", s.frames,
                s.cuts, cutsceneViewNow() - s.phaseStart);
}

bool bw_view_immersive_cutscene() {
    if (!bw_vr_active()) return false;
    // Taken before the close, which clears the phase: once a view has been built in this frame,
    // the answer stays yes for it even if the mode has just ended.
    const bool built = phaseBuiltThisFrame();
    bw_view_close_cutscene();
    return built || bw_view_immersive_applies();
}

bool bw_view_in_captain_place() {
    if (!bw_vr_active()) return false;
    const Cutscene& s = g_cut;
    // These two answers also come before the close, for the same reason: the view already built in
    // this frame stood in the captain's place.
    if (s.leadBuiltFrame == frameNumber() && s.leadIn) return true;
    if (phaseBuiltThisFrame() && s.tail) return true;
    bw_view_close_cutscene();
    return bw_view_immersive_applies() && ((s.phase && s.tail) || s.leadIn);
}

bool bw_view_scene_camera_active() { return bw_view_in_captain_place(); }

bool bw_view_lead_in_running() {
    if (!bw_vr_active()) return false;
    bw_view_close_cutscene();
    return bw_view_immersive_applies() && g_cut.leadIn && !g_cut.twoDInFront;
}

bool bw_view_headset_fades() {
    if (!bw_vr_active()) return false;
    if (phaseBuiltThisFrame() || bw_view_immersive_applies()) return true;
    const CutsceneCalls& c = bw_view_cutscene_calls();
    // Outside an immersive scene the headset still fades if a scene is playing while the player is
    // in play.
    return c.inPlay() && c.playingFlag() != 0;
}

bool bw_view_keep_world_image() {
    Cutscene& s = g_cut;
    const CutsceneCalls& c = bw_view_cutscene_calls();
    // In a phase the old image is kept for at most 0.3 s from the start of the tail, and only once
    // the player has stopped playing.
    const bool tailKeep = s.tail && !c.playerPlaying() && cutsceneViewNow() - s.tailStart < 0.3;
    if (phaseBuiltThisFrame()) return tailKeep;
    if (bw_view_immersive_applies() && s.phase) return tailKeep;
    if (!bw_vr_active()) {
        s.underPlay = false;
        return false;
    }
    // The classifier is asked once a VR frame, and the change from off to on starts the clock. If
    // it turns on at 40.0 s, the image is kept until 40.3 s; staying on doesn't prolong that.
    if (s.keepFrame != frameNumber()) {
        s.keepFrame = frameNumber();
        const bool under = c.underPlay();
        if (under && !s.underPlay) s.underStart = cutsceneViewNow();
        s.underPlay = under;
    }
    return s.underPlay && cutsceneViewNow() - s.underStart < 0.3;
}

bool bw_view_lead_in_view(float out[3][4]) {
    bw_view_close_cutscene();
    Cutscene& s = g_cut;
    if (!out || !bw_view_immersive_applies() || s.phase) return false;
    const pcvr::WorldMapping& mapping = *bw_vr_world_mapping();
    if (!mapping.mapped) return false;
    if (!s.leadIn) {
        // The cinema screen stops a lead-in from starting, but doesn't end one already running.
        if (bw_view_cutscene_calls().cinemaScreen()) return false;
        s.leadIn = true;
        s.leadFrames = 0;
        s.leadStart = cutsceneViewNow();
        bw_view_log(
            "[VR] immersive cutscene: its lead-in from your head through play's own view (the game's "
            "fade-out, the scene's load)\n");
    }
    buildView(mapping, out);
    const int64_t frame = static_cast<int64_t>(frameNumber());
    if (frame != s.lastLeadFrame) {
        ++s.leadFrames;
        s.lastLeadFrame = frame;
    }
    s.leadBuiltFrame = frameNumber();
    watchNoCamera();
    startWorldPass();
    return true;
}

bool bw_view_scene_camera_view(const float camera[3][4], float out[3][4]) {
    bw_view_close_cutscene();
    if (!camera || !out || !bw_view_immersive_applies()) return false;
    pcvr::Vec3 position;
    float heading = 0.0f;
    // Leaves before the phase begins, so a lead-in isn't ended by a camera that has no place yet.
    if (!cameraPose(camera, position, &heading)) return false;
    Cutscene& s = g_cut;
    // A scene camera cancels the tail; a later tail call then takes a new head pose and yaw.
    s.tail = false;
    const float units = bw_view_units_per_metre();
    if (!s.phase) beginPhase(position, heading, units);
    countCut(position, heading, units);
    s.last = position;
    s.lastHeading = heading;
    s.haveLast = true;
    // The head where it was at takeover stands at the camera, looking its
    // way; the player's own motion since is added on top, and a cut simply
    // moves the world round the player.
    pcvr::WorldMapping m{1, units, bw_view_wrap(heading - bw_view_heading(s.headStart)), {0.0f, 0.0f, 0.0f}};
    float rx = 0.0f, rz = 0.0f;
    bw_view_rotate(m.yaw, s.headStart.m[0][3], s.headStart.m[2][3], &rx, &rz);
    // Subtracting the starting head position puts that head exactly on the camera. At 20 units a
    // metre, yaw 0, head (0.5, 1.6, 0) and camera (100, 50, 200), the origin is (90, 18, 200). A
    // later step of 0.1 m moves the eye 2 units.
    m.origin.x = position.x - rx * units;
    m.origin.y = position.y - s.headStart.m[1][3] * units;
    m.origin.z = position.z - rz * units;
    bw_vr_set_world_mapping(m);
    buildView(m, out);
    if (switches().logEvery) {
        const pcvr::Vec3 eye = bw_view_head_world(m);
        bw_view_log("[VR cutscene] t=%.3f camera (%.1f %.1f %.1f) heading %.1f | eye (%.1f %.1f %.1f) cuts %d\n",
                    cutsceneViewNow(), position.x, position.y, position.z, heading * kDeg, eye.x, eye.y, eye.z, s.cuts);
    }
    // Stamped before the world pass opens, so whatever asks during that pass already finds this
    // frame's view built.
    s.builtFrame = frameNumber();
    startWorldPass();
    return true;
}

bool bw_view_tail_view(float x, float y, float z, float facing, float out[3][4]) {
    bw_view_close_cutscene();
    Cutscene& s = g_cut;
    if (!out || !bw_view_immersive_applies() || !s.phase) return false;
    if (!s.tail) {
        s.tail = true;
        s.tailStart = cutsceneViewNow();
        s.tailHead = vrFrame().head.pose;
        // The half turn brings the captain's facing to the heading's convention, where 0 looks
        // along -z. Facing 0 with the head at 30 degrees gives a yaw of 150.
        s.tailYaw = bw_view_wrap(facing + kViewPi - bw_view_heading(s.tailHead));
        bw_view_log("[VR] immersive cutscene: its tail from the captain's eyes (%.0f %.0f %.0f)\n", x, y, z);
    }
    // The room floor at the captain's feet, the player facing his way.
    const float units = bw_view_units_per_metre();
    pcvr::WorldMapping m{1, units, s.tailYaw, {0.0f, 0.0f, 0.0f}};
    float rx = 0.0f, rz = 0.0f;
    bw_view_rotate(m.yaw, s.tailHead.m[0][3], s.tailHead.m[2][3], &rx, &rz);
    m.origin.x = x - rx * units;
    // Unlike the scene camera, this doesn't subtract the head's height, so the player's own height
    // stays above the captain's feet. At 20 units a metre an offset of 0.2 raises the floor 4
    // units, and a setting of 3 is held to 1 m, 20 units.
    m.origin.y = y + std::clamp(bw_view_setting(ViewSetting::HeightOffset), -0.5f, 1.0f) * units;
    m.origin.z = z - rz * units;
    bw_vr_set_world_mapping(m);
    buildView(m, out);
    countTailFrame();
    s.builtFrame = frameNumber();
    startWorldPass();
    return true;
}

bool bw_view_leave_out_shot(const char* scene, const char* actor, const char* shape, bool actorFlag) {
    if (!switches().offShot || !scene || !actor || std::strcmp(scene, "x01_gamestart") != 0) return false;
    if (!bw_view_immersive_cutscene()) return false;
    Cutscene& s = g_cut;
    for (int row = 0; row < 3; ++row) {
        if (!rowMatches(kLeftOut[row], actor, shape, actorFlag)) continue;
        // One log line a second for each row; the extra flag lets the first match through even
        // when the frame clock is still under one second.
        if (!s.rowEverLogged[row] || cutsceneViewNow() - s.rowLogged[row] > 1.0) {
            bw_view_log("[VR] immersive cutscene %s: %s left out round you (no shot of the original frames it)\n",
                        scene, kLeftOut[row].text);
            s.rowEverLogged[row] = true;
            s.rowLogged[row] = cutsceneViewNow();
        }
        return true;
    }
    return false;
}

void bw_view_note_left_out_creature(const void* creature) {
    if (!creature) return;
    Cutscene& s = g_cut;
    int slot = 0;
    // A creature keeps the slot it has. A new one takes slot 1 while slot 0 was named within the
    // last 0.2 s, otherwise slot 0, so two creatures named in turn don't push each other out. A
    // third would replace the one in slot 1.
    if (s.creature[0] != creature) slot = (freshlyNamed(0) || s.creature[1] == creature) ? 1 : 0;
    s.creature[slot] = creature;
    s.named[slot] = cutsceneViewNow();
}

// Doesn't ask whether a scene is running: the answer lapses by itself 0.2 s after the creature was
// last named, so it has to be named again more often than that.
bool bw_view_creature_left_out(const void* creature) {
    if (!creature || !switches().offShot || !bw_vr_active() || !immersiveChosen()) return false;
    for (int slot = 0; slot < 2; ++slot)
        if (g_cut.creature[slot] == creature && freshlyNamed(slot)) return true;
    return false;
}

void bw_view_cutscene_reset() { g_cut = Cutscene{}; }
