// One install attempt and its pieces: extracting into the install folder with
// the marker, what failures leave behind, checking the copy, converting it,
// and the checks of downloads and program files.
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "launcher/disc/disc_check.h"
#include "launcher/install/install_folder.h"
#include "launcher/platform/platform.h"
#include "launcher/ui/install_flow.h"
#include "tests/launcher/launcher_env.h"
#include "tests/launcher/ui/recording_ui.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// Runs the launcher's install functions on small made-up discs in a temporary folder and checks
// the files, sentences and exit codes they leave. The fixture writes a disc image, a child process
// runs the function and notes down what it alone knows, and the parent reads the notes, the output
// and the folder tree afterwards. Notes are appended, so a test that reads them more than once
// removes the file in between. The later tests run whole attempts, from a download folder through
// checking, converting and extracting to the copied programs. The marker and the sentence here are
// compared to the letter.
const std::string kMarker = "KRWE5Q\nrevision=0\ninstalled_by=Project Brimwater 2 0.1.0\n";
const std::string kExtracting =
    "Extracting the game's files. Your copy of Zibbet 2 is only read: it is not copied, changed or sent anywhere...\n";

// The launcher's functions run in a child: they print, and the partial
// folder is named after the process.
ChildResult inChild(const std::function<int()>& fn, std::map<std::string, std::string> env = {}) {
    ChildOptions options;
    options.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"}; // no pickers
    // A value the test passes itself stays, since emplace doesn't replace it.
    env.emplace("ZIBBET_TEST_HIDDEN", "1");
    return runLauncherChild(env, fn, options);
}

// Writes what the child knows to a file the test reads afterwards.
void note(const fs::path& file, const std::string& text) {
    // The stream lives for this one statement, so the text is written and the file closed before
    // the child goes on or ends. Appending keeps several notes in the order they were made.
    std::ofstream(file, std::ios::binary | std::ios::app) << text;
}

class InstallTest : public TempDirTest {
protected:
    // Writes the image below the temporary folder and returns its path. Calls without a name share
    // copy.iso, and the loops over cases count on the next image replacing the one before.
    fs::path disc(const std::vector<uint8_t>& image, const std::string& name = "copy.iso") {
        fs::path p = tmp / "discs" / name;
        writeFile(p, image);
        return p;
    }
    std::string noted() const { return TempDir::read(tmp / "noted.txt"); }
    fs::path notes() const { return tmp / "noted.txt"; }
};

} // namespace

// --- installAssets ------------------------------------------------------------------

TEST_F(InstallTest, ExtractsIntoAssetsWithTheMarkerAndNoPartialFolder) {
    fs::path copy = disc(gameDiscBuilder().image());
    // Neither folder exists yet, and the name has a space in it: installAssets has to create the
    // whole path itself.
    fs::path inst = tmp / "new/install folder";
    auto r = inChild([&] {
        std::string error;
        bool ok = installAssets(copy, inst, error, [&](unsigned percent, const std::string& name) {
            note(notes(), std::to_string(percent) + " " + name + ";");
        });
        // After a success this adds nothing, so the exact comparison of the notes also shows that
        // the error stayed empty.
        note(notes(), error);
        return ok ? 0 : 1;
    });
    ASSERT_TRUE(r.exited_with(0)) << noted() << r.err;
    // The percentage counts bytes: the small files before data.bin are a
    // fraction of a percent of the table.
    EXPECT_EQ(r.out, kExtracting +
                         "\r[0%] gameConfig.ini          \r[100%] data.bin          \n"
                         "The game's files are installed in " +
                         (inst / "assets").string() + "\n");
    // user/note.txt is extracted without a report of its own. The last report comes after the
    // files, at 100 percent, and names the finishing step in place of a file.
    EXPECT_EQ(noted(), "0 gameConfig.ini;100 data.bin;100 Finishing installation...;");
    EXPECT_EQ(TempDir::read(inst / "assets/.zibbet2-assets"), kMarker);
    EXPECT_EQ(TempDir::read(inst / "assets/data.bin"), patternBytes(70000, 7));
    // The whole tree is compared, not just the expected files, so a partial folder or any other
    // leftover would show.
    EXPECT_EQ(listTree(inst),
              (std::vector<std::string>{"assets/", "assets/.zibbet2-assets", "assets/data.bin", "assets/gameConfig.ini",
                                        "assets/user/", "assets/user/note.txt"}));
    EXPECT_TRUE(hasInstalledAssets(inst));
}

TEST_F(InstallTest, TheMarkerRecordsTheDiscsIdAndRevision) {
    // A revision the launcher does not know is refused before anything is written...
    fs::path copy = disc(gameDiscBuilder().gameId("KRWE5Q", 1).image());
    std::string error;
    // An empty progress function is allowed: a caller that shows no progress passes {}.
    EXPECT_FALSE(installAssets(copy, tmp / "inst", error, {}));
    EXPECT_TRUE(error.starts_with("This isn't a Zibbet 2 disc we know (KRWE5Q, revision 1)")) << error;
    EXPECT_FALSE(fs::exists(tmp / "inst"));
    // ...and the European disc is marked as such.
    copy = disc(gameDiscBuilder("KRWP5Q").image(), "pal.iso");
    auto r = inChild([&] {
        std::string e;
        return installAssets(copy, tmp / "inst", e, {}) ? 0 : 1;
    });
    ASSERT_TRUE(r.exited_with(0));
    EXPECT_EQ(TempDir::read(tmp / "inst/assets/.zibbet2-assets"),
              "KRWP5Q\nrevision=0\ninstalled_by=Project Brimwater 2 0.1.0\n");
    // The id is read back from the installation itself, so later steps can tell a European
    // installation from a USA one without the disc.
    EXPECT_EQ(installedGameId(tmp / "inst"), "KRWP5Q");
}

