// The F1 menu's frame on the monitor: the input step and the page's drawing
// (`f1menu_draw`) with the 68-row VR tab open, flushed to a recording
// backend. The menu draws over play, so its frame must leave the game
// nearly all of a 60 Hz frame: under 1 ms, a sixteenth of it. The peer is
// the same frame with the menu closed (the step and the flush alone).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include "pc_port/host/pc_host_seams.h"
#include "pc_port/settings/glass/glass_batch.h"
#include "pc_port/settings/menu/menu_draw.h"
#include "pc_port/settings/menu/menu_input.h"
#include "pc_port/settings/menu/menu_open.h"
#include "pc_port/settings/menu/menu_rows.h"
#include "pc_port/settings/file/settings_apply.h"
#include "pc_port/settings/menu/settings_menu_flow.h"
#include "pc_port/settings/menu/settings_menu_state.h"
#include "pc_port/settings/file/settings_store.h"
#include "tests/support/bench_ratios.h"

namespace {

// The recording backend: what a flush hands over.
struct DrawBenchRecord {
    long long vertices = 0;
    int draws = 0;
};
DrawBenchRecord g_drawBenchRecord;
uint8_t g_drawBenchKeys[SDL_NUM_SCANCODES] = {};
uint32_t g_drawBenchNowMs = 0;

void recordDraw(const PcGxUiVertex*, int32_t count, int32_t, int32_t, const uint8_t*, int32_t, int32_t) {
    g_drawBenchRecord.vertices += count;
    ++g_drawBenchRecord.draws;
}
void recordAtlas(const uint8_t*, int32_t, int32_t, int32_t) {}

// The neighbours: a still keyboard and a clock that the loop moves by one
// 60 Hz frame, no controllers, headset or window changes.
void installDrawBenchWorld() {
    pc_host_seams s = pc_host_default_seams();
    s.ticks_ms = [] { return g_drawBenchNowMs; };
    s.keyboard_state = [](int* count) -> const uint8_t* {
        *count = SDL_NUM_SCANCODES;
        return g_drawBenchKeys;
    };
    pc_host_set_seams(&s);
    MenuOpenCalls o{};
    o.windowWidth = [] { return 1280; };
    o.windowHeight = [] { return 720; };
    o.vrOn = [] { return false; };
    o.controlMode = [] { return 0; };
    o.setMenuMouse = [](bool) {};
    f1menu_set_open_calls(&o);
    MenuInputCalls c{};
    c.player1Pad = []() -> SDL_GameController* { return nullptr; };
    c.player2Pad = []() -> SDL_GameController* { return nullptr; };
    c.vrOn = [] { return false; };
    c.coopTwoPlayers = [] { return false; };
    c.vrMenuButtons = [] { return uint16_t(0); };
    c.vrTakeCloseButton = [] { return false; };
    c.gloveFitRunning = [] { return false; };
    c.wheelSteps = [] { return 0; };
    c.mouseClicks = [] { return uint32_t(0); };
    f1menu_set_input_calls(&c);
    static const GlassBackend backend{recordDraw, recordAtlas};
    glass_set_backend(&backend);
    settings_apply_load_defaults(settings_store);
    settings_menu_copy = settings_store;
    f1menu_input_state() = MenuInputState{};
    f1menu_input_state().scriptRead = true;
}

void removeDrawBenchWorld() {
    if (f1menu_is_open()) f1menu_set_open(false);
    glass_set_backend(nullptr);
    f1menu_set_input_calls(nullptr);
    f1menu_set_open_calls(nullptr);
    pc_host_set_seams(nullptr);
}

enum class MenuShown { Open, Closed };

void menuFrames(benchmark::State& state, MenuShown shown) {
    installDrawBenchWorld();
    if (shown == MenuShown::Open) {
        f1menu_open();
        f1menu_set_current_tab(kTabVr);
        // The last row: the list scrolled to its end, its thumb at the bottom.
        f1menu_flow_state().focusRow = f1menu_row_count(kTabVr) - 1;
    }
    g_drawBenchRecord = DrawBenchRecord{};
    for (auto _ : state) {
        g_drawBenchNowMs += 16;
        f1menu_poll_keyboard();
        f1menu_draw();
        glass_flush();
    }
    const double vertices = double(g_drawBenchRecord.vertices) / double(state.iterations());
    // The open menu's frame draws its page; the closed one draws nothing.
    if (shown == MenuShown::Open)
        zbbench::require_work(state, "vertices/frame", vertices, 1.0);
    else
        state.counters["vertices/frame"] = vertices;
    removeDrawBenchWorld();
}

void BM_F1MenuFrameVrTab(benchmark::State& state) { menuFrames(state, MenuShown::Open); }
void BM_F1MenuFrameClosed(benchmark::State& state) { menuFrames(state, MenuShown::Closed); }

BENCHMARK(BM_F1MenuFrameVrTab)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));
BENCHMARK(BM_F1MenuFrameClosed)->Unit(benchmark::kMicrosecond)->Repetitions(zbbench::repetitions(7));

} // namespace

int main(int argc, char** argv) {
    return zbbench::run_and_print_ratios(
        argc, argv,
        [] {
            return std::vector<zbbench::Ratio>{
                {"the open menu's frame against the closed menu's", "BM_F1MenuFrameVrTab", "BM_F1MenuFrameClosed", 0}};
        },
        [] {
            return std::vector<zbbench::Limit>{
                {"the F1 menu's frame on the 68-row VR tab (a sixteenth of 60 Hz)", "BM_F1MenuFrameVrTab", 0.001}};
        });
}
