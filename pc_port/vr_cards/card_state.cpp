// The cards' once-a-frame flow: the first start's welcome card, microphone
// question and controls card one after the other, the tutorial and tip
// card's fades, the lasers and the A / X button on the card that owns the
// button line, the immersive-cutscene motion warning, the skip hint and the
// comfort vignette and fade. Everything here runs on the main thread before
// the eye passes draw from it; the first call of a VR frame does the work.
#include "pc_port/vr_cards/card_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_audio/mic_choice.h"
#include "pc_port/vr_cards/card_neighbours.h"

namespace {

// Advances one shared card state once per VR frame. Setters stamp their requests with the frame
// number, bw_comfort_update acts on those still fresh, and the take functions hand out sounds,
// events and changed settings once and clear them. The order inside the update matters: the
// first-start cards settle which one is up, the lasers turn a trigger pull into a press, and the A
// / X step then reads both and names the card that owns the button line. The lasers therefore test
// against the owner named one update earlier.
constexpr float kWelcomeSeconds = 25.0f;
constexpr float kMicSeconds = 30.0f;
constexpr float kControlsSeconds = 12.0f;
constexpr float kFlick = 0.7f;
constexpr float kCentred = 0.3f;
constexpr float kHoverPress = 0.3f;
// The hold's progress is capped at 1.0, so a value above 1 here would never be reached.
constexpr float kHoldSeconds = 1.0f;
constexpr float kHoldWait = 0.3f;
constexpr float kWarningSeconds = 10.0f;
// Counted in bytes of the string, without a closing null.
constexpr size_t kTitleMost = 63, kTextMost = 319, kLabelMost = 15;

// The environment of scripted runs, read once.
struct CardSwitches {
    bool read = false;
    bool welcomeAllowed = true;
    bool micAllowed = true;
};

struct CardStateHome {
    CardState state;
    CardSwitches switches;
    ComfortRecord record;
};

CardStateHome& cardStateHome() {
    static CardStateHome h;
    return h;
}

const CardSwitches& cardSwitches() {
    CardSwitches& s = cardStateHome().switches;
    if (s.read) return s;
    s.read = true;
    // Only the presence of a variable counts, not its value. A scripted run shows neither the
    // welcome card nor the microphone question unless the matching variable is set as well.
    const bool script = std::getenv("ZIBBET_VR_SCRIPT") != nullptr;
    s.welcomeAllowed = !script || std::getenv("ZIBBET_VR_WELCOME") != nullptr;
    s.micAllowed = !script || std::getenv("ZIBBET_VR_MIC_QUESTION") != nullptr;
    return s;
}

void stateLog(const char* format, const char* a = nullptr, const char* b = nullptr) {
    // The format may hold at most two %s, filled in order; printf ignores arguments that the
    // format does not use.
    std::printf(format, a, b);
    std::fflush(stdout);
}

const pcvr::FrameState& stateFrame() { return *bw_vr_frame(); }
pcvr::VrSettings& stateSettings() { return *bw_vr_settings(); }
uint64_t frameNumber() { return stateFrame().frameNumber; }

void stamp(StampedFloat& input, float value) {
    input.value = value;
    input.frame = frameNumber();
    input.set = true;
}

// A caller that stops setting an input needs no reset call: once its stamp is too old the input
// reads as 0.
float counted(const StampedFloat& input) { return bw_comfort_counts(input.frame, input.set) ? input.value : 0.0f; }

std::string cutText(const std::string& text, size_t most) { return text.substr(0, std::min(text.size(), most)); }
ControlLabel cutLabel(const ControlLabel& label) { return {cutText(label.name, kLabelMost), label.hand}; }

int mainHand() { return stateSettings().leftHanded ? 0 : 1; }
const char* turning() { return stateSettings().turnMode == 1 ? "smooth" : "snap"; }
const char* handName(int hand) { return hand == 0 ? "left" : "right"; }
bool handPresent(int hand) { return stateFrame().hands[hand].connected; }

// A sideways push of the main hand's stick.
bool flicked(float* x) {
    const int hand = mainHand();
    if (!handPresent(hand)) return false;
    const float* stick = stateFrame().hands[hand].stick;
    // Written for any connected hand, flick or not, so x means an answer only when the function
    // returns true.
    if (x) *x = stick[0];
    // The push must also be more sideways than up or down: a stick at (0.75, 0.8) is no flick.
    return std::fabs(stick[0]) > kFlick && std::fabs(stick[0]) > std::fabs(stick[1]);
}

// A Vive wand's Menu button in the main hand stands in for A / X (two-handed
// play only).
bool wandMenuIsAx(int hand) {
    const int one = stateSettings().oneHanded;
    // Where this holds, the Menu button works through axDown, and controlsStep leaves it alone so
    // that one press is not handled twice.
    return hand == mainHand() && bw_comfort_neighbours().controllerFamily(hand) == ControllerFamily::ViveWand &&
           one != 1 && one != 2;
}

void cardPulse(int hand, float seconds, float hertz, float amplitude) {
    bw_vr_haptic_pulse(hand, seconds, hertz, amplitude);
}

void fadeAlpha(float& alpha, bool up, float dt, float inSeconds = 0.4f, float outSeconds = 0.3f) {
    // A straight ramp held in 0 to 1: with dt = 0.02 a rising card gains 0.05 a frame and a
    // falling one loses about 0.067.
    alpha = std::clamp(up ? alpha + dt / inSeconds : alpha - dt / outSeconds, 0.0f, 1.0f);
}

void putWelcomeAway() {
    CardState& s = bw_comfort_state();
    // Ends the card for later starts too, once the settings are saved; micStep also waits for this
    // flag before it asks its question.
    stateSettings().welcomeDone = true;
    s.welcomeUp = false;
    s.settingsChanged = true;
}

void skipForGood(const char* how) {
    CardState& s = bw_comfort_state();
    stateSettings().welcomeDone = true;
    stateSettings().hintsDone = true;
    if (s.controlsTimer > 0.0f) s.controlsTimer = 0.0f;
    // Counts the controls card as already shown, so controlsStep does not raise it for first play,
    // and makes micStep drop a question that is still up.
    s.controlsArmed = true;
    s.welcomeUp = false;
    s.settingsChanged = true;
    stateLog("[VR] first start: the welcome and the tutorial skipped for good (%s)\n", how);
}

// ---- comfort

void combineComfort(CardState& s, bool play, float dt) {
    // The strongest of the three inputs wins; they do not add up. Outside play the target is 0 and
    // the vignette eases away.
    const float raw = play ? std::max({counted(s.walk), counted(s.turn), counted(s.camera)}) : 0.0f;
    const pcvr::VrSettings& set = stateSettings();
    const float strength = set.vignette ? std::clamp(set.vignetteStrength, 0.0f, 1.0f) : 0.0f;
    const float target = strength * raw;
    // Time constants in seconds: it closes in faster than it opens. The exponential step keeps the
    // speed independent of the frame rate; with dt = 0.011 and 0.1 it covers about a tenth of the
    // remaining gap.
    const float constant = target > s.vignette ? 0.1f : 0.3f;
    s.vignette += (1.0f - std::exp(-dt / constant)) * (target - s.vignette);
    // The easing only approaches 0, so the small remainder is cut off here.
    if (s.vignette < 0.002f) s.vignette = 0.0f;
    // Falls in a straight line from 1 to 0 over cutSeconds, which bw_comfort_start_fade holds at
    // 0.05 or more so that the division stays finite.
    s.cutLevel = std::max(s.cutLevel - dt / s.cutSeconds, 0.0f);
    s.headCounted = counted(s.headFade);
    s.fade = std::max(s.headCounted, s.cutLevel);
}

void logComfort(CardState& s) {
    // Two bits, fade as 2 and vignette as 1. A line is logged only when this number changes, not
    // on each frame of an ease.
    const int state = (s.fade > 0.05f ? 2 : 0) + (s.vignette > 0.05f ? 1 : 0);
    if (state == s.loggedComfort) return;
    s.loggedComfort = state;
    std::printf("[VR] comfort: vignette %.2f, fade %.2f (head %.2f, cut %.2f)\n", s.vignette, s.fade, s.headCounted,
                s.cutLevel);
    std::fflush(stdout);
}

// ---- the first-start cards

void welcomeStep(CardState& s, float dt) {
    if (!s.controlsArmed && !s.welcomeUp && !stateSettings().welcomeDone && cardSwitches().welcomeAllowed) {
        s.welcomeUp = true;
        s.welcomeTimer = kWelcomeSeconds;
        // The welcome, microphone and controls cards share this heading, so each one clears it as
        // it comes up rather than taking over the heading of the card before.
        s.firstStartHeading.initialised = false;
        stateLog("[VR] first start: the welcome card (%s turning)\n", turning());
    }
    if (!s.welcomeUp) return;
    s.welcomeTimer -= dt;
    // A flick and running out of time end the card alike and leave the turn mode as it was; only
    // the flick gives a pulse.
    if (flicked(nullptr)) {
        putWelcomeAway();
        cardPulse(mainHand(), 0.02f, 160.0f, 0.4f);
        stateLog("[VR] first start: the welcome card put away (%s): %s turning, as it was\n", "a flick", turning());
    } else if (s.welcomeTimer <= 0.0f) {
        putWelcomeAway();
        stateLog("[VR] first start: the welcome card put away (%s): %s turning, as it was\n", "no answer", turning());
    }
}

void micStep(CardState& s, float dt) {
    // controlsStep arms only with no question up, so a question still open here was overtaken by
    // skipForGood.
    if (s.controlsArmed) {
        s.micUp = false;
        return;
    }
    if (s.welcomeUp) return;
    // micAsked limits the question to once a run. Without an answer no choice is stored, so the
    // next start asks again.
    if (!s.micUp && !s.micAsked && stateSettings().welcomeDone && bw_audio_mic_choice() == 0 &&
        cardSwitches().micAllowed) {
        s.micUp = s.micAsked = true;
        s.micCentred = false;
        s.micTimer = kMicSeconds;
        s.firstStartHeading.initialised = false;
        stateLog("[VR] first start: the microphone question\n");
    }
    if (!s.micUp) return;
    s.micTimer -= dt;
    // The flick that put the welcome card away must not answer this question too. The first 0.4 s
    // are ignored (the timer has to fall below 29.6), and then the stick must be seen near its
    // middle once before a flick counts.
    const bool settled = s.micTimer < kMicSeconds - 0.4f;
    if (settled && !s.micCentred)
        s.micCentred = !handPresent(mainHand()) || std::fabs(stateFrame().hands[mainHand()].stick[0]) < kCentred;
    float x = 0.0f;
    if (s.micCentred && flicked(&x)) {
        // Pushing right means yes, left means no.
        const bool yes = x > 0.0f;
        bw_audio_set_mic_use(yes);
        s.micUp = false;
        s.settingsChanged = true;
        cardPulse(mainHand(), 0.02f, 160.0f, 0.4f);
        stateLog("[VR] first start: Use My Microphone - %s\n", yes ? "yes" : "no");
    } else if (s.micTimer <= 0.0f) {
        s.micUp = false;
        stateLog("[VR] first start: the microphone question - no answer (asked again at the next start)\n");
    }
}

void controlsStep(CardState& s, float dt) {
    // Waits until neither the welcome card nor the question is up, and arms only once, so the
    // first-play showing does not repeat.
    if (!s.micUp && !s.controlsArmed && !s.welcomeUp && stateSettings().controlsCard) {
        s.controlsArmed = true;
        s.controlsTimer = kControlsSeconds;
        s.firstStartHeading.initialised = false;
        stateLog("[VR] controls card: first play (12 s)\n");
    }
    // The request is taken last in the condition: while another card is up the call is not made
    // and the request stays pending.
    if (s.controlsArmed && !s.welcomeUp && !s.micUp && bw_comfort_neighbours().takeTableCardRequest(true)) {
        s.controlsTimer = kControlsSeconds;
        s.firstStartHeading.initialised = false;
    }
    if (s.controlsTimer <= 0.0f) return;
    s.controlsTimer -= dt;
    // For the first 1.5 s, until the timer falls below 10.5, the Menu button does not close the
    // card, so a press made as it appears is not taken for an answer.
    if (s.controlsTimer >= kControlsSeconds - 1.5f) return;
    for (int hand = 0; hand < 2; ++hand) {
        if (!handPresent(hand) || !stateFrame().hands[hand].menu.pressed || wandMenuIsAx(hand)) continue;
        s.controlsTimer = 0.0f;
        stateLog("[VR] controls card put away by a button\n");
        return;
    }
}

bool tutorialCounts(const CardState& s) {
    // Step 0 asks for no card. A negative step is shown like the others, but buttonCard does not
    // give it the A / X button.
    return bw_comfort_counts(s.requestFrame, s.requestSet) && s.requestStep != 0;
}

void fadeCards(CardState& s, bool play, float dt) {
    fadeAlpha(s.welcomeAlpha, play && s.welcomeUp, dt);
    fadeAlpha(s.micAlpha, play && s.micUp, dt);
    if (!(play && !stateSettings().hideHud && tutorialCounts(s))) {
        // The shown step and kind are left as they were, so the card fades out with its own
        // picture.
        fadeAlpha(s.tutorialAlpha, false, dt);
        return;
    }
    if (s.requestStep != s.tutorialStep) {
        // The card shown goes first; the next one comes up straight ahead.
        if (s.tutorialAlpha > 0.0f) {
            fadeAlpha(s.tutorialAlpha, false, dt);
            return;
        }
        s.tutorialHeading.initialised = false;
    }
    s.tutorialStep = s.requestStep;
    s.tutorialKind = s.requestKind;
    fadeAlpha(s.tutorialAlpha, true, dt);
}

// ---- the lasers against the button line

bool buttonLineCounts(const CardState& s, bool play) {
    const ButtonLine& b = s.buttonLine;
    // The line's pose must belong to the present owner and be at most two frames old: one noted in
    // frame 100 still counts in 102, not in 103. A pose left by an earlier card is thereby not
    // hit.
    return play && b.owner != ButtonCard::None && b.owner == b.lastOwner && b.lastFrame + 2 >= frameNumber();
}

bool laserHits(const CardState& s, int hand, pcvr::Vec3* origin, pcvr::Vec3* point) {
    const pcvr::HandState& h = stateFrame().hands[hand];
    if (!h.connected || !h.aim.tracked || !stateFrame().focus) return false;
    // The ray runs along the aim pose's negative z axis.
    const pcvr::Vec3 o = pcvr::position(h.aim.pose), d = -pcvr::column(h.aim.pose, 2);
    const pcvr::Mat34& line = s.buttonLine.pose;
    const pcvr::Vec3 x = pcvr::column(line, 0), y = pcvr::column(line, 1);
    const pcvr::Vec3 n = pcvr::column(line, 2), t = pcvr::position(line);
    const float denominator = pcvr::dot(d, n);
    // Accepts only rays that meet the front of the card and are not nearly parallel to it. The
    // negated test also turns NaN away.
    if (!(denominator < -0.05f)) return false;
    // Distance along the ray to the card's plane: with -1 above and -0.5 below, the hit lies 2
    // units ahead.
    const float along = pcvr::dot(t - o, n) / denominator;
    if (!(along > 0.02f && along < 3.0f)) return false;
    const pcvr::Vec3 p = o + d * along;
    // The hit in the line's own x and y axes, compared with the rectangle as left, bottom, right,
    // top and a slack of 0.015 on each side. The outputs are written only after this test passes.
    const float u = pcvr::dot(p - t, x), v = pcvr::dot(p - t, y);
    const float* r = s.buttonLine.rect;
    constexpr float kSlack = 0.015f;
    if (u < r[0] - kSlack || u > r[2] + kSlack || v < r[1] - kSlack || v > r[3] + kSlack) return false;
    *origin = o;
    *point = p;
    return true;
}

void laserStep(CardState& s, int hand, bool lineCounts, float dt) {
    LaserButton& l = s.lasers[hand];
    if (!handPresent(hand)) {
        // Losing the controller forgets a held trigger and a running press. If it returns with the
        // trigger down, that counts as a new pull with no hover behind it and is blocked.
        l = LaserButton{};
        return;
    }
    pcvr::Vec3 origin, point;
    l.hit = lineCounts && laserHits(s, hand, &origin, &point);
    if (l.hit) {
        l.from = origin;
        l.hitPoint = point;
        // The hover time grows only while the spot stays within 0.02 of where it began, so a sweep
        // across the button keeps starting over. The first frame counts half: with dt = 0.02 the
        // hover passes 0.3 s on the 16th frame.
        if (l.hover > 0.0f && pcvr::length(point - l.anchor) <= 0.02f) {
            l.hover += dt;
        } else {
            l.hover = dt * 0.5f;
            l.anchor = point;
        }
    } else {
        l.hover = 0.0f;
    }
    const float trigger = stateFrame().hands[hand].trigger;
    // Pulled above 0.6 and let go at 0.25 or below, so a trigger resting near one threshold does
    // not flutter.
    if (!l.triggerHeld && trigger > 0.6f) {
        l.triggerHeld = true;
        if (l.hit && l.hover >= kHoverPress && !l.blocked) {
            l.pressed = true;
            stateLog("[VR] card button: pressed with the %s hand's laser\n", handName(hand));
        } else {
            // A pull begun off the button stays blocked until the trigger is let go, so dragging
            // the laser onto the button presses nothing. A press that did land holds even if the
            // laser then slides off.
            l.blocked = true;
        }
    } else if (l.triggerHeld && trigger <= 0.25f) {
        l.triggerHeld = l.pressed = l.blocked = false;
    }
    const bool pointing = l.hit && l.hover >= kHoverPress && !l.blocked;
    if (pointing != l.pointing) {
        l.pointing = pointing;
        stateLog("[VR] card button: %s the %s hand's laser\n", pointing ? "pointed at by" : "left by", handName(hand));
        if (pointing) cardPulse(hand, 0.008f, 200.0f, 0.15f);
    }
}

// ---- the button card and A / X

ButtonCard buttonCard(const CardState& s, bool play) {
    if (!play) return ButtonCard::None;
    if (s.welcomeUp) return ButtonCard::FirstStart;
    if (s.micUp) return ButtonCard::MicQuestion;
    const pcvr::VrSettings& set = stateSettings();
    if (s.controlsTimer > 0.0f && set.controlsCard && !set.hideHud) return ButtonCard::Controls;
    // The shown step must be the requested one and more than half faded in, so a press does not go
    // to a card that is on its way out.
    if (tutorialCounts(s) && s.requestStep > 0 && s.requestStep == s.tutorialStep && s.tutorialAlpha > 0.5f)
        return ButtonCard::Tutorial;
    return ButtonCard::None;
}

bool axDown(const CardState& s, int hand) {
    const pcvr::HandState& h = stateFrame().hands[hand];
    if (!h.connected) return false;
    // A laser press counts as the button itself, so taps and holds work the same from both.
    return h.secondary.down || (h.menu.down && wandMenuIsAx(hand)) || s.lasers[hand].pressed;
}

void tap(CardState& s) {
    // axStep has already matched lastButtonCard to the present card, so the tap acts on the card
    // the press began on.
    switch (s.lastButtonCard) {
    case ButtonCard::FirstStart:
        putWelcomeAway();
        stateLog("[VR] first start: the welcome card put away (A / X): %s turning, as it was\n", turning());
        break;
    case ButtonCard::MicQuestion:
        s.micUp = false;
        stateLog("[VR] first start: the microphone question - not now (A / X; asked again at the next start)\n");
        break;
    case ButtonCard::Controls:
        s.controlsTimer = 0.0f;
        stateLog("[VR] controls card put away (A / X)\n");
        break;
    case ButtonCard::Tutorial:
        s.tutorialEvent = 1;
        stateLog("[VR] tutorial card: A / X let go\n");
        break;
    case ButtonCard::None: return;
    }
    cardPulse(s.holdHand, 0.016f, 200.0f, 0.4f);
    s.buttonSound = 1;
}

void holdComplete(CardState& s) {
    // Set while the button is still down, so that letting go afterwards does not count as a tap
    // too.
    s.holdDone = true;
    if (s.lastButtonCard == ButtonCard::Tutorial) {
        s.tutorialEvent = 2;
        stateLog("[VR] tutorial card: A / X held 1 s\n");
    } else {
        // On any card but the tutorial a full hold skips the whole first start, not just the card
        // in view.
        skipForGood("A / X held 1 s");
    }
    cardPulse(0, 0.05f, 120.0f, 0.5f);
    cardPulse(1, 0.05f, 120.0f, 0.5f);
    s.buttonSound = 2;
}

void axStep(CardState& s, bool play) {
    const ButtonCard card = buttonCard(s, play);
    s.buttonLine.owner = card;
    const double now = stateFrame().time;
    const bool down[2] = {axDown(s, 0), axDown(s, 1)};
    // With both hands down the right one is taken for the pulses.
    const int hand = down[1] ? 1 : 0;
    if (card != s.lastButtonCard) {
        s.lastButtonCard = card;
        s.buttonSince = now;
        s.axHolding = s.holdDone = false;
        s.holdProgress = 0.0f;
        // A button already down when the card changes is ignored until both hands let go.
        // Otherwise the press that ended one card would go on to act on the next.
        s.axBlocked = down[0] || down[1];
    }
    if (!down[0] && !down[1]) {
        s.axBlocked = false;
        if (s.axHolding) {
            s.holdProgress = static_cast<float>(std::min(now - s.holdStart, 1.0));
            // Any release before the full second is a tap, so 0.9 s still counts as one.
            if (!s.holdDone) tap(s);
        }
        s.axHolding = s.holdDone = false;
        s.holdProgress = 0.0f;
        return;
    }
    if (card == ButtonCard::None || s.axBlocked) {
        if (card == ButtonCard::None) {
            s.axHolding = s.holdDone = false;
            s.holdProgress = 0.0f;
        }
        return;
    }
    if (!s.axHolding) {
        // A press in the card's first 0.3 s only waits: if still down after that, the hold starts
        // then, and if released earlier nothing happens.
        if (now - s.buttonSince < kHoldWait) return;
        s.axHolding = true;
        s.holdHand = hand;
        s.holdStart = now;
        cardPulse(hand, 0.006f, 220.0f, 0.12f);
    }
    s.holdProgress = static_cast<float>(std::min(now - s.holdStart, 1.0));
    if (s.holdProgress >= kHoldSeconds && !s.holdDone) holdComplete(s);
}

// ---- the motion warning

void warningStep(CardState& s, bool play, float dt) {
    pcvr::VrSettings& set = stateSettings();
    const bool cutsceneNow = bw_comfort_counts(s.immersiveFrame, s.immersiveSet) && s.immersive;
    s.warningShowing = false;
    if (set.cutsceneWarned || set.cutsceneMode != 1) {
        s.warningWanted = false;
        s.lastCutsceneMode = set.cutsceneMode;
    } else {
        // Wanted when the mode has just become 1 or when such a cutscene plays. It stays wanted
        // until it was shown long enough or the mode changes.
        if (s.lastCutsceneMode != 1 || cutsceneNow) s.warningWanted = true;
        s.lastCutsceneMode = 1;
    }
    // No other card in the way; the microphone question counts too, or the
    // two would stand over each other.
    const bool clear = play && !s.welcomeUp && !s.micUp && s.controlsTimer <= 0.0f && s.tutorialAlpha <= 0.0f;
    // A running cutscene overrides the other cards, but an open menu or a headset that is off
    // still keeps the warning away.
    const bool shows =
        s.warningWanted && stateFrame().onHead && !bw_comfort_neighbours().menuOpen() && (cutsceneNow || clear);
    if (!shows) {
        fadeAlpha(s.warningAlpha, false, dt);
        // The heading is given up only once the card has faded out, so it does not jump while
        // still visible.
        if (s.warningAlpha <= 0.0f) s.warningHeading.initialised = false;
        return;
    }
    s.warningShowing = true;
    fadeAlpha(s.warningAlpha, true, dt);
    if (!s.warningLogged) {
        s.warningLogged = true;
        stateLog("[VR] immersive cutscenes: the motion warning shows (%s)\n",
                 cutsceneNow ? "the first one" : "just chosen");
    }
    // Time adds up across interruptions: 6 s now and 4 s later make the 10 s after which the
    // warning is saved as seen.
    s.warningShown += dt;
    if (s.warningShown >= kWarningSeconds) {
        set.cutsceneWarned = true;
        s.warningWanted = false;
        s.settingsChanged = true;
        stateLog("[VR] immersive cutscenes: the motion warning was shown; saved (vr_cutsceneWarned = 1)\n");
    }
}

// ---- the skip hint

void skipHintStep(CardState& s, float dt) {
    SkipHintState& k = s.skip;
    bool shows = false;
    if (bw_comfort_counts(k.frame, k.set) && k.id != 0) {
        const double now = stateFrame().time;
        // A new id restarts the clock; repeating the same id each frame does not.
        if (k.id != k.seenId) {
            k.seenId = k.id;
            k.start = now;
            k.placed = false;
        }
        const double elapsed = now - k.start;
        // Shows from 0.8 s to 4.3 s after the id was first seen. A hint with a hold comes back
        // later while its button is down or progress remains.
        shows = (elapsed >= 0.8 && elapsed < 4.3) || (k.hold && (k.progress > 0.0f || k.heldNow));
    }
    if (stateSettings().hideHud) shows = false;
    if (shows && k.alpha <= 0.0f) k.placed = false;
    k.alpha = std::clamp(shows ? k.alpha + dt / 0.3f : k.alpha - dt / 0.4f, 0.0f, 1.0f);
}

} // namespace

