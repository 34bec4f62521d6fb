// The category's records in the speedrun folder: the personal best and its
// splits, the best segment of each split name and the last five runs; the
// result and split lines of the log; the practice points, a day's start
// state saved during full runs.
#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "Game/hooks/modes.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/bramlow_stubs/card/pc_save_folder.h"
#include "pc_port/modes/file_replace.h"
#include "pc_port/modes/speedrun.h"

namespace {

// Keeps one category's records in memory in g_rec and mirrors them to a text file, one record per
// line. Most queries first call speedrun_load_records, which rereads the file only after a
// category or folder change. Completing a run updates the segment bests, the personal best and the
// recent list in memory, then writes them all out in one go and logs the result. Practice points
// are separate binary files, one per day, with an eight-byte header that is checked before any
// data is handed back. Both kinds of file are written through speedrun_write_file_replacing.
constexpr uint32_t kPracticeTag = 0x50524143; // "CARP" as little-endian bytes
constexpr int kPracticeHeaderBytes = 8;
constexpr int kLineChars = 159;

struct RecordsFile {
    SpeedrunRecords records;
    bool loaded = false;
    int loadedCategory = 0;
    // The best time before the last completed run, 0 if there was none; result_line needs it after
    // pbMs has been overwritten.
    uint64_t previousPbMs = 0;
    std::string folder; // empty: the save folder's
};
RecordsFile g_rec;
SpeedrunRecords& rec() { return g_rec.records; }

// Cuts text that is too long and always ends it with a zero, so oversized names or dates from the
// file can't overrun the fixed arrays.
void copy_text(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text); }

// The line's "rest": after the number fields that `%n` stopped at.
void parse_line(SpeedrunRecords& r, const char* line) {
    unsigned long long ms = 0;
    int days = 0, at = -1;
    // sscanf's count doesn't tell whether the last '|' matched, but `at` does: it stays -1 unless
    // `%n` was reached, so it is reset before each try. "split=61250|Day 2" gives ms 61250 and at
    // 12, and the name is all that follows, spaces included.
    if (std::sscanf(line, "pb=%llu|%d|%n", &ms, &days, &at) == 2 && at >= 0) {
        r.hasPb = true;
        r.pbMs = ms;
        r.pbDays = days;
        copy_text(r.pbDate, sizeof r.pbDate, line + at);
        return;
    }
    at = -1;
    if (std::sscanf(line, "split=%llu|%n", &ms, &at) == 1 && at >= 0) {
        // Lines beyond the array's capacity are skipped, here and for the bests and recent runs
        // below.
        if (r.pbSplitCount >= kSpeedrunMaxSplits) return;
        SpeedrunSplitEntry& s = r.pbSplits[r.pbSplitCount++];
        s.ms = ms;
        copy_text(s.name, sizeof s.name, line + at);
        return;
    }
    at = -1;
    if (std::sscanf(line, "best=%llu|%n", &ms, &at) == 1 && at >= 0) {
        if (r.bestCount >= kSpeedrunMaxBests) return;
        SpeedrunSplitEntry& s = r.bests[r.bestCount++];
        s.ms = ms;
        copy_text(s.name, sizeof s.name, line + at);
        return;
    }
    at = -1;
    // The last pattern tried: a line that fits none of the four, such as the '#' heading or a
    // blank one, is ignored.
    if (std::sscanf(line, "recent=%llu|%d|%n", &ms, &days, &at) == 2 && at >= 0) {
        if (r.recentCount >= kSpeedrunMaxRecent) return;
        SpeedrunRecentRun& run = r.recent[r.recentCount++];
        run.ms = ms;
        run.days = days;
        copy_text(run.date, sizeof run.date, line + at);
    }
}

