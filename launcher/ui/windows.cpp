// Stand-in: this build has no installer window yet (docs/stand-ins.md). The
// install loop then takes the path it has for a system without windows: the
// command line and the text installer.

#include "launcher/ui/windows.h"

namespace zibbet::launcher {

bool installerWindowAvailable() { return false; }

std::unique_ptr<InstallerUi> openInstallerWindow(std::string& reason) {
    reason = "this build has no installer window";
    return nullptr;
}

} // namespace zibbet::launcher
