/*
 * Chooses one text file, the last run's crash report if that run crashed and left one and
 * otherwise the game log, and shapes it into a short excerpt. The file is read, a log is trimmed
 * to its last lines, the text is scrubbed and then cut to a byte budget, and a header line goes in
 * front. The path offered for copying comes from the same choice. An environment variable can
 * start a detached thread that exercises both.
 */
#include "pc_port/crash/gamelog_excerpt.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/crash/crash_report.h"
#include "pc_port/crash/crash_shared.h"
#include "pc_port/crash/crash_start.h"
#include "pc_port/crash/crash_text.h"
#include "pc_port/crash/gamelog_scrub.h"
#include "pc_port/settings/hooks/crash.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCrashReportMinBytes = 24000;
constexpr int kTestLineBudget = 150;
constexpr int kTestByteBudget = 16000;
constexpr size_t kCrashCutReserve = 64;
constexpr const char* kCut = "\n[...]\n";
constexpr const char* kCrashReportWords = "the last run's crash report";

bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Which file a bug report takes, and whether it is the crash report.
struct Source {
    fs::path path; // empty: none
    bool crash_report = false;
};

// The file alone is not enough: a crash report lying in the folder after a run that did not crash
// is passed over for the log.
Source choose_source(const fs::path& folder) {
    if (crash_startup().last_run_crashed && is_file(folder / kCrashReportName))
        return {folder / kCrashReportName, true};
    if (is_file(folder / kGameLogName)) return {folder / kGameLogName, false};
    return {};
}

bool runs_from_game_folder(const fs::path& folder) {
    std::error_code ec;
    bool same = fs::equivalent(folder, fs::current_path(ec), ec);
    return !ec && same;
}

// `opened` tells a file that could not be opened from an empty one, as both give an empty string.
std::string read_without_returns(const fs::path& path, bool& opened) {
    std::ifstream in(path, std::ios::binary);
    opened = bool(in);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != '\r') out.push_back(c);
    }
    return out;
}

// Drops everything up to and including the line_budget-th '\n' from the
// end; a '\n' in the last byte does not count.
void keep_last_lines(std::string& text, int line_budget) {
    // An empty text must leave here, since size() - 1 would wrap. With a budget of 2, "a\nb\nc\n"
    // becomes "b\nc\n": the scan starts before the last byte and meets its second newline at index
    // 1.
    if (text.size() < 2 || line_budget <= 0) return;
    int seen = 0;
    for (size_t i = text.size() - 1; i-- > 0;) {
        if (text[i] == '\n' && ++seen == line_budget) {
            text.erase(0, i + 1);
            return;
        }
    }
}

void cut_to_budget(std::string& text, size_t budget, bool crash_report) {
    if (text.size() <= budget) return;
    if (crash_report) {
        size_t head = budget / 2;
        // A budget of 24000 gives a head of 12000 and a tail of 11936, 23943 bytes with the 7-byte
        // marker. The comparison guards the unsigned subtraction: a budget of 100 keeps 50 bytes
        // of head and no tail.
        size_t tail = budget > kCrashCutReserve + head ? budget - kCrashCutReserve - head : 0;
        text = text.substr(0, head) + kCut + text.substr(text.size() - tail);
        return;
    }
    // The byte cut can land inside a line, so what is left of that line goes too; a tail without a
    // newline stays whole.
    text.erase(0, text.size() - budget);
    size_t nl = text.find('\n');
    if (nl != std::string::npos) text.erase(0, nl + 1);
}

std::string header(bool crash_report) {
    return std::string(kCrashVersionString) + ", commit " + zbcrash::crash_state().commit + ", " + kCrashPlatform +
           ": " + (crash_report ? kCrashReportWords : "the end of this session's log") + "\n";
}

void write_excerpt(const std::string& excerpt) {
    const std::string& folder = crash_startup().folder_text;
    std::ofstream out(folder + "report-excerpt-test.txt", std::ios::binary | std::ios::trunc);
    if (out) out << excerpt;
}

} // namespace

const char* gamelog_copy_source_path(bool* crash_report) {
    PcHostHeapScope heap;
    // Owns the characters behind the returned pointer, which is good until the next call assigns a
    // new path.
    static std::string result;
    if (crash_report) *crash_report = false;
    const CrashStartup& s = crash_startup();
    if (s.folder_text.empty()) return nullptr;
    Source src = choose_source(s.folder);
    if (src.path.empty()) return nullptr;
    if (crash_report) *crash_report = src.crash_report;
    // The folder text is joined without adding a separator, so it has to end in one.
    std::string prefix = runs_from_game_folder(s.folder) ? "" : s.folder_text;
    result = prefix + src.path.filename().string();
    return result.c_str();
}

std::string gamelog_build_excerpt(bool* crash_report, int* lines, int line_budget, int byte_budget) {
    PcHostHeapScope heap;
    if (crash_report) *crash_report = false;
    if (lines) *lines = 0;
    const CrashStartup& s = crash_startup();
    Source src = s.folder.empty() ? Source{} : choose_source(s.folder);
    if (src.path.empty()) src.path = "zibbet2.log";
    bool opened = false;
    std::string text = read_without_returns(src.path, opened);
    if (!opened) return {};
    if (src.crash_report) {
        if (byte_budget < kCrashReportMinBytes) byte_budget = kCrashReportMinBytes;
    } else {
        keep_last_lines(text, line_budget);
    }
    // Scrubbing comes before the byte cut, which could otherwise split a name or an address and
    // leave a piece that no longer matches.
    text = gamelog_scrub_text(text);
    cut_to_budget(text, size_t(byte_budget > 0 ? byte_budget : 0), src.crash_report);
    // The header line counts towards neither this number nor the byte budget.
    int count = 0;
    for (char c : text) count += c == '\n';
    if (lines) *lines = count;
    if (crash_report) *crash_report = src.crash_report;
    return header(src.crash_report) + text;
}

void gamelog_excerpt_test_run(double delay_s) {
    PcHostHeapScope heap;
    unsigned ms = unsigned(delay_s * 1000.0);
    if (delay_s * 1000.0 > 0) crash_sleep_ms(ms);
    bool crash = false;
    int lines = 0;
    std::string excerpt = gamelog_build_excerpt(&crash, &lines, kTestLineBudget, kTestByteBudget);
    write_excerpt(excerpt);
    std::printf("[game-log] test: the bug report's excerpt (%s, %d lines, %d bytes) is in report-excerpt-test.txt\n",
                crash ? kCrashReportWords : "this session's log", lines, int(excerpt.size()));
    bool copies_report = false;
    const char* path = gamelog_copy_source_path(&copies_report);
    std::printf("[game-log] test: F1 > Data > Copy the Log copies %s%s\n", path ? path : "zibbet2.log (no game log)",
                copies_report ? " (the last run's crash report)" : "");
}

void gamelog_start_excerpt_test() {
    const char* v = std::getenv("ZIBBET_TEST_REPORT_EXCERPT");
    if (!v) return;
    // Text that is not a number gives 0, which runs the test without a wait; "2.5" waits 2500 ms.
    double delay = std::strtod(v, nullptr);
    // Starting a thread can throw; the game then goes on without the test.
    try {
        std::thread([delay] {
            pc_set_thread_uses_malloc(true);
            gamelog_excerpt_test_run(delay);
        }).detach();
    } catch (const std::system_error&) {}
}
