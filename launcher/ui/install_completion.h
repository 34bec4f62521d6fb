// What the user is told after a successful install attempt, before the
// launcher finishes.
#pragma once

#include "launcher/ui/installer_ui.h"

#include <filesystem>

namespace zibbet::launcher {

class HubWindow;

// Without a window: "Installed in: <folder>" when files were extracted now.
// With one: on SteamOS the installation into Steam, the status text on
// starting the game from Steam, the window's completion screen with the
// shortcut tick boxes, then the ticked shortcuts (a problem shown by the hub
// when there is one).
void completeInstall(const std::filesystem::path& installDir, bool installedNow, bool extractOnly, InstallerUi* ui,
                     HubWindow* hub);

} // namespace zibbet::launcher
