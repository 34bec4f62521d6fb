// The launcher's entry in Steam's list of non-Steam games: the account it
// chooses, the entry it writes, the entries it must leave alone, and a list
// that stays as it was whenever anything goes wrong. Steam exists here only
// as a folder the test builds.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/steam/steam_shortcut.h"
#include "launcher/steam/vdf_binary.h"
#include "launcher/steam/vr_manifest.h"
#include "tests/support/temp_dir.h"
#include "tests/support/vdf_writer.h"

using namespace zibbet::launcher;
using zbtest::TempDir;
using zbtest::VdfWriter;
namespace fs = std::filesystem;

namespace {

// The expected app id, quoted Exe text and start folder below all derive from this path, so
// changing it means changing them too.
constexpr const char* kProgram = "/home/u/Games/Brim/ProjectBrimwater2";

// A Steam folder whose list of accounts names `account` as the one that
// signed in last, with that account's user folder.
struct SteamFolder {
    // The temporary folder must be declared before root, because members are initialised in
    // declaration order and root is read from it.
    TempDir tmp;
    fs::path root = tmp.path();

    // The folder name is the account's 64-bit id less 76561197960265728: 76561197960278073 gives
    // 12345. The path helpers below are fixed to that folder.
    explicit SteamFolder(const char* folder = "12345") {
        tmp.write("config/loginusers.vdf",
                  "\"users\"\n{\n\t\"76561197960278073\"\n\t{\n\t\t\"MostRecent\"\t\"1\"\n\t}\n}\n");
        fs::create_directories(root / "userdata" / folder / "config");
    }
    fs::path list() const { return root / "userdata/12345/config/shortcuts.vdf"; }
    // The suffix is appended to the whole file name, so the copy and the new file sit beside the
    // list in the same folder.
    fs::path backup() const { return list().string() + std::string(kSteamBackupSuffix); }
    fs::path fresh() const { return list().string() + std::string(kSteamNewSuffix); }
    void writeList(const std::string& bytes) const { tmp.write("userdata/12345/config/shortcuts.vdf", bytes); }
    std::string readList() const { return TempDir::read(list()); }
};

SteamShortcut brim() { return SteamShortcut{"Project Brimwater 2", kProgram, "", true}; }

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a parse error
// the test goes on with whatever entries were filled in, so callers check sizes before indexing
// where it matters.
std::vector<BinaryVdfEntry> parsed(const std::string& bytes) {
    std::vector<BinaryVdfEntry> entries;
    std::string error;
    EXPECT_TRUE(parseBinaryVdf(bytes, entries, error)) << error;
    return entries;
}

// The default program differs from the one brim() adds, so such a list never counts as already
// holding it. The last two ends close "shortcuts" and the file.
std::string listWithGames(std::initializer_list<const char*> names, const char* exe = "\"/other\"") {
    VdfWriter w;
    w.mapStart("shortcuts");
    for (const char* n : names) w.mapStart(n).text("AppName", "Other").text("Exe", exe).end();
    return w.end().end().str();
}

// A larger number makes the file older; 0 is the present moment.
void setTime(const fs::path& p, int secondsAgo) {
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
}

} // namespace

TEST(SteamEntry, AMissingListGetsTheWholeEntryAndNoBackup) {
    SteamFolder steam;
    SteamAddResult r = addToSteamShortcuts(steam.root, false, brim());
    ASSERT_EQ(r.status, SteamAddStatus::Added) << r.error;
    EXPECT_EQ(r.shortcutsFile, steam.list());
    // There was no earlier list to keep, so no backup may appear, and the temporary new file must
    // be gone once it has become the list.
    EXPECT_FALSE(fs::exists(steam.backup()));
    EXPECT_FALSE(fs::exists(steam.fresh()));
    const std::string bytes = steam.readList();
    // Four maps close in a row, one 0x08 byte each: the empty "tags", the game, "shortcuts" and
    // the file. A missing one would leave the list cut short.
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\x08'));
    auto top = parsed(bytes);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].name, "shortcuts");
    ASSERT_EQ(top[0].children.size(), 1u);
    const BinaryVdfEntry& game = top[0].children[0];
    EXPECT_EQ(game.name, "0");
    // Names are compared position by position, and the checks below pick fields by index: 0 is the
    // app id, 10 is OpenVR and 17 is the tags map.
    const std::vector<std::string> names = {"appid",
                                            "AppName",
                                            "Exe",
                                            "StartDir",
                                            "icon",
                                            "ShortcutPath",
                                            "LaunchOptions",
                                            "IsHidden",
                                            "AllowDesktopConfig",
                                            "AllowOverlay",
                                            "OpenVR",
                                            "Devkit",
                                            "DevkitGameID",
                                            "DevkitOverrideAppID",
                                            "LastPlayTime",
                                            "FlatpakAppID",
                                            "sortas",
                                            "tags"};
    ASSERT_EQ(game.children.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(game.children[i].name, names[i]);
    // The id has its top bit set, so it would be negative as a signed 32-bit number; the cast
    // compares the bits as unsigned.
    EXPECT_EQ(uint32_t(game.children[0].number), 0xB73DF037u);
    // Exe is stored with quotes around it, while StartDir has none and ends in a slash.
    EXPECT_EQ(game.children[2].text, "\"/home/u/Games/Brim/ProjectBrimwater2\"");
    EXPECT_EQ(game.children[3].text, "/home/u/Games/Brim/");
    EXPECT_EQ(game.children[10].number, 1);
    EXPECT_EQ(game.children[17].type, kVdfMap);
    // Adding again finds it.
    r = addToSteamShortcuts(steam.root, false, brim());
    // The second call has to recognise the entry that the first one wrote, quotes included, and
    // report its name and VR mark instead of adding a duplicate.
    EXPECT_EQ(r.status, SteamAddStatus::AlreadyThere);
    EXPECT_EQ(r.existingName, "Project Brimwater 2");
    EXPECT_TRUE(r.existingOpenVr);
}

