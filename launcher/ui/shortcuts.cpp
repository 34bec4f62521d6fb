// Stand-in (docs/stand-ins.md): this build has no place for a shortcut yet,
// so there are no tick boxes, none of the shortcuts is ours, and nothing is
// ever offered or made.

#include "launcher/ui/shortcuts.h"

namespace zibbet::launcher {

std::vector<ShortcutChoice> shortcutChoices() { return {}; }

bool hasOurShortcut(const std::filesystem::path&) { return false; }

std::string makeChosenShortcuts(const std::filesystem::path&, const std::vector<ShortcutChoice>&) { return {}; }

bool offerShortcutsFirstRun(const std::filesystem::path&) { return false; }

bool offerShortcutsAfterUpdate(const std::filesystem::path&) { return false; }

} // namespace zibbet::launcher
