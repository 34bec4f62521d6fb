/*
 * Checks how the launcher remembers where the game is installed and how it compares what it finds.
 * writeInstallationFile stores one folder in installation.txt by way of a .part file, and
 * readInstallationFile returns that folder or an empty path. The remembered folder is then the
 * first entry for installationCandidates, which drops repeated places. Path comparison, file
 * comparison and the reading of a version from program output are tested on their own. Calls whose
 * output or working directory matters run in a forked child.
 */
#include <gtest/gtest.h>

#include "launcher/install/installation_record.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// Heads each file the launcher writes; the tests compare the whole file, so these lines must match
// it to the byte.
const std::string kComments =
    "# Project Brimwater 2: the folder the launcher last installed, updated or opened the game in.\n"
    "# The launcher of a download opens the installation there (offering first to update it when the\n"
    "# download differs). Without this file it looks in the usual install folder only.\n";

} // namespace

TEST_F(TempDirTest, InstallationFileWrittenAndReadBack) {
    // The data folder does not exist yet, so the write has to create it, parents included.
    fs::path data = tmp / "data/ProjectBrimwater2";
    fs::path folder = tmp / "Games/Project Brimwater 2";
    // A "." step, a doubled separator and a trailing separator are normalised away.
    ASSERT_TRUE(writeInstallationFile(data, tmp.path().string() + "/Games/./x/..//Project Brimwater 2/"));
    EXPECT_EQ(TempDir::read(data / "installation.txt"), kComments + folder.string() + "\n");
    EXPECT_FALSE(fs::exists(data / "installation.txt.part"));
    EXPECT_EQ(readInstallationFile(data), folder);

    // A relative folder is remembered as an absolute one.
    ChildOptions inTmp;
    // The relative path is resolved against the working directory. Only the child's is changed,
    // and the parent then reads the file the child wrote.
    inTmp.cwd = tmp.path().string();
    auto r = run_forked([&] { return writeInstallationFile(data, "Games/Zib") ? 0 : 1; }, inTmp);
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(readInstallationFile(data), tmp / "Games/Zib");
}

TEST_F(TempDirTest, InstallationFileEditedByHand) {
    struct Case {
        std::string text;
        std::string want;
    };
    // The first line that is neither blank nor a comment after trimming decides alone. In the
    // first row the byte order mark goes, the comment and two blank lines are passed over, and "
    // /srv/Games/Zib \r" is trimmed to the folder.
    const Case cases[] = {
        {"\xEF\xBB\xBF# a comment\n\n  \n  /srv/Games/Zib \r\n", "/srv/Games/Zib"},
        {"# Windows line ends\r\n/srv/Zib\r\n", "/srv/Zib"},
        {"/srv/first\n/srv/second\n", "/srv/first"},
        {"/srv/no line end", "/srv/no line end"},
        {"Games\n/srv/Games/Zib\n", ""}, // a relative first line: nothing, later lines unread
        {"C:\\Games\\Zib\n", ""},        // not absolute here
        {"# comments\n# only\n", ""},
        {"", ""},
        {"\xEF\xBB\xBF", ""},
        {"  #/srv/commented\n/srv/x\n", "/srv/x"},
        {"\xEF\xBB\xBF/srv/bom\n", "/srv/bom"},
    };
    for (const auto& c : cases) {
        tmp.write("data/installation.txt", c.text);
        EXPECT_EQ(readInstallationFile(tmp / "data"), fs::path(c.want)) << c.text;
    }
    EXPECT_EQ(readInstallationFile(tmp / "no data"), fs::path{});
    EXPECT_EQ(readInstallationFile({}), fs::path{});
    // The temporary file of an interrupted write is not read.
    tmp.write("part/installation.txt.part", "/srv/half\n");
    EXPECT_EQ(readInstallationFile(tmp / "part"), fs::path{});
}

TEST_F(TempDirTest, InstallationFileNotUtf8IsNoFolderWithOneLine) {
    // 0xFC never occurs in valid UTF-8. The literal ends right after it because "b" and "e" are
    // hex digits and would be taken into the escape.
    tmp.write("data/installation.txt",
              "# comment\n/home/zib/Spiele/\xFC"
              "ber\n/srv/never\n");
    // Runs in a child so that the printed message can be captured and compared. The valid line
    // after the bad one must not be used instead.
    auto r = run_forked([&] { return readInstallationFile(tmp / "data").empty() ? 0 : 1; });
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(r.out, "installation: installation.txt in " + (tmp / "data").string() +
                         " is not UTF-8 text; no installation is remembered\n");
    EXPECT_EQ(r.err, "");
    // Such a folder is not written either: the file would not read back.
    EXPECT_FALSE(writeInstallationFile(tmp / "data2",
                                       "/home/zib/Spiele/\xFC"
                                       "ber"));
    EXPECT_FALSE(fs::exists(tmp / "data2/installation.txt"));
}

