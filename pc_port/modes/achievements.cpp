// The achievements: the table, the unlocked flags and their file, the check
// of the story's progress, the pop-up queue and the cheats notice.
#include <cstdlib>
#include <string>

#include "Game/hooks/settings.h"
#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/host/pc_host_seams.h"
#include "pc_port/modes/achievements.h"
#include "pc_port/modes/achievements_testing.h"
#include "pc_port/modes/file_replace.h"
#include "pc_port/modes/hooks/settings.h"
#include "pc_port/platform/platform.h"

namespace {

constexpr AchEntry kAchievementTable[kAchievementCount] = {
    {"Red Zibbet", "Meet the Red Zibbet."},
    {"Yellow Zibbet", "Meet the Yellow Zibbet."},
    {"Blue Zibbet", "Meet the Blue Zibbet."},
    {"Purple Zibbet", "Meet the Purple Zibbet."},
    {"White Zibbet", "Meet the White Zibbet."},
    {"Morning Thicket", "Open the Morning Thicket."},
    {"Puzzling Mere", "Open the Puzzling Mere."},
    {"Longing Heath", "Open the Longing Heath."},
    {"First Repayment", "Pay back 1,000 Brasks of the debt."},
    {"Halfway There", "Pay back 5,000 Brasks of the debt."},
    {"Debt Free", "Pay back all 10,100 Brasks and save Quistral Freight."},
    {"Treasure Hunter", "Collect 10 treasures."},
    {"Hoarder", "Collect 50 treasures."},
    {"Collector", "Collect 100 treasures."},
    {"Every Last One", "Collect all 201 treasures."},
    {"Ultra-Spicy", "Get your first Ultra-Spicy Spray."},
    {"Ultra-Bitter", "Get your first Ultra-Bitter Spray."},
};

// The achievement ids by what unlocks them.
enum AchId : int {
    kRedZibbet = 0,
    kFirstCourse = 5,
    kFirstRepayment = 8,
    kHalfwayThere = 9,
    kDebtFree = 10,
    kTreasureHunter = 11,
    kHoarder = 12,
    kCollector = 13,
    kEveryLastOne = 14,
    kUltraSpicy = 15,
    kUltraBitter = 16,
};

// The met colour of each of the five colour achievements (ids 0..4), by the
// game's colour numbers.
constexpr int kMetColourOf[5] = {1, 2, 0, 3, 4};

constexpr const char* kCheatsReason = "Achievements are off while cheats are on.";
constexpr const char* kFileComment = "# Sapphel (Zibbet 2) achievements (unlocked ids)\n";
constexpr int kLinePieceBytes = 64;
constexpr uint32_t kCheckEveryMs = 1000;
constexpr uint32_t kPopupMs = 4500;

bool no_story(AchProgress*) { return false; }

// Each id is queued at most once in a process (an unlocked id is never
// unlocked again), so the queue is a ring of seventeen.
struct PopupQueue {
    int ids[kAchievementCount] = {};
    int front = 0;
    int count = 0;
    uint32_t frontStartMs = 0;
};

struct AchievementsState {
    bool unlocked[kAchievementCount] = {};
    bool loaded = false;
    PopupQueue popups;
    uint32_t noticeStartMs = 0; // 0: no notice
    bool noticeShown = false;
    uint32_t lastCheckMs = 0;
    AchProgressReader progress = no_story;
    FileRenameCall renameCall = nullptr;
};
constinit AchievementsState g_ach;
AchievementsState& st() { return g_ach; }

// The screens' clock: the pop-ups come and go at the same frames on any
// machine in an unpaced run.
uint32_t now_ms() { return uint32_t(pc_host_screen_clock_ms()); }
bool at_least_passed(uint32_t since, uint32_t ms) { return uint32_t(now_ms() - since) >= ms; }
float age_seconds(uint32_t since) { return float(uint32_t(now_ms() - since)) / 1000.0f; }

// ---- the file ----

// One piece of a line: a comment, an id 0..16, or neither.
enum class Piece { Comment, Id, Unreadable };

Piece read_piece(const char* piece, int* id) {
    if (piece[0] == '#') return Piece::Comment;
    char* end = nullptr;
    const long value = std::strtol(piece, &end, 10);
    if (end == piece || value < 0 || value >= kAchievementCount) return Piece::Unreadable;
    *id = int(value);
    return Piece::Id;
}

std::string file_text() {
    std::string text = kFileComment;
    for (int id = 0; id < kAchievementCount; ++id)
        if (st().unlocked[id]) text += std::to_string(id) + "\n";
    return text;
}

// A failed save keeps the flag for this run; the old file stays as it was.
void save() {
    const std::string text = file_text();
    const FileReplace result = modes_replace_file(kAchievementsFile, text.data(), text.size(), st().renameCall);
    if (result == FileReplace::NotWritten) std::printf("[Achievements] Failed to write %s\n", kAchievementsFile);
    if (result == FileReplace::NotReplaced) std::printf("[Achievements] Failed to replace %s\n", kAchievementsFile);
    if (result == FileReplace::Replaced) pcplat::sync_folder(".");
}

// ---- the pop-up queue ----

void queue_popup(int id) {
    PopupQueue& q = st().popups;
    if (q.count == 0) q.frontStartMs = now_ms();
    q.ids[(q.front + q.count) % kAchievementCount] = id;
    ++q.count;
}

void drop_front_popup() {
    PopupQueue& q = st().popups;
    q.front = (q.front + 1) % kAchievementCount;
    --q.count;
    q.frontStartMs = now_ms();
}

// ---- the cheats notice ----

void raise_cheats_notice() {
    if (st().noticeShown) return;
    st().noticeShown = true;
    st().noticeStartMs = now_ms();
}

// ---- the check ----

void unlock_when(bool holds, int id) {
    if (holds) ach_unlock(id);
}

void check_progress(const AchProgress& p) {
    for (int i = 0; i < 5; ++i) unlock_when(p.met[kMetColourOf[i]], kRedZibbet + i);
    for (int k = 0; k < 3; ++k) unlock_when(p.courseOpen[k], kFirstCourse + k);
    unlock_when(p.paidBack >= 1000, kFirstRepayment);
    unlock_when(p.paidBack >= 5000, kHalfwayThere);
    unlock_when(p.debtRepaid, kDebtFree);
    unlock_when(p.treasures >= 10, kTreasureHunter);
    unlock_when(p.treasures >= 50, kHoarder);
    unlock_when(p.treasures >= 100, kCollector);
    unlock_when(p.allTreasures, kEveryLastOne);
    unlock_when(p.spray[0], kUltraSpicy);
    unlock_when(p.spray[1], kUltraBitter);
}

} // namespace

