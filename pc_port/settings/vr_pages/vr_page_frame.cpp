// The headset's F1 page once a frame (see vr_page_frame.h).
#include "pc_port/settings/vr_pages/vr_page_frame.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/row_self_test.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/vr_pages/vr_page_quality.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/glove_fit.h"

using pcvr::Vec3;

namespace {

// Lengths are in metres. kPanelAhead runs along the level heading and kPanelBelow straight down,
// so the page's centre sits 1.35 m out and 0.10 m under the eyes.
constexpr float kPanelAhead = 1.35f;
constexpr float kPanelBelow = 0.10f;
constexpr float kPanelWidth = 2.1f;
constexpr float kPanelScale = 1.05f;
// Stands in while the canvas has no size yet. It matches the picture size below: 1152 / 2048 =
// 0.5625.
constexpr float kDefaultAspect = 0.5625f;
constexpr float kCinemaMinWidth = 0.5f;
constexpr Vec3 kUntrackedHead = {0.0f, 1.6f, 0.0f};
// Two thresholds keep a trigger that wobbles around one value from starting pull after pull: a
// pull starts above 0.12 and ends only below 0.06.
constexpr float kPullUp = 0.12f, kPullDown = 0.06f;
// The press has the same kind of gap: it begins at 0.6 and lasts until the trigger falls below
// 0.25.
constexpr float kPressAt = 0.6f, kPressEnds = 0.25f;
constexpr double kHeldAfter = 0.15;
constexpr float kHeldBand = 0.15f;
// Measured in page widths, so 0.08 on the 2.1 m panel is about 17 cm.
constexpr float kPinRadius = 0.08f;
constexpr double kLeaveAfter = 0.3;
constexpr double kOpeningGuard = 0.25;
constexpr float kStickCentred = 0.3f;
constexpr float kStickPushed = 0.6f;
constexpr double kWalkingHoldCloses = 1.0;
constexpr std::int32_t kPictureWidth = 2048, kPictureHeight = 1152;

// The console pad bits the menu reads.
enum PadBit : std::uint16_t {
    kPadLeft = 0x1,
    kPadRight = 0x2,
    kPadDown = 0x4,
    kPadUp = 0x8,
    kPadR = 0x20,
    kPadL = 0x40,
    kPadA = 0x100,
    kPadB = 0x200,
};

// The frame state names its face buttons by the play actions they carry:
// the primary face button (A / X) is its "secondary" action, the page's
// secondary button is the grip (the tab bar names "L grip" and "R grip"),
// and the menu button is its own.
bool primary_down(const pcvr::HandState& h) { return h.secondary.down; }
bool secondary_pressed(const pcvr::HandState& h) { return h.gripButton.pressed; }
bool secondary_down(const pcvr::HandState& h) { return h.gripButton.down; }

bool real_takes_input() { return f1menu_is_open() && !f1menu_flow_state().captureRunning; }
// The VR view's and the renderer's answers come in with the game program
// (vr_page_calls.cpp); until then: no cutscene, no cinema screen, no sound.
bool no_immersive() { return false; }
// With this answer place_on_cinema() fails, so outside modes 2 and 4 the page stays unanchored and
// the laser off.
bool no_cinema(pcvr::Mat34*, float*) { return false; }
void no_sound(int) {}
void no_skip_hint(int, bool, bool) {}
bool no_cutscene(char*, std::size_t) { return false; }
// 0 means the canvas has no size yet; page_aspect() turns that into kDefaultAspect, which keeps a
// zero height out of the division in vr_page_ray_hit().
float real_aspect() {
    const GlassCanvas& c = glass_canvas();
    return c.width > 0 && c.height > 0 ? float(c.height) / float(c.width) : 0.0f;
}
std::uint64_t real_now() { return f1menu_services().nowMs(); }
void no_sound_frame() {}
std::uint16_t no_menu_bits() { return 0; }

VrPageCalls real_calls() {
    VrPageCalls c{};
    c.vrActive = bw_vr_active;
    c.frame = bw_vr_frame;
    c.menuOpen = f1menu_is_open;
    c.menuTakesInput = real_takes_input;
    c.gloveFitRunning = bw_play_glove_fit_running;
    c.gloveFitStep = bw_play_glove_fit_step;
    c.immersiveCutscene = no_immersive;
    c.cinemaScreen = no_cinema;
    c.canvasAspect = real_aspect;
    c.haptic = bw_vr_haptic_pulse;
    c.menuSound = no_sound;
    c.soundFrame = no_sound_frame;
    c.cutsceneName = no_cutscene;
    c.nowMs = real_now;
    c.filteringDefault = settings_apply_vr_filtering_default;
    c.runRowSelfTest = f1menu_run_self_test;
    c.controlsMenuBits = no_menu_bits;
    c.showSkipHint = no_skip_hint;
    return c;
}

struct PageFile {
    VrPageCalls calls = real_calls();
    VrPageState state;
};
// Built on first use, so the table already holds the real calls whichever function asks first.
PageFile& page_file() {
    static PageFile file;
    return file;
}
const VrPageCalls& calls() { return page_file().calls; }
VrPageState& st() { return page_file().state; }

// A null entry leaves the slot as it was, so a test can replace just the calls it cares about.
template <typename F>
void keep(F& slot, F given) {
    if (given) slot = given;
}

// ---- Hands ----

int throwing_hand() { return bw_vr_settings()->leftHanded ? 0 : 1; }
int walking_hand() { return 1 - throwing_hand(); }
// The one hand of One-Handed play (Left controller 1: hand 0; Right 2:
// hand 1), else -1.
int one_hand() {
    const int one = bw_vr_settings()->oneHanded;
    return one == 1 ? 0 : one == 2 ? 1 : -1;
}
int pointing_side_hand() { return one_hand() >= 0 ? one_hand() : throwing_hand(); }
// A hand without focus or connection doesn't count, and in One-Handed play neither does the other
// hand; laser_step() clears the laser of a hand that doesn't count.
bool hand_counts(const pcvr::FrameState& f, int hand) {
    if (!f.focus || !f.hands[hand].connected) return false;
    return one_hand() < 0 || one_hand() == hand;
}

float page_aspect() {
    const float a = calls().canvasAspect();
    return a > 0.0f ? a : kDefaultAspect;
}

// ---- Where the page hangs ----

// The horizontal heading the head faces, defined also when it looks
// straight up or down.
Vec3 head_heading(const pcvr::FrameState& f, Vec3* eyes) {
    // Without tracking, the page is placed for eyes 1.6 m up at the origin, looking along -z.
    if (!f.head.tracked) {
        *eyes = kUntrackedHead;
        return {0.0f, 0.0f, -1.0f};
    }
    *eyes = pcvr::position(f.head.pose);
    const Vec3 forward = -pcvr::column(f.head.pose, 2);
    const Vec3 up = pcvr::column(f.head.pose, 1);
    // The y parts cancel, which leaves a level vector. Looking level gives the forward axis
    // itself; looking straight up from -z, forward is (0, 1, 0) and up is (0, 0, 1), which still
    // gives (0, 0, -1).
    Vec3 heading = up.y * forward - forward.y * up;
    heading.y = 0.0f;
    // Both terms vanish when the head is tipped a quarter turn onto its side, where the forward
    // axis is level and can be used directly.
    if (pcvr::length(heading) < 0.0001f) heading = {forward.x, 0.0f, forward.z};
    heading = pcvr::unit_or_zero(heading);
    return pcvr::length(heading) > 0.0f ? heading : Vec3{0.0f, 0.0f, -1.0f};
}

// Fixes the panel in the room from one look at the head. place_page() calls it only when there is
// no own panel yet, so the page doesn't follow the head afterwards.
void anchor_panel(const pcvr::FrameState& f) {
    VrPagePanel& p = st().panel;
    Vec3 eyes;
    const Vec3 heading = head_heading(f, &eyes);
    p.centre = eyes + heading * kPanelAhead - Vec3{0.0f, kPanelBelow, 0.0f};
    p.width = kPanelWidth;
    // The normal points from the page to the eyes, so a page 0.10 m low and 1.35 m away leans back
    // by about 4 degrees. vr_page_ray_hit() relies on this direction to tell front from back.
    p.normal = pcvr::unit_or_zero(eyes - p.centre);
    // Takes the part along the normal out of world up, so the page's up axis lies in its plane.
    // The next line covers a vertical normal, where nothing would be left.
    Vec3 up = Vec3{0.0f, 1.0f, 0.0f} - p.normal * pcvr::dot(Vec3{0.0f, 1.0f, 0.0f}, p.normal);
    if (pcvr::length(up) < 0.0001f) up = {0.0f, 0.0f, -1.0f};
    p.up = pcvr::unit_or_zero(up);
    // This order gives the viewer's right: up (0, 1, 0) and normal (0, 0, 1) make (1, 0, 0).
    // Swapped, the page's u would run from right to left.
    p.right = pcvr::cross(p.up, p.normal);
    p.anchored = true;
    p.onCinema = false;
    // For the log only: -z is 0 degrees and -x is 90. The print turns a negative zero into a plain
    // one.
    const double degrees = std::atan2(-heading.x, -heading.z) * 180.0 / M_PI;
    std::printf("[VR] F1 page: anchored %.2f m wide, %.2f m ahead, %.2f m below the eyes (heading %.0f deg)\n",
                double(kPanelWidth), double(kPanelAhead), double(kPanelBelow), degrees == 0.0 ? 0.0 : degrees);
}

// Runs each frame the page is on the cinema screen, so the page follows a screen that moves.
// Without a screen wider than 0.5 m it drops the anchor, and vr_page_frame() then turns the laser
// off.
bool place_on_cinema() {
    pcvr::Mat34 frame;
    float width = 0.0f;
    VrPagePanel& p = st().panel;
    if (!calls().cinemaScreen(&frame, &width) || width <= kCinemaMinWidth) {
        p.anchored = false;
        return false;
    }
    // Looked at before the flags below are set, so the log line comes once on the change and not
    // each frame.
    const bool moved = !p.onCinema || !p.anchored;
    p.centre = pcvr::position(frame);
    p.right = pcvr::column(frame, 0);
    p.up = pcvr::column(frame, 1);
    p.normal = pcvr::column(frame, 2);
    p.width = width;
    p.anchored = true;
    p.onCinema = true;
    if (moved) std::printf("[VR] F1 page: on the cinema screen, %.2f m wide\n", double(width));
    return true;
}

// Modes 2 and 4 get the page's own panel, and so does an immersive cutscene unless the sceneOld
// switch is set; the rest depend on the cinema screen.
bool own_panel_mode(std::int32_t mode, bool immersive) {
    return mode == 2 || mode == 4 || (immersive && !vr_page_switches().sceneOld);
}

void place_page(std::int32_t mode, const pcvr::FrameState& f) {
    VrPageState& s = st();
    const bool immersive = calls().immersiveCutscene();
    if (!own_panel_mode(mode, immersive)) {
        s.overCutscene = false;
        place_on_cinema();
        return;
    }
    // An own panel that is already anchored is left alone. Coming over from the cinema screen
    // needs a new anchor, because the stored axes and width are the screen's.
    if (!s.panel.anchored || s.panel.onCinema) anchor_panel(f);
    s.overCutscene = immersive && mode != 2 && mode != 4;
    if (s.overCutscene && !s.overCutsceneLogged) {
        s.overCutsceneLogged = true;
        std::printf("[VR] F1 page: over a cutscene round you - its own panel, the laser and your hands\n");
    }
}

// ---- The laser ----

float smoothing_factor(float hertz, float dt) { return 1.0f / (1.0f / (2.0f * float(M_PI) * hertz * dt) + 1.0f); }

// Blending two unit vectors shortens the result, so it is brought back to unit length; the hit
// test reads its distance in metres only for a unit direction.
Vec3 blend_unit(Vec3 from, Vec3 to, float a) { return pcvr::unit_or_zero(from + (to - from) * a); }

// Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN; the
// clamp prevents that.
float angle_between(Vec3 a, Vec3 b) { return std::acos(std::clamp(pcvr::dot(a, b), -1.0f, 1.0f)); }

// Two stages: a 5 Hz low-pass, then a stage whose cut-off rises with the
// turn rate, so a still hand is steady and a quick one follows at once.
Vec3 smooth_aim(LaserHand& h, Vec3 raw, float dt) {
    const VrPageSwitches& sw = vr_page_switches();
    // The first aim after a cleared hand is taken as it is; blending from the empty vectors would
    // make the laser swing in from nowhere.
    if (!h.hasAim || sw.laserRaw) {
        h.hasAim = true;
        h.lowPass = h.smoothed = raw;
        return raw;
    }
    // At 90 frames a second a 5 Hz cut-off moves the aim about 26 percent of the way each frame.
    h.lowPass = blend_unit(h.lowPass, raw, smoothing_factor(5.0f, dt));
    // Without laserHd1, the first 0.0035 rad (0.2 degrees) of lag are ignored, so a small tremor
    // leaves the cut-off at 1 Hz.
    const float turned =
        sw.laserHd1 ? angle_between(raw, h.smoothed) : std::max(0.0f, angle_between(h.lowPass, h.smoothed) - 0.0035f);
    // Example at 90 frames a second: turned = 0.01 rad is 0.9 rad/s, so the cut-off is 1 + 4 * 0.9
    // = 4.6 Hz and the blend about 24 percent, against 6.5 percent at rest.
    const float cutoff = 1.0f + 4.0f * turned / dt;
    h.smoothed = blend_unit(h.smoothed, h.lowPass, smoothing_factor(cutoff, dt));
    return h.smoothed;
}

// A ring of the last kLaserHistory frames. A miss is stored too, with hit false and the old u and
// v, so a reader has to check hit first.
void push_history(LaserHand& h) {
    h.history[h.historyNext] = LaserHistoryEntry{h.hit, h.u, h.v};
    h.historyNext = (h.historyNext + 1) % kLaserHistory;
    h.historyCount = std::min(h.historyCount + 1, kLaserHistory);
}

// The entry `back` frames before this one (0: this frame).
const LaserHistoryEntry* history_back(const LaserHand& h, int back) {
    if (back >= h.historyCount) return nullptr;
    // Adding two whole rings keeps the index from going negative: with historyNext 0 and back 2, 0
    // - 1 - 2 + 16 = 13, which is slot 5.
    return &h.history[(h.historyNext - 1 - back + 2 * kLaserHistory) % kLaserHistory];
}

void begin_pull(LaserHand& h, int hand) {
    // Squeezing the trigger moves the hand, so the pull is pinned where the laser was two frames
    // ago. If that frame is missing or was a miss, this frame's point is used.
    const LaserHistoryEntry* before = history_back(h, 2);
    const bool fromHistory = before && before->hit;
    h.anchorU = fromHistory ? before->u : h.u;
    h.anchorV = fromHistory ? before->v : h.v;
    h.anchorHit = fromHistory || h.hit;
    h.anchored = true;
    h.offsetU = h.offsetV = 0.0f;
    if (!h.anchorHit) return;
    std::printf("[VR] F1 laser: the %s hand's pull at (%.3f, %.3f) of the page%s\n", hand == 0 ? "left" : "right",
                double(h.anchorU), double(h.anchorV), fromHistory ? " (where it was as the squeeze began)" : "");
}

// Turns the analog trigger into pull, press and hold. The pull comes first, so a trigger that
// jumps from 0 to 1 in one frame has its anchor before the press is judged.
void trigger_step(LaserHand& h, int hand, float trigger, double now, int* pressedNow) {
    if (!h.pulled && trigger > kPullUp) {
        h.pulled = true;
        begin_pull(h, hand);
    } else if (h.pulled && trigger < kPullDown) {
        h.pulled = false;
        h.captured = false;
        h.anchored = false;
    }
    // aboveSince is when the trigger last rose to 0.6. Dipping below that restarts the hold time
    // and the peak, though the press itself lasts down to 0.25.
    if (trigger >= kPressAt) {
        if (h.aboveSince < 0.0) {
            h.aboveSince = now;
            h.peak = trigger;
        }
        h.peak = std::max(h.peak, trigger);
    } else {
        h.aboveSince = -1.0;
    }
    // deep lets one squeeze be judged once. A squeeze that begins off the page becomes captured
    // until the trigger is let go below 0.06, so sliding onto the page with the trigger down
    // presses nothing.
    if (!h.deep && trigger >= kPressAt && !h.captured) {
        h.deep = true;
        // The anchor counts as well as the present hit, so a press still lands when the squeeze
        // itself has tipped the laser off the page's edge.
        if ((h.hit || h.anchorHit) && calls().menuTakesInput()) {
            h.pressed = true;
            calls().haptic(hand, 0.01f, 180.0f, 0.22f);
            *pressedNow = hand;
        } else {
            h.captured = true;
        }
    }
    if (trigger < kPressEnds) {
        h.pressed = false;
        h.deep = false;
    }
    // A hold needs 0.15 s above the press threshold without easing off. With a peak of 0.9 it ends
    // below 0.75; with a peak of 0.7 it ends below 0.6, where aboveSince is reset.
    h.held = h.pressed && h.aboveSince >= 0.0 && now - h.aboveSince >= kHeldAfter && trigger >= h.peak - kHeldBand;
}

void pointer_step(LaserHand& h, float aspect, float dt) {
    if (h.pulled && h.anchored) {
        // v runs over the page's height, so it is scaled by the aspect to page widths; otherwise
        // the pin area would be an ellipse.
        const float du = h.u - h.anchorU, dv = (h.v - h.anchorV) * aspect;
        // While the pull stays within the radius and isn't a hold, the pointer rests on the
        // anchor, so a shaky squeeze still presses the spot that was aimed at.
        if (std::sqrt(du * du + dv * dv) <= kPinRadius && !h.held) {
            h.pointerU = h.anchorU;
            h.pointerV = h.anchorV;
            return;
        }
        // The pin is let go without a jump. With the anchor at 0.50 and the laser at 0.59 the
        // offset is -0.09 and the pointer still reads 0.50; when the laser reaches 0.62 the
        // pointer reads 0.53.
        h.anchored = false;
        h.offsetU = h.anchorU - h.u;
        h.offsetV = h.anchorV - h.v;
    } else if (!h.pulled) {
        // After release the offset shrinks to about 37 percent in 0.1 s, so the pointer glides
        // back under the laser. Using dt makes this independent of the frame rate.
        const float fade = std::exp(-dt / 0.1f);
        h.offsetU *= fade;
        h.offsetV *= fade;
    }
    h.pointerU = std::clamp(h.u + h.offsetU, 0.0f, 1.0f);
    h.pointerV = std::clamp(h.v + h.offsetV, 0.0f, 1.0f);
}

// The order matters: the hit sets u and v, the history stores them, the trigger step reads the
// history for its anchor, and the pointer step needs the pull and hold that result.
void laser_hand_step(int hand, const pcvr::FrameState& f, float dt, int* pressedNow) {
    LaserHand& h = st().hands[hand];
    const pcvr::HandState& in = f.hands[hand];
    const Vec3 origin = pcvr::position(in.aim.pose);
    const Vec3 raw = pcvr::unit_or_zero(-pcvr::column(in.aim.pose, 2));
    const Vec3 dir = smooth_aim(h, raw, dt);
    const float aspect = page_aspect();
    float u = 0.0f, v = 0.0f;
    Vec3 point;
    h.hit = vr_page_ray_hit(origin, dir, aspect, &u, &v, &point);
    if (h.hit) {
        // The hit test accepts a small margin round the page, so the values are brought back into
        // 0..1 here.
        h.u = std::clamp(u, 0.0f, 1.0f);
        h.v = std::clamp(v, 0.0f, 1.0f);
        h.lastHitTime = f.time;
        h.beamEnd = point;
        // A hand stays engaged for 0.3 s after its laser leaves the page, and for as long as a
        // press lasts, so a short slip over the edge doesn't drop the pointer. Until the next hit
        // u, v and beamEnd keep their last values.
        h.engaged = true;
    } else if (!h.pressed && f.time - h.lastHitTime > kLeaveAfter) {
        h.engaged = false;
    }
    h.beamOrigin = origin;
    push_history(h);
    trigger_step(h, hand, in.trigger, f.time, pressedNow);
    pointer_step(h, aspect, dt);
    h.beamShown = h.pressed || h.hit;
    if (vr_page_switches().laserLog) {
        float ru = 0.0f, rv = 0.0f;
        Vec3 rp;
        // Tests the unsmoothed aim again for the log, so the smoothing's lag can be read off by
        // comparing the two pairs.
        vr_page_ray_hit(origin, raw, aspect, &ru, &rv, &rp);
        std::printf("[VR] laser test: frame %llu t %.4f uv %.5f %.5f raw %.5f %.5f hand %d trigger %.2f%s%s\n",
                    static_cast<unsigned long long>(f.frameNumber), f.time, double(h.pointerU), double(h.pointerV),
                    double(ru), double(rv), hand, double(in.trigger), h.pulled ? " pull" : "", h.held ? " held" : "");
    }
}

bool keeps_pointing(const LaserHand& h, double now) {
    return h.engaged && (h.hit || h.pressed || now - h.lastHitTime <= kLeaveAfter);
}

// A new press takes the pointer at once; otherwise the present hand keeps it while it still
// points, so two lasers on the page don't fight over it. With a free choice between both, the
// throwing hand wins.
int choose_pointing_hand(int pressedNow, double now) {
    VrPageState& s = st();
    if (pressedNow >= 0) return pressedNow;
    if (s.pointingHand >= 0 && keeps_pointing(s.hands[s.pointingHand], now)) return s.pointingHand;
    const bool left = s.hands[0].hit && s.hands[0].engaged;
    const bool right = s.hands[1].hit && s.hands[1].engaged;
    if (left && right) return throwing_hand();
    return left ? 0 : right ? 1 : -1;
}

void clear_hand(LaserHand& h) { h = LaserHand{}; }

void hand_to_menu(int pressedNow) {
    VrPageState& s = st();
    s.pressState = 0;
    if (s.pointingHand < 0) {
        f1menu_laser_update(false, 0.0f, 0.0f, false, calls().nowMs());
        return;
    }
    LaserHand& h = s.hands[s.pointingHand];
    s.pressState = h.pressed ? (h.held ? 2 : 1) : 0;
    // The press flag is true only in the frame the press begins; how long it lasts goes through
    // pressState.
    f1menu_laser_update(h.engaged, h.pointerU, h.pointerV, pressedNow == s.pointingHand, calls().nowMs());
}

void laser_step(const pcvr::FrameState& f, float dt) {
    VrPageState& s = st();
    // While a binding is being captured the hands stay as they were and laserFrame stands still.
    if (!calls().menuTakesInput()) return;
    if (!s.laserOn) {
        s.laserOn = true;
        std::printf("[VR] F1 laser: on (either hand; %s %.2f m wide)\n",
                    s.panel.onCinema ? "the cinema screen" : "the panel", double(s.panel.width));
    }
    s.laserFrame = f.frameNumber;
    int pressedNow = -1;
    // If both hands press in the same frame, hand 1 runs last and its press is the one that
    // counts.
    for (int hand = 0; hand < 2; ++hand) {
        if (hand_counts(f, hand))
            laser_hand_step(hand, f, dt, &pressedNow);
        else
            clear_hand(s.hands[hand]);
    }
    if (pressedNow >= 0) s.pressHand = pressedNow;
    s.pointingHand = choose_pointing_hand(pressedNow, f.time);
    hand_to_menu(pressedNow);
}

// ---- Buttons and closing ----

void take_sticks(const pcvr::FrameState& f) {
    // A stick drives the menu only once it has been seen near its centre since the page opened, so
    // a stick still pushed from walking doesn't move the selection. A hand that isn't connected
    // counts as centred.
    for (int hand = 0; hand < 2; ++hand) {
        const pcvr::HandState& h = f.hands[hand];
        if (!h.connected || std::hypot(h.stick[0], h.stick[1]) <= kStickCentred) st().stickTaken[hand] = true;
    }
}

void close_step(const pcvr::FrameState& f) {
    VrPageState& s = st();
    const int side = pointing_side_hand();
    // The guard keeps the button press that opened the page from closing it again within the first
    // 0.25 s.
    if (f.hands[side].menu.pressed && f.time - s.openTime > kOpeningGuard) s.closeRequest = true;
    if (one_hand() >= 0) return;
    const pcvr::ButtonState& walk = f.hands[walking_hand()].menu;
    if (!walk.down) {
        s.menuHoldStart = -1.0;
        s.menuHoldDone = false;
        return;
    }
    // The walking hand's menu button closes the page after one second. menuHoldDone makes that one
    // request per hold, until the button is released.
    if (s.menuHoldStart < 0.0) s.menuHoldStart = f.time;
    if (!s.menuHoldDone && f.time - s.menuHoldStart >= kWalkingHoldCloses) {
        s.menuHoldDone = true;
        s.closeRequest = true;
    }
}

std::uint16_t stick_bits(const pcvr::HandState& h) {
    const float x = h.stick[0], y = h.stick[1];
    if (std::hypot(x, y) < kStickPushed) return 0;
    // Gives one direction, that of the larger axis, and a tie goes to up or down: (0.5, 0.5) has
    // length 0.71, passes the 0.6 threshold and gives up.
    if (std::fabs(x) > std::fabs(y)) return x > 0.0f ? kPadRight : kPadLeft;
    return y > 0.0f ? kPadUp : kPadDown;
}

// A hand's trigger stands for a button when its laser is not using it.
bool trigger_as_button(const pcvr::HandState& h, int hand) {
    const LaserHand& l = st().hands[hand];
    const bool laserUses = l.engaged || l.pressed || l.captured;
    return h.trigger > kPressAt && !laserUses;
}

// With one hand the grip stands for B, so there is no L or R here; two_handed_bits() takes B from
// the walking hand.
std::uint16_t one_handed_bits(const pcvr::FrameState& f, int hand) {
    const pcvr::HandState& h = f.hands[hand];
    std::uint16_t bits = 0;
    if (primary_down(h) || trigger_as_button(h, hand)) bits |= kPadA;
    if (secondary_down(h)) bits |= kPadB;
    if (st().stickTaken[hand]) bits |= stick_bits(h);
    return bits;
}

std::uint16_t two_handed_bits(const pcvr::FrameState& f) {
    const int t = throwing_hand(), w = walking_hand();
    std::uint16_t bits = 0;
    if (primary_down(f.hands[t]) || trigger_as_button(f.hands[t], t)) bits |= kPadA;
    if (primary_down(f.hands[w]) || trigger_as_button(f.hands[w], w)) bits |= kPadB;
    // L and R follow the physical left and right hand, while A and B above change sides with the
    // left-handed setting.
    if (secondary_down(f.hands[0])) bits |= kPadL;
    if (secondary_down(f.hands[1])) bits |= kPadR;
    // The throwing hand's stick counts only when the walking hand's gives nothing, so two sticks
    // never send opposite directions together.
    std::uint16_t sticks = st().stickTaken[w] ? stick_bits(f.hands[w]) : 0;
    if (!sticks && st().stickTaken[t]) sticks = stick_bits(f.hands[t]);
    return std::uint16_t(bits | sticks);
}

// ---- Before the page ----

void volume_test(double now) {
    VrPageState& s = st();
    const VrPageSwitches& sw = vr_page_switches();
    if (!sw.volumeAtSet || s.volumeDone || now < sw.volumeAt) return;
    MenuServices& services = f1menu_services();
    // A negative level puts the test off to a later frame, since volumeDone isn't set yet.
    if (services.volumeLevel(false) < 0) return;
    s.volumeDone = true;
    services.setVolume(false, sw.volumeMusic);
    services.setVolume(true, sw.volumeEffects);
    std::printf("[VR] test: the game's volumes set to music %d, effects %d of 10 at %.1f s\n", sw.volumeMusic,
                sw.volumeEffects, now);
}

void rows_test(std::int32_t mode, float dt) {
    VrPageState& s = st();
    const double after = vr_page_switches().testRowsAfter;
    if (after < 0.0 || s.rowsTestDone || mode != 2) return;
    // Adds up only frames in mode 2, so the wait is time in that mode and not time since the
    // start; a negative setting turns the test off.
    s.playSeconds += dt;
    if (s.playSeconds < after) return;
    s.rowsTestDone = true;
    calls().runRowSelfTest();
}

constexpr const char* kUnskippable = "s02_dayend_result";

void log_skip_hint(const char* name) {
    // Compares the 17 characters of the name without its end, so a longer name that starts the
    // same way matches too.
    if (std::strncmp(name, kUnskippable, 17) == 0) {
        std::printf("[VR] skip hint: %s %s\n", name, "- none (it can't be skipped)");
        return;
    }
    const bool hold = vr_page_skip_hold();
    char button[64] = {};
    vr_page_skip_button_name(hold, button, sizeof button);
    std::printf("[VR] skip hint: %s - \"%s%s to skip\" (%s)\n", name, hold ? "Hold " : "Tap ", button,
                bw_play_controller_family_name(bw_play_main_controller_family()));
}

// A new cutscene gets a new hint number; the cards show the hint each frame.
void skip_hint_step() {
    VrPageState& s = st();
    char name[sizeof s.cutscene] = {};
    // The counter goes up only when the name changes, so a cutscene keeps one number over its
    // frames and its hint is logged once.
    if (calls().cutsceneName(name, sizeof name) && std::strncmp(name, s.cutscene, sizeof name) != 0) {
        std::memcpy(s.cutscene, name, sizeof name);
        s.cutscene[sizeof s.cutscene - 1] = '\0';
        ++s.hintCounter;
        log_skip_hint(s.cutscene);
    }
    const bool none = std::strncmp(s.cutscene, kUnskippable, 17) == 0;
    calls().showSkipHint(none ? 0 : s.hintCounter, vr_page_skip_hold(), vr_page_switches().skipTapY);
}

// Runs each frame in the headset whether the page is open or not. The glove fit is active only in
// mode 2 with the menu closed.
void before_page(std::int32_t mode, bool open, const pcvr::FrameState& f, float dt) {
    calls().filteringDefault(open);
    vr_page_quality_step(f.time, dt);
    volume_test(f.time);
    calls().soundFrame();
    rows_test(mode, dt);
    if (mode == 3) skip_hint_step();
    calls().gloveFitStep(mode == 2 && !open);
}

void page_closed() {
    VrPageState& s = st();
    // Dropping the anchor makes the next opening place the page afresh, ahead of where the player
    // looks then.
    s.panel.anchored = false;
    s.panel.onCinema = false;
    s.overCutsceneLogged = false;
    s.overCutscene = false;
    s.wasOpen = false;
    s.closeRequest = false;
    s.menuHoldStart = -1.0;
    s.menuHoldDone = false;
    vr_page_laser_off();
}

void page_opened(const pcvr::FrameState& f) {
    VrPageState& s = st();
    s.wasOpen = true;
    s.openTime = f.time;
    s.stickTaken[0] = s.stickTaken[1] = false;
    s.closeRequest = false;
    s.menuHoldStart = -1.0;
    s.menuHoldDone = true; // a hold that opened the page does not close it
}

void feedback_pulse(float seconds, float hertz, float amplitude) {
    const VrPageState& s = st();
    // The pulse goes to the single hand of One-Handed play, else to the hand that points, else to
    // the throwing hand.
    const int hand = one_hand() >= 0 ? one_hand() : s.pointingHand >= 0 ? s.pointingHand : throwing_hand();
    calls().haptic(hand, seconds, hertz, amplitude);
}

} // namespace

