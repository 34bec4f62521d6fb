// Lessons and tips. A lesson shows its card until the player does what it
// teaches, or it times out or cannot start; a tip shows once, when its
// situation comes up, for at most 9 s. What was learnt is saved at once in
// the settings (`vr_hintsDone`, `vr_tips`, `vr_tipsSeen`).
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_view/tutorial.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_view/headset_hold.h"
#include "pc_port/vr_view/view.h"
#include "pc_port/vr_view/view_game.h"
#include "pc_port/vr_view/view_state.h"
#include "pc_port/vr_view/vr_sound.h"

using pcvr::VrMode;

namespace {

constexpr int kSteps = 6;
// One snap of 30 degrees is enough; snaps of 15 degrees need two, in either direction.
constexpr float kTurnDone = 0.5061455f; // 29 degrees

struct Step {
    const char* name;
    int card;
};
// The index in this table is the step number, which done[], stepMask, observe and stepWaits use as
// plain numbers. A new order here needs the same change in all of them.
constexpr Step kLessons[kSteps] = {{"walk", 4}, {"turn", 5}, {"pluck", 1}, {"throw", 2}, {"whistle", 3}, {"punch", 6}};

struct Tip {
    const char* id;
    const char* title;
};
constexpr int kTips = 7;
constexpr Tip kTipKinds[kTips] = {
    {"swarm", "Send your squad"}, {"onion", "Onions and the ship"}, {"cave", "A cave"},    {"switch", "Two captains"},
    {"sprays", "Sprays"},         {"sunset", "Sunset is coming"},   {"radar", "The radar"}};
// Follows the order of kTipKinds and of the pictures in bw_view_tip_card. The value is also the
// bit number in the saved tipsSeen, so a new order would change which tips old settings count as
// seen.
enum TipKind { kSwarm, kOnion, kCave, kSwitch, kSprays, kSunset, kRadar };

// The done flags and walkTime last over all the lessons, while onStep, wait, startSquad and held
// start again with each one. A -1 squad or sprout count means there is no reading yet to compare
// with.
struct Lessons {
    int step = 0;
    float onStep = 0.0f;
    float wait = 0.0f;
    int startSquad = -1;
    bool held = false;
    float walkTime = 0.0f;
    bool done[kSteps] = {};
    int lastSquad = -1;
    int lastSprouts = -1;
    double sproutFell = -100.0;
    uint64_t lastFrame = kNoFrame;
};

struct Tips {
    int shown = -1;
    float shownFor = 0.0f;
    bool outcome = false;
    // Far enough back that the first tip doesn't have to wait out the pause between tips.
    double lastEnded = -1e9;
    float plainPlay = 0.0f;
    float bigSquad = 0.0f;
    float swarmHeld = 0.0f;
    int lastSprays = -1;
    float lastEye = -1.0f;
    bool swarmDone = false, switchDone = false, spraysDone = false, radarDone = false;
    std::string title, body;
    int picture = 0, hand = 0, highlight = 0;
    // Slot 0 is the control the tip talks about, 1 and 2 are the names of the card's own button.
    // Each holds 16 characters and the end mark; longer names are cut.
    char names[3][17] = {};
};

struct Tutorial {
    Lessons lessons;
    Tips tips;
};
Tutorial g_tut;

struct TutorialSwitches {
    bool lessonsAllowed = true; // ZIBBET_VR_SCRIPT needs ZIBBET_VR_TIPS too
    bool testHints = false;     // BRIMWATER_TEST_HINTS
};
const TutorialSwitches& switches() {
    // The environment is read once, on first use; later changes to it have no effect, not even
    // after a tutorial reset. An empty script variable counts as unset.
    static const TutorialSwitches s = [] {
        TutorialSwitches t;
        const char* script = std::getenv("ZIBBET_VR_SCRIPT");
        t.lessonsAllowed = !(script && *script) || std::getenv("ZIBBET_VR_TIPS") != nullptr;
        t.testHints = std::getenv("BRIMWATER_TEST_HINTS") != nullptr;
        return t;
    }();
    return s;
}

int zeroCount() { return 0; }
int oneCount() { return 1; }
bool no() { return false; }
void nothing() {}
void noName(int, char* name, char* second, size_t size) {
    if (size) name[0] = second[0] = '\0';
}
void noLabel(int, char* label, size_t size) {
    if (size) label[0] = '\0';
}
// The order must match the members of TutorialCalls, as several share a signature and a swap would
// still compile. These defaults report an empty squad and one captain.
TutorialCalls tutorialStandins() {
    return TutorialCalls{zeroCount, no,        no, zeroCount, no,      no,     zeroCount,
                         oneCount,  zeroCount, no, no,        nothing, noName, noLabel};
}
TutorialCalls& tutorialTable() {
    static TutorialCalls t = tutorialStandins();
    return t;
}

void tutorialLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void tutorialLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

double tutorialNow() { return bw_vr_frame()->time; }
pcvr::VrSettings& settings() { return *bw_vr_settings(); }
bool oneHanded() { return bw_view_one_hand() >= 0; }
int maskOf(int hand) { return 1 << hand; }

// The hands that a lesson concerns, as bits: 1 for hand 0, 2 for hand 1, 3 for both, as for the
// punch. In one-handed play it is that hand for every lesson.
int stepMask(int step) {
    if (oneHanded()) return maskOf(bw_view_one_hand());
    switch (step) {
    case 0:
    case 4: return maskOf(bw_view_walking_hand());
    case 5: return 3;
    default: return maskOf(bw_view_throwing_hand());
    }
}

void save() { tutorialTable().saveSettings(); }

// Saving hintsDone makes the next lessonsStep clear the lesson state and let the tips run.
void endLessons(const char* reason) {
    settings().hintsDone = true;
    save();
    tutorialLog("[VR] tutorial: over (%s)\n", reason);
}

// Step 3: what the player did, whatever the card.
void observe(float dt, int squad) {
    Lessons& l = g_tut.lessons;
    const TutorialCalls& c = tutorialTable();
    if (bw_view_state().previousValid) {
        const int sprouts = c.sproutsNear();
        if (l.lastSprouts >= 0 && sprouts < l.lastSprouts) l.sproutFell = tutorialNow();
        l.lastSprouts = sprouts;
    }
    // A pluck is recognised from two signs: fewer sprouts nearby, then a larger squad within 6 s.
    // A squad that grows without a recent drop in sprouts doesn't count.
    if (l.lastSquad >= 0 && squad > l.lastSquad && tutorialNow() - l.sproutFell <= 6.0) l.done[2] = true;
    l.lastSquad = squad;
    // A throw is a hold followed by a frame without one. A new lesson clears held, but a Zibbi
    // still in the hand sets it again on the next frame, so letting go of it still counts.
    if (c.holdsZibbi()) {
        l.held = true;
    } else if (l.held) {
        l.done[3] = true;
    }
    if (c.whistleOn()) l.done[4] = true;
    const float* stick = bw_vr_frame()->hands[bw_view_walking_hand()].stick;
    // Adds up over separate walks: two pushes of 0.4 s are enough. Only tilts above half count.
    if (std::hypot(stick[0], stick[1]) > 0.5f) l.walkTime += dt;
    if (l.walkTime >= 0.8f) l.done[0] = true;
    if (bw_view_turned_angle() >= kTurnDone) l.done[1] = true;
    if (c.punching()) l.done[5] = true;
}

bool cardBlocked() {
    const pcvr::VrSettings& s = settings();
    return !s.welcomeDone || bw_comfort_card_up() || bw_comfort_controls_card_up() ||
           tutorialTable().gloveFitRunning() || bw_view_game().tabletopOn();
}

// Step 7: pluck, throw and whistle wait for what they need; true when the
// step may not run this frame.
bool stepWaits(float dt, int squad) {
    Lessons& l = g_tut.lessons;
    if (l.step == 2) {
        // Once the card has had time on screen the lesson no longer waits, even if the sprouts
        // move out of reach. The squad size at its first frame is the base that a pluck must
        // exceed.
        if (l.onStep > 0.0f || tutorialTable().sproutNear()) {
            if (l.startSquad < 0) l.startSquad = squad;
            if (squad > l.startSquad) l.done[2] = true;
            return false;
        }
        // The 20 s run only while there is a squad. With none, the wait stays at zero and the
        // lesson isn't left out, since the throw and whistle lessons need a squad.
        l.wait = squad == 0 ? 0.0f : l.wait + dt;
        if (l.wait > 20.0f) bw_view_tutorial_advance(3, "left out (nothing to pluck)", false);
        return true;
    }
    // This holds after the card has been shown too: if the squad is lost, the card stays away,
    // onStep stands still and wait counts instead.
    if ((l.step == 3 || l.step == 4) && squad == 0 && !tutorialTable().holdsZibbi()) {
        l.wait += dt;
        if (l.wait > 20.0f) bw_view_tutorial_advance(l.step + 1, "left out (no squad)", false);
        return true;
    }
    return false;
}

// The lessons of one frame; true when they hold the cards (no tips then).
bool lessonsStep(float dt, int mode) {
    Lessons& l = g_tut.lessons;
    // The only path that returns false. It comes before the mode check, so tipsStep also runs
    // outside Play once the lessons are over.
    if (settings().hintsDone) {
        l = Lessons{};
        return false;
    }
    if (!switches().lessonsAllowed || mode != VrMode::Play) return true;
    const uint64_t frame = bw_vr_frame()->frameNumber;
    // After a gap the old counts are dropped; otherwise a squad or sprout count that changed in
    // the meantime could pass for a pluck.
    if (l.lastFrame == kNoFrame || frame > l.lastFrame + 1) {
        l.sproutFell = -100.0;
        l.lastSquad = l.lastSprouts = -1;
    }
    l.lastFrame = frame;
    const int squad = tutorialTable().squadSize();
    observe(dt, squad);
    // Comes after observe, so what the player does under another card still counts, while the
    // lesson's clock stands still.
    if (cardBlocked()) return true;
    // Passes over lessons learnt before their card came up, several in one frame if need be: with
    // walk and turn done, step goes from 0 to 2. A lesson whose card has been up ends below, with
    // pulse and sound.
    while (l.step < kSteps && l.onStep == 0.0f && l.done[l.step])
        bw_view_tutorial_advance(l.step + 1, "already done", false);
    if (l.step >= kSteps) {
        endLessons("all steps");
        return true;
    }
    const int button = bw_comfort_take_tutorial_event();
    if (button == 2) {
        endLessons("skipped for good: A / X held 1 s");
        return true;
    }
    if (button == 1) {
        bw_view_tutorial_advance(l.step + 1, "skipped (A / X)", false);
        if (l.step >= kSteps) endLessons("all steps");
        return true;
    }
    if (stepWaits(dt, squad)) return true;
    // Only frames that get this far count towards the 25 s, so time spent blocked or waiting isn't
    // held against the player.
    l.onStep += dt;
    if (l.done[l.step]) {
        bw_view_tutorial_advance(l.step + 1, "done", true);
    } else if (l.onStep > 25.0f) {
        bw_view_tutorial_advance(l.step + 1, "timed out", false);
    } else {
        bw_comfort_show_tutorial(kLessons[l.step].card, stepMask(l.step));
        return true;
    }
    // Ends the lessons in the frame the last one finishes, before its index can be used on
    // kLessons again.
    if (l.step >= kSteps) endLessons("all steps");
    return true;
}

bool tipSeen(int kind) { return (settings().tipsSeen >> kind & 1) != 0; }
void markSeen(int kind) {
    settings().tipsSeen |= 1 << kind;
    save();
}

// A text may be given only while a tip is shown, because the log line looks up its name by
// t.shown. The end time starts the pause before the next tip.
void endTip(const char* text) {
    Tips& t = g_tut.tips;
    if (text) tutorialLog("[VR] tips: %s - %s\n", kTipKinds[t.shown].id, text);
    t.shown = -1;
    t.lastEnded = tutorialNow();
}

void leftOut(int kind, const char* why) {
    markSeen(kind);
    tutorialLog("[VR] tips: %s - left out (%s)\n", kTipKinds[kind].id, why);
}

// Whether the player has done what the shown tip is about. The sunset tip has no such sign and
// ends by button or time.
bool tipJudged(int kind) {
    const Tips& t = g_tut.tips;
    switch (kind) {
    case kSwarm: return t.swarmDone;
    case kOnion:
    case kCave: return t.outcome;
    case kSwitch: return t.switchDone;
    case kSprays: return t.spraysDone;
    case kRadar: return t.radarDone;
    default: return false;
    }
}

// Step 7: the first kind whose situation has come; -1 none.
int chooseTip(int squad) {
    Tips& t = g_tut.tips;
    const TutorialCalls& c = tutorialTable();
    const bool test = switches().testHints;
    // The table order is the priority when several situations come up together. A kind already
    // learnt is marked as seen and the search goes on, since each break leaves only the switch.
    for (int kind = 0; kind < kTips; ++kind) {
        if (tipSeen(kind)) continue;
        switch (kind) {
        case kSwarm:
            if (t.swarmDone) {
                leftOut(kind, "you sent your squad already");
            } else if (!oneHanded() && squad >= 5 && t.bigSquad >= (test ? 5.0f : 20.0f)) {
                return kind;
            }
            break;
        case kOnion:
            if (c.contextAction() == 1) return kind;
            break;
        case kCave: {
            const int a = c.contextAction();
            if (a == 2 || a == 3) return kind;
            break;
        }
        case kSwitch:
            if (t.switchDone) {
                leftOut(kind, "you switched captains already");
            } else if (c.captainCount() > 1) {
                return kind;
            }
            break;
        case kSprays:
            if (t.spraysDone) {
                leftOut(kind, "you used a spray already");
            } else if (c.sprayCount() > 0) {
                return kind;
            }
            break;
        case kSunset: {
            float gauge = 0.0f, alert = 0.0f, sundown = 0.0f;
            // The window lies mostly before the alert: with alert at 0.80 the tip can come from
            // 0.74 to 0.81. Later than that it is no longer offered.
            if (bw_view_sun_gauge(&gauge, &alert, &sundown) && gauge >= alert - 0.06f && gauge <= alert + 0.01f)
                return kind;
            break;
        }
        case kRadar:
            if (t.radarDone) {
                leftOut(kind, "you opened the pause menu already");
            } else if (t.plainPlay > (test ? 30.0f : 240.0f)) {
                return kind;
            }
            break;
        }
    }
    return -1;
}

void observeTips(float dt, int mode, int squad) {
    Tips& t = g_tut.tips;
    const TutorialCalls& c = tutorialTable();
    // Leaving Play settles a shown onion or cave tip. The readings below stop there, so plainPlay
    // counts time in Play only and isn't cleared by a break.
    if (mode != VrMode::Play) {
        if (t.shown >= 0) t.outcome = true;
        return;
    }
    t.plainPlay += dt;
    // Must be unbroken: one frame with fewer than five starts the count again.
    t.bigSquad = squad >= 5 ? t.bigSquad + dt : 0.0f;
    const pcvr::HandState& hand = bw_vr_frame()->hands[bw_view_throwing_hand()];
    // The squad is sent with whichever control doesn't grab: the trigger when grabButtons is 1,
    // otherwise the grip. It has to be held for 0.3 s, so a brief touch doesn't count.
    const bool swarm = settings().grabButtons == 1 ? hand.trigger > 0.6f : hand.gripButton.down != 0;
    t.swarmHeld = squad > 0 && !oneHanded() && swarm ? t.swarmHeld + dt : 0.0f;
    if (t.swarmHeld >= 0.3f) t.swarmDone = true;
    const int sprays = c.sprayCount();
    if (t.lastSprays >= 0 && sprays < t.lastSprays) t.spraysDone = true;
    t.lastSprays = sprays;
    const float eye = bw_view_eye_units();
    // A jump in eye height of more than 0.5 units between two readings is taken as a change of
    // captain. The first reading has nothing to compare with.
    if (t.lastEye >= 0.0f && std::fabs(eye - t.lastEye) > 0.5f) t.switchDone = true;
    t.lastEye = eye;
}

void showTip() {
    Tips& t = g_tut.tips;
    char main[17] = {}, second[17] = {};
    tutorialTable().controlName(3, main, second, sizeof main);
    // Copied into g_tut because main and second end with this call, while the card is given the
    // names.
    std::snprintf(t.names[1], sizeof t.names[1], "%s", main);
    std::snprintf(t.names[2], sizeof t.names[2], "%s", second);
    TipCard card;
    card.picture = t.picture;
    card.hand = static_cast<uint8_t>(t.hand);
    card.part = t.highlight;
    card.title = t.title;
    card.text = t.body;
    card.tipControl = {t.names[0], 0};
    card.confirmButton = {t.names[1], 0};
    card.confirmButtonAlt = {t.names[2], 0};
    bw_comfort_set_tip(card);
    const int hand = oneHanded() ? bw_view_one_hand() : bw_view_throwing_hand();
    bw_comfort_show_tutorial(100, t.shown == kSwarm ? maskOf(hand) : 0);
}

void tipsStep(float dt, int mode) {
    Tips& t = g_tut.tips;
    const pcvr::VrSettings& s = settings();
    const bool mayRun = (s.tips && s.hintsDone) || switches().testHints;
    if (!mayRun) {
        if (t.shown >= 0) endTip("put away (Tips off)");
        return;
    }
    const int squad = tutorialTable().squadSize();
    observeTips(dt, mode, squad);
    // Stands outside observeTips, which returns early when the mode isn't Play, so a pause counts
    // in any mode.
    if (tutorialTable().paused()) t.radarDone = true;
    if (t.shown >= 0) {
        t.shownFor += dt;
        const int button = bw_comfort_take_tutorial_event();
        if (button == 2) {
            settings().tips = false;
            save();
            return endTip("no more tips (held 1 s: the Tips row off, saved)");
        }
        if (button == 1) return endTip("got it (the card's button)");
        // Another card hides the tip but its clock runs on. If the 9 s pass meanwhile, the tip
        // times out once that card is gone.
        if (bw_comfort_card_up() || bw_comfort_controls_card_up()) return;
        if (tipJudged(t.shown)) return endTip("done");
        if (t.shownFor > 9.0f) return endTip("timed out");
        if (mode != VrMode::Play) return;
        showTip();
        return;
    }
    // A new tip needs 3 s of play in all and a pause of 20 s after the last one, 5 s with the test
    // switch.
    if (mode != VrMode::Play || t.plainPlay < 3.0f || !s.welcomeDone || bw_comfort_card_up() ||
        tutorialTable().gloveFitRunning() || s.hideHud ||
        tutorialNow() - t.lastEnded < (switches().testHints ? 5.0 : 20.0))
        return;
    const int kind = chooseTip(squad);
    if (kind < 0) return;
    t.shown = kind;
    t.shownFor = 0.0f;
    t.outcome = false;
    // Fills title, body and names, which the log line and showTip then read.
    bw_view_tip_card(kind);
    // Marked when it appears, not when it ends, so a tip cut short by quitting doesn't come back.
    markSeen(kind);
    tutorialLog("[VR] tips: %s - \"%s\" (%s)\n", kTipKinds[kind].id, t.title.c_str(), t.body.c_str());
    showTip();
}

std::string label(int button) {
    char text[64] = {};
    tutorialTable().buttonLabel(button, text, sizeof text);
    return text;
}

std::string controlName(int button) {
    char name[17] = {}, second[17] = {};
    tutorialTable().controlName(button, name, second, sizeof name);
    return name;
}

} // namespace

