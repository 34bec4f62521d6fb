// The settings records put into effect (see settings_apply.h).
#include "pc_port/settings/file/settings_apply.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>

#include "FrameTiming.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "Game/hooks/settings.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/hooks/present.h"
#include "pc_port/host/hooks/modes.h"
#include "pc_port/host/pc_input.h"
#include "pc_port/host/pc_video.h"
#include "pc_port/present/screen_map.h"
#include "pc_port/settings/file/settings_accessors.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/file/settings_vr.h"
#include "pc_port/texture/texture_filter.h"
#include "pc_port/vr/pcvr.h"

namespace {

// On failure the outputs stay untouched, so the caller's starting values stand.
bool sdl_desktop_size(int* width, int* height) {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(pc_video_get_display_index(), &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}
// SDL gives a negative number on failure, and the enumeration loop then simply runs zero times.
int sdl_mode_count() { return SDL_GetNumDisplayModes(pc_video_get_display_index()); }
bool sdl_mode_size(int index, int* width, int* height) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(pc_video_get_display_index(), index, &mode) != 0) return false;
    *width = mode.w;
    *height = mode.h;
    return true;
}
void set_post(const PcGxPostSettings* settings) { pc_gx_set_post_settings(settings); }

// The table is used without null checks, so each entry has to be filled here. A new member of
// SettingsPushCalls needs a line both here and in settings_set_push_calls.
SettingsPushCalls real_calls() {
    SettingsPushCalls c{};
    c.setFpsMode = frame_timing::setFpsMode;
    c.reapplyFrameRate = System::reapplyFrameRate;
    c.setFog = pc_gx_set_fog_allowed;
    c.setAnisotropy = pc_gx_set_texture_anisotropy;
    c.setPerPixelLighting = pc_gx_set_per_pixel_lighting;
    c.setPost = set_post;
    c.setDisplayMode = pc_video_set_display_mode;
    c.setWindowSize = pc_video_set_window_size;
    c.setRefreshRate = pc_video_set_refresh_rate;
    c.refreshRate = pc_video_get_refresh_rate;
    c.setVsync = pc_video_set_vsync;
    c.setRenderScale = pc_gx_set_render_scale;
    c.setAspectMode = pc_gx_set_aspect_mode;
    c.videoErrorText = pc_video_get_status_text;
    c.desktopSize = sdl_desktop_size;
    c.modeCount = sdl_mode_count;
    c.modeSize = sdl_mode_size;
    return c;
}

// Shared state of the push table and the resolution list. A desktop size of 0 means unknown.
// resolutionIndex points into resolutions, yet rebuilding the list does not adjust it, so an entry
// has to be chosen again afterwards.
struct ApplyState {
    SettingsPushCalls calls = real_calls();
    std::vector<ResolutionEntry> resolutions;
    int desktopWidth = 0;
    int desktopHeight = 0;
    int resolutionIndex = 0;
};
// Built on the first call, so use from another file's static initialisation does not depend on the
// order in which the files are initialised.
ApplyState& settingsApplyState() {
    static ApplyState s;
    return s;
}
const SettingsPushCalls& calls() { return settingsApplyState().calls; }

template <typename T>
void keep(T& slot, T given) {
    if (given) slot = given;
}

// ---- the resolution list ----

bool listed(int width, int height) {
    // Sizes match on width and height alone. This is what folds the modes that differ merely in
    // refresh rate into a single entry.
    for (const ResolutionEntry& e : settingsApplyState().resolutions)
        if (e.width == width && e.height == height) return true;
    return false;
}

// Rounds down, then clears the lowest bit to get an even number: 1366 * 0.75 = 1024.5 gives 1024,
// and 1366 * 0.5 = 683 gives 682.
int even_below(double v) { return int(std::floor(v)) & ~1; }

// The first desktop entry, else entry 0.
int desktop_index() {
    const auto& list = settingsApplyState().resolutions;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].desktop) return int(i);
    return 0;
}

// ---- the graphics rows ----

