// The VR controllers as pad 0: the two-handed layout's menu buttons (captain
// switch, pause, the settings hold, recentring and cutscene skipping), the
// controls that keep their console meaning in menus, the sticks, and the
// pulse counters the hand play raises.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/vr/vr_input.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/pad_fill.h"
#include "pc_port/vr_controls/play_neighbours.h"

using pcvr::VrMode;

namespace {

constexpr double kGap = 0.25;
constexpr double kTapLimit = 0.8;

struct MenuButtonTracker {
    bool prevT = false, prevW = false;
    bool validT = false, validW = false;
    double pressT = -1.0, pressW = -1.0;
    bool bothHeld = false, recentered = false, settingsOpened = false;
    bool beganInPlay = false, beganInCutscene = false, skipDone = false, holdWaitLogged = false;
    double holdStart = -1.0;
    int pendingStart = 0, pendingY = 0;
};

struct MenuStickTracker {
    bool prevClick = false;
    bool cOn = false;
    bool cThisClick = false;
    bool clickHeldAtRestart = false;
    bool prevWalkClick = false;
    bool zHeld = false;
    int pendingX = 0;
    double clickPress = -1.0;
    double cStart = -1.0;
    double cPressed = 0.0;
};

struct PadFillState {
    MenuButtonTracker menu;
    MenuStickTracker stick;
    bool secondCard[2] = {false, false};
    double lastFill = -1.0;
    uint16_t lastLoggedBits = 0;
    bool portScreenLogged = false;
    SkipFeedback skip;
    int testSkipTapY = -1; // BRIMWATER_TEST_SKIP_TAP_Y, read on first use
};
PadFillState g_pad;

bool testSkipTapY() {
    if (g_pad.testSkipTapY < 0) g_pad.testSkipTapY = std::getenv("BRIMWATER_TEST_SKIP_TAP_Y") != nullptr;
    return g_pad.testSkipTapY != 0;
}

const char* throwingMenuName() { return bw_vr_settings()->leftHanded ? "Y (Left-Handed)" : "B"; }
const char* walkingMenuName() { return bw_vr_settings()->leftHanded ? "B (Left-Handed)" : "Y"; }

void tick(int hand) { bw_vr_haptic_pulse(hand, 0.03f, 120.0f, 0.4f); }

// Steps 2 to 4: the presses.
void menuPresses(const PadFillContext& c, MenuButtonTracker& m, bool tDown, bool wDown) {
    const PlayNeighbours& n = bw_play_neighbours();
    if (tDown && !m.prevT) {
        m.pressT = c.now;
        m.beganInPlay = c.inPlay;
        m.beganInCutscene = c.inCutscene;
        m.skipDone = m.holdWaitLogged = false;
        m.holdStart = c.now;
        m.validT = !n.settingsOpen() && !n.cardShowing();
        if (m.validT && c.inCutscene && n.skipState() == -1) {
            n.showSkipNote(0);
            bw_play_log("[VR] cutscene: %s pressed in a scene that can't be skipped - its note at once\n",
                        throwingMenuName());
        }
    }
    if (n.cardShowing()) m.validT = false;
    if (wDown && !m.prevW) {
        m.pressW = c.now;
        m.settingsOpened = false;
        m.validW = !n.settingsOpen();
        if (m.validW && c.inCutscene && n.skipState() == -1) {
            n.showSkipNote(0);
            bw_play_log(
                "[VR] cutscene: %s pressed in a scene that can't be skipped - its note at once (held 1 "
                "s: the settings)\n",
                walkingMenuName());
        }
    }
}

// Step 5: both buttons held recentre once per hold.
void menuBoth(const PadFillContext& c, MenuButtonTracker& m, bool tDown, bool wDown) {
    if (!(tDown && wDown && m.validT && m.validW)) return;
    if (!m.bothHeld && m.beganInCutscene && bw_play_neighbours().skipHold()) g_pad.skip.hintTime = -10.0;
    m.bothHeld = true;
    if (m.recentered || c.now - std::fmax(m.pressT, m.pressW) < 0.8) return;
    m.recentered = true;
    bw_play_neighbours().requestRecenter();
    for (int hand = 0; hand < 2; ++hand) bw_vr_haptic_pulse(hand, 0.05f, 120.0f, 0.4f);
    bw_play_log("[VR] recenter: both menu buttons held\n");
}

// Step 6: hold to skip.
void menuSkipHold(const PadFillContext& c, MenuButtonTracker& m, bool tDown, bool wDown) {
    const PlayNeighbours& n = bw_play_neighbours();
    if (!n.skipHold() || !c.inCutscene) return;
    float progress = 0.0f;
    if (tDown && m.validT && m.beganInCutscene && !m.bothHeld && !wDown && !m.skipDone) {
        const int32_t state = n.skipState();
        if (state == 1) {
            g_pad.skip.hintTime = c.now;
        } else {
            m.holdStart = c.now;
            if (!m.holdWaitLogged) {
                m.holdWaitLogged = true;
                bw_play_log("[VR] cutscene skip: %s held - the hold waits: the game takes no skip now (%s)\n",
                            throwingMenuName(), state == -1 ? "the day's results" : "loading, fading or a text box");
            }
        }
        progress = float(std::fmin(1.0, c.now - m.holdStart));
        if (c.now - m.holdStart >= 1.0) {
            m.skipDone = true;
            m.pendingStart = 3;
            g_pad.skip.hintTime = -10.0;
            tick(bw_play_throwing_hand());
            bw_play_log("[VR] cutscene skip: %s held %.1f s - Start (Cutscene Skip: Hold)\n", throwingMenuName(),
                        c.now - m.pressT);
        }
    }
    g_pad.skip.progress[0] = progress;
    g_pad.skip.written[0] = c.now;
}

void nothingLine(const char* why) {
    bw_play_log("[VR] %s: nothing (%s %s held 1 s is the settings)\n", throwingMenuName(), why, walkingMenuName());
}

// Step 7: the throwing menu button let go.
void menuThrowingRelease(const PadFillContext& c, MenuButtonTracker& m) {
    const PlayNeighbours& n = bw_play_neighbours();
    const double held = c.now - m.pressT;
    if (m.skipDone) {
        bw_play_log("[VR] %s let go %s\n", throwingMenuName(), "after the skip");
    } else if (!n.skipHold() && !testSkipTapY() && c.inCutscene && m.beganInCutscene) {
        if (n.skipState() == 0) {
            m.pendingY = 3;
            bw_play_log(
                "[VR] cutscene: %s tapped - the game's Y (it takes no skip now: loading, fading or a text "
                "box)\n",
                throwingMenuName());
        } else {
            m.pendingStart = 3;
            bw_play_log("[VR] cutscene: %s tapped - Start (the skip)\n", throwingMenuName());
        }
    } else if (m.beganInCutscene && c.inPlay) {
        bw_play_log("[VR] %s let go %s\n", throwingMenuName(), "in play after a press begun in the cutscene - nothing");
    } else if (n.refuseSwitch(c.inPlay && held <= kTapLimit)) {
        // The co-op game keeps one captain per player and shows its card.
    } else if (c.inPlay) {
        if (held <= kTapLimit) {
            bw_play_pulse(0x800);
            tick(bw_play_throwing_hand());
            bw_play_log("[VR] captain switch: %s\n", throwingMenuName());
        } else {
            nothingLine("held too long for a tap;");
        }
    } else if (!m.beganInPlay && held <= kTapLimit) {
        m.pendingY = 3;
        bw_play_log("[VR] menus: %s tapped - the game's Y\n", throwingMenuName());
    } else {
        nothingLine("not in play:");
    }
}

// Steps 8 and 9: the walking menu button held for the settings, or tapped
// for the game's Start.
void menuWalking(const PadFillContext& c, MenuButtonTracker& m, bool wDown) {
    const PlayNeighbours& n = bw_play_neighbours();
    if (wDown && m.validW && !m.bothHeld && !m.settingsOpened && c.now - m.pressW >= 1.0) {
        m.settingsOpened = true;
        n.requestSettingsOpen();
        tick(bw_play_walking_hand());
        bw_play_log("[VR] settings: %s held\n", walkingMenuName());
    }
    if (!wDown && m.prevW && m.validW && !m.bothHeld && !m.settingsOpened) {
        const int32_t state = n.skipState();
        if (n.skipHold() && c.inCutscene && (state == 0 || state == 1)) {
            if (state == 1) g_pad.skip.hintTime = c.now;
            bw_play_log("[VR] cutscene: %s tapped - nothing (Cutscene Skip: Hold - %s held 1 s skips)\n",
                        walkingMenuName(), throwingMenuName());
        } else {
            m.pendingStart = 3;
        }
    }
    if (!wDown) m.validW = false;
}

void menuButtons(const PadFillContext& c, PadAdd& add) {
    MenuButtonTracker& m = g_pad.menu;
    const pcvr::FrameState& f = *bw_vr_frame();
    const pcvr::HandState& t = f.hands[bw_play_throwing_hand()];
    const pcvr::HandState& w = f.hands[bw_play_walking_hand()];
    const bool tDown = bw_play_hand_tracked(t) && t.menu.down;
    const bool wDown = bw_play_hand_tracked(w) && w.menu.down;
    if (c.gap) {
        m.prevT = tDown;
        m.prevW = wDown;
        m.validT = m.validW = false;
        m.bothHeld = m.recentered = false;
        return;
    }
    menuPresses(c, m, tDown, wDown);
    menuBoth(c, m, tDown, wDown);
    menuSkipHold(c, m, tDown, wDown);
    if (!tDown && m.prevT && m.validT && !m.bothHeld) menuThrowingRelease(c, m);
    menuWalking(c, m, wDown);
    if (m.pendingY > 0) {
        add.bits |= PC_PAD_Y;
        --m.pendingY;
    }
    if (m.pendingStart > 0) {
        add.bits |= PC_PAD_START;
        --m.pendingStart;
    }
    if (!tDown) m.validT = false;
    if (!tDown && !wDown) m.bothHeld = m.recentered = false;
    m.prevT = tDown;
    m.prevW = wDown;
}

// The throwing stick's click in menus: X when tapped, the C stick when
// tilted while pressed; the walking stick's click is Z.
void menuSticks(const PadFillContext& c, PadAdd& add, const pcvr::HandState& t, const pcvr::HandState& w) {
    MenuStickTracker& s = g_pad.stick;
    const bool tTracked = bw_play_hand_tracked(t), wTracked = bw_play_hand_tracked(w);
    const bool click = tTracked && t.padClick.down;
    const bool walkClick = wTracked && w.padClick.down;
    if (c.gap) {
        s.prevClick = click;
        s.clickHeldAtRestart = click;
        s.prevWalkClick = walkClick;
        s.zHeld = false;
    }
    const float tLen = tTracked ? bw_play_stick_length(t) : 0.0f;
    if (!c.inPlay) {
        if (click && !s.prevClick) {
            s.clickPress = c.now;
            s.clickHeldAtRestart = false;
            s.cThisClick = false;
        }
        if (click && tLen > 0.5f && !s.cOn) {
            s.cOn = s.cThisClick = true;
            s.cStart = c.now;
            bw_play_log("[VR] menus: the throwing stick pressed and tilted - the C stick\n");
        }
        if (!click && s.prevClick) {
            if (s.cOn || s.cThisClick) {
                s.cPressed = c.now - s.clickPress;
            } else if (!s.clickHeldAtRestart) {
                s.pendingX = 3;
                bw_play_log("[VR] menus: the throwing stick pressed - the game's X\n");
            }
            s.clickHeldAtRestart = false;
        }
        if (s.cOn) {
            if (tLen <= 0.18f) {
                s.cOn = false;
                const double pressed = click ? c.now - s.clickPress : s.cPressed;
                bw_play_log(
                    "[VR] menus: the throwing stick back in the middle - the C stick off after %.1f s "
                    "(pressed %.1f s of it)\n",
                    c.now - s.cStart, pressed);
            } else {
                add.cStick = true;
                add.cX = t.stick[0];
                add.cY = t.stick[1];
            }
        }
        if (walkClick && !s.prevWalkClick && !c.gap && bw_play_stick_length(w) <= 0.5f) {
            s.zHeld = true;
            bw_play_log("[VR] menus: the walking stick pressed - the game's Z\n");
        }
    }
    if (!walkClick) s.zHeld = false;
    if (s.zHeld) add.bits |= PC_PAD_Z;
    if (s.pendingX > 0) {
        add.bits |= PC_PAD_X;
        --s.pendingX;
    }
    s.prevClick = click;
    s.prevWalkClick = walkClick;
}

// A second button pressed while a card shows belongs to the card until it
// is let go.
bool secondButton(int hand, const pcvr::HandState& h) {
    if (!bw_play_hand_tracked(h)) return false;
    if (h.secondary.pressed && bw_play_neighbours().cardShowing()) g_pad.secondCard[hand] = true;
    if (!h.secondary.down) g_pad.secondCard[hand] = false;
    return h.secondary.down && !g_pad.secondCard[hand];
}

void otherControls(const PadFillContext& c, PadAdd& add) {
    const pcvr::FrameState& f = *bw_vr_frame();
    const int ti = bw_play_throwing_hand(), wi = bw_play_walking_hand();
    const pcvr::HandState& t = f.hands[ti];
    const pcvr::HandState& w = f.hands[wi];
    const bool tTracked = bw_play_hand_tracked(t), wTracked = bw_play_hand_tracked(w);
    const bool tSecond = secondButton(ti, t), wSecond = secondButton(wi, w);
    const PlayFrameState& play = bw_play_state();
    if (!c.inPlay) {
        if (tTracked && t.trigger > 0.6f) add.bits |= PC_PAD_A;
        if (wTracked && w.trigger > 0.6f) add.bits |= PC_PAD_B;
        if (tSecond) add.bits |= PC_PAD_A;
        if (wSecond) add.bits |= PC_PAD_B;
        if (wTracked && w.gripButton.down) add.bits |= PC_PAD_L;
        if (tTracked && t.gripButton.down) add.bits |= PC_PAD_R;
    } else {
        if (tSecond && (play.contextAction != 0 || play.napping)) add.bits |= PC_PAD_A;
        if (play.buttonWhistle || play.micWhistle) add.bits |= PC_PAD_B;
        if (play.dismissX) add.bits |= PC_PAD_X;
    }
    menuSticks(c, add, t, w);
    const float wLen = wTracked ? bw_play_stick_length(w) : 0.0f;
    if (wLen > 0.18f) {
        add.mainStick = true;
        add.mainX = w.stick[0];
        add.mainY = w.stick[1];
    } else if (!c.inPlay && tTracked && bw_play_stick_length(t) > 0.5f && !g_pad.stick.cOn) {
        add.mainStick = true;
        add.mainX = t.stick[0];
        add.mainY = t.stick[1];
    }
}

void logPlayBits(uint16_t bits) {
    const uint16_t fresh = bits & 0x1d0f & uint16_t(~g_pad.lastLoggedBits);
    g_pad.lastLoggedBits = bits & 0x1d0f;
    if (!fresh) return;
    bw_play_log("[VR] pad: %s%s%s%s%s%s%s%s(context %d)\n", fresh & PC_PAD_A ? "A " : "",
                fresh & PC_PAD_X ? "X (dismiss) " : "", fresh & PC_PAD_Y ? "Y (switch captains) " : "",
                fresh & PC_PAD_START ? "Start " : "", fresh & PC_PAD_UP ? "up (bitter spray) " : "",
                fresh & PC_PAD_DOWN ? "down (spicy spray) " : "", fresh & PC_PAD_LEFT ? "left " : "",
                fresh & PC_PAD_RIGHT ? "right " : "", int(bw_play_state().contextAction));
}

// A pulse lasts three reads in play and vanishes unseen outside it.
void servePulses(bool inPlay, PadAdd& add) {
    PadPulseCounters& p = bw_play_pulses();
    for (int i = 0; i < 16; ++i) {
        if (p.count[i] <= 0) continue;
        if (inPlay) add.bits |= uint16_t(1u << i);
        --p.count[i];
    }
}

int8_t stickByte(float v) { return int8_t(std::fmax(-1.0f, std::fmin(1.0f, v)) * 127.0f); }

void write(pc_pad_status& pad, const PadAdd& add) {
    pad.buttons |= add.bits;
    if (add.mainStick) {
        pad.stick_x = stickByte(add.mainX);
        pad.stick_y = stickByte(add.mainY);
    }
    if (add.cStick) {
        pad.substick_x = stickByte(add.cX);
        pad.substick_y = stickByte(add.cY);
    }
    if (add.bits & PC_PAD_L) pad.trigger_left = 255;
    if (add.bits & PC_PAD_R) pad.trigger_right = 255;
    if (add.bits & PC_PAD_A) pad.analog_a = 255;
    if (add.bits & PC_PAD_B) pad.analog_b = 255;
}

} // namespace

