// The cards' state shared by the once-a-frame flow (card_state.cpp), the
// drawing (card_draw.cpp, eye_cards.cpp) and tests: the headings cards follow
// the head with, the one button line a laser can press, both hands' lasers,
// and every card's flags, timers and opacities. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_cards/comfort.h"

// The direction a group of cards faces; a cleared heading takes the head's
// yaw when it is next used, so its card comes up straight ahead.
struct CardHeading {
    float yaw = 0.0f;
    bool initialised = false;
};

// Which card owns the A / X button and the button line.
enum class ButtonCard : int32_t { None = 0, FirstStart = 1, Controls = 2, Tutorial = 3, MicQuestion = 4 };
const char* bw_comfort_button_card_name(ButtonCard card);

struct ButtonLine {
    ButtonCard owner = ButtonCard::None;
    ButtonCard lastOwner = ButtonCard::None;
    uint64_t lastFrame = 0;
    pcvr::Mat34 pose = pcvr::kIdentity34;
    float rect[4] = {}; // card-local metres: left, bottom, right, top
};

struct LaserButton {
    float hover = 0.0f;
    bool hit = false;
    bool pressed = false;
    bool blocked = false;
    bool triggerHeld = false;
    bool pointing = false; // the pointing line was logged
    pcvr::Vec3 from, hitPoint, anchor;
};

// A value another subsystem hands in each frame: it counts in the frame of
// its stamp and the next.
struct StampedFloat {
    float value = 0.0f;
    uint64_t frame = 0;
    bool set = false;
};

struct SkipHintState {
    int32_t id = 0;
    ControlLabel control;
    bool hold = false;
    float progress = 0.0f;
    bool heldNow = false;
    uint64_t frame = 0;
    bool set = false;
    int32_t seenId = 0;
    double start = 0.0;
    float alpha = 0.0f;
    bool placed = false;
    pcvr::Mat34 pose = pcvr::kIdentity34;
};

struct FitPromptRequest {
    int32_t state = 0;
    std::string text;
    float progress = 0.0f;
    uint64_t frame = 0;
    bool set = false;
};

struct CardState {
    uint64_t lastFrame = 0;
    bool updated = false;
    // the inputs of this frame
    StampedFloat walk, turn, camera, headFade;
    float cutLevel = 0.0f, cutSeconds = 0.05f;
    float vignette = 0.0f, fade = 0.0f, headCounted = 0.0f;
    int loggedComfort = 0;
    bool play = false, secondPlay = false;
    uint64_t playFrame = 0;
    bool playSet = false;
    bool immersive = false;
    uint64_t immersiveFrame = 0;
    bool immersiveSet = false;
    // the first-start cards
    bool welcomeUp = false;
    float welcomeTimer = 0.0f, welcomeAlpha = 0.0f;
    bool micUp = false, micAsked = false, micCentred = false;
    float micTimer = 0.0f, micAlpha = 0.0f;
    bool controlsArmed = false;
    float controlsTimer = 0.0f, controlsAlpha = 0.0f;
    bool settingsChanged = false;
    // the tutorial and tips
    int32_t requestStep = 0, requestKind = 0;
    uint64_t requestFrame = 0;
    bool requestSet = false;
    int32_t tutorialStep = 0, tutorialKind = 0;
    float tutorialAlpha = 0.0f;
    TipCard tip;
    // the A / X button and the lasers
    ButtonCard lastButtonCard = ButtonCard::None;
    double buttonSince = 0.0;
    bool axBlocked = false, axHolding = false, holdDone = false;
    int32_t holdHand = 0;
    double holdStart = 0.0;
    float holdProgress = 0.0f;
    int32_t tutorialEvent = 0;
    int32_t buttonSound = -1;
    LaserButton lasers[2];
    // the immersive-cutscene motion warning
    bool warningWanted = false, warningLogged = false, warningShowing = false;
    int32_t lastCutsceneMode = -1;
    float warningShown = 0.0f, warningAlpha = 0.0f;
    float peek = 0.0f;
    SkipHintState skip;
    FitPromptRequest fit;
    float fitAlpha = 0.0f;
    // the card headings and the button line
    CardHeading firstStartHeading, tutorialHeading, warningHeading, gloveHeading;
    ButtonLine buttonLine;
};

CardState& bw_comfort_state();
// The once-a-frame update of the flow and the comfort values; later calls
// in the same frame do nothing.
void bw_comfort_update();
// Whether a stamped input of `frame` counts now.
bool bw_comfort_counts(uint64_t frame, bool set);
// Everything back to its start, the environment read again (tests only).
void bw_comfort_reset_for_tests();
