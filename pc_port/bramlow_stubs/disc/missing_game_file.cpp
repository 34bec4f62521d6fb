/*
 * Turns a disc path the game could not use into a message for the player, written to the terminal
 * and shown in an SDL box, and can then end the process. The path is resolved through the disc
 * layer, worded as missing or damaged, then laid out twice from the same text: prefixed for the
 * streams, wrapped for the box. Separately, a single process-wide slot holds the first refused
 * path. Noting has an effect only after keeping has been switched on.
 */
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <SDL.h>

#include "pc_port/bramlow_stubs/env_switch.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "pc_port/platform/paths.h"
#include "pc_port/platform/platform.h"
#include "pc_port/platform/text.h"

PcMissingGameFile pc_missing_game_file(const char* disc_path) {
    PcHostHeapScope heap;
    PcMissingGameFile f;
    f.host_path = pc_dvd_host_path(disc_path);
    // Only a regular file counts as present, so a folder under that name is reported as missing,
    // not damaged.
    f.present = pcplat::is_regular_file(pcplat::path_from_utf8(f.host_path));
    return f;
}

namespace {

// The command that repairs the installation: its own launcher given the
// disc, which restores every missing or changed game file.
std::string repair_sentence(const std::string& install_folder) {
    // The quotes keep the command in one piece when the folder's name holds blanks; without a
    // folder the bare program name is given.
    const std::string launcher =
        install_folder.empty() ? std::string("ProjectBrimwater2") : "\"" + install_folder + "/ProjectBrimwater2\"";
    return "To repair it, install the game again from your disc: " + launcher +
           " --game YOUR-DISC-IMAGE (the missing and damaged files come back; your saves stay).";
}

} // namespace

std::string pc_missing_game_file_text(const PcMissingGameFile& file, const std::string& install_folder) {
    PcHostHeapScope heap;
    const std::string where = install_folder.empty() ? file.host_path : install_folder + "/" + file.host_path;
    if (file.present)
        return "Zibbet 2 had to stop: the game file " + where +
               " is damaged.\n"
               "The installation holds a damaged game file. " +
               repair_sentence(install_folder);
    return "Zibbet 2 had to stop: the game file " + where +
           " is missing.\n"
           "The installation lacks game files. " +
           repair_sentence(install_folder);
}

namespace {

// Takes the working folder as the install folder. On failure the result is empty, and the message
// then names the file by its relative host path.
std::string install_folder() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string() : pcplat::utf8_of(cwd);
}

std::string prefixed_lines(const std::string& text) {
    std::string out;
    size_t start = 0;
    // A final line end adds no extra prefixed line, while an empty line in the middle still gets
    // its prefix.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out += "[PC Port] ";
        out.append(text, start, end - start);
        out += '\n';
        start = end + 1;
    }
    return out;
}

// UTF-8 bytes of the form 10xxxxxx continue a character; every other byte is counted as the start
// of one.
bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t characters(std::string_view text) {
    size_t n = 0;
    for (char c : text) n += continues_character(c) ? 0 : 1;
    return n;
}

// The bytes of the first `count` characters of `text`.
size_t bytes_of_characters(std::string_view text, size_t count) {
    size_t at = 0;
    for (size_t seen = 0; at < text.size(); ++at) {
        // Stops on the first byte of the character after the last wanted one, so a cut never
        // splits a sequence: for "aéb" and a count of 2 the result is 3 bytes.
        if (!continues_character(text[at]) && seen++ == count) break;
    }
    return at;
}

// Where a word too long for a line is cut: after its last '/' within the
// line, so a path breaks between its folders, else at the line's end.
size_t long_word_cut(std::string_view word, size_t columns) {
    const size_t limit = bytes_of_characters(word, columns);
    const size_t slash = word.substr(0, limit).rfind('/');
    // With 8 columns, "/home/game/x" has a limit of 8 and its last slash within that at 5, so the
    // cut is 6 and the line is "/home/". A slash at position 0 is passed over, as it would leave
    // "/" alone on a line.
    return slash != std::string_view::npos && slash > 0 ? slash + 1 : limit;
}

// Calls `each` with every piece of `text` between its `separator`s (a line
// without its line end, a word without its blanks).
template <class Each>
void for_each_piece(std::string_view text, char separator, Each each) {
    size_t start = 0;
    // The <= yields a last empty piece after a trailing separator, and one empty piece for empty
    // text, so blank lines survive wrapping.
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        each(text.substr(start, end - start));
        start = end + 1;
    }
}