SkipFeedback& bw_play_skip_feedback() { return g_pad.skip; }

float bw_play_stick_length(const pcvr::HandState& hand) { return std::hypot(hand.stick[0], hand.stick[1]); }

void bw_play_fill_pad(pc_pad_status status[PC_PAD_CHANNELS]) {
    PlayHeapScope heap;
    const PlayNeighbours& n = bw_play_neighbours();
    if (!bw_vr_active() || !status || n.peekActive()) return;
    const int32_t mode = bw_vr_mode();
    if (n.overlayTookInput() || n.captainsScreenOpen()) {
        if (mode == VrMode::Play && !g_pad.portScreenLogged) {
            g_pad.portScreenLogged = true;
            bw_play_log("[VR] controllers held by a port screen during play (consumed %d, captain select %d)\n",
                        int(n.overlayTookInput()), int(n.captainsScreenOpen()));
        }
        return;
    }
    const pcvr::FrameState& f = *bw_vr_frame();
    if (!f.focus) return;
    PadFillContext c{f.time, mode == VrMode::Play, mode == VrMode::Cutscene,
                     g_pad.lastFill < 0.0 || f.time - g_pad.lastFill > kGap};
    g_pad.lastFill = f.time;
    PadAdd add;
    if ((bw_play_one_handed() != 0)) {
        bw_play_fill_one_handed(c, add);
        servePulses(c.inPlay, add);
    } else {
        menuButtons(c, add);
        otherControls(c, add);
        if (c.inPlay) n.tabletopPad(&add.bits);
        servePulses(c.inPlay, add);
        if (c.inPlay) logPlayBits(add.bits);
    }
    write(status[0], add);
}

