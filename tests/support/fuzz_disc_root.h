// The disc layer resolves "assets" against the working folder, so a harness of
// a reader that goes through it must run each input in an install folder of
// its own. It does so only while the input runs (DiscRootScope): libFuzzer
// reads and writes its corpus folders and artifacts by the paths it was
// given, which may be relative to the folder it was started in. A crash or
// time-out inside an input is written while the working folder is the
// scratch one, so this header's LLVMFuzzerInitialize makes the artifact paths
// absolute first: include it in the harness's one source file only.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/fuzz_scratch.h"

namespace zbfuzz {

// A per-process install folder with an empty assets/ below it.
inline const std::filesystem::path& disc_install_folder() {
    static const ScratchFolder folder("disc-root");
    static const bool made = [] {
        std::error_code ec;
        std::filesystem::create_directories(folder.root() / "assets", ec);
        return !ec;
    }();
    if (!made) std::abort();
    return folder.root();
}

inline std::filesystem::path disc_assets_folder() { return disc_install_folder() / "assets"; }

// The install folder is the working folder while this object lives.
class DiscRootScope {
public:
    DiscRootScope() : old_(std::filesystem::current_path()) { std::filesystem::current_path(disc_install_folder()); }
    ~DiscRootScope() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        if (ec) std::abort();
    }
    DiscRootScope(const DiscRootScope&) = delete;
    DiscRootScope& operator=(const DiscRootScope&) = delete;

private:
    std::filesystem::path old_;
};

// Rewrites libFuzzer's arguments so that -artifact_prefix and
// -exact_artifact_path are absolute, adding an artifact prefix of the
// starting folder when none is given. The new argument list lives for the
// rest of the process.
inline void absolute_artifact_paths(int* argc, char*** argv) {
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    const std::string here = std::filesystem::current_path().string() + "/";
    bool has_prefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string arg = (*argv)[i];
        for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
            const size_t n = std::strlen(flag);
            if (arg.compare(0, n, flag) != 0) continue;
            if (arg.size() == n || arg[n] != '/') arg.insert(n, here);
            if (std::strcmp(flag, "-artifact_prefix=") == 0) has_prefix = true;
        }
        texts.push_back(std::move(arg));
    }
    if (!has_prefix) texts.push_back("-artifact_prefix=" + here);
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    *argc = int(texts.size());
    *argv = pointers.data();
}

} // namespace zbfuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    zbfuzz::absolute_artifact_paths(argc, argv);
    return 0;
}
