// Copying a download's programs (the launcher, the game program for the
// installation's disc, the OpenVR library, the "vr" and "licenses" folders and
// the documentation) into an installation. The disc's files, the saves and the
// settings are never touched.
#pragma once

#include <filesystem>
#include <string>

namespace zibbet::launcher {

// True when the installation now runs this download's programs (or the two
// are one folder). False with one sentence in `error`; steps done before the
// failure stay done.
bool installDownloadPrograms(const std::filesystem::path& downloadFolder, const std::filesystem::path& installFolder,
                             std::string& error);

} // namespace zibbet::launcher