// Appends to `out`, which may hold part of the file when a read error makes this return false.
bool read_file(const std::string& path, std::vector<uint8_t>* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out->insert(out->end(), chunk, chunk + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

void load_now() {
    PcHostHeapScope heap; // its path and bytes come from the C heap
    // Marked as loaded before the read, so a missing file counts as empty records and isn't looked
    // for again at every query.
    g_rec.loaded = true;
    g_rec.loadedCategory = speedrun_category();
    // Cleared first, so a category without a file doesn't show the records of the one loaded
    // before it.
    rec() = SpeedrunRecords{};
    std::vector<uint8_t> bytes;
    if (!read_file(speedrun_records_path(), &bytes)) return;
    rec() = speedrun_parse_records(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

const SpeedrunSplitEntry* find(const SpeedrunSplitEntry* list, int count, const char* name) {
    for (int i = 0; i < count; ++i)
        if (std::strcmp(list[i].name, name) == 0) return &list[i];
    return nullptr;
}

// Split times count from the start of the run, so a segment is the difference to the split before:
// with 60000 and 150000, index 1 gives 90000. The times must not decrease, as the subtraction is
// unsigned.
uint64_t segment_of(const SpeedrunSplitEntry* splits, int index) {
    return index == 0 ? splits[0].ms : splits[index].ms - splits[index - 1].ms;
}

// Runs for every completed run, personal best or not, since a slower run can still hold the
// fastest segment.
void update_bests(const SpeedrunRunState& run) {
    SpeedrunRecords& r = rec();
    for (int i = 0; i < run.splitCount; ++i) {
        const uint64_t seg = segment_of(run.splits, i);
        SpeedrunSplitEntry* best = const_cast<SpeedrunSplitEntry*>(find(r.bests, r.bestCount, run.splits[i].name));
        if (best) {
            if (seg < best->ms) best->ms = seg;
        } else if (r.bestCount < kSpeedrunMaxBests) {
            // The copy brings the name along; its run time is then replaced with the segment's
            // length. Once the list is full, new names are not added.
            r.bests[r.bestCount] = run.splits[i];
            r.bests[r.bestCount++].ms = seg;
        }
    }
}

void today(char* out, size_t size) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A date that can't be made becomes "-", since strftime leaves the buffer's contents undefined
    // when it returns 0.
    if (!localtime_r(&now, &local) || std::strftime(out, size, "%Y-%m-%d", &local) == 0) copy_text(out, size, "-");
}

// Returns whether the run is a new personal best.
bool update_personal_best(const SpeedrunRunState& run, uint64_t final, int days, const char* date) {
    SpeedrunRecords& r = rec();
    g_rec.previousPbMs = r.hasPb ? r.pbMs : 0;
    // Matching the old time is not a new best, so the earlier run keeps its date and splits.
    if (r.hasPb && final >= r.pbMs) return false;
    r.hasPb = true;
    r.pbMs = final;
    r.pbDays = days;
    copy_text(r.pbDate, sizeof r.pbDate, date);
    r.pbSplitCount = run.splitCount;
    for (int i = 0; i < run.splitCount; ++i) r.pbSplits[i] = run.splits[i];
    return true;
}

void push_recent(uint64_t final, int days, const char* date) {
    SpeedrunRecords& r = rec();
    // Shifts from the end so that no entry is overwritten before it has been copied. Index 0 is
    // the newest run, and the oldest drops off when the list is full.
    for (int i = kSpeedrunMaxRecent - 1; i > 0; --i) r.recent[i] = r.recent[i - 1];
    r.recent[0].ms = final;
    r.recent[0].days = days;
    copy_text(r.recent[0].date, sizeof r.recent[0].date, date);
    if (r.recentCount < kSpeedrunMaxRecent) ++r.recentCount;
}

void save_records() {
    const std::string text = speedrun_records_text(rec());
    if (!speedrun_write_file_replacing(speedrun_records_path(), text.data(), text.size()))
        std::fprintf(stderr, "[Speedrun] could not write %s\n", speedrun_records_path().c_str());
}

// The result and split lines go to the error stream, beside the game's own
// reports, so that a run's times stand out from the start-up chatter.
void result_line(bool newPb, uint64_t final, int days) {
    char time[32], diff[32];
    speedrun_format_time(final, time, sizeof time);
    const char* name = speedrun_category_row().displayName;
    if (newPb && g_rec.previousPbMs == 0) {
        std::fprintf(stderr, "[Speedrun] %s: %s, %d days - first PB\n", name, time, days);
    } else if (newPb) {
        // The unsigned difference wraps for a faster run and the cast turns it back into a
        // negative number: 590000 against 600000 gives -10000, shown as "-10.0".
        speedrun_format_diff(int64_t(final - g_rec.previousPbMs), diff, sizeof diff);
        std::fprintf(stderr, "[Speedrun] %s: %s, %d days - new PB (%s)\n", name, time, days, diff);
    } else {
        speedrun_format_diff(int64_t(final - rec().pbMs), diff, sizeof diff);
        std::fprintf(stderr, "[Speedrun] %s: %s, %d days - PB %s\n", name, time, days, diff);
    }
}

// The result is ignored because the folder usually exists already; a real failure shows up when
// the file inside it is written.
void make_folder(const std::string& path) { ::mkdir(path.c_str(), 0755); }

} // namespace

// ---- the file ----

SpeedrunRecords speedrun_parse_records(const char* text, std::size_t size) {
    SpeedrunRecords r;
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && text[end] != '\n') ++end;
        // The reader's line is at most 159 characters; the rest is dropped.
        char line[kLineChars + 1];
        const size_t n = std::min<size_t>(kLineChars, end - at);
        std::memcpy(line, text + at, n);
        line[n] = 0;
        // Removes the CR of a line that ended in CR LF, so it doesn't become part of a name or
        // date.
        line[std::strcspn(line, "\r\n")] = 0;
        parse_line(r, line);
        at = end + 1;
    }
    return r;
}