TEST_F(InstallTest, WhatIsInTheWayIsNeverReplaced) {
    fs::path copy = disc(gameDiscBuilder().image());
    // An assets folder without the marker isn't an installation of the launcher's, so it counts as
    // the user's and ends the attempt.
    tmp.write("taken/assets/mine.txt", "the user's");
    std::string error;
    EXPECT_FALSE(installAssets(copy, tmp / "taken", error, {}));
    EXPECT_EQ(error, "There is an assets folder in " + (tmp / "taken").string() +
                         " already. It isn't overwritten: choose another install folder.");
    EXPECT_EQ(listTree(tmp / "taken"), (std::vector<std::string>{"assets/", "assets/mine.txt"}));

    // A partial folder of this very process (left by an earlier attempt).
    auto r = inChild([&] {
        // The partial folder carries the number of the process that extracts. Its name must
        // therefore be worked out in the child; the parent's number would give a folder that is in
        // nobody's way.
        fs::path partial = tmp / "busy" / ("assets.partial." + std::to_string(currentProcessId()));
        fs::create_directories(partial);
        std::string e;
        bool ok = installAssets(copy, tmp / "busy", e, {});
        note(notes(), e == "A half-finished extraction is in the way: " + partial.string() +
                                  ". Remove it by hand if nothing uses it."
                          ? "right sentence"
                          : e);
        // The exit code is turned round: the install is meant to fail, so a success here is what
        // fails the test.
        return ok ? 1 : 0;
    });
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(noted(), "right sentence");

    // A plain file stands where a parent folder would have to be, so the folder can't be created,
    // and the system's own reason ends up in the sentence.
    tmp.write("a file", "x");
    EXPECT_FALSE(installAssets(copy, tmp / "a file" / "inst", error, {}));
    EXPECT_EQ(error,
              "Could not create the install folder " + (tmp / "a file" / "inst").string() + ": Not a directory.");
}

// A folder given on the command line that holds the user's own files is used
// as it is; the launcher says so, and those files stay untouched.
TEST_F(InstallTest, AFolderWithOtherFilesIsSaidSoAndLeftAlone) {
    fs::path copy = disc(gameDiscBuilder().image());
    const fs::path inst = tmp / "my files";
    tmp.write("my files/letter.txt", "the user's own file");
    auto r = inChild([&] {
        std::string error;
        return installAssets(copy, inst, error, {}) ? 0 : 1;
    });
    ASSERT_TRUE(r.exited_with(0)) << r.out << r.err;
    // Comparing the start of the output fixes the order as well: the notice about the other files
    // has to come before the extraction begins.
    EXPECT_TRUE(r.out.starts_with(inst.string() +
                                  " holds other files: they stay as they are; the game goes beside them (its assets "
                                  "folder and its programs).\n" +
                                  kExtracting))
        << r.out;
    EXPECT_EQ(TempDir::read(inst / "letter.txt"), "the user's own file");
    EXPECT_TRUE(hasInstalledAssets(inst));
}

TEST_F(InstallTest, FailedExtractionsLeaveNoPartialFolder) {
    struct Case {
        const char* what;
        DiscBuilder disc;
        std::string sentence;
    };
    // Three discs that fail at different points: a name that would lead out of the install folder,
    // a file table without the game's files, and an entry whose 16 bytes lie far behind the end of
    // the image.
    DiscBuilder escaping = gameDiscBuilder();
    escaping.file("..", "x");
    DiscBuilder foreign; // a disc with the right id but not the game's files
    foreign.file("readme.txt", "not the game");
    DiscBuilder beyond = gameDiscBuilder();
    beyond.fileRef("lost.bin", 0x7fff0000, 16);
    const std::vector<Case> cases = {
        {"escaping name", escaping,
         "The game's files could not be extracted: The disc's file table contains an unsafe or invalid file name: "
         "\"..\""},
        {"foreign files", foreign,
         "This copy doesn't have the files Zibbet 2 has. Choose your copy of Zibbet 2 (Vantor, USA)."},
        {"beyond the image", beyond, "The game's files could not be extracted: "},
    };
    for (const Case& c : cases) {
        fs::path copy = disc(c.disc.image());
        fs::path inst = tmp / "made/by/the attempt";
        tmp.write("kept/note.txt", "mine");
        auto r = inChild([&] {
            std::string e;
            // The second install runs only because the first has failed, so one child tries both a
            // path it has to create and one inside a folder that was there. The sentence noted is
            // that of the second.
            bool ok = installAssets(copy, inst, e, {}) || installAssets(copy, tmp / "kept/inst", e, {});
            note(notes(), e);
            return ok ? 1 : 0;
        });
        EXPECT_TRUE(r.exited_with(0)) << c.what;
        EXPECT_TRUE(noted().starts_with(c.sentence)) << c.what << ": " << noted();
        // The folders this attempt made go again; the one that was there stays.
        EXPECT_FALSE(fs::exists(tmp / "made")) << c.what;
        EXPECT_EQ(listTree(tmp / "kept"), std::vector<std::string>{"note.txt"}) << c.what;
        // The notes are appended, so without this the next case would begin with the sentence of
        // this one.
        fs::remove(notes());
    }
}

