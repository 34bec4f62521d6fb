// The Data tab's actions and the texture-pack marker (see settings_data.h).
#include "pc_port/settings/file/settings_data.h"

#include <SDL.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/settings/hooks/crash.h"
#include "pc_port/settings/file/settings_file.h"
#include "pc_port/settings/menu/settings_menu_state.h"

namespace fs = std::filesystem;

namespace {

// The program's start on the file-time scale: a crash report written shortly
// before it is the one the player means.
const fs::file_time_type g_start_time = fs::file_time_type::clock::now();
// Applies the texture pack named by a marker file, and copies the end of a log or a crash report
// to the clipboard. The copy is a chain: choose_source picks the file, settings_excerpt_of
// shortens it, settings_scrub_excerpt replaces names and addresses, and deliver hands the text out
// under a heading. The shortening comes before the scrub and starts the text at a whole line, so a
// name is not cut in half at the front. The marker is deleted after it was looked at, whether or
// not it named a usable pack.
constexpr auto kRecentCrash = std::chrono::seconds(900);

struct LogSource {
    const char* path = "zibbet2.log";
    const char* description = "the end of the game's log";
    const char* label = "The log";
    bool crash = false;
};

constexpr const char* kCrashDescription = "the last crash's report";
constexpr const char* kCrashLabel = "The crash report";

LogSource choose_source() {
    LogSource s;
    std::error_code ec;
    // A missing report sets ec instead of throwing, and the defaults then stay.
    const fs::file_time_type written = fs::last_write_time("zibbet2_crash.log", ec);
    // A report written 600 seconds before this start is taken; one 1000 seconds old is not, nor is
    // one written after the start.
    if (!ec && written <= g_start_time && g_start_time - written < kRecentCrash) {
        s.path = "zibbet2_crash.log";
        s.description = kCrashDescription;
        s.label = kCrashLabel;
        s.crash = true;
    }
    // The game log's own file wins: this run's game-log.txt, or the crash
    // report it announced at this start.
    bool kept_report = false;
    if (const char* kept = gamelog_copy_source_path(&kept_report)) s.path = kept;
    if (kept_report) {
        s.description = kCrashDescription;
        s.label = kCrashLabel;
        s.crash = true;
    }
    return s;
}

// False means that the file could not be opened. An empty file is a success with empty text.
bool read_all(const char* path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = std::move(text).str();
    return true;
}

bool env_flag(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr;
}

bool deliver(const std::string& text, bool test) {
    if (test) {
        std::ofstream out("report-excerpt-test.txt", std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        // The flush comes before the stream's state is read, so that a failed write shows in the
        // result.
        out.flush();
        return bool(out);
    }
    return SDL_SetClipboardText(text.c_str()) == 0;
}

char lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.'; }
bool hex_char(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A dotted quad at `at`: its length, or 0.
std::size_t ipv4_at(const std::string& t, std::size_t at) {
    std::size_t i = at;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= t.size() || t[i] != '.') return 0;
            ++i;
        }
        int digits = 0, value = 0;
        // Reading stops after a fourth digit, which is enough to refuse the part: 1234 fails by
        // its length, 256 by its value.
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])) && digits < 4) {
            value = value * 10 + (t[i] - '0');
            ++digits;
            ++i;
        }
        if (digits < 1 || digits > 3 || value > 255) return 0;
    }
    if (i < t.size() && word_char(t[i])) return 0;
    return i - at;
}

// An IPv6 address at `at` (eight groups, or fewer with one "::"): its
// length, or 0. Times such as 12:30:45 have neither.
std::size_t ipv6_at(const std::string& t, std::size_t at) {
    std::size_t end = at;
    while (end < t.size() && (hex_char(t[end]) || t[end] == ':')) ++end;
    if (end < t.size() && (word_char(t[end]) && t[end] != '.')) return 0;
    const std::string_view s(t.data() + at, end - at);
    const std::size_t dbl = s.find("::");
    if (dbl != std::string_view::npos && s.find("::", dbl + 1) != std::string_view::npos) return 0;
    int groups = 0, colons = 0;
    std::size_t run = 0;
    // For fe80::1 the first colon closes a group of four digits, the second closes none, and the
    // last 1 is counted after the loop: groups = 2, colons = 2, which fits the shortened form. A
    // run of five digits refuses the whole text.
    for (char c : s) {
        if (c == ':') {
            ++colons;
            if (run > 0) ++groups;
            run = 0;
        } else if (++run > 4) {
            return 0;
        }
    }
    if (run > 0) ++groups;
    if (s.find(":::") != std::string_view::npos) return 0;
    const bool full = dbl == std::string_view::npos && groups == 8 && colons == 7;
    const bool shortened = dbl != std::string_view::npos && groups <= 7 && colons >= 2;
    if (!full && !shortened) return 0;
    // A single colon at either end is refused; only a "::" may open or close the address, as in
    // ::1.
    if (s.front() == ':' && dbl != 0) return 0;
    if (s.back() == ':' && dbl != s.size() - 2) return 0;
    return s.size();
}

void replace_env(std::string& text, const char* name, const char* with) {
    if (const char* v = std::getenv(name)) text_replace_all_nocase(text, v, with);
}

} // namespace

