// "launcher.conf": the installation's few persistent choices (whether the
// release check may run, the answer about shortcuts), one "key = value" line
// each, with comment lines kept as the user left them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zibbet::launcher {

inline constexpr std::string_view kLauncherConfFileName = "launcher.conf";
inline constexpr std::string_view kUpdateCheckKey = "update_check";
inline constexpr std::string_view kShortcutsKey = "shortcuts";

// The value of the last "key = value" line with exactly this key, trimmed;
// empty when there is none or the file cannot be read.
std::string readLauncherSetting(const std::filesystem::path& folder, std::string_view key);
// Whether the release check may run: false only when update_check says
// "off", "0", "no" or "false" (in any letter case).
bool updateCheckEnabled(const std::filesystem::path& folder);
// Sets the key (the first line that has it is rewritten, later ones go;
// without one the line is appended) and writes the file through
// "launcher.conf.part". True when the new file is in place; on false the old
// file is as it was. The folder is never created.
bool writeLauncherSetting(const std::filesystem::path& folder, std::string_view key, std::string_view value);
// update_check = on / off.
bool setUpdateCheck(const std::filesystem::path& folder, bool on);

} // namespace zibbet::launcher