const TutorialCalls& bw_view_tutorial_calls() { return tutorialTable(); }

void bw_view_set_tutorial_calls(const TutorialCalls* given) {
    TutorialCalls& t = tutorialTable();
    // Starts from the defaults each time, so entries from an earlier call don't linger. A null
    // table leaves just the defaults.
    t = tutorialStandins();
    if (!given) return;
    bw_view_keep_entry(t.squadSize, given->squadSize);
    bw_view_keep_entry(t.holdsZibbi, given->holdsZibbi);
    bw_view_keep_entry(t.sproutNear, given->sproutNear);
    bw_view_keep_entry(t.sproutsNear, given->sproutsNear);
    bw_view_keep_entry(t.whistleOn, given->whistleOn);
    bw_view_keep_entry(t.punching, given->punching);
    bw_view_keep_entry(t.contextAction, given->contextAction);
    bw_view_keep_entry(t.captainCount, given->captainCount);
    bw_view_keep_entry(t.sprayCount, given->sprayCount);
    bw_view_keep_entry(t.paused, given->paused);
    bw_view_keep_entry(t.gloveFitRunning, given->gloveFitRunning);
    bw_view_keep_entry(t.saveSettings, given->saveSettings);
    bw_view_keep_entry(t.controlName, given->controlName);
    bw_view_keep_entry(t.buttonLabel, given->buttonLabel);
}

