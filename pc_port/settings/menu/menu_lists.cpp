// Row value lists, widgets, picks, presses and the row step.
#include "pc_port/settings/menu/menu_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/file/settings_store.h"

namespace {

// The values found for one row, kept because finding them means stepping the row through its whole
// range. An empty list is a valid entry: the row has nothing to choose from.
struct CachedWidget {
    int tab, row;
    std::vector<std::string> values;
};

struct ListsState {
    ValueList list;
    std::vector<CachedWidget> cache;
    ValueList options; // the picker's list
    ExperienceAsk experience;
    bool rowTestRunning = false;
    std::uint64_t vrChangeMs = 0;
};
// One state for the whole menu, built on first use. The references handed out from it see later
// changes, so a caller that needs old values must copy them.
ListsState& lists() {
    static ListsState state;
    return state;
}

MenuServices& services() { return f1menu_services(); }
constexpr std::uint64_t kExperienceAskMs = 10000;

// Which rows get a value list at all.
bool listsValues(const MenuRow& row) {
    switch (row.kind) {
    case RowKind::Display: return row.id != 1;
    case RowKind::Input: return row.id != 7;
    case RowKind::Graphics: return row.id != 10 && row.id != 11;
    case RowKind::Game: return true;
    case RowKind::Vr:
        // buttonRow names the same ids, and Input row 7 as well; a row added to one list belongs
        // in the other, or it would be a button with values or a value row without any.
        for (const int id : {11, 16, 27, 34, 35, 45, 46, 63, 64})
            if (row.id == id) return false;
        return true;
    default: return false;
    }
}

bool costlyVrRow(const MenuRow* row) {
    return row && row->kind == RowKind::Vr && (row->id == kVrRenderResolution || row->id == kVrQuality);
}

// Steps the row one way until the text stops changing or comes back round;
// true when it came back round (the row wraps).
bool walk(int tab, int row, int step, const std::string& start, std::vector<std::string>& into) {
    // `previous` begins as the start text, so a row that does not move at all ends at once with
    // nothing added. The start itself is never added, and the row is left where the walk stopped;
    // the caller puts it back.
    std::string previous = start;
    for (int i = 0; i < kValueListReach; ++i) {
        f1menu_row_change(tab, row, step, RowPress::No);
        std::string text = f1menu_row_value(tab, row);
        if (text == previous) return false;
        if (text == start) return true;
        into.push_back(text);
        previous = std::move(text);
    }
    return false;
}

// Builds a row's values with the menu copy, the language and the quiet flag
// put back afterwards.
std::vector<std::string> buildValues(int tab, int row) {
    std::vector<std::string> out;
    const MenuRow* r = f1menu_row_at(tab, row);
    if (!r || !f1menu_row_enabled(tab, row) || !listsValues(*r)) return out;
    // The values are found by really changing the row, so what a change touches is saved first.
    // The menu copy, the language and the quiet flag are what gets put back; a row that changes
    // anything else must be kept out by listsValues.
    const SettingsRecord kept = settings_menu_copy;
    const int language = settings_get_language();
    const bool wasQuiet = settings_quiet_apply;
    settings_quiet_apply = true;
    const std::string start = f1menu_row_value(tab, row);
    std::vector<std::string> down, up;
    const bool wraps = walk(tab, row, -1, start, down);
    if (!wraps) {
        // The upward walk has to set out from the original value again, not from the low end the
        // first walk reached.
        settings_menu_copy = kept;
        walk(tab, row, +1, start, up);
    }
    settings_menu_copy = kept;
    settings_set_language(language >= 6 ? 0 : language);
    settings_quiet_apply = wasQuiet;
    if (wraps) {
        out.push_back(start);
        // Reversing the downward walk makes index + 1 the same as one step up, which
        // f1menu_row_pick relies on. For values A, B, C with B current, the walk down finds A, C
        // and the list becomes B, C, A.
        out.insert(out.end(), down.rbegin(), down.rend());
        return out;
    }
    // Without wrapping the list runs from the low end to the high end: at 2 of 1 to 4, down holds
    // 1 and up holds 3, 4, giving 1, 2, 3, 4.
    out.assign(down.rbegin(), down.rend());
    out.push_back(start);
    out.insert(out.end(), up.begin(), up.end());
    return out;
}

bool buttonRow(int tab, int row) {
    if (tab == kPageTexturePacks || tab == kPageHdModels) return true;
    const MenuRow* r = f1menu_row_at(tab, row);
    if (!r) return false;
    if (r->kind == RowKind::Data || (r->kind == RowKind::Input && r->id == 7)) return true;
    if (r->kind == RowKind::Vr)
        for (const int id : {11, 16, 27, 34, 35, 45, 46, 63, 64})
            if (r->id == id) return true;
    return f1menu_row_page(tab, row) != 0;
}

// Judges by the first character, or the first two after a sign, so a number followed by a unit
// counts and a lone sign does not.
bool numeric(const std::string& text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty()) return false;
    if (digit(text[0])) return true;
    return (text[0] == '+' || text[0] == '-') && text.size() > 1 && digit(text[1]);
}
bool startsOnOff(const std::string& text) { return text.rfind("On", 0) == 0 || text.rfind("Off", 0) == 0; }

} // namespace

