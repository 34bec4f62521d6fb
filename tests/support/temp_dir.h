// A private temporary folder for one test, removed with everything in it when
// the fixture goes away.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace zbtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view rel) const { return path_ / rel; }

    // Writes a file below the folder, creating parent folders. Returns its path.
    std::filesystem::path write(std::string_view rel, std::string_view bytes) const;
    std::filesystem::path write(std::string_view rel, const void* data, size_t size) const;
    // Reads a whole file; an empty string when it cannot be opened.
    static std::string read(const std::filesystem::path& file);

private:
    std::filesystem::path path_;
};

// Every path below `root`, relative and sorted, folders ending in '/'; empty
// when `root` does not exist.
std::vector<std::string> listTree(const std::filesystem::path& root);

// Makes `dir` the working folder for the object's lifetime, then goes back.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::filesystem::path& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~ScopedCwd() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
    }
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

private:
    std::filesystem::path old_;
};

// GoogleTest fixture that owns a TempDir as `tmp`.
class TempDirTest : public ::testing::Test {
protected:
    TempDir tmp;
};

} // namespace zbtest