TEST_F(TempDirTest, InstallationFileFailedWriteKeepsTheOldFile) {
    // Both arguments are required: an empty data folder and an empty install folder each make the
    // write fail.
    EXPECT_FALSE(writeInstallationFile({}, "/srv/x"));
    EXPECT_FALSE(writeInstallationFile(tmp / "data", {}));
    // installation.txt taken by a folder: the move fails, the temporary file goes.
    fs::create_directories(tmp / "data/installation.txt/inside");
    EXPECT_FALSE(writeInstallationFile(tmp / "data", "/srv/x"));
    EXPECT_FALSE(fs::exists(tmp / "data/installation.txt.part"));
    EXPECT_TRUE(fs::is_directory(tmp / "data/installation.txt/inside"));
    // A data folder that cannot be made.
    tmp.write("blocked", "a file");
    // "blocked" is a plain file, so no folder can be created below it.
    EXPECT_FALSE(writeInstallationFile(tmp / "blocked/data", "/srv/x"));
    // The old file stays when the new one cannot even be started.
    ASSERT_TRUE(writeInstallationFile(tmp / "kept", "/srv/old"));
    // A folder that is not empty stands where the temporary file would go, so it can neither be
    // opened for writing nor simply removed. installation.txt must not have been touched by then.
    fs::create_directories(tmp / "kept/installation.txt.part/busy");
    EXPECT_FALSE(writeInstallationFile(tmp / "kept", "/srv/new"));
    EXPECT_EQ(readInstallationFile(tmp / "kept"), fs::path("/srv/old"));
    // A second write replaces the first whole.
    ASSERT_TRUE(writeInstallationFile(tmp / "ok", "/srv/a/long/folder/name"));
    // The second path is shorter than the first, so leftover bytes of the old content would show
    // in the comparison below.
    ASSERT_TRUE(writeInstallationFile(tmp / "ok", "/srv/b"));
    EXPECT_EQ(TempDir::read(tmp / "ok/installation.txt"), kComments + "/srv/b\n");
}

TEST_F(TempDirTest, SamePathAndCandidates) {
    const std::string t = tmp.path().string();
    EXPECT_TRUE(samePath(t + "/Games/Zib", t + "/Games/./Zib/")); // neither exists
    EXPECT_TRUE(samePath(t + "/Games//x/../Zib", t + "/Games/Zib"));
    EXPECT_FALSE(samePath(t + "/Games/Zib", t + "/games/zib")); // Linux names keep their case
    // An empty path matches nothing, on either side.
    EXPECT_FALSE(samePath({}, t));
    EXPECT_FALSE(samePath(t, {}));
    fs::create_directories(tmp / "real");
    // The two names differ as text, so this match needs the link to be resolved on disk, unlike
    // the pairs above that do not exist.
    fs::create_directory_symlink(tmp / "real", tmp / "link");
    EXPECT_TRUE(samePath(tmp / "link", tmp / "real"));
    // The root keeps its slash, while trailing slashes are cut from any longer path.
    EXPECT_EQ(pathKey("/"), "/");
    EXPECT_EQ(pathKey("/srv/x///"), "/srv/x");

    const fs::path self = tmp / "download", def = tmp / "default", remembered = tmp / "remembered";
    using List = std::vector<fs::path>;
    // The order matters: the remembered folder comes before the default one.
    EXPECT_EQ(installationCandidates(remembered, def, self), (List{remembered, def}));
    // Both name the same place, so one entry is left, in the remembered spelling. The trailing
    // slash counts here, since fs::path equality tells "default/" from "default".
    EXPECT_EQ(installationCandidates(t + "/default/", def, self), (List{t + "/default/"}));
    // The launcher's own folder is never a candidate, even when it is the remembered one.
    EXPECT_EQ(installationCandidates(self, def, self), (List{def}));
    EXPECT_EQ(installationCandidates({}, {}, self), List{});
    EXPECT_EQ(installationCandidates({}, def, {}), (List{def}));
}

TEST_F(TempDirTest, SameFileContents) {
    // 131089 bytes: two blocks of 65536 and 17 more, so a comparison that reads in such blocks
    // also meets a short last one.
    std::string big(65536 * 2 + 17, 'z');
    fs::path a = tmp.write("a/zibbet2_pc", big);
    fs::path b = tmp.write("b/zibbet2_pc", big);
    EXPECT_TRUE(sameFileContents(a, b));
    big.back() = 'y';
    fs::path c = tmp.write("c/zibbet2_pc", big);
    EXPECT_FALSE(sameFileContents(a, c)); // only the last byte differs
    std::string early = big;
    early[3] = 'q';
    // `early` was copied after the last byte of `big` had changed, so that byte is put back; now
    // only byte 3 differs from file a.
    early.back() = 'z';
    EXPECT_FALSE(sameFileContents(a, tmp.write("d/zibbet2_pc", early)));
    // One byte shorter than the others, so the sizes already differ.
    EXPECT_FALSE(sameFileContents(a, tmp.write("e/zibbet2_pc", big.substr(1))));
    EXPECT_TRUE(sameFileContents(a, a));
    EXPECT_FALSE(sameFileContents(tmp / "a", tmp / "b")); // folders
    EXPECT_FALSE(sameFileContents(a, tmp / "missing"));
    EXPECT_TRUE(sameFileContents(tmp.write("empty1", ""), tmp.write("empty2", "")));
}

TEST(LauncherVersion, FromVersionOutput) {
    struct Case {
        std::string text;
        std::string want;
    };
    // The version must follow "Project Brimwater 2 " directly, start with a digit and contain a
    // dot. So "12" and ".5" give nothing, "1.2." loses its last dot, and in "Project Brimwater
    // 20.1" the blank after the 2 is absent. The name need not stand on the first line.
    const Case cases[] = {
        {"Project Brimwater 2 0.1.0 preview (Open Sapphel 1.0.4 base)\n", "0.1.0"},
        {"Project Brimwater 2 1.2.3 (build)", "1.2.3"},
        {"Project Brimwater 2 1.2.", "1.2"},
        {"Project Brimwater 2 12", ""},
        {"Project Brimwater 2 .5", ""},
        {"Project Brimwater 20.1", ""},
        {"noise\nProject Brimwater 2 2.0.10\n", "2.0.10"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(parseLauncherVersion(c.text), c.want) << c.text;
}
