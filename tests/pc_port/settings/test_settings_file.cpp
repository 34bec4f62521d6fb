/*
 * Tests how the settings file is read, written and replaced, and how the language is chosen.
 * Reader tests apply text to a record that already holds the load defaults, so a refused line
 * shows up as an unchanged default, and the report counts it. Writer tests format a record and
 * pick single lines out of the text. The load and save tests work on settings_store and a real
 * file in a temporary folder and read the captured log. The language is kept apart from the
 * record, so the fixture forgets it and sets the environment switch before each test.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "pc_port/settings/file/settings_file.h"
#include "tests/support/temp_dir.h"

namespace {

SettingsRecord loadDefaults() {
    SettingsRecord r;
    settings_apply_load_defaults(r);
    return r;
}

// Works without touching settings_store or the disk. The report is copied out only when a test
// asks for it.
SettingsRecord readText(const std::string& text, SettingsReadReport* report = nullptr) {
    SettingsRecord r = loadDefaults();
    const SettingsReadReport got = settings_read_text(r, text);
    if (report) *report = got;
    return r;
}

int countLines(const std::string& text) {
    int n = 0;
    // The comparison adds 1 for a line break and 0 otherwise, so a last line without a break is
    // not counted.
    for (char c : text) n += c == '\n';
    return n;
}

// The leading line break and the " = " make the key match whole: gp_2 does not find gp_24 or
// gp2_2. A key on the very first line is not found, which suits the written file, since it opens
// with a comment.
std::string lineOf(const std::string& text, const std::string& key) {
    const std::size_t at = text.find("\n" + key + " = ");
    if (at == std::string::npos) return "<missing>";
    const std::size_t end = text.find('\n', at + 1);
    // If the last line has no break, end is npos and the length becomes huge; substr then stops at
    // the end of the text.
    return text.substr(at + 1, end - at - 1);
}

class SettingsFileTest : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        cwd = std::make_unique<zbtest::ScopedCwd>(tmp.path());
        // An earlier test's language would otherwise still be in force. With the switch set to en,
        // the result does not depend on the machine's environment either.
        settings_forget_language();
        settings_apply_load_defaults(settings_store);
        ::setenv("SAPPHEL_LANGUAGE", "en", 1);
    }
    void TearDown() override { ::unsetenv("SAPPHEL_LANGUAGE"); }
    std::unique_ptr<zbtest::ScopedCwd> cwd;
};

} // namespace

TEST_F(SettingsFileTest, AFilelessStartGivesTheLoadDefaults) {
    // 33 is neither the load default nor the static one, so the 0 below proves that the load
    // resets the store even when there is no file.
    settings_store.dayLength = 33;
    testing::internal::CaptureStdout();
    settings_load();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[PC Settings] No config file (zibbet_settings.conf); using defaults."), std::string::npos);
    EXPECT_FALSE(settings_file_found);
    EXPECT_EQ(settings_store.dayLength, 0);
    EXPECT_FLOAT_EQ(settings_store.vr.walkSpeed, 0.55f);
    EXPECT_EQ(settings_store.vr.cutsceneMode, 1);
    EXPECT_FALSE(settings_store.vr.tips);
    EXPECT_EQ(settings_store.shadows, 0);
    EXPECT_EQ(settings_store.windowWidth, 1280);
    EXPECT_TRUE(settings_store.vsync);
    EXPECT_STREQ(settings_store.speedrunLsHost, "127.0.0.1");
    // The static defaults are the VR record's own, which the load replaces.
    EXPECT_EQ(kStaticSettings.dayLength, 10);
    EXPECT_FLOAT_EQ(kStaticSettings.vr.walkSpeed, 0.65f);
}

// Keys differ in how they treat a bad value. Some take the nearest limit: stickDeadZone 400
// becomes 127 and vr_turnMode -4 becomes 0. Others refuse it and keep the default: zibbiLimit 1000
// gives 100 and key_3 600 gives 28. Names are case-sensitive, so LockOn changes nothing, while
// blanks around the line and a trailing CR do no harm.
TEST_F(SettingsFileTest, ValuesAreReadUnderTheirKeysRules) {
    struct Case {
        const char* line;
        // A plain function pointer is enough because the lambdas capture nothing; each picks the
        // one field its line should change. dayMinutes is a second key for dayLength, where 10
        // gives 0 and 12 is kept.
        int (*field)(const SettingsRecord&);
        int expected;
    } const cases[] = {
        {"zibbiLimit = 1000", [](const SettingsRecord& r) { return r.zibbiLimit; }, 100},
        {"zibbiLimit = 500", [](const SettingsRecord& r) { return r.zibbiLimit; }, 500},
        {"dayMinutes = 10", [](const SettingsRecord& r) { return r.dayLength; }, 0},
        {"dayMinutes = 12", [](const SettingsRecord& r) { return r.dayLength; }, 12},
        {"vr_turnMode = -4", [](const SettingsRecord& r) { return r.vr.turnMode; }, 0},
        {"vr_turnMode = 9", [](const SettingsRecord& r) { return r.vr.turnMode; }, 1},
        {"vr_quality = 7", [](const SettingsRecord& r) { return r.vr.quality; }, 1},
        {"vr_micUse = 3", [](const SettingsRecord& r) { return r.vr.micUse; }, 0},
        {"anisotropy = 3", [](const SettingsRecord& r) { return r.anisotropy; }, 0},
        {"naviHealthPct = 60", [](const SettingsRecord& r) { return r.naviHealthPct; }, 100},
        {"naviSpeedPct = 300", [](const SettingsRecord& r) { return r.naviSpeedPct; }, 300},
        {"tekiHealthPct = -1", [](const SettingsRecord& r) { return r.tekiHealthPct; }, -1},
        {"stickDeadZone = 400", [](const SettingsRecord& r) { return r.stickDeadZone; }, 127},
        {"fog = 7", [](const SettingsRecord& r) { return r.fog; }, 1},
        {"vsync = 0", [](const SettingsRecord& r) { return int(r.vsync); }, 0},
        {"  lockOn=2\r", [](const SettingsRecord& r) { return r.lockOn; }, 2},
        {"LockOn = 2", [](const SettingsRecord& r) { return r.lockOn; }, 0},
        {"key_3 = 600", [](const SettingsRecord& r) { return r.key[3]; }, 28},
        {"key_3 = 512", [](const SettingsRecord& r) { return r.key[3]; }, 28},
        {"key_3 = 513", [](const SettingsRecord& r) { return r.key[3]; }, 513},
        {"key2_24 = 62", [](const SettingsRecord& r) { return r.key2[24]; }, 62},
        {"gp_1 = 21", [](const SettingsRecord& r) { return r.gp[1]; }, -1},
        {"gp2_1 = 1011", [](const SettingsRecord& r) { return r.gp2[1]; }, 1011},
        {"hdModelsDisabled = 255", [](const SettingsRecord& r) { return r.hdModelsDisabled; }, 63},
        {"zibbiLimit = 99999999999999999999999999999", [](const SettingsRecord& r) { return r.zibbiLimit; }, 100},
        {"zibbiLimit = 12abc", [](const SettingsRecord& r) { return r.zibbiLimit; }, 100},
    };
    // A number must be whole to count: 12abc is not read as 12, and thirty digits do not overflow
    // into some other value, so both leave 100.
    for (const Case& c : cases) EXPECT_EQ(c.field(readText(c.line)), c.expected) << c.line;
}

TEST_F(SettingsFileTest, NumbersThatAreNotFiniteOrWholeKeepTheDefault) {
    // For renderScale a number out of range is refused like one that can't be read: 5 and 1e+06
    // keep 0.6666667 just as nan, inf and 1.5x do. 1e400 is too large for a double and is refused
    // too.
    struct Case {
        const char* line;
        float expected;
    } const cases[] = {
        {"renderScale = 5", 0.6666667f},    {"renderScale = 2", 2.0f},           {"renderScale = nan", 0.6666667f},
        {"renderScale = inf", 0.6666667f},  {"renderScale = abc", 0.6666667f},   {"renderScale = 1e+06", 0.6666667f},
        {"renderScale = 1.5x", 0.6666667f}, {"renderScale = 1e400", 0.6666667f},
    };
    for (const Case& c : cases) {
        SettingsReadReport report;
        EXPECT_FLOAT_EQ(readText(c.line, &report).renderScale, c.expected) << c.line;
    }
    SettingsReadReport report;
    // Unlike renderScale, mouseSensitivity takes the nearest limit, so 9 becomes 5. An infinite
    // value is not clamped that way: -inf keeps the default 1 and is counted as a bad line.
    EXPECT_FLOAT_EQ(readText("mouseSensitivity = 9").mouseSensitivity, 5.0f);
    EXPECT_FLOAT_EQ(readText("mouseSensitivity = -inf", &report).mouseSensitivity, 1.0f);
    EXPECT_EQ(report.badLines, 1);
}

TEST_F(SettingsFileTest, VectorsTextsAndRotations) {
    SettingsRecord r = readText("gyroBias = 0.5 1 2\n");
    EXPECT_FLOAT_EQ(r.gyroBias[2], 2.0f);
    r = readText("gyroBias = 0.5 1\n");
    EXPECT_FLOAT_EQ(r.gyroBias[0], 0.0f); // a three-number key with two: ignored
    // A rotation is scaled to length 1, so 0 0 2 0 becomes 0 0 1 0. Three numbers are not a
    // rotation, so the right hand keeps the default 0 0 0 1.
    r = readText("vr_handRotationL = 0 0 2 0\nvr_handRotationR = 0 0 2\n");
    EXPECT_FLOAT_EQ(r.vr.handRotationL[2], 1.0f);
    EXPECT_FLOAT_EQ(r.vr.handRotationR[3], 1.0f);
    // A rotation of length 0 can't be scaled, so the result is 0 0 0 1 and no division by zero
    // reaches the record.
    r = readText("vr_handRotationL = 0 0 0 0\n");
    EXPECT_FLOAT_EQ(r.vr.handRotationL[3], 1.0f);

    // An empty host keeps the default, and an overlong one is cut to 63 characters. Pack names and
    // the room key are refused whole instead.
    r = readText("speedrunLsHost = \n");
    EXPECT_STREQ(r.speedrunLsHost, "127.0.0.1");
    r = readText("speedrunLsHost = " + std::string(100, 'h') + "\n");
    EXPECT_EQ(std::string(r.speedrunLsHost), std::string(63, 'h'));

    // A null expectation means the value itself. A pack name must not contain .., a slash, a
    // backslash or a control character, and 64 characters are one too many.
    struct Pack {
        std::string value;
        const char* expected;
    } const packs[] = {
        {"Crisp", "Crisp"},
        {"a..b", ""},
        {"a/b", ""},
        {"a\\b", ""},
        {std::string(64, 'p'), ""},
        {std::string(63, 'p'), nullptr},
        {"tab\x01x", ""},
    };
    for (const Pack& p : packs) {
        r = readText("texturePack = " + p.value + "\n");
        EXPECT_EQ(std::string(r.texturePack), p.expected ? std::string(p.expected) : p.value) << p.value;
    }
}

// The friend link's room key: the built-in one until the player sets their
// own; a key longer than the field is refused whole, and the report of a
// refused line never shows the key.
TEST_F(SettingsFileTest, TheRoomKeyIsReadWholeAndNeverShown) {
    EXPECT_STREQ(loadDefaults().netRoomKey, "marigold7-starling-vexa");
    // An empty key is a valid value and replaces the default, unlike an empty host. 127 characters
    // fit; 128 are refused, and the built-in key stays.
    struct Case {
        std::string value;
        const char* expected; // null: the value itself
        int bad;
    } const cases[] = {
        {"our own room", nullptr, 0},
        {"", "", 0},
        {std::string(127, 'k'), nullptr, 0},
        {std::string(128, 'k'), "marigold7-starling-vexa", 1},
    };
    for (const Case& c : cases) {
        SettingsReadReport report;
        const SettingsRecord r = readText("netRoomKey = " + c.value + "\n", &report);
        EXPECT_EQ(std::string(r.netRoomKey), c.expected ? std::string(c.expected) : c.value) << c.value;
        EXPECT_EQ(report.badLines, c.bad) << c.value;
        if (c.bad) {
            EXPECT_EQ(report.firstBadText, "netRoomKey = (not shown)");
        }
    }
    // Through the load's own log line.
    tmp.write(kSettingsFileName, "netRoomKey = " + std::string(200, 's') + "\n");
    testing::internal::CaptureStdout();
    settings_load();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("\"netRoomKey = (not shown)\""), std::string::npos) << log;
    // The value is 200 times the same letter, so three in a row anywhere in the log would mean
    // that part of it was printed.
    EXPECT_EQ(log.find("sss"), std::string::npos) << log;
}

// A line that names the room key in a form the reader does not take is
// reported without anything that follows the key.
TEST_F(SettingsFileTest, ALineThatNamesTheRoomKeyInAnyFormNeverShowsItsValue) {
    // Hiding is wider than reading: the key's name counts in any letter case and anywhere in the
    // line, even inside another key's value. The long value has 133 characters, over the limit of
    // 127, so it is refused in the normal form. netRoom is a different, unknown key and is shown
    // in full.
    struct Case {
        const char* line;
        const char* shown;
    } const cases[] = {
        {"netRoomKey ;= hidden-words", "netRoomKey (in another form, not shown)"},
        {"netRoomKey: hidden-words", "netRoomKey (in another form, not shown)"},
        {"netRoomKey hidden-words", "netRoomKey (in another form, not shown)"},
        {"  NETROOMKEY = hidden-words", "netRoomKey (in another form, not shown)"},
        {"x netroomkey=hidden-words", "netRoomKey (in another form, not shown)"},
        {"hostName = a netRoomKey hidden-words", "netRoomKey (in another form, not shown)"},
        {"netRoomKey = "
         "hidden-words"
         "-and-more-than-the-field-holds-hidden-words-hidden-words-hidden-words-"
         "hidden-words-hidden-words-hidden-words-hidden-words",
         "netRoomKey = (not shown)"},
        {"netRoom = hidden-words", "netRoom = hidden-words"},
    };
    for (const Case& c : cases) {
        SettingsReadReport report;
        // The comment line in front puts the bad line second, which shows that lines are counted
        // from 1 and that comments count.
        readText(std::string("# first\n") + c.line + "\n", &report);
        EXPECT_EQ(report.badLines, 1) << c.line;
        EXPECT_EQ(report.firstBadLine, 2) << c.line;
        EXPECT_EQ(report.firstBadText, c.shown) << c.line;
    }
    // Through the load's own log line, which the game log and Copy the Log take.
    tmp.write(kSettingsFileName, "netRoomKey: hidden-words\n");
    testing::internal::CaptureStdout();
    settings_load();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("\"netRoomKey (in another form, not shown)\""), std::string::npos) << log;
    EXPECT_EQ(log.find("hidden"), std::string::npos) << log;
}

TEST_F(SettingsFileTest, TheWriterPutsEveryKeyInItsForm) {
    SettingsRecord r = loadDefaults();
    std::string text = settings_format(r);
    // The count includes comment lines. Adding or removing a key changes it, so it must be updated
    // along with the writer.
    EXPECT_EQ(countLines(text), 264);
    EXPECT_EQ(text.rfind("# Open Sapphel settings (F1 in-game to change)\n", 0), 0u);
    // The last 12 characters are this one line with its break, so nothing may be written after the
    // last key.
    EXPECT_EQ(text.substr(text.size() - 12), "gp2_24 = -1\n");
    EXPECT_EQ(lineOf(text, "texturePack"), "texturePack = ");
    EXPECT_EQ(lineOf(text, "netRoomKey"), "netRoomKey = marigold7-starling-vexa");
    // Numbers are written with six significant digits, so 0.6666667 loses its last one.
    EXPECT_EQ(lineOf(text, "renderScale"), "renderScale = 0.666667");
    EXPECT_EQ(lineOf(text, "vr_walkSpeed"), "vr_walkSpeed = 0.55");
    EXPECT_EQ(lineOf(text, "vr_snapAngleDeg"), "vr_snapAngleDeg = 30");
    EXPECT_EQ(lineOf(text, "language"), "language = en");
    EXPECT_EQ(lineOf(text, "vr_handRotationL"), "vr_handRotationL = 0 0 0 1");
    // The reader takes dayMinutes, but the writer does not put it out.
    EXPECT_EQ(lineOf(text, "dayMinutes"), "<missing>");

    // These values go into the record directly, past the reader. The writer must bring them into
    // range itself: 5 is written as 3, -4 as 0, and a quality of 7 as 1.
    r.vr.tabletopScale = 5.0f;
    r.vr.tabletopTilt = -4.0f;
    r.vr.quality = 7;
    r.vr.micUse = 3;
    r.vr.viewMode = 2;
    // Six significant digits turn a million into 1e+06, so the written form of a number may have
    // an exponent.
    r.refreshRate = 1000000.0;
    text = settings_format(r);
    EXPECT_EQ(lineOf(text, "vr_tabletopScale"), "vr_tabletopScale = 3");
    EXPECT_EQ(lineOf(text, "vr_tabletopTilt"), "vr_tabletopTilt = 0");
    EXPECT_EQ(lineOf(text, "vr_quality"), "vr_quality = 1");
    EXPECT_EQ(lineOf(text, "vr_micUse"), "vr_micUse = 0");
    EXPECT_EQ(lineOf(text, "vr_viewMode"), "vr_viewMode = 0");
    EXPECT_EQ(lineOf(text, "refreshRate"), "refreshRate = 1e+06");
    EXPECT_FLOAT_EQ(r.vr.tabletopScale, 5.0f); // the store keeps its value
}

TEST_F(SettingsFileTest, AWrittenFileReadsBackTheSameStore) {
    SettingsRecord r = loadDefaults();
    // Has more digits than the file keeps: it is written as 1.23457, about 0.000002 off, which is
    // inside the 0.00001 allowed below.
    r.gamma = 1.2345678f;
    r.naviSpeedPct = 300;
    r.key[4] = 520;
    r.gp[2] = 1003;
    r.z2Captain2 = 7;
    std::strcpy(r.texturePack, "Crisp");
    std::strcpy(r.netRoomKey, "our own room");
    r.vr.supersample = 1.75f;
    r.vr.handRotationR[0] = 0.6f;
    r.vr.handRotationR[3] = 0.8f;
    SettingsReadReport report;
    SettingsRecord back = readText(settings_format(r), &report);
    EXPECT_EQ(report.badLines, 0);
    EXPECT_NEAR(back.gamma, r.gamma, 1e-5f);
    back.gamma = r.gamma; // six digits cannot hold it
    EXPECT_EQ(settings_format(back), settings_format(r));
    // Compares bytes, which is stricter than a float comparison: scaling the rotation to length 1
    // on reading must not change a single bit of 0.6 and 0.8.
    EXPECT_EQ(std::memcmp(&back.vr.handRotationR, &r.vr.handRotationR, sizeof r.vr.handRotationR), 0);
}

TEST_F(SettingsFileTest, TheSaveReplacesTheFileThroughATemporaryOne) {
    settings_store.naviSpeedPct = 300;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(settings_save());
    const std::string first = zbtest::TempDir::read(tmp / kSettingsFileName);
    // The second save finds a file already there, so this covers replacing it as well as creating
    // it; the same store must give the same bytes.
    ASSERT_TRUE(settings_save());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(zbtest::TempDir::read(tmp / kSettingsFileName), first);
    EXPECT_NE(log.find("[PC Settings] Saved zibbet_settings.conf\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tmp / "zibbet_settings.conf.tmp"));
    EXPECT_EQ(lineOf(first, "naviSpeedPct"), "naviSpeedPct = 300");
}

TEST_F(SettingsFileTest, AReadOnlyFolderKeepsTheOldFileAndLeavesNoTemporary) {
    // Root is not held back by the folder's mode, so the save would succeed and the checks below
    // would fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    // The old file has to be in place before the folder loses its write permission. Mode 0555
    // still allows reading, but no new file can be created, so the temporary one can't be made.
    tmp.write(kSettingsFileName, "naviSpeedPct = 200\n");
    ::chmod(tmp.path().c_str(), 0555);
    testing::internal::CaptureStdout();
    const bool saved = settings_save();
    const std::string log = testing::internal::GetCapturedStdout();
    ::chmod(tmp.path().c_str(), 0755);
    // The folder is writable again before the first check, so a failed check does not leave a
    // read-only folder behind.
    EXPECT_FALSE(saved);
    EXPECT_NE(log.find("[PC Settings] Failed to write zibbet_settings.conf\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tmp / "zibbet_settings.conf.tmp"));
    EXPECT_EQ(zbtest::TempDir::read(tmp / kSettingsFileName), "naviSpeedPct = 200\n");
}

TEST_F(SettingsFileTest, AFailedRenameKeepsTheOldFileAndLeavesNoTemporary) {
    // A folder in the file's place: the rename fails for every user.
    tmp.write(std::string(kSettingsFileName) + "/keep", "x");
    // The temporary file can be written here and only the last step fails, so the save itself has
    // to remove it. This also runs as root, where the read-only test is skipped.
    testing::internal::CaptureStdout();
    const bool saved = settings_save();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(saved);
    EXPECT_NE(log.find("[PC Settings] Failed to write zibbet_settings.conf\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(tmp / "zibbet_settings.conf.tmp"));
    // The folder's content must survive too: a save may not clear the way by deleting what stands
    // under the file's name.
    EXPECT_EQ(zbtest::TempDir::read(tmp / kSettingsFileName / "keep"), "x");
}

TEST_F(SettingsFileTest, ADamagedFileGivesOneLineAndItsKeysDefaults) {
    // The damage comes after two good lines, which must still be taken. The byte-order mark is the
    // exception: it stands in front of the first key and must be skipped, or naviSpeedPct would
    // not be recognised; it is not counted as a bad line.
    struct Case {
        const char* name;
        std::string text;
        int bad;
    } const cases[] = {
        {"cut mid-line", "naviSpeedPct = 300\nfog = 0\nzibbiLim", 1},
        {"words", "naviSpeedPct = 300\nfog = 0\nzibbiLimit = many\nhello world\n", 2},
        {"nan", "naviSpeedPct = 300\nfog = 0\ngamma = nan\n", 1},
        {"30 digits", "naviSpeedPct = 300\nfog = 0\nzibbiLimit = 123456789012345678901234567890\n", 1},
        {"random bytes", std::string("naviSpeedPct = 300\nfog = 0\n") + "\x93\xff\x01=\x02\n", 1},
        {"byte-order mark", "\xEF\xBB\xBFnaviSpeedPct = 300\nfog = 0\n", 0},
    };
    // One store serves every round; settings_load puts it back to the defaults first, so the 300
    // of one case can't stand in for a missed read in the next.
    for (const Case& c : cases) {
        tmp.write(kSettingsFileName, c.text);
        testing::internal::CaptureStdout();
        settings_load();
        const std::string log = testing::internal::GetCapturedStdout();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(settings_store.naviSpeedPct, 300);
        EXPECT_EQ(settings_store.fog, 0);
        EXPECT_EQ(settings_store.zibbiLimit, 100);
        EXPECT_FLOAT_EQ(settings_store.gamma, 1.0f);
        const std::size_t at = log.find("line(s) not understood");
        // Checks both directions: the message must appear when lines were refused and must be
        // absent for the byte-order mark case.
        EXPECT_EQ(at != std::string::npos, c.bad > 0) << log;
        if (c.bad > 0) {
            EXPECT_NE(log.find(": " + std::to_string(c.bad) + " line(s)"), std::string::npos) << log;
            // The message text is 22 characters long, so the search starts just behind the first
            // hit. Two bad lines, as in the words case, still give one message with the count 2.
            EXPECT_EQ(log.find("not understood", at + 22), std::string::npos); // one line only
        }
        EXPECT_EQ(zbtest::TempDir::read(tmp / kSettingsFileName), c.text); // never rewritten by the read
    }
}

TEST_F(SettingsFileTest, TheLanguageComesFromTheSwitchOrTheFile) {
    // The switch wins over the file as soon as it is set, even when it is empty or unknown: "d"
    // gives 0, not the file's de. nl_NL is taken as nl, and an incomplete code in the file also
    // gives 0.
    struct Case {
        const char* env; // null: unset
        const char* file;
        int expected;
    } const cases[] = {
        {"nl_NL", "language = de\n", 5}, {"d", "language = de\n", 0},       {"", "language = de\n", 0},
        {nullptr, "language = de\n", 1}, {nullptr, "x\nlanguage = f\n", 0}, {nullptr, "", 0},
    };
    for (const Case& c : cases) {
        // The language found in the round before would otherwise be kept, and the new switch and
        // file would not be looked at.
        settings_forget_language();
        if (c.env)
            ::setenv("SAPPHEL_LANGUAGE", c.env, 1);
        else
            ::unsetenv("SAPPHEL_LANGUAGE");
        tmp.write(kSettingsFileName, c.file);
        EXPECT_EQ(settings_get_language(), c.expected) << (c.env ? c.env : "(unset)") << " " << c.file;
    }
    // A number outside the known languages falls back to 0.
    settings_set_language(9);
    EXPECT_EQ(settings_get_language(), 0);
    settings_set_language(3);
    // The call that sets the language takes no record, yet the written text carries es: the writer
    // takes this key from the language in force.
    EXPECT_EQ(lineOf(settings_format(settings_store), "language"), "language = es");
}
