// Opening an address (a web page, "file://" and a folder) with the desktop's
// own opener. The opener is a program found on PATH and started with the
// address as its one argument, never through a shell, so nothing in the
// address can change what runs.
#pragma once

#include <filesystem>
#include <string>

namespace pcplat {

// The name of the desktop's opener program.
inline constexpr const char* kDesktopOpener = "xdg-open";
// How long the opener is given to say whether it opened the address; one
// still running after it has handed the address on.
inline constexpr int kOpenerAnswerMs = 5000;

// Opens the address; false when no opener is installed, it could not start,
// or it ended with a failure. An address starting with '-' is refused (the
// opener would read it as an option).
bool open_with_desktop(const std::string& address);
// The same with the opener program given (tests).
bool open_with_program(const std::filesystem::path& opener, const std::string& address);

} // namespace pcplat
