// The colour the hands call and throw with: a wheel on the throwing hand's
// stick (opened by a press near the middle) and flicks that step through
// the colours the squad has. A called Zibbi of the old colour in the
// throwing hand is swapped for one of the new.
#include <cmath>

#include "pc_port/vr/vr_input.h"
#include "pc_port/vr_controls/gestures.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"

namespace {

// The wheel between frames; whether it is open is kept in the play frame's wheelOpen instead.
// bw_play_colour_wheel() lays it out on a press, openFrame() then follows the stick, and choose()
// closes it and acts on the item. openingHeld stays true until the opening press is let go, and
// highlight is an index into items, or -1. The eight places hold six colours and two sprays.
struct WheelState {
    bool openingHeld = false;
    int32_t highlight = -1;
    double lastActivity = 0.0;
    WheelItem items[8] = {};
    int32_t count = 0;
};
WheelState g_wheel;

int throwing() { return bw_play_throwing_hand(); }

void pulse(float seconds, float frequency, float amplitude) {
    bw_vr_haptic_pulse(throwing(), seconds, frequency, amplitude);
}

// A colour whose last Zibbi is in the throwing hand still counts. The range check protects the
// squadCounts index.
bool present(int colour) {
    if (colour < 0 || colour > 7) return false;
    return bw_play_state().squadCounts[colour] > 0 || bw_play_hand(throwing()).heldColour == colour;
}

void layOut() {
    // Angles are in degrees as atan2 gives them: 0 is right, 90 is up. The colours sit 60 apart,
    // leaving gaps at 0 and 180 where the sprays fit, 30 from their neighbours.
    static const WheelItem kColours[6] = {{1, 90.0f}, {2, 30.0f}, {3, -30.0f}, {5, -90.0f}, {4, -150.0f}, {0, 150.0f}};
    WheelState& w = g_wheel;
    w.count = 0;
    for (const WheelItem& item : kColours) w.items[w.count++] = item;
    const int one = bw_vr_settings()->oneHanded;
    if (one != 1 && one != 2) return;
    const PlayFrameState& f = bw_play_state();
    if (f.sprayCounts[0] > 0) w.items[w.count++] = WheelItem{100, 0.0f};
    if (f.sprayCounts[1] > 0) w.items[w.count++] = WheelItem{101, 180.0f};
}

void shut() {
    bw_play_state().wheelOpen = false;
    g_wheel.highlight = -1;
}

void choose(int index, const char* reason) {
    // Closing first is fine because index is a copy and shut() leaves the items in place.
    shut();
    const int item = index >= 0 ? g_wheel.items[index].item : -1;
    if (item == 100 || item == 101) {
        if (bw_play_spray(item - 100, "the one-handed wheel")) {
            pulse(0.04f, 90.0f, 0.4f);
        } else {
            pulse(0.02f, 160.0f, 0.15f);
        }
        return;
    }
    // Checked at the moment of choosing, since the squad may have changed while the wheel was
    // open.
    if (present(item)) {
        bw_play_set_colour(item, reason);
        return;
    }
    pulse(0.02f, 160.0f, 0.15f);
    bw_play_log("[VR] colour wheel: closed (%s)\n", item < 0 ? "nothing chosen" : "none of that colour in your squad");
}

// The item nearest the stick's angle; on equal differences the earlier one.
int nearestItem(float angle) {
    int best = -1;
    float bestDiff = 1e9f;
    for (int i = 0; i < g_wheel.count; ++i) {
        float d = std::fabs(angle - g_wheel.items[i].angle);
        // Takes the short way round: at -175 the item at 180 is 355 away, which becomes 5 and
        // beats the 25 to the one at -150.
        if (d > 180.0f) d = 360.0f - d;
        if (d < bestDiff) {
            bestDiff = d;
            best = i;
        }
    }
    return best;
}

void highlightChanged(int index) {
    const int item = g_wheel.items[index].item;
    // Items from 100 up are sprays and must be caught before squadCounts is indexed.
    if (item >= 100 || bw_play_state().squadCounts[item] > 0) {
        pulse(0.012f, 220.0f, 0.22f);
    } else {
        pulse(0.012f, 120.0f, 0.1f);
    }
}

// One frame of the open wheel; true when it shut.
void openFrame(const pcvr::HandState& in, double now) {
    WheelState& w = g_wheel;
    if (!in.padClick.down) w.openingHeld = false;
    const float x = in.stick[0], y = in.stick[1];
    const float m = std::sqrt(x * x + y * y);
    const bool let = in.padClick.released;
    // Pointing needs 0.55, letting go still chooses down to 0.4, and falling back to the middle
    // means under 0.25. In between, the highlight is kept, so a stick springing back does not lose
    // it.
    if (m > 0.55f) {
        const float angle = std::atan2(y, x) * pcvr::kRadToDeg;
        w.lastActivity = now;
        const int index = nearestItem(angle);
        if (index != w.highlight && index >= 0) highlightChanged(index);
        w.highlight = index;
        if (let && w.highlight >= 0) {
            choose(w.highlight, "the wheel, let go while pointing");
            return;
        }
    } else if (let && w.highlight >= 0 && m > 0.4f) {
        choose(w.highlight, "the wheel, let go while pointing");
        return;
    }
    // While the opening press is held, the middle does not choose. One can press, push and let go
    // in a single move, or click first, then push and let the stick return.
    if (!w.openingHeld) {
        if (in.padClick.pressed) {
            shut();
            bw_play_log("[VR] colour wheel: closed (pressed again)\n");
            return;
        }
        if (w.highlight >= 0 && m < 0.25f) {
            choose(w.highlight, "the wheel");
            return;
        }
    }
    if (now - w.lastActivity > 4.0) {
        shut();
        bw_play_log("[VR] colour wheel: closed (idle)\n");
    }
}

} // namespace

