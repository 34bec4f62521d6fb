// The run's clock: the frames a scripted test run counts its pad script,
// its frame dumps and its frame limit by. Without ZIBBET_RUN_FROM_PLAY it is
// the retrace count. With ZIBBET_RUN_FROM_PLAY=<frame>[,<frame>...][:<keys>]
// the run's clock stands still at each frame (in rising order) until play
// runs (the captain's play, no movie playing, no pause), which then takes
// that frame's number: a run's steps are written against the frames where
// play begins (the first frame of play, a floor's after a descent, ...)
// however long the cutscenes before them last. While it stands and a
// cutscene plays, the pad presses <keys> (the pad script's letters) every
// other six retraces, to skip the scene or answer its window (never into the
// play the scene's fade gives way to), and nothing is dumped or counted. A
// stand that never comes to play lasts at most kPcRunClockMostHeld
// retraces, then the clock goes on as if play had begun (and says so), so
// that the run's frame limit still ends it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint32_t kPcRunClockMostHeld = 3600;

struct PcRunClockRule {
    bool set = false;
    std::vector<uint32_t> playFrames; // rising
    std::string keys;
};

// The rule's text: the frames, and the keys after a ':' (none without it).
// An unreadable text, or frames out of order, is no rule.
PcRunClockRule pc_run_clock_parse(std::string_view text);

// Whether the clock still asks the retrace path for play and cutscenes: it
// has a rule (ZIBBET_RUN_FROM_PLAY) and a stand to come, or has not yet
// told the first frame of play. Otherwise the retrace path asks nothing of
// the game for it.
bool pc_run_clock_asks();
// The retrace path, once a retrace (`retrace` its count): whether play runs
// and whether a cutscene plays as that retrace begins.
void pc_run_clock_retrace(uint32_t retrace, bool playRuns, bool cutscenePlays);
// The run's frame at `retrace`.
uint32_t pc_run_clock_frame(uint32_t retrace);
// Whether the clock stands, waiting for play.
bool pc_run_clock_waiting();
// The keys pressed at `retrace` while the clock stands (empty otherwise).
std::string_view pc_run_clock_waiting_keys(uint32_t retrace);
// Tests only: the clock under `rule`, from its start.
void pc_run_clock_reset_for_tests(const PcRunClockRule& rule);
