// The achievements until they are built: the table, none earned, never off.
#include "pc_port/modes/achievements.h"

namespace {

// Answers achievement queries from constants alone, with no file, play data or state behind them,
// so calls may come in any order. A row's index is its achievement id, so moving a row changes
// which id it answers to.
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

} // namespace

// The range test comes before the row is picked: 16 gives the Ultra-Bitter row, while 17 and -1
// give null.
const AchEntry* ach_entry(int id) { return id >= 0 && id < kAchievementCount ? &kAchievementTable[id] : nullptr; }
bool ach_is_unlocked(int) { return false; }
const char* ach_off_reason() { return nullptr; }