CardState& bw_comfort_state() { return cardStateHome().state; }

bool bw_comfort_counts(uint64_t stampFrame, bool set) {
    const uint64_t now = frameNumber();
    // The previous frame counts too, so a setter may run before or after the update: a stamp of 99
    // is fresh in 99 and 100, gone in 101. Adding to the stamp avoids an unsigned wrap at frame 0.
    return set && (stampFrame == now || stampFrame + 1 == now);
}

const char* bw_comfort_button_card_name(ButtonCard card) {
    switch (card) {
    case ButtonCard::FirstStart: return "first-start question";
    case ButtonCard::Controls: return "controls card";
    case ButtonCard::Tutorial: return "tutorial / tip";
    case ButtonCard::MicQuestion: return "microphone question";
    case ButtonCard::None: break;
    }
    return "none";
}

void bw_comfort_update() {
    CardState& s = bw_comfort_state();
    // The updated flag lets the very first call through even when the frame number equals
    // lastFrame's starting value.
    if (s.updated && s.lastFrame == frameNumber()) return;
    s.updated = true;
    s.lastFrame = frameNumber();
    const float dt = stateFrame().dt;
    const bool play = bw_comfort_counts(s.playFrame, s.playSet) && s.play;
    const bool secondPlay = bw_comfort_counts(s.playFrame, s.playSet) && s.secondPlay;
    combineComfort(s, play, dt);
    if (play) {
        welcomeStep(s, dt);
        micStep(s, dt);
        controlsStep(s, dt);
    }
    fadeCards(s, play, dt);
    const bool lineCounts = buttonLineCounts(s, play);
    // Before axStep, so a trigger pull acts as A / X in the same frame.
    for (int hand = 0; hand < 2; ++hand) laserStep(s, hand, lineCounts, dt);
    axStep(s, play);
    warningStep(s, play, dt);
    skipHintStep(s, dt);
    const pcvr::VrSettings& set = stateSettings();
    // Worked out after axStep, so a card put away in this frame starts to fade at once.
    const bool controlsRise = play && s.controlsTimer > 0.0f && set.controlsCard && !set.hideHud;
    s.controlsAlpha = std::clamp(controlsRise ? s.controlsAlpha + dt / 0.4f : s.controlsAlpha - dt / 0.4f, 0.0f, 1.0f);
    if (!controlsRise && s.controlsAlpha <= 0.0f) s.firstStartHeading.initialised = false;
    const bool peekUp = secondPlay && set.controlsCard && !set.hideHud;
    s.peek = std::clamp(peekUp ? s.peek + 4.0f * dt : s.peek - 4.0f * dt, 0.0f, 1.0f);
    logComfort(s);
}

