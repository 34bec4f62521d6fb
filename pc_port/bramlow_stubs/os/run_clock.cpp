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
    size_t nextStand = 0;  // the rule's frame the clock stands at next
    uint32_t held = 0;     // the retraces the clock stood still for
    uint32_t heldHere = 0; // of them, at the current stand
    bool waiting = false;
    bool cutscenePlays = false;
    bool playLogged = false; // the first frame of play told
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

void standEnds() {
    ++g_clock.nextStand;
    g_clock.heldHere = 0;
    g_clock.waiting = false;
}

void playBegins(uint32_t retrace) {
    std::printf("[PC Port] ZIBBET_RUN_FROM_PLAY: play begins at retrace %u, the run's frame %u (%u retraces held)\n",
                retrace, retrace - g_clock.held, g_clock.heldHere);
    std::fflush(stdout);
    standEnds();
}

void waitedTooLong(uint32_t retrace) {
    std::printf("[PC Port] ZIBBET_RUN_FROM_PLAY: no play by retrace %u (%u retraces held); the clock goes on\n",
                retrace, g_clock.heldHere);
    std::fflush(stdout);
    standEnds();
}

// The leading decimal number of `text` from `at` (moved past it); false
// without one or past 32 bits.
bool readFrame(std::string_view text, size_t& at, uint32_t& frame) {
    const size_t from = at;
    uint64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        if (value <= UINT32_MAX) value = value * 10 + uint64_t(text[at] - '0');
    if (at == from || value > UINT32_MAX) return false;
    frame = uint32_t(value);
    return true;
}

} // namespace

PcRunClockRule pc_run_clock_parse(std::string_view text) {
    PcRunClockRule r;
    size_t at = 0;
    for (;;) {
        uint32_t frame = 0;
        if (!readFrame(text, at, frame)) return {};
        if (!r.playFrames.empty() && frame <= r.playFrames.back()) return {};
        r.playFrames.push_back(frame);
        if (at < text.size() && text[at] == ',') {
            ++at;
            continue;
        }
        break;
    }
    if (at < text.size() && text[at] != ':') return {};
    r.set = true;
    if (at < text.size()) r.keys = std::string(text.substr(at + 1));
    return r;
}

namespace {

// The first frame of play the run sees, told once (the frame a case's stand
// is written against, where no scene holds play up).
void firstPlay(uint32_t retrace) {
    g_clock.playLogged = true;
    std::printf("[PC Port] ZIBBET_RUN_FROM_PLAY: first play at retrace %u, the run's frame %u\n", retrace,
                retrace - g_clock.held);
    std::fflush(stdout);
}

} // namespace

// Play seen before the clock reached a stand's frame counts for nothing:
// the frames of play between a load's end and the cutscene it starts are no
// start of play.
void pc_run_clock_retrace(uint32_t retrace, bool playRuns, bool cutscenePlays) {
    if (!rule().set) return;
    g_clock.cutscenePlays = cutscenePlays;
    if (playRuns && !g_clock.playLogged) firstPlay(retrace);
    if (g_clock.nextStand >= g_clock.rule.playFrames.size()) return;
    if (retrace - g_clock.held < g_clock.rule.playFrames[g_clock.nextStand]) return;
    if (playRuns) {
        playBegins(retrace);
        return;
    }
    if (g_clock.heldHere >= kPcRunClockMostHeld) {
        waitedTooLong(retrace);
        return;
    }
    g_clock.waiting = true;
    ++g_clock.held;
    ++g_clock.heldHere;
}

bool pc_run_clock_asks() {
    return rule().set && (g_clock.nextStand < g_clock.rule.playFrames.size() || !g_clock.playLogged);
}

uint32_t pc_run_clock_frame(uint32_t retrace) { return retrace - g_clock.held; }

bool pc_run_clock_waiting() { return g_clock.waiting; }

std::string_view pc_run_clock_waiting_keys(uint32_t retrace) {
    if (!g_clock.waiting || !g_clock.cutscenePlays || (retrace / kPressRetraces) % 2 != 0) return {};
    return g_clock.rule.keys;
}

void pc_run_clock_reset_for_tests(const PcRunClockRule& rule) {
    g_clock = RunClock{};
    g_clock.ruleRead = true;
    g_clock.rule = rule;
}
