/*
 * Builds small folder trees in the fixture's temporary folder and compares what the install-folder
 * functions return for them. One half follows the choice of a folder: checkInstallFolder gives a
 * verdict with either a target or a refusal text, and subfolderNotice turns the chosen folder and
 * that target into a notice. The other half follows the marker file assets/.zibbet2-assets, from
 * writeInstallMarker to the functions that read it back or look for it.
 */
#include <gtest/gtest.h>

#include "launcher/install/install_folder.h"
#include "tests/support/temp_dir.h"

using namespace zibbet::launcher;
using namespace zbtest;
namespace fs = std::filesystem;

namespace {

// These texts are compared whole, so a new wording in the launcher has to be repeated here.
const std::string kChoose = "Choose a folder to install to.";
const std::string kFile = "That is a file, not a folder. Choose a folder to install to.";
const std::string kTaken =
    "That folder already has a \"Project Brimwater 2\" folder with other files in it. Choose another folder.";

} // namespace

TEST_F(TempDirTest, InstallFolderChecks) {
    fs::create_directories(tmp / "empty");
    tmp.write("with exe/zibbet2_pc.exe", "MZ");
    tmp.write("with exe/notes.txt", "x");
    // The literal is split because a hex escape takes in every hex digit after it: written in one
    // piece, the E of ELF would become part of the escape.
    tmp.write("with program/zibbet2_pc",
              "\x7f"
              "ELF");
    tmp.write("with program/saves/a.sav", "x");
    tmp.write("with marker/assets/.zibbet2-assets", "KRWE5Q\n");
    tmp.write("with marker/other", "x");
    fs::create_directories(tmp / "assets only/assets/user");
    tmp.write("assets only/readme", "x");
    fs::create_directories(tmp / "marker folder/assets/.zibbet2-assets");
    tmp.write("file.iso", "disc");
    // "games" itself holds nothing but another folder, and that already counts as other content:
    // the expected target is "games/Project Brimwater 2".
    tmp.write("games/other game/game.bin", "x");
    tmp.write("games empty sub/other", "x");
    fs::create_directories(tmp / "games empty sub/Project Brimwater 2");
    tmp.write("games installed sub/other", "x");
    tmp.write("games installed sub/Project Brimwater 2/zibbet2_pc.exe", "MZ");
    tmp.write("games taken sub/other", "x");
    tmp.write("games taken sub/Project Brimwater 2/readme.txt", "not ours");
    tmp.write("games file sub/other", "x");
    // A plain file under the subfolder's name is refused with the same text as a subfolder holding
    // foreign files.
    tmp.write("games file sub/Project Brimwater 2", "a file");

    // `target` is relative to the temporary folder. `refusal` is compared in the refused rows
    // only.
    struct Case {
        std::string chosen;
        bool ok;
        std::string target, refusal;
    };
    const std::string sub = "/Project Brimwater 2";
    const Case cases[] = {
        {"new folder", true, "new folder", ""},
        {"empty", true, "empty", ""},
        {"with exe", true, "with exe", ""},
        {"with program", true, "with program", ""},
        {"with marker", true, "with marker", ""},
        {"assets only", true, "assets only" + sub, ""},     // an assets folder alone is no installation
        {"marker folder", true, "marker folder" + sub, ""}, // the marker must be a file
        {"file.iso", false, "", kFile},
        {"games", true, "games" + sub, ""},
        {"games empty sub", true, "games empty sub" + sub, ""},
        {"games installed sub", true, "games installed sub" + sub, ""},
        {"games taken sub", false, "", kTaken},
        {"games file sub", false, "", kTaken},
    };
    for (const auto& c : cases) {
        fs::path target;
        // Starts non-empty so that the accepted rows can show the text is left untouched; an empty
        // start could not tell that from a cleared one.
        std::string refusal = "previous";
        bool ok = checkInstallFolder(tmp / c.chosen, target, refusal);
        EXPECT_EQ(ok, c.ok) << c.chosen;
        if (c.ok) {
            EXPECT_EQ(target, tmp / c.target) << c.chosen;
            EXPECT_EQ(refusal, "previous") << c.chosen;
        } else {
            EXPECT_EQ(refusal, c.refusal) << c.chosen;
        }
    }
    // An empty path is refused too, and the preset target must survive the refusal.
    fs::path target = "kept";
    std::string refusal;
    EXPECT_FALSE(checkInstallFolder({}, target, refusal));
    EXPECT_EQ(refusal, kChoose);
    EXPECT_EQ(target, "kept");
    EXPECT_FALSE(fs::exists(tmp / "new folder")); // nothing is created
}