// Works from the texts alone. Off and On give a switch; 0, 5, 10, 15 a slider; 1, 2, 3 stay
// choices, because a slider needs at least four values.
RowWidget f1menu_widget_of(const std::vector<std::string>& values) {
    if (values.size() < 2) return RowWidget::None;
    if (values.size() == 2 && startsOnOff(values[0]) && startsOnOff(values[1])) return RowWidget::Switch;
    bool allNumeric = true;
    for (const std::string& v : values) allNumeric = allNumeric && numeric(v);
    return values.size() > 3 && allNumeric ? RowWidget::Slider : RowWidget::Choices;
}

namespace {

// Searches from the end, so the last of equal texts is the knob; -1 when the current text is not
// in the list.
int knobIn(const std::vector<std::string>& values, const std::string& current) {
    for (int i = int(values.size()) - 1; i >= 0; --i)
        if (values[std::size_t(i)] == current) return i;
    return -1;
}

// The reference holds only until another row is added or the cache is cleared, since both can move
// or destroy the entries.
CachedWidget& cached(int tab, int row) {
    for (CachedWidget& c : lists().cache)
        if (c.tab == tab && c.row == row) return c;
    CachedWidget entry{tab, row, {}};
    const bool actionOrPage = tab == kPageTexturePacks || tab == kPageHdModels || f1menu_row_is_action(tab, row) ||
                              f1menu_row_page(tab, row) != 0;
    // Action and page rows get an empty entry without buildValues, so merely drawing them never
    // steps them.
    if (!actionOrPage) entry.values = buildValues(tab, row);
    lists().cache.push_back(std::move(entry));
    return lists().cache.back();
}

// `format` must hold exactly three %s: tab, label and value. The value is read here, so call this
// after the change.
void logChange(int tab, int row, const char* format) {
    std::printf(format, f1menu_tab_name(tab), f1menu_row_label(tab, row).c_str(), f1menu_row_value(tab, row).c_str());
}

// A costly VR step arms the keep question once and holds the change back.
void holdCostlyChange() {
    f1menu_render_resolution_arm();
    f1menu_flow_state().vrChangeWaiting = true;
    // Each further costly step renews this time, so a wait counted from f1menu_vr_change_ms starts
    // over while the row is still moving.
    lists().vrChangeMs = services().nowMs();
}

struct ExtraSetting {
    bool pcvr::VrSettings::*field;
    const char* name;
};
constexpr ExtraSetting kExtras[] = {
    {&pcvr::VrSettings::zibbetNotice, "Zibbet Notice You"}, {&pcvr::VrSettings::waveRecruit, "Wave to Recruit"},
    {&pcvr::VrSettings::petUpClose, "Petting Up Close"},    {&pcvr::VrSettings::zibbetQuirks, "Zibbet Quirks"},
    {&pcvr::VrSettings::easterEggs, "Easter Eggs"},         {&pcvr::VrSettings::sunsetHaptics, "Sunset Buzz"},
};

// Changes no setting; it records what a switch would change. A step up aims at all extras on, any
// other step at all off. With four of the six on, a step up lists the two that are off; with none
// left to change it refuses and opens nothing.
void askExperience(int tab, int row, int step) {
    const bool target = step > 0;
    const char* name = target ? "Expanded" : "Classic";
    std::string list;
    int count = 0;
    for (const ExtraSetting& e : kExtras) {
        if (settings_menu_copy.vr.*e.field == target) continue;
        if (count++) list += ", ";
        list += e.name;
    }
    if (count == 0) {
        std::printf("[PC Settings] Experience: already %s\n", name);
        services().feedback(RowFeedback::Refuse);
        return;
    }
    ExperienceAsk& ask = lists().experience;
    ask = ExperienceAsk{};
    // The last value is the moment the question runs out, 10 seconds from now on the services'
    // clock.
    ask = {true, tab, row, step, target, count, list, services().nowMs() + kExperienceAskMs};
    f1menu_flow_state().experienceSwitchOpen = true;
    std::printf("[PC Settings] switch to %s? it changes %d settings: %s\n", name, count, list.c_str());
    services().feedback(RowFeedback::Confirm);
}

} // namespace

