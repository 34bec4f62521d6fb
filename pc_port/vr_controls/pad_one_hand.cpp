// The One-Handed layout as pad 0: the one hand's menu button (settings hold,
// pause, a double tap to switch captains), its second button (the dismiss
// and the nap in play), and the grip chords that reach the rest of the pad
// in menus.
#include <cmath>

#include "pc_port/host/pc_pad.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/pad_fill.h"
#include "pc_port/vr_controls/play_frame.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

// A second release less than 0.35 s after the first is a double tap, so a single tap can't act
// until that time has run out. Releases at 10.00 and 10.30 switch captains; one at 10.00 alone
// pauses on the first fill at or after 10.35.
constexpr double kDoubleTap = 0.35;

// What one fill must remember for the next. The prev flags give press and release edges, and the
// grip flags latch at the press whether the grip was down, so letting go of the grip midway does
// not change which pad button a held press sends.
struct OneHandTracker {
    bool prevMenu = false;
    double menuPress = -1.0;
    double firstTap = -1.0;
    bool settingsOpened = false;
    bool consumed = false;
    bool prevSecond = false;
    bool secondCard = false;
    double secondStart = -1.0;
    bool dismissed = false;
    bool napLogged = false;
    // Menu chords with the grip.
    bool gripPrev = false;
    double gripPress = -1.0;
    bool chordUsed = false;
    bool gripTrigger = false, gripA = false, gripB = false, gripClick = false;
    bool clickInCutscene = false;
    bool clickTilted = false;
    bool skipDone = false;
    bool waitLogged = false;
    double clickStart = -1.0;
    bool prevTrigger = false, prevClick = false;
    // Fills still to send for each queued press; a press set to 3 is held over three fills.
    int pendingStart = 0, pendingY = 0, pendingPage = 0;
    uint16_t pageBit = 0;
};
OneHandTracker g_one;

void padOneHandTick(int hand) { bw_vr_haptic_pulse(hand, 0.03f, 120.0f, 0.4f); }

// The dismiss lets go of what the hands hold as a set down.
void releaseHeld(const char* reason) {
    for (int hand = 0; hand < 2; ++hand) bw_play_release(hand, reason);
}

// The menu button: the settings hold in both, B in menus, pause and the
// double-tap captain switch in play.
void menuButton(const PadFillContext& c, const pcvr::HandState& h, int hand, bool grip, PadAdd& add) {
    OneHandTracker& o = g_one;
    const PlayNeighbours& n = bw_play_neighbours();
    const bool down = h.menu.down;
    if (down && !o.prevMenu) {
        o.menuPress = c.now;
        o.settingsOpened = false;
        // A press that meets a card is consumed until the next press, even if the card goes away
        // while the button is still down.
        o.consumed = n.cardShowing();
        o.gripB = grip;
        if (grip) o.chordUsed = true;
    }
    if (down && n.cardShowing()) o.consumed = true;
    // Fires once per press. The settingsOpened flag also keeps the release that follows from
    // counting as a tap or as the grip chord's Y.
    if (down && !o.consumed && !o.settingsOpened && c.now - o.menuPress >= 1.0) {
        o.settingsOpened = true;
        n.requestSettingsOpen();
        padOneHandTick(hand);
        bw_play_log("[VR] one hand: the settings (B held)\n");
    }
    const bool released = !down && o.prevMenu;
    if (c.inPlay) {
        if (released && !o.consumed && !o.settingsOpened) {
            if (o.firstTap >= 0.0 && c.now - o.firstTap < kDoubleTap) {
                bw_play_pulse(PC_PAD_Y);
                bw_play_log("[VR] one hand: switch captains (B twice)\n");
                o.firstTap = -1.0;
            } else {
                o.firstTap = c.now;
            }
        } else if (o.firstTap >= 0.0 && c.now - o.firstTap >= kDoubleTap) {
            // No second tap came in time, so the first one becomes the pause.
            o.pendingStart = 3;
            o.firstTap = -1.0;
            bw_play_log("[VR] one hand: pause (B)\n");
        }
    } else {
        // Outside play a tap still waiting for its partner is dropped, so it can't turn into a
        // pause later.
        o.firstTap = -1.0;
        if (down && !o.consumed && !o.gripB) add.bits |= PC_PAD_B;
        // Y waits for the release because the same press, held for 1 s, opens the settings
        // instead.
        if (released && o.gripB && !o.consumed && !o.settingsOpened) {
            o.pendingY = 3;
            bw_play_log("[VR] menus: one hand: %s\n", "grip + B - the game's Y");
        }
    }
    o.prevMenu = down;
}

