// Stand-in (docs/stand-ins.md): this build does not ask the site yet, so the
// check never has an answer and no release counts as newer.

#include "launcher/update/release_check.h"

#include "launcher/platform/version.h"

namespace zibbet::launcher {

std::string launcherVersion() { return std::string(kLauncherVersion); }

std::string defaultReleaseDescriptionUrl() {
    return "https://" + std::string(kProjectSiteHost) + "/brimwater2/latest.json";
}

std::string releaseDescriptionUrl() { return defaultReleaseDescriptionUrl(); }

bool compareVersions(const std::string&, const std::string&) { return false; }

bool checkForRelease(ReleaseInfo&, std::string& error) {
    error = "this build has no release check";
    return false;
}

} // namespace zibbet::launcher
