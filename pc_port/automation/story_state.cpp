// The story state presets: BRIMWATER_STORY_STATE rewrites a test boot's fresh
// save so that the story stands just before one of its late milestones.
#include <algorithm>
#include <cstring>
#include <string>

#include "Game/Zibbi/AIConstants.h"
#include "Game/Enemies/EnemyInfo.h"
#include "Game/GameSystem.h"
#include "Game/PlayData/PlayData.h"
#include "Game/TimeMgr.h"
#include "hooks/automation.h"
#include "test_boot.h"

namespace {

enum StoryPreset { kNoPreset = 0, kDebt = 1, kLonging = 2, kSlumberHollow = 3, kEnding = 4, kPostgame = 5 };

struct PresetText {
    const char* word;
    const char* description;
};
// By preset number from 1.
constexpr PresetText kPresets[] = {
    {"debt", "debt: the Brasks one short of the debt, the Longing Heath not open yet, the President not met"},
    {"longing",
     "longing: after the debt, the Longing Heath opening on the area select's map, its first landing unseen"},
    {"slumberhollow", "slumberhollow: after the debt, the Grand Hoardmite and Wemmet not found yet (g36, g37)"},
    {"ending", "ending: after the debt, every treasure but one (marked in play) - its beam-up completes the hoard"},
    {"postgame", "postgame: after the final ending - the debt paid, Wemmet rescued, every treasure"},
};
constexpr int kPresetCount = int(sizeof(kPresets) / sizeof(kPresets[0]));

// Story flags the presets touch.
constexpr int kFlagPresidentMet = 22;
constexpr int kFlagRescueCaveFirst = 23;  // "g36"
constexpr int kFlagRescueCaveSecond = 24; // "g37"
constexpr int kFlagFourthAreaLanding = 34;

// The repayment milestones: the low byte holds 10 % to 80 %, the high byte
// 90 % (bit 8) and 100 % (bit 9).
constexpr std::uint16_t kRepaidTenthsToEighty = 0x00FF;
constexpr std::uint16_t kRepaidNinety = 0x0100;
constexpr std::uint16_t kRepaidAll = 0x0200;

// The debt the configuration gives when no AI constants are loaded.
constexpr int kDefaultDebt = 10000;
constexpr int kFourthArea = 3;
constexpr int kThirdArea = 2;

struct StoryState {
    bool presetApplied = false;
    bool fourthAreaClosed = false;
} g_story;

int readPreset() {
    const char* value = test_boot_env_text("BRIMWATER_STORY_STATE");
    if (!value) return kNoPreset;
    for (int i = 0; i < kPresetCount; i++)
        if (std::strcmp(value, kPresets[i].word) == 0) return i + 1;
    test_boot_log(
        "[story state] BRIMWATER_STORY_STATE=%s: unknown (debt, longing, slumberhollow, ending, postgame) - "
        "none\n",
        value);
    return kNoPreset;
}

Game::TimeMgr* dayClock() { return Game::gameSystem ? Game::gameSystem->mTimeMgr : nullptr; }

// A new game stands on day 1; the preset's story goes on from day 2.
void leaveFirstDay() {
    if (Game::TimeMgr* clock = dayClock(); clock && clock->mDayCount == 0) clock->mDayCount = 1;
}

int debtTotal() { return Game::aiConstants ? Game::aiConstants->mDebt.value : kDefaultDebt; }

void setOneShortOfDebt(Game::PlayData& play, int debt) {
    play.mRepayFlags |= kRepaidNinety | kRepaidTenthsToEighty;
    play.mClearFlags &= std::uint8_t(~Game::PlayData::kDebtRepaid);
    play.mMoney = debt - 1;
    play.mDemoFlags.resetFlag(kFlagPresidentMet);
}

void setDebtRepaid(Game::PlayData& play, int debt) {
    play.mRepayFlags |= kRepaidNinety | kRepaidAll | kRepaidTenthsToEighty;
    play.mClearFlags |= Game::PlayData::kDebtRepaid;
    play.mMoney = debt;
    play.setDemoFlag(kFlagPresidentMet);
}

// Before the debt (and at the area select's reveal) the fourth area is shut:
// only when the third is open, so that the reveal has something to follow.
void closeFourthArea(Game::PlayData& play) {
    // The play data's course list is sized by the stage list.
    if (play.courseCount() <= kFourthArea || !play.courseOpen(kThirdArea)) return;
    play.mCourseFlags[kFourthArea] = 0;
    g_story.fourthAreaClosed = true;
}

// After the final ending the hoard is whole: every treasure and item stands
// collected in the first-collection memory, and seen: the encyclopedia lists
// them as found, and the completion shows, each played once a category is
// whole, are behind the player.
// A hoard short of its last treasure: the whole one ends the game at the
// next repayment check.
enum class LastTreasure { Collected, Left };

void collectEveryTreasure(Game::PlayData& play, LastTreasure last = LastTreasure::Collected) {
    if (!play.mFirstMemory) return;
    for (const int kind : {Game::PelletKindTreasure, Game::PelletKindItem})
        if (Game::KindCounter* counter = play.mFirstMemory->counterOf(kind)) {
            const bool leaveOne = kind == Game::PelletKindTreasure && last == LastTreasure::Left;
            const int count = leaveOne ? counter->length() - 1 : counter->length();
            for (int index = 0; index < count; index++) play.markCollected(kind, index);
        }
    play.markEncyclopediaSeen();
}

void printApplied(const Game::PlayData& play, int preset, int debt) {
    const Game::TimeMgr* clock = dayClock();
    const int day = clock ? clock->mDayCount + 1 : 0;
    const bool paid = play.mClearFlags & Game::PlayData::kDebtRepaid;
    test_boot_log("[story state] %s (day %d, %d Brasks, debt %d%s)\n", kPresets[preset - 1].description, day,
                  play.mMoney, debt, paid ? " paid" : "");
}

// BRIMWATER_BOOT_HOARD: the hoard but its last treasure collected without
// the story's milestones, so that the encyclopedia lists its entries as
// found on a boot whose story stands at its start (the debt unpaid) and
// whose day plays on.
void applyBootHoard(Game::PlayData& play) {
    const char* value = test_boot_env_text("BRIMWATER_BOOT_HOARD");
    if (!value || value[0] == '\0' || value[0] == '0') return;
    collectEveryTreasure(play, LastTreasure::Left);
    test_boot_log(
        "[story state] BRIMWATER_BOOT_HOARD: every item and every treasure but the last collected and seen\n");
}

// BRIMWATER_BOOT_MET: the creatures named (the enemy table's names, any
// case, split by commas) met, each with one defeat at least, so that the
// creature book lists them on a boot that never meets them. Only what the
// book reads changes: a kind that comes out at sunset and stands on the
// boot's course would also come out at its day's end, so a test names
// kinds that do not.
constexpr int kDefeatsOfAMetCreature = 1;

void markCreatureMet(Game::PlayData& play, const std::string& name) {
    const int kind = Game::EnemyInfoFunc::getEnemyID(name.c_str(), Game::kEnemyInfoAny);
    Game::TekiStat::Info* info = kind >= 0 ? play.mTekiStatMgr.getTekiInfo(kind) : nullptr;
    if (!info) {
        test_boot_log("[story state] BRIMWATER_BOOT_MET: no creature named \"%s\" - none\n", name.c_str());
        return;
    }
    info->flags |= Game::TekiStat::Info::kMet;
    info->defeated = std::max(info->defeated, kDefeatsOfAMetCreature);
    test_boot_log("[story state] BRIMWATER_BOOT_MET: %s (kind %d) met, with a defeat at least\n", name.c_str(), kind);
}

void applyBootMet(Game::PlayData& play) {
    const char* value = test_boot_env_text("BRIMWATER_BOOT_MET");
    if (!value) return;
    const std::string names(value);
    for (std::size_t from = 0; from <= names.size();) {
        const std::size_t comma = std::min(names.find(',', from), names.size());
        if (comma > from) markCreatureMet(play, names.substr(from, comma - from));
        from = comma + 1;
    }
}

// BRIMWATER_BOOT_RESCUED: the ship's record holds the second captain's
// delivery (the creature book's second pages open); the story's flags stay
// as the boot has them.
void applyBootRescued(Game::PlayData& play) {
    const char* value = test_boot_env_text("BRIMWATER_BOOT_RESCUED");
    if (!value || value[0] == '0') return;
    play.mShipFlags |= Game::PlayData::kShipWemsyDelivered;
    test_boot_log("[story state] BRIMWATER_BOOT_RESCUED: the second captain's delivery on the ship's record\n");
}

} // namespace