void vr_page_set_calls(const VrPageCalls* given) {
    VrPageCalls& c = page_file().calls;
    // Starts from the real calls each time, so replacements from an earlier table don't linger.
    c = real_calls();
    if (!given) return;
    keep(c.vrActive, given->vrActive);
    keep(c.frame, given->frame);
    keep(c.menuOpen, given->menuOpen);
    keep(c.menuTakesInput, given->menuTakesInput);
    keep(c.gloveFitRunning, given->gloveFitRunning);
    keep(c.gloveFitStep, given->gloveFitStep);
    keep(c.immersiveCutscene, given->immersiveCutscene);
    keep(c.cinemaScreen, given->cinemaScreen);
    keep(c.canvasAspect, given->canvasAspect);
    keep(c.haptic, given->haptic);
    keep(c.menuSound, given->menuSound);
    keep(c.soundFrame, given->soundFrame);
    keep(c.cutsceneName, given->cutsceneName);
    keep(c.nowMs, given->nowMs);
    keep(c.filteringDefault, given->filteringDefault);
    keep(c.runRowSelfTest, given->runRowSelfTest);
    keep(c.controlsMenuBits, given->controlsMenuBits);
    keep(c.showSkipHint, given->showSkipHint);
}

VrPageState& vr_page_state() { return st(); }

