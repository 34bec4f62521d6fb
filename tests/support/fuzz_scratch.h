// A private folder for a fuzz harness that needs files: made once per
// process (in memory-backed /dev/shm when there is one, since harnesses write
// a file per input) and removed with everything in it at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace zbfuzz {

class ScratchFolder {
public:
    explicit ScratchFolder(const char* tag) {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / (std::string("zb-fuzz-") + tag + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        root_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace zbfuzz
