/*
 * Hands out the fallback window as an InstallerUi only after open succeeds; a window that fails is
 * destroyed on return.
 */
#include "launcher/ui/windows.h"

#include "launcher/ui/installer_window.h"

namespace zibbet::launcher {

bool installerWindowAvailable() { return true; }

std::unique_ptr<InstallerUi> openInstallerWindow(std::string& reason) {
    auto window = std::make_unique<InstallerWindow>();
    if (!window->open(reason)) return nullptr;
    return window;
}

} // namespace zibbet::launcher