void bw_comfort_reset_for_tests() {
    // Also forgets the switches, so the environment is read again on next use.
    cardStateHome() = CardStateHome{};
    bw_audio_mic_choice_reset_for_tests();
}

// ---- the setters and getters

ComfortRecord& bw_comfort_record() { return cardStateHome().record; }

void bw_comfort_set_walk_vignette(float amount) {
    // The record keeps the amount as given, while the state gets it held to 0 to 1.
    cardStateHome().record.walkVignette = amount;
    stamp(bw_comfort_state().walk, std::clamp(amount, 0.0f, 1.0f));
}
void bw_comfort_set_turn_vignette(float amount) {
    cardStateHome().record.turnVignette = amount;
    stamp(bw_comfort_state().turn, std::clamp(amount, 0.0f, 1.0f));
}
void bw_comfort_set_camera_vignette(float amount) {
    cardStateHome().record.cameraVignette = amount;
    stamp(bw_comfort_state().camera, std::clamp(amount, 0.0f, 1.0f));
}
void bw_comfort_set_fade(float amount) {
    const float held = std::clamp(amount, 0.0f, 1.0f);
    cardStateHome().record.fade = held;
    stamp(bw_comfort_state().headFade, held);
}
void bw_comfort_start_fade(float seconds) {
    CardState& s = bw_comfort_state();
    const float held = std::clamp(seconds, 0.05f, 2.0f);
    // A new cut starts again from full, even during an earlier one.
    s.cutLevel = 1.0f;
    s.cutSeconds = held;
    ++cardStateHome().record.fadesStarted;
    cardStateHome().record.lastFadeSeconds = held;
}
float bw_comfort_vignette() { return bw_comfort_state().vignette; }
float bw_comfort_fade() { return bw_comfort_state().fade; }