TEST_F(InstallTest, WriteFailuresLeaveNoPartialInstall) {
    // A file-size limit makes writes fail part-way: first inside a large file,
    // then (with only small files on the disc) at the marker.
    struct Case {
        const char* what;
        DiscBuilder disc;
        rlim_t limit;
        std::string sentence;
    };
    DiscBuilder small;
    // The files hold 1 and 8 bytes and pass under the limit of 16. The marker is longer than that,
    // so it is the first write to fail. In the other case data.bin, with 70000 bytes, breaks off
    // at 40000.
    small.file("gameConfig.ini", "c").enter("user").leave().file("a", "12345678");
    const std::vector<Case> cases = {
        {"mid-file", gameDiscBuilder(), 40000, "The game's files could not be extracted: "},
        {"marker", small, 16,
         "Could not write the install marker in " + (tmp / "inst").string() +
             " (File too large). Check the free space there, then try again."},
    };
    for (const Case& c : cases) {
        fs::path copy = disc(c.disc.image());
        auto r = inChild([&] {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
            std::string e;
            // The folder is there before the attempt, so it must stay and be empty afterwards. Had
            // the attempt created it, it would be removed and there would be nothing to list.
            fs::create_directories(tmp / "inst");
            rlimit old{};
            getrlimit(RLIMIT_FSIZE, &old);
            rlimit limit{c.limit, old.rlim_max}; // the soft limit alone, so that it can be lifted again
            // The code 2 keeps a limit that could not be set apart from an install that went
            // wrong. Without the limit the test would show nothing.
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
            bool ok = installAssets(copy, tmp / "inst", e, {});
            // The limit holds for the whole process, so it has to be lifted before the note: the
            // sentence is longer than 16 bytes and would be cut off as well.
            setrlimit(RLIMIT_FSIZE, &old);
            note(notes(), e);
            return ok ? 1 : 0;
        });
        EXPECT_TRUE(r.exited_with(0)) << c.what << r.err;
        EXPECT_TRUE(noted().starts_with(c.sentence)) << c.what << ": " << noted();
        EXPECT_TRUE(listTree(tmp / "inst").empty()) << c.what;
        fs::remove(notes());
    }
}

TEST(RenameRetries, BusyOrRefusedRenamesAreRetriedForTwoAndAHalfSeconds) {
    // Answers each try from the list and reports success once the list is used up. The waits are
    // collected instead of slept, so the test takes no time and can compare their exact lengths.
    auto run = [](std::vector<std::errc> answers, std::vector<unsigned>& waits, int& calls) {
        calls = 0;
        return retryWhileBusy(
            [&]() -> std::error_code {
                int i = calls++;
                return i < int(answers.size()) ? std::make_error_code(answers[size_t(i)]) : std::error_code{};
            },
            [&](unsigned ms) { waits.push_back(ms); });
    };
    using E = std::errc;
    std::vector<unsigned> waits;
    int calls = 0;
    // Refused four times, accepted the fifth: 250 + 500 + 750 + 1000 ms.
    EXPECT_FALSE(run({E::permission_denied, E::permission_denied, E::device_or_resource_busy, E::permission_denied},
                     waits, calls));
    EXPECT_EQ(waits, (std::vector<unsigned>{250, 500, 750, 1000}));
    EXPECT_EQ(calls, 5);
    waits.clear();
    // Nine refusals are ready, but only five are asked for: one first try and four more after the
    // waits. The last error is handed back to the caller.
    EXPECT_EQ(run(std::vector<E>(9, E::device_or_resource_busy), waits, calls), E::device_or_resource_busy);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(waits.size(), 4u);
    waits.clear();
    EXPECT_EQ(run({E::file_exists}, waits, calls), E::file_exists); // given up at once
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(waits.empty());
}

// --- checkCopy ---------------------------------------------------------------------------------

TEST(DifferingCopySummary, DropsTheDigestsAndKeepsParagraphsApart) {
    // The lines with the digests go, and the three blank lines before the last paragraph shrink to
    // one, so the question shows paragraphs with a single gap between them.
    EXPECT_EQ(differingCopySummary("First line.\nExpected: aa\nFound:    bb\n\nSecond paragraph.\n\n\n\nThird."),
              "First line.\n\nSecond paragraph.\n\nThird.");
    EXPECT_EQ(differingCopySummary("\n\nLeading blank lines vanish."), "Leading blank lines vanish.");
    EXPECT_EQ(differingCopySummary(""), "");
}

