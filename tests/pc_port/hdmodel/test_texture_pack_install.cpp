// The texture-pack install on zips the tests write: the two modes, the
// names that may not leave Load/Textures, and the sentences.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "pc_port/hdmodel/hdmodels.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace fs = std::filesystem;

// Builds small zips in a temporary folder, installs them and compares the returned count, the
// message, the log and the resulting file tree. The working directory is moved into that folder
// for the length of a test, because both the zip names and Load/Textures are relative paths. Most
// tests go through one helper, which leaves the message and log of the latest install in the
// fixture for the checks that follow.
class TexturePackInstallTest : public zbtest::TempDirTest {
protected:
    void SetUp() override { cwd = std::make_unique<zbtest::ScopedCwd>(tmp.path()); }
    // Goes back to the old working directory while the temporary folder, owned by the base class,
    // still exists.
    void TearDown() override { cwd.reset(); }
    int install(const std::string& name, const zbtest::ZipWriter& zip) {
        tmp.write(name, zip.str());
        // Cleared so that a sentence from an earlier install in the same test can't satisfy a
        // later check.
        message[0] = '\0';
        testing::internal::CaptureStdout();
        const int files = hdmodels_install_texture_pack(name.c_str(), message, sizeof message);
        log = testing::internal::GetCapturedStdout();
        return files;
    }
    std::vector<std::string> installed() { return zbtest::listTree(tmp / "Load/Textures"); }
    std::unique_ptr<zbtest::ScopedCwd> cwd;
    char message[192] = "";
    std::string log;
};

TEST_F(TexturePackInstallTest, ALayoutPackKeepsItsFoldersAndCase) {
    // LOAD is matched without regard to case and whatever stands before it is dropped. The readme
    // lies outside the layout and the folder entry holds no file, so neither is installed or
    // counted.
    EXPECT_EQ(install("p.zip", zbtest::ZipWriter()
                                   .file("Pack/LOAD/Textures/X/A.png", "a")
                                   .file("Pack/readme.txt", "r")
                                   .folder("Pack/Load/Textures/X/empty")),
              1);
    EXPECT_STREQ(message, "Texture pack installed (1 files). Activate it in the list.");
    EXPECT_EQ(installed(), (std::vector<std::string>{"X/", "X/A.png"}));
    EXPECT_EQ(zbtest::TempDir::read(tmp / "Load/Textures/X/A.png"), "a");
}

TEST_F(TexturePackInstallTest, AFlatPackIsNamedAfterTheZip) {
    // With no Load/Textures in the zip, the file name without .zip becomes the top folder. The
    // backslash in the second name is taken as a folder separator.
    EXPECT_EQ(install("MyPack.zip", zbtest::ZipWriter().deflated("a.png", "aa").file("sub\\b.png", "b")), 2);
    EXPECT_EQ(installed(), (std::vector<std::string>{"MyPack/", "MyPack/a.png", "MyPack/sub/", "MyPack/sub/b.png"}));
}

TEST_F(TexturePackInstallTest, NamesThatWouldLeaveTheFolderAreSkipped) {
    // After the prefix these are an absolute path, a drive, a climb with "..", a name merely
    // containing "..", a "." step and an empty step.
    const char* bad[] = {"Load/Textures//tmp/x.png", "Load/Textures/C:/x.png", "Load/Textures/P/../../x.png",
                         "Load/Textures/P/x..png",   "Load/Textures/./x.png",  "Load/Textures/P//x.png"};
    zbtest::ZipWriter zip;
    for (const char* name : bad) zip.file(name, "bad");
    zip.file("Load/Textures/P/ok.png", "ok");
    // A refused name is passed over and the install goes on to the good file.
    EXPECT_EQ(install("evil.zip", zip), 1);
    EXPECT_EQ(installed(), (std::vector<std::string>{"P/", "P/ok.png"}));
    // Another program may own a file of that name, so only one with this test's content counts as
    // an escape.
    EXPECT_FALSE(fs::exists("/tmp/x.png") && zbtest::TempDir::read("/tmp/x.png") == "bad");
    EXPECT_NE(log.find("Load/Textures//tmp/x.png: skipped, its path leaves the texture folder"), std::string::npos)
        << log;
}

TEST_F(TexturePackInstallTest, SentencesForNothingAndForADamagedEntry) {
    EXPECT_EQ(install("folders.zip", zbtest::ZipWriter().folder("a").folder("a/b")), 0);
    EXPECT_STREQ(message, "The zip has no files to install.");
    zbtest::ZipWriter::Entry twelve{"b.png", "x", zbtest::ZipWriter::kFileMode, std::nullopt, {}, {}, 12};
    // The first file was written before the unsupported entry ended the install, so the count is 1
    // even though the message reports an error.
    EXPECT_EQ(install("half.zip", zbtest::ZipWriter().file("a.png", "a").entry(twelve)), 1);
    EXPECT_STREQ(message, "Unsupported zip compression for b.png.");
    // The install stopped: the pack folder says so until it is installed again.
    EXPECT_TRUE(fs::exists(tmp / "Load/Textures/half/.incomplete"));
    EXPECT_EQ(install("half.zip", zbtest::ZipWriter().file("a.png", "a")), 1);
    EXPECT_FALSE(fs::exists(tmp / "Load/Textures/half/.incomplete"));
    // Called directly, since the helper would create the zip that has to be absent here.
    EXPECT_EQ(hdmodels_install_texture_pack("none.zip", message, sizeof message), 0);
    EXPECT_STREQ(message, "Not a readable .zip file.");
    EXPECT_EQ(hdmodels_install_texture_pack(nullptr, message, sizeof message), 0);
}

TEST_F(TexturePackInstallTest, AFileThatCannotBeWrittenIsNotCounted) {
    fs::create_directories(tmp / "Load/Textures/blocked/a.png.part/x"); // a folder where the file would go
    // One failed write doesn't end the install: b.png still arrives and is the only one counted.
    EXPECT_EQ(install("blocked.zip", zbtest::ZipWriter().file("a.png", "a").file("b.png", "b")), 1);
    EXPECT_FALSE(fs::is_regular_file(tmp / "Load/Textures/blocked/a.png"));
    EXPECT_EQ(zbtest::TempDir::read(tmp / "Load/Textures/blocked/b.png"), "b");
}