// The second button in play: A for a context action or the nap, the
// dismiss at 0.5 s, the nap's X from 1.2 s with the Dozebag.
void secondInPlay(const PadFillContext& c, const pcvr::HandState& h, int hand, PadAdd& add) {
    OneHandTracker& o = g_one;
    const PlayNeighbours& n = bw_play_neighbours();
    const PlayFrameState& play = bw_play_state();
    // A press that began while a card was showing does nothing in play until the button is let go.
    const bool down = h.secondary.down && !o.secondCard;
    if (!down) return;
    if (play.contextAction != 0 || play.napping) add.bits |= PC_PAD_A;
    const double held = c.now - o.secondStart;
    if (held >= 0.5 && !o.dismissed) {
        o.dismissed = true;
        releaseHeld("the dismiss");
        bw_play_pulse(PC_PAD_X);
        bw_vr_haptic_pulse(hand, 0.04f, 120.0f, 0.4f);
        bw_play_log("[VR] one hand: dismiss (A held)\n");
    }
    // X is added on every fill from 1.2 s, after the single dismiss pulse at 0.5 s. Once he is
    // napping this stops, and the button, if still down, sends A through the check above.
    if (held >= 1.2 && !play.napping && n.hasDozebag()) {
        add.bits |= PC_PAD_X;
        if (!o.napLogged) {
            o.napLogged = true;
            bw_play_log(
                "[VR] nap: one hand: A held %.1f s with the Dozebag: the game's X held - he lies down if "
                "it stays\n",
                held);
        }
    }
}

void secondButton(const PadFillContext& c, const pcvr::HandState& h, int hand, bool grip, PadAdd& add) {
    OneHandTracker& o = g_one;
    const bool down = h.secondary.down;
    if (down && !o.prevSecond) {
        o.secondCard = bw_play_neighbours().cardShowing();
        o.secondStart = c.now;
        o.dismissed = false;
        o.napLogged = false;
        o.gripA = grip;
        if (grip) o.chordUsed = true;
        if (grip && !c.inPlay) bw_play_log("[VR] menus: one hand: %s\n", "grip + A - the game's X");
    }
    if (c.inPlay) {
        secondInPlay(c, h, hand, add);
    } else if (down && !o.secondCard) {
        add.bits |= o.gripA ? PC_PAD_X : PC_PAD_A;
    }
    // Cleared only on release, so a card closing under a held button does not let that press
    // through as A or X.
    if (!down) o.secondCard = false;
    o.prevSecond = down;
}

// The stick click in menus and cutscenes: Start while held, or the hold to
// skip when the cutscene asks for one.
void clickWithoutGrip(const PadFillContext& c, const pcvr::HandState& h, int hand, bool pressed, PadAdd& add) {
    OneHandTracker& o = g_one;
    const PlayNeighbours& n = bw_play_neighbours();
    const bool down = h.padClick.down;
    if (pressed) {
        // The mode at the press decides: a click begun in a menu stays a plain Start even if a
        // cutscene begins while it is down.
        o.clickInCutscene = c.inCutscene;
        o.clickStart = c.now;
        o.skipDone = o.waitLogged = false;
    }
    if (!(n.skipHold() && o.clickInCutscene)) {
        if (down) add.bits |= PC_PAD_START;
        return;
    }
    SkipFeedback& skip = bw_play_skip_feedback();
    if (!c.inCutscene) return; // the scene ended before the hold did: nothing
    const int32_t state = n.skipState();
    if (down && !o.skipDone) {
        if (state == 1) {
            // Seconds held double as the ring's fraction, capped at 1: 0.4 s gives 0.4.
            skip.progress[1] = float(std::fmin(1.0, c.now - o.clickStart));
            skip.written[1] = c.now;
            if (c.now - o.clickStart >= 1.0) {
                o.skipDone = true;
                skip.hintTime = -10.0;
                padOneHandTick(hand);
                bw_play_log("[VR] menus: one hand: %s\n", "the stick held pressed 1 s - Start (Cutscene Skip: Hold)");
            }
        } else {
            // The start moves along while the state is not 1, so waiting time earns nothing.
            // Pressed at 5.0 with the state turning 1 at 6.0, the hold completes at about 7.0, not
            // 6.0.
            o.clickStart = c.now;
            if (!o.waitLogged) {
                o.waitLogged = true;
                bw_play_log("[VR] menus: one hand: %s\n",
                            "the stick held - the hold waits: the game takes no skip now");
            }
        }
    }
    // After the hold completes, Start stays down until the click is let go.
    if (down && o.skipDone) add.bits |= PC_PAD_START;
    // Letting go before the full second brings up the hint. The release edge needs prevClick from
    // the last fill, which is why the caller updates it only after this has run.
    if (!down && o.prevClick && !o.skipDone && state == 1) skip.hintTime = c.now;
}

