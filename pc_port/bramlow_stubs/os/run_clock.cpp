#include "pc_port/bramlow_stubs/os/run_clock.h"

#include <cstdio>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"

namespace {

// The waiting presses hold for six retraces and let go for six, so that
// each is a fresh press.
constexpr uint32_t kPressRetraces = 6;

struct RunClock {
    bool ruleRead = false;
    PcRunClockRule rule;
    uint32_t held = 0; // the retraces the clock stood still for
    bool waiting = false;
    bool playSeen = false;
};
RunClock g_clock;

const PcRunClockRule& rule() {
    if (!g_clock.ruleRead) {
        g_clock.ruleRead = true;
        PcHostHeapScope host_heap;
        static constinit PcEnvValue env("ZIBBET_RUN_FROM_PLAY");
        if (env.set()) g_clock.rule = pc_run_clock_parse(env.text());
    }
    return g_clock.rule;
}

void stopWaiting() {
    g_clock.playSeen = true;
    g_clock.waiting = false;
}

void playBegins(uint32_t retrace) {
    stopWaiting();
    std::printf("[PC Port] ZIBBET_RUN_FROM_PLAY: play begins at retrace %u, the run's frame %u (%u retraces held)\n",
                retrace, retrace - g_clock.held, g_clock.held);
    std::fflush(stdout);
}

void waitedTooLong(uint32_t retrace) {
    stopWaiting();
    std::printf("[PC Port] ZIBBET_RUN_FROM_PLAY: no play by retrace %u (%u retraces held); the clock goes on\n",
                retrace, g_clock.held);
    std::fflush(stdout);
}

} // namespace

PcRunClockRule pc_run_clock_parse(std::string_view text) {
    PcRunClockRule r;
    size_t digits = 0;
    uint64_t frame = 0;
    for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits)
        if (frame <= UINT32_MAX) frame = frame * 10 + uint64_t(text[digits] - '0');
    if (digits == 0 || frame > UINT32_MAX) return r;
    if (digits < text.size() && text[digits] != ':') return r;
    r.set = true;
    r.playFrame = uint32_t(frame);
    if (digits < text.size()) r.keys = std::string(text.substr(digits + 1));
    return r;
}

// Play seen before the clock reached its frame counts for nothing: the
// frames of play between a load's end and the cutscene it starts are no
// start of play.
void pc_run_clock_retrace(uint32_t retrace, bool playRuns) {
    if (!rule().set || g_clock.playSeen) return;
    if (retrace - g_clock.held < g_clock.rule.playFrame) return;
    if (playRuns) {
        playBegins(retrace);
        return;
    }
    if (g_clock.held >= kPcRunClockMostHeld) {
        waitedTooLong(retrace);
        return;
    }
    g_clock.waiting = true;
    ++g_clock.held;
}

uint32_t pc_run_clock_frame(uint32_t retrace) { return retrace - g_clock.held; }

bool pc_run_clock_waiting() { return g_clock.waiting; }

std::string_view pc_run_clock_waiting_keys(uint32_t retrace) {
    if (!g_clock.waiting || (retrace / kPressRetraces) % 2 != 0) return {};
    return g_clock.rule.keys;
}

void pc_run_clock_reset_for_tests(const PcRunClockRule& rule) {
    g_clock = RunClock{};
    g_clock.ruleRead = true;
    g_clock.rule = rule;
}