TEST(SteamEntry, TheAppIdAndTheWindowsForms) {
    // The id is computed from the quoted program text together with the name, and must match the
    // one written to the list in the test above.
    EXPECT_EQ(steamShortcutAppId("\"/home/u/Games/Brim/ProjectBrimwater2\"", "Project Brimwater 2"), 0xB73DF037u);
    EXPECT_EQ(quotedWindowsPath("C:/Games/Brim/ProjectBrimwater2.exe"), "\"C:\\Games\\Brim\\ProjectBrimwater2.exe\"");
    EXPECT_EQ(steamStartDir("C:/Games/Brim/ProjectBrimwater2.exe"), "C:\\Games\\Brim\\");
    // A bare file name has no folder part, so only the separator is left: a backslash in the
    // Windows form, a slash in the text form.
    EXPECT_EQ(steamStartDir("x.exe"), "\\");
    EXPECT_EQ(steamStartDirText("x"), "/");
    // Blanks, tabs and the surrounding quotes do not count when two programs are compared, so both
    // spellings give one key.
    EXPECT_EQ(shortcutExeKey("  \"/a/b\"\t"), shortcutExeKey("/a/b"));
    EXPECT_NE(shortcutExeKey("/a/B"), shortcutExeKey("/a/b")); // Linux names keep their case
}

// An existing file of zero bytes differs from a missing one: the entry is added in both cases, but
// here there is a file to keep, so a backup of zero bytes must exist.
TEST(SteamEntry, AnEmptyListIsKeptAsAnEmptyBackup) {
    SteamFolder steam;
    steam.writeList("");
    ASSERT_EQ(addToSteamShortcuts(steam.root, false, brim()).status, SteamAddStatus::Added);
    ASSERT_TRUE(fs::exists(steam.backup()));
    EXPECT_EQ(fs::file_size(steam.backup()), 0u);
}

TEST(SteamEntry, OtherEntriesKeepTheirBytesAndTheIndexFollowsTheHighest) {
    SteamFolder steam;
    // The list mixes value types the launcher does not write itself with another top-level map
    // ahead of "shortcuts", to show that all of it survives an addition.
    const std::string old = VdfWriter()
                                .mapStart("before")
                                .sized(0x07, "u", "12345678")
                                .end()
                                .mapStart("shortcuts")
                                .mapStart("0")
                                .text("Exe", "\"/a\"")
                                .sized(0x03, "f", "abcd")
                                .end()
                                .mapStart("1")
                                .sized(0x0A, "i", "abcdefgh")
                                .end()
                                .mapStart("x9")
                                .end()
                                .mapStart("7")
                                .sized(0x06, "c", "rgba")
                                .sized(0x04, "p", "ptr!")
                                .end()
                                .end()
                                .end()
                                .str();
    steam.writeList(old);
    ASSERT_EQ(addToSteamShortcuts(steam.root, false, brim()).status, SteamAddStatus::Added);
    EXPECT_EQ(TempDir::read(steam.backup()), old);
    const std::string now = steam.readList();
    auto top = parsed(now);
    ASSERT_EQ(top[1].children.size(), 5u);
    // The entries are "0", "1", "x9" and "7". The new index is one above the highest number, 7 + 1
    // = 8; counting entries would give 4, and "x9" is not a number.
    EXPECT_EQ(top[1].children[4].name, "8");
    // Everything before the new entry is the old list's bytes.
    const size_t keep = old.size() - 2; // up to the ends of "shortcuts" and the file
    // The new entry goes in just before the two closing bytes, so the old bytes are a plain prefix
    // of the new file.
    EXPECT_EQ(now.substr(0, keep), old.substr(0, keep));
}

