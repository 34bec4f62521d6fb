/*
 * Turns typed lines into a checked disc image path and install folder, and passes progress and
 * failures to a window when there is one. Both installer questions loop in the same way:
 * promptAnswer reads a line, typedPath makes a path of it, and a check either accepts the path or
 * gives a sentence to print before asking again. End of input travels as an empty optional, so
 * that stopping stays distinct from pressing Enter. The progress adapters hold the window as a
 * plain pointer, where null means no window; it must outlive the callables made from it.
 */
#include "launcher/ui/console.h"

#include "launcher/disc/disc_convert.h"
#include "launcher/disc/disc_image.h"
#include "launcher/install/install_folder.h"
#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"
#include "pc_port/platform/text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <system_error>

namespace zibbet::launcher {

bool reportFailure(InstallerUi* ui, const std::string& message) {
    if (ui) return ui->showFailureWithRetry(message);
    std::fprintf(stderr, "Installation error: %s\n", message.c_str());
    std::fflush(stderr);
    return false;
}

void ConsoleProgress::operator()(std::uint64_t done, std::uint64_t total, const std::string& name) {
    // Rounds down, so 999 of 1000 gives 99, and 100 appears once done reaches total. A total of
    // zero counts as complete and avoids dividing by zero.
    unsigned percent = total == 0 ? 100u : unsigned(done * 100 / total);
    if (percent == last_) return;
    std::printf("\r[%u%%] %s          ", percent, name.c_str());
    std::fflush(stdout);
    if (forward_) forward_(percent, name);
    last_ = percent;
}

ProgressCallback extractionProgress(InstallerUi* ui) {
    return [ui](unsigned percent, const std::string& name) {
        if (!ui) return;
        // The title depends on this exact text, so the sender's wording has to change together
        // with it.
        ui->showProgress(percent, name, name == "Finishing installation..." ? "Finishing" : "Extracting");
    };
}

PercentCallback hashingProgress(InstallerUi* ui) {
    return [ui](unsigned percent) {
        if (ui) ui->showProgress(percent, "", "Checking your copy");
    };
}

ConverterCallable converterAdapter(InstallerUi* ui, std::filesystem::path tool, ConverterRunner runner) {
    return [ui, tool = std::move(tool), runner = std::move(runner)](
               const std::filesystem::path& input, const std::filesystem::path& output, std::string& error) {
        std::function<void()> tick = [ui] {
            if (ui) ui->showProgress(kBusyPercent, "Preparing a temporary ISO", "Converting");
        };
        return runner(tool, input, output, tick, error);
    };
}

std::optional<std::string> promptAnswer(const std::string& prompt, std::istream& in) {
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    std::string line;
    // Fails only when input ends before any character was read: a last line without a line end
    // still counts as an answer.
    if (!std::getline(in, line)) {
        // The end of input leaves the cursor after the prompt.
        std::fputs("\n", stdout);
        std::fflush(stdout);
        return std::nullopt;
    }
    return trimLine(line);
}

std::string promptLine(const std::string& prompt) { return promptAnswer(prompt, std::cin).value_or(std::string{}); }

std::filesystem::path typedPath(std::string_view answer) {
    std::string text = trimLine(answer);
    // A file manager pastes a path with blanks in quotes.
    if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    // Runs after the quotes are gone, so a quoted "~/a.iso" with HOME=/home/u becomes
    // "/home/u/a.iso" too. "~bob/a.iso" stays as typed, as does any "~" path when HOME is unset or
    // empty.
    if (text == "~" || text.starts_with("~/")) {
        const char* home = std::getenv("HOME");
        if (home && *home) text = std::string(home) + text.substr(1);
    }
    return pathFromUtf8(text);
}

std::string copyPathProblem(const std::filesystem::path& copy) {
    namespace fs = std::filesystem;
    const std::string shown = shownPath(copy);
    std::error_code ec;
    const fs::file_status st = fs::status(copy, ec);
    // The type is looked at before ec, because a missing file can set ec as well and would then be
    // reported as unreadable.
    if (st.type() == fs::file_type::not_found) return "There is no file " + shown + ".";
    if (st.type() == fs::file_type::directory) return shown + " is a folder: type the path of the disc image in it.";
    // Cleared so that a failed open cannot report an older error; if errno is still 0 afterwards,
    // the reason in brackets is left out.
    errno = 0;
    if (ec || !std::ifstream(copy, std::ios::binary)) {
        const int err = ec ? ec.value() : errno;
        return shown + " cannot be read" + (err ? " (" + std::generic_category().message(err) + ")" : "") + ".";
    }
    const std::string ext = pcplat::ascii_lower(toUtf8(copy.extension()));
    // Has to come before the extension test, which would refuse compressed copies. Their header is
    // not read here.
    if (needsConversion(copy)) return {}; // the converter reads it
    if (ext != ".iso" && ext != ".gcm" && ext != ".ciso")
        return shown +
               " is not a disc image: choose an .iso, .gcm or .ciso file (or .rvz, .wia or .gcz with "
               "bramlow-tool).";
    DiscHeader header;
    std::string why;
    if (!readDiscHeader(copy, header, why)) return shown + " is not a disc image: " + why;
    return {};
}

std::filesystem::path textInstallerCopy(std::istream& in, const std::filesystem::path& given) {
    std::fputs("Project Brimwater 2: the text installer (no zenity or kdialog for the graphical one).\n", stdout);
    std::filesystem::path copy = given;
    for (;;) {
        // With no copy given there is nothing to complain about, so the first pass goes straight
        // to the question.
        if (!copy.empty()) {
            const std::string problem = copyPathProblem(copy);
            if (problem.empty()) return copy;
            std::fputs((problem + " Try again (Ctrl-D stops).\n").c_str(), stdout);
        }
        std::optional<std::string> answer =
            promptAnswer("Your own copy of Zibbet 2 (Vantor, USA), an .iso, .gcm or .ciso file: ", in);
        if (!answer || answer->empty()) return {};
        copy = typedPath(*answer);
    }
}

std::optional<std::filesystem::path> textInstallerFolder(std::istream& in, const std::filesystem::path& suggested) {
    for (;;) {
        std::optional<std::string> answer = promptAnswer("Install folder [" + toUtf8(suggested) + "]: ", in);
        if (!answer) return std::nullopt;
        const std::filesystem::path chosen = answer->empty() ? suggested : typedPath(*answer);
        std::filesystem::path target;
        std::string refusal;
        // On success `target` is the folder to install into, which can differ from the one chosen;
        // from here on it is the result.
        if (!checkInstallFolder(chosen, target, refusal)) {
            std::fputs((refusal + "\n").c_str(), stdout);
            continue;
        }
        const std::string notice = subfolderNotice(chosen, target);
        if (notice.empty()) return target;
        std::optional<std::string> yes = promptAnswer(notice + " Install there? [Y/n]: ", in);
        // Enter means yes here, but the end of input must not, so it is tested before the reply is
        // read.
        if (!yes) return std::nullopt;
        const std::string reply = pcplat::ascii_lower(trimBlanks(*yes));
        // Any other reply, such as "n", falls through to the top of the loop and asks for the
        // folder again.
        if (reply.empty() || reply == "y" || reply == "yes") return target;
    }
}

std::filesystem::path ownExeName() { return launcherProgramFileName(); }

int reportLauncherProblem(const std::string& what) {
    std::string text = "The launcher ran into a problem and has to close:\n\n" + what;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    if (!isHiddenTestRun()) showMessageBox("Project Brimwater 2", text, true);
    return 1;
}

} // namespace zibbet::launcher
