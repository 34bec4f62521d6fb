#include "launcher/ui/console.h"

#include "launcher/platform/desktop.h"
#include "launcher/platform/platform.h"

#include <cstdio>
#include <iostream>

namespace zibbet::launcher {

bool reportFailure(InstallerUi* ui, const std::string& message) {
    if (ui) return ui->showFailureWithRetry(message);
    std::fprintf(stderr, "Installation error: %s\n", message.c_str());
    std::fflush(stderr);
    return false;
}

void ConsoleProgress::operator()(std::uint64_t done, std::uint64_t total, const std::string& name) {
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

std::string promptLine(const std::string& prompt) {
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    std::string line;
    if (!std::getline(std::cin, line)) return {};
    return trimLine(line);
}

std::filesystem::path textInstallerCopy() {
    std::fputs("Project Brimwater 2: the text installer (no zenity or kdialog for the graphical one).\n", stdout);
    return pathFromUtf8(promptLine("Your own copy of Zibbet 2 (Vantor, USA), an .iso, .gcm or .ciso file: "));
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
