/*
 * Asks the project site for its release description, checks the answer and provides the version
 * order for judging it. checkForRelease drives the flow: releaseDescriptionUrl picks the address,
 * downloadWithCurl has curl fetch it into a cache file, and parseReleaseDescription turns the text
 * into a ReleaseInfo. Version and download page are required; date, package and notes are optional
 * and stay empty when they don't fit. Free text from the site or from curl passes through
 * sanitizeText. The only shared state is g_limits, read at each download. Comparing the version
 * found with launcherVersion is left to the caller.
 */
#include "launcher/update/release_check.h"

#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "launcher/platform/version.h"
#include "launcher/update/json_reader.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kLoopbackPrefix = "http://127.0.0.1:";
constexpr std::size_t kMaxTestAddressBytes = 199;
constexpr std::size_t kMaxPageBytes = 200;
constexpr std::size_t kMaxDateBytes = 20;
constexpr std::size_t kMaxPackageFileBytes = 120;
constexpr std::size_t kMaxNoteBytes = 400;
constexpr int kMaxNotes = 40;
constexpr std::size_t kMaxCurlMessageBytes = 200;

// The time limits in force: the constants unless a test set others.
struct TimeLimits {
    // By default curl's own limit (5000 ms) ends before the one on its whole run (8000 ms), so a
    // slow transfer is normally given up by curl itself, which can then still write its message.
    std::atomic<int> curlMs{kCurlMaxTimeMs};
    std::atomic<int> runMs{kCurlTimeLimitMs};
};
TimeLimits g_limits;

// Whole seconds as curl's own limit is written; a test's shorter one with
// its milliseconds.
std::string curlSeconds(int ms) {
    // 5000 gives "5", 1500 gives "1.500". The padding to three digits matters: 1050 must become
    // "1.050", not "1.50".
    if (ms % 1000 == 0) return std::to_string(ms / 1000);
    char text[24];
    std::snprintf(text, sizeof text, "%d.%03d", ms / 1000, ms % 1000);
    return text;
}

// A plain range test: it ignores the locale and accepts negative char values, which std::isdigit
// must not be given.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool holdsAny(std::string_view text, std::string_view bytes) { return text.find_first_of(bytes) != text.npos; }

// Upper-case digits are refused because checkPackageDigest compares the listed digest as a plain
// string with a lower-case one.
bool isLowerHexDigest(std::string_view text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!isDigit(c) && !(c >= 'a' && c <= 'f')) return false;
    return true;
}

// 2 to 4 groups of 1 to 4 digits, single dots between them.
bool isReleaseVersion(std::string_view v) {
    // Four groups of four digits with three dots make 19 bytes, so this turns away nothing the
    // loop would accept.
    if (v.empty() || v.size() >= 20) return false;
    int groups = 0;
    std::size_t at = 0;
    for (;;) {
        std::size_t digits = 0;
        while (at < v.size() && isDigit(v[at])) ++at, ++digits;
        // This also catches a leading, doubled or trailing dot: "1.2." reaches the end with no
        // digits in its third group.
        if (digits < 1 || digits > 4) return false;
        ++groups;
        if (at == v.size()) break;
        if (v[at] != '.') return false;
        ++at;
    }
    return groups >= 2 && groups <= 4;
}

bool isSitePage(std::string_view url) {
    // The base address ends in a slash, so a longer host name that merely begins with the site's
    // does not match.
    return url.starts_with(siteBaseAddress()) && url.size() <= kMaxPageBytes && !holdsAny(url, " \"<>\\");
}

void takePackage(const JsonValue& root, ReleaseInfo& info) {
    const JsonValue* packages = root.member("packages", JsonType::Object);
    const JsonValue* ours = packages ? packages->member(kReleasePlatformKey, JsonType::Object) : nullptr;
    if (!ours) return;
    if (const JsonValue* file = ours->member("file", JsonType::String))
        info.packageFile = sanitizeText(file->text, kMaxPackageFileBytes);
    // A malformed digest does not fail the whole description: the field stays empty, and
    // checkPackageDigest then turns to the ".sha256" file.
    if (const JsonValue* sha = ours->member("sha256", JsonType::String); sha && isLowerHexDigest(sha->text))
        info.packageSha256 = sha->text;
}

void takeNotes(const JsonValue& root, ReleaseInfo& info) {
    const JsonValue* notes = root.member("notes", JsonType::Array);
    if (!notes) return;
    int taken = 0;
    for (const JsonValue& note : notes->elements) {
        // Only notes that were kept count towards the limit; elements of another type and notes
        // left empty by the cleaning are passed over.
        if (taken == kMaxNotes) break;
        if (note.type != JsonType::String) continue;
        std::string clean = sanitizeText(note.text, kMaxNoteBytes);
        if (clean.empty()) continue;
        info.notes += "- " + clean + "\n";
        ++taken;
    }
}