template <typename T, std::size_t N>
int index_in(const T (&values)[N], T value) {
    // The comparison is exact, for floats too, which works for values that were taken from the
    // same table. A value that is not in the table counts as the first entry.
    for (std::size_t i = 0; i < N; ++i)
        if (values[i] == value) return int(i);
    return 0;
}
template <typename T, std::size_t N>
T step_over(const T (&values)[N], T value, RowStep step) {
    const int n = int(N);
    const int at = index_in(values, value);
    // Left adds n - 1 in place of subtracting 1, so the remainder never goes negative. With the
    // five anisotropy steps, Left from 0 gives (0 + 4) % 5 = 4, which is 16, and Right from 16
    // wraps to 0. Accept steps like Right.
    return values[(at + (step == RowStep::Left ? n - 1 : 1)) % n];
}
void flip(std::int32_t& flag) { flag = flag ? 0 : 1; }
// Levels run 0 to 3 and wrap: Left from 0 gives 3, Right from 3 gives 0. A level out of range
// counts as 0, so 7 steps right to 1.
std::int32_t step_level(std::int32_t level, RowStep step) {
    const std::int32_t at = level >= 0 && level <= 3 ? level : 0;
    return (at + (step == RowStep::Left ? 3 : 1)) % 4;
}

// The order in these tables is the order of the steps, and the first entry stands in for a value
// that is not listed: an anisotropy of 3 steps right to 2, a gamma of 1.05 to 0.8.
constexpr std::int32_t kAnisotropySteps[] = {0, 2, 4, 8, 16};
constexpr float kGammaSteps[] = {0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.4f, 1.6f};
constexpr float kBrightnessSteps[] = {-0.15f, -0.1f, -0.05f, 0.0f, 0.05f, 0.1f, 0.15f, 0.2f};
constexpr float kSaturationSteps[] = {0.0f, 0.5f, 0.8f, 1.0f, 1.2f, 1.5f, 2.0f};

// These numbers are the row ids that callers pass to f1menu_step_graphics_row. 10 and 11 have no
// case there, so stepping them changes and pushes nothing.
enum GraphicsRow {
    kRowAntialiasing = 0,
    kRowFog = 1,
    kRowBloom = 2,
    kRowAmbientOcclusion = 3,
    kRowDepthOfField = 4,
    kRowTextureFiltering = 5,
    kRowColourAdjustments = 6,
    kRowGamma = 7,
    kRowBrightness = 8,
    kRowSaturation = 9,
    kRowLighting = 12,
    kRowShadows = 13,
};

} // namespace

void settings_apply_reset_for_tests() { settingsApplyState() = ApplyState{}; }

// Starts again from the real calls each time, so replacements from an earlier call do not pile up
// under the new ones.
void settings_set_push_calls(const SettingsPushCalls* given) {
    SettingsPushCalls& c = settingsApplyState().calls;
    c = real_calls();
    if (!given) return;
    keep(c.setFpsMode, given->setFpsMode);
    keep(c.reapplyFrameRate, given->reapplyFrameRate);
    keep(c.setFog, given->setFog);
    keep(c.setAnisotropy, given->setAnisotropy);
    keep(c.setPerPixelLighting, given->setPerPixelLighting);
    keep(c.setPost, given->setPost);
    keep(c.setDisplayMode, given->setDisplayMode);
    keep(c.setWindowSize, given->setWindowSize);
    keep(c.setRefreshRate, given->setRefreshRate);
    keep(c.refreshRate, given->refreshRate);
    keep(c.setVsync, given->setVsync);
    keep(c.setRenderScale, given->setRenderScale);
    keep(c.setAspectMode, given->setAspectMode);
    keep(c.videoErrorText, given->videoErrorText);
    keep(c.desktopSize, given->desktopSize);
    keep(c.modeCount, given->modeCount);
    keep(c.modeSize, given->modeSize);
}

const SettingsPushCalls& settings_push_calls() { return calls(); }

