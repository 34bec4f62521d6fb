// The F1 menu's page in the headset, one frame of each of its steps with the
// menu open, both hands pointing at the VR tab and a trigger pulled: the
// page's frame (panel, laser, smoothing, buttons), the focus and laser step,
// and the page's drawing into the overlay batch. Each, and the three
// together, must stay well inside a 90 Hz frame (11.1 ms): under 1 ms.
#include <benchmark/benchmark.h>

#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/menu/menu_focus.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/menu/menu_services.h"
#include "pc_port/settings/menu/menu_toolkit.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "pc_port/settings/vr_pages/vr_page_draw.h"
#include "pc_port/settings/vr_pages/vr_page_frame.h"
#include "pc_port/settings/vr_pages/vr_page_quality.h"
#include "pc_port/vr/pcvr.h"
#include "tests/support/bench_ratios.h"

namespace {

class PageBenchServices : public MenuServices {
public:
    std::uint64_t now = 100000;
    bool headsetActive() override { return true; }
    std::uint64_t nowMs() override { return now; }
    int volumeLevel(bool effects) override { return effects ? 5 : 7; }
    void feedback(RowFeedback) override {}
};

pcvr::FrameState g_bench_frame;

pcvr::Mat34 looking(pcvr::Vec3 at, pcvr::Vec3 forward) {
    const pcvr::Vec3 z = pcvr::unit_or_zero(-forward);
    const pcvr::Vec3 x = pcvr::unit_or_zero(pcvr::cross({0.0f, 1.0f, 0.0f}, z));
    pcvr::Mat34 m = pcvr::kIdentity34;
    pcvr::set_column(m, 0, x);
    pcvr::set_column(m, 1, pcvr::cross(z, x));
    pcvr::set_column(m, 2, z);
    pcvr::set_column(m, 3, at);
    return m;
}

// The vertices the overlay handed on: the backend draws nothing but counts.
std::int64_t g_bench_vertices = 0;
void no_draw(const PcGxUiVertex*, int32_t count, int32_t, int32_t, const uint8_t*, int32_t, int32_t) {
    g_bench_vertices += count;
}
void no_atlas(const uint8_t*, int32_t, int32_t, int32_t) {}

// The menu open in the headset with both hands on the page.
struct PageBench {
    PageBenchServices services;
    PageBench() {
        f1menu_set_services(&services);
        settings_set_language(0);
        settings_apply_load_defaults(settings_menu_copy);
        static const GlassBackend backend{no_draw, no_atlas};
        glass_set_backend(&backend);
        VrPageCalls c{};
        c.vrActive = [] { return true; };
        c.frame = [] { return &g_bench_frame; };
        c.menuOpen = [] { return true; };
        c.menuTakesInput = [] { return true; };
        c.gloveFitRunning = [] { return false; };
        c.gloveFitStep = [](bool) {};
        c.haptic = [](int, float, float, float) {};
        c.filteringDefault = [](bool) {};
        c.canvasAspect = [] { return 400.0f / 711.0f; };
        vr_page_set_calls(&c);
        vr_page_reset();
        f1menu_set_open(true);
        f1menu_focus_opened(0);
        f1menu_layout() = f1menu_layout_for(MenuMode::Headset);
        glass_canvas().width = 711;
        glass_canvas().height = 400;
        f1menu_set_current_tab(kTabVr);
        g_bench_frame.head.tracked = true;
        g_bench_frame.head.pose = looking({0.0f, 1.7f, 0.0f}, {0.0f, 0.0f, -1.0f});
        for (int hand = 0; hand < 2; ++hand) {
            pcvr::HandState& h = g_bench_frame.hands[hand];
            h.connected = true;
            h.aim.tracked = true;
            h.aim.pose = looking({hand ? 0.2f : -0.2f, 1.3f, -0.3f}, {hand ? 0.1f : -0.1f, 0.25f, -1.0f});
        }
        g_bench_frame.hands[1].trigger = 0.3f;
        step_frame();
    }
    ~PageBench() {
        f1menu_set_open(false);
        vr_page_set_calls(nullptr);
        vr_page_reset();
        glass_set_backend(nullptr);
        f1menu_layout() = MenuLayout{};
        f1menu_set_services(nullptr);
    }
    void step_frame() {
        g_bench_frame.frameNumber++;
        g_bench_frame.time += 1.0 / 90.0;
        services.now += 11;
        benchmark::DoNotOptimize(vr_page_frame(2));
    }
};

void BM_VrPageFrame(benchmark::State& state) {
    PageBench page;
    for (auto _ : state) page.step_frame();
}

void BM_VrPageFocusLaser(benchmark::State& state) {
    PageBench page;
    FocusInput in;
    for (auto _ : state) {
        page.services.now += 11;
        f1menu_focus_laser_step(in);
    }
}

void BM_VrPageDraw(benchmark::State& state) {
    PageBench page;
    const std::int64_t before = g_bench_vertices;
    for (auto _ : state) {
        f1menu_draw_vr_page(&glass_canvas());
        glass_flush();
    }
    // A page that drew nothing (closed, another tab, no rows) costs nothing:
    // its dozen rows of some twenty glyphs each are six vertices a glyph.
    zbbench::require_work(state, "vertices_a_draw", double(g_bench_vertices - before) / double(state.iterations()),
                          12.0 * 20.0 * 6.0);
}

void BM_VrPageWholeFrame(benchmark::State& state) {
    PageBench page;
    FocusInput in;
    for (auto _ : state) {
        page.step_frame();
        f1menu_focus_laser_step(in);
        f1menu_draw_vr_page(&glass_canvas());
        glass_flush();
    }
}

BENCHMARK(BM_VrPageFrame)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_VrPageFocusLaser)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_VrPageDraw)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_VrPageWholeFrame)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the page's drawing within its whole frame", "BM_VrPageDraw", "BM_VrPageWholeFrame", 0.0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the headset page's frame step (a 90 Hz frame is 11.1 ms)", "BM_VrPageFrame", 0.001},
                {"the focus and laser step", "BM_VrPageFocusLaser", 0.001},
                {"the page's drawing", "BM_VrPageDraw", 0.001},
                {"frame, focus and drawing together", "BM_VrPageWholeFrame", 0.001}};
        });
}
