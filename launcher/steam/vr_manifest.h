// Whether the game's own headset-library manifest is registered with the VR
// runtime of Steam: then the headset's library lists the game twice, once
// through the launcher's Steam entry. The launcher only looks.
#pragma once

#include <filesystem>

namespace zibbet::launcher {

// Steam's config/appconfig.json mentions "brimwater2.vrmanifest" anywhere, in
// any letter case; false also when the file is missing or unreadable.
bool isVrManifestRegistered(const std::filesystem::path& steamFolder);

} // namespace zibbet::launcher