// Leaves the current lesson for next, which may be kSteps, meaning none is left; callers then end
// the lessons. Only done brings the pulse and sound, so skips and timeouts pass quietly.
void bw_view_tutorial_advance(int next, const char* text, bool done) {
    Lessons& l = g_tut.lessons;
    if (l.step < kSteps) tutorialLog("[VR] tutorial: %s %s\n", kLessons[l.step].name, text ? text : "");
    if (done && l.step < kSteps) {
        // Taken before step changes, so the pulse goes to the hands of the lesson just finished.
        const int mask = stepMask(l.step);
        for (int hand = 0; hand < 2; ++hand)
            if (mask & maskOf(hand)) bw_vr_haptic_pulse(hand, 0.03f, 170.0f, 0.5f);
        bw_view_menu_sound(1);
    }
    l.step = next;
    l.onStep = 0.0f;
    l.wait = 0.0f;
    l.startSquad = -1;
    l.held = false;
}

void bw_view_tip_card(int kind) {
    if (kind < 0 || kind >= kTips) return;
    Tips& t = g_tut.tips;
    const pcvr::VrSettings& s = settings();
    const bool one = oneHanded();
    const bool grip = s.grabButtons != 1;
    // Hand 1 is the right one. With one hand in use, that hand decides the word and the leftHanded
    // setting is ignored.
    const char* throwWord = (one ? bw_view_one_hand() == 1 : !s.leftHanded) ? "right" : "left";
    const char* otherWord = one ? throwWord : (!s.leftHanded ? "left" : "right");
    const std::string grab = (one || grip) ? std::string("Pull the ") + throwWord + " trigger"
                                           : std::string("Squeeze the ") + throwWord + " grip";
    // If control 2 is named Trigger, the text follows the grab setting: right-handed with
    // grabButtons 1 it reads "Squeeze the right grip". One-handed play keeps the trigger wording
    // whatever the setting.
    const std::string lead = controlName(2) == "Trigger" ? grab : "Press " + label(2);
    t.title = kTipKinds[kind].title;
    // Picture 6 is left out of the table because it belongs to the one-handed sprays tip, chosen
    // on the next line.
    constexpr int kPictures[kTips] = {1, 2, 3, 4, 5, 7, 8};
    t.picture = kind == kSprays && one ? 6 : kPictures[kind];
    t.hand = one ? bw_view_one_hand() : bw_view_throwing_hand();
    t.highlight = 0;
    std::string own;
    switch (kind) {
    case kSwarm:
        t.body = std::string("Hold the ") + throwWord + (s.grabButtons == 1 ? " TRIGGER" : " GRIP") +
                 ": your squad rushes where it points - at an enemy, or to carry something.";
        t.highlight = s.grabButtons == 1 ? 1 : 2;
        break;
    case kOnion:
        t.body = lead + " here: by an Onion, take Zibbet out or put some back in; by the ship, end the day.";
        break;
    case kCave:
        t.body =
            lead +
            (s.caveLook ? " at the hole to go down (at a cave's entrance, looking down into it for a moment does too)"
                        : " at the hole to go down") +
            ". Treasures wait below, and your squad comes with you.";
        break;
    case kSwitch:
        t.body = one ? "Tap " + label(0) + " twice, quickly, to switch captains. Each one keeps his own squad."
                     : "Tap " + label(1) + " to switch captains. Each one keeps his own squad.";
        own = controlName(one ? 0 : 1);
        break;
    case kSprays:
        t.body = one ? std::string("Press the stick in while you stand: the colour wheel holds your sprays.")
                     : std::string("Raise your ") + otherWord + " wrist and poke the watch's buttons to use a spray.";
        break;
    case kSunset: t.body = "Gather your Zibbet and head back: at sunset, Zibbet left on their own are eaten."; break;
    case kRadar:
        t.body = "Tap " + label(0) + " to pause: the radar shows your Zibbet, the treasures and the ship.";
        own = controlName(0);
        break;
    }
    // Empty for tips that set no control of their own, which also clears the name left by the
    // previous tip.
    std::snprintf(t.names[0], sizeof t.names[0], "%s", own.c_str());
}

void bw_view_tutorial_step(float dt) {
    if (!bw_vr_active()) return;
    const int mode = bw_view_state().mode;
    // Lessons come first: while they hold the cards, the tips neither show nor gather what the
    // player does.
    if (lessonsStep(dt, mode)) return;
    tipsStep(dt, mode);
}

void bw_view_tips_frame_mode(int mode) {
    if (!bw_vr_active()) return;
    Tips& t = g_tut.tips;
    // HeldStage counts as having opened the pause menu, so the radar tip is left out or, if it is
    // up, ends as done.
    if (mode == VrMode::HeldStage) t.radarDone = true;
    if ((mode == VrMode::HeldStage || mode != VrMode::Play) && t.shown >= 0) t.outcome = true;
}

int bw_view_tutorial_lesson() { return g_tut.lessons.step; }
int bw_view_tip_shown() { return g_tut.tips.shown; }

// Also puts the calls back to their defaults, so bw_view_set_tutorial_calls has to come after a
// reset, not before. The saved settings aren't touched: lessons and tips already over stay over.
void bw_view_tutorial_reset() {
    g_tut = Tutorial{};
    bw_view_set_tutorial_calls(nullptr);
}
