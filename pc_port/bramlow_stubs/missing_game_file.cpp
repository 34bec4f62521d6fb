/*
 * Composes the message for a game file that is missing or damaged and shows it to the player. The
 * disc path is resolved to a host path, and whether a file lies there picks the wording. The
 * finished text goes to the terminal streams first, with a prefix on every line, and then to a
 * message box.
 */
#include "pc_port/bramlow_stubs/missing_game_file.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <SDL.h>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/host_heap_flag.h"
#include "pc_port/bramlow_stubs/pc_dvd.h"
#include "pc_port/platform/paths.h"
#include "pc_port/platform/platform.h"
#include "pc_port/platform/text.h"

PcMissingGameFile pc_missing_game_file(const char* disc_path) {
    PcHostHeapScope heap;
    PcMissingGameFile f;
    f.host_path = pc_dvd_host_path(disc_path);
    // A regular file at the resolved path selects the "damaged" wording; a folder of that name
    // counts as missing.
    f.present = pcplat::is_regular_file(pcplat::path_from_utf8(f.host_path));
    return f;
}

namespace {

// The command that repairs the installation: its own launcher given the
// disc, which restores every missing or changed game file.
std::string repair_sentence(const std::string& install_folder) {
    const std::string launcher =
        install_folder.empty() ? std::string("ProjectBrimwater2") : "\"" + install_folder + "/ProjectBrimwater2\"";
    return "To repair it, install the game again from your disc: " + launcher +
           " --game YOUR-DISC-IMAGE (the missing and damaged files come back; your saves stay).";
}

} // namespace

std::string pc_missing_game_file_text(const PcMissingGameFile& file, const std::string& install_folder) {
    PcHostHeapScope heap;
    // Host paths are relative to the working folder, so the install folder goes in front; when it
    // is unknown the relative path stands alone.
    const std::string where = install_folder.empty() ? file.host_path : install_folder + "/" + file.host_path;
    if (file.present)
        return "Zibbet 2 had to stop: the game file " + where +
               " is damaged.\n"
               "The installation holds a damaged game file. " +
               repair_sentence(install_folder);
    return "Zibbet 2 had to stop: the game file " + where +
           " is missing.\n"
           "The installation lacks game files. " +
           repair_sentence(install_folder);
}

namespace {

std::string install_folder() {
    // With the error_code overload a failed lookup does not throw; it gives an empty string, which
    // the text builders accept.
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string() : pcplat::utf8_of(cwd);
}

std::string prefixed_lines(const std::string& text) {
    std::string out;
    size_t start = 0;
    // "a\nb" becomes two prefixed lines; a final newline adds no empty line, and empty text gives
    // nothing.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out += "[PC Port] ";
        out.append(text, start, end - start);
        out += '\n';
        start = end + 1;
    }
    return out;
}

} // namespace

void pc_write_for_player(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
    // A second write would show the text twice when both streams end in the same place.
    if (pcplat::stdout_and_stderr_together()) return;
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void pc_tell_missing_game_file(const char* disc_path) {
    PcHostHeapScope heap;
    const std::string text = pc_missing_game_file_text(pc_missing_game_file(disc_path), install_folder());
    pc_write_for_player(prefixed_lines(text).c_str());
    // This has to come before the box, which blocks until somebody closes it.
    if (pc_env_switch_now("ZIBBET_TEST_HIDDEN", PcEnvRule::FirstIsOne)) return;
    // The box shows each line as a paragraph of its own.
    std::string box;
    box.reserve(text.size() * 2);
    for (char c : text) {
        if (c == '\n') box += '\n';
        box += c;
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Project Brimwater 2", box.c_str(), nullptr);
}