// Clears the state only; a table given to vr_page_set_calls() stays in place.
void vr_page_reset() { st() = VrPageState{}; }

std::int32_t vr_page_frame(std::int32_t mode) {
    const bool open = calls().menuOpen();
    std::int32_t out = mode;
    // Only the returned mode becomes 4; the steps below still get the caller's mode.
    if (mode == 2 && (open || calls().gloveFitRunning())) out = 4;
    if (!calls().vrActive()) {
        calls().gloveFitStep(false); // the fit only runs in play in the headset
        return out;
    }
    const pcvr::FrameState& f = *calls().frame();
    // Keeps dt away from zero, which smooth_aim() divides by, and limits a long stall to 0.1 s so
    // the smoothing and fades don't leap.
    const float dt = std::clamp(f.dt, 1.0f / 240.0f, 0.1f);
    before_page(mode, open, f, dt);
    if (!open) {
        if (st().wasOpen || st().laserOn) page_closed();
        return out;
    }
    if (!st().wasOpen) page_opened(f);
    // The page has to be placed before the laser runs, because the hit test reads the panel's
    // plane.
    place_page(mode, f);
    if (!st().panel.anchored) {
        vr_page_laser_off();
        return out;
    }
    take_sticks(f);
    laser_step(f, dt);
    close_step(f);
    return out;
}

