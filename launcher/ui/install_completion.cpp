// The completion as far as this build has it: adding the installation to
// Steam on SteamOS and the shortcut tick boxes come with the Steam and
// shortcut modules (docs/stand-ins.md).

#include "launcher/ui/install_completion.h"

#include "launcher/platform/platform.h"

#include <cstdio>

namespace zibbet::launcher {

void completeInstall(const std::filesystem::path& installDir, bool installedNow, bool extractOnly, InstallerUi* ui) {
    if (!ui) {
        if (installedNow) {
            std::fputs(("Installed in: " + toUtf8(installDir) + "\n").c_str(), stdout);
            std::fflush(stdout);
        }
        return;
    }
    const std::string message = "To start it from Steam or SteamVR's library, press Add to Steam in its launcher.";
    ui->setStatus(ui->statusText.empty() ? message : ui->statusText + "\n\n" + message);
    ui->shortcutBoxes.clear();
    ui->makeShortcuts = false;
    ui->showComplete(toUtf8(installDir), !extractOnly);
}

} // namespace zibbet::launcher
