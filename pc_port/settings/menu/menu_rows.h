// The F1 menu's row model: its tabs and their order, the row tables of every
// tab, the headset's regrouped lists, the headings above rows, and the
// questions every part of the menu asks of a row (label, help, whether it
// is locked and why, whether it opens a page or only takes A). The same
// model serves the menu on the monitor, its page in the headset and the
// command-line settings tool.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Which group of settings a row belongs to; its id names the setting in it.
enum class RowKind : std::int32_t {
    Display = 0,
    Input = 1,
    Graphics = 2,
    Game = 3,
    Data = 4,
    KeyboardBindings = 5,
    ControllerBindings = 6,
    RecenterButton = 7,
    Achievement = 8,
    Vr = 9,
};

struct MenuRow {
    RowKind kind;
    std::int32_t id;
    const char* label;
    const char* help;
};

// Tab numbers; 100..104 are the sub-pages.
enum MenuTab : int {
    kTabDisplay = 0,
    kTabGraphics = 1,
    kTabControls = 2,
    kTabCamera = 3,
    kTabGameplay = 4,
    kTabCheats = 5,
    kTabData = 6,
    kTabAchievements = 7,
    kTabVr = 8,
    kTabAudio = 9,
    kPageResolution = 100,
    kPageTexturePacks = 101,
    kPageHdModels = 102,
    kPageKeyboard = 103,
    kPageGamepad = 104,
};
inline constexpr int kTabCount = 10;
inline constexpr int kHdModelRows = 6;

// VR ids the model names.
enum VrRowId : int {
    kVrTurning = 0,
    kVrSnapAngle = 1,
    kVrSmoothTurn = 2,
    kVrRecenter = 11,
    kVrWelcome = 16,
    kVrThrowAssist = 20,
    kVrMatchHeight = 27,
    kVrDesktopWindow = 30,
    kVrExperience = 31,
    kVrAddToLibrary = 34,
    kVrBackToShip = 35,
    kVrRenderResolution = 37,
    kVrMusic = 38,
    kVrEffects = 39,
    kVrSound = 40,
    kVrFitGloves = 45,
    kVrResetFit = 46,
    kVrQuality = 51,
    kVrMicUse = 62,
    kVrMicDevice = 63,
    kVrMicLevel = 64,
};

// A regrouped headset list: copies of rows and the headings at positions.
struct HeadsetRowList {
    std::vector<MenuRow> rows;
    std::vector<std::pair<int, const char*>> headings;
};

// The tab table of tabs 0..9 (the monitor's rows) and its count; null and 0
// for any other number.
const MenuRow* f1menu_rows(int tab, int* count);
const char* f1menu_tab_name(int tab);
const char* f1menu_tab_description(int tab);

// The shown tab order: ten tabs on the monitor, eight in the headset.
int f1menu_tab_count();
int f1menu_tab_at(int position);
int f1menu_tab_index(int tab);
// Makes the previous (-1) or next (+1) shown tab current, wrapping, with the
// first row focused and the list at its top.
void f1menu_switch_tab(int step);
int f1menu_current_tab();
void f1menu_set_current_tab(int tab);

// The headset's list of tabs 1, 2 and 8 while the VR runtime is active;
// null otherwise.
const HeadsetRowList* f1menu_vr_row_list(int tab);
const MenuRow* f1menu_row_at(int tab, int index);
int f1menu_row_count(int tab);
std::string f1menu_row_label(int tab, int index);
std::string f1menu_row_help(int tab, int index);
// The heading above a row, or null.
const char* f1menu_row_heading(int tab, int index);
// Why a row cannot be used now, or null.
const char* f1menu_row_lock_message(const MenuRow& row);
bool f1menu_row_enabled(int tab, int index);
int f1menu_row_page(int tab, int index);
// Opening a bindings page from a row of `kind`: the recenter-button row starts
// the page on the recenter action, the others on the first action.
void f1menu_note_page_opened_from(RowKind kind);
int f1menu_page_initial_focus(int page);
bool f1menu_row_is_action(int tab, int index);
bool f1menu_row_asks_keep(int tab, int index);
bool f1menu_find_vr_row(int vrId, int* tab, int* index);
// The randomizer screens' option fields by option number: 0 a yes/no choice
// and 1 a number, both held here for the screens; 2..11 fields of the
// randomizer's option flags word. Setting one field leaves the others as they
// are; any other number reads 0 and sets nothing.
int f1menu_rnd_option_get(int option);
void f1menu_rnd_option_set(int option, int value);
// The quick bar's entries on a shown tab, by position 0..7.
int f1menu_quick_bar_present(int out[8]);
struct QuickBarEntry {
    int vrId;
    const char* caption;
    bool cycles; // steps through its values instead of pressing the row
};
const QuickBarEntry& f1menu_quick_bar_entry(int position);
// "<tab> > <row>: not changed. <reason>" and the refusal feedback.
void f1menu_log_not_changed(int tab, int index);
// The names of the HD Models page's rows.
const char* f1menu_hd_model_name(int row);