void menuChords(const PadFillContext& c, const pcvr::HandState& h, int hand, PadAdd& add) {
    OneHandTracker& o = g_one;
    const HandPlayState& hp = bw_play_hand(hand);
    const bool grip = h.gripButton.down;
    const bool wand = bw_play_controller_family(hand) == ControllerFamily::ViveWand;
    if (grip && !o.gripPrev) {
        o.gripPress = c.now;
        o.chordUsed = false;
    }
    const bool trigger = hp.triggerHeld != 0;
    const bool click = h.padClick.down;
    const bool clickPressed = click && !o.prevClick;
    if (trigger && !o.prevTrigger) {
        o.gripTrigger = grip;
        if (grip) {
            o.chordUsed = true;
            bw_play_log("[VR] menus: one hand: %s\n",
                        hand == 0 ? "grip + trigger - the other page (R)" : "grip + trigger - the other page (L)");
        }
    }
    if (trigger) add.bits |= o.gripTrigger ? (hand == 0 ? PC_PAD_R : PC_PAD_L) : PC_PAD_A;
    if (clickPressed) {
        o.gripClick = grip;
        // Tilt is latched at the press, so a thumb sliding across a wand's trackpad can't switch
        // between X and Z midway.
        o.clickTilted = bw_play_stick_length(h) >= 0.5f;
        if (grip) {
            o.chordUsed = true;
            const char* what = !wand           ? "grip + the stick pressed - the game's Z"
                               : o.clickTilted ? "grip + the trackpad pressed at its edge - the game's Z"
                                               : "grip + the trackpad pressed in the middle - the game's X";
            bw_play_log("[VR] menus: one hand: %s\n", what);
        }
    }
    if (click && o.gripClick) {
        add.bits |= wand && !o.clickTilted ? PC_PAD_X : PC_PAD_Z;
    } else if (!o.gripClick || clickPressed) {
        clickWithoutGrip(c, h, hand, clickPressed, add);
    }
    if (!grip && o.gripPrev) {
        // Only a short grip press that took part in no chord turns the page: down at 10.0 and up
        // at 10.4 counts, up at 10.6 does not.
        if (!o.chordUsed && c.now - o.gripPress <= 0.5) {
            o.pageBit = hand == 0 ? PC_PAD_L : PC_PAD_R;
            o.pendingPage = 3;
            bw_play_log("[VR] menus: one hand: %s\n",
                        hand == 0 ? "the grip tapped - the page (L)" : "the grip tapped - the page (R)");
        }
    }
    if (bw_play_stick_length(h) > 0.18f) {
        // During a wand's grip click the thumb position only picks X or Z, so it moves neither
        // stick.
        const bool wandChord = wand && click && o.gripClick;
        if (grip && !wandChord) {
            add.cStick = true;
            add.cX = h.stick[0];
            add.cY = h.stick[1];
            add.mainStick = true; // zeroed
        } else if (!wandChord) {
            add.mainStick = true;
            add.mainX = h.stick[0];
            add.mainY = h.stick[1];
        }
    }
    // Cleared after the click branches above, so on the fill where a grip click ends,
    // clickWithoutGrip is still passed over and can't take the release for a broken-off skip hold.
    if (!click) o.gripClick = false;
    o.gripPrev = grip;
    o.prevTrigger = trigger;
}

} // namespace

void bw_play_fill_one_handed(const PadFillContext& c, PadAdd& add) {
    OneHandTracker& o = g_one;
    const int hand = bw_play_throwing_hand();
    const pcvr::HandState& h = bw_vr_frame()->hands[hand];
    if (!bw_play_hand_tracked(h)) {
        // Losing tracking drops everything, queued presses and half-timed holds included.
        o = OneHandTracker{};
        return;
    }
    // After a gap, buttons already down are recorded as the previous state, so they make no press
    // edge, and the chord latches are cleared.
    if (c.gap) {
        o.gripPrev = h.gripButton.down;
        o.prevMenu = h.menu.down;
        o.prevSecond = h.secondary.down;
        o.prevClick = h.padClick.down;
        o.prevTrigger = bw_play_hand(hand).triggerHeld != 0;
        o.chordUsed = o.gripTrigger = o.gripA = o.gripB = o.gripClick = false;
        o.clickInCutscene = o.skipDone = false;
    }
    const bool grip = h.gripButton.down;
    menuButton(c, h, hand, grip, add);
    secondButton(c, h, hand, grip, add);
    if (c.inPlay) {
        const PlayFrameState& play = bw_play_state();
        if (play.buttonWhistle || play.micWhistle) add.bits |= PC_PAD_B;
        if (bw_play_stick_length(h) > 0.18f) {
            add.mainStick = true;
            add.mainX = h.stick[0];
            add.mainY = h.stick[1];
        }
    } else {
        menuChords(c, h, hand, add);
    }
    o.prevClick = h.padClick.down;
    // The queues drain after the handlers, so a press queued in this fill goes out at once and
    // then on the next two. They drain in play and in menus alike, so a mode change does not cut
    // one short.
    if (o.pendingStart > 0) {
        add.bits |= PC_PAD_START;
        --o.pendingStart;
    }
    if (o.pendingY > 0) {
        add.bits |= PC_PAD_Y;
        --o.pendingY;
    }
    if (o.pendingPage > 0) {
        add.bits |= o.pageBit;
        --o.pendingPage;
    }
}

void bw_play_one_handed_reset() { g_one = OneHandTracker{}; }