// A colour picked by wheel or flick comes first, then the one in the throwing hand, then the last
// one used.
int bw_play_current_colour() {
    const PlayFrameState& f = bw_play_state();
    if (f.wheelColour >= 0) return f.wheelColour;
    const int held = bw_play_hand(throwing()).heldColour;
    return held >= 0 ? held : f.lastColour;
}

void bw_play_set_colour(int colour, const char* reason) {
    PlayFrameState& f = bw_play_state();
    // Has to be read before wheelColour is overwritten, or the log would show the new colour
    // twice.
    const int old = bw_play_current_colour();
    f.wheelColour = colour;
    pulse(0.02f, 220.0f, 0.3f);
    bw_play_log("[VR] colour: %s -> %s (%d in the squad; %s)\n", bw_play_colour_name(old), bw_play_colour_name(colour),
                colour >= 0 && colour < 8 ? f.squadCounts[colour] : 0, reason);
    const int t = throwing();
    HandPlayState& h = bw_play_hand(t);
    if (h.heldColour < 0 || h.heldColour == colour || !h.called) return;
    // Remembered because heldBy is cleared below. The new Zibbi is then held by the same button,
    // so letting that go still applies to it. If the grab fails, heldColour and heldBy stay
    // cleared here.
    const int button = h.heldBy;
    {
        GameHeapCall heaps;
        bw_play_neighbours().releaseHand(t, 1);
    }
    h.heldColour = -1;
    h.heldBy = 0;
    h.closeTime = bw_vr_frame()->time;
    if (bw_play_grab(t, button, true)) h.heldBy = button;
}

void bw_play_flick_colour(int step) {
    // Room for colours 0 to 6, one more than the wheel offers.
    int list[7];
    int n = 0;
    for (int c = 0; c <= 6; ++c) {
        if (present(c)) list[n++] = c;
    }
    if (n == 0) {
        pulse(0.02f, 160.0f, 0.15f);
        bw_play_log("[VR] colour: no Zibbet in the squad\n");
        return;
    }
    const int current = bw_play_current_colour();
    // Used when the current colour is not in the list: up starts at the first, down at the last.
    int next = step > 0 ? list[0] : list[n - 1];
    for (int i = 0; i < n; ++i) {
        // Wraps both ways: with 0, 2 and 5 present, up from 5 gives index 3 % 3 = 0, colour 0, and
        // down from 0 gives -1, made 2, colour 5.
        if (list[i] == current) next = list[((i + step) % n + n) % n];
    }
    bw_play_set_colour(next, step > 0 ? "a flick up" : "a flick down");
}

void bw_play_colour_wheel(const pcvr::HandState& in, double now) {
    PlayFrameState& f = bw_play_state();
    if (f.wheelOpen) {
        openFrame(in, now);
        return;
    }
    if (!in.padClick.pressed) return;
    layOut();
    g_wheel.highlight = -1;
    // Keeps this same press from counting as the one that closes the wheel.
    g_wheel.openingHeld = true;
    g_wheel.lastActivity = now;
    f.wheelOpen = true;
    pulse(0.015f, 200.0f, 0.2f);
    bw_play_log("[VR] colour wheel: open\n");
}

WheelView bw_play_wheel() {
    // A closed wheel still reports its last layout, with highlight -1.
    return WheelView{bw_play_state().wheelOpen, g_wheel.highlight, g_wheel.count, g_wheel.items};
}

// Does not touch wheelOpen, which belongs to the play frame.
void bw_play_wheel_reset_for_tests() { g_wheel = WheelState{}; }
