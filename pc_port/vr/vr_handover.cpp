// A game without administrator rights cannot reach a SteamVR that has them;
// one answer to that restarts the game, and whatever the restart hands on,
// the new copy gets its directory and ZIBBET_ variables back from one
// argument. The argument is anyone's to type, so only ZIBBET_ names are ever
// applied from it: a shortcut cannot reach the launcher's own variables.
#include "pc_port/vr/vr_handover.h"

#include <SDL.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pc_port/platform/platform.h"
#include "pc_port/platform/process.h"
#include "pc_port/vr/pcvr.h"

// Detects a Steam or SteamVR process with an effective uid of 0 while the game lacks one, asks the
// player what to do, and carries the game's state into a restarted copy. The sending side turns
// the working directory and the matching environment entries into text lines, hex-encodes them and
// puts them behind the forward prefix. The receiving side runs that in reverse from a constructor
// ahead of main, and records what it applied in the one state behind handover(). The VR start
// later reads that record for its log and to finish a restart test. Encoding, parsing and applying
// are separate functions that work on the values passed in.
extern char** environ;

namespace {

// The game's own variables: the name, then '_' (seven characters in all).
constexpr const char* kPrefixName = "ZIBBET";
// Counts the underscore, which kPrefixName does not hold: has_prefix compares six letters and then
// tests the seventh character on its own.
constexpr std::size_t kPrefixLength = 7;
// Each failed restart uses up one turn, so after four of them the question is not asked again and
// the start goes on to fail.
constexpr int kTurns = 4;
// Searched in this order, and the first elevated match is the name shown in the log and the
// message.
constexpr const char* kSteamNames[] = {"steam.exe",        "vrserver.exe",  "vrmonitor.exe",
                                       "vrcompositor.exe", "vrstartup.exe", "vrdashboard.exe"};
constexpr const char* kQuestionTitle = "Project Brimwater 2: SteamVR runs as administrator";
constexpr const char* kQuestion =
    "SteamVR is running as administrator (Steam is set to \"Run as administrator\"), so Project Brimwater 2 can't "
    "connect to it. Trying anyway would leave SteamVR unable to accept any game until it is restarted.\n\nTo fix "
    "this for good, either:\n- quit Steam, right-click steam.exe, choose Properties > Compatibility, untick \"Run "
    "this program as an administrator\" and start Steam again, or\n- add Project Brimwater 2 to Steam as a "
    "non-Steam game and start it from Steam.\n\nFor now you can restart Project Brimwater 2 as administrator, play "
    "on the monitor, or quit.";

// Made on first use: the hand-over is applied before the file's static
// objects would be initialised, and must not be cleared by them afterwards.
pcvr::HandoverState& handover() {
    static pcvr::HandoverState state;
    return state;
}
// An empty list means that no replacement is set, and own_command_line then reads the real
// process.
std::vector<std::string>& arguments_for_tests() {
    static std::vector<std::string> arguments;
    return arguments;
}

// Takes a bare name or a whole NAME=VALUE entry, since only the first seven characters count.
// Letter case is ignored: "zibbet_x=1" passes, while "ZIBBETX=1" fails at the seventh character.
bool has_prefix(const std::string& entry) {
    if (entry.size() < kPrefixLength) return false;
    for (std::size_t i = 0; i + 1 < kPrefixLength; ++i)
        if (std::toupper(static_cast<unsigned char>(entry[i])) != kPrefixName[i]) return false;
    return entry[kPrefixLength - 1] == '_';
}

// The result stays within 0..15 for whatever character comes in, so two of them always fit one
// byte: '7' gives 7, 'B' gives 11, and 'g' (0x67) gives 7 from its low four bits.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    // Any other character reads as some digit all the same, as the writer's reader did.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : (lower & 0x0f);
}

// An empty argument needs quotes too, or it would vanish from the joined line.
bool needs_quotes(const std::string& a) { return a.empty() || a.find_first_of(" \t\"") != std::string::npos; }

// Reads the arguments from /proc because the constructor below runs before main has received argv.
// The entries there end in a NUL, so splitting on it keeps blanks and empty arguments intact. If
// the file cannot be opened the list is empty, and callers must cope without even a program name.
std::vector<std::string> process_command_line() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> arguments;
    std::string argument;
    while (std::getline(in, argument, '\0')) arguments.push_back(argument);
    return arguments;
}

// The constructor does not come through here: it reads the process's real arguments, so a test's
// list affects only the restart and the reported arguments.
std::vector<std::string> own_command_line() {
    return arguments_for_tests().empty() ? process_command_line() : arguments_for_tests();
}

