// The update flow: an installation brought up to the programs of a newer
// download, through the hub window's questions.
#pragma once

#include <filesystem>

namespace zibbet::launcher {

class HubWindow;

// Runs the flow from the launcher in `ownFolder` (an installation's when
// `fromInstallation`); `preselected` replaces the first choice. 1 when the
// window was closed during the flow (the launcher then ends), else 0.
int updateInstallation(HubWindow& hub, const std::filesystem::path& ownFolder, bool fromInstallation,
                       const std::filesystem::path& preselected);

} // namespace zibbet::launcher
