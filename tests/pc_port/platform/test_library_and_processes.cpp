// Libraries loaded by full path only, and the running processes by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "pc_port/platform/platform.h"
#include "pc_port/platform/process.h"
#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

using namespace zbtest;
namespace fs = std::filesystem;

namespace {

bool contains(const std::vector<int>& pids, int pid) { return std::find(pids.begin(), pids.end(), pid) != pids.end(); }

} // namespace

TEST(PlatformLibrary, LoadsByFullPathAndFindsEntryPoints) {
    std::string error;
    void* library = pcplat::load_library(ZB_OPENVR_LIBRARY, error);
    ASSERT_NE(library, nullptr) << error;
    EXPECT_NE(pcplat::library_symbol(library, "VR_InitInternal2"), nullptr);
    EXPECT_EQ(pcplat::library_symbol(library, "VR_NoSuchEntry"), nullptr);
    pcplat::unload_library(library);
    pcplat::unload_library(nullptr); // nothing to do
    EXPECT_EQ(pcplat::library_symbol(nullptr, "VR_InitInternal2"), nullptr);
}

TEST(PlatformLibrary, RefusesABareNameTheLoaderWouldSearchFor) {
    std::string error;
    EXPECT_EQ(pcplat::load_library("libopenvr_api.so", error), nullptr);
    EXPECT_NE(error.find("not a full path"), std::string::npos) << error;
    error.clear();
    EXPECT_EQ(pcplat::load_library("/nonexistent/folder/libopenvr_api.so", error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(TempDirTest, ProcessesAreFoundByNameWithoutRegardToCase) {
    const fs::path program = tmp / "VRServer.exe";
    fs::copy_file("/bin/sleep", program);
    fs::permissions(program, fs::perms::owner_all);
    pcplat::Process child;
    ASSERT_EQ(child.start(program, {"30"}), 0);
    std::vector<int> found;
    // The child's name is in place once it runs its program; the start returns after the exec.
    found = pcplat::processes_named("vrserver.exe");
    EXPECT_TRUE(contains(found, child.id()));
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
    EXPECT_TRUE(pcplat::processes_named("no-such-program-here").empty());
    child.kill();
    ASSERT_TRUE(child.wait());
    EXPECT_FALSE(contains(pcplat::processes_named("vrserver.exe"), child.id()));
}

// A process folder of odd entries: only numeric entries with a readable
// "comm" whose first line is the name count, in ascending order.
TEST_F(TempDirTest, ProcessFolderEntriesThatAreNoProcessesAreLeftOut) {
    const fs::path proc = tmp / "proc";
    const struct {
        const char* entry;
        const char* comm; // none: the entry has no comm file
    } entries[] = {{"12", "vrserver\n"},         {"7", "VRSERVER"}, {"self", "vrserver\n"}, {"0", "vrserver\n"},
                   {"1234567890", "vrserver\n"}, {"30", nullptr},   {"41", "steam\n"},      {"5x", "vrserver\n"}};
    for (const auto& e : entries) {
        fs::create_directories(proc / e.entry);
        if (e.comm) writeFile(proc / e.entry / "comm", e.comm);
    }
    EXPECT_EQ(pcplat::processes_named_in(proc, "vrserver"), (std::vector<int>{7, 12}));
    EXPECT_TRUE(pcplat::processes_named_in(tmp / "no-such-folder", "vrserver").empty());
}
