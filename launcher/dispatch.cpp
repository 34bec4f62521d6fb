// The start-up dispatch, as far as this build has it: inside an installation
// the launcher plays the installed game; the hub window and the install loop
// are not built yet.

#include "launcher/platform/platform.h"
#include "launcher/startup.h"

#include <cstdio>

namespace zibbet::launcher {

int startupDispatch(LauncherOptions& options, const StartupFacts& facts) {
    if (options.play) startGame(facts.launcherFolder, facts.launcherFolder / gameProgramFileName());
    std::fputs("Project Brimwater 2: this build cannot install yet; start it in an installation to play.\n",
               stderr);
    std::fflush(stderr);
    return 1;
}

} // namespace zibbet::launcher
