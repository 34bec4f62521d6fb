// The F1 menu's page in the headset, once a frame: where the page hangs (its
// own panel 1.35 m ahead of where the player looked when it opened, or the
// cinema screen of a cutscene that shows one), the laser from either hand
// with its smoothing, pulls, presses and holds, the controller buttons that
// drive the menu and close it, the page's short vibrations and sounds, and
// what the renderer asks to draw the page and the beams. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc_port/vr/pcvr.h"

// What the page reads and tells outside the menu; tests hand in a scripted
// frame source and watch the pulses and sounds.
struct VrPageCalls {
    bool (*vrActive)();
    pcvr::FrameState* (*frame)();
    bool (*menuOpen)();
    bool (*menuTakesInput)(); // open and not capturing a binding
    bool (*gloveFitRunning)();
    void (*gloveFitStep)(bool active);
    bool (*immersiveCutscene)();
    bool (*cinemaScreen)(pcvr::Mat34* frame, float* width);
    float (*canvasAspect)(); // height / width of the menu canvas, 0 unknown
    void (*haptic)(int hand, float seconds, float hertz, float amplitude);
    void (*menuSound)(int kind);
    void (*soundFrame)();
    bool (*cutsceneName)(char* out, std::size_t size);
    std::uint64_t (*nowMs)(); // SDL ticks
    void (*filteringDefault)(bool menuOpen);
    void (*runRowSelfTest)();
    std::uint16_t (*controlsMenuBits)(); // the VR controls' own, menu closed
    // The cards' skip hint each cutscene frame: the hint's number (0: none),
    // whether the skip needs a hold, and the pause button in place of B.
    void (*showSkipHint)(int counter, bool hold, bool pauseButton);
};
// Replaces the table (null entries keep the real calls); null restores it.
void vr_page_set_calls(const VrPageCalls* calls);

// The page's plane: centre, axes (unit) and width in metres.
struct VrPagePanel {
    pcvr::Vec3 centre, right, up, normal;
    float width = 2.1f;
    bool anchored = false;
    bool onCinema = false;
};

inline constexpr int kLaserHistory = 8;

struct LaserHistoryEntry {
    bool hit = false;
    float u = 0.0f, v = 0.0f;
};

// One hand's laser.
struct LaserHand {
    bool engaged = false;
    bool hit = false;
    float u = 0.0f, v = 0.0f;
    double lastHitTime = -1.0;
    float pointerU = 0.0f, pointerV = 0.0f;
    float offsetU = 0.0f, offsetV = 0.0f;
    bool anchored = false;
    float anchorU = 0.0f, anchorV = 0.0f;
    bool anchorHit = false;
    LaserHistoryEntry history[kLaserHistory];
    int historyNext = 0;
    int historyCount = 0;
    bool pulled = false;
    bool deep = false; // past the press threshold since it last fell below 0.25
    double aboveSince = -1.0;
    float peak = 0.0f;
    bool pressed = false;
    bool captured = false;
    bool held = false;
    bool hasAim = false;
    pcvr::Vec3 lowPass, smoothed;
    pcvr::Vec3 beamOrigin, beamEnd;
    bool beamShown = false;
};

// The page's state between frames.
struct VrPageState {
    VrPagePanel panel;
    LaserHand hands[2];
    int pointingHand = -1;
    int pressHand = -1;
    bool wasOpen = false;
    double openTime = 0.0;
    bool stickTaken[2] = {};
    bool closeRequest = false;
    double menuHoldStart = -1.0;
    bool menuHoldDone = false;
    bool laserOn = false;
    std::uint64_t laserFrame = 0; // the last frame the laser ran
    bool overCutscene = false;
    bool overCutsceneLogged = false;
    double lastRowFeedback = -1.0, lastScrollFeedback = -1.0;
    double playSeconds = 0.0;
    bool rowsTestDone = false;
    bool volumeDone = false;
    int pressState = 0; // to the menu: 0 none, 1 pressed, 2 held
    char cutscene[48] = {};
    int hintCounter = 0;
};
VrPageState& vr_page_state();
// Forgets everything (tests).
void vr_page_reset();

// The VR play frame's call: returns the mode word to go on with (play
// becomes 4 while the menu is open or the glove fit runs).
std::int32_t vr_page_frame(std::int32_t mode);

// The menu's buttons from the controllers as console pad bits.
std::uint16_t vr_page_menu_buttons();
// True once when the page's close input came.
bool vr_page_take_close_button();

// The page's feedback by kind: 0 a new row under the pointer, 1 a press
// taken, 2 a cancel, 3 a refusal, 4 a scroll step.
void vr_page_feedback(int kind);
void vr_page_laser_off();

// The ray and page test: u across and v down (0..1) and the point.
bool vr_page_ray_hit(pcvr::Vec3 origin, pcvr::Vec3 direction, float aspect, float* u, float* v, pcvr::Vec3* point);

// For the renderer.
bool vr_page_panel_frame(pcvr::Mat34* frame, float* scale, int* flag);
bool vr_page_over_cutscene();
bool vr_page_laser_beam(int hand, pcvr::Vec3* origin, pcvr::Vec3* end, bool* flag);
bool vr_page_picture_size(std::int32_t* width, std::int32_t* height);
bool vr_page_is_open();

// The pointing hand's press for the menu: 0 none, 1 pressed, 2 held.
int vr_page_press_state();