void bw_comfort_set_play_state(bool secondPlay, bool play) {
    CardState& s = bw_comfort_state();
    s.secondPlay = secondPlay;
    s.play = play;
    s.playFrame = frameNumber();
    s.playSet = true;
}

void bw_comfort_set_immersive_cutscene(bool playing) {
    CardState& s = bw_comfort_state();
    s.immersive = playing;
    s.immersiveFrame = frameNumber();
    s.immersiveSet = true;
}

void bw_comfort_set_skip_hint(int32_t id, const ControlLabel& control, SkipHold hold, float progress, bool heldNow) {
    SkipHintState& k = bw_comfort_state().skip;
    k.id = id;
    k.control = cutLabel(control);
    k.hold = hold == SkipHold::Hold;
    k.progress = std::clamp(progress, 0.0f, 1.0f);
    k.heldNow = heldNow;
    k.frame = frameNumber();
    k.set = true;
}

int32_t bw_comfort_take_button_sound() {
    const int32_t sound = bw_comfort_state().buttonSound;
    // -1 means no sound. Only the latest is kept: a 2 from a full hold replaces a 1 that was not
    // yet taken.
    bw_comfort_state().buttonSound = -1;
    return sound;
}

bool bw_comfort_take_settings_changed() {
    const bool changed = bw_comfort_state().settingsChanged;
    bw_comfort_state().settingsChanged = false;
    return changed;
}

