// A fresh download's look for an existing installation, and the offer to
// update one whose programs differ.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace zibbet::launcher {

class HubWindow;

struct FoundInstallation {
    std::filesystem::path folder; // empty: none found
    std::int32_t offerUpdate = 0; // 1: offer the update before the home screen
    std::string installedVersion; // what its launcher gave as its version
};

// How long the installation's launcher may take to answer "--version": one
// that hangs must not keep the download's launcher from opening.
inline constexpr int kLauncherVersionTimeLimitMs = 10000;

// Looks in the remembered folder, then the default install folder, and
// decides whether the found installation needs this download's programs.
// Prints what it found; may run the installation's launcher with "--version".
FoundInstallation findInstallation(const std::filesystem::path& downloadFolder,
                                   int versionTimeLimitMs = kLauncherVersionTimeLimitMs);
// Asks whether to update the found installation. False when the launcher
// should end; true to go on to this download's home screen.
bool offerUpdate(HubWindow& hub, const std::filesystem::path& downloadFolder, const FoundInstallation& found);

} // namespace zibbet::launcher