std::vector<std::string> environment_entries() {
    std::vector<std::string> entries;
    for (char** e = environ; e && *e; ++e) entries.emplace_back(*e);
    return entries;
}

// The error_code form is used so that a working directory that no longer exists gives an empty
// string instead of an exception.
std::string working_directory() {
    std::error_code error;
    const std::filesystem::path cwd = std::filesystem::current_path(error);
    return error ? std::string() : cwd.string();
}

// The new copy's arguments: the own ones without a forward argument, then the new one.
std::vector<std::string> restart_arguments(const std::string& forward) {
    std::vector<std::string> all = own_command_line();
    std::vector<std::string> kept;
    // Starts at 1 because the program path is handed to the spawn separately. An old forward
    // argument has to go: a copy that restarts again would otherwise pass on two, and the receiver
    // applies each one it finds.
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i].rfind(pcvr::kForwardPrefix, 0) != 0) kept.push_back(all[i]);
    kept.push_back(forward);
    return kept;
}

const char* env_or_unset(const char* value) { return value ? value : "(unset)"; }

// The file name is relative, so the file lands in the working directory the hand-over set. Each
// variable is read through both the C library and SDL, which shows whether the two agree on it.
void write_restart_test() {
    std::FILE* f = std::fopen("vr_restart_test.txt", "w");
    if (!f) return;
    std::fprintf(f, "cwd=%s\n", working_directory().c_str());
    std::fprintf(f, "args=%s\n", bw_vr_own_arguments().c_str());
    std::fprintf(f, "elevated=%d\n", bw_vr_is_elevated_self());
    for (const std::string& name : handover().names)
        std::fprintf(f, "%s=%s | SDL_getenv: %s\n", name.c_str(), env_or_unset(std::getenv(name.c_str())),
                     env_or_unset(SDL_getenv(name.c_str())));
    std::fclose(f);
}

bool restart_test() {
    const char* verb = std::getenv("ZIBBET_VR_TEST_RESTART_VERB");
    return verb && verb[0] != '\0';
}

// Runs before the program entry and every static initialiser that reads the
// environment or the working directory.
__attribute__((constructor(101))) void apply_own_handover() {
    // Priority 101 is the earliest open to programs, as those up to 100 are reserved for the
    // implementation. Moving this later would let static initialisers read the old environment and
    // directory.
    bw_vr_apply_handover_arguments(process_command_line(), handover());
}

} // namespace

// A process that has ended since it was listed has no status file; the unopened stream then yields
// no line and the answer is -1.
int bw_vr_is_elevated(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    return bw_vr_elevated_from_status(status);
}

int bw_vr_elevated_from_status(std::istream& status) {
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) != 0) continue;
        // The line lists the real id first and the effective one second. "Uid: 1000 0 0 0"
        // therefore gives 1, although a plain user started the process.
        unsigned long real = 0, effective = 0;
        if (std::sscanf(line.c_str() + 4, "%lu %lu", &real, &effective) != 2) return -1;
        return effective == 0 ? 1 : 0;
    }
    return -1;
}

int bw_vr_is_elevated_self() { return geteuid() == 0 ? 1 : 0; }

std::string bw_vr_find_elevated_steam() {
    const pcvr::VrTestSwitches switches = bw_vr_test_switches();
    // Active test switches settle the answer before any real process or the game's own rights are
    // looked at.
    if (switches.active) return switches.elevated ? "steam.exe" : "";
    if (bw_vr_is_elevated_self() != 0) return "";
    for (const char* name : kSteamNames)
        for (int pid : pcplat::processes_named(name))
            if (bw_vr_is_elevated(pid) == 1) return name;
    return "";
}

bool bw_vr_elevated_steam_check(bool reconnect) {
    const std::string name = bw_vr_find_elevated_steam();
    if (name.empty()) return true;
    // A reconnect happens without a question: it logs, unloads OpenVR and fails.
    if (reconnect) {
        std::printf("[VR] %s runs as administrator now: not reconnecting\n", name.c_str());
        bw_vr_openvr_unload();
        return false;
    }
    std::printf("[VR] %s runs as administrator and this game does not: not connecting to SteamVR\n", name.c_str());
    std::string note;
    for (int turn = 0; turn < kTurns; ++turn) {
        const std::string text = kQuestion + note;
        // The last argument is false in a copy that a hand-over started, and true otherwise.
        const int answer = bw_vr_message_box(kQuestionTitle, text.c_str(), !handover().startedByCopy);
        if (answer == 1) {
            bw_vr_set_quit_flag();
            break;
        }
        if (answer != 2) break;
        // Returns only on failure, since a successful restart ends the process inside the call.
        // The note is replaced each turn, so the next question shows just the latest reason.
        const std::string reason = bw_vr_restart_elevated();
        std::printf("[VR] no restart: %s\n", reason.c_str());
        note = "\n\n(" + reason + ".)";
    }
    bw_vr_message("SteamVR runs as administrator (%s) and the game does not; playing flat", name.c_str());
    bw_vr_openvr_unload();
    return false;
}

