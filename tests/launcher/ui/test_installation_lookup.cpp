// A fresh download's look for the installation it belongs to: where it
// looks, how it tells the installation's programs from its own, what the
// installed launcher's "--version" says (and a launcher that never answers),
// and when the update is offered.
#include <chrono>

#include <gtest/gtest.h>

#include "launcher/install/installation_record.h"
#include "launcher/ui/installation_lookup.h"
#include "tests/launcher/update_fixtures.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// Each test puts an installation on disk, makes it reachable either through remember() or as the
// default folder given to look(), and then checks both the printed line and the result. A test
// that does neither gives the lookup nothing to find.
class Lookup : public TempDirTest {
protected:
    void SetUp() override { dl = writeDownload(tmp, "dl"); }

    // An installation with the launcher stand-in of `version` (which also
    // notes every run in "<folder>/ran") and its own programs.
    fs::path installation(const std::string& rel, const std::string& version, const std::string& gameId = "KRWE5Q") {
        fs::path inst = writeInstallation(tmp, rel, 0);
        // The first line of this marker is the disc's game id, which is what the European test
        // varies.
        tmp.write(rel + "/assets/.zibbet2-assets", gameId + "\nrevision=0\n");
        writeScript(tmp, rel + "/ProjectBrimwater2",
                    "echo run >> '" + (tmp / rel / "ran").string() + "'\n" + launcherScript(version).substr(10));
        // This content keeps the installation's programs different from the download's until
        // copyPrograms() replaces them.
        tmp.write(rel + "/libopenvr_api.so", "old library");
        tmp.write(rel + "/vr/brimwater2.vrmanifest", "{}");
        tmp.write(rel + "/vr/actions.json", "{}");
        return inst;
    }
    // The installation holds exactly this download's programs.
    void copyPrograms(const fs::path& inst) {
        // overwrite_existing is needed because installation() has already written two of these
        // names, and copy_file would otherwise throw.
        for (const char* name : {"zibbet2_pc", "ProjectBrimwater2", "libopenvr_api.so"})
            fs::copy_file(dl / name, inst / name, fs::copy_options::overwrite_existing);
    }
    // A failed ASSERT_TRUE returns from this helper only; the calling test carries on.
    void remember(const fs::path& folder) { ASSERT_TRUE(writeInstallationFile(tmp / "data", folder)); }

    struct Looked {
        ChildResult child;
        FoundInstallation found;
    };
    // Runs the lookup with the data and default install folders inside the test's.
    Looked look(const fs::path& defaultFolder, int limitMs = kLauncherVersionTimeLimitMs) {
        Looked l;
        const fs::path result = tmp / "found.txt";
        // The lookup's answer comes back through the file, while its printed lines arrive in
        // child.out.
        l.child = runLauncherChild(
            {{"SAPPHEL_LAUNCHER_TEST_DATA_DIR", (tmp / "data").string()},
             {"SAPPHEL_LAUNCHER_TEST_INSTALL_DIR", defaultFolder.string()}},
            [&] {
                FoundInstallation f = findInstallation(dl, limitMs);
                writeFile(result, f.folder.string() + "\n" + std::to_string(f.offerUpdate) + "\n" + f.installedVersion);
                return 0;
            });
        std::string text = TempDir::read(result);
        // Splits at the first two newlines. When nothing was found the text is "\n0\n": a is 0 and
        // b is 2, giving an empty folder, 0 and an empty version. With no text at all, std::stoi
        // would throw.
        size_t a = text.find('\n'), b = text.find('\n', a + 1);
        l.found.folder = text.substr(0, a);
        l.found.offerUpdate = std::stoi(text.substr(a + 1, b - a - 1));
        l.found.installedVersion = text.substr(b + 1);
        return l;
    }

    fs::path dl;
};

} // namespace