// Takes any record: the store on a commit, the menu copy for a preview. The record is raw, without
// the accessors' rules, so the frame rate mode checks for a speedrun itself. The mode has to be
// pushed before reapplyFrameRate, which derives the frame time from it.
void settings_apply_graphics(const SettingsRecord& r) {
    calls().setFpsMode(speedrun_active() ? 0 : r.fpsMode);
    calls().reapplyFrameRate(); // a running frame takes the new rate at once
    calls().setFog(r.fog != 0);
    calls().setAnisotropy(r.anisotropy);
    calls().setPerPixelLighting(r.perPixelLighting != 0);
    PcGxPostLevels levels;
    levels.antialiasing = r.antialiasing;
    levels.ssao = r.ssao;
    levels.bloom = r.bloom;
    levels.dof = r.dof;
    levels.shadows = r.shadows;
    levels.colourGrading = r.colourGrading;
    levels.gamma = r.gamma;
    levels.brightness = r.brightness;
    levels.saturation = r.saturation;
    const PcGxPostSettings post = pc_gx_post_settings_for_levels(levels);
    // The settings live on this function's stack, so a receiver must copy what it needs and not
    // keep the pointer.
    calls().setPost(&post);
}

// Reads the menu copy, not the store. A caller that wants the store's display back in the window
// must first copy it there, as settings_apply_menu_copy does.
void settings_apply_display() {
    const SettingsRecord& r = settings_menu_copy;
    calls().setDisplayMode(r.displayMode);
    calls().setWindowSize(r.windowWidth, r.windowHeight);
    // A stored rate of 0 or less means no choice; the video layer's current rate is then pushed
    // back to it.
    calls().setRefreshRate(r.refreshRate > 0.0 ? r.refreshRate : calls().refreshRate());
    calls().setVsync(r.vsync);
    calls().setRenderScale(r.renderScale);
    calls().setAspectMode(r.aspectRatioMode);
}

// Replaces the live VR record as a whole, so whatever has to survive is taken from `before`,
// copied ahead of the assignment.
void f1menu_apply_pending_vr() {
    if (settings_quiet_apply || settings_tool_mode) return;
    pcvr::VrSettings& live = *bw_vr_settings();
    const pcvr::VrSettings before = live;
    live = settings_menu_copy.vr;
    live.leftHanded = before.leftHanded; // a hand swap takes effect when the menu closes
    // The live fit wins only when the menu copy has none. If both are fitted, the rotations of the
    // menu copy stand.
    if (before.handFitted && !settings_menu_copy.vr.handFitted) {
        // A fit made while the menu was open survives.
        live.handFitted = true;
        std::memcpy(live.handRotationL, before.handRotationL, sizeof live.handRotationL);
        std::memcpy(live.handRotationR, before.handRotationR, sizeof live.handRotationR);
    }
}

// Each action has two keys and one pad binding, all pushed each time, so a binding cleared in the
// record is passed on as well.
void settings_push_input(const SettingsRecord& r) {
    pc_input_set_control_mode(r.controlMode);
    pc_input_set_mouse_sensitivity(r.mouseSensitivity);
    pc_input_set_dead_zone(r.stickDeadZone);
    pc_input_set_left_stick_invert(r.stickInvert);
    pc_input_set_right_stick_invert(r.cStickInvert);
    for (int action = 0; action < kBindableActions; ++action) {
        pc_input_set_key1(action, r.key[action]);
        pc_input_set_key2(action, r.key2[action]);
        pc_input_set_pad_binding(action, r.gp[action]);
    }
}

namespace {

// Refresh rates within 0.5 Hz count as equal, so 59.94 against 60 is no change while 60 against 75
// is. The fields here and in take_display must stay the same set: one missing there would not be
// put back when the menu closes.
bool display_differs(const SettingsRecord& a, const SettingsRecord& b) {
    return a.windowWidth != b.windowWidth || a.windowHeight != b.windowHeight || a.displayMode != b.displayMode ||
           a.vsync != b.vsync || a.renderScale != b.renderScale || a.aspectRatioMode != b.aspectRatioMode ||
           std::fabs(a.refreshRate - b.refreshRate) > 0.5;
}

void take_display(SettingsRecord& to, const SettingsRecord& from) {
    to.windowWidth = from.windowWidth;
    to.windowHeight = from.windowHeight;
    to.displayMode = from.displayMode;
    to.vsync = from.vsync;
    to.renderScale = from.renderScale;
    to.aspectRatioMode = from.aspectRatioMode;
    to.refreshRate = from.refreshRate;
}

// The entry of the window's size, else the first desktop entry, else 0.
void select_window_entry() {
    // Looks up the size in the menu copy, so it has to run after take_display has put the wanted
    // size there.
    const auto& list = settingsApplyState().resolutions;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].width == settings_menu_copy.windowWidth && list[i].height == settings_menu_copy.windowHeight) {
            settingsApplyState().resolutionIndex = int(i);
            return;
        }
    settingsApplyState().resolutionIndex = desktop_index();
}

