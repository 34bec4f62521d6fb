/*
 * Looks the opener up on PATH, runs it as a child process and turns its exit, or its silence, into
 * one yes or no.
 */
#include "pc_port/platform/opener.h"

#include <cstdio>

#include "pc_port/platform/process.h"

namespace pcplat {

bool open_with_program(const std::filesystem::path& opener, const std::string& address) {
    if (opener.empty() || address.empty() || address[0] == '-') return false;
    Process child;
    SpawnOptions options;
    options.discard_stdout = true;
    options.new_session = true; // a browser it starts outlives the game
    if (child.start(opener, {address}, options) != 0) {
        std::fprintf(stderr, "[opener] could not start %s\n", opener.c_str());
        return false;
    }
    // No end within 5000 ms counts as success, so the child is let go rather than waited for
    // further.
    if (!child.wait(kOpenerAnswerMs)) {
        child.detach();
        return true;
    }
    // Reached only once the child has ended; an exit code of 3, say, gives false.
    return child.status().exited && child.status().code == 0;
}

bool open_with_desktop(const std::string& address) {
    const std::filesystem::path opener = find_program_on_path(kDesktopOpener);
    if (opener.empty()) {
        std::fprintf(stderr, "[opener] no %s on PATH\n", kDesktopOpener);
        return false;
    }
    return open_with_program(opener, address);
}

} // namespace pcplat