std::uint16_t vr_page_menu_buttons() {
    if (!calls().vrActive()) return 0;
    const pcvr::FrameState& f = *calls().frame();
    if (!f.focus) return 0;
    if (!calls().menuOpen()) {
        // With the menu closed the grips count only in the frame they are pressed; with it open
        // they count for as long as they are down.
        std::uint16_t bits = calls().controlsMenuBits();
        if (secondary_pressed(f.hands[0])) bits |= kPadL;
        if (secondary_pressed(f.hands[1])) bits |= kPadR;
        return bits;
    }
    // Nothing is sent until vr_page_frame() has seen the page open for 0.25 s, so the buttons that
    // opened it don't act on its first row.
    if (!st().wasOpen || f.time - st().openTime < kOpeningGuard) return 0;
    return one_hand() >= 0 ? one_handed_bits(f, one_hand()) : two_handed_bits(f);
}

// Taking the request clears it, so a second call in the same frame returns false.
bool vr_page_take_close_button() {
    VrPageState& s = st();
    if (!s.closeRequest) return false;
    s.closeRequest = false;
    calls().haptic(pointing_side_hand(), 0.03f, 120.0f, 0.4f);
    std::printf("[VR] F1 page: closed by its button\n");
    return true;
}

void vr_page_feedback(int kind) {
    if (!calls().vrActive()) return;
    VrPageState& s = st();
    const double now = calls().frame()->time;
    switch (kind) {
    case 0:
        // New rows and scroll steps can come quickly, so their pulses are spaced by at least 0.06
        // s and 0.04 s, and they return before the menu sound.
        if (s.lastRowFeedback >= 0.0 && now - s.lastRowFeedback < 0.06) return;
        s.lastRowFeedback = now;
        feedback_pulse(0.006f, 220.0f, 0.1f);
        return;
    case 1: feedback_pulse(0.016f, 200.0f, 0.4f); break;
    case 2: feedback_pulse(0.02f, 140.0f, 0.3f); break;
    case 4:
        if (s.lastScrollFeedback >= 0.0 && now - s.lastScrollFeedback < 0.04) return;
        s.lastScrollFeedback = now;
        feedback_pulse(0.005f, 200.0f, 0.08f);
        return;
    default: feedback_pulse(0.03f, 90.0f, 0.35f); break;
    }
    calls().menuSound(kind);
}