std::string readWholeFile(const fs::path& path) {
    // A file that can't be opened reads as empty text, which curlMessage passes on as "no
    // message".
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> curlArguments(const std::string& address, const fs::path& partFile,
                                       const fs::path& messageFile) {
    const bool loopback = std::string_view(address).starts_with(kLoopbackPrefix);
    // -q must stay first, the place where curl takes it as the order to skip the user's curlrc. -f
    // turns an HTTP error into a nonzero exit instead of a saved error page, and -sS hides the
    // progress meter but keeps error messages. Plain http is allowed only for a loopback address
    // itself: a redirect must lead to https in both cases.
    return {"-q",
            "-fsS",
            "--stderr",
            toUtf8(messageFile),
            "--max-time",
            curlSeconds(g_limits.curlMs.load()),
            "--connect-timeout",
            "4",
            "--max-filesize",
            std::to_string(kReleaseDescriptionMaxBytes),
            "--proto",
            loopback ? "=http" : "=https",
            "-L",
            "--max-redirs",
            "2",
            "--proto-redir",
            "=https",
            "-A",
            "ProjectBrimwater2-launcher",
            "-H",
            "Accept: application/json",
            "-o",
            toUtf8(partFile),
            address};
}

// curl's own sentence about a failure ("curl: (6) Could not resolve host:
// x"), without its prefix, on one line; empty when it wrote none.
std::string curlMessage(const fs::path& messageFile) {
    std::string text = readWholeFile(messageFile);
    const std::size_t end = text.find_first_of("\r\n");
    // Without a line break `end` is npos, and substr then takes the whole text.
    std::string_view line = std::string_view(text).substr(0, end);
    if (line.starts_with("curl: ")) line.remove_prefix(6);
    if (line.starts_with("(")) {
        const std::size_t close = line.find(") ");
        if (close != line.npos) line.remove_prefix(close + 2);
    }
    return sanitizeText(line, kMaxCurlMessageBytes);
}

} // namespace

std::string launcherVersion() { return std::string(kLauncherVersion); }

std::string siteBaseAddress() { return "https://" + std::string(kProjectSiteHost) + "/"; }

std::string defaultReleaseDescriptionUrl() { return siteBaseAddress() + "brimwater2/latest.json"; }

std::string releaseDescriptionUrl() {
    const char* test = std::getenv("SAPPHEL_LAUNCHER_TEST_UPDATE_URL");
    std::string_view v = test ? test : "";
    // A value that fails one of these tests is ignored without a message and the default address
    // is used.
    if (v.starts_with(kLoopbackPrefix) && v.size() <= kMaxTestAddressBytes && !holdsAny(v, " \"<>\\"))
        return std::string(v);
    return defaultReleaseDescriptionUrl();
}

// Skips to the first digit, then reads groups until something other than a dot follows one.
// Several dots count as one, so "1..2" gives 1, 2; text without digits gives an empty list.
std::vector<int> parseVersionNumbers(std::string_view text) {
    std::vector<int> numbers;
    std::size_t at = 0;
    while (at < text.size() && !isDigit(text[at])) ++at;
    while (at < text.size() && isDigit(text[at])) {
        long long value = 0;
        while (at < text.size() && isDigit(text[at])) {
            // Past INT_MAX the value stops growing while its digits are still consumed, so long
            // long can't overflow and the rest isn't taken for a new group. "99999999999" ends as
            // INT_MAX.
            if (value <= INT_MAX) value = value * 10 + (text[at] - '0');
            ++at;
        }
        numbers.push_back(value > INT_MAX ? INT_MAX : int(value));
        while (at < text.size() && text[at] == '.') ++at;
    }
    return numbers;
}

bool compareVersions(const std::string& a, const std::string& b) {
    std::vector<int> A = parseVersionNumbers(a), B = parseVersionNumbers(b);
    // Text without a number is never newer. The other way round, an empty `b` is filled with
    // zeros, so "0.1" is newer than "".
    if (A.empty()) return false;
    const std::size_t n = std::max(A.size(), B.size());
    // Padding makes "0.2" equal to "0.2.0". Groups compare as numbers, so "0.10" is newer than
    // "0.9".
    A.resize(n, 0);
    B.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (A[i] != B[i]) return A[i] > B[i];
    return false;
}