int bw_comfort_card_up() {
    const CardState& s = bw_comfort_state();
    return s.welcomeUp ? 1 : s.micUp ? 1 : 0;
}

bool bw_comfort_controls_card_up() {
    const CardState& s = bw_comfort_state();
    // Still true during the fade-out, after the timer has ended.
    return s.controlsTimer > 0.0f || s.controlsAlpha > 0.0f;
}

void bw_comfort_show_tutorial(int32_t step, int32_t kind) {
    CardState& s = bw_comfort_state();
    s.requestStep = step;
    s.requestKind = kind;
    s.requestFrame = frameNumber();
    s.requestSet = true;
}

void bw_comfort_set_tip(const TipCard& tip) {
    TipCard& t = bw_comfort_state().tip;
    t.picture = tip.picture;
    t.hand = tip.hand;
    t.part = tip.part;
    t.title = cutText(tip.title, kTitleMost);
    t.text = cutText(tip.text, kTextMost);
    t.tipControl = cutLabel(tip.tipControl);
    t.confirmButton = cutLabel(tip.confirmButton);
    t.confirmButtonAlt = cutLabel(tip.confirmButtonAlt);
}

int32_t bw_comfort_take_tutorial_event() {
    const int32_t event = bw_comfort_state().tutorialEvent;
    bw_comfort_state().tutorialEvent = 0;
    return event;
}

