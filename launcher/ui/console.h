// The console side of the flows: failures without a window, the progress
// line, the adapters that feed a window's progress, and the text installer's
// prompts.
#pragma once

#include "launcher/ui/installer_ui.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace zibbet::launcher {

// (percent, name): a step's progress handed on to a window.
using ProgressCallback = std::function<void(unsigned, const std::string&)>;
// (percent): the progress of hashing the copy.
using PercentCallback = std::function<void(unsigned)>;
// (input image, output ISO, error out): converts a compressed copy.
using ConverterCallable = std::function<bool(const std::filesystem::path&, const std::filesystem::path&, std::string&)>;
// (tool, input, output, tick, error out): runs the converter tool once.
using ConverterRunner = std::function<bool(const std::filesystem::path&, const std::filesystem::path&,
                                           const std::filesystem::path&, const std::function<void()>&, std::string&)>;

// With a window: the window's answer to showFailureWithRetry. Without one:
// "Installation error: <message>" on the error stream, and false.
bool reportFailure(InstallerUi* ui, const std::string& message);

// The console progress line of an extraction: "\r[<percent>%] <name>" and ten
// spaces, printed only when the whole percentage changes, each new percentage
// also handed to `forward` when set.
class ConsoleProgress {
public:
    explicit ConsoleProgress(ProgressCallback forward = {}) : forward_(std::move(forward)) {}
    void operator()(std::uint64_t done, std::uint64_t total, const std::string& name);

private:
    ProgressCallback forward_;
    unsigned last_ = kBusyPercent;
};

// The extraction's progress for a window: title "Finishing" for
// "Finishing installation...", else "Extracting". Does nothing without one.
ProgressCallback extractionProgress(InstallerUi* ui);
// The hashing progress for a window: "Checking your copy".
PercentCallback hashingProgress(InstallerUi* ui);
// Runs `runner` with `tool`, its tick showing "Preparing a temporary ISO"
// under "Converting" when a window exists.
ConverterCallable converterAdapter(InstallerUi* ui, std::filesystem::path tool, ConverterRunner runner);

// Writes the prompt, reads one line of standard input and returns it without
// surrounding blanks; empty at the end of input.
std::string promptLine(const std::string& prompt);
// The text installer's question for the copy.
std::filesystem::path textInstallerCopy();
// The file name the launcher has in every download and installation.
std::filesystem::path ownExeName();

// What main does with an error that escaped the launcher: the text on the
// error stream and, unless hidden, in a message box. Returns the exit code 1.
int reportLauncherProblem(const std::string& what);

} // namespace zibbet::launcher