const ValueList& f1menu_value_list() { return lists().list; }

// Builds the list afresh on every call, past the widget cache, and overwrites the one
// f1menu_value_list returns.
void f1menu_row_value_list(int tab, int row) {
    ValueList& l = lists().list;
    l.tab = tab;
    l.row = row;
    l.values = buildValues(tab, row);
}

// `knob` is written only when the current text is found, so callers set it to -1 beforehand.
// `count` is always written.
RowWidget f1menu_row_widget_state(int tab, int row, int* knob, int* count) {
    const CachedWidget& c = cached(tab, row);
    const int at = knobIn(c.values, f1menu_row_value(tab, row));
    if (knob && at >= 0) *knob = at;
    if (count) *count = int(c.values.size());
    return f1menu_widget_of(c.values);
}

RowWidget f1menu_row_widget(int tab, int row, int* knob, int* count) {
    if (knob) *knob = -1;
    if (count) *count = 0;
    // Settled before the cache is asked, so a button row never has its values built from here.
    if (buttonRow(tab, row)) return RowWidget::Button;
    return f1menu_row_widget_state(tab, row, knob, count);
}

void f1menu_widget_cache_clear() { lists().cache.clear(); }
int f1menu_widget_cache_size() { return int(lists().cache.size()); }

// Returns the one shared picker list, which the next call for another row overwrites. Display row
// 1 borrows the rows of the resolution page as its options, so there an option's index is also
// that page's row.
const std::vector<std::string>& f1menu_row_options(int tab, int row, int* current) {
    ValueList& o = lists().options;
    int at = -1;
    const MenuRow* r = f1menu_row_at(tab, row);
    if (r && r->kind == RowKind::Display && r->id == 1) {
        o = ValueList{tab, row, {}};
        const int n = f1menu_row_count(kPageResolution);
        for (int i = 0; i < n; ++i) {
            std::string text = f1menu_row_value(kPageResolution, i);
            // The page marks its current row with a trailing "  <"; the mark gives the position
            // and is cut from the shown text.
            if (text.size() >= 3 && text.compare(text.size() - 3, 3, "  <") == 0) {
                text.resize(text.size() - 3);
                at = i;
            }
            o.values.push_back(f1menu_row_label(kPageResolution, i) + "  " + text);
        }
        if (at < 0) at = f1menu_page_initial_focus(kPageResolution);
    } else {
        const std::string text = f1menu_row_value(tab, row);
        // The list is kept while it belongs to this row and still contains the current text, so
        // its order stays put as the picker moves.
        if (!(o.tab == tab && o.row == row) || knobIn(o.values, text) < 0) {
            o.values = buildValues(tab, row);
            o.tab = tab;
            o.row = row;
        }
        for (std::size_t i = 0; i < o.values.size(); ++i)
            if (o.values[i] == text) {
                at = int(i);
                break;
            }
    }
    // With no current position f1menu_row_pick does nothing, which keeps disabled rows from being
    // changed.
    if (!f1menu_row_enabled(tab, row)) at = -1;
    if (current) *current = at;
    return o.values;
}

