// The remembered installation ("installation.txt" in the launcher's data
// folder) and the small probes the flows use on another installation.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zibbet::launcher {

inline constexpr std::string_view kInstallationFileName = "installation.txt";

// Remembers `folder` (made absolute and normalised) in the data folder; the
// file is written under a temporary name and moved over the old one. False,
// with the old file untouched, when anything fails or the folder's name
// cannot be kept in a line of the file (not UTF-8, a line end in it, blanks
// at either end).
bool writeInstallationFile(const std::filesystem::path& dataFolder, const std::filesystem::path& folder);
// The remembered folder, or empty: no data folder, no file, no usable line.
// Comments ("#"), blank lines, a byte-order mark, CR line ends and blanks
// around the path are skipped; only the first other line counts.
std::filesystem::path readInstallationFile(const std::filesystem::path& dataFolder);

// A comparable text form of a path: absolute, normalised, without a trailing
// separator.
std::string pathKey(const std::filesystem::path& path);
// Both name the same file or folder (existing or not).
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);
// The remembered folder, then the default folder, each once, leaving out
// empty paths and the folder `leaveOut`.
std::vector<std::filesystem::path> installationCandidates(const std::filesystem::path& remembered,
                                                          const std::filesystem::path& defaultFolder,
                                                          const std::filesystem::path& leaveOut);
// Both are regular files with the same bytes.
bool sameFileContents(const std::filesystem::path& a, const std::filesystem::path& b);
// The version number in another launcher's --version output, or empty.
std::string parseLauncherVersion(std::string_view text);

} // namespace zibbet::launcher
