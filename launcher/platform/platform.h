// The launcher's layer over the operating system for processes, arguments,
// the environment, text conversion and a few small predicates. The flows call
// these instead of the system. Texts are UTF-8 std::string; paths are
// std::filesystem::path.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zibbet::launcher {

// --- Program file names ----------------------------------------------------

// The file name of a program with the given stem on this system (no
// extension on Linux).
std::string programFileName(std::string_view stem);
// "zibbet2_pc": the game program of an installation.
std::string gameProgramFileName();
// "ProjectBrimwater2": the launcher's own program in every download and installation.
std::string launcherProgramFileName();
// The OpenVR runtime library shipped beside the game.
std::string openVrLibraryFileName();

// --- Arguments and text ----------------------------------------------------

// Replaces the entry's argument count and vector by UTF-8 copies kept in
// static storage until the program ends. Called once, first thing in main.
void utf8Arguments(int* argc, char*** argv);

// UTF-16 to UTF-8. An unpaired surrogate throws the conversion error.
std::string toUtf8(std::u16string_view text);
inline std::string toUtf8(const char16_t* text) { return toUtf8(std::u16string_view(text)); }
// A path's name as UTF-8 text (Linux paths are byte strings already: as is).
std::string toUtf8(const std::filesystem::path& path);
// UTF-8 to UTF-16. Bytes that are not UTF-8 throw the conversion error.
std::u16string utf8ToUtf16(std::string_view text);
// A path from UTF-8 text.
std::filesystem::path pathFromUtf8(std::string_view text);
// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);
// Decodes Shift-JIS (code page 932) into UTF-8; false, `out` untouched, when
// the bytes are not valid Shift-JIS.
bool shiftJisToUtf8(std::string_view bytes, std::string& out);
// The file-system error "Cannot convert character sequence" (illegal byte
// sequence) that every conversion above throws.
[[noreturn]] void throwConversionError();

// Each backslash doubled, other bytes copied.
std::string escapeBackslashes(std::string_view text);
// Printable ASCII as it is; every other byte, and the backslash, as "\xNN"
// (upper-case hex), so that bytes read from a file reach the terminal as text.
std::string printableAscii(std::string_view bytes);
// Text for a message: well-formed UTF-8 as it is with its control bytes as
// "\xNN"; anything else as printableAscii gives it.
std::string shownText(std::string_view bytes);
// A path for a message, in shownText's form.
std::string shownPath(const std::filesystem::path& path);
// "<what> <path>: <reason>." for a file operation that failed with `error`
// (no reason part when there is none), the one form of such errors.
std::string pathError(std::string_view what, const std::filesystem::path& path, const std::error_code& error);
// Without leading and trailing spaces, tabs and carriage returns.
std::string trimBlanks(std::string_view text);
// Without leading and trailing spaces, tabs, carriage returns and line feeds.
std::string trimLine(std::string_view text);
// Writes the text and a line end to the output stream and flushes it: the
// flows' log lines, which tests read from the launcher's output.
void printLine(const std::string& text);

// --- Environment -----------------------------------------------------------

// Sets a variable for this process and the children it starts.
void setEnvironment(const std::string& name, const std::string& value);
// The launcher's own program file: SAPPHEL_EXECUTABLE_PATH, then
// ZIBBET_EXECUTABLE_PATH when present (whatever the value), else the running
// program's path; empty when it cannot be had.
std::filesystem::path executablePath();
// A scripted run: a variable named SAPPHEL_LAUNCHER_TEST_*,
// SAPPHEL_LAUNCHER_SNAPSHOT* or ZIBBET_TEST_HIDDEN holds a non-empty value.
bool isTestRun();
// A scripted run without anybody at the screen: ZIBBET_TEST_HIDDEN,
// SAPPHEL_LAUNCHER_TEST_PRESS, SAPPHEL_LAUNCHER_SNAPSHOT or
// SAPPHEL_LAUNCHER_TEST_CLICK holds a value other than empty and "0".
bool isUiTestRun();
// ZIBBET_TEST_HIDDEN holds a value other than empty and "0": no message
// boxes, and the game shares the launcher's standard streams.
bool isHiddenTestRun();
// SAPPHEL_LAUNCHER_TEST_PRESS is set and equals `name` exactly.
bool testPressed(std::string_view name);
// The machine counts as SteamOS (a Steam Deck or another SteamOS machine).
bool isSteamOS();

// --- Processes ---------------------------------------------------------------

// The folder holding the system's own programs (curl, bsdtar). A setting of
// this layer: /usr/bin unless changed; tests point it at stand-ins. An empty
// folder means the system has none.
std::filesystem::path systemFolder();
void setSystemFolder(const std::filesystem::path& folder);
// A program of the system folder by its name; empty without a system folder.
std::filesystem::path systemProgram(std::string_view name);

// The converter tool: beside the launcher first, then along PATH.
std::filesystem::path findConverterTool();

// The command line a program would get on a system that passes one string:
// every element quoted, trailing backslashes doubled, inner quotes escaped.
// Pure; used for reports. Bytes that are not UTF-8 throw the conversion error.
std::u16string buildCommandLine(const std::filesystem::path& program, const std::vector<std::string>& args);

// Runs `program` (exactly that file, no search) with `args` in
// `workingFolder`, its standard output captured into `output` (replaced once
// it started) and its standard error left on the launcher's. True when it ran
// and exited with status 0; otherwise `error` says why: "could not start
// <program>", "exit status <n>" (output kept), "killed by signal <n>".
bool runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                const std::filesystem::path& workingFolder, std::string& output, std::string& error);
// runProcess with a time limit: a program still running after `timeLimitMs`
// is ended (SIGKILL, together with what it started) and the run fails with
// "no answer within <n> ms". The program runs in a session of its own.
bool runProcessWithin(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& workingFolder, int timeLimitMs, std::string& output,
                      std::string& error);
// Runs a program in the launcher's working folder, its output left on the
// launcher's streams, and waits at most `timeLimitMs`. `exitCode` is its exit
// status; 1 when it had to be ended at the limit, died of a signal or its
// status could not be read. False, with the start's error number, when it
// could not be started.
bool runWithTimeLimit(const std::filesystem::path& program, const std::vector<std::string>& args, int timeLimitMs,
                      std::uint32_t& exitCode, int& startError);
// Unpacks an archive (ZIP included) into `destination` with the system
// folder's bsdtar.
bool extractWithTar(const std::filesystem::path& archive, const std::filesystem::path& destination, std::string& error);
// Starts a program in place of the launcher: when it started, the launcher
// ends with 0; returns only when the start failed.
void startDetached(const std::filesystem::path& program, const std::vector<std::string>& args);
// Starts the game in its folder, waits for it and ends the launcher with its
// exit code; a failed start is reported by gameStartFailed.
[[noreturn]] void startGame(const std::filesystem::path& gameFolder, const std::filesystem::path& gameProgram);
// Reports a failed game start on standard error and, unless hidden, in a
// message box; ends the launcher with 1.
[[noreturn]] void gameStartFailed(const std::string& what, std::uint32_t code);
// The text gameStartFailed reports.
std::string gameStartFailedReport(const std::string& what, std::uint32_t code);

// True when the file is a program that is running (it cannot be written).
bool isFileInUse(const std::filesystem::path& path);
std::uint32_t currentProcessId();
// Graphical pickers are at hand: a desktop session and zenity or kdialog.
bool hasNativeDialogs();
bool stdinIsTerminal();
// Whether the system took over when neither a window nor a terminal can run
// the installer; never here.
bool platformFallbackTaken();

} // namespace zibbet::launcher