void f1menu_row_pick(int tab, int row, int index) {
    int current = -1;
    const int length = int(f1menu_row_options(tab, row, &current).size());
    if (index < 0 || current < 0 || index >= length || index == current) return;
    const MenuRow* r = f1menu_row_at(tab, row);
    if (r && r->kind == RowKind::Display && r->id == 1) {
        f1menu_row_change(kPageResolution, index, 0, RowPress::Yes);
        return;
    }
    // Reaches the target by single steps, with the quiet flag on for all but the last: from 2 to 5
    // that is two quiet steps, then one under the caller's own flag.
    const int d = index > current ? +1 : -1;
    const bool wasQuiet = settings_quiet_apply;
    settings_quiet_apply = true;
    for (int i = 1; i < std::abs(index - current); ++i) f1menu_row_change(tab, row, d, RowPress::No);
    settings_quiet_apply = wasQuiet;
    f1menu_row_change(tab, row, d, RowPress::No);
}

void f1menu_laser_set_slider(int tab, int row, float fraction) {
    if (tab == kPageTexturePacks || tab == kPageHdModels || f1menu_row_is_action(tab, row) ||
        f1menu_row_page(tab, row) != 0)
        return;
    int knob = -1, count = 0;
    if (f1menu_row_widget_state(tab, row, &knob, &count) != RowWidget::Slider || knob < 0) return;
    if (!f1menu_row_enabled(tab, row)) return;
    // Rounds to the nearest value: with 5 values a fraction of 0.6 gives 2.4, so index 2. The
    // clamp covers fractions outside 0 to 1.
    const int index = std::clamp(int(std::lround(double(count - 1) * double(fraction))), 0, count - 1);
    const std::string before = f1menu_row_value(tab, row);
    if (costlyVrRow(f1menu_row_at(tab, row))) {
        f1menu_set_costly_step(true);
        f1menu_row_pick(tab, row, index);
        f1menu_set_costly_step(false);
        holdCostlyChange();
    } else {
        f1menu_row_pick(tab, row, index);
    }
    f1menu_widget_cache_clear();
    // A laser held on the same value comes by here again and again; without this it would log and
    // give feedback each time.
    if (f1menu_row_value(tab, row) == before) return;
    logChange(tab, row, "[PC Settings] %s > %s: %s (the laser)\n");
    services().feedback(RowFeedback::Scroll);
}

void f1menu_row_press(int tab, int row) {
    if (!f1menu_row_enabled(tab, row)) {
        f1menu_log_not_changed(tab, row);
        return;
    }
    const int page = f1menu_row_page(tab, row);
    // Rows without values end in this branch: an action is carried out, while a row that leads to
    // a page changes nothing here.
    if (tab == kPageTexturePacks || tab == kPageHdModels || f1menu_row_is_action(tab, row) || page != 0) {
        if (page == 0) {
            std::printf("[PC Settings] %s > %s: pressed\n", f1menu_tab_name(tab), f1menu_row_label(tab, row).c_str());
            f1menu_row_change(tab, row, 0, RowPress::Yes);
            f1menu_widget_cache_clear();
            services().feedback(RowFeedback::Confirm);
        } else if (page == kPageTexturePacks || page == kPageHdModels) {
            services().feedback(RowFeedback::Refuse);
        } else {
            f1menu_log_not_changed(tab, row);
        }
        return;
    }
    int knob = -1, count = 0;
    const RowWidget w = f1menu_row_widget(tab, row, &knob, &count);
    const bool listed = w == RowWidget::Choices || w == RowWidget::Slider;
    // A press goes round from the last value to the first, where f1menu_row_step would refuse a
    // slider. Costly VR rows are left out and take the ordinary step, so one press cannot throw
    // them to the other end.
    if (listed && count >= 2 && knob == count - 1 && !costlyVrRow(f1menu_row_at(tab, row))) {
        f1menu_row_pick(tab, row, 0);
        f1menu_widget_cache_clear();
        logChange(tab, row, "[PC Settings] %s > %s: %s (round to the first)\n");
        services().feedback(RowFeedback::Confirm);
        return;
    }
    f1menu_row_step(tab, row, +1);
}

