// Desktop and applications-menu shortcuts to an installation's launcher, and
// the one-time question about them.
#pragma once

#include "launcher/ui/installer_ui.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zibbet::launcher {

// The tick boxes for the places a shortcut can go; empty when there are none.
std::vector<ShortcutChoice> shortcutChoices();
// One of the launcher's own shortcuts already opens `launcher`.
bool hasOurShortcut(const std::filesystem::path& launcher);
// Makes the ticked shortcuts to `launcher` and stores the answer; the
// problems, one a line, or empty.
std::string makeChosenShortcuts(const std::filesystem::path& launcher, const std::vector<ShortcutChoice>& choices);
// Whether an installation's first start asks about shortcuts.
bool offerShortcutsFirstRun(const std::filesystem::path& launcher);
// Whether the end of an update asks about shortcuts.
bool offerShortcutsAfterUpdate(const std::filesystem::path& launcher);

} // namespace zibbet::launcher