int storytest_state_preset() {
    static const int preset = readPreset();
    return preset;
}

bool storytest_state_preset_applied() { return g_story.presetApplied; }
bool storytest_fourth_area_closed() { return g_story.fourthAreaClosed; }

void storytest_apply_state_preset() {
    if (!Game::PlayData::hasGlobal()) return;
    Game::PlayData& play = Game::playData();
    applyBootHoard(play);
    applyBootMet(play);
    applyBootRescued(play);
    const int preset = storytest_state_preset();
    if (preset == kNoPreset) return;
    g_story.presetApplied = true;
    leaveFirstDay();
    const int debt = debtTotal();
    if (preset == kDebt) {
        setOneShortOfDebt(play, debt);
    } else {
        setDebtRepaid(play, debt);
        if (preset == kLonging) play.mDemoFlags.resetFlag(kFlagFourthAreaLanding);
        if (preset == kSlumberHollow) {
            play.mDemoFlags.resetFlag(kFlagRescueCaveFirst);
            play.mDemoFlags.resetFlag(kFlagRescueCaveSecond);
        }
        // The ending's last treasure is marked in play by the story driver.
        if (preset == kPostgame) {
            play.mClearFlags |= Game::PlayData::kFinalEnding | Game::PlayData::kSecondCaptain;
            collectEveryTreasure(play);
        }
    }
    if (preset == kDebt || preset == kLonging) closeFourthArea(play);
    printApplied(play, preset, debt);
}