// Keeps the array order, because parse_line appends entries as it meets them: splits stay in run
// order and recent runs newest first. Splits are written only along with a personal best.
std::string speedrun_records_text(const SpeedrunRecords& r) {
    std::string out = "# Open Sapphel - registro del modo Speedrun\n";
    char line[kLineChars + 64];
    if (r.hasPb) {
        std::snprintf(line, sizeof line, "pb=%llu|%d|%s\n", static_cast<unsigned long long>(r.pbMs), r.pbDays,
                      r.pbDate);
        out += line;
        for (int i = 0; i < r.pbSplitCount; ++i) {
            std::snprintf(line, sizeof line, "split=%llu|%s\n", static_cast<unsigned long long>(r.pbSplits[i].ms),
                          r.pbSplits[i].name);
            out += line;
        }
    }
    for (int i = 0; i < r.bestCount; ++i) {
        std::snprintf(line, sizeof line, "best=%llu|%s\n", static_cast<unsigned long long>(r.bests[i].ms),
                      r.bests[i].name);
        out += line;
    }
    for (int i = 0; i < r.recentCount; ++i) {
        std::snprintf(line, sizeof line, "recent=%llu|%d|%s\n", static_cast<unsigned long long>(r.recent[i].ms),
                      r.recent[i].days, r.recent[i].date);
        out += line;
    }
    return out;
}

std::string speedrun_folder() { return g_rec.folder.empty() ? pc_card_speedrun_folder() : g_rec.folder; }
void speedrun_set_folder(const char* folder) {
    g_rec.folder = folder ? folder : "";
    // The records in memory belong to the old folder, so the next load has to read again.
    g_rec.loaded = false;
}

// A crash or a full disk mid-write must not cost the old best: the new text
// goes to the side, onto the disk, and then replaces the old file in one move.
bool speedrun_write_file_replacing(const std::string& path, const void* data, std::size_t size) {
    return modes_replace_file(path, data, size) == FileReplace::Replaced;
}

std::string speedrun_records_path() { return speedrun_folder() + "/" + speedrun_category_row().recordsFile; }