void vr_page_laser_off() {
    VrPageState& s = st();
    clear_hand(s.hands[0]);
    clear_hand(s.hands[1]);
    s.pointingHand = -1;
    s.pressState = 0;
    // The menu is told that the pointer is gone on each call, even with the laser already off;
    // only the log line below waits for a real change.
    f1menu_laser_update(false, 0.0f, 0.0f, false, 0);
    if (!s.laserOn) return;
    s.laserOn = false;
    std::printf("[VR] F1 laser: off\n");
}

bool vr_page_ray_hit(Vec3 origin, Vec3 direction, float aspect, float* u, float* v, Vec3* point) {
    const VrPagePanel& p = st().panel;
    const float facing = pcvr::dot(direction, p.normal);
    // The ray has to meet the front of the page at about 3 degrees or more. This also refuses a
    // zero direction and keeps the division below away from zero.
    if (facing >= -0.05f) return false;
    // Head-on from 1.35 m the dot product is -1.35 and facing is -1, which gives 1.35 m. A page
    // behind the hand comes out negative and fails the next test.
    const float distance = pcvr::dot(p.centre - origin, p.normal) / facing;
    if (distance < 0.02f || distance > 5.0f) return false;
    const Vec3 at = origin + direction * distance;
    const float across = pcvr::dot(at - p.centre, p.right) / p.width + 0.5f;
    // v grows downwards, against the up axis. On a 2.1 m page with aspect 0.5625 the height is
    // 1.18 m, so a point 0.3 m above the centre has v = 0.5 - 0.3 / 1.18, about 0.25.
    const float down = 0.5f - pcvr::dot(at - p.centre, p.up) / (p.width * aspect);
    // A margin of 2 percent on each side, about 4 cm across on the 2.1 m panel, still counts as a
    // hit. On a miss the outputs are left untouched.
    if (across < -0.02f || across > 1.02f || down < -0.02f || down > 1.02f) return false;
    if (u) *u = across;
    if (v) *v = down;
    if (point) *point = at;
    return true;
}

