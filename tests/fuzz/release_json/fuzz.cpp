// Fuzz harness for the release description: the input is the text the site
// sent. The JSON reader must end on any text, and the description check must
// keep every promise it makes to the window: on failure nothing is kept; on
// success each field is within its size, holds no control byte (notes only
// their line ends) and no trailing blank, and the digest is 64 lower-case hex
// digits or empty. Any breach aborts.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "launcher/update/json_reader.h"
#include "launcher/update/release_check.h"
#include "tests/support/fuzz_quiet.h"

using namespace zibbet::launcher;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool cleanText(const std::string& s, size_t maxBytes, bool lineEnds) {
    if (s.size() > maxBytes) return false;
    for (unsigned char c : s)
        if ((c < 0x20 && !(lineEnds && c == '\n')) || c == 0x7F) return false;
    // (Bytes of 0x80 and above pass as the site sent them: a cut is made on a
    // character boundary, but text that never needed a cut is not checked.)
    return s.empty() || s.back() != ' ' || lineEnds;
}

bool hexDigest(const std::string& s) {
    if (s.empty()) return true;
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    const std::string text(reinterpret_cast<const char*>(data), size);
    JsonValue tree;
    JsonParser parser(text);
    if (parser.parseValue(tree, 0)) check(parser.position() <= text.size());

    ReleaseInfo info;
    std::string error;
    if (!parseReleaseDescription(text, info, error)) {
        check(!error.empty());
        check(info.version.empty() && info.date.empty() && info.downloadPage.empty() && info.packageFile.empty() &&
              info.packageSha256.empty() && info.notes.empty());
        return 0;
    }
    check(!parseVersionNumbers(info.version).empty() && info.version.size() < 20);
    check(info.downloadPage.starts_with(siteBaseAddress()) && cleanText(info.downloadPage, 200, false));
    check(cleanText(info.date, 20, false));
    check(cleanText(info.packageFile, 120, false));
    check(hexDigest(info.packageSha256));
    check(cleanText(info.notes, 40 * (400 + 3), true));
    size_t lines = 0;
    for (size_t at = 0; at < info.notes.size(); ++lines) {
        check(info.notes.compare(at, 2, "- ") == 0);
        size_t end = info.notes.find('\n', at);
        check(end != std::string::npos && end - at - 2 <= 400 && end - at > 2);
        at = end + 1;
    }
    check(lines <= 40);
    (void)compareVersions(info.version, launcherVersion());
    return 0;
}
