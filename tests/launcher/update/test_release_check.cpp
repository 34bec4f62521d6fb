// The release check: the version order, the clean-up of what the site sends,
// the description's rules, the address, curl's command line and limits (a
// stand-in curl, and the real one against a server on the loopback address),
// and the whole check. No test touches the network beyond 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "launcher/platform/platform.h"
#include "launcher/update/release_check.h"
#include "tests/launcher/launcher_env.h"
#include "tests/launcher/local_server.h"

using namespace zibbet::launcher;
using namespace zbtest;
#include "tests/support/scoped_env.h"

namespace fs = std::filesystem;

namespace {

// Starts with the https prefix that the parser demands of a download page, so a description built
// from it is refused only for what a test adds or changes.
const std::string kPage = "https://projectbrimwater.example/brimwater2/";

// Builds a description with both required fields. `members` is pasted in raw after them, so it
// must be JSON members without a leading comma; an empty string adds no comma, which the strict
// reader would refuse before the closing brace.
std::string description(const std::string& members) {
    return "{\"version\": \"0.2.0\", \"url\": \"" + kPage + "\"" + (members.empty() ? "" : ", " + members) + "}";
}

// For texts that must be accepted. A refusal is reported together with the parser's reason and the
// text, but the test goes on with whatever `info` holds.
ReleaseInfo parsed(const std::string& text) {
    ReleaseInfo info;
    std::string error;
    EXPECT_TRUE(parseReleaseDescription(text, info, error)) << error << "\n" << text;
    return info;
}

// For texts that must be refused; returns the reason for the caller to compare.
std::string refusal(const std::string& text) {
    ReleaseInfo info;
    // Filled in beforehand so that the check below can tell a cleared result from one that was
    // never touched: the joined fields are empty only if each of them is.
    info.notes = "left over";
    std::string error;
    EXPECT_FALSE(parseReleaseDescription(text, info, error)) << text;
    EXPECT_EQ(info.version + info.date + info.downloadPage + info.packageFile + info.packageSha256 + info.notes, "");
    return error;
}

using zbtest::ScopedEnv;

// A system folder holding a curl stand-in that writes its arguments, one per
// line, to "args", writes `body` to its -o file and exits with `code`.
class CurlStandIn : public TempDirTest {
protected:
    // The system folder is a setting of the whole process. Here it names a folder without a curl
    // until writeCurl() puts one there, which the "curl is not available" case relies on;
    // TearDown() points it back at /usr/bin for the tests that follow.
    void SetUp() override { setSystemFolder(tmp / "system"); }
    void TearDown() override { setSystemFolder("/usr/bin"); }
    // A later call replaces the body and the script but leaves "args" alone, and the script
    // appends to that file. `before` is shell text that runs ahead of everything else, so a sleep
    // placed there also delays the recording of the arguments.
    void writeCurl(const std::string& body, int code, const std::string& before = "") {
        tmp.write("body", body);
        // The script finds its output file by remembering the previous argument: when `prev` is
        // "-o", the current one is the path. It writes the body even when `code` is not zero, so a
        // failing run leaves a partial file to clean up.
        writeScript(tmp, "system/curl",
                    before + "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + (tmp / "args").string() +
                        "'; done\n"
                        "out=; prev=; for a in \"$@\"; do [ \"$prev\" = -o ] && out=$a; prev=$a; done\n"
                        "cat '" +
                        (tmp / "body").string() + "' > \"$out\"\nexit " + std::to_string(code) + "\n");
    }
    // Gives an empty list if curl never ran. Runs that were not separated by removing "args"
    // follow one another in the list.
    std::vector<std::string> arguments() const {
        std::vector<std::string> lines;
        std::ifstream in(tmp / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

} // namespace

// True means that the first version is strictly newer, so equal versions give false in both
// directions. Missing numbers count as zero: "0.2" and "0.2.0" are equal, and so are "0" and "".
// In the last case 99999999999 is held at 2147483647, the first numbers tie, and 0 against 1
// decides.
TEST(ReleaseVersions, TheOrderComparesNumberByNumber) {
    const struct {
        const char *a, *b;
        bool newer;
    } cases[] = {
        {"0.2.10", "0.2.9", true},
        {"0.2.9", "0.2.10", false},
        {"1.0", "0.9.9", true},
        {"0.2", "0.2.0", false},
        {"0.2.0", "0.2", false},
        {"", "0.1", false},
        {"0.0.1", "", true},
        {"0", "", false},
        {"v0.3-rc1", "0.2.9", true},
        {"0.1.0", "0.1.0", false},
        {"99999999999.0", "2147483647.1", false},
    };
    for (const auto& c : cases) EXPECT_EQ(compareVersions(c.a, c.b), c.newer) << c.a << " vs " << c.b;
    // Reading is lenient, unlike the version rule of the description. Text before the first digit
    // is skipped, an empty place between dots gives no number, and the first other character after
    // a number ends the reading: "-beta2" adds no 2, and the 3 after the space is lost.
    EXPECT_EQ(parseVersionNumbers("v0.2.9-beta2"), (std::vector<int>{0, 2, 9}));
    EXPECT_EQ(parseVersionNumbers("1..2"), (std::vector<int>{1, 2}));
    EXPECT_EQ(parseVersionNumbers("1.2 3"), (std::vector<int>{1, 2}));
    EXPECT_EQ(parseVersionNumbers("99999999999"), (std::vector<int>{2147483647}));
    EXPECT_TRUE(parseVersionNumbers("none").empty());
}

TEST(ReleaseText, SanitizeDropsControlBytesAndCutsOnACharacterBoundary) {
    // The literal is split because a hex escape takes all hex digits that follow: "\x7Fc" would be
    // read as one escape instead of the byte 7F and the letter c. The tab is dropped, not turned
    // into a space.
    EXPECT_EQ(sanitizeText("a\tb\x01\x7F"
                           "c\n",
                           10),
              "abc");
    // Seven bytes are well within the limit of ten, so trailing spaces go even when nothing is
    // cut.
    EXPECT_EQ(sanitizeText("caf\xC3\xA9  ", 10), "caf\xC3\xA9");
    EXPECT_EQ(sanitizeText("abc\xC3\xA9", 4), "abc"); // the two-byte character would be cut
    EXPECT_EQ(sanitizeText("ab\xE2\x82\xAC", 5), "ab\xE2\x82\xAC");
    EXPECT_EQ(sanitizeText("ab\xE2\x82\xAC", 4), "ab");      // a three-byte one cut after two
    // The text has eight bytes. A cut at seven would split the last character, so it falls back to
    // five bytes, "abcd ", and then the space goes. Trimming before the cut would leave that space
    // in place.
    EXPECT_EQ(sanitizeText("abcd \xE2\x82\xAC", 7), "abcd"); // trailing space after the cut goes too
    EXPECT_EQ(sanitizeText("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9");
}

TEST(ReleaseDescription, ItsFieldsAndTheirLimits) {
    ReleaseInfo info = parsed(description(
        "\"date\": \"2026-05-01\", \"packages\": {\"win64\": {\"file\": \"w.zip\"}, \"linux64\": {\"file\": "
        "\"ProjectBrimwater2-0.2.0.zip\", \"sha256\": \"" +
        std::string(64, 'f') + "\"}}, \"notes\": [\"Faster\", 3, \"\", \"  \", \"\\u00e9t\\u00e9\"], \"extra\": 1"));
    EXPECT_EQ(info.version, "0.2.0");
    EXPECT_EQ(info.downloadPage, kPage);
    EXPECT_EQ(info.date, "2026-05-01");
    EXPECT_EQ(info.packageFile, "ProjectBrimwater2-0.2.0.zip"); // this build's key, not "win64"
    EXPECT_EQ(info.packageSha256, std::string(64, 'f'));
    // The number is no string, and the empty and blank notes have nothing left to show, so all
    // three are skipped without refusing the description. A kept note becomes one line with "- "
    // in front.
    EXPECT_EQ(info.notes, "- Faster\n- \xC3\xA9t\xC3\xA9\n");
    // Text after the object is ignored.
    EXPECT_EQ(parsed(description("") + " and more").version, "0.2.0");
    // An upper-case digest is ignored; the description still counts.
    EXPECT_EQ(parsed(description("\"packages\": {\"linux64\": {\"sha256\": \"" + std::string(64, 'F') + "\"}}"))
                  .packageSha256,
              "");
    // One digit short of the 64 that a SHA-256 digest has in hex; a digest of the wrong length is
    // dropped like an upper-case one.
    EXPECT_EQ(parsed(description("\"packages\": {\"linux64\": {\"sha256\": \"" + std::string(63, 'f') + "\"}}"))
                  .packageSha256,
              "");
    // A package entry that is not an object counts as missing, and the description is still
    // accepted.
    EXPECT_EQ(parsed(description("\"packages\": {\"linux64\": \"x\"}")).packageFile, "");
    // The date: 25 bytes cut to 20; a character across the cut goes whole.
    EXPECT_EQ(parsed(description("\"date\": \"2026-05-01 12:00:00 UTC+\"")).date, "2026-05-01 12:00:00");
    // Eighteen bytes stand before the three-byte character, which would take bytes 19 to 21. The
    // limit of 20 falls inside it, so the result ends at 18.
    EXPECT_EQ(parsed(description("\"date\": \"2026-05-01 12:00:0\xE2\x82\xAC\"")).date, "2026-05-01 12:00:0");
    // An optional field of the wrong kind is left empty; only the version and the page can refuse
    // a description that is an object.
    EXPECT_EQ(parsed(description("\"date\": 20260501")).date, "");
}

TEST(ReleaseDescription, NotesCountOnlyWhatIsShown) {
    // Two entries that are not shown come first, then 41 good ones and an overlong one. If skipped
    // entries used up places, the list would end at n38 instead of n40.
    std::string notes = "3, \"\", ";
    for (int i = 1; i <= 41; ++i) notes += "\"n" + std::to_string(i) + "\", ";
    ReleaseInfo info = parsed(description("\"notes\": [" + notes + "\"" + std::string(401, 'x') + "\"]"));
    EXPECT_EQ(std::count(info.notes.begin(), info.notes.end(), '\n'), 40);
    EXPECT_TRUE(info.notes.ends_with("- n40\n")) << info.notes;
    // A long note is cut to 400 bytes on a character boundary.
    std::string longNote;
    for (int i = 0; i < 150; ++i) longNote += "\xE2\x82\xAC"; // 450 bytes
    info = parsed(description("\"notes\": [\"" + longNote + "\"]"));
    // 400 bytes hold 133 whole three-byte characters and one byte of the next, so 133 times 3, or
    // 399 bytes, remain.
    EXPECT_EQ(info.notes, "- " + longNote.substr(0, 399) + "\n");
}

TEST(ReleaseDescription, VersionsAndPagesAcceptedAndRefused) {
    // Two to four numbers of one to four digits, checked here at both ends of those ranges.
    for (const char* v : {"0.2", "0.2.9", "1.2.3.4", "9999.9999.9999.9999"})
        EXPECT_EQ(parsed("{\"version\": \"" + std::string(v) + "\", \"url\": \"" + kPage + "\"}").version, v);
    const std::string noVersion = "no version of the form 0.2.9";
    // The bare 0.2 is a JSON number and not a string. The last entry shows that the version is
    // judged as sent: its trailing space is not trimmed away first.
    for (const char* v : {"\"1\"", "\"1.2.3.4.5\"", "\"12345.1\"", "\"0..2\"", "\".1.2\"", "\"1.2.\"", "\"v1.2\"",
                          "0.2", "\"\"", "\"1.2.3.4 \""})
        EXPECT_EQ(refusal("{\"version\": " + std::string(v) + ", \"url\": \"" + kPage + "\"}"), noVersion) << v;
    EXPECT_EQ(refusal("{\"url\": \"" + kPage + "\"}"), noVersion);

    const std::string offSite = "the download page is not on https://projectbrimwater.example/";
    const std::string base = "https://projectbrimwater.example/";
    // Padded to exactly 200 bytes, the longest page accepted; the first address in the list below
    // has one more.
    const std::string page200 = base + std::string(200 - base.size(), 'p');
    EXPECT_EQ(parsed("{\"version\": \"0.2\", \"url\": \"" + page200 + "\"}").downloadPage, page200);
    // The quote and the backslash are escaped for JSON as well, so the text parses and the page
    // rule is what refuses them. The last address matches the required prefix up to the host name
    // but has no slash there, which is why the prefix must include the slash.
    for (const std::string& url :
         {page200 + "p", std::string("http://projectbrimwater.example/"), base + "a b", base + "a\\\"b", base + "<x>",
          base + "a\\\\b", std::string("https://projectbrimwater.example.evil/")})
        EXPECT_EQ(refusal("{\"version\": \"0.2\", \"url\": \"" + url + "\"}"), offSite) << url;
    // A page of another kind and a missing page give the same reason as one on another site.
    EXPECT_EQ(refusal("{\"version\": \"0.2\", \"url\": 3}"), offSite);
    EXPECT_EQ(refusal("{\"version\": \"0.2\"}"), offSite);

    // The list and the string are valid JSON but not objects; the other texts do not parse at all.
    // The caller gets one reason for both.
    for (const char* text : {"", "[]", "\"0.2\"", "{\"version\": \"0.2\",}", "tru"})
        EXPECT_EQ(refusal(text), "not a JSON object") << text;
}

TEST(ReleaseAddress, OnlyAWellFormedLoopbackTestAddressReplacesTheDefault) {
    const std::string fallback = "https://projectbrimwater.example/brimwater2/latest.json";
    EXPECT_EQ(defaultReleaseDescriptionUrl(), fallback);
    // The part before the port has 17 bytes, so the two long cases are 199 and 200 bytes in total:
    // 199 is the longest test address taken, one less than the limit for a download page.
    const struct {
        std::string test;
        bool used;
    } cases[] = {
        {"http://127.0.0.1:8123/latest.json", true},
        {"http://127.0.0.1:" + std::string(199 - 17, '1'), true},
        {"http://127.0.0.1:" + std::string(200 - 17, '1'), false},
        {"http://localhost:8123/latest.json", false},
        {"https://127.0.0.1:8123/latest.json", false},
        {"http://127.0.0.1:8123/a b", false},
        {"http://127.0.0.1:8123/a\"b", false},
        {"http://127.0.0.1:8123/<b>", false},
        {"http://127.0.0.1:8123/a\\b", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // The address has to be worked out anew on each call. If the first answer were kept, the
        // refused cases would still get the test address of the first case.
        ScopedEnv env("SAPPHEL_LAUNCHER_TEST_UPDATE_URL", c.test);
        EXPECT_EQ(releaseDescriptionUrl(), c.used ? c.test : fallback) << c.test;
    }
}

TEST_F(CurlStandIn, CurlGetsThePartsListInOrder) {
    writeCurl("{}", 0);
    std::string error;
    const fs::path dest = tmp / "latest.json";
    ASSERT_TRUE(downloadWithCurl("http://127.0.0.1:9/latest.json", dest, error)) << error;
    EXPECT_EQ(TempDir::read(dest), "{}");
    EXPECT_FALSE(fs::exists(tmp / "latest.json.part"));
    // The whole list is compared, order included, because curl heeds -q, which skips the user's
    // own configuration file, only as the first argument. -f turns an HTTP error into a failing
    // exit code, and -sS keeps error messages but no progress display. Plain http is allowed for
    // the loopback address itself, while a redirect may lead only to https.
    const std::vector<std::string> expected = {"-q",
                                               "-fsS",
                                               "--stderr",
                                               (tmp / "latest.json.curl-messages").string(),
                                               "--max-time",
                                               "5",
                                               "--connect-timeout",
                                               "4",
                                               "--max-filesize",
                                               "65536",
                                               "--proto",
                                               "=http",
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
                                               (tmp / "latest.json.part").string(),
                                               "http://127.0.0.1:9/latest.json"};
    EXPECT_EQ(arguments(), expected);
    fs::remove(tmp / "args");
    ASSERT_TRUE(downloadWithCurl("https://projectbrimwater.example/x.json", dest, error)) << error;
    // Index 11 is the value after --proto.
    EXPECT_EQ(arguments()[11], "=https");
}

TEST_F(CurlStandIn, RefusalsAndFailures) {
    std::string error;
    const fs::path dest = tmp / "latest.json";
    for (const char* address : {"http://projectbrimwater.example/", "ftp://127.0.0.1:9/", "https://a b/",
                                "https://a\"b/", "http://localhost:9/"}) {
        EXPECT_FALSE(downloadWithCurl(address, dest, error));
        EXPECT_EQ(error, "only https") << address;
    }
    EXPECT_FALSE(fs::exists(tmp / "args")); // curl never ran

    // Must come before the first writeCurl(), while the system folder still has no curl.
    EXPECT_FALSE(downloadWithCurl("https://x.example/", dest, error));
    EXPECT_EQ(error, "curl is not available");

    setSystemFolder("");
    EXPECT_FALSE(downloadWithCurl("https://x.example/", dest, error));
    EXPECT_EQ(error, "no system folder");
    setSystemFolder(tmp / "system");

    writeCurl("partial", 22);
    EXPECT_FALSE(downloadWithCurl("https://x.example/", dest, error));
    EXPECT_EQ(error, "curl exit 22");
    EXPECT_FALSE(fs::exists(tmp / "latest.json.part"));

    // curl's own sentence joins the reason (its first line, without the
    // "curl: (n)" prefix, control bytes dropped); its file is gone after.
    const std::string toMessages =
        "msg=; prev=; for a in \"$@\"; do [ \"$prev\" = --stderr ] && msg=$a; prev=$a; done\n";
    // The number in the reason comes from the exit status, not from the message: the second case
    // says 22 but curl ended with 6. Without a message there is no colon either.
    const struct {
        std::string written, reason;
    } said[] = {
        {"curl: (6) Could not resolve host: x.example\n", "curl exit 6: Could not resolve host: x.example"},
        {"curl: (22) The requested URL returned error: 404\r\nmore\n",
         "curl exit 6: The requested URL returned error: 404"},
        {"no prefix\tat all", "curl exit 6: no prefixat all"},
        {"", "curl exit 6"},
    };
    for (const auto& c : said) {
        // The message goes through a file, so its text needs no quoting in the shell script.
        tmp.write("message", c.written);
        writeCurl("", 6, toMessages + "cat '" + (tmp / "message").string() + "' > \"$msg\"\n");
        EXPECT_FALSE(downloadWithCurl("https://x.example/", dest, error));
        EXPECT_EQ(error, c.reason) << c.written;
        EXPECT_FALSE(fs::exists(tmp / "latest.json.curl-messages"));
    }

    writeCurl(std::string(65537, 'x'), 0);
    EXPECT_FALSE(downloadWithCurl("https://x.example/", dest, error));
    EXPECT_EQ(error, "too large");
    EXPECT_FALSE(fs::exists(tmp / "latest.json.part"));
    EXPECT_FALSE(fs::exists(dest));

    writeCurl(std::string(65536, 'x'), 0);
    EXPECT_TRUE(downloadWithCurl("https://x.example/", dest, error)) << error;
    EXPECT_EQ(fs::file_size(dest), 65536u);
}

// The launcher's limit is eight seconds; the test ends its curl at 0.3 s.
TEST_F(CurlStandIn, ASleepingCurlIsEndedAtTheTimeLimit) {
    // The call returns the limits that were in force, so the defaults can be checked while they
    // are being replaced.
    const CurlTimeLimits before = setCurlTimeLimitsForTest({0, 300});
    EXPECT_EQ(before.curlMs, 5000);
    EXPECT_EQ(before.runMs, 8000);
    writeCurl("{}", 0, "sleep 30\n");
    std::string error;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(downloadWithCurl("https://x.example/", tmp / "latest.json", error));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    // Puts the process-wide limits back for later tests. The check before it is an EXPECT and not
    // an ASSERT, as a failed ASSERT would return early and leave the short limit in place.
    EXPECT_EQ(setCurlTimeLimitsForTest({}).runMs, 300);
    // A curl that was ended at the limit is reported as exit 1.
    EXPECT_EQ(error, "curl exit 1");
    EXPECT_GE(ms, 290);
    // Far below both the 30 seconds of sleep and the default limit of eight, so only the short
    // limit can satisfy it.
    EXPECT_LT(ms, 4300);
    EXPECT_FALSE(fs::exists(tmp / "args")); // it was ended before writing anything
}

// The real curl of this system against a server on the loopback address.
class RealCurl : public TempDirTest {
protected:
    // Skipping in SetUp() keeps the test body from running on a system without curl.
    void SetUp() override {
        if (!fs::exists("/usr/bin/curl")) GTEST_SKIP() << "no /usr/bin/curl";
        setSystemFolder("/usr/bin");
    }
};

TEST_F(RealCurl, ReadsADescriptionAndReportsCurlsCodes) {
    const std::string text = description("\"notes\": [\"Faster\"]");
    tmp.write("site/brimwater2/latest.json", text);
    tmp.write("site/big.json", std::string(65537, ' '));
    LocalServer server(tmp / "site");
    ASSERT_TRUE(server.started());
    std::string error;
    const fs::path dest = tmp / "got.json";
    ASSERT_TRUE(downloadWithCurl(server.url("brimwater2/latest.json"), dest, error)) << error;
    EXPECT_EQ(TempDir::read(dest), text);

    // curl's messages reach the reason, and nothing reaches the terminal.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(downloadWithCurl(server.url("missing.json"), dest, error));
    EXPECT_EQ(error, "curl exit 22: The requested URL returned error: 404");
    EXPECT_FALSE(downloadWithCurl(server.url("big.json"), dest, error));
    EXPECT_TRUE(error.starts_with("curl exit 63: ")) << error; // curl's own size limit
    // The capture works on the file descriptor, which child processes inherit, so it would also
    // catch what curl itself prints.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(TempDir::read(dest), text); // the old file stays

    // The whole check, through the test address and the cache folder.
    ScopedEnv url("SAPPHEL_LAUNCHER_TEST_UPDATE_URL", server.url("brimwater2/latest.json"));
    ScopedEnv data("SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string());
    ReleaseInfo info;
    ASSERT_TRUE(checkForRelease(info, error)) << error;
    EXPECT_EQ(info.version, "0.2.0");
    EXPECT_EQ(info.notes, "- Faster\n");
    // is_empty() throws if the folder does not exist, so this also shows that the check created
    // the cache folder.
    EXPECT_TRUE(fs::is_empty(tmp / "data/cache")); // nothing is left behind
}

// Two launchers that ask at the same time share the cache folder: neither
// may take away the other's download.
TEST_F(RealCurl, TwoLaunchersAskingAtOnceBothGetTheAnswer) {
    tmp.write("site/brimwater2/latest.json", description(""));
    LocalServer server(tmp / "site");
    ASSERT_TRUE(server.started());
    ScopedEnv url("SAPPHEL_LAUNCHER_TEST_UPDATE_URL", server.url("brimwater2/latest.json"));
    ScopedEnv data("SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string());
    constexpr int kRounds = 15;
    // Returns the number of failed rounds, which the child passes on as its exit status. A status
    // holds eight bits, so kRounds must stay below 256 or a count could wrap around to zero.
    auto failedRounds = [] {
        int failed = 0;
        for (int i = 0; i < kRounds; ++i) {
            ReleaseInfo info;
            std::string error;
            failed += !checkForRelease(info, error) || info.version != "0.2.0";
        }
        return failed;
    };
    // The fork comes after the server and both variables are set up, so the two processes share
    // one address and one cache folder. Their process numbers differ, and with them the names of
    // their files.
    const pid_t other = fork();
    ASSERT_NE(other, -1);
    // _exit() leaves without running destructors or returning into the test runner; otherwise the
    // child would clean up objects such as `server` that the parent still needs, and carry on with
    // the remaining tests.
    if (other == 0) _exit(failedRounds());
    // An EXPECT, so that the parent still reaches waitpid() and collects the child after a
    // failure.
    EXPECT_EQ(failedRounds(), 0);
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// curl's own limit is five seconds (the parts list above); here it is 0.3 s.
TEST_F(RealCurl, AServerThatNeverAnswersMeetsCurlsOwnTimeLimit) {
    // A socket that listens but never accepts: curl connects and waits.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one at bind(); getsockname() then reads it
    // back for the address.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The system completes connections for a listening socket on its own, so curl gets through and
    // then waits for an answer.
    ASSERT_EQ(::listen(fd, 4), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::string error;
    const std::string address = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/latest.json";
    // The zero does not mean a run limit of no time: curl is expected to last at least 290 ms and
    // to end by itself with 28, its code for a timeout.
    setCurlTimeLimitsForTest({300, 0});
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(downloadWithCurl(address, tmp / "got.json", error));
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    setCurlTimeLimitsForTest({});
    ::close(fd);
    EXPECT_TRUE(error.starts_with("curl exit 28: ")) << error;
    EXPECT_GE(ms, 290);
    // Below curl's default of five seconds as well, so the test fails if the short limit never
    // reaches its command line.
    EXPECT_LT(ms, 4300) << "curl's own limit, not the launcher's";
}

TEST_F(RealCurl, TheCheckWithoutAnAnswerSaysWhy) {
    ScopedEnv url("SAPPHEL_LAUNCHER_TEST_UPDATE_URL", "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/");
    ScopedEnv data("SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string());
    // An answer left by an earlier run with this process number.
    const std::string mine = "data/cache/latest." + std::to_string(currentProcessId()) + ".json";
    // Not valid JSON, so if this file were read as the answer, the reason would be about its
    // content and not about the connection.
    tmp.write(mine, "old");
    ReleaseInfo info;
    // Set beforehand to show that a failed check clears the result, so the caller cannot mistake
    // an earlier version for a new answer.
    info.version = "stale";
    std::string error;
    EXPECT_FALSE(checkForRelease(info, error));
    EXPECT_TRUE(error.starts_with("curl exit 7: Failed to connect to 127.0.0.1 port ")) << error; // nothing listens
    EXPECT_EQ(info.version, "");
    EXPECT_FALSE(fs::exists(tmp / mine)); // the old answer went first
}