bool bw_comfort_button_card_active() { return bw_comfort_state().buttonLine.owner != ButtonCard::None; }

bool bw_comfort_card_takes_trigger(int hand) {
    // Keeps the lasers array from being read outside its two entries.
    if (hand != 0 && hand != 1) return false;
    const CardState& s = bw_comfort_state();
    const LaserButton& l = s.lasers[hand];
    if (l.pressed) return true;
    // True even before the pull, once the laser has rested long enough, so the trigger is already
    // claimed when it starts to move.
    return s.buttonLine.owner != ButtonCard::None && l.hit && !l.blocked && l.hover >= kHoverPress;
}

bool bw_comfort_first_start_pending() {
    const CardState& s = bw_comfort_state();
    if (s.welcomeUp || s.micUp) return true;
    // Stays true until both the welcome and the hints are marked done, even between cards.
    if (s.controlsTimer > 0.0f || !stateSettings().welcomeDone) return true;
    return !stateSettings().hintsDone;
}

void bw_comfort_reset_controls_card() {
    CardState& s = bw_comfort_state();
    // Lets controlsStep raise the first-play card again; the welcome can return as well if it was
    // not marked done.
    s.controlsArmed = false;
    s.controlsTimer = 0.0f;
    s.welcomeUp = false;
}

void bw_comfort_skip_first_start() { skipForGood("the VR tab's row"); }

void bw_comfort_show_fit_prompt(int32_t state, const char* message, float progress) {
    FitPromptRequest& f = bw_comfort_state().fit;
    f.state = state;
    f.text = message ? message : "";
    f.progress = std::clamp(progress, 0.0f, 1.0f);
    f.frame = frameNumber();
    f.set = true;
}

float bw_comfort_hud_follow_angle(float degrees) {
    // While the peek is even partly in, the angle is at least 60: 35 becomes 60 and 75 stays.
    return bw_comfort_state().peek > 0.0f ? std::max(degrees, 60.0f) : degrees;
}