TEST_F(TempDirTest, InstalledAssetsNeedMarkerUserFolderAndConfig) {
    // Each flag adds one of the three required parts, so every refused call below that clears a
    // flag shows that the other two parts are not enough.
    auto make = [&](const std::string& name, bool marker, bool user, bool config) {
        if (marker) tmp.write(name + "/assets/.zibbet2-assets", "KRWE5Q\n");
        if (user) fs::create_directories(tmp / name / "assets/user");
        if (config) tmp.write(name + "/assets/gameConfig.ini", "x");
        fs::create_directories(tmp / name);
        return tmp / name;
    };
    EXPECT_TRUE(hasInstalledAssets(make("all", true, true, true)));
    EXPECT_FALSE(hasInstalledAssets(make("no marker", false, true, true)));
    EXPECT_FALSE(hasInstalledAssets(make("no user", true, false, true)));
    EXPECT_FALSE(hasInstalledAssets(make("no config", true, true, false)));
    // Puts a plain file where the folder belongs. `make` is then called with `user` false, since
    // it could not create a folder over that file.
    tmp.write("user is a file/assets/user", "x");
    EXPECT_FALSE(hasInstalledAssets(make("user is a file", true, false, true)));
    EXPECT_FALSE(hasInstalledAssets(tmp / "missing"));
}

TEST_F(TempDirTest, InstalledGameIdFromTheMarkersFirstLine) {
    struct Case {
        std::string marker;
        std::string id;
    };
    // The first line is trimmed at both ends and must then be exactly six characters: "KRWP5Q \t"
    // becomes "KRWP5Q", while "KRWE5" with five and "KRWE5QX" with seven give an empty id.
    const Case cases[] = {
        {"KRWE5Q\r\nrevision=0\r\ninstalled_by=Project Brimwater 2 0.1.0\r\n", "KRWE5Q"},
        {"KRWE5Q", "KRWE5Q"},
        {"KRWP5Q \t\n", "KRWP5Q"},
        {"\t KRWE5Q\r", "KRWE5Q"},
        {"KRWE5\n", ""},
        {"KRWE5QX\n", ""},
        {"KRW E5Q\n", ""}, // 7 characters: inner blanks stay
        {"", ""},
        {"\nKRWE5Q\n", ""}, // only the first line counts
    };
    for (const auto& c : cases) {
        tmp.write("inst/assets/.zibbet2-assets", c.marker);
        EXPECT_EQ(installedGameId(tmp / "inst"), c.id) << c.marker;
    }
    EXPECT_EQ(installedGameId(tmp / "missing"), "");
    // A folder in the marker's place gives an empty id, just as a missing marker does.
    fs::create_directories(tmp / "dir/assets/.zibbet2-assets");
    EXPECT_EQ(installedGameId(tmp / "dir"), "");
}

TEST_F(TempDirTest, MarkerWrittenByThisRelease) {
    fs::create_directories(tmp / "assets.partial.42");
    // writeInstallMarker takes the assets folder itself, under whatever name it has at the time,
    // while installedGameId below takes the folder above "assets". Only after the rename do the
    // two meet.
    ASSERT_TRUE(writeInstallMarker(tmp / "assets.partial.42", "KRWE5Q", 0));
    // The version is spelled out here and in the installMarkerText check below, so both follow any
    // change of the version the launcher writes.
    EXPECT_EQ(TempDir::read(tmp / "assets.partial.42/.zibbet2-assets"),
              "KRWE5Q\nrevision=0\ninstalled_by=Project Brimwater 2 0.1.0\n");
    fs::rename(tmp / "assets.partial.42", tmp / "assets");
    EXPECT_EQ(installedGameId(tmp.path()), "KRWE5Q");
    EXPECT_TRUE(looksLikeInstallation(tmp.path()));
    EXPECT_EQ(installMarkerText("KRWP5Q", 12), "KRWP5Q\nrevision=12\ninstalled_by=Project Brimwater 2 0.1.0\n");
    EXPECT_FALSE(writeInstallMarker(tmp / "no such folder", "KRWE5Q", 0));
}

TEST_F(TempDirTest, OtherFilesAndTheSubfolderNotice) {
    tmp.write("mine/letter.txt", "x");
    tmp.write("inst/zibbet2_pc", "game");
    fs::create_directories(tmp / "empty");
    struct Case {
        const char* folder;
        bool other;
    } cases[] = {{"mine", true}, {"inst", false}, {"empty", false}, {"absent", false}, {"mine/letter.txt", false}};
    // "inst" holds a file and still gives false, because the game program makes it an
    // installation.
    for (const Case& c : cases) EXPECT_EQ(holdsOtherFiles(tmp / c.folder), c.other) << c.folder;

    fs::path target;
    std::string refusal;
    // The target found here is passed on to subfolderNotice, so a failed check has to end the
    // test.
    ASSERT_TRUE(checkInstallFolder(tmp / "mine", target, refusal));
    EXPECT_EQ(subfolderNotice(tmp / "mine", target),
              (tmp / "mine").string() + " holds other files, so the game goes into a folder of its own inside it: " +
                  (tmp / "mine/Project Brimwater 2").string() + ". The other files stay as they are.");
    ASSERT_TRUE(checkInstallFolder(tmp / "inst", target, refusal));
    // For an installation the target is the chosen folder itself, so there is no subfolder to
    // announce.
    EXPECT_EQ(subfolderNotice(tmp / "inst", target), "");
}
