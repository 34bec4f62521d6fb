// The rules a new run is to start with, as the file select hands them over
// from the New Game screen. Until the run rules apply them when the run
// starts, both choices are only kept.
#include "pc_port/modes/rules.h"
#include "qil/hooks/modes.h"

namespace {
struct NextRun {
    bool requested = false;
    bool permadeath = false;
    bool hard = false;
};
NextRun g_nextRun;
} // namespace

void rules_request_next_run(bool permadeath, bool hard) { g_nextRun = {true, permadeath, hard}; }

bool rules_next_run_request(bool* permadeath, bool* hard) {
    if (permadeath) *permadeath = g_nextRun.permadeath;
    if (hard) *hard = g_nextRun.hard;
    return g_nextRun.requested;
}