TEST_F(Lookup, NothingFoundSaysWhereItLooked) {
    // Nothing has been remembered yet either, so no candidate is left.
    Looked l = look(dl); // the default folder is the download's own
    EXPECT_EQ(l.child.out, "installation: none found (nowhere to look): the Install screen\n");
    EXPECT_TRUE(l.found.folder.empty());

    const fs::path half = writeInstallation(tmp, "half", 0); // no launcher, no VR files
    remember(half);
    fs::create_directories(tmp / "empty default");
    l = look(tmp / "empty default");
    // The remembered folder is named before the default one, so the order in this message matters.
    EXPECT_EQ(l.child.out, "installation: none found (looked in " + half.string() + ", " +
                               (tmp / "empty default").string() + "): the Install screen\n");
    EXPECT_EQ(l.found.offerUpdate, 0);
}

TEST_F(Lookup, IdenticalProgramsOpenTheInstallationWithoutAskingItsVersion) {
    const fs::path inst = installation("inst", "0.1.0");
    copyPrograms(inst);
    remember(inst);
    Looked l = look(tmp / "none");
    EXPECT_EQ(l.child.out,
              "installation: found " + inst.string() + " (its programs are this download's): opening its launcher\n");
    EXPECT_EQ(l.found.folder, inst);
    EXPECT_EQ(l.found.offerUpdate, 0);
    EXPECT_FALSE(fs::exists(inst / "ran"));
}

TEST_F(Lookup, AEuropeanInstallationThisDownloadCannotServe) {
    const fs::path inst = installation("inst", "0.0.9", "KRWP5Q");
    Looked l = look(inst); // found as the default folder
    EXPECT_EQ(l.child.out, "installation: found " + inst.string() +
                               " (this download has no game for its disc): opening its launcher\n");
    // 0.0.9 is a version that gets the offer in the next test, so here the disc alone rules it
    // out, before the launcher is run.
    EXPECT_EQ(l.found.offerUpdate, 0);
    EXPECT_FALSE(fs::exists(inst / "ran"));
}

TEST_F(Lookup, TheInstalledVersionDecidesTheOffer) {
    // An equal version is still offered because the programs differ; only the newer 0.2.0 is left
    // alone. "0.1" checks that a version with fewer parts is accepted and shown as written.
    const struct {
        const char* version;
        int offered;
    } cases[] = {{"0.0.9", 1}, {"0.1.0", 1}, {"0.2.0", 0}, {"0.1", 1}};
    for (const auto& c : cases) {
        // A folder for each version keeps a "ran" note from an earlier case from satisfying the
        // check below.
        const fs::path inst = installation(std::string("inst-") + c.version, c.version);
        remember(inst);
        Looked l = look(tmp / "none");
        EXPECT_EQ(l.child.out, "installation: found " + inst.string() + " (other programs: " + c.version +
                                   " installed, this download 0.1.0): " +
                                   (c.offered ? "offering the update" : "opening its launcher") + "\n");
        EXPECT_EQ(l.found.offerUpdate, c.offered) << c.version;
        EXPECT_EQ(l.found.installedVersion, c.version);
        // Shows that the version was obtained by running the installed launcher.
        EXPECT_TRUE(fs::exists(inst / "ran"));
    }
}

TEST_F(Lookup, ALauncherThatNeverAnswersIsEndedAtTheLimit) {
    const fs::path inst = installation("inst", "0.0.9");
    writeScript(tmp, "inst/ProjectBrimwater2", "sleep 30\n");
    remember(inst);
    auto t0 = std::chrono::steady_clock::now();
    Looked l = look(tmp / "none", 700);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    // Leaves ample room above the 700 ms limit for a slow machine, yet stays far below the
    // script's 30 seconds, so waiting for the script to finish would fail.
    EXPECT_LT(ms, 5000);
    EXPECT_EQ(l.child.out,
              "installation: its launcher's --version didn't answer (no answer within 700 ms)\n"
              "installation: found " +
                  inst.string() +
                  " (other programs: version unknown installed, this download 0.1.0): offering the "
                  "update\n");
    // An unknown version does not block the offer.
    EXPECT_EQ(l.found.offerUpdate, 1);
    // A launcher that fails says how.
    writeScript(tmp, "inst/ProjectBrimwater2", "exit 3\n");
    l = look(tmp / "none", 700);
    // An early exit is reported by its status, not as a timeout. Only the start is compared, since
    // the "found" line follows it.
    EXPECT_TRUE(l.child.out.starts_with("installation: its launcher's --version didn't answer (exit status 3)\n"))
        << l.child.out;
}
