// Copying a download's programs into an installation.
#include <gtest/gtest.h>

#include <chrono>

#include "launcher/ui/download_programs.h"
#include "pc_port/platform/process.h"
#include "tests/launcher/launcher_env.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

class ProgramsTest : public TempDirTest {
protected:
    // tmp belongs to the base class, which is constructed before these members, so it can be used
    // here. Only the download is written; `inst` is just a path until a test or an installation
    // creates it.
    fs::path dl = writeDownload(tmp, "dl");
    fs::path inst = tmp / "inst";
    std::string error;

    // The first line of the marker is the disc's id, and the game program that fits the
    // installation is chosen by it.
    void markInstalled(const std::string& id) {
        tmp.write("inst/assets/.zibbet2-assets", id + "\nrevision=0\ninstalled_by=Project Brimwater 2 0.1.0\n");
    }
};

} // namespace

TEST_F(ProgramsTest, AFreshInstallationGetsEveryProgramAndFolder) {
    markInstalled("KRWE5Q");
    tmp.write("dl/GUIDE.md", "guide");
    tmp.write("dl/CHANGES.txt", "changes");
    tmp.write("dl/notes.txt", "not shipped"); // not one of the documentation files
    ASSERT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
    // The full list also shows what must be missing: notes.txt, and any .old copy, since there was
    // nothing to replace.
    EXPECT_EQ(listTree(inst),
              (std::vector<std::string>{"CHANGES.txt", "GUIDE.md", "ProjectBrimwater2", "README.txt", "assets/",
                                        "assets/.zibbet2-assets", "libopenvr_api.so", "licenses/", "licenses/SDL2.txt",
                                        "vr/", "vr/actions.json", "vr/brimwater2.vrmanifest", "zibbet2_pc"}));
    EXPECT_EQ(TempDir::read(inst / "zibbet2_pc"), TempDir::read(dl / "zibbet2_pc"));
    EXPECT_TRUE(fs::status(inst / "zibbet2_pc").permissions() == fs::status(dl / "zibbet2_pc").permissions());
}

TEST_F(ProgramsTest, AnUpdateKeepsOneOldCopyAndWhatOnlyTheInstallationHas) {
    markInstalled("KRWE5Q");
    ASSERT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
    tmp.write("inst/vr/local-only.json", "mine");
    tmp.write("inst/assets/user/save.dat", "save");
    // The launcher goes from the first one to "launcher 2" and then "launcher 3". The second
    // update overwrites the .old copy of the first, so "launcher 2" is the one kept.
    tmp.write("dl/ProjectBrimwater2", "launcher 2");
    ASSERT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
    tmp.write("dl/ProjectBrimwater2", "launcher 3");
    ASSERT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
    EXPECT_EQ(TempDir::read(inst / "ProjectBrimwater2"), "launcher 3");
    EXPECT_EQ(TempDir::read(inst / "ProjectBrimwater2.old"), "launcher 2");
    // The game and the library did not change: no old copy of either.
    EXPECT_FALSE(fs::exists(inst / "zibbet2_pc.old"));
    EXPECT_FALSE(fs::exists(inst / "libopenvr_api.so.old"));
    EXPECT_EQ(TempDir::read(inst / "vr/local-only.json"), "mine");
    EXPECT_EQ(TempDir::read(inst / "assets/user/save.dat"), "save");
}

// Installing the same download again writes nothing: every file keeps its
// time, and no ".old" copy appears. A program whose bytes or permissions
// differ is copied again (and only that one gets an old copy).
TEST_F(ProgramsTest, TheSameDownloadAgainChangesNothing) {
    markInstalled("KRWE5Q");
    // This list is merged with the installed one and not simply copied, so it is included to show
    // that an unchanged merge is not written either.
    tmp.write("dl/vr/programs.list", "a\n");
    ASSERT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
    const std::vector<std::string> before = listTree(inst);
    // A year back, because a file rewritten right away could get nearly the same time as before;
    // against this date a write stands out clearly.
    const auto longAgo = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (const auto& entry : fs::recursive_directory_iterator(inst))
        if (entry.is_regular_file()) fs::last_write_time(entry.path(), longAgo);
    ASSERT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
    EXPECT_EQ(listTree(inst), before);
    for (const auto& entry : fs::recursive_directory_iterator(inst)) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(fs::last_write_time(entry.path()), longAgo) << entry.path();
        }
    }

    const fs::perms perms = fs::status(inst / "libopenvr_api.so").permissions();
    // The exclusive or flips the owner's execute bit whichever way it stands. The bytes stay
    // equal, so the permissions are the only reason to copy the file again.
    fs::permissions(inst / "libopenvr_api.so", perms ^ fs::perms::owner_exec, fs::perm_options::replace);
    ASSERT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
    EXPECT_EQ(fs::status(inst / "libopenvr_api.so").permissions(), fs::status(dl / "libopenvr_api.so").permissions());
    EXPECT_TRUE(fs::exists(inst / "libopenvr_api.so.old"));
    EXPECT_FALSE(fs::exists(inst / "zibbet2_pc.old"));
    EXPECT_FALSE(fs::exists(inst / "ProjectBrimwater2.old"));
}