bool vr_page_panel_frame(pcvr::Mat34* frame, float* scale, int* flag) {
    // While the glove fit runs this returns true with flag 0 and leaves frame and scale unwritten,
    // so a caller has to look at the flag before using them.
    if (calls().gloveFitRunning()) {
        if (flag) *flag = 0;
        return true;
    }
    const VrPagePanel& p = st().panel;
    if (!p.anchored || p.onCinema || !calls().menuOpen()) return false;
    if (frame) {
        const Vec3 rows[3] = {p.right, p.up, p.normal};
        for (int r = 0; r < 3; ++r) {
            frame->m[r][0] = rows[r].x;
            frame->m[r][1] = rows[r].y;
            frame->m[r][2] = rows[r].z;
        }
        frame->m[0][3] = p.centre.x;
        frame->m[1][3] = p.centre.y;
        frame->m[2][3] = p.centre.z;
    }
    if (scale) *scale = kPanelScale;
    if (flag) *flag = 1;
    return true;
}

bool vr_page_over_cutscene() {
    return st().panel.anchored && !st().panel.onCinema && st().overCutscene && calls().menuOpen();
}

bool vr_page_laser_beam(int hand, Vec3* origin, Vec3* end, bool* flag) {
    if (hand < 0 || hand > 1 || !calls().vrActive()) return false;
    const VrPageState& s = st();
    const std::uint64_t frame = calls().frame()->frameNumber;
    // A beam outlives the last laser step by one frame: after a step in frame 500, frame 501 still
    // shows it and 502 doesn't.
    if (!s.laserOn || frame > s.laserFrame + 1 || !calls().menuTakesInput()) return false;
    const LaserHand& h = s.hands[hand];
    if (!h.engaged || h.captured) return false;
    if (origin) *origin = h.beamOrigin;
    // The end is the last point that hit, so a hand still engaged after slipping off the page
    // keeps its beam on that spot; flag is then true only while it presses.
    if (end) *end = h.beamEnd;
    if (flag) *flag = h.pressed || h.hit;
    return true;
}

bool vr_page_picture_size(std::int32_t* width, std::int32_t* height) {
    const VrPagePanel& p = st().panel;
    // Gives a size only for the page's own panel; on the cinema screen or with the menu closed it
    // returns false and writes nothing.
    if (!p.anchored || p.onCinema || !calls().menuOpen()) return false;
    if (width) *width = kPictureWidth;
    if (height) *height = kPictureHeight;
    return true;
}

bool vr_page_is_open() { return calls().menuOpen(); }

int vr_page_press_state() { return st().pressState; }