const AchEntry* ach_entry(int id) { return &kAchievementTable[id >= 0 && id < kAchievementCount ? id : 0]; }

int ach_read_lines(std::FILE* file, bool unlocked[kAchievementCount]) {
    // A line longer than the buffer arrives in pieces, each read as a line.
    char piece[kLinePieceBytes];
    int unreadable = 0;
    while (std::fgets(piece, sizeof piece, file)) {
        int id = 0;
        switch (read_piece(piece, &id)) {
        case Piece::Comment: break;
        case Piece::Id: unlocked[id] = true; break;
        case Piece::Unreadable: ++unreadable; break;
        }
    }
    return unreadable;
}

void ach_load() {
    AchievementsState& s = st();
    if (s.loaded) return;
    // Set first: a missing file is not looked for again.
    s.loaded = true;
    std::FILE* file = std::fopen(kAchievementsFile, "r");
    if (!file) return;
    const int unreadable = ach_read_lines(file, s.unlocked);
    std::fclose(file);
    // Nothing else is lost: every readable id still counts, and the next save
    // writes the file anew.
    if (unreadable > 0)
        std::printf("[Achievements] %s: skipped %d unreadable line%s\n", kAchievementsFile, unreadable,
                    unreadable == 1 ? "" : "s");
}

bool ach_is_unlocked(int id) {
    ach_load();
    return id >= 0 && id < kAchievementCount && st().unlocked[id];
}

int ach_unlocked_count() {
    ach_load();
    int n = 0;
    for (const bool on : st().unlocked) n += on ? 1 : 0;
    return n;
}

const char* ach_cheats_reason() {
    // The accessors give the defaults while a speedrun runs, and all but
    // quickGrab while a Hard save holds the game: defaults never count.
    const bool switchedOn = settings_get_zibbiInvincible() || settings_get_allFlowers() ||
                            settings_get_unlockZones() != 0 || settings_get_noDayAdvance() != 0 ||
                            settings_get_allOnions() != 0 || settings_get_infiniteDay() != 0 ||
                            settings_get_quickGrab() != 0;
    // A NaN factor is not 1.0 either.
    const bool tuned = !(settings_factor_carrySpeedPct() == 1.0f) || !(settings_factor_naviSpeedPct() == 1.0f) ||
                       settings_get_naviHealthPct() != 100 || settings_get_tekiHealthPct() != 100 ||
                       settings_get_zibbiLimit() > 100;
    return switchedOn || tuned ? kCheatsReason : nullptr;
}

void ach_unlock(int id) {
    PcHostHeapScope heap; // the file's text
    if (id < 0 || id >= kAchievementCount) return;
    ach_load();
    AchievementsState& s = st();
    if (s.unlocked[id]) return;
    if (ach_cheats_reason()) {
        // It stays locked and may unlock once the cheats are off again.
        raise_cheats_notice();
        return;
    }
    s.unlocked[id] = true;
    save();
    std::printf("[Achievements] Unlocked: %s\n", kAchievementTable[id].name);
    queue_popup(id);
}

void ach_check() {
    AchievementsState& s = st();
    if (!at_least_passed(s.lastCheckMs, kCheckEveryMs)) return;
    s.lastCheckMs = now_ms();
    AchProgress progress;
    if (!s.progress(&progress)) return;
    check_progress(progress);
}

int ach_next_popup(float* age) {
    PopupQueue& q = st().popups;
    while (q.count > 0 && at_least_passed(q.frontStartMs, kPopupMs)) drop_front_popup();
    if (q.count == 0) return -1;
    if (age) *age = age_seconds(q.frontStartMs);
    return q.ids[q.front];
}

const char* ach_cheats_notice(float* age) {
    AchievementsState& s = st();
    if (s.noticeStartMs == 0) return nullptr;
    if (at_least_passed(s.noticeStartMs, kPopupMs)) {
        s.noticeStartMs = 0;
        return nullptr;
    }
    if (age) *age = age_seconds(s.noticeStartMs);
    // Null once the cheats were switched off again.
    return ach_cheats_reason();
}

void ach_set_progress_reader(AchProgressReader reader) { st().progress = reader ? reader : no_story; }

void ach_reset_for_test() { g_ach = AchievementsState{}; }
void ach_set_rename_for_test(FileRenameCall rename_call) { st().renameCall = rename_call; }