void speedrun_load_records() {
    if (g_rec.loaded && g_rec.loadedCategory == speedrun_category()) return;
    load_now();
}

// Returns what is in memory without loading. The reference is to the one shared object, so its
// contents change with the next load or completed run.
const SpeedrunRecords& speedrun_records() { return rec(); }
// Forgets everything except the folder override, so the next load reads from the same place.
void speedrun_forget_records() {
    const std::string folder = g_rec.folder;
    g_rec = RecordsFile{};
    g_rec.folder = folder;
}

// ---- completing a run and the log ----

void speedrun_complete_run(int days) {
    PcHostHeapScope heap;
    // Has to come before any update: changing records that weren't loaded for this category would
    // make save_records overwrite its file with incomplete data.
    speedrun_load_records();
    const SpeedrunRunState& run = speedrun_run();
    update_bests(run);
    const uint64_t final = speedrun_elapsed_ms();
    char date[kSpeedrunDateBytes];
    today(date, sizeof date);
    // Sets previousPbMs, which result_line reads below, so the log line has to come after it.
    const bool newPb = update_personal_best(run, final, days, date);
    speedrun_note_personal_best(newPb);
    push_recent(final, days, date);
    save_records();
    result_line(newPb, final, days);
}

// Expects the split to be in the run already, as the last entry. With a personal best of 80000 at
// this split, 75250 is logged as "1:15.250  PB -4.7".
void speedrun_log_split(const char* name, uint64_t ms) {
    const SpeedrunRecords& r = rec();
    const SpeedrunRunState& run = speedrun_run();
    char cell[96], time[32], diff[32];
    speedrun_format_time(ms, time, sizeof time);
    copy_text(cell, sizeof cell, time);
    if (const SpeedrunSplitEntry* pb = find(r.pbSplits, r.pbSplitCount, name)) {
        speedrun_format_diff(int64_t(ms - pb->ms), diff, sizeof diff);
        std::snprintf(cell, sizeof cell, "%s  PB %s", time, diff);
    }
    const int index = run.splitCount - 1;
    const uint64_t seg = index > 0 ? ms - run.splits[index - 1].ms : ms;
    const SpeedrunSplitEntry* best = find(r.bests, r.bestCount, name);
    // The stored bests change only when a run is completed, so the mark compares with finished
    // runs; a name without a best gets it too.
    const char* mark = !best || seg < best->ms ? "  (best segment)" : "";
    std::fprintf(stderr, "[Speedrun] split %d \"%s\": %s%s\n", run.splitCount, name, cell, mark);
}

// ---- queries ----

bool speedrun_has_personal_best() {
    speedrun_load_records();
    return rec().hasPb;
}
uint64_t speedrun_pb_time() {
    speedrun_load_records();
    return rec().pbMs;
}
int speedrun_pb_days() {
    speedrun_load_records();
    return rec().pbDays;
}
// Points into the shared records, so the text changes when they are reloaded or a new best is
// stored.
const char* speedrun_pb_date() {
    speedrun_load_records();
    return rec().pbDate;
}
int speedrun_pb_split_count() {
    speedrun_load_records();
    return rec().pbSplitCount;
}
// Doesn't load by itself; speedrun_pb_split_count does, so ask for the count first. An index out
// of range gives an empty name, and a time of 0 in the function below.
const char* speedrun_pb_split_name(int index) {
    return index >= 0 && index < rec().pbSplitCount ? rec().pbSplits[index].name : "";
}
uint64_t speedrun_pb_split_time(int index) {
    return index >= 0 && index < rec().pbSplitCount ? rec().pbSplits[index].ms : 0;
}
int speedrun_recent_count() {
    speedrun_load_records();
    return rec().recentCount;
}
void speedrun_recent_run(int index, uint64_t* ms, int* days, const char** date) {
    // An index out of range leaves all the outputs as they were, so the caller has to set them
    // beforehand.
    if (index < 0 || index >= rec().recentCount) return;
    const SpeedrunRecentRun& run = rec().recent[index];
    if (ms) *ms = run.ms;
    if (days) *days = run.days;
    if (date) *date = run.date;
}
bool speedrun_best_segment(const char* name, uint64_t* ms) {
    const SpeedrunSplitEntry* best = find(rec().bests, rec().bestCount, name);
    if (best && ms) *ms = best->ms;
    return best != nullptr;
}
uint64_t speedrun_sum_of_best() {
    speedrun_load_records();
    const SpeedrunRecords& r = rec();
    uint64_t sum = 0;
    for (int i = 0; i < r.pbSplitCount; ++i) {
        const SpeedrunSplitEntry* best = find(r.bests, r.bestCount, r.pbSplits[i].name);
        // A split without a stored best counts with its own segment from the personal best. With
        // splits at 60000 and 150000 and a best of 55000 for the first alone, the sum is 55000 +
        // 90000 = 145000. Without a personal best it is 0.
        sum += best ? best->ms : segment_of(r.pbSplits, i);
    }
    return sum;
}