TEST_F(InstallTest, ADifferingCopyIsInstalledAnywayUnlessTheUserChoosesAnother) {
    const std::vector<uint8_t> image = gameDiscBuilder().image();
    fs::path copy = disc(image);
    const std::string report = knownCopyMismatchReport(image);

    // While the project knows no reference digest, nothing is compared, and
    // the launcher says so.
    auto r = inChild([&] {
        std::string e;
        RecordingUi ui;
        // Checked once without a window and once with one. The window must hear nothing, since no
        // comparison takes place, and the sentence is printed both times, which is why it is
        // expected twice.
        return checkCopy(copy, nullptr, {}, e) && checkCopy(copy, &ui, {}, e) && ui.calls.empty() ? 0 : 1;
    });
    EXPECT_TRUE(r.exited_with(0));
    const std::string notCompared =
        "Your copy is not compared with a known copy: the project has no reference digest for it yet (its structure "
        "and every extracted file are still checked).\n";
    EXPECT_EQ(r.out, notCompared + notCompared);

    // With one, a copy that differs from it is named as such.
    const auto withDigest = [&](const std::function<int()>& fn) {
        // Setting the digest changes the state of the process. Done inside the child, it ends with
        // the child, and the other tests go on without a reference digest.
        return inChild([&] {
            setReferenceDigest(std::string(64, '0'));
            return fn();
        });
    };
    r = withDigest([&] {
        std::string e;
        // Without a function to ask with, a copy that differs is accepted: the report is printed
        // and the install goes on.
        return checkCopy(copy, nullptr, {}, e) ? 0 : 1;
    });
    EXPECT_TRUE(r.exited_with(0));
    EXPECT_EQ(r.out,
              "Checking your copy of Zibbet 2...\n"
              "Your copy differs from the known one (installing anyway is allowed):\n" +
                  report + "\n");

    // Asked: the question shows the summary; "Choose another" gives up without a sentence.
    r = withDigest([&] {
        // The text put in beforehand shows that checkCopy clears the error when the user turns the
        // copy down. The notes then read "refused[]", and an empty sentence lets the caller tell a
        // choice from a failure.
        std::string e = "unchanged";
        RecordingUi ui;
        ui.statusText = "Earlier text.";
        // The question returns the number of the button: 1 is "Choose another", 0 is "Install
        // anyway". The lambda holds the variable by reference, so changing it below changes the
        // next answer.
        int answer = 1;
        AskFunction ask = [&](const std::string& title, const std::string& text, const std::string& first,
                              const std::string& second, bool warning) {
            note(notes(), title + "|" + text + "|" + first + "|" + second + "|" + (warning ? "warn" : "") + "\n");
            return answer;
        };
        bool first = checkCopy(copy, &ui, ask, e);
        note(notes(), std::string(first ? "installed" : "refused") + "[" + e + "]\n");
        answer = 0;
        bool second = checkCopy(copy, &ui, ask, e);
        // The advice about a differing copy is added below the earlier text with a blank line
        // between them. It appears once although two checks ran, because the refused one added
        // nothing.
        note(notes(), std::string(second ? "installed" : "refused") + "\n" + ui.statusText + "\n");
        // The first and last calls are enough to show that the bar begins at 0 and reaches 100;
        // how many lie between depends on how the file is read.
        note(notes(), ui.calls.front() + "," + ui.calls.back() + "\n");
        return 0;
    });
    EXPECT_TRUE(r.exited_with(0));
    const std::string question =
        "This copy isn't the one we know|" + differingCopySummary(report) + "|Install anyway|Choose another|warn\n";
    EXPECT_EQ(noted(), question + "refused[]\n" + question +
                           "installed\nEarlier text.\n\nInstalled from a copy that differs from the one the "
                           "project knows. If the game misbehaves, copy it again from your own disc and install "
                           "again.\n0||Checking your copy,100||Checking your copy\n");

    // A copy that cannot be read fails with the reader's sentence.
    r = withDigest([&] {
        std::string e;
        return !checkCopy(tmp / "missing.iso", nullptr, {}, e) && e == "Could not open your copy of Zibbet 2, " +
                                                                           (tmp / "missing.iso").string() +
                                                                           ": No such file or directory."
                   ? 0
                   : 1;
    });
    EXPECT_TRUE(r.exited_with(0));
}

// --- Program files and downloads ------------------------------------------------------------

TEST(GamePrograms, NamedByTheKnownDiscs) {
    EXPECT_EQ(gameProgramName("KRWE5Q"), "zibbet2_pc");
    EXPECT_EQ(gameProgramName("KRWP5Q"), "zibbet2_pc-pal");
    // An empty or unknown id gets the name of the USA program, so the caller always has a name to
    // look for.
    EXPECT_EQ(gameProgramName(""), "zibbet2_pc");
    EXPECT_EQ(gameProgramName("GZZE01"), "zibbet2_pc");
    // The same missing file means two different things. Without the USA program the download is
    // broken and worth fetching again; without the European one it is whole, but has no game for
    // this disc.
    EXPECT_EQ(missingGameProgramMessage("zibbet2_pc"),
              "This download is incomplete: zibbet2_pc is missing. Download Project Brimwater 2 again from "
              "projectbrimwater.example.");
    EXPECT_EQ(missingGameProgramMessage("zibbet2_pc-pal"),
              "This is the European Zibbet 2 (KRWP5Q). This Project Brimwater 2 download (0.1.0) has the game for "
              "Zibbet 2 USA (KRWE5Q) only, so it can't install this copy.");
}

