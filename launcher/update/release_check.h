// The release check: whether the project site lists a newer version than this
// launcher, and the version order the flows share.
#pragma once

#include <string>

namespace zibbet::launcher {

// What the site's release description says; all empty until one was read.
struct ReleaseInfo {
    std::string version;
    std::string date;
    std::string downloadPage;
    std::string packageFile;
    std::string packageSha256;
    std::string notes; // "- " + note + LF per note
};

// This launcher's own version, the one a release is compared with.
std::string launcherVersion();
// The address of the release description the site serves by default.
std::string defaultReleaseDescriptionUrl();
// The address the check reads (a local test address may replace the default).
std::string releaseDescriptionUrl();
// True when version `a` is newer than version `b`.
bool compareVersions(const std::string& a, const std::string& b);
// Reads and checks the release description. False with a short reason when
// there is no usable answer.
bool checkForRelease(ReleaseInfo& info, std::string& error);

} // namespace zibbet::launcher
