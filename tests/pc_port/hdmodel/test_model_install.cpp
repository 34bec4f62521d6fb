// Installing HD models from archives and folders the tests write, the
// conversion driver's freshness rule, the scan of Load/Models, and what the
// conversions put into the mesh files (read back from the files).
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "pc_port/hdmodel/convert_shared.h"
#include "pc_port/hdmodel/hdmodels.h"
#include "pc_port/hdmodel/model_list.h"
#include "tests/support/hd_model_archive.h"
#include "tests/support/nhm_reader.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

using namespace hdmodels;
namespace fs = std::filesystem;

namespace {

// Keeps the order of the files, which matters because the first of several matching entries is the
// one read.
std::string zipOfFiles(const zbtest::ArchiveFiles& files) {
    zbtest::ZipWriter w;
    for (const auto& [name, bytes] : files) w.deflated(name, bytes);
    return w.str();
}

// Puts the files of several models into one list, in the order the rows are given. Repeated names
// are not merged.
zbtest::ArchiveFiles joinedFiles(std::initializer_list<int> rows) {
    zbtest::ArchiveFiles all;
    for (int row : rows) {
        const zbtest::ArchiveFiles one = zbtest::hdModelArchiveFiles(row);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

struct InstallResult {
    int files;
    std::string message;
};

// Runs one install and returns the file count with the message. The log output is captured and
// thrown away. GoogleTest allows one stdout capture at a time, so this must not be called between
// a test's own CaptureStdout and GetCapturedStdout.
InstallResult installModel(const std::string& path, int expected) {
    char message[192] = "";
    testing::internal::CaptureStdout();
    const int files = hdmodels_install_model_zip(path.c_str(), expected, message, sizeof message);
    testing::internal::GetCapturedStdout();
    return {files, message};
}

} // namespace

class ModelInstallTest : public zbtest::TempDirTest {
protected:
    // The installer writes to the relative path Load/Models, so each test runs with its temporary
    // folder as the working directory. Without this, the tests would write into the folder they
    // were started from.
    void SetUp() override { cwd = std::make_unique<zbtest::ScopedCwd>(tmp.path()); }
    void TearDown() override { cwd.reset(); }
    std::string writeZip(const std::string& name, const zbtest::ArchiveFiles& files) {
        return tmp.write(name, zipOfFiles(files)).string();
    }
    // Reads an installed file back, with the path given relative to the temporary folder.
    zbtest::NhmFile meshFile(const std::string& rel) { return zbtest::readNhm(zbtest::TempDir::read(tmp / rel)); }
    std::unique_ptr<zbtest::ScopedCwd> cwd;
};

TEST_F(ModelInstallTest, EachModelInstallsItsFilesFromItsZip) {
    // The message adds " HD" to the model's own name, and row 2 is itself named "Wemmet HD", hence
    // the doubled "HD HD". The creature's files are version 1 and those of the other models
    // version 2.
    struct Case {
        int row;
        const char* message;
        std::vector<std::pair<std::string, std::uint32_t>> files; // path, version
    } cases[] = {
        {0, "Kestor HD installed (1 files). Restart to use it.", {{"KestorHD/kestor_hd.nhm", 2}}},
        {1, "Wemmet HD installed (1 files). Restart to use it.", {{"Wemmet/wemmet.nhm", 2}}},
        {2, "Wemmet HD HD installed (1 files). Restart to use it.", {{"WemmetHD/wemmet_hd.nhm", 2}}},
        {3,
         "Zibbet HD installed (6 files). Restart to use it.",
         {{"ZibbetHD/zibbi_red.nhm", 1},
          {"ZibbetHD/zibbi_yellow.nhm", 1},
          {"ZibbetHD/zibbi_blue.nhm", 1},
          {"ZibbetHD/happa_leaf.nhm", 1},
          {"ZibbetHD/happa_bud.nhm", 1},
          {"ZibbetHD/happa_flower.nhm", 1}}},
        {4, "Spottle HD installed (1 files). Restart to use it.", {{"SpottleHD/spottle.nhm", 2}}},
        {5, "Dwarf Spottle HD installed (1 files). Restart to use it.", {{"SpottleHD/spottle_dwarf.nhm", 2}}},
    };
    for (const Case& c : cases) {
        const std::string zip = writeZip("model" + std::to_string(c.row) + ".zip", zbtest::hdModelArchiveFiles(c.row));
        // Passing the row as the expected model makes the install fail if the archive is
        // recognised as another one.
        const InstallResult r = installModel(zip, c.row);
        EXPECT_EQ(r.message, c.message) << c.row;
        EXPECT_EQ(r.files, int(c.files.size())) << c.row;
        for (const auto& [file, version] : c.files) {
            const zbtest::NhmFile f = meshFile("Load/Models/" + file);
            EXPECT_TRUE(f.ok) << file;
            EXPECT_EQ(f.version, version) << file;
        }
        EXPECT_TRUE(hdmodels_row_installed(c.row));
    }
    // The installs share one Load/Models folder and add up: 1 + 1 + 1 + 6 + 1 + 1 = 11 files.
    EXPECT_EQ(hdmodels_files_present(), 11);
}

TEST_F(ModelInstallTest, RefusesWithOneSentence) {
    // The cases below name this folder and the archives by relative path, which works because the
    // fixture has changed the working directory.
    fs::create_directories(tmp / "empty");
    tmp.write("unknown.zip", zipOfFiles({{"readme.txt", "hello"}}));
    tmp.write("text.zip", "not a zip at all, only words");
    const std::string wemmetHd = writeZip("d.zip", zbtest::hdModelArchiveFiles(2));
    // An expected row of -1 accepts whichever model is found. With a row given, a valid archive of
    // another model is refused, and a row outside 0 to 5 is refused with its own sentence.
    struct Case {
        std::string path;
        int expected;
        const char* message;
    } cases[] = {
        {"missing.zip", -1, "Not a readable .zip file."},
        {"text.zip", -1, "Not a readable .zip file."},
        {"empty", -1, "The folder is empty."},
        {"unknown.zip", -1, "Not a known model zip (Kestor, Wemmet, Wemmet HD, Zibbet, Spottle or Dwarf Spottle)."},
        {wemmetHd, 0, "This zip is the Wemmet HD model, not Kestor."},
        {wemmetHd, 6, "HD model 6 does not exist: the models are numbered 0 to 5."},
    };
    for (const Case& c : cases) {
        const InstallResult r = installModel(c.path, c.expected);
        EXPECT_EQ(r.message, c.message) << c.path;
        EXPECT_EQ(r.files, 0) << c.path;
    }
    char message[192] = "";
    // A null path is reported like an unreadable file.
    EXPECT_EQ(hdmodels_install_model_zip(nullptr, -1, message, sizeof message), 0);
    EXPECT_STREQ(message, "Not a readable .zip file.");
    // The same archive that was refused twice above installs once no particular row is expected,
    // so those refusals came from the row and not from the file.
    EXPECT_EQ(installModel(wemmetHd, -1).files, 1);
    EXPECT_FALSE(hdmodels_row_installed(0));
}

TEST_F(ModelInstallTest, AFolderInstallsAndTheFirstMarkerDecides) {
    // The files go one folder below the one passed in. They are found because names also match
    // after a slash.
    for (const auto& [name, bytes] : zbtest::hdModelArchiveFiles(0)) tmp.write("unpacked/Inner/" + name, bytes);
    EXPECT_EQ(installModel((tmp / "unpacked").string(), 0).files, 1);
    EXPECT_TRUE(fs::exists(tmp / "Load/Models/KestorHD/kestor_hd.nhm"));
    // Both Spottle markers: row 4 is tried first.
    const InstallResult both = installModel(writeZip("both.zip", joinedFiles({5, 4})), -1);
    EXPECT_EQ(both.message, "Spottle HD installed (1 files). Restart to use it.");
}

TEST_F(ModelInstallTest, TheDriverConvertsWhatIsNewerThanItsFiles) {
    const fs::path root = tmp / "out";
    const std::string zip = writeZip("players.zip", joinedFiles({0, 2, 3}));
    // Opens the zip anew for each call, so a time set on the file between two calls is seen by the
    // next.
    const auto convert = [&]() {
        ZipSource source;
        EXPECT_TRUE(source.open(zip));
        return hdmodels_convert_source(source, root);
    };
    testing::internal::CaptureStdout();
    // One file each for rows 0 and 2, plus six for row 3.
    EXPECT_EQ(convert(), 8); // rows 0, 2 and the creature's six
    // The files just written are not older than the zip, so nothing is converted again.
    EXPECT_EQ(convert(), 0);
    // An hour in the future makes the zip newer than every file written so far, so all eight are
    // due again.
    fs::last_write_time(zip, fs::file_time_type::clock::now() + std::chrono::hours(1));
    EXPECT_EQ(convert(), 8);
    fs::last_write_time(zip, fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The zip is now older than its files, so age gives no reason to convert. One missing file is
    // enough to redo its whole row: all six creature files are written, not just happa_bud.nhm.
    fs::remove(root / "ZibbetHD/happa_bud.nhm");
    EXPECT_EQ(convert(), 6);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[HD Models] converting players.zip -> ZibbetHD\n"), std::string::npos) << log;
}

TEST_F(ModelInstallTest, AFailingRowIsLoggedAndTheOthersConvert) {
    zbtest::ArchiveFiles files = joinedFiles({0, 5});
    // Swaps the Kestor document for one whose triangle hangs on a joint named "tail", which that
    // conversion does not know. The other files stay as they are, so the archive is still
    // recognised.
    for (auto& [name, bytes] : files)
        if (name == "playerE.dae")
            bytes = zbtest::ColladaWriter().joints({"tail"}).geometry(zbtest::colladaTriangle("t", "m", "tail")).str();
    const std::string zip = writeZip("mixed.zip", files);
    ZipSource source;
    ASSERT_TRUE(source.open(zip));
    testing::internal::CaptureStdout();
    // The one file counted is the Dwarf Spottle's. The error in row 0 ends that row alone, goes to
    // the log under the archive's name, and does not reach the caller.
    EXPECT_EQ(hdmodels_convert_source(source, tmp / "out"), 1);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[HD Models] mixed.zip: Unknown joint tail.\n"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(tmp / "out/SpottleHD/spottle_dwarf.nhm"));
}

TEST_F(ModelInstallTest, TheScanConvertsWhatWasDroppedIntoLoadModels) {
    // The upper-case extension shows that case is ignored: the file is tried as a zip and
    // reported. The .rar file is passed over without a word in the log.
    tmp.write("Load/Models/x.ZIP", "just text");
    tmp.write("Load/Models/x.rar", "ignored");
    tmp.write("Load/Models/zibbet.zip", zipOfFiles(zbtest::hdModelArchiveFiles(3)));
    // An unpacked model in a folder of its own is picked up just like a zip.
    for (const auto& [name, bytes] : zbtest::hdModelArchiveFiles(5)) tmp.write("Load/Models/dwarf/" + name, bytes);
    testing::internal::CaptureStdout();
    // Six creature files from the zip and one from the folder. The unreadable x.ZIP adds nothing
    // and does not stop the scan.
    EXPECT_EQ(hdmodels_scan_load_folder(), 7);
    // A second scan finds the outputs up to date, so repeating it costs no conversions.
    EXPECT_EQ(hdmodels_scan_load_folder(), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[HD Models] x.ZIP: not a readable zip\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("x.rar"), std::string::npos) << log;
    EXPECT_TRUE(hdmodels_row_installed(3));
}

TEST_F(ModelInstallTest, ThePlayerModelsGroupByMaterial) {
    installModel(writeZip("e.zip", zbtest::hdModelArchiveFiles(0)), 0);
    const zbtest::NhmFile f = meshFile("Load/Models/KestorHD/kestor_hd.nhm");
    ASSERT_TRUE(f.ok);
    ASSERT_EQ(f.parts.size(), 3u);
    EXPECT_EQ(f.parts[0].vertices.size(), 3u);
    EXPECT_EQ(f.parts[1].vertices.size(), 3u);
    EXPECT_EQ(f.parts[1].vertices[0].joints[0], 5); // headjnt
    EXPECT_EQ(f.parts[2].flags, 4);
    // Pixels are four bytes each, so index 3 is the alpha of the first one. They are held as char,
    // which may be signed, and the cast makes the comparison work for bytes of 0x80 and above too.
    EXPECT_EQ(std::uint8_t(f.parts[2].pixels[3]), 0x48);
    // The whole fixed joint list is written, not just the joints the document uses. Index 5 in the
    // checks around this line is a position in that list.
    ASSERT_EQ(f.jointNames, hdmodels_joint_names);
    EXPECT_FLOAT_EQ(f.jointMatrices[5][3], 2.0f); // the skin's matrix of headjnt
    EXPECT_FLOAT_EQ(f.jointMatrices[1][3], 0.0f); // none for legcentre: the identity
}

TEST_F(ModelInstallTest, TheSecondCaptainSplitsItsHeadAndMakesAThumbnail) {
    zbtest::ArchiveFiles files = zbtest::hdModelArchiveFiles(1);
    // Builds a triangle whose corners are shared between Bone5, the head, and Bone0. Each corner
    // gives Bone0 what is left, so its weights add up to 1.
    const auto weighted = [](const std::string& id, std::array<float, 3> head) {
        zbtest::ColladaGeometry g = zbtest::colladaTriangle(id, "mat-w", "Bone0");
        for (std::size_t k = 0; k < 3; ++k) g.corners[k].influences = {{"Bone5", head[k]}, {"Bone0", 1 - head[k]}};
        return g;
    };
    for (auto& [name, bytes] : files) {
        if (name == "kesto3.dae") {
            // Carries over the libraries from the images up to the geometries, so the new
            // geometries can still find their materials and textures by name.
            const std::string libraries = bytes.substr(
                bytes.find("<library_images>"), bytes.find("<library_geometries>") - bytes.find("<library_images>"));
            // The head weights of "over" add up to 0.6 + 0.5 + 0.5 = 1.6 and those of "at" to 1.5.
            // A triangle goes to the head when its sum is above 1.5, so the pair tests both sides
            // of that border.
            bytes = zbtest::ColladaWriter()
                        .joints({"Bone0", "Bone5"})
                        .libraries(libraries)
                        .geometry(weighted("over", {0.6f, 0.5f, 0.5f}))
                        .geometry(weighted("at", {0.5f, 0.5f, 0.5f}))
                        .geometry(zbtest::colladaTriangle("hat", "mat-h", "Bone0"))
                        .geometry(zbtest::colladaTriangle("shell", "mat-x", "Bone0"))
                        .str();
        } else if (name == "wemka_565.png") {
            // Each pixel stores its own column in red and its row in green, so a pixel of the
            // scaled image tells which source pixel it came from. At 128 by 256 both values fit in
            // a byte.
            bytes = zbtest::pngFrom(128, 256, [](int x, int y) {
                return std::array<std::uint8_t, 4>{std::uint8_t(x), std::uint8_t(y), 7, 255};
            });
        }
    }
    installModel(writeZip("w.zip", files), 1);
    const zbtest::NhmFile f = meshFile("Load/Models/Wemmet/wemmet.nhm");
    ASSERT_TRUE(f.ok);
    // Body, head, shell and hat, in that order.
    ASSERT_EQ(f.parts.size(), 4u);
    EXPECT_EQ(f.parts[0].vertices.size(), 3u); // the 1.5 triangle stays in the body
    EXPECT_EQ(f.parts[1].vertices.size(), 3u); // the 1.6 one is the head
    // 0.6 is the head weight of the first corner of "over", which shows that the right triangle
    // was moved.
    EXPECT_FLOAT_EQ(f.parts[1].vertices[0].weights[0], 0.6f);
    EXPECT_EQ(f.parts[0].width, 64);
    // The image shrinks from 128 to 64 columns, a step of 2, and its rows go down by a step of 4:
    // column 3 comes from 3 * 2 = 6 and row 5 from 5 * 4 = 20. The byte offset is (5 * 64 + 3) * 4
    // = 1292.
    const std::size_t pixel = (5 * 64 + 3) * 4; // column 3, row 5: source column 6, row 20
    EXPECT_EQ(std::uint8_t(f.parts[0].pixels[pixel]), 6);
    EXPECT_EQ(std::uint8_t(f.parts[0].pixels[pixel + 1]), 20);
    // The shell: a, c, b with the normal turned round, on the solid texture.
    const zbtest::NhmFilePart& shell = f.parts[2];
    ASSERT_EQ(shell.vertices.size(), 3u);
    // Swapping the second and third corners reverses the winding, so the triangle faces the same
    // way as its turned normal.
    EXPECT_FLOAT_EQ(shell.vertices[1].position[1], 1.0f);
    EXPECT_FLOAT_EQ(shell.vertices[2].position[0], 1.0f);
    EXPECT_FLOAT_EQ(shell.vertices[0].normal[2], -1.0f);
    // None of the four bytes is zero, so building the string from a plain literal keeps them all.
    EXPECT_EQ(shell.pixels.substr(0, 4), std::string("\x3C\x78\xFF\x1C"));
    // The hat's uv: scaled by 0.5 about 0.5.
    EXPECT_FLOAT_EQ(f.parts[3].vertices[0].uv[0], 0.625f);
    EXPECT_EQ(std::uint8_t(f.parts[3].pixels[3]), 0x38);
    // The document calls this joint "Bone5"; the file carries the game's name for it.
    EXPECT_EQ(f.jointNames[5], "headjnt");
}

TEST_F(ModelInstallTest, TheSpottlesSortTheirPartsByTextureAndNode) {
    installModel(writeZip("s.zip", joinedFiles({4})), 4);
    const zbtest::NhmFile spottle = meshFile("Load/Models/SpottleHD/spottle.nhm");
    ASSERT_TRUE(spottle.ok);
    ASSERT_EQ(spottle.parts.size(), 3u);
    EXPECT_EQ(spottle.parts[0].vertices.size(), 3u); // face
    EXPECT_EQ(spottle.parts[1].vertices.size(), 3u); // circle ("../circle.0.png")
    // The texture is recognised although the document refers to it through a parent folder.
    EXPECT_EQ(spottle.parts[1].flags, 1);
    EXPECT_EQ(spottle.parts[2].vertices.size(), 3u); // the "eye_c_m" node
    EXPECT_FLOAT_EQ(spottle.parts[0].vertices[1].position[0], 0.3298f + 0.004f);
    EXPECT_FLOAT_EQ(spottle.parts[0].vertices[1].position[1], 14.193f);
    // This model is written with the single joint of its own skin, not the list of player joints.
    EXPECT_EQ(spottle.jointNames, (std::vector<std::string>{"root"}));

    installModel(writeZip("k.zip", joinedFiles({5})), 5);
    // Both Spottles share the folder SpottleHD under different file names, so one install does not
    // replace the other.
    const zbtest::NhmFile dwarf = meshFile("Load/Models/SpottleHD/spottle_dwarf.nhm");
    ASSERT_TRUE(dwarf.ok);
    ASSERT_EQ(dwarf.parts.size(), 4u);
    EXPECT_EQ(dwarf.parts[1].flags, 2);
    // The joint index counts through the names in the order the skins list them, so it changes
    // with the document, unlike the fixed list of the player models.
    EXPECT_EQ(dwarf.parts[1].vertices[0].joints[0], 1); // "jaw" in the skins' order
    EXPECT_EQ(dwarf.parts[3].flags, 0);
    EXPECT_EQ(std::uint8_t(dwarf.parts[3].pixels[3]), 0x40);
    EXPECT_FLOAT_EQ(dwarf.parts[0].vertices[0].position[2], 1.13f);
}

TEST_F(ModelInstallTest, TheSpottlePairsGeometriesWithSkinnedNodesAndKeepsCircleUvs) {
    zbtest::ArchiveFiles files = zbtest::hdModelArchiveFiles(4);
    for (auto& [name, bytes] : files) {
        if (name != "Red Spottle/model.dae") continue;
        // As in the captain's test, the libraries are kept so that "mat-c" and "mat-f" still lead
        // to their textures.
        const std::string libraries = bytes.substr(bytes.find("<library_images>"),
                                                   bytes.find("<library_geometries>") - bytes.find("<library_images>"));
        zbtest::ColladaGeometry ring = zbtest::colladaTriangle("ring", "mat-c", "root", "ring");
        // A value above 1 shows whether the mapping scales or wraps it; 1.75 has to arrive
        // unchanged.
        for (zbtest::ColladaCorner& c : ring.corners) c.uv = {1.75f, 0.0f};
        bytes = zbtest::ColladaWriter()
                    .joints({"root"})
                    .libraries(libraries)
                    .geometry(zbtest::colladaTriangle("face", "unknown", "root", "face"))
                    .geometry(ring)
                    .geometry(zbtest::colladaTriangle("extra", "mat-f", "root", "extra"))
                    .str();
        // The third geometry's node instances no skin: two skinned nodes.
        const std::size_t node = bytes.find("<node id=\"extra-node\"");
        // Removes the node from its opening tag through its closing one; the 7 is the length of
        // "</node>". That leaves three geometries and two skinned nodes, so "extra" has no node to
        // pair with.
        bytes.erase(node, bytes.find("</node>", node) + 7 - node);
    }
    installModel(writeZip("s.zip", files), 4);
    const zbtest::NhmFile f = meshFile("Load/Models/SpottleHD/spottle.nhm");
    ASSERT_TRUE(f.ok);
    EXPECT_EQ(f.parts[0].vertices.size(), 3u); // an unknown material: "face.0.png"
    ASSERT_EQ(f.parts[1].vertices.size(), 3u);
    EXPECT_FLOAT_EQ(f.parts[1].vertices[0].uv[0], 1.75f); // the circle's identity mapping
    // The unpaired geometry is left out, but its part stays in the file with no vertices, so the
    // positions of the parts do not shift.
    EXPECT_TRUE(f.parts[2].vertices.empty());
}

TEST_F(ModelInstallTest, TheCreaturesPlantsKeepOneJointAndTurn) {
    installModel(writeZip("z.zip", joinedFiles({3})), 3);
    const zbtest::NhmFile leaf = meshFile("Load/Models/ZibbetHD/happa_leaf.nhm");
    ASSERT_TRUE(leaf.ok);
    EXPECT_EQ(leaf.jointNames, (std::vector<std::string>{"leaf"}));
    ASSERT_EQ(leaf.parts.size(), 1u);
    // A quarter turn about the y axis: x goes to z, and z goes to minus x. The normal (0, 0, 1)
    // therefore becomes (-1, 0, 0), which the next check reads.
    EXPECT_FLOAT_EQ(leaf.parts[0].vertices[1].position[2], 1.0f); // (1, 0, 0) turned to (0, 0, 1)
    EXPECT_FLOAT_EQ(leaf.parts[0].vertices[0].normal[0], -1.0f);
    const zbtest::NhmFile red = meshFile("Load/Models/ZibbetHD/zibbi_red.nhm");
    ASSERT_TRUE(red.ok);
    // The creature itself keeps its 11 joints, while each plant is reduced to one.
    EXPECT_EQ(red.jointNames.size(), 11u);
}

TEST(ModelPickFile, AnswersTheTestPathOrIsCancelled) {
    // Both buffers start with text in them, so the checks below can tell a cleared buffer from an
    // untouched one.
    char path[64] = "x";
    char message[192] = "x";
    // With this variable set, the function answers from it and opens no dialog, so the test can
    // run without a screen.
    setenv("ZIBBET_TEST_PICK_FILE", "/tmp/model.zip", 1);
    EXPECT_TRUE(hdmodels_pick_file("t", "Model zip", "*.zip *.ZIP", path, sizeof path, message, sizeof message));
    EXPECT_STREQ(path, "/tmp/model.zip");
    setenv("ZIBBET_TEST_PICK_FILE", "", 1);
    // A cancelled choice returns false and clears both buffers. The empty message is how a caller
    // tells it from a failure.
    EXPECT_FALSE(hdmodels_pick_file("t", "Model zip", "*.zip *.ZIP", path, sizeof path, message, sizeof message));
    EXPECT_STREQ(path, "");
    EXPECT_STREQ(message, "");
    setenv("ZIBBET_TEST_PICK_FILE", std::string(100, 'p').c_str(), 1);
    // A path of 100 characters does not fit in the 64-byte buffer, and the call fails instead of
    // returning a shortened path.
    EXPECT_FALSE(hdmodels_pick_file("t", "Model zip", "*.zip *.ZIP", path, sizeof path, message, sizeof message));
    // The variable has to go before the last case, because it would answer in place of the search
    // for a chooser.
    unsetenv("ZIBBET_TEST_PICK_FILE");
    // Without a chooser on PATH the message names the command line.
    const zbtest::ScopedEnv noPath("PATH", "/nonexistent");
    EXPECT_FALSE(hdmodels_pick_file("t", "Model zip", "*.zip *.ZIP", path, sizeof path, message, sizeof message));
    EXPECT_NE(std::string(message).find("--hdmodel-install"), std::string::npos);
}
