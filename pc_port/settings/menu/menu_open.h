// Opening the F1 menu over play, and putting the display back when a change
// of it is refused or not kept in time. Both fill the menu's working copy
// from the store. Main thread.
#pragma once

// The neighbours opening reads and tells: the live control mode, the
// window's size, whether the headset drives the frame, and the mouse handed
// to the menu.
struct MenuOpenCalls {
    int (*controlMode)();
    int (*windowWidth)();
    int (*windowHeight)();
    bool (*vrOn)();
    void (*setMenuMouse)(bool menu);
};
// Replaces the table (null entries keep the real calls); null restores it.
void f1menu_set_open_calls(const MenuOpenCalls* calls);

// The tab a menu opens on, from the headset's state and `ZIBBET_F1_GROUP`
// (null when unset): the value when it is 0..9, else 8 in the headset and 0
// on the monitor. A text not starting with a number reads as 0.
int f1menu_open_group(bool vr, const char* env);

// The resolution list's entry for a window of `width` x `height`: the
// matching entry, else the first desktop-derived one, else 0.
int f1menu_window_entry(int width, int height);

// Opens the menu: the whole store into the working copy (with the live
// control mode and stream view), the mouse to the menu, the menu's state
// reset, the resolution list rebuilt. Returns the current resolution's entry.
int f1menu_open();
// The store back into the working copy and, unless the settings tool runs
// or a row is being stepped quietly, the display re-applied from it.
// Returns the current resolution's entry.
int settings_video_revert();