pcvr::HandoverText bw_vr_handover_text(const std::string& directory, const std::vector<std::string>& environment,
                                       bool restartTest, long pid) {
    pcvr::HandoverText out;
    // Written first and outside the size check, so the directory is sent however many variables
    // there are.
    out.text = "cwd=" + directory + "\n";
    for (const std::string& entry : environment) {
        if (!has_prefix(entry)) continue;
        const std::string line = "env=" + entry + "\n";
        // The first entry that does not fit ends the list, even if a shorter one follows; no entry
        // is cut in half. With 11990 bytes written, a line of 20 would make 12010, above 12000, so
        // the loop stops.
        if (out.text.size() + line.size() > pcvr::kHandoverLimit) break;
        out.text += line;
        ++out.variables;
    }
    // Added after the limit check and left out of the variable count. Being last, it also
    // overrides an entry of the same name from the environment when the new copy applies the lines
    // in order.
    if (restartTest) out.text += "env=ZIBBET_VR_FORWARD_CHECK=sent by copy " + std::to_string(pid) + "\n";
    return out;
}

// Hex keeps the argument free of blanks, quotes and newlines, so it needs no quoting and ends at
// the next blank. "cwd=" becomes "6377643d", and the argument grows by two characters for each
// byte of text.
std::string bw_vr_handover_argument(const std::string& text) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out = pcvr::kForwardPrefix;
    out.reserve(out.size() + text.size() * 2);
    // The bytes are taken as unsigned: a negative char shifted right would index outside the digit
    // table.
    for (unsigned char c : text) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

std::string bw_vr_decode_hex(const std::string& hex) {
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += char(hex_digit(hex[i]) * 16 + hex_digit(hex[i + 1]));
    return bytes;
}

// Changes nothing outside its result. Lines with neither known start are ignored, and a later
// "cwd=" line replaces an earlier one.
pcvr::HandoverLines bw_vr_parse_handover(const std::string& text) {
    pcvr::HandoverLines out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line counts even without a newline at its end.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("cwd=", 0) == 0) {
            out.directory = line.substr(4);
            out.hasDirectory = true;
        } else if (line.rfind("env=", 0) == 0) {
            const std::string entry = line.substr(4);
            // Splits at the first '=', so the value may hold more of them: "ZIBBET_A=b=c" gives
            // the name ZIBBET_A and the value "b=c". An entry with no '=' or no name is dropped
            // without being listed as refused.
            const std::size_t eq = entry.find('=');
            if (eq == std::string::npos || eq == 0) continue;
            std::string name = entry.substr(0, eq);
            // A name the environment cannot hold as given is no ZIBBET_ variable either.
            if (!has_prefix(name) || name.find('\0') != std::string::npos)
                out.refused.push_back(std::move(name));
            else
                out.variables.emplace_back(std::move(name), entry.substr(eq + 1));
        }
    }
    return out;
}

void bw_vr_apply_handover_text(const std::string& text, pcvr::HandoverState& state) {
    // Set before parsing, so even an empty text marks this copy as started by another.
    state.startedByCopy = true;
    const pcvr::HandoverLines lines = bw_vr_parse_handover(text);
    if (lines.hasDirectory) {
        state.directory = lines.directory;
        std::error_code ignored; // a directory that cannot be set leaves the old one
        std::filesystem::current_path(state.directory, ignored);
    }
    for (const std::string& name : lines.refused)
        std::printf("[VR] hand-over: %s is not a ZIBBET_ variable; not set\n", name.c_str());
    for (const auto& [name, value] : lines.variables) {
        // The 1 makes a handed-on value replace one that the process already has.
        setenv(name.c_str(), value.c_str(), 1);
        state.names.push_back(name);
    }
}

// Several forward arguments are applied in order, so a later one wins for the same variable. The
// caller supplies the record, but the directory and environment changed are those of the whole
// process.
void bw_vr_apply_handover_arguments(const std::vector<std::string>& arguments, pcvr::HandoverState& state) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i].rfind(pcvr::kForwardPrefix, 0) != 0) continue;
        const std::string text = bw_vr_decode_hex(arguments[i].substr(std::strlen(pcvr::kForwardPrefix)));
        bw_vr_apply_handover_text(text, state);
    }
}

const pcvr::HandoverState& bw_vr_handover() { return handover(); }