TEST_F(InstallTest, DownloadAndInstallationChecks) {
    fs::path dl = writeDownload(tmp, "dl");
    // The result is the path of the program, or an empty path when there is none, so callers test
    // for empty.
    EXPECT_EQ(downloadGameProgram(dl, "zibbet2_pc"), dl / "zibbet2_pc");
    EXPECT_TRUE(downloadGameProgram(dl, "zibbet2_pc-pal").empty());
    fs::create_directories(dl / "zibbet2_pc-pal"); // a folder is no program
    EXPECT_TRUE(downloadGameProgram(dl, "zibbet2_pc-pal").empty());
    EXPECT_TRUE(hasGamePrograms(dl));
    // A download counts as complete only with its other files too, not just with the game program.
    fs::remove(dl / "vr/actions.json");
    EXPECT_FALSE(hasGamePrograms(dl));

    // One carriage return before the line's end belongs to the ending and goes; others are part of
    // the text, so the line "\rd\r\r\n" becomes "\rd\r". Empty lines are left out, and a last line
    // without an ending still counts.
    tmp.write("lines.txt", "a\r\n\r\n\nb\rc\n\rd\r\r\nlast");
    EXPECT_EQ(readTextLines(tmp / "lines.txt"), (std::vector<std::string>{"a", "b\rc", "\rd\r", "last"}));
    EXPECT_TRUE(readTextLines(tmp / "missing").empty());
}

