// The desktop side on Linux: xdg-open for addresses and folders, SDL's message
// box, and zenity (or kdialog) for the file and folder pickers.

#include "launcher/platform/desktop.h"

#include "launcher/platform/platform.h"
#include "pc_port/platform/platform.h"
#include "pc_port/platform/process.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace zibbet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr const char* kTitlePrefix = "Project Brimwater 2 - ";

// One entry of a picker's file type list. Both programs take several patterns separated by spaces,
// so `patterns` goes into their arguments unchanged.
struct Filter {
    std::string name;
    std::string patterns; // separated by spaces
};

struct Picker {
    fs::path program;
    // Chooses the argument style: the two programs share no option syntax, so code that builds
    // arguments has to branch on this.
    bool zenity = true;
};

// zenity wins when both are installed. The search runs again on each call, so a program added
// while the launcher runs is found. Without either, the pickers return the same empty path as for
// a cancelled choice.
std::optional<Picker> findPicker() {
    if (fs::path p = pcplat::find_program_on_path("zenity"); !p.empty()) return Picker{p, true};
    if (fs::path p = pcplat::find_program_on_path("kdialog"); !p.empty()) return Picker{p, false};
    return std::nullopt;
}

// A variable that is set but empty counts as no session.
bool desktopSession() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

// Only kdialog is given this folder; the zenity calls name none. "." stands in when there is no
// home folder, so the argument is never empty.
fs::path startFolder() {
    fs::path home = pcplat::home_dir();
    return home.empty() ? fs::path(".") : home;
}

// Runs the picker and takes the one line it prints; empty when the user
// cancelled (the picker then exits with a status other than 0).
fs::path runPicker(const Picker& picker, const std::vector<std::string>& args) {
    std::string out, error;
    std::error_code ec;
    // The error_code form keeps a current folder that was deleted meanwhile from throwing here.
    fs::path here = fs::current_path(ec);
    if (!runProcess(picker.program, args, ec ? fs::path{} : here, out, error)) return {};
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return pathFromUtf8(out);
}

fs::path pickOpenFile(const std::string& title, const std::vector<Filter>& filters) {
    auto picker = findPicker();
    if (!picker) return {};
    std::vector<std::string> args;
    if (picker->zenity) {
        args = {"--file-selection", "--title=" + title};
        // zenity takes one option per filter, name first: kAllFiles becomes "--file-filter=All
        // files | *".
        for (const auto& f : filters) args.push_back("--file-filter=" + f.name + " | " + f.patterns);
    } else {
        // kdialog wants all filters in one argument, a line each and patterns first. For
        // pickDiscFile that is "*.iso *.gcm *.ciso *.rvz *.wia *.gcz|Zibbet 2 (Vantor)", a line
        // end, then "*|All files". The line end goes in before each filter but the first, so no
        // empty entry trails.
        std::string list;
        for (const auto& f : filters) {
            if (!list.empty()) list += '\n';
            list += f.patterns + "|" + f.name;
        }
        // The start folder and the filter list are told apart by position: the folder has to come
        // first.
        args = {"--title", title, "--getopenfilename", toUtf8(startFolder()), list};
    }
    return runPicker(*picker, args);
}

// Added after the specific filter, so that a file with an unlisted extension can still be chosen.
const Filter kAllFiles{"All files", "*"};

// Starts a desktop program without waiting for it. When it is not on PATH or does not start,
// nothing happens and the caller is not told.
void startHelper(const char* name, const std::string& argument) {
    fs::path program = pcplat::find_program_on_path(name);
    if (program.empty()) return;
    pcplat::Process child;
    pcplat::SpawnOptions options;
    options.new_session = true;
    // Zero means started. The child is detached before `child` goes out of scope at the end of
    // this function, as the helper is meant to run on by itself.
    if (child.start(program, {argument}, options) == 0) child.detach();
}

} // namespace

// Both halves matter: a picker program cannot show itself without a display, and the pick
// functions look only for the program, not for the session.
bool hasNativeDialogs() { return desktopSession() && findPicker().has_value(); }

void openUrl(const std::string& address) {
    // The comparison is case-sensitive. It also keeps file paths and words starting with "-" from
    // reaching xdg-open as its argument.
    if (!address.starts_with("https://")) return;
    // Comes after the check above, so a test sees a printed line only for an address that would
    // have been opened.
    if (isUiTestRun()) {
        std::printf("open url: %s\n", address.c_str());
        std::fflush(stdout);
        return;
    }
    startHelper("xdg-open", address);
}

void openFolder(const fs::path& folder) {
    std::error_code ec;
    // A regular file is turned away as well, since xdg-open would open it in whatever program
    // handles its type.
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    if (isUiTestRun()) {
        std::printf("open folder: %s\n", toUtf8(folder).c_str());
        std::fflush(stdout);
        return;
    }
    startHelper("xdg-open", toUtf8(folder));
}

void showMessageBox(const std::string& title, const std::string& message, bool error) {
    Uint32 flags = error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    // SDL returns 0 once the box was shown and closed. It needs no parent window, hence the null.
    if (SDL_ShowSimpleMessageBox(flags, title.c_str(), message.c_str(), nullptr) != 0) {
        // No desktop to show it on: the text still reaches whoever reads the
        // launcher's error stream.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
        std::fflush(stderr);
    }
}

fs::path pickDiscFile() {
    return pickOpenFile(std::string(kTitlePrefix) + "Choose your copy of Zibbet 2",
                        {{"Zibbet 2 (Vantor)", "*.iso *.gcm *.ciso *.rvz *.wia *.gcz"}, kAllFiles});
}

fs::path pickConverterTool() {
    // Without kAllFiles the list offers just the two program names, which the space between them
    // makes two patterns of one filter.
    return pickOpenFile(
        "Choose " + programFileName("bramlow-tool") + " from your Bramlow installation",
        {{"Bramlow converter", programFileName("BramlowTool") + " " + programFileName("bramlow-tool")}});
}

fs::path pickFile(const std::string& title, const std::string& filterName, const std::string& patterns) {
    return pickOpenFile(kTitlePrefix + title, {{filterName, patterns}, kAllFiles});
}

fs::path pickFolder(const std::string& title) {
    auto picker = findPicker();
    if (!picker) return {};
    std::string fullTitle = kTitlePrefix + title;
    if (picker->zenity) return runPicker(*picker, {"--file-selection", "--directory", "--title=" + fullTitle});
    return runPicker(*picker, {"--title", fullTitle, "--getexistingdirectory", toUtf8(startFolder())});
}

} // namespace zibbet::launcher