// Steps 3 to 6 of the commit: input, graphics, the VR block, the save.
void commit_rest() {
    // Input is pushed in all modes. A quiet apply skips the graphics but still pushes the VR block
    // and saves. Tool mode without quiet saves and leaves before both the graphics and the VR
    // block.
    settings_push_input(settings_store);
    if (!settings_quiet_apply) {
        if (settings_tool_mode) {
            settings_save();
            settings_changes_pending = false;
            return;
        }
        settings_apply_graphics(settings_store);
    }
    settings_push_vr_block();
    settings_save();
    settings_changes_pending = false;
}

} // namespace

// The store takes the menu copy first, so the display pushed from the menu copy and the rest
// pushed from the store carry the same values.
void settings_commit_menu_copy() {
    settings_store = settings_menu_copy;
    if (!settings_quiet_apply && !settings_tool_mode) settings_apply_display();
    commit_rest();
}

void settings_apply_menu_copy() {
    // Either a pending change or a differing display key leads here. The store's display keys go
    // into the menu copy before the push, which reads that copy, and before the whole copy goes
    // into the store. With 1280x720 stored and an unconfirmed 1920x1080 plus a new gamma in the
    // menu, the window returns to 1280x720 and the gamma is kept.
    if (settings_changes_pending || display_differs(settings_store, settings_menu_copy)) {
        take_display(settings_menu_copy, settings_store);
        settings_changes_pending = false;
        if (!settings_quiet_apply && !settings_tool_mode) settings_apply_display();
        select_window_entry();
    }
    settings_store = settings_menu_copy;
    commit_rest();
}

void f1menu_keep_display() { settings_commit_menu_copy(); }
void settings_apply_pending() { settings_apply_menu_copy(); }

void settings_apply_vr_filtering_default(bool menuOpen) {
    PcHostHeapScope heap;
    // texturesSet in the store is what makes this happen once. With the menu open it returns
    // before setting the flag, so a later call with the menu closed still does the work.
    if (settings_store.vr.texturesSet || menuOpen || settings_tool_mode) return;
    // The flag goes into all three records, because a commit or a pending VR apply copies the
    // menu's block over the others and would otherwise clear it again.
    bw_vr_settings()->texturesSet = true;
    settings_menu_copy.vr.texturesSet = true;
    settings_store.vr.texturesSet = true;
    // Raises and never lowers: 8 becomes 16, and 16 stays without a push. The flag is set and
    // saved in both cases, so a lower level the player picks later is left alone.
    if (settings_store.anisotropy <= 15) {
        std::printf("[PC Settings] VR: Texture Filtering Sharp %dx (the headset's default, was %d)\n", 16,
                    settings_store.anisotropy);
        settings_menu_copy.anisotropy = settings_store.anisotropy = 16;
        calls().setAnisotropy(16);
    }
    settings_save();
}

void settings_copy_record(SettingsRecord& destination, const SettingsRecord& source) { destination = source; }

// Does not look for duplicates; the enumeration asks listed() before it calls. The desktop mark
// comes from the stored desktop size, which must therefore be set before entries are added.
void f1menu_add_resolution(int width, int height, bool scaled) {
    ResolutionEntry e;
    e.width = width;
    e.height = height;
    e.scaled = scaled;
    e.desktop = width == settingsApplyState().desktopWidth && height == settingsApplyState().desktopHeight;
    settingsApplyState().resolutions.push_back(e);
}

