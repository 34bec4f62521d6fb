/*
 * Moves the process into a temporary install folder and back; the working folder is process-wide,
 * so trees whose lifetimes overlap must end in reverse order.
 */
#include "tests/support/assets_tree.h"

#include <string>

namespace zbtest {

AssetsTree::AssetsTree() : old_cwd_(std::filesystem::current_path()) {
    std::filesystem::create_directories(assets());
    std::filesystem::current_path(dir_.path());
}

AssetsTree::~AssetsTree() {
    // This body runs before dir_ is destroyed, so the process tries to leave the folder first; the
    // error code keeps a failed return from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::current_path(old_cwd_, ec);
}

std::filesystem::path AssetsTree::write(std::string_view rel, std::string_view bytes) const {
    return dir_.write("assets/" + std::string(rel), bytes);
}

std::filesystem::path AssetsTree::write(std::string_view rel, const std::vector<uint8_t>& bytes) const {
    return dir_.write("assets/" + std::string(rel), bytes.data(), bytes.size());
}

std::filesystem::path AssetsTree::mkdir(std::string_view rel) const {
    std::filesystem::path p = assets() / rel;
    std::filesystem::create_directories(p);
    return p;
}

std::filesystem::path AssetsTree::write_outside(std::string_view rel, std::string_view bytes) const {
    return dir_.write(rel, bytes);
}

} // namespace zbtest
