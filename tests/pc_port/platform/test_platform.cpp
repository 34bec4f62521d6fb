#include <gtest/gtest.h>

#include "pc_port/platform/platform.h"
#include "tests/support/child_process.h"

using namespace zbtest;

TEST(KnownFolders, FollowXdgVariablesAndHomeFallback) {
    struct Case { std::map<std::string, std::string> env; std::string local, roaming; };
    const Case cases[] = {
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}}, "/d", "/c"},
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}}, "/h/.local/share", "/h/.config"},
        // A relative XDG value is ignored, as the base-directory rules say.
        {{{"HOME", "/h"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CONFIG_HOME", "rel"}}, "/h/.local/share", "/h/.config"},
    };
    for (const auto& c : cases) {
        ChildOptions o;
        o.env = c.env;
        auto r = run_forked([] {
            std::printf("%s|%s", pcplat::local_data_dir().c_str(), pcplat::roaming_data_dir().c_str());
            return 0;
        }, o);
        EXPECT_EQ(r.out, c.local + "|" + c.roaming);
    }
}

TEST(KnownFolders, ExecutablePathIsThisProgram) {
    EXPECT_EQ(pcplat::executable_path().string(), self_exe());
    EXPECT_TRUE(pcplat::executable_path().is_absolute());
}

#include "tests/support/temp_dir.h"

TEST_F(TempDirTest, SyncedWritesReplaceContentAndReportFailure) {
    auto f = tmp / "file.bin";
    ASSERT_TRUE(pcplat::write_file_synced(f, "first", 5));
    ASSERT_TRUE(pcplat::write_file_synced(f, "ab", 2));
    EXPECT_EQ(TempDir::read(f), "ab");
    EXPECT_TRUE(pcplat::sync_folder(tmp.path()));
    EXPECT_FALSE(pcplat::write_file_synced(tmp / "no/such/folder/x", "x", 1));
    EXPECT_FALSE(pcplat::sync_folder(tmp / "missing"));
}
