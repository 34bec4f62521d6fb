// The launcher's folders and its dealings with the user's desktop: where it
// keeps its data and cache, where it proposes to install, the user's known
// folders, opening addresses and folders, message boxes and file pickers.
// In a test run the folders keep away from the user's own.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zibbet::launcher {

enum class KnownFolder {
    LocalAppData, // the per-user data folder ($XDG_DATA_HOME)
    Desktop,      // the user-dirs folders, from user-dirs.dirs
    Documents,
    Downloads,
    Programs, // the applications menu's folder
};

// The folder's path; empty when it cannot be had.
std::filesystem::path knownFolder(KnownFolder which);
// The launcher's data folder (not created); empty in a test run without
// SAPPHEL_LAUNCHER_TEST_DATA_DIR, or when there is no home folder.
std::filesystem::path dataFolder();
// The launcher's cache folder, created when missing (a failure to create is
// left to the writer that uses it).
std::filesystem::path cacheFolder();
// The folder proposed for a new installation (not created).
std::filesystem::path defaultInstallFolder();

// The value of `key` in an XDG user-dirs file: enclosing quotes and backslash
// escapes removed, "$HOME" taken as the home folder, trailing slashes
// removed; empty when the key is absent or its value is neither below $HOME
// nor absolute.
std::filesystem::path xdgUserDir(const std::filesystem::path& userDirsFile, const std::filesystem::path& home,
                                 std::string_view key);

// Opens an https:// address in the user's browser; anything else is ignored.
void openUrl(const std::string& address);
// Opens an existing folder in the user's file manager; anything else is ignored.
void openFolder(const std::filesystem::path& folder);
// Shows a message box with one OK button and waits until it is closed.
void showMessageBox(const std::string& title, const std::string& message, bool error);

// The pickers: the chosen path, or empty when cancelled or when no picker
// program is at hand.
std::filesystem::path pickDiscFile();
std::filesystem::path pickConverterTool();
std::filesystem::path pickFolder(const std::string& title);
// `patterns` are separated by spaces ("*.zip ProjectBrimwater2").
std::filesystem::path pickFile(const std::string& title, const std::string& filterName, const std::string& patterns);

} // namespace zibbet::launcher
