// The launcher's name and version, as its --version line and the install
// marker show them.
#pragma once

#include <string>
#include <string_view>

namespace zibbet::launcher {

inline constexpr std::string_view kProductName = "Project Brimwater 2";
inline constexpr std::string_view kLauncherVersion = "0.1.0";
// The project site's host name, as the launcher's texts name it: a setting of
// the build (the cache variable BRIMWATER2_SITE_HOST, see CMakeLists.txt).
inline constexpr std::string_view kProjectSiteHost = BRIMWATER2_SITE_HOST;

// How the game meets VR today: one sentence, in the same words wherever a
// text speaks of VR (the launcher's screens and usage, the download's
// README.txt, the repository's README.md).
inline constexpr std::string_view kVrToday =
    "The game plays on the monitor: the VR runtime library in this download finds no SteamVR and no headset, so "
    "VR runs only in the emulated headset (ZIBBET_VR=emulate).";

// "Project Brimwater 2 0.1.0 preview (Open Sapphel 1.0.4 base)"
inline std::string versionLine() {
    return std::string(kProductName) + " " + std::string(kLauncherVersion) + " preview (Open Sapphel 1.0.4 base)";
}

} // namespace zibbet::launcher