// For example, the arguments game, a b and an empty one become: game "a b" "".
std::string bw_vr_command_line(const std::vector<std::string>& arguments) {
    std::string line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i) line += ' ';
        if (!needs_quotes(arguments[i])) {
            line += arguments[i];
            continue;
        }
        line += '"';
        for (char c : arguments[i]) {
            if (c == '"') line += '\\';
            line += c;
        }
        line += '"';
    }
    return line;
}

// Given "/opt/my game" -x --pcvr-forward=6377 -y, the quoted program is skipped and -x -y is left.
// An opening quote that is never closed makes the whole line the program, which leaves nothing.
std::string bw_vr_own_arguments_of(const std::string& commandLine) {
    std::size_t at = 0;
    if (!commandLine.empty() && commandLine[0] == '"') {
        const std::size_t close = commandLine.find('"', 1);
        at = close == std::string::npos ? commandLine.size() : close + 1;
    } else {
        at = commandLine.find_first_of(" \t");
        if (at == std::string::npos) at = commandLine.size();
    }
    while (at < commandLine.size() && (commandLine[at] == ' ' || commandLine[at] == '\t')) ++at;
    std::string rest = commandLine.substr(at);
    if (const std::size_t forward = rest.find(pcvr::kForwardPrefix); forward != std::string::npos) {
        // The blank after the forward argument is erased with it, so its neighbours stay one blank
        // apart. When it comes last, the blank before it remains and the loop below trims it.
        const std::size_t blank = rest.find(' ', forward);
        rest.erase(forward, blank == std::string::npos ? std::string::npos : blank - forward + 1);
    }
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    return rest;
}

// Joining first puts quotes around a program path with blanks, which lets the parser skip it as
// one piece.
std::string bw_vr_own_arguments() { return bw_vr_own_arguments_of(bw_vr_command_line(own_command_line())); }

std::string bw_vr_restart_elevated() {
    const std::filesystem::path program = pcplat::executable_path();
    if (program.empty()) return "the game could not find its own program file";
    const std::string directory = working_directory();
    const bool test = restart_test();
    const pcvr::HandoverText handover = bw_vr_handover_text(directory, environment_entries(), test, long(getpid()));
    std::printf("[VR] restarting as administrator%s; the working directory and %d ZIBBET_ variable(s) go along\n",
                test ? " (TEST: verb \"open\", no UAC prompt)" : "", handover.variables);
    std::fflush(stdout);
    // Nothing here asks for higher rights: only the restart test's "open" starts a copy.
    if (!test)
        return "Windows could not start Project Brimwater 2 as administrator (error " + std::to_string(ENOTSUP) + ")";
    pcplat::SpawnOptions options;
    const std::filesystem::path temp = pcplat::temp_dir();
    // The copy starts in the temporary directory if there is one, so it reaches the game's
    // directory through the "cwd=" line and not by inheriting it.
    options.working_dir = !temp.empty() ? temp : std::filesystem::path(directory);
    pcplat::Process copy;
    if (const int error = copy.start(program, restart_arguments(bw_vr_handover_argument(handover.text)), options);
        error != 0)
        return "Windows could not start Project Brimwater 2 as administrator (error " + std::to_string(error) + ")";
    copy.detach();
    std::printf("[VR] this copy exits; the administrator copy takes over\n");
    // Needed because _exit does not flush the stdio buffers, and buffered log lines would be lost.
    // It also skips exit handlers and static destructors.
    std::fflush(stdout);
    std::fflush(stderr);
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_HideWindow(window);
    _exit(0);
}

bool bw_vr_handover_report() {
    if (!handover().startedByCopy) return true;
    std::string names;
    for (const std::string& name : handover().names) names += (names.empty() ? "" : ", ") + name;
    std::printf("[VR] started by another copy of the game: directory %s; %zu variable(s)%s%s; elevated: %s\n",
                handover().directory.c_str(), handover().names.size(), names.empty() ? "" : ": ", names.c_str(),
                bw_vr_is_elevated_self() == 1 ? "yes" : "no");
    std::fflush(stdout);
    // The test's switch is itself a ZIBBET_ variable, so it travels in the hand-over like the
    // others and the new copy sees it here.
    if (!restart_test()) return true;
    write_restart_test();
    bw_vr_set_quit_flag();
    bw_vr_message("restart test: the hand-over is in vr_restart_test.txt; quitting");
    return false;
}

void bw_vr_handover_reset_for_tests() {
    // Clears the record only; variables and a directory already applied to the process stay as
    // they are.
    handover() = pcvr::HandoverState{};
    arguments_for_tests().clear();
}

// The list must begin with the program, because the readers skip the first entry.
void bw_vr_set_arguments_for_tests(const std::vector<std::string>& arguments) { arguments_for_tests() = arguments; }
