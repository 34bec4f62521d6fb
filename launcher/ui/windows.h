// The launcher's own windows as the install loop asks for them.
#pragma once

#include "launcher/ui/installer_ui.h"

#include <memory>
#include <string>

namespace zibbet::launcher {

// This build has the fallback installer window.
bool installerWindowAvailable();
// Creates and opens the fallback installer window; empty, with the reason,
// when it cannot open.
std::unique_ptr<InstallerUi> openInstallerWindow(std::string& reason);

} // namespace zibbet::launcher