// Builds the list from scratch: the system's modes, the desktop's size if it was not among them,
// three scaled desktop sizes, then a fallback, and last the sorting. resolutionIndex is left
// alone, so the choice has to follow, as in settings_choose_start_resolution.
void f1menu_enumerate_display_modes() {
    ApplyState& s = settingsApplyState();
    s.resolutions.clear();
    int dw = 0, dh = 0;
    // When the query fails, the desktop size of an earlier enumeration stays in use.
    if (calls().desktopSize(&dw, &dh)) {
        s.desktopWidth = dw;
        s.desktopHeight = dh;
    }
    const int count = calls().modeCount();
    for (int i = 0; i < count; ++i) {
        int w = 0, h = 0;
        // Modes below 320x240 are dropped, and so are sizes already in the list, which the system
        // may repeat for each refresh rate.
        if (!calls().modeSize(i, &w, &h) || w <= 319 || h <= 239 || listed(w, h)) continue;
        f1menu_add_resolution(w, h, false);
    }
    if (s.desktopWidth >= 320 && s.desktopHeight >= 240 && !listed(s.desktopWidth, s.desktopHeight))
        f1menu_add_resolution(s.desktopWidth, s.desktopHeight, false);
    if (s.desktopWidth > 0) {
        // A 1920x1080 desktop gives 1440x810, 1280x720 and 960x540. The float constant lies
        // slightly above two thirds, so rounding down still gives 1280 and not the even number
        // below it.
        for (const double factor : {0.75, double(0.6666667f), 0.5}) {
            const int w = even_below(s.desktopWidth * factor), h = even_below(s.desktopHeight * factor);
            // Both numbers are even here, so above 318 and 238 means at least 320x240, the same
            // floor as for the system's modes. A size the system already listed keeps its unscaled
            // entry.
            if (w > 318 && h > 238 && !listed(w, h)) f1menu_add_resolution(w, h, true);
        }
    }
    // Keeps the list from being empty after an enumeration, so that there is an entry to select.
    if (s.resolutions.empty()) f1menu_add_resolution(1280, 720, false);
    std::stable_sort(s.resolutions.begin(), s.resolutions.end(),
                     [](const ResolutionEntry& a, const ResolutionEntry& b) {
                         return a.width != b.width ? a.width > b.width : a.height > b.height;
                     });
}

// This is the live list, not a copy: entries or iterators held from it can go stale when a
// resolution is added or the list is rebuilt.
const std::vector<ResolutionEntry>& f1menu_resolutions() { return settingsApplyState().resolutions; }
int f1menu_resolution_index() { return settingsApplyState().resolutionIndex; }
// The index is stored without a range check; the caller keeps it within the list.
void f1menu_set_resolution_index(int index) { settingsApplyState().resolutionIndex = index; }
// Either pointer may be null. The sizes are written even when the result is false, and are then 0
// where unknown.
bool f1menu_desktop_size(int* width, int* height) {
    const ApplyState& s = settingsApplyState();
    if (width) *width = s.desktopWidth;
    if (height) *height = s.desktopHeight;
    return s.desktopWidth > 0 && s.desktopHeight > 0;
}

// Needs the list to be enumerated first. It changes the records and the index, but neither touches
// the window nor saves.
void settings_choose_start_resolution() {
    ApplyState& s = settingsApplyState();
    // A listed size from the file selects its entry and leaves the records as loaded. Without a
    // file, or with a size that is not listed, the desktop entry below replaces the width and
    // height in both records.
    if (settings_file_found) {
        for (std::size_t i = 0; i < s.resolutions.size(); ++i)
            if (s.resolutions[i].width == settings_store.windowWidth &&
                s.resolutions[i].height == settings_store.windowHeight) {
                s.resolutionIndex = int(i);
                return;
            }
    }
    s.resolutionIndex = desktop_index();
    if (s.resolutions.empty()) return;
    const ResolutionEntry& e = s.resolutions[std::size_t(s.resolutionIndex)];
    settings_store.windowWidth = settings_menu_copy.windowWidth = e.width;
    settings_store.windowHeight = settings_menu_copy.windowHeight = e.height;
}