TEST(SteamEntry, TheSameProgramWrittenOtherwiseIsFoundAndNothingIsWritten) {
    // The same program bare, quoted between blanks, and with a tab and a doubled slash: each has
    // to match without being rewritten.
    for (const char* exe :
         {kProgram, "  \"/home/u/Games/Brim/ProjectBrimwater2\" ", "\t/home/u/Games/Brim//ProjectBrimwater2"}) {
        SteamFolder steam;
        const std::string old = listWithGames({"0"}, exe);
        steam.writeList(old);
        // The search comes before the check for a running Steam, so an entry that is already there
        // is reported as such either way.
        for (bool running : {false, true}) {
            SteamAddResult r = addToSteamShortcuts(steam.root, running, brim());
            EXPECT_EQ(r.status, SteamAddStatus::AlreadyThere) << exe;
            EXPECT_EQ(r.existingName, "Other");
            EXPECT_FALSE(r.existingOpenVr);
        }
        EXPECT_EQ(steam.readList(), old);
        EXPECT_FALSE(fs::exists(steam.backup()));
    }
}

TEST(SteamEntry, ARunningSteamTouchesNoFile) {
    SteamFolder steam;
    const std::string old = listWithGames({"0"});
    steam.writeList(old);
    // Taken after the test's own list is written, so any file the call adds or removes shows up as
    // a difference.
    const auto before = zbtest::listTree(steam.root);
    // The list holds only another program, so the search finds nothing and the running Steam
    // decides the result.
    EXPECT_EQ(addToSteamShortcuts(steam.root, true, brim()).status, SteamAddStatus::SteamRunning);
    EXPECT_EQ(zbtest::listTree(steam.root), before);
    EXPECT_EQ(steam.readList(), old);
}

TEST(SteamEntry, RefusalsLeaveTheListAsItWas) {
    SteamFolder steam;
    // The type byte 0x05 is one the parser does not know. Its length cannot be relied on, so the
    // whole list is refused rather than partly copied.
    const std::string refused = VdfWriter().mapStart("shortcuts").sized(0x05, "w", "ab").end().end().str();
    steam.writeList(refused);
    SteamAddResult r = addToSteamShortcuts(steam.root, false, brim());
    EXPECT_EQ(r.status, SteamAddStatus::Failed);
    EXPECT_EQ(r.error,
              "Steam's list of non-Steam games is in a form this launcher doesn't know (an unknown value "
              "type (0x05))");
    EXPECT_EQ(steam.readList(), refused);

    const std::string old = listWithGames({"0"});
    steam.writeList(old);
    fs::create_directories(steam.fresh()); // the new file cannot be opened, for root too
    r = addToSteamShortcuts(steam.root, false, brim());
    EXPECT_EQ(r.status, SteamAddStatus::Failed);
    EXPECT_EQ(r.error, "could not write " + steam.fresh().string());
    EXPECT_EQ(steam.readList(), old);
    // The blocking folder has to go, or the next attempt would stop at opening the new file and
    // never reach the rename.
    fs::remove(steam.fresh());

    // Stands in for the last step, the rename over the list, and makes it fail after the backup
    // and the new file have been written.
    setSteamRenameForTest([](const fs::path&, const fs::path&, std::error_code& ec) {
        ec = std::make_error_code(std::errc::read_only_file_system);
    });
    r = addToSteamShortcuts(steam.root, false, brim());
    // The replacement is global to the process, so it is taken back before any check; otherwise
    // later additions would fail too.
    setSteamRenameForTest(nullptr);
    EXPECT_EQ(r.status, SteamAddStatus::Failed);
    // A search from position 0 that returns 0 means "starts with"; the system's own wording after
    // the bracket is left open.
    EXPECT_EQ(r.error.rfind("could not replace Steam's list (", 0), 0u) << r.error;
    EXPECT_EQ(steam.readList(), old);
    EXPECT_FALSE(fs::exists(steam.fresh()));
    // The backup is made before the rename, so it stays after a failure, while the unfinished new
    // file is removed.
    EXPECT_EQ(TempDir::read(steam.backup()), old);

    fs::remove(steam.backup());
    // The folder is given content so that it cannot be mistaken for a backup that may be
    // overwritten. Without a copy the list must not be changed.
    fs::create_directories(fs::path(steam.backup()) / "x"); // a copy cannot replace a folder
    r = addToSteamShortcuts(steam.root, false, brim());
    EXPECT_EQ(r.error.rfind("could not keep a copy of Steam's list (", 0), 0u) << r.error;
    EXPECT_EQ(steam.readList(), old);

    EXPECT_EQ(addToSteamShortcuts("", false, brim()).status, SteamAddStatus::NoSteamFolder);
    // An existing path is not enough: the list is a file, and the Steam folder has to be a folder.
    EXPECT_EQ(addToSteamShortcuts(steam.list(), false, brim()).status, SteamAddStatus::NoSteamFolder);
}

