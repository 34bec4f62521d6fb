// A temporary install folder holding an `assets/` tree, made the working
// folder for as long as the object lives (the disc layer resolves `assets`
// against the working folder). The previous working folder comes back and
// the tree is removed when it goes away.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace zbtest {

class AssetsTree {
public:
    AssetsTree();
    ~AssetsTree();
    AssetsTree(const AssetsTree&) = delete;
    AssetsTree& operator=(const AssetsTree&) = delete;

    // The install folder (the working folder while this object lives).
    const std::filesystem::path& root() const { return dir_.path(); }
    // root()/assets
    std::filesystem::path assets() const { return dir_.path() / "assets"; }

    // Writes a file below assets/ (rel uses '/'), making parent folders.
    std::filesystem::path write(std::string_view rel, std::string_view bytes) const;
    std::filesystem::path write(std::string_view rel, const std::vector<uint8_t>& bytes) const;
    // Makes a folder below assets/ with its parents.
    std::filesystem::path mkdir(std::string_view rel) const;
    // Writes a file in the install folder itself, outside assets/.
    std::filesystem::path write_outside(std::string_view rel, std::string_view bytes) const;

private:
    TempDir dir_;
    std::filesystem::path old_cwd_;
};

// GoogleTest fixture that owns an AssetsTree as `tree`.
class AssetsTreeTest : public ::testing::Test {
protected:
    AssetsTree tree;
};

} // namespace zbtest
