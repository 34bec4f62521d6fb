// The test boot's presets for the fresh game that no save backs: the
// one-off day-range files spent, equipment,
// an empty field, closed areas, the story state, story flags seen again, the
// squad that drops into a cave with the captains, and the one the captain
// births beside him on the surface with room made for it under the limit.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Game/GameSystem.h"
#include "Game/Items/ItemOnyon.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviMgr.h"
#include "Game/PlayData/PlayData.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Game/hooks/settings.h"
#include "ID32.h"
#include "hooks/automation.h"
#include "test_boot.h"

namespace {

constexpr int kCaveBoot = 2;

// BRIMWATER_BOOT_ITEMS's keywords, by equipment bit.
constexpr const char* kItemWords[] = {"knuckles", "dream", "amp",      "noise",   "globe", "alloy",
                                      "courage",  "boots", "detector", "dozebag", "atlas", "projection"};
constexpr int kItemCount = int(sizeof(kItemWords) / sizeof(kItemWords[0]));
constexpr std::size_t kItemPieceMax = 23;
constexpr std::size_t kItemListSize = 200;
constexpr std::size_t kDemoListSize = 160;
constexpr int kLastStoryFlag = 56;

// BRIMWATER_BOOT_ONIONS's colours, by bit.
constexpr const char* kOnionWords[] = {"blue", "red", "yellow"};
constexpr int kOnionColours = 3;
constexpr int kEveryOnion = 7;
constexpr std::size_t kOnionListSize = 32;

constexpr int kRedColour = 1;
constexpr int kFieldRedsInOnion = 50;
constexpr int kLastArea = 3;

constexpr int kDefaultSquad = 20;
constexpr int kMostSquad = 100;
constexpr int kMostGloamlets = 50;
// The cave squad's colours, Zibbi after Zibbi; the flower cave's squad is
// all blue, as only blues may enter it.
constexpr int kSquadColours[] = {Game::Zibbi::Red, Game::Zibbi::Yellow, Game::Zibbi::Blue, Game::Zibbi::Purple,
                                 Game::Zibbi::White};
constexpr std::uint32_t kBlueOnlyCave = makeID32("y_04");
constexpr float kCaptainHealth = 100.0f;
constexpr float kCaveMorning = 9.0f;

// The surface squad's candidates: the pool holds no more Zibbis than this,
// and past it Zibbis are left out rather than written beyond the buffer.
constexpr int kCandidateMax = 500;

struct Candidate {
    Game::Zibbi* zibbi;
    float distance; // squared, on the ground plane, from the active captain
};

struct SquadState {
    bool asked = false;
    bool resolved = false;
} g_squad;

bool presetsApply() { return test_boot_get_kind() >= 0 && Game::PlayData::hasGlobal(); }

// Appends an entry to a ", "-joined list in a fixed buffer; what does not fit
// is cut off.
void appendToList(char* list, std::size_t size, const char* entry) {
    const std::size_t used = std::strlen(list);
    if (used + 1 >= size) return;
    std::snprintf(list + used, size - used, "%s%s", used ? ", " : "", entry);
}

bool pieceSelectsItem(const char* piece, int bit) {
    char number[4];
    std::snprintf(number, sizeof number, "%d", bit);
    return std::strcmp(piece, "all") == 0 || std::strcmp(piece, kItemWords[bit]) == 0 ||
           std::strcmp(piece, number) == 0;
}

void giveItems(Game::PlayData& play) {
    const char* text = test_boot_env_text("BRIMWATER_BOOT_ITEMS");
    if (!text) return;
    char list[kItemListSize] = "";
    for (const char* piece = text;; piece++) {
        const std::size_t length = std::strcspn(piece, ",");
        char word[kItemPieceMax + 1];
        const std::size_t kept = std::min(length, kItemPieceMax);
        std::memcpy(word, piece, kept);
        word[kept] = '\0';
        for (int bit = 0; bit < kItemCount; bit++) {
            if (!pieceSelectsItem(word, bit)) continue;
            play.mKestorData.setItem(bit);
            appendToList(list, sizeof list, kItemWords[bit]);
        }
        piece += length;
        if (*piece == '\0') break;
    }
    test_boot_log("[Brimwater] test boot: the Wayfarer Satchel's %s from the start (BRIMWATER_BOOT_ITEMS)%c",
                  list[0] ? list : "nothing", '\n');
}

void emptyField(Game::PlayData& play) {
    const char* text = test_boot_env_text("BRIMWATER_BOOT_NO_FIELD");
    if (!text || test_boot_env_number(text) <= 0) return;
    play.mFieldZibbiFlag = 0;
    play.mZibbiContainer.getCount(kRedColour, Game::Zibbi::Leaf) += kFieldRedsInOnion;
    test_boot_log("[Brimwater] test boot: no Zibbet on the field; 50 reds in the Red Onion (BRIMWATER_BOOT_NO_FIELD)%c",
                  '\n');
}

void closeLaterAreas(Game::PlayData& play) {
    const char* text = test_boot_env_text("BRIMWATER_BOOT_COURSES");
    const int open = text ? test_boot_env_number(text) : 0;
    if (open <= 0) return;
    for (int area = open; area <= kLastArea && area < play.courseCount(); area++)
        play.mCourseFlags[std::size_t(area)] = 0;
    test_boot_log("[Brimwater] test boot: only the first %d area(s) open (BRIMWATER_BOOT_COURSES)%c", open, '\n');
}

// BRIMWATER_BOOT_ONIONS: the Onions the fresh game has booted, by colour
// bit (blue 1, red 2, yellow 4; other bits are not Onions). An Onion not
// booted yet shines its light column and its glow over the course, and its
// colour is not met yet either, as in a story where the meeting boots the
// Onion: the course's wild Zibbis of that colour are born, and whistling
// them is their first meeting.
void bootOnions(Game::PlayData& play) {
    const char* text = test_boot_env_text("BRIMWATER_BOOT_ONIONS");
    if (!text) return;
    play.mOnionBooted = std::uint8_t(test_boot_env_number(text) & kEveryOnion);
    play.mMetColours = std::uint8_t((play.mMetColours & ~kEveryOnion) | play.mOnionBooted);
    char list[kOnionListSize] = "";
    for (int colour = 0; colour < kOnionColours; colour++)
        if (play.hasBootContainer(colour)) appendToList(list, sizeof list, kOnionWords[colour]);
    test_boot_log("[Brimwater] test boot: the Onions booted: %s (BRIMWATER_BOOT_ONIONS)%c", list[0] ? list : "none",
                  '\n');
}

void unseeStoryFlags(Game::PlayData& play) {
    const char* text = test_boot_env_text("BRIMWATER_BOOT_DEMOS_OFF");
    if (!text) return;
    char list[kDemoListSize] = "";
    for (const char* at = text;;) {
        char* end = nullptr;
        const long flag = std::strtol(at, &end, 10);
        if (end == at) break;
        if (flag >= 0 && flag <= kLastStoryFlag) {
            play.mDemoFlags.resetFlag(std::uint16_t(flag));
            char number[4];
            std::snprintf(number, sizeof number, "%ld", flag);
            appendToList(list, sizeof list, number);
        }
        if (*end != ',') break;
        at = end + 1;
    }
    test_boot_log(
        "[Brimwater] test boot: DemoFlags %s unseen again (BRIMWATER_BOOT_DEMOS_OFF): their first-time "
        "scenes play%c",
        list, '\n');
}

int readSquadSize() {
    const char* text = test_boot_env_text("BRIMWATER_BOOT_SQUAD");
    if (!text) return kDefaultSquad;
    const int size = test_boot_env_number(text);
    return size < 1 ? 0 : std::min(size, kMostSquad);
}

void addCaveSquad(Game::ZibbiContainer& squad, int size) {
    const bool blueOnly = test_boot_get_cave_id() == kBlueOnlyCave;
    const int cycle = int(sizeof(kSquadColours) / sizeof(kSquadColours[0]));
    for (int k = 0; k < size; k++)
        squad.getCount(blueOnly ? Game::Zibbi::Blue : kSquadColours[k % cycle], Game::Zibbi::Leaf)++;
}

void addGloamlets(Game::ZibbiContainer& squad) {
    const char* text = test_boot_env_text("BRIMWATER_BOOT_GLOAMLET");
    const int count = text ? test_boot_env_number(text) : 0;
    if (count < 1) return;
    const int added = std::min(count, kMostGloamlets);
    squad.getCount(Game::Zibbi::Gloamlet, Game::Zibbi::Leaf) += added;
    test_boot_log("[Brimwater] test boot: and %d Gloamlet%c", added, '\n');
}

// Idle Zibbis that may go home: not wild (whistled at least once), not a
// Gloamlet or a carrot, free after being dismissed.
bool mayGoHome(Game::Zibbi& zibbi) {
    return zibbi.isAlive() && !zibbi.isMarked() && zibbi.mKind <= Game::Zibbi::White &&
           zibbi.getCurrActionID() == Game::Zibbi::kActionFree;
}

int gatherIdleZibbis(Game::ZibbiMgr& zibbis, const Vector3f& captain, Candidate* candidates) {
    int count = 0;
    for (int i = 0; i < zibbis.capacity && count < kCandidateMax; i++) {
        if (zibbis.freeFlags[i] != 0) continue;
        Game::Zibbi& zibbi = zibbis.objects[i];
        if (!mayGoHome(zibbi)) continue;
        const Vector3f at = zibbi.getPosition();
        const float dx = at.x - captain.x;
        const float dz = at.z - captain.z;
        candidates[count++] = {&zibbi, dx * dx + dz * dz};
    }
    return count;
}

void refreshOnions() {
    if (!Game::ItemOnyon::mgr) return;
    for (int colour = 0; colour < Game::ItemOnyon::Mgr::kOnyonCount; colour++)
        if (Game::Onyon* onion = Game::ItemOnyon::mgr->getOnyon(colour)) onion->startWaitMotion();
}

// The farthest idle Zibbis go into their onions until the squad fits under
// the Zibbi limit (or no idle one is left).
void makeRoom(int squadSize) {
    if (!Game::zibbiMgr || !Game::naviMgr || !Game::PlayData::hasGlobal()) return;
    Game::Navi* captain = Game::naviMgr->getActiveNavi();
    if (!captain) return;
    const int excess = Game::zibbiMgr->fieldCount() + squadSize - settings_get_zibbiLimit();
    if (excess <= 0) return;
    static Candidate candidates[kCandidateMax];
    const int count = gatherIdleZibbis(*Game::zibbiMgr, captain->getPosition(), candidates);
    std::stable_sort(candidates, candidates + count,
                     [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });
    const int sent = std::min(count, excess);
    Game::ZibbiContainer& onions = Game::playData().mZibbiContainer;
    for (int i = 0; i < sent; i++) {
        Game::Zibbi& zibbi = *candidates[i].zibbi;
        onions.getCount(zibbi)++;
        Game::ZibbiKillArg kill(Game::ZibbiKillArg::kQuiet);
        zibbi.kill(&kill);
    }
    if (sent > 0) refreshOnions();
    test_boot_log("[Brimwater] test squad: %d idle Zibbet went into their Onions to make room%c", sent, '\n');
}

// A test boot's game is one past its first days, as its story flags say:
// every course's one-off day-range files are spent, so the first day's own
// creatures and objects are not born in it.
void spendOneOffFiles(Game::PlayData& play) {
    constexpr int kOneOffList = 0;
    for (BitFlagArray& course : play.mLimitGens[kOneOffList]) course.setAll();
}

} // namespace

