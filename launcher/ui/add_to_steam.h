// The home screen's Add to Steam: the launcher as a non-Steam game in the
// user's Steam library.
#pragma once

#include <filesystem>

namespace zibbet::launcher {

class HubWindow;

// Adds the launcher in `launcherFolder` to Steam and tells the user how it went.
void addLauncherToSteam(HubWindow& hub, const std::filesystem::path& launcherFolder);

} // namespace zibbet::launcher