uint32_t bw_play_menu_pad_bits() {
    if (!bw_vr_active()) return 0;
    const pcvr::FrameState& f = *bw_vr_frame();
    if (!f.focus) return 0;
    auto direction = [](const pcvr::HandState& h) -> uint32_t {
        if (!bw_play_hand_tracked(h) || bw_play_stick_length(h) < 0.6f) return 0;
        if (std::fabs(h.stick[0]) > std::fabs(h.stick[1])) return h.stick[0] > 0 ? PC_PAD_RIGHT : PC_PAD_LEFT;
        return h.stick[1] > 0 ? PC_PAD_UP : PC_PAD_DOWN;
    };
    uint32_t bits = 0;
    if ((bw_play_one_handed() != 0)) {
        const pcvr::HandState& h = f.hands[bw_play_throwing_hand()];
        if (!bw_play_hand_tracked(h)) return 0;
        if (h.trigger > 0.6f || h.secondary.down) bits |= PC_PAD_A;
        if (h.padClick.down) bits |= PC_PAD_START;
        if (h.menu.down) bits |= PC_PAD_B;
        return bits | direction(h);
    }
    const pcvr::HandState& t = f.hands[bw_play_throwing_hand()];
    const pcvr::HandState& w = f.hands[bw_play_walking_hand()];
    const bool tt = bw_play_hand_tracked(t), wt = bw_play_hand_tracked(w);
    if (tt && (t.trigger > 0.6f || t.secondary.down)) bits |= PC_PAD_A;
    if ((wt && (w.trigger > 0.6f || w.secondary.down)) || (tt && t.menu.down)) bits |= PC_PAD_B;
    if (wt && w.menu.released) bits |= PC_PAD_START;
    const uint32_t walk = direction(w);
    return bits | (walk ? walk : direction(t));
}

float bw_play_skip_hold_progress() {
    const SkipFeedback& s = g_pad.skip;
    const int layout = (bw_play_one_handed() != 0) ? 1 : 0;
    const double now = bw_vr_frame()->time;
    return s.written[layout] >= 0.0 && now - s.written[layout] < 0.3 ? s.progress[layout] : 0.0f;
}

bool bw_play_skip_hint_showing() { return bw_vr_frame()->time - g_pad.skip.hintTime < 2.5; }

void bw_play_pad_reset_for_tests() {
    g_pad = PadFillState{};
    bw_play_one_handed_reset();
}