void text_replace_all_nocase(std::string& text, std::string_view needle, std::string_view with) {
    // An empty needle would match everywhere without moving i, and the loop would never end.
    if (needle.size() < 2) return;
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool match = i + needle.size() <= text.size();
        for (std::size_t k = 0; match && k < needle.size(); ++k) match = lower(text[i + k]) == lower(needle[k]);
        if (match) {
            // The replacement goes straight to the output and is not searched again, so it may
            // itself contain the needle.
            out += with;
            i += needle.size();
        } else {
            out += text[i++];
        }
    }
    text = std::move(out);
}

std::string settings_excerpt_of(std::string text, bool crashReport) {
    if (!crashReport) {
        int seen = 0;
        // Walks back to the line break in front of the wanted lines. In a text that ends with '\n'
        // that last break is counted too, so the 151st from the end is the one before the last 150
        // lines. A shorter text stays whole.
        for (std::size_t i = text.size(); i-- > 0;) {
            if (text[i] == '\n' && ++seen == kLogExcerptLines + 1) {
                text.erase(0, i + 1);
                break;
            }
        }
    }
    if (text.size() > kExcerptBytes) {
        // The cut can fall inside a line, so everything up to the next line break goes as well; a
        // tail without one is dropped entirely.
        text.erase(0, text.size() - kExcerptBytes);
        const std::size_t nl = text.find('\n');
        text.erase(0, nl == std::string::npos ? text.size() : nl + 1);
    }
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

void settings_scrub_addresses(std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Without this test the tail of a word or number that was refused at its start would be
        // tried again from its next character.
        const bool boundary = i == 0 || (!word_char(text[i - 1]) && text[i - 1] != ':');
        std::size_t n = 0;
        if (boundary && std::isdigit(static_cast<unsigned char>(text[i]))) n = ipv4_at(text, i);
        if (!n && boundary && (hex_char(text[i]) || text[i] == ':')) n = ipv6_at(text, i);
        if (n) {
            out += "<address>";
            i += n;
        } else {
            out += text[i++];
        }
    }
    text = std::move(out);
}

void settings_scrub_excerpt(std::string& text) {
    // The profile path goes before the user name, which it commonly contains: once the name had
    // become <user>, the path would no longer match. It is then tried again with forward slashes.
    if (const char* profile = std::getenv("USERPROFILE")) {
        text_replace_all_nocase(text, profile, "%USERPROFILE%");
        std::string slashes(profile);
        for (char& c : slashes)
            if (c == '\\') c = '/';
        text_replace_all_nocase(text, slashes, "%USERPROFILE%");
    }
    replace_env(text, "HOME", "~");
    replace_env(text, "USERNAME", "<user>");
    replace_env(text, "USER", "<user>");
    replace_env(text, "LOGNAME", "<user>");
    replace_env(text, "COMPUTERNAME", "<computer>");
    // One byte is held back so that a host name that fills the buffer still ends in a zero.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0) text_replace_all_nocase(text, host, "<computer>");
    settings_scrub_addresses(text);
}

bool settings_marker_pack_name(std::string_view text, std::string& name) {
    name.assign(text.substr(0, text.find('\n')));
    while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
    // A C string ends at its first zero byte, so a zero inside the name needs its own test. The
    // name is filled even on false, which lets the caller tell an empty marker from a bad name.
    return settings_pack_name_ok(name.c_str()) && name.find('\0') == std::string::npos;
}

void settings_apply_pending_pack_marker() {
    PcHostHeapScope heap;
    std::string text;
    if (read_all(kPackMarkerPath, text)) {
        std::string name;
        if (settings_marker_pack_name(text, name) && settings_set_pack_name(settings_store, name.c_str())) {
            settings_store.texturePackEnabled = 1;
            settings_menu_copy = settings_store;
            settings_save();
        } else if (!name.empty()) {
            std::printf("[PC Settings] Texture pack marker names no pack folder; ignored\n");
        }
    }
    // Left in place, the marker would be applied again at the next start over a pack chosen since.
    // With the error code, a missing marker raises nothing.
    std::error_code ec;
    fs::remove(kPackMarkerPath, ec);
}

void settings_copy_log_excerpt() {
    PcHostHeapScope heap;
    const LogSource source = choose_source();
    std::string text;
    if (!read_all(source.path, text)) {
        std::printf("[PC Settings] bug report: no log at %s\n", source.path);
        f1menu_show_toast(ToastKind::Error, "No game log found to copy.");
        return;
    }
    text = settings_excerpt_of(std::move(text), source.crash);
    int lines = 0;
    // Counted before the heading is added, so the reported number covers the excerpt alone.
    for (char c : text) lines += c == '\n';
    settings_scrub_excerpt(text);
    text = std::string("Project Brimwater 2, ") + source.description + ":\n" + text;
    const bool test = env_flag("ZIBBET_TEST_HIDDEN") || env_flag("ZIBBET_VR_SCRIPT");
    const bool ok = deliver(text, test);
    std::printf(
        "[PC Settings] bug report: %s, %d lines, %d bytes %s\n", source.description, lines, int(text.size()),
        ok ? (test ? "(a test: written to report-excerpt-test.txt)" : "copied to the clipboard") : "NOT copied");
    char notice[200];
    if (ok)
        std::snprintf(notice, sizeof notice, "%s is copied (%d lines): paste it into the form.", source.label, lines);
    else
        std::snprintf(notice, sizeof notice, "Could not copy %s.", source.description);
    f1menu_show_toast(ok ? ToastKind::Notice : ToastKind::Error, notice);
}