// The limit applies to what is left after control bytes are dropped, and spaces are trimmed last
// because the cut may leave one at the end.
std::string sanitizeText(std::string_view text, std::size_t maxBytes) {
    std::string out;
    out.reserve(std::min(text.size(), maxBytes + 1));
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out += c;
    if (out.size() > maxBytes) {
        // The cut may fall inside a UTF-8 character, so continuation bytes at the end go first and
        // then their lead byte. With a limit of 4, "abc" plus a two-byte character is cut to "abc"
        // and a lone lead byte, which is dropped.
        out.resize(maxBytes);
        while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80) out.pop_back();
        if (!out.empty() && static_cast<unsigned char>(out.back()) >= 0xC0) out.pop_back();
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

CurlTimeLimits setCurlTimeLimitsForTest(CurlTimeLimits limits) {
    CurlTimeLimits before;
    // exchange hands back the old value as it sets the new one, so passing the returned limits in
    // again restores them.
    before.curlMs = g_limits.curlMs.exchange(limits.curlMs > 0 ? limits.curlMs : kCurlMaxTimeMs);
    before.runMs = g_limits.runMs.exchange(limits.runMs > 0 ? limits.runMs : kCurlTimeLimitMs);
    return before;
}

// curl writes to ".part", which is renamed only after exit code and size were accepted, so a
// failed transfer never leaves a partial file under the final name.
bool downloadWithCurl(const std::string& address, const fs::path& destination, std::string& error) {
    std::string_view a(address);
    if (!(a.starts_with(kLoopbackPrefix) || a.starts_with("https://")) || holdsAny(a, " \"")) {
        error = "only https";
        return false;
    }
    const fs::path curl = systemProgram(programFileName("curl"));
    if (curl.empty()) {
        error = "no system folder";
        return false;
    }
    fs::path part = destination;
    part += ".part";
    // What curl says goes into the launcher's own log line, not beside it on
    // the terminal.
    fs::path messages = destination;
    messages += ".curl-messages";
    std::uint32_t code = 1;
    int startError = 0;
    std::error_code ec;
    if (!runWithTimeLimit(curl, curlArguments(address, part, messages), g_limits.runMs.load(), code, startError)) {
        error = programFileName("curl") + " is not available";
        return false;
    }
    // The message has to be read before its file is removed; the file goes after a successful run
    // too.
    const std::string said = curlMessage(messages);
    fs::remove(messages, ec);
    if (code != 0) {
        fs::remove(part, ec);
        error = "curl exit " + std::to_string(code) + (said.empty() ? "" : ": " + said);
        return false;
    }
    std::uintmax_t size = fs::file_size(part, ec);
    // curl may not know the length in advance, so the finished file is measured as well. Exactly
    // 65536 bytes still pass.
    if (ec || size > kReleaseDescriptionMaxBytes) {
        fs::remove(part, ec);
        error = "too large";
        return false;
    }
    fs::rename(part, destination, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    return true;
}

bool parseReleaseDescription(const std::string& text, ReleaseInfo& info, std::string& error) {
    info = ReleaseInfo{};
    JsonValue root;
    if (!parseJson(text, root) || root.type != JsonType::Object) {
        error = "not a JSON object";
        return false;
    }
    const JsonValue* version = root.member("version", JsonType::String);
    if (!version || !isReleaseVersion(version->text)) {
        error = "no version of the form 0.2.9";
        return false;
    }
    const JsonValue* url = root.member("url", JsonType::String);
    if (!url || !isSitePage(url->text)) {
        error = "the download page is not on " + siteBaseAddress();
        return false;
    }
    // Filling starts only after both required fields have passed, which is what keeps `info` empty
    // on each false return.
    info.version = version->text;
    info.downloadPage = sanitizeText(url->text, kMaxPageBytes);
    if (const JsonValue* date = root.member("date", JsonType::String))
        info.date = sanitizeText(date->text, kMaxDateBytes);
    takePackage(root, info);
    takeNotes(root, info);
    return true;
}

bool checkForRelease(ReleaseInfo& info, std::string& error) {
    info = ReleaseInfo{};
    // Named for this process: two launchers asking at once (or tests run side
    // by side) share the cache folder, and one's download must not vanish
    // under the other's feet.
    const fs::path path = cacheFolder() / ("latest." + std::to_string(currentProcessId()) + ".json");
    std::error_code ec;
    // Process ids are reused, so a file of this name may remain from an earlier run.
    fs::remove(path, ec);
    if (!downloadWithCurl(releaseDescriptionUrl(), path, error)) return false;
    std::string text = readWholeFile(path);
    // Removed before parsing, so the file is cleared away whether or not its text is valid.
    fs::remove(path, ec);
    return parseReleaseDescription(text, info, error);
}

} // namespace zibbet::launcher
