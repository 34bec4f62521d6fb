// What an install folder holds: the test that a folder already is an
// installation, the check of a folder the user chose to install to, and the
// install marker that proves a finished extraction.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zibbet::launcher {

inline constexpr std::string_view kAssetsFolderName = "assets";
inline constexpr std::string_view kInstallMarkerName = ".zibbet2-assets";
// The subfolder installed into when the chosen folder holds other things.
inline constexpr std::string_view kInstallSubfolderName = "Project Brimwater 2";

// The folder holds an installation: the marker in its assets folder, or the
// game program (with or without ".exe"), as a regular file.
bool looksLikeInstallation(const std::filesystem::path& folder);

// Accepts the chosen folder (target: the folder itself or its subfolder
// "Project Brimwater 2") or refuses it with one sentence for the window.
// Never changes anything on disk.
bool checkInstallFolder(const std::filesystem::path& chosen, std::filesystem::path& target, std::string& refusal);

// The folder exists and holds something, and is no installation: the
// user's own files, which an install must neither mix with nor touch.
bool holdsOtherFiles(const std::filesystem::path& folder);
// What the choice of `chosen` means when checkInstallFolder put the game in
// its subfolder `target` because the folder holds other files: the sentence
// a window or the text installer shows before it asks. Empty otherwise.
std::string subfolderNotice(const std::filesystem::path& chosen, const std::filesystem::path& target);

// The folder's "assets" carries the install marker: an installation made by
// this launcher, whether or not its game files are all there.
bool hasInstallMarker(const std::filesystem::path& folder);
// The installation's game files are there: the marker and the assets' "user"
// folder and "gameConfig.ini".
bool hasInstalledAssets(const std::filesystem::path& folder);
// The disc's game id from the marker's first line (6 characters), or empty.
std::string installedGameId(const std::filesystem::path& folder);

// The marker's three lines: the game id, "revision=<n>" and
// "installed_by=Project Brimwater 2 <version>".
std::string installMarkerText(std::string_view gameId, unsigned revision);
// Writes the marker into a folder that is (or is about to become) "assets".
// False when it could not be written completely; `error`, when given, then
// holds the system's reason.
bool writeInstallMarker(const std::filesystem::path& assetsFolder, std::string_view gameId, unsigned revision,
                        std::error_code* error = nullptr);

} // namespace zibbet::launcher
