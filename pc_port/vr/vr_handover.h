// The restart hand-over: a copy of the game that restarts itself packs its
// working directory and ZIBBET_ variables into one argument, and the new copy
// applies them before any static initialiser reads the environment. With it
// the elevation test and the elevated-Steam question.
#pragma once

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace pcvr {

inline constexpr const char* kForwardPrefix = "--pcvr-forward=";
inline constexpr std::size_t kHandoverLimit = 12000;

struct HandoverText {
    std::string text;
    int variables = 0; // "env=" lines of the environment
};

// What the new copy was handed (set once, before the program entry).
struct HandoverState {
    bool startedByCopy = false;
    std::string directory;
    std::vector<std::string> names;
};

// A decoded text's lines, before anything is applied.
struct HandoverLines {
    bool hasDirectory = false;
    std::string directory;
    std::vector<std::pair<std::string, std::string>> variables; // ZIBBET_ names only
    std::vector<std::string> refused;                           // other names
};

} // namespace pcvr

// 1 elevated, 0 not, -1 unknown (Linux: an effective uid of 0).
int bw_vr_is_elevated(int pid);
// The same answer from a process's status text (/proc/<pid>/status): its
// "Uid:" line's effective id; -1 without a readable one.
int bw_vr_elevated_from_status(std::istream& status);
int bw_vr_is_elevated_self();
// The first elevated Steam or SteamVR process's name, or empty.
std::string bw_vr_find_elevated_steam();
// The question loop when SteamVR runs with more rights than the game; false:
// the start fails (flat play or quit). True when there is nothing to ask.
bool bw_vr_elevated_steam_check(bool reconnect);

// The hand-over text from a directory and environment entries NAME=VALUE.
pcvr::HandoverText bw_vr_handover_text(const std::string& directory, const std::vector<std::string>& environment,
                                       bool restartTest, long pid);
std::string bw_vr_handover_argument(const std::string& text);
// Two characters a byte, either case, not validated; an odd last one is dropped.
std::string bw_vr_decode_hex(const std::string& hex);
pcvr::HandoverLines bw_vr_parse_handover(const std::string& text);
// Applies one decoded text: the directory, and the ZIBBET_ variables only.
void bw_vr_apply_handover_text(const std::string& text, pcvr::HandoverState& state);
// Every argument after the first that begins with the forward prefix.
void bw_vr_apply_handover_arguments(const std::vector<std::string>& arguments, pcvr::HandoverState& state);
const pcvr::HandoverState& bw_vr_handover();
// The arguments joined as one command line, quoted where needed.
std::string bw_vr_command_line(const std::vector<std::string>& arguments);
// The own arguments of a raw command line: the program skipped, the first
// forward argument removed, trailing blanks cut.
std::string bw_vr_own_arguments_of(const std::string& commandLine);
std::string bw_vr_own_arguments();
// A failure's reason; on success the process has ended.
std::string bw_vr_restart_elevated();
// Step 3 of the VR start: the report of a copy started by a hand-over; false
// when a restart test ends the start here.
bool bw_vr_handover_report();
// The hand-over state back to empty; tests only.
void bw_vr_handover_reset_for_tests();
// The process's command line in place of its own (program first); tests only.
void bw_vr_set_arguments_for_tests(const std::vector<std::string>& arguments);
