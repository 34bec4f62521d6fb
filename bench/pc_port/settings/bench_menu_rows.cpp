// The F1 menu's widgets after a change: every change empties the widget
// cache, so the next frame builds the value list of each row it shows. In
// the headset that is the VR tab's 13 visible rows, which must fit well
// inside a 90 Hz frame (11.1 ms) at under 1 ms; the monitor's whole VR tab
// of 68 rows is its peer.
#include <benchmark/benchmark.h>

#include "pc_port/settings/menu/menu_lists.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/support/bench_ratios.h"

namespace {

constexpr int kHeadsetVisibleRows = 13;

class BenchServices : public MenuServices {
public:
    bool headset = false;
    bool headsetActive() override { return headset; }
    int volumeLevel(bool effects) override { return effects ? 5 : 7; }
};

void rebuildWidgets(benchmark::State& state, bool headset, int rows) {
    BenchServices services;
    services.headset = headset;
    f1menu_set_services(&services);
    settings_set_language(0);
    settings_apply_load_defaults(settings_menu_copy);
    int built = 0;
    for (auto _ : state) {
        f1menu_widget_cache_clear(); // what a change does
        for (int row = 0; row < rows; ++row) {
            int knob = -1, count = 0;
            benchmark::DoNotOptimize(f1menu_row_widget(kTabVr, row, &knob, &count));
        }
        built = f1menu_widget_cache_size();
    }
    f1menu_set_services(nullptr);
    // Each row's widget is built again after the change and kept: a pass
    // that built none (a tab of no rows, a cache that was not emptied)
    // timed nothing of the rebuild. Headings and notes have no widget, so
    // most rows, not all, are built (9 of the headset's 13, 61 of the 68).
    zbbench::require_work(state, "rows_built", double(built), 0.6 * double(rows));
}

void BM_HeadsetVrTabWidgets(benchmark::State& state) { rebuildWidgets(state, true, kHeadsetVisibleRows); }
void BM_MonitorVrTabWidgets(benchmark::State& state) { rebuildWidgets(state, false, 68); }

BENCHMARK(BM_HeadsetVrTabWidgets)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_MonitorVrTabWidgets)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{{"the headset's 13 VR rows against the monitor's 68",
                                                "BM_HeadsetVrTabWidgets", "BM_MonitorVrTabWidgets", 0.5}};
        },
        [] {
            return std::vector<zbbench::Limit>{{"the headset's 13 VR rows after a change (a 90 Hz frame is 11.1 ms)",
                                                "BM_HeadsetVrTabWidgets", 0.001}};
        });
}
