// The release check: whether the project site lists a newer version than this
// launcher, the version order the flows share, and the clean-up that keeps
// what the site sends safe to show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zibbet::launcher {

// What the site's release description says; all empty until one was read.
struct ReleaseInfo {
    std::string version;
    std::string date;
    std::string downloadPage;
    std::string packageFile;   // this platform's package
    std::string packageSha256; // 64 lower-case hex digits, or empty
    std::string notes;         // "- " + note + LF per note
};

// The key of this build's package under "packages" (the Windows build's is
// "win64").
inline constexpr std::string_view kReleasePlatformKey = "linux64";
// The time curl itself allows the transfer (its --max-time).
inline constexpr int kCurlMaxTimeMs = 5000;
// curl's whole run, before the launcher ends it.
inline constexpr int kCurlTimeLimitMs = 8000;
// The largest release description taken.
inline constexpr std::uintmax_t kReleaseDescriptionMaxBytes = 65536;

// This launcher's own version, the one a release is compared with.
std::string launcherVersion();
// "https://" + the site's host name + "/".
std::string siteBaseAddress();
// The address of the release description the site serves by default.
std::string defaultReleaseDescriptionUrl();
// The address the check reads: SAPPHEL_LAUNCHER_TEST_UPDATE_URL when it is a
// well-formed loopback address, else the default.
std::string releaseDescriptionUrl();

// The numbers of a dotted version ("v0.2.9-beta2" gives 0, 2, 9).
std::vector<int> parseVersionNumbers(std::string_view text);
// True when version `a` is newer than version `b` (missing numbers count 0).
bool compareVersions(const std::string& a, const std::string& b);
// Without control bytes, cut to at most `maxBytes` on a character boundary,
// without trailing spaces.
std::string sanitizeText(std::string_view text, std::size_t maxBytes);

// Downloads `address` with the system folder's curl under tight limits into
// `destination` (through destination + ".part"). False with a short reason:
// "curl exit <n>", followed by ": " and curl's own message when it gave one
// (curl writes it to destination + ".curl-messages", never to the terminal).
bool downloadWithCurl(const std::string& address, const std::filesystem::path& destination, std::string& error);
// Tests meet the time limits sooner through this: curl's own and the
// launcher's on curl's whole run, from now on (0 or less: the constant
// again). Returns the limits that were in force.
struct CurlTimeLimits {
    int curlMs = kCurlMaxTimeMs;
    int runMs = kCurlTimeLimitMs;
};
CurlTimeLimits setCurlTimeLimitsForTest(CurlTimeLimits limits);
// Reads and validates a release description. False with a short reason; the
// info is then empty.
bool parseReleaseDescription(const std::string& text, ReleaseInfo& info, std::string& error);
// The whole check: download, read, validate. False with a short reason when
// there is no usable answer.
bool checkForRelease(ReleaseInfo& info, std::string& error);

} // namespace zibbet::launcher