void f1menu_quick_bar_press(int position) {
    // `position` counts the entries present, and `shown` turns it into an entry's own index.
    // f1menu_quick_bar_present may write eight at most.
    int shown[8];
    const int n = f1menu_quick_bar_present(shown);
    if (position < 0 || position >= n) return;
    const QuickBarEntry& entry = f1menu_quick_bar_entry(shown[position]);
    int tab = -1, row = -1;
    if (!f1menu_find_vr_row(entry.vrId, &tab, &row)) return;
    std::printf("[PC Settings] quick bar: %s\n", entry.caption);
    if (!f1menu_row_enabled(tab, row)) {
        f1menu_log_not_changed(tab, row);
        return;
    }
    int knob = -1, count = 0;
    f1menu_row_widget_state(tab, row, &knob, &count);
    // Entries that do not cycle, or whose value is not in a list of at least two, act like a press
    // on the row itself.
    if (!entry.cycles || knob < 0 || count < 2) {
        f1menu_row_press(tab, row);
        return;
    }
    // Wraps by itself: with three values, knob 2 goes to (2 + 1) % 3 = 0.
    f1menu_row_pick(tab, row, (knob + 1) % count);
    f1menu_widget_cache_clear();
    logChange(tab, row, "[PC Settings] %s > %s: %s\n");
    services().feedback(RowFeedback::Confirm);
}

void f1menu_row_step(int tab, int row, int step) {
    if (!f1menu_row_enabled(tab, row)) {
        f1menu_log_not_changed(tab, row);
        return;
    }
    const MenuRow* r = f1menu_row_at(tab, row);
    // The experience row asks first instead of stepping; while the row test runs it steps like any
    // other row.
    if (r && r->kind == RowKind::Vr && r->id == kVrExperience && !lists().rowTestRunning) {
        askExperience(tab, row, step);
        return;
    }
    int knob = -1, count = 0;
    const RowWidget w = f1menu_row_widget(tab, row, &knob, &count);
    if (w == RowWidget::Button) return;
    if (w == RowWidget::Slider && knob >= 0 && ((step < 0 && knob == 0) || (step > 0 && knob == count - 1))) {
        services().feedback(RowFeedback::Refuse);
        return;
    }
    const std::string before = f1menu_row_value(tab, row);
    const bool costly = costlyVrRow(r);
    // The flag encloses this one change and is cleared right after it, so later changes are not
    // taken for costly ones.
    f1menu_set_costly_step(costly);
    f1menu_row_change(tab, row, step, RowPress::No);
    f1menu_set_costly_step(false);
    // An unchanged text is how the end of a row is noticed when it is not a slider.
    if (f1menu_row_value(tab, row) == before) {
        std::printf("[PC Settings] %s > %s: %s (at its end)\n", f1menu_tab_name(tab),
                    f1menu_row_label(tab, row).c_str(), before.c_str());
        services().feedback(RowFeedback::Refuse);
        return;
    }
    if (costly) {
        // Tested before holdCostlyChange sets the flag, so a run of costly steps prints this once.
        if (!f1menu_flow_state().vrChangeWaiting)
            std::printf("[PC Settings] (the headset gets it once the stick is let go)\n");
        holdCostlyChange();
    }
    // A change can alter other rows' values too, so the whole cache goes, and the widget query
    // below finds the new knob.
    f1menu_widget_cache_clear();
    logChange(tab, row, "[PC Settings] %s > %s: %s\n");
    if (f1menu_row_widget(tab, row, &knob, &count) == RowWidget::Slider)
        std::printf("[PC Settings] (the slider's knob at %d of %d)\n", knob, count);
    services().feedback(RowFeedback::Confirm);
}

const ExperienceAsk& f1menu_experience_ask() { return lists().experience; }
// Clears the question and its open flag together, as askExperience sets them together.
void f1menu_experience_ask_drop() {
    lists().experience = ExperienceAsk{};
    f1menu_flow_state().experienceSwitchOpen = false;
}
void f1menu_set_row_test_running(bool on) { lists().rowTestRunning = on; }
std::uint64_t f1menu_vr_change_ms() { return lists().vrChangeMs; }
