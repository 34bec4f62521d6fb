// The run's clock: the frames a scripted test run counts its pad script,
// its frame dumps and its frame limit by. Without ZIBBET_RUN_FROM_PLAY it is
// the retrace count. With ZIBBET_RUN_FROM_PLAY=<frame>[:<keys>] the run's
// clock stands still from <frame> until the first frame of play (the
// captain's play runs, no movie playing, no pause), which then takes the
// number <frame>: a run's steps are written against the first frame of play
// however long the cutscenes before it last. While it stands, the pad
// presses <keys> (the pad script's letters) every other six retraces, to
// skip or answer what holds play up, and nothing is dumped or counted. A
// run that never comes to play stands for at most kPcRunClockMostHeld
// retraces, then goes on as if play had begun (and says so), so that its
// frame limit still ends it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr uint32_t kPcRunClockMostHeld = 3600;

struct PcRunClockRule {
    bool set = false;
    uint32_t playFrame = 0;
    std::string keys;
};

// The rule's text: the frame, and the keys after a ':' (none without it).
// An unreadable text is no rule.
PcRunClockRule pc_run_clock_parse(std::string_view text);

// The retrace path, once a retrace (`retrace` its count): whether play runs
// as that retrace begins.
void pc_run_clock_retrace(uint32_t retrace, bool playRuns);
// The run's frame at `retrace`.
uint32_t pc_run_clock_frame(uint32_t retrace);
// Whether the clock stands, waiting for play.
bool pc_run_clock_waiting();
// The keys pressed at `retrace` while the clock stands (empty otherwise).
std::string_view pc_run_clock_waiting_keys(uint32_t retrace);
// Tests only: the clock under `rule`, from its start.
void pc_run_clock_reset_for_tests(const PcRunClockRule& rule);
