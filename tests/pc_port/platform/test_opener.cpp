// The desktop opener: found on PATH, started with the address as its one
// argument (no shell), its exit status the answer.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "pc_port/platform/opener.h"
#include "tests/support/temp_dir.h"

namespace {

class OpenerTest : public zbtest::TempDirTest {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
    }
    void TearDown() override { ::setenv("PATH", savedPath.c_str(), 1); }
    // An opener that writes its arguments, one a line, and ends with `status`.
    std::filesystem::path opener(int status) {
        const std::filesystem::path script = tmp.write(
            "bin/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\nexit " +
                                std::to_string(status) + "\n");
        ::chmod(script.c_str(), 0755);
        return script;
    }
    std::string savedPath;
};

} // namespace

TEST_F(OpenerTest, TheAddressIsTheOpenersOneArgument) {
    const std::filesystem::path script = opener(0);
    ::setenv("PATH", (tmp.path() / "bin").c_str(), 1);
    const std::string address = "file:///home/a b/$(touch x);'q'";
    EXPECT_TRUE(pcplat::open_with_desktop(address));
    EXPECT_EQ(zbtest::TempDir::read(script.string() + ".args"), address + "\n");
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "x"));
}

TEST_F(OpenerTest, NoOpenerOrAFailingOneOpensNothing) {
    ::setenv("PATH", (tmp.path() / "empty").c_str(), 1);
    EXPECT_FALSE(pcplat::open_with_desktop("https://example.org/"));
    EXPECT_FALSE(pcplat::open_with_program(opener(4), "https://example.org/"));
    EXPECT_FALSE(pcplat::open_with_program(opener(0), "--help")) << "an option is no address";
    EXPECT_FALSE(pcplat::open_with_program(opener(0), ""));
}
