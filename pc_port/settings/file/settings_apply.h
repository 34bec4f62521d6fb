// Settings records put into effect: the graphics keys into the translator
// and the post passes, the display keys into the window, the pending VR
// options into the VR layer's record, the resolution list the Display tab
// offers, the Graphics tab's row steps, and the original-graphics mode of a
// recording. The pushes go through one table, so that tests watch them.
#pragma once

#include <vector>

#include "pc_port/present/post.h"
#include "pc_port/settings/file/settings_store.h"

struct SettingsPushCalls {
    // Graphics.
    void (*setFpsMode)(int mode);
    // The frame time derived again from the mode just pushed.
    void (*reapplyFrameRate)();
    void (*setFog)(bool on);
    void (*setAnisotropy)(int level);
    void (*setPerPixelLighting)(bool on);
    void (*setPost)(const PcGxPostSettings* settings);
    // Display.
    void (*setDisplayMode)(int mode);
    void (*setWindowSize)(int width, int height);
    void (*setRefreshRate)(double hz);
    double (*refreshRate)();
    void (*setVsync)(bool on);
    void (*setRenderScale)(float scale);
    void (*setAspectMode)(int mode);
    // The window's last display error (a failed fullscreen switch), empty
    // when the last switch went through.
    const char* (*videoErrorText)();
    // The display's modes: the desktop's size (false when unknown), and
    // the modes in the order the system lists them.
    bool (*desktopSize)(int* width, int* height);
    int (*modeCount)();
    bool (*modeSize)(int index, int* width, int* height);
};
// Replaces the table (null entries keep the real calls); null restores it.
void settings_set_push_calls(const SettingsPushCalls* calls);
// Tests only: the resolution list, the desktop's size it was built with and
// the chosen entry forgotten, and the real calls back.
void settings_apply_reset_for_tests();
const SettingsPushCalls& settings_push_calls();

void settings_apply_graphics(const SettingsRecord& record);
// The display keys of the menu copy into the window.
void settings_apply_display();
// The menu copy's VR block into the VR layer's record, keeping the record's
// hand swap and a glove fit made while the menu was open.
void f1menu_apply_pending_vr();
// The input settings and all bindings of `record` into the input layer.
void settings_push_input(const SettingsRecord& record);
// The player keeps the menu's changes: the whole menu copy into the store,
// pushed live (the display too), and saved.
void settings_commit_menu_copy();
// The same when the menu closes, but display changes not confirmed at the
// keep question are dropped first (the window goes back to the store's).
void settings_apply_menu_copy();
void f1menu_keep_display();
void settings_apply_pending();
// The headset raises texture filtering to 16x once per settings file.
void settings_apply_vr_filtering_default(bool menuOpen);
void settings_copy_record(SettingsRecord& destination, const SettingsRecord& source);

// The Display tab's resolutions, largest first.
struct ResolutionEntry {
    int width = 0;
    int height = 0;
    bool desktop = false; // the desktop's own size
    bool scaled = false;  // made by scaling the desktop's size
};
void f1menu_enumerate_display_modes();
void f1menu_add_resolution(int width, int height, bool scaled);
const std::vector<ResolutionEntry>& f1menu_resolutions();
// The entry the Resolution row shows.
int f1menu_resolution_index();
void f1menu_set_resolution_index(int index);
// The desktop's size as the list was built with it; false when unknown.
bool f1menu_desktop_size(int* width, int* height);
// At start: a file's size when it is listed, else the first desktop entry,
// whose size then goes into the store and the menu copy.
void settings_choose_start_resolution();
// The ratio's name ("16:9", "21:9", "1.78", "?") into a 16-byte text.
void f1menu_aspect_name(int width, int height, char text[16]);

enum class RowStep { Left, Right, Accept };
// Steps a Graphics row (by its id) of the menu copy and previews it.
void f1menu_step_graphics_row(int row, RowStep step);

// The console look of a recording: on swaps the graphics keys of the store
// for the game's own, keeping them in a snapshot; off brings them back.
// (settings_set_original_graphics, declared in include/Game/hooks/settings.h)
