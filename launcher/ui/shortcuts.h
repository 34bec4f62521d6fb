// Desktop and applications-menu shortcuts to an installation's launcher, and
// the one-time question about them. Here a shortcut is a desktop entry,
// "Project Brimwater 2.desktop", on the desktop (executable) and in the
// applications menu; the answer is kept in the installation's launcher.conf.
#pragma once

#include "launcher/ui/installer_ui.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zibbet::launcher {

inline constexpr const char* kShortcutFileName = "Project Brimwater 2.desktop";

struct ShortcutPaths {
    std::filesystem::path desktop;   // empty when its folder cannot be found
    std::filesystem::path startMenu; // the applications menu's entry
};

// The folders from SAPPHEL_LAUNCHER_TEST_SHORTCUTS ("D|M", "D", "home"), and
// none in any other test run: true when the setting or the test run decided,
// false when the user's own folders are to be used.
bool shortcutFolders(std::filesystem::path& desktopFolder, std::filesystem::path& startMenuFolder);
ShortcutPaths ourShortcutPaths();

// The tick boxes for the places a shortcut can go; empty when there are none.
std::vector<ShortcutChoice> shortcutChoices();
// Writes a desktop entry through a temporary name; the one on the desktop is
// made executable, as desktops ask before starting others. On false `error`
// holds the sentence.
bool writeShortcutFile(const std::filesystem::path& linkPath, const std::filesystem::path& target, bool isDesktop,
                       std::string& error);
// The launcher a shortcut file starts; empty when it is not a file of ours.
std::filesystem::path readShortcutTarget(const std::filesystem::path& linkPath);
// Both name the same program (Linux names keep their case).
bool sameShortcutTarget(const std::filesystem::path& a, const std::filesystem::path& b);
// One of the launcher's own shortcuts already opens `launcher`.
bool hasOurShortcut(const std::filesystem::path& launcher);
// Makes the ticked shortcuts to `launcher` and stores the answer; the
// problems, one a line, or empty.
std::string makeChosenShortcuts(const std::filesystem::path& launcher, const std::vector<ShortcutChoice>& choices);
// Whether an installation's first start asks about shortcuts.
bool offerShortcutsFirstRun(const std::filesystem::path& launcher);
// Whether the end of an update asks about shortcuts.
bool offerShortcutsAfterUpdate(const std::filesystem::path& launcher);

// The desktop entry's text; empty when the launcher path is empty or either
// path holds a control byte.
std::string desktopEntryText(const std::filesystem::path& launcher, const std::filesystem::path& icon);
// The launcher recorded in a desktop entry file, or empty.
std::filesystem::path desktopEntryLauncher(const std::filesystem::path& file);
// XDG_DESKTOP_DIR of a user-dirs file.
std::filesystem::path xdgDesktopFolder(const std::filesystem::path& userDirsFile, const std::filesystem::path& home);

} // namespace zibbet::launcher