struct LineWrap {
    size_t columns;
    std::string out;
    std::string line;
    bool started = false; // a line has been ended

    // The line end goes before every line but the first, so the result has none at its end. A flag
    // is needed because `out` is still empty after an empty first line.
    void end_line() {
        if (started) out += '\n';
        started = true;
        out += line;
        line.clear();
    }
    // An empty word adds nothing, so runs of blanks shrink to one. An overlong word is cut into
    // full lines until its rest fits, and that rest stays in `line` for the next word to join.
    void add_word(std::string_view word) {
        while (!word.empty()) {
            if (!line.empty() && characters(line) + 1 + characters(word) <= columns) {
                line += ' ';
                line += word;
                return;
            }
            if (!line.empty()) end_line();
            if (characters(word) <= columns) {
                line = word;
                return;
            }
            const size_t cut = long_word_cut(word, columns);
            line = word.substr(0, cut);
            end_line();
            word.remove_prefix(cut);
        }
    }
    void add_paragraph(std::string_view paragraph) {
        for_each_piece(paragraph, ' ', [&](std::string_view word) { add_word(word); });
        end_line();
    }
};

} // namespace

std::string pc_wrap_to_columns(const std::string& text, int columns) {
    PcHostHeapScope heap;
    // At least one column is needed: with zero, the cut would be 0 bytes and add_word would loop
    // forever.
    LineWrap wrap{size_t(columns < 1 ? 1 : columns), {}, {}, false};
    for_each_piece(text, '\n', [&](std::string_view line) { wrap.add_paragraph(line); });
    return wrap.out;
}

std::string pc_missing_game_file_box_text(const std::string& text) {
    PcHostHeapScope heap;
    std::string box;
    for_each_piece(text, '\n', [&](std::string_view line) {
        if (!box.empty()) box += "\n\n"; // each line a paragraph of its own
        box += pc_wrap_to_columns(std::string(line), kBoxColumns);
    });
    return box;
}

void pc_write_for_player(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
    if (pcplat::stdout_and_stderr_together()) return;
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void pc_tell_missing_game_file(const char* disc_path) {
    PcHostHeapScope heap;
    const std::string text = pc_missing_game_file_text(pc_missing_game_file(disc_path), install_folder());
    pc_write_for_player(prefixed_lines(text).c_str());
    // The text is already written and flushed here, so it is on record before the box blocks.
    if (pc_env_switch_now("ZIBBET_TEST_HIDDEN", PcEnvRule::FirstIsOne)) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Project Brimwater 2", pc_missing_game_file_box_text(text).c_str(),
                             nullptr);
}

namespace {

// `kept` enables the slot, `taken` is claimed by one thread, and `ready` says that `path` is
// completely written.
struct RefusedFile {
    std::atomic<bool> kept{false};
    std::atomic<bool> taken{false};
    std::atomic<bool> ready{false};
    char path[256] = {};
};

RefusedFile& refused_file() {
    static RefusedFile file;
    return file;
}

} // namespace

void pc_keep_refused_game_files() { refused_file().kept.store(true); }

void pc_note_refused_game_file(const char* disc_path) {
    if (!disc_path || !disc_path[0]) return;
    RefusedFile& file = refused_file();
    // `kept` is tested first, so a call made before keeping is enabled does not use up the slot.
    // The exchange lets exactly one caller through to write `path`.
    if (!file.kept.load() || file.taken.exchange(true)) return;
    // The fixed array avoids allocation; a path over 255 bytes is cut short.
    std::snprintf(file.path, sizeof file.path, "%s", disc_path);
    // Pairs with the acquire load in pc_refused_game_file: a reader that sees `ready` also sees
    // the whole path. Until then it gets null, even if the slot is already claimed.
    file.ready.store(true, std::memory_order_release);
}

const char* pc_refused_game_file() {
    const RefusedFile& file = refused_file();
    return file.ready.load(std::memory_order_acquire) ? file.path : nullptr;
}

void pc_stop_for_game_file(const char* disc_path) {
    pc_tell_missing_game_file(disc_path);
    pc_os_stop_now(kGameFileStopStatus);
}