bool test_boot_squad_resolved() { return g_squad.resolved; }
bool test_boot_squad_asked() { return g_squad.asked; }

// Read at each call, not kept: the switch is the same all run, and a size
// kept from a process's first call would follow it into every child it forks.
int test_boot_squad_size() { return readSquadSize(); }

void test_boot_apply_presets() {
    if (!presetsApply()) return;
    Game::PlayData& play = Game::playData();
    spendOneOffFiles(play);
    giveItems(play);
    emptyField(play);
    closeLaterAreas(play);
    bootOnions(play);
    storytest_apply_state_preset();
    unseeStoryFlags(play);
}

void test_boot_fill_cave_squad() {
    if (test_boot_get_kind() != kCaveBoot || !Game::PlayData::hasGlobal()) return;
    Game::CaveSaveData& cave = Game::playData().mCaveSaveData;
    cave.mSquad.clear();
    const int size = test_boot_squad_size();
    addCaveSquad(cave.mSquad, size);
    addGloamlets(cave.mSquad);
    cave.mNaviHealth[0] = cave.mNaviHealth[1] = kCaptainHealth;
    cave.mTime = kCaveMorning;
    cave.mActivePlayer = 0; // the first captain leads
    test_boot_log("[Brimwater] test boot: %d Zibbet drop in with the captains%c", size, '\n');
}

int test_boot_make_room_for_squad() {
    if (g_squad.asked || test_boot_get_kind() < 0 || test_boot_get_kind() == kCaveBoot || Game::gameSystemInCave())
        return 0;
    g_squad.asked = true;
    const int size = test_boot_squad_size();
    if (size > 0) makeRoom(size);
    g_squad.resolved = true;
    return size;
}
