// What the user is told after a successful install attempt, before the
// launcher finishes.
#pragma once

#include "launcher/ui/installer_ui.h"

#include <filesystem>

namespace zibbet::launcher {

// Without a window: "Installed in: <folder>" when files were extracted now.
// With one: the status text on starting the game from Steam, then the
// window's completion screen.
void completeInstall(const std::filesystem::path& installDir, bool installedNow, bool extractOnly, InstallerUi* ui);

} // namespace zibbet::launcher
