// The first-time headset player's six lessons (walk, turn, pluck, throw,
// whistle, punch) and, once they are over, one tip card at a time about the
// rest of the game when the situation calls for it. Runs in the head view's
// update; the cards themselves are the VR cards'. Main thread only.
#pragma once

#include <cstddef>

// What the lessons and tips observe of the game and ask of the VR controls
// and the settings store. Null entries keep the stand-ins (no captain: an
// empty squad, no sprout, no sprays; one captain; never paused; the control
// names empty; the settings saved nowhere).
struct TutorialCalls {
    int (*squadSize)();
    bool (*holdsZibbi)();
    bool (*sproutNear)(); // a pluckable sprout within 4 m of the captain
    int (*sproutsNear)(); // pluckable sprouts within 6 m
    bool (*whistleOn)();
    bool (*punching)();
    int (*contextAction)(); // 1 an Onion in reach, 2 or 3 a hole
    int (*captainCount)();
    int (*sprayCount)();
    bool (*paused)();
    bool (*gloveFitRunning)();
    // The settings' VR changes written and saved at once.
    void (*saveSettings)();
    // A game button's control name (and its second name) and its label.
    void (*controlName)(int button, char* name, char* second, size_t size);
    void (*buttonLabel)(int button, char* label, size_t size);
};
const TutorialCalls& bw_view_tutorial_calls();
void bw_view_set_tutorial_calls(const TutorialCalls* table);

// The lessons' and tips' step of one head-view frame.
void bw_view_tutorial_step(float dt);
// The play frame's mode, each frame (a pause counts for the radar tip).
void bw_view_tips_frame_mode(int mode);
void bw_view_tutorial_advance(int next, const char* text, bool done);
void bw_view_tip_card(int kind);
// The lesson step now (6 past the last) and the tip shown (-1 none).
int bw_view_tutorial_lesson();
int bw_view_tip_shown();

void bw_view_tutorial_reset();
