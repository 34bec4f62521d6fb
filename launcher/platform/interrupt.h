// Ctrl-C and SIGTERM while the launcher installs. Outside an install they
// keep their ordinary effect; during one they only raise a flag, which the
// long steps (extraction, hashing, conversion) look at between pieces, so the
// attempt can remove what it made before the launcher ends.
#pragma once

namespace zibbet::launcher {

// The exit code of a run the user interrupted (128 + SIGINT, as a shell
// reports a program that Ctrl-C ended).
constexpr int kInterruptedExitCode = 130;

// While one exists, SIGINT and SIGTERM raise the flag instead of ending the
// process. Scopes nest; the outermost one puts the old handlers back.
class InterruptScope {
public:
    InterruptScope();
    ~InterruptScope();
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;
};

// True once SIGINT or SIGTERM arrived inside a scope (it stays true).
bool interruptRequested();
// Raises the flag as the signal would (tests, and a step that learns of the
// interrupt another way).
void requestInterrupt();

} // namespace zibbet::launcher
