// The console side of the flows: failures without a window, the progress
// line, the adapters that feed a window's progress, and the text installer's
// prompts.
#pragma once

#include "launcher/ui/installer_ui.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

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
// The same from `in`, telling the end of input (none) from an empty line.
std::optional<std::string> promptAnswer(const std::string& prompt, std::istream& in);
// A path as typed or pasted: surrounding blanks and one pair of matching
// single or double quotes removed, a leading "~" or "~/" in the home folder.
std::filesystem::path typedPath(std::string_view answer);
// Why the text installer cannot take this path for the copy (it is missing,
// a folder, unreadable or not a disc image), naming the path; empty when it
// can.
std::string copyPathProblem(const std::filesystem::path& copy);
// The text installer's question for the copy. A `given` copy is taken when it
// passes copyPathProblem; a path that does not is named with its reason and
// asked for again. Empty when the user typed nothing or input ended.
std::filesystem::path textInstallerCopy(std::istream& in = std::cin, const std::filesystem::path& given = {});
// The question for the install folder: the suggested one for an empty
// answer, none when input ended (the user stopped the installer). A folder
// the window would refuse is refused with its sentence and asked for again;
// one that holds other files is said so, with the folder of its own the game
// would go into, and the user asked whether to install there.
std::optional<std::filesystem::path> textInstallerFolder(std::istream& in, const std::filesystem::path& suggested);
// The file name the launcher has in every download and installation.
std::filesystem::path ownExeName();

// What main does with an error that escaped the launcher: the text on the
// error stream and, unless hidden, in a message box. Returns the exit code 1.
int reportLauncherProblem(const std::string& what);

} // namespace zibbet::launcher
