// The row self-test: one step forward (else back) of every value row of the
// headset's tabs, read before and after, each row starting again from the
// saved settings.
#include "pc_port/settings/menu/row_self_test.h"

#include <cstdio>
#include <string>

#include "QSystem/QKernel/QKRHeap.h"
#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_values.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/vr/pcvr.h"

namespace {

// The headset's tab order without Data and Achievements.
constexpr int kSelfTestTabs[] = {kTabVr, kTabControls, kTabAudio, kTabGraphics, kTabGameplay, kTabCheats};

// What the test keeps while it runs and puts back.
struct SelfTestSnapshot {
    SettingsRecord menu;
    SettingsRecord store;
    pcvr::VrSettings vr;
    int music = -1, effects = -1; // -1: the level is unknown
};

struct SelfTestCounts {
    int changed = 0, didNot = 0, notChanged = 0;
    std::string didNotList;
};

SelfTestSnapshot take_snapshot() {
    MenuServices& s = f1menu_services();
    return SelfTestSnapshot{settings_menu_copy, settings_store, *bw_vr_settings(), s.volumeLevel(false),
                            s.volumeLevel(true)};
}

// After each stepped row: the saved settings into the menu copy, the live
// VR record and the volumes that were known back.
void put_back_row(const SelfTestSnapshot& snap) {
    settings_menu_copy = snap.store;
    *bw_vr_settings() = snap.vr;
    MenuServices& s = f1menu_services();
    if (snap.music >= 0) s.setVolume(false, snap.music);
    if (snap.effects >= 0) s.setVolume(true, snap.effects);
}

std::string value_text(int tab, int row) {
    char text[kValueTextBytes] = {};
    f1menu_row_value_text(tab, row, text, sizeof text);
    return text;
}

// Why a row is not stepped, or null.
const char* skip_reason(int tab, int row, const MenuRow& record) {
    if (const char* lock = f1menu_row_lock_message(record)) return lock;
    if (f1menu_row_is_action(tab, row) || f1menu_row_page(tab, row) != 0) return "an action or a picker";
    if (record.kind == RowKind::Vr && (record.id == kVrRenderResolution || record.id == kVrQuality))
        return "costly: its own case";
    return nullptr;
}

// Forward, and back when forward changed nothing (a value at its end).
std::string step_row(int tab, int row, const std::string& before) {
    f1menu_set_row_test_running(true);
    f1menu_row_change(tab, row, +1, RowPress::No);
    std::string after = value_text(tab, row);
    if (after == before) {
        f1menu_row_change(tab, row, -1, RowPress::No);
        after = value_text(tab, row);
    }
    f1menu_set_row_test_running(false);
    return after;
}

void test_row(int tab, int row, const SelfTestSnapshot& snap, SelfTestCounts& counts) {
    const MenuRow* record = f1menu_row_at(tab, row);
    if (!record) return;
    const std::string label = f1menu_row_label(tab, row);
    const std::string before = value_text(tab, row);
    if (const char* reason = skip_reason(tab, row, *record)) {
        std::printf("[PC Settings] row test: %s > %s: \"%s\" - not changed (%s)\n", f1menu_tab_name(tab), label.c_str(),
                    before.c_str(), reason);
        ++counts.notChanged;
        return;
    }
    const pcvr::VrSettings liveBefore = *bw_vr_settings();
    const std::string after = step_row(tab, row, before);
    const pcvr::VrSettings liveAfter = *bw_vr_settings();
    const char* live = "";
    if (record->kind == RowKind::Vr) live = liveBefore == liveAfter ? " (live: same)" : " (live: changed)";
    const bool same = after == before;
    std::printf("[PC Settings] row test: %s > %s: \"%s\" -> \"%s\"%s%s\n", f1menu_tab_name(tab), label.c_str(),
                before.c_str(), after.c_str(), same ? " - DID NOT CHANGE" : "", live);
    if (same) {
        ++counts.didNot;
        if (!counts.didNotList.empty()) counts.didNotList += ", ";
        counts.didNotList += label;
    } else {
        ++counts.changed;
    }
    put_back_row(snap);
}

void restore_all(const SelfTestSnapshot& snap) {
    settings_menu_copy = snap.menu;
    settings_store = snap.store;
    *bw_vr_settings() = snap.vr;
    if (!settings_quiet_apply && !settings_tool_mode) settings_apply_graphics(settings_store);
}

} // namespace

void f1menu_run_self_test() {
    if (settings_tool_mode) return;
    const bool heapBefore = QKRHeap::getThreadUsesMalloc();
    QKRHeap::setThreadUsesMalloc(true);
    const SelfTestSnapshot snap = take_snapshot();
    settings_menu_copy = settings_store;
    SelfTestCounts counts;
    for (int tab : kSelfTestTabs) {
        const int rows = f1menu_row_count(tab);
        for (int row = 0; row < rows; ++row) test_row(tab, row, snap, counts);
    }
    restore_all(snap);
    const bool listed = !counts.didNotList.empty();
    std::printf(
        "[PC Settings] row test: done - %d rows changed, %d did not%s%s, %d not changed (actions, off now, "
        "costly)\n",
        counts.changed, counts.didNot, listed ? ": " : "", counts.didNotList.c_str(), counts.notChanged);
    std::fflush(stdout);
    QKRHeap::setThreadUsesMalloc(heapBefore);
}