TEST(SteamAccount, WhichAccountsListIsChanged) {
    std::string error;
    fs::path file;
    {
        SteamFolder steam;
        ASSERT_TRUE(findSteamShortcutsFile(steam.root, file, error));
        EXPECT_EQ(file, steam.list());
    }
    {
        // The marked account has no folder: the next marked one, then the scan.
        TempDir tmp;
        // The ids end in folders 1 and 2, and only 2 exists. Its mark is spelled "mostrecent", so
        // the key has to be matched without regard to case.
        tmp.write("config/loginusers.vdf",
                  "\"users\" { \"76561197960265729\" { \"MostRecent\" \"1\" }"
                  " \"76561197960265730\" { \"mostrecent\" \"1\" } }");
        fs::create_directories(tmp / "userdata/2");
        ASSERT_TRUE(findSteamShortcutsFile(tmp.path(), file, error));
        EXPECT_EQ(file, tmp / "userdata/2/config/shortcuts.vdf");
    }
    {
        // Without a list of accounts the newest localconfig.vdf wins; "0" never.
        TempDir tmp;
        for (const char* name : {"0", "11", "22", "33"}) fs::create_directories(tmp / "userdata" / name / "config");
        tmp.write("userdata/11/config/localconfig.vdf", "");
        tmp.write("userdata/22/config/localconfig.vdf", "");
        // Times are set after all files exist, since creating files would renew them. Account 22
        // at 10 seconds beats 11 at 100; 33 has only its folder's time, and "0" is newest of all
        // yet must lose.
        setTime(tmp / "userdata/11/config/localconfig.vdf", 100);
        setTime(tmp / "userdata/22/config/localconfig.vdf", 10);
        setTime(tmp / "userdata/33", 1000);
        setTime(tmp / "userdata/0", 0);
        ASSERT_TRUE(findSteamShortcutsFile(tmp.path(), file, error));
        EXPECT_EQ(file, tmp / "userdata/22/config/shortcuts.vdf");
    }
    {
        // A key beyond 64 bits would clamp to a made-up folder; a "0" mark
        // does not count: the next account marked "1" is chosen.
        TempDir tmp;
        tmp.write("config/loginusers.vdf",
                  "\"users\" { \"765611979602657289999999\" { \"MostRecent\" \"1\" } "
                  "\"76561197960278073\" { \"MostRecent\" \"0\" } "
                  "\"76561197960265730\" { \"MostRecent\" \"1\" } }");
        // The first folder is what a clamped key would lead to: 18446744073709551615 less
        // 76561197960265728. It and 12345 exist so that a wrong choice would succeed and be
        // noticed.
        for (const char* name : {"18370182875749285887", "12345", "2"}) fs::create_directories(tmp / "userdata" / name);
        ASSERT_TRUE(findSteamShortcutsFile(tmp.path(), file, error));
        EXPECT_EQ(file, tmp / "userdata/2/config/shortcuts.vdf");
    }
    {
        TempDir tmp;
        // Folder "0" is not an account, so a userdata folder holding nothing else counts as having
        // none.
        fs::create_directories(tmp / "userdata/0");
        EXPECT_FALSE(findSteamShortcutsFile(tmp.path(), file, error));
        EXPECT_EQ(error,
                  "Steam has no account on this computer yet. Start Steam and sign in once, close it, then "
                  "press Add to Steam again.");
        // The lookup's message has to reach the caller of the full addition unchanged, under a
        // status of its own.
        SteamAddResult r = addToSteamShortcuts(tmp.path(), false, brim());
        EXPECT_EQ(r.status, SteamAddStatus::NoAccount);
        EXPECT_EQ(r.error, error);
    }
}

TEST(SteamManifest, TheNameAnywhereInAnyCase) {
    TempDir tmp;
    // Without a settings file the answer is no, not an error.
    EXPECT_FALSE(isVrManifestRegistered(tmp.path()));
    // The file is searched as text, not read as JSON: the name counts under any key, inside a
    // longer word and in any case. Without its "2" it is a different name.
    const struct {
        const char* text;
        bool found;
    } cases[] = {
        {"", false},
        {"{\"manifest_paths\":[\"/g/Brimwater2.VRManifest\"]}", true},
        {"{\"other\":\"xbrimwater2.vrmanifests\"}", true},
        {"{\"manifest_paths\":[\"/g/brimwater.vrmanifest\"]}", false},
    };
    for (const auto& c : cases) {
        tmp.write("config/appconfig.json", c.text);
        EXPECT_EQ(isVrManifestRegistered(tmp.path()), c.found) << c.text;
    }
}