TEST_F(InstallTest, AProgramFileIsReplacedWithItsOldCopyBeside) {
    fs::path source = tmp.write("dl/prog", "new");
    // The source is made executable so that the check below can show that the installed program is
    // too; otherwise the game could not be started from the install folder.
    fs::permissions(source, fs::perms::owner_all);
    fs::path target = tmp / "inst/prog";
    fs::create_directories(tmp / "inst");
    std::string error;
    ASSERT_TRUE(installProgramFile(source, target, error)) << error; // nothing there before
    EXPECT_EQ(TempDir::read(target), "new");
    EXPECT_FALSE(fs::exists(tmp / "inst/prog.old"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);

    tmp.write("dl/prog", "newer");
    ASSERT_TRUE(installProgramFile(source, target, error));
    tmp.write("dl/prog", "newest");
    ASSERT_TRUE(installProgramFile(source, target, error));
    EXPECT_EQ(TempDir::read(target), "newest");
    // Three versions went in: new, newer and newest. The second replacement overwrote the old copy
    // of the first, so "new" is gone and "newer" is kept.
    EXPECT_EQ(TempDir::read(tmp / "inst/prog.old"), "newer"); // only the latest old copy
    // The same program again: nothing is copied, the old copy stays the one
    // it replaced.
    ASSERT_TRUE(installProgramFile(source, target, error));
    EXPECT_EQ(TempDir::read(target), "newest");
    EXPECT_EQ(TempDir::read(tmp / "inst/prog.old"), "newer");

    // Here the source is the target. Moving the target aside would take the source away before it
    // could be copied, so the call has to notice this and succeed without doing anything.
    EXPECT_TRUE(installProgramFile(target, target, error)); // one file: nothing to do
    EXPECT_EQ(TempDir::read(target), "newest");
}

TEST_F(InstallTest, AFailedProgramCopyPutsTheOldCopyBack) {
    tmp.write("inst/prog", "working program");
    tmp.write("inst/prog.old", "older");
    std::string error;
    // The source doesn't exist, so the copy fails after the working program has been moved aside,
    // and it is moved back. The older copy had made room for it and is not restored, which is why
    // no prog.old is left.
    EXPECT_FALSE(installProgramFile(tmp / "dl/missing", tmp / "inst/prog", error));
    EXPECT_EQ(error, "Could not install prog: No such file or directory");
    EXPECT_EQ(TempDir::read(tmp / "inst/prog"), "working program");
    EXPECT_FALSE(fs::exists(tmp / "inst/prog.old"));
    // With nothing to put back, no half-written program is left.
    fs::create_directories(tmp / "dl/folder");
    // A folder can't be copied as a program file, so this fails as well, this time with no earlier
    // program in the target's place.
    EXPECT_FALSE(installProgramFile(tmp / "dl/folder", tmp / "inst/other", error));
    EXPECT_FALSE(fs::exists(tmp / "inst/other"));
}

// --- The attempt --------------------------------------------------------------------------------

class AttemptTest : public InstallTest {
protected:
    // Runs one attempt in a child; the result lands in noted().
    ChildResult attempt(InstallAttempt a, std::map<std::string, std::string> env = {}, fs::path* toolAfter = nullptr) {
        // These settings tie the attempt to the test's own folders: the launcher seems to run from
        // the download, tools are looked up in the system's folders alone, and temporary files go
        // where tempEntries can list them.
        env.emplace("SAPPHEL_EXECUTABLE_PATH", (tmp / "dl/ProjectBrimwater2").string());
        env.emplace("PATH", "/usr/bin:/bin");
        env.emplace("TMPDIR", (tmp / "temp").string());
        fs::create_directories(tmp / "temp");
        return inChild(
            [&] {
                // toolAfter gives the tool's path before the attempt and is not written back to.
                // The attempt may change the child's own variable, which the parent can't see, so
                // its value afterwards is the last field of the note.
                fs::path tool = toolAfter ? *toolAfter : fs::path{};
                a.bramlowTool = &tool;
                AttemptResult r = runInstallAttempt(a);
                // The kind is used as an index, so these words must stand in the order of the
                // values of AttemptResult::Kind.
                const char* kinds[] = {"installed", "failed", "cancelled", "stopped", "back"};
                note(notes(), std::string(kinds[int(r.kind)]) + (r.installedNow ? " now" : "") + "|" + r.failure + "|" +
                                  tool.string());
                return 0;
            },
            env);
    }
    // Fills in an attempt that should succeed: the copy, an install folder not yet there, and a
    // new complete download. Changes to the download have to come after this call, since it writes
    // the download's files.
    InstallAttempt basic(const fs::path& copy) {
        InstallAttempt a;
        a.copy = copy;
        a.installDir = tmp / "inst";
        a.launcherFolder = writeDownload(tmp, "dl");
        return a;
    }
    std::vector<std::string> tempEntries() const { return listTree(tmp / "temp"); }
};

TEST_F(AttemptTest, ACisoCopyIsInstalledWithTheProgramsAndTheWindowHearsOfEachStep) {
    std::vector<uint8_t> ciso = Ciso::fromDisc(gameDiscBuilder().image(), 32768);
    InstallAttempt a = basic(disc(ciso, "Copy.CISO"));
    // Runs in a plain child, not through attempt, because the recorded calls exist only in the
    // child and have to be noted there.
    auto r = inChild([&] {
        RecordingUi ui;
        a.ui = &ui;
        AttemptResult res = runInstallAttempt(a);
        // The calls for the extraction are left out, as their number follows the percentages. The
        // rest are the steps the window has to hear of, in this order.
        for (const auto& c : ui.calls)
            if (c.find("|Extracting") == std::string::npos) note(notes(), c + "\n");
        // Thirty characters are enough to show that the note about CISO files was set, without
        // tying this test to its full wording.
        note(notes(), ui.statusText.substr(0, 30) + "\n");
        return res.kind == AttemptResult::Kind::Installed && res.installedNow ? 0 : 1;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_TRUE(r.out.starts_with(
        "Your copy: CISO image, 3 of 3 blocks of 32 KiB stored\n"
        "No comparison with the known copy for CISO/NKit files (they can't match it by construction): structure "
        "checked, every extracted file is verified.\n" +
        kExtracting))
        << r.out;
    EXPECT_EQ(noted(),
              "101||Checked the CISO/NKit file\n100|Finishing installation...|Finishing\n"
              "100|Installing the launcher and the game|Finishing\nYour copy is a CISO file. Thos\n");
    EXPECT_EQ(TempDir::read(tmp / "inst/assets/.zibbet2-assets"), kMarker);
    EXPECT_EQ(TempDir::read(tmp / "inst/zibbet2_pc"), TempDir::read(tmp / "dl/zibbet2_pc"));
    EXPECT_TRUE(hasGamePrograms(tmp / "inst"));
}

TEST_F(AttemptTest, ACompressedCopyIsConvertedAndItsTemporaryIsoRemoved) {
    fs::path iso = disc(gameDiscBuilder().image(), "plain.iso");
    writeScript(tmp, "dl/bramlow-tool",
                "printf '%s|' \"$@\" > '" + (tmp / "tool.log").string() +
                    "'\n"
                    "stat -c %a \"$(dirname \"$5\")\" >> '" +
                    (tmp / "tool.log").string() +
                    "'\n"
                    "cp '" +
                    iso.string() + "' \"$5\"\n");
    fs::path rvz = tmp.write("discs/My Copy.RVZ", "compressed");
    InstallAttempt a = basic(rvz);
    a.skipVerify = true;
    auto r = attempt(a); // the tool is found beside the launcher
    // No tool was given, so the path in the last field is the one the attempt found. It stays set,
    // and a later attempt need not look for it again.
    EXPECT_EQ(noted(), "installed now||" + (tmp / "dl/bramlow-tool").string());
    EXPECT_TRUE(r.out.starts_with("Converting your copy to a temporary ISO...\nYour copy: ISO image\n" + kExtracting))
        << r.out;
    const std::string log = TempDir::read(tmp / "tool.log");
    // The temporary folder's name ends in a part that differs from run to run, so the log is
    // compared up to it and after it. The 700 at the end means that only the user can open that
    // folder.
    EXPECT_TRUE(log.starts_with("convert|-i|" + rvz.string() + "|-o|" + (tmp / "temp").string() + "/brimwater2-disc-"))
        << log;
    EXPECT_TRUE(log.ends_with("/disc.iso|-f|iso|700\n")) << log;
    EXPECT_TRUE(tempEntries().empty());
    EXPECT_TRUE(hasInstalledAssets(tmp / "inst"));
}

TEST_F(AttemptTest, ConversionFailures) {
    fs::path rvz = tmp.write("discs/copy.wia", "compressed");
    InstallAttempt a = basic(rvz);
    // No tool anywhere.
    attempt(a);
    EXPECT_EQ(noted(),
              "failed|RVZ, WIA and GCZ files need bramlow-tool, from a Bramlow installation: choose it when "
              "asked, or choose an ISO, GCM or CISO file. Without the window: --bramlow-tool PATH.|");
    fs::remove(notes());
    // A tool that fails is forgotten, so that the next attempt looks again.
    fs::path tool = writeScript(tmp, "tools/bramlow-tool", "echo 'half' > \"$5\"; exit 4\n");
    // The path goes in set and comes out empty: the sentence in the note ends with a bar and
    // nothing after it.
    attempt(a, {}, &tool);
    EXPECT_EQ(noted(),
              "failed|Disc conversion failed (bramlow-tool exit 4). Check the free space in the temporary "
              "folder, and that your copy opens in Bramlow.|");
    EXPECT_TRUE(tempEntries().empty());
    // Conversion comes before the install folder is touched, so a failure there leaves no trace of
    // an installation.
    EXPECT_FALSE(fs::exists(tmp / "inst"));
}

TEST_F(AttemptTest, RefusalsBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        fs::path copy;
        std::function<void()> prepare;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"extension", tmp.write("discs/copy.img", "x"), [] {},
         "failed|Choose an ISO, GCM or CISO (NKit) file, or an RVZ, WIA or GCZ with Bramlow's bramlow-tool.|"},
        {"European copy", disc(gameDiscBuilder("KRWP5Q").image(), "pal.iso"), [] {},
         "failed|This is the European Zibbet 2 (KRWP5Q). This Project Brimwater 2 download (0.1.0) has the game for "
         "Zibbet 2 USA (KRWE5Q) only, so it can't install this copy.|"},
        {"incomplete download", disc(gameDiscBuilder().image()), [&] { fs::remove(tmp / "dl/zibbet2_pc"); },
         "failed|This download is incomplete: zibbet2_pc is missing. Download Project Brimwater 2 again from "
         "projectbrimwater.example.|"},
        {"unknown disc", disc(gameDiscBuilder("GZZE01").image(), "other.iso"), [] {},
         "failed|This isn't a Zibbet 2 disc we know (GZZE01, revision 0)."},
    };
    for (const Case& c : cases) {
        InstallAttempt a = basic(c.copy);
        // Has to run after basic, which writes the download anew: a program removed earlier would
        // be back again.
        c.prepare();
        attempt(a);
        // Only the start is compared, because the sentence about an unknown disc goes on after the
        // part given here.
        EXPECT_TRUE(noted().starts_with(c.result)) << c.what << ": " << noted();
        EXPECT_FALSE(fs::exists(tmp / "inst")) << c.what;
        fs::remove(notes());
    }
}

TEST_F(AttemptTest, AnIncompleteCisoIsRefusedUnlessVerifyingIsSkipped) {
    std::vector<uint8_t> ciso = Ciso::fromDisc(gameDiscBuilder().image(), 32768);
    const size_t full = ciso.size();
    // The last block is 32768 bytes long and keeps its first 1000, so 31768 bytes are missing. The
    // block map at the start is whole, and from it the check works out the size the file should
    // have.
    const size_t cut = full - 32768 + 1000; // inside the last block, which holds data.bin's end
    ciso.resize(cut);
    InstallAttempt a = basic(disc(ciso, "cut.ciso"));
    attempt(a);
    EXPECT_EQ(noted(), "failed|This file is incomplete: it is " + std::to_string(cut) +
                           " bytes, and its own block map needs " + std::to_string(full) +
                           ". It was probably cut short while copying or downloading. Copy it again from the "
                           "original.|");
    fs::remove(notes());
    // Skipping the check lets it through to the extraction, where the
    // missing tail reads as zeros.
    a.skipVerify = true;
    attempt(a);
    EXPECT_EQ(noted(), "installed now||");
}

TEST_F(AttemptTest, AnInstalledFolderWithoutACopyOnlyGetsThePrograms) {
    InstallAttempt a = basic(disc(gameDiscBuilder().image()));
    attempt(a);
    ASSERT_EQ(noted(), "installed now||");
    fs::remove(notes());
    tmp.write("inst/save/card.dat", "my save");
    // The program in the download is changed without calling basic again, so the attempt finds a
    // newer game beside an installation that is complete.
    tmp.write("dl/zibbet2_pc", "#!/bin/sh\necho updated game\n");
    a.copy.clear(); // no copy needed
    auto r = attempt(a);
    // The "now" is missing because no game files were installed this time. The programs were still
    // replaced, as the next checks show, and nothing was printed.
    EXPECT_EQ(noted(), "installed||");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(TempDir::read(tmp / "inst/zibbet2_pc"), "#!/bin/sh\necho updated game\n");
    EXPECT_EQ(TempDir::read(tmp / "inst/save/card.dat"), "my save");
}

// Installing the disc again repairs: each game file that is missing or
// differs comes back from the copy, the others and the saves stay.
TEST_F(AttemptTest, AnInstallationGivenItsDiscAgainIsRepaired) {
    InstallAttempt a = basic(disc(gameDiscBuilder().image()));
    attempt(a);
    ASSERT_EQ(noted(), "installed now||");
    fs::remove(notes());
    const fs::path assets = tmp / "inst/assets";
    // Four cases at once: a missing game file, a changed one, a file the disc doesn't have, and a
    // save. The first two are the "2 of 3" in the sentence; the player's file is neither counted
    // nor touched.
    fs::remove(assets / "data.bin");
    tmp.write("inst/assets/user/note.txt", "damaged");
    tmp.write("inst/assets/user/mod.txt", "the player's own file");
    tmp.write("inst/save/card.dat", "my save");
    // Taken before the repair: the content of a file that was written again would be the same, and
    // its time is what gives that away.
    const auto unchangedSince = fs::last_write_time(assets / "gameConfig.ini");
    auto r = attempt(a);
    EXPECT_EQ(noted(), "installed now||");
    EXPECT_TRUE(r.out.ends_with("Repaired the installation in " + (tmp / "inst").string() +
                                ": 2 of 3 game files restored (missing or changed); the others and the saves were "
                                "kept.\n"))
        << r.out;
    EXPECT_EQ(TempDir::read(assets / "data.bin"), patternBytes(70000, 7));
    EXPECT_EQ(TempDir::read(assets / "user/note.txt"), "hello");
    EXPECT_EQ(TempDir::read(assets / "user/mod.txt"), "the player's own file");
    EXPECT_EQ(TempDir::read(tmp / "inst/save/card.dat"), "my save");
    EXPECT_EQ(fs::last_write_time(assets / "gameConfig.ini"), unchangedSince) << "an equal file is left alone";
    EXPECT_EQ(TempDir::read(assets / ".zibbet2-assets"), kMarker);
    // A repair extracts too, so it must clear away its partial folder just as a first install
    // does.
    for (const std::string& entry : listTree(tmp / "inst")) EXPECT_FALSE(entry.starts_with("assets.partial")) << entry;

    // An installation whose game files lack gameConfig.ini still carries the
    // marker: the copy repairs it too.
    fs::remove(assets / "gameConfig.ini");
    fs::remove(notes());
    r = attempt(a);
    EXPECT_EQ(noted(), "installed now||");
    EXPECT_TRUE(r.out.find(": 1 of 3 game files restored") != std::string::npos) << r.out;
    EXPECT_TRUE(hasInstalledAssets(tmp / "inst"));
}

TEST_F(AttemptTest, AnotherGamesCopyRepairsNothing) {
    InstallAttempt a = basic(disc(gameDiscBuilder().image()));
    attempt(a);
    ASSERT_EQ(noted(), "installed now||");
    // Leaves something to repair. The tree is listed without data.bin, so a refused copy that
    // restored it all the same would be noticed.
    fs::remove(tmp / "inst/assets/data.bin");
    const std::vector<std::string> before = listTree(tmp / "inst");
    struct Case {
        const char* what;
        std::string marker;
        fs::path copy;
        std::string result;
    };
    const std::vector<Case> cases = {
        {"another disc's installation", "KRWJ5Q\nrevision=0\n", disc(gameDiscBuilder().image()),
         "failed|This copy is another game than the one installed in " + (tmp / "inst").string() +
             ": the copy is KRWE5Q, the installation KRWJ5Q. Nothing was changed: choose the copy the game was "
             "installed from.|"},
        {"not a Zibbet 2 disc", kMarker, disc(gameDiscBuilder("GZZE01").image(), "other.iso"),
         "failed|This isn't a Zibbet 2 disc we know (GZZE01, revision 0)."},
    };
    for (const Case& c : cases) {
        // Each case first gives the installation the marker it needs, so the same folder passes
        // once as that of another disc and once as the right one.
        tmp.write("inst/assets/.zibbet2-assets", c.marker);
        fs::remove(notes());
        a.copy = c.copy;
        attempt(a);
        EXPECT_TRUE(noted().starts_with(c.result)) << c.what << ": " << noted();
        // Puts the right marker back for the next case. The list compared below holds names only,
        // so this doesn't hide a change.
        tmp.write("inst/assets/.zibbet2-assets", kMarker);
        EXPECT_EQ(listTree(tmp / "inst"), before) << c.what;
    }
}

TEST_F(AttemptTest, WithoutACopyOrAWindowTheAttemptStops) {
    // Neither a copy nor a window: nobody can be asked, so the attempt stops and says why on the
    // error output.
    InstallAttempt a = basic({});
    auto r = attempt(a);
    EXPECT_EQ(noted(), "stopped||");
    EXPECT_EQ(r.err, "No copy of Zibbet 2 was chosen.\n");
    fs::remove(notes());
    r = inChild([&] {
        RecordingUi ui;
        a.ui = &ui;
        // With a window the missing copy counts as the user's own choice. The attempt ends as
        // cancelled and prints nothing on the error output; the kind comes back as the exit code.
        return int(runInstallAttempt(a).kind);
    });
    EXPECT_TRUE(r.exited_with(int(AttemptResult::Kind::Cancelled)));
    EXPECT_EQ(r.err, "");
}