TEST_F(ProgramsTest, TheEuropeanDiscTakesItsOwnProgram) {
    markInstalled("KRWP5Q");
    // The download has only the USA game, so it is refused before a single program is copied, as
    // the listing shows. Once zibbet2_pc-pal is there, it is installed under the plain name
    // zibbet2_pc.
    EXPECT_FALSE(installDownloadPrograms(dl, inst, error));
    EXPECT_EQ(error,
              "This is the European Zibbet 2 (KRWP5Q). This Project Brimwater 2 download (0.1.0) has the "
              "game for Zibbet 2 USA (KRWE5Q) only, so it can't install this copy.");
    EXPECT_EQ(listTree(inst), (std::vector<std::string>{"assets/", "assets/.zibbet2-assets"}));
    tmp.write("dl/zibbet2_pc-pal", "pal game");
    ASSERT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
    EXPECT_EQ(TempDir::read(inst / "zibbet2_pc"), "pal game");
}

TEST_F(ProgramsTest, AnIncompleteDownloadChangesNothing) {
    struct Case {
        const char* missing;
        std::string sentence;
    };
    const std::vector<Case> cases = {
        {"zibbet2_pc",
         "This download is incomplete: zibbet2_pc is missing. Download Project Brimwater 2 again from "
         "projectbrimwater.example."},
        {"ProjectBrimwater2",
         "This download is incomplete: ProjectBrimwater2 is missing. Download Project "
         "Brimwater 2 again from projectbrimwater.example."},
        {"libopenvr_api.so",
         "This download is incomplete: libopenvr_api.so is missing. Download Project Brimwater "
         "2 again from projectbrimwater.example."},
    };
    for (const Case& c : cases) {
        // The case before took a file away, so each one starts with a complete download and lacks
        // just the file it names.
        fs::remove_all(tmp / "dl");
        writeDownload(tmp, "dl");
        fs::remove(dl / c.missing);
        EXPECT_FALSE(installDownloadPrograms(dl, inst, error)) << c.missing;
        EXPECT_EQ(error, c.sentence);
        // The check comes before the first write: not even the installation folder is created.
        EXPECT_FALSE(fs::exists(inst)) << c.missing;
    }
    // Without licenses or documentation it installs without complaint.
    fs::remove_all(tmp / "dl");
    writeDownload(tmp, "dl");
    fs::remove_all(dl / "licenses");
    fs::remove(dl / "README.txt");
    EXPECT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
}

TEST_F(ProgramsTest, ARunningGameIsNotReplaced) {
    markInstalled("KRWE5Q");
    ASSERT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
    // A real program is needed, since it has to be running; sleep stays alive for 30 seconds. Its
    // bytes differ from the download's zibbet2_pc, so the update would have to replace it.
    fs::copy_file("/bin/sleep", inst / "zibbet2_pc", fs::copy_options::overwrite_existing);
    const std::string before = TempDir::read(inst / "zibbet2_pc");
    pcplat::Process game;
    ASSERT_EQ(game.start(inst / "zibbet2_pc", {"30"}), 0);
    EXPECT_FALSE(installDownloadPrograms(dl, inst, error));
    EXPECT_EQ(error, "Project Brimwater 2 is running from " + inst.string() +
                         " (zibbet2_pc is in use). Close the game, then try again: nothing was changed.");
    EXPECT_EQ(TempDir::read(inst / "zibbet2_pc"), before);
    EXPECT_FALSE(fs::exists(inst / "ProjectBrimwater2.old"));
    // The process is ended and waited for, so it no longer runs from the temporary folder when the
    // test finishes.
    game.kill();
    game.wait();
}

TEST_F(ProgramsTest, OneFolderIsNoInstallAtAll) {
    // A missing zibbet2_pc is otherwise an error, so success shows that the check for one and the
    // same folder comes first. The path through ".." has to be recognized although it is spelled
    // differently.
    fs::remove(dl / "zibbet2_pc"); // nothing is even looked at
    EXPECT_TRUE(installDownloadPrograms(dl, tmp / "dl/../dl", error));
}

TEST_F(ProgramsTest, TheWarmUpListKeepsTheLinesOnlyThisMachineHad) {
    markInstalled("KRWE5Q");
    struct Case {
        std::string oldList, newList, merged;
    };
    // The download's lines come first, then the old lines it does not have, each once and without
    // empty ones. In the first case b is in both, so a and c follow b and d; its \r does not count
    // in the comparison.
    const std::vector<Case> cases = {
        {"a\nb\r\nc\n", "b\nd\n", "b\nd\na\nc\n"},
        {"", "b\nd", "b\nd"},                        // an empty old list leaves the download's as copied
        {"a\n\na\nx\n", "b\r\nd", "b\r\nd\na\nx\n"}, // a last line without its end is ended first
    };
    for (const Case& c : cases) {
        // Both lists are written anew, because the installation before left its merged list in
        // place.
        tmp.write("inst/vr/programs.list", c.oldList);
        tmp.write("dl/vr/programs.list", c.newList);
        ASSERT_TRUE(installDownloadPrograms(dl, inst, error)) << error;
        EXPECT_EQ(TempDir::read(inst / "vr/programs.list"), c.merged) << c.oldList;
    }
}
