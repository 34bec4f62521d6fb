/*
 * Ties a uniquely named folder on disk to an object's lifetime, and lists folder trees in a form
 * tests can compare.
 */
#include "tests/support/temp_dir.h"

#include "tests/support/files.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace zbtest {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zbtest-XXXXXX").string();
    // mkdtemp fills in the X's in place, so path_ is taken from the buffer afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(std::string_view rel, std::string_view bytes) const {
    return write(rel, bytes.data(), bytes.size());
}

std::filesystem::path TempDir::write(std::string_view rel, const void* data, size_t size) const {
    std::filesystem::path file = path_ / rel;
    writeFile(file, data, size);
    return file;
}

std::string TempDir::read(const std::filesystem::path& file) { return readFile(file); }

std::vector<std::string> listTree(const std::filesystem::path& root) {
    std::vector<std::string> out;
    if (!std::filesystem::exists(root)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        std::string rel = std::filesystem::relative(e.path(), root).string();
        out.push_back(e.is_directory() ? rel + "/" : rel);
    }
    // Iteration order is unspecified. The added slash takes part in the sort, so "a.txt" comes
    // before "a/".
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace zbtest