// The hour part appears only from one hour up: 75250 gives "1:15.250" and 3723004 gives
// "1:02:03.004".
void speedrun_format_time(uint64_t ms, char* buffer, int size) {
    const unsigned hours = unsigned(ms / 3600000), minutes = unsigned(ms / 60000 % 60);
    const unsigned seconds = unsigned(ms / 1000 % 60), millis = unsigned(ms % 1000);
    if (hours)
        std::snprintf(buffer, size_t(size), "%u:%02u:%02u.%03u", hours, minutes, seconds, millis);
    else
        std::snprintf(buffer, size_t(size), "%u:%02u.%03u", minutes, seconds, millis);
}

void speedrun_format_diff(int64_t d, char* buffer, int size) {
    const char sign = d < 0 ? '-' : '+';
    // Negating as unsigned also works for the lowest int64_t, which has no positive counterpart.
    // Tenths are cut, not rounded: -61250 gives "-1:01.2".
    const uint64_t a = d < 0 ? uint64_t(0) - uint64_t(d) : uint64_t(d);
    const unsigned minutes = unsigned(a / 60000), seconds = unsigned(a / 1000 % 60), tenths = unsigned(a / 100 % 10);
    if (minutes)
        std::snprintf(buffer, size_t(size), "%c%u:%02u.%u", sign, minutes, seconds, tenths);
    else
        std::snprintf(buffer, size_t(size), "%c%u.%u", sign, seconds, tenths);
}

void speedrun_delete_records() {
    PcHostHeapScope heap;
    rec() = SpeedrunRecords{};
    // Empty records count as loaded, so queries don't go back to the file. Only the current
    // category's file is removed.
    g_rec.loaded = true;
    g_rec.loadedCategory = speedrun_category();
    std::remove(speedrun_records_path().c_str());
}

// ---- practice points ----

std::string speedrun_practice_point_path(int day) {
    return speedrun_folder() + "/practice/" + speedrun_category_row().fileStem + "/day" + std::to_string(day);
}

void speedrun_save_practice_point(unsigned day, const void* data, int size) {
    PcHostHeapScope heap;
    // Days 0 and 1 have no practice file, so the first day stored is 2.
    if (day < 2 || day >= unsigned(kSpeedrunPracticeDays) || !data || size <= 0) return;
    // mkdir makes one level at a time, so the parent comes before the category's own folder.
    make_folder(speedrun_folder() + "/practice");
    make_folder(speedrun_folder() + "/practice/" + speedrun_category_row().fileStem);
    std::vector<uint8_t> file(size_t(kPracticeHeaderBytes) + size_t(size));
    const uint32_t header[2] = {kPracticeTag, uint32_t(size)};
    // Writes both words low byte first whatever the host's byte order, as le32 reads them back. A
    // size of 300 is stored in bytes 4 to 7 as 2C 01 00 00.
    for (int i = 0; i < 8; ++i) file[size_t(i)] = uint8_t(header[i / 4] >> (8 * (i % 4)));
    std::memcpy(file.data() + kPracticeHeaderBytes, data, size_t(size));
    const std::string path = speedrun_practice_point_path(int(day));
    if (speedrun_write_file_replacing(path, file.data(), file.size()))
        std::printf("[Speedrun] practice point: day %u\n", day);
    else
        std::fprintf(stderr, "[Speedrun] could not write %s\n", path.c_str());
}