void f1menu_aspect_name(int width, int height, char text[16]) {
    // Zero or negative sizes leave here, before the divisions by the common divisor.
    if (width <= 0 || height <= 0) {
        std::snprintf(text, 16, "?");
        return;
    }
    // Dividing by the greatest common divisor gives the plain ratio: 1920x1080 has 120 and becomes
    // 16:9.
    const int g = std::gcd(width, height);
    const int a = width / g, b = height / g;
    // Some reduced ratios differ from their usual names and are matched first: 1920x1200 reduces
    // to 8:5, 2560x1080 to 64:27 and 3440x1440 to 43:18. A ratio with a part above 64 is written
    // as a decimal: 1366x768 reduces to 683:384 and shows as 1.78.
    if (a == 8 && b == 5)
        std::snprintf(text, 16, "16:10");
    else if ((a == 64 && b == 27) || (a == 43 && b == 18))
        std::snprintf(text, 16, "21:9");
    else if (a == 32 && b == 9)
        std::snprintf(text, 16, "32:9");
    else if (a > 64 || b > 64)
        std::snprintf(text, 16, "%.2f", double(width) / double(height));
    else // both parts are at most 64 here
        std::snprintf(text, 16, "%.15s", (std::to_string(a) + ":" + std::to_string(b)).c_str());
}

// Changes the menu copy alone; the store and the file follow when the menu copy is committed or
// applied.
void f1menu_step_graphics_row(int row, RowStep step) {
    SettingsRecord& r = settings_menu_copy;
    switch (row) {
    case kRowAntialiasing: flip(r.antialiasing); break;
    case kRowFog: flip(r.fog); break;
    case kRowBloom: r.bloom = step_level(r.bloom, step); break;
    case kRowAmbientOcclusion: r.ssao = step_level(r.ssao, step); break;
    case kRowDepthOfField: r.dof = step_level(r.dof, step); break;
    case kRowTextureFiltering: r.anisotropy = step_over(kAnisotropySteps, r.anisotropy, step); break;
    case kRowColourAdjustments: flip(r.colourGrading); break;
    case kRowGamma: r.gamma = step_over(kGammaSteps, r.gamma, step); break;
    case kRowBrightness: r.brightness = step_over(kBrightnessSteps, r.brightness, step); break;
    case kRowSaturation: r.saturation = step_over(kSaturationSteps, r.saturation, step); break;
    case kRowLighting: flip(r.perPixelLighting); break;
    case kRowShadows: r.shadows = step_level(r.shadows, step); break;
    // An unknown row returns at once, so the push below does not run for it.
    default: return;
    }
    if (!settings_quiet_apply && !settings_tool_mode) settings_apply_graphics(r);
}

void settings_set_original_graphics(bool on) {
    SettingsGraphicsSnapshot& snap = settings_graphics_snapshot;
    // snap.on keeps a second "on" from overwriting the snapshot with the console look, and an
    // "off" without an "on" from restoring a snapshot that was never taken.
    if (on && !snap.on) {
        // Must come before the changes below, which overwrite the player's values in the store.
        // The menu copy is not touched, and nothing is saved here.
        snap.record = settings_store;
        SettingsRecord& r = settings_store;
        // Only the switch is cleared; the stored gamma, brightness and saturation keep their
        // values.
        r.colourGrading = 0;
        r.hdModelsDisabled = 63; // all six HD models off
        r.antialiasing = 0;
        r.fog = 1;
        r.perPixelLighting = 0;
        r.shadows = 0;
        r.bloom = 0;
        r.ssao = 0;
        r.dof = 0;
        r.anisotropy = 0;
        snap.on = true;
    } else if (!on && snap.on) {
        settings_take_graphics(settings_store, snap.record);
        snap.on = false;
    }
    // Runs even when the mode did not change, so a repeated call pushes the store's graphics
    // again.
    if (!settings_tool_mode && !settings_quiet_apply) settings_apply_graphics(settings_store);
    std::fprintf(stderr, "[RECORD] graphics: %s\n", on ? "original" : "Open Sapphel");
    std::fflush(stderr);
}
