/*
 * Checks the platform layer's view of the system: data folders, the program's own path, user
 * names, synced writes, private folders and file stamps. Tests that depend on environment
 * variables run the call in a forked child, which prints its answers separated by bars for the
 * parent to compare, so the test process keeps its own environment. The file tests work in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "pc_port/platform/platform.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

using namespace zbtest;

TEST(KnownFolders, FollowXdgVariablesAndHomeFallback) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string local, roaming;
    };
    const Case cases[] = {
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}}, "/d", "/c"},
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}}, "/h/.local/share", "/h/.config"},
        // A relative XDG value is ignored, as the base-directory rules say.
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CONFIG_HOME", "rel"}}, "/h/.local/share", "/h/.config"},
    };
    for (const auto& c : cases) {
        ChildOptions o;
        // The variables are set for the child alone, so one case cannot leak into the next.
        o.env = c.env;
        auto r = run_forked(
            [] {
                std::printf("%s|%s", pcplat::local_data_dir().c_str(), pcplat::roaming_data_dir().c_str());
                return 0;
            },
            o);
        EXPECT_EQ(r.out, c.local + "|" + c.roaming);
    }
}

TEST(KnownFolders, ExecutablePathIsThisProgram) {
    // self_exe is the test support's own answer, so two separate lookups have to agree.
    EXPECT_EQ(pcplat::executable_path().string(), self_exe());
    EXPECT_TRUE(pcplat::executable_path().is_absolute());
}

TEST(PersonalNames, UserFallsBackFromUserToLognameToThePasswordEntry) {
    struct Case {
        std::map<std::string, std::string> env;
        std::vector<std::string> unset;
        std::string want_user; // empty: the password entry's name
    };
    const Case cases[] = {
        {{{"USER", "bob"}, {"LOGNAME", "ann"}, {"HOME", "/home/bob"}}, {}, "bob"},
        {{{"USER", ""}, {"LOGNAME", "ann"}, {"HOME", "/home/bob"}}, {}, "ann"},
        {{{"HOME", "/home/bob"}}, {"USER", "LOGNAME"}, ""},
    };
    for (const auto& c : cases) {
        ChildOptions o;
        o.env = c.env;
        // Leaving USER and LOGNAME out of env is not enough, since the child would inherit them
        // from whoever runs the tests.
        o.unset_env = c.unset;
        auto r = run_forked(
            [] {
                pcplat::PersonalNames n = pcplat::personal_names();
                // The computer's name differs between machines, so just its presence is printed,
                // as 1.
                std::printf("%s|%s|%d", n.home.c_str(), n.user.c_str(), n.computer.empty() ? 0 : 1);
                return 0;
            },
            o);
        std::string user = c.want_user;
        if (user.empty()) {
            // The expected name comes from the real user id, so this case needs a password entry
            // for the user running the tests.
            passwd* pw = getpwuid(getuid());
            ASSERT_NE(pw, nullptr);
            user = pw->pw_name;
        }
        EXPECT_EQ(r.out, "/home/bob|" + user + "|1");
    }
}

// The second write is shorter on purpose: without dropping the old content the file would read
// "abrst" instead of "ab". A missing parent folder is a failure and is not created.
TEST_F(TempDirTest, SyncedWritesReplaceContentAndReportFailure) {
    auto f = tmp / "file.bin";
    ASSERT_TRUE(pcplat::write_file_synced(f, "first", 5));
    ASSERT_TRUE(pcplat::write_file_synced(f, "ab", 2));
    EXPECT_EQ(TempDir::read(f), "ab");
    EXPECT_TRUE(pcplat::sync_folder(tmp.path()));
    EXPECT_FALSE(pcplat::write_file_synced(tmp / "no/such/folder/x", "x", 1));
    EXPECT_FALSE(pcplat::sync_folder(tmp / "missing"));
}

TEST_F(TempDirTest, PrivateFoldersAreTheUsersAloneAndNeverReplaceAnything) {
    // The umask belongs to the whole process, so it is put back before the first ASSERT, which
    // could leave the test early.
    mode_t old = ::umask(0); // even a permissive mask leaves others out
    std::error_code ec;
    bool made = pcplat::make_private_dir(tmp / "private", ec);
    ::umask(old);
    ASSERT_TRUE(made) << ec.message();
    EXPECT_EQ(fs::status(tmp / "private").permissions(), fs::perms::owner_all);

    // An existing folder is an error even though this same call made it, so a caller can tell that
    // a folder is new. Missing parents are not made either.
    EXPECT_FALSE(pcplat::make_private_dir(tmp / "private", ec));
    EXPECT_EQ(ec, std::errc::file_exists);
    EXPECT_FALSE(pcplat::make_private_dir(tmp / "missing/below", ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

TEST_F(TempDirTest, FileStampsTellKindsAndFolderChanges) {
    tmp.write("folder/file.bin", "x");
    std::filesystem::create_symlink(tmp / "folder", tmp / "link");
    pcplat::FileStamp file, folder, link, missing;
    ASSERT_TRUE(pcplat::file_stamp(tmp / "folder/file.bin", file));
    ASSERT_TRUE(pcplat::file_stamp(tmp / "folder", folder));
    ASSERT_TRUE(pcplat::file_stamp(tmp / "link", link)); // links are followed
    EXPECT_FALSE(pcplat::file_stamp(tmp / "nothing", missing));
    EXPECT_TRUE(file.exists && file.is_regular && !file.is_directory);
    EXPECT_TRUE(folder.exists && folder.is_directory && !folder.is_regular);
    // After a failed stamp the three flags read false, which describes a path with nothing there.
    EXPECT_FALSE(missing.exists || missing.is_directory || missing.is_regular);
    // File number and device together identify a file, so the link and its target count as the
    // same folder.
    EXPECT_EQ(link.file, folder.file);
    EXPECT_EQ(link.device, folder.device);
    EXPECT_NE(file.file, folder.file);

    // File times are on the wall clock.
    EXPECT_LE(std::llabs(pcplat::wall_clock_ns() - folder.modified_ns), 60'000'000'000ll);
    // A new entry moves the folder's times (past the file system's clock tick).
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    tmp.write("folder/other.bin", "x");
    pcplat::FileStamp later;
    ASSERT_TRUE(pcplat::file_stamp(tmp / "folder", later));
    EXPECT_GT(later.modified_ns, folder.modified_ns);
    EXPECT_GE(later.changed_ns, later.modified_ns);
    // The new entry changed the folder's times but not its identity, so a change can be told from
    // a replacement.
    EXPECT_EQ(later.file, folder.file);
}