bool speedrun_practice_point_decode(const uint8_t* file, std::size_t fileSize, void* buffer, int size) {
    if (!buffer || size <= 0 || fileSize < size_t(kPracticeHeaderBytes)) return false;
    auto le32 = [&](size_t at) {
        return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
               uint32_t(file[at + 3]) << 24;
    };
    // The stored size must equal the caller's exactly, so a state saved with another layout size
    // is refused. The buffer is written only after all the checks have passed.
    if (le32(0) != kPracticeTag || le32(4) != uint32_t(size)) return false;
    // The subtraction can't wrap, since the first check ensures a full header. Extra bytes after
    // the data are accepted.
    if (fileSize - kPracticeHeaderBytes < size_t(size)) return false;
    std::memcpy(buffer, file + kPracticeHeaderBytes, size_t(size));
    return true;
}

bool speedrun_load_practice_point(int day, void* buffer, int size) {
    PcHostHeapScope heap;
    if (!buffer || size <= 0 || day <= 1) return false;
    std::vector<uint8_t> file;
    if (!read_file(speedrun_practice_point_path(day), &file)) return false;
    return speedrun_practice_point_decode(file.data(), file.size(), buffer, size);
}

int speedrun_next_practice_day(int day, int direction) {
    PcHostHeapScope heap;
    if (speedrun_category_is_challenge(speedrun_category())) return 0;
    // Going back is a step of one less than the day count, which is -1 in the modulo: from day 0
    // it leads to the last day.
    const int step = direction < 0 ? kSpeedrunPracticeDays - 1 : 1;
    int d = day;
    for (int i = 0; i < kSpeedrunPracticeDays; ++i) {
        // The second modulo brings a negative `day` from the caller into range, as C++ keeps the
        // sign of the remainder.
        d = ((d + step) % kSpeedrunPracticeDays + kSpeedrunPracticeDays) % kSpeedrunPracticeDays;
        // Days 0 and 1 need no file and always end the search; later days are skipped until one
        // has a file that opens.
        if (d <= 1) return d;
        if (FILE* f = std::fopen(speedrun_practice_point_path(d).c_str(), "rb")) {
            std::fclose(f);
            return d;
        }
    }
    return 0;
}

// ---- what the Speedrun screen reads ----

bool speedrun_personal_best(SpeedrunRun* out) {
    if (!speedrun_has_personal_best()) return false;
    // A null `out` just asks whether there is a best. The time is narrowed to 32 bits, enough for
    // about 49 days.
    if (out) *out = SpeedrunRun{uint32_t(rec().pbMs), rec().pbDays, rec().pbDate};
    return true;
}
int speedrun_split_count() { return speedrun_pb_split_count(); }
bool speedrun_split(int index, SpeedrunSplit* out) {
    // The count call also loads the records, so the entries read below belong to the current
    // category.
    if (index < 0 || index >= speedrun_pb_split_count()) return false;
    if (out) *out = SpeedrunSplit{rec().pbSplits[index].name, uint32_t(rec().pbSplits[index].ms)};
    return true;
}
uint32_t speedrun_sum_of_best_ms() { return uint32_t(speedrun_sum_of_best()); }
bool speedrun_recent(int index, SpeedrunRun* out) {
    if (index < 0 || index >= speedrun_recent_count()) return false;
    if (out) *out = SpeedrunRun{uint32_t(rec().recent[index].ms), rec().recent[index].days, rec().recent[index].date};
    return true;
}
