// A start without arguments: the hub window and the actions of its home
// screen that do not install.
#pragma once

#include "launcher/startup.h"

#include <optional>

namespace zibbet::launcher {

// Looks for an installation (from a download), opens the hub window and runs
// its actions. An exit code when the launcher ends here; none when the
// install loop follows, with the hub as `ui` (or no interface at all when
// the window could not open).
std::optional<int> runHubPhase(const StartupFacts& facts, ActiveUi& ui);

// The hub's set-up ended without an install: Play (inside an installation)
// starts the game, Update runs the update flow. The exit code.
int hubSetupLeft(const StartupFacts& facts, ActiveUi& ui);

} // namespace zibbet::launcher
