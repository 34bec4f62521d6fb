#include "tests/support/sample_disc_randomizer.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/cave_text_writer.h"
#include "tests/support/course_files.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_areas.h"
#include "tests/support/sample_disc_cave.h"
#include "tests/support/sample_disc_day_one.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_pellets.h"
#include "tests/support/sample_disc_plants.h"

namespace zbtest {

namespace {

// The game's treasures in the order of their codes: 0x300 + index for the
// first 188, 0x400 + (index - 188) for the explorer items after them.
constexpr const char* kTreasureNames[] = {
    "ahiru",
    "apple",
    "apple_blue",
    "bane",
    "baum_kuchen",
    "be_dama_red",
    "be_dama_yellow",
    "be_dama_blue",
    "bell",
    "bey_goma",
    "bird_hane",
    "bolt",
    "channel",
    "chess_king_black",
    "chess_king_white",
    "chess_queen_black",
    "chess_queen_white",
    "chocolate",
    "chocoichigo",
    "chocowhite",
    "compact",
    "cookie",
    "creap",
    "diamond_red",
    "diamond_blue",
    "diamond_green",
    "doll",
    "donguri",
    "donutschoco",
    "donutsichigo",
    "donutswhite",
    "flower_red",
    "flower_blue",
    "toy_gentle",
    "toy_lady",
    "toy_dog",
    "toy_cat",
    "gear",
    "gold_medal",
    "gum_tape",
    "halloween",
    "haniwa",
    "ichigo",
    "juji_key",
    "kan",
    "kinoko",
    "kouseki_suisyou",
    "kumakibori",
    "locket",
    "makigai",
    "matu_bokkuri",
    "milk_cap",
    "momiji_normal",
    "momiji_kare",
    "momiji_red",
    "nut",
    "tatebue",
    "saru_head",
    "sensya",
    "sinkukan",
    "silver_medal",
    "tel_dial",
    "toy_ring_a_red",
    "toy_ring_a_blue",
    "toy_ring_a_green",
    "toy_ring_b_red",
    "toy_ring_b_blue",
    "toy_ring_b_green",
    "toy_ring_c_red",
    "toy_ring_c_green",
    "toy_ring_c_blue",
    "toy_teala",
    "turi_uki",
    "watch",
    "Xmas_item",
    "yoyo_red",
    "yoyo_yellow",
    "yoyo_blue",
    "flask",
    "elec",
    "fire",
    "gas",
    "water",
    "mojiban",
    "futa_a_gold",
    "futa_a_silver",
    "kan_b_gold",
    "kan_b_silver",
    "ahiru_head",
    "wemsy",
    "teala_dia_a",
    "teala_dia_b",
    "teala_dia_c",
    "teala_dia_d",
    "dia_a_red",
    "dia_a_blue",
    "dia_a_green",
    "dia_b_red",
    "dia_b_blue",
    "dia_b_green",
    "dia_c_red",
    "dia_c_green",
    "dia_c_blue",
    "kinoko_doku",
    "kinoko_tubu",
    "sinkukan_b",
    "sinkukan_c",
    "bolt_l",
    "gum_tape_s",
    "baum_kuchen_s",
    "ichigo_l",
    "cookie_m_l",
    "cookie_u",
    "cookie_u_l",
    "cookie_s",
    "cookie_s_l",
    "donguri_l",
    "fire_helmet",
    "nut_l",
    "be_dama_red_l",
    "be_dama_yellow_l",
    "be_dama_blue_l",
    "diamond_red_l",
    "diamond_blue_l",
    "diamond_green_l",
    "bell_red",
    "bell_blue",
    "bell_yellow",
    "bane_red",
    "bane_blue",
    "bane_yellow",
    "juji_key_qv",
    "tape_red",
    "tape_yellow",
    "tape_blue",
    "leaf_normal",
    "leaf_yellow",
    "leaf_kare",
    "denchi_3_red",
    "denchi_3_black",
    "denchi_2_red",
    "denchi_2_black",
    "denchi_1_red",
    "denchi_1_black",
    "castanets",
    "otama",
    "robot_head",
    "j_block_red",
    "j_block_yellow",
    "j_block_green",
    "j_block_blue",
    "j_block_white",
    "akagai",
    "hotate",
    "sinjyu",
    "donutschoco_s",
    "donutsichigo_s",
    "donutswhite_s",
    "gear_silver",
    "compact_make",
    "chocolate_l",
    "chocoichigo_l",
    "chocowhite_l",
    "g_futa_kyodo",
    "g_futa_titiyas",
    "g_futa_kyusyu",
    "g_futa_sikoku",
    "g_futa_kajiwara",
    "g_futa_koiwai",
    "g_futa_hirosima",
    "g_futa_kyosin",
    "g_futa_sakotani",
    "g_futa_daisen",
    "g_futa_hiruzen",
    "g_futa_kitaama",
    "g_futa_nihonraku",
    "kan_maruha",
    "kan_nichiro",
    "kan_iwate",
    "kan_kyokuyo",
    "kan_meidiya",
    "kan_imuraya",
    "wadou_kaichin",
    "kuri",
    "uji_jisyaku",
    "badminton",
    "medama_yaki",
    "whistle",
    "fue_a",
    "fue_b",
    "fue_wide",
    "fue_pullout",
    "light_a",
    "suit_powerup",
    "suit_fire",
    "dashboots",
    "radar_a",
    "radar_b",
    "map01",
    "map02",
    "key",
};

constexpr int kTreasures = int(sizeof kTreasureNames / sizeof kTreasureNames[0]);
constexpr int kFirstItem = 188;
constexpr int kTreasureMgr = 3, kItemMgr = 4, kNumberMgr = 0;
// The disc's own treasure configs, which keep their names at the first
// places (sample_disc_pellets.cpp), and the first day's own after them.
constexpr const char* kDiscTreasures[] = {"sample_cup", "sample_bell", "be_dama_red_l", "be_dama_blue_l",
                                          "be_dama_yellow_l"};
constexpr int kDiscTreasureCount = int(sizeof kDiscTreasures / sizeof kDiscTreasures[0]);
static_assert(kDiscTreasureCount == kSampleTreasureCount);
constexpr int kDayOneTreasure = kDiscTreasureCount;
// The story's globes are the explorer items of these names.
static_assert(std::string_view(kTreasureNames[kFirstItem + kFirstGlobeItem]) == kFirstGlobe);
static_assert(std::string_view(kTreasureNames[kFirstItem + kSecondGlobeItem]) == kSecondGlobe);

constexpr int kAreas = 4;
constexpr int kSurfaceSlots[kAreas] = {7, 7, 7, 5};

struct Cave {
    const char* id;
    const char* file;
    int area;
    int floors;
    int treasures;
};
constexpr Cave kCaves[] = {
    {"t_01", "tutorial_1.txt", 0, 2, 3},   {"t_02", "tutorial_2.txt", 0, 9, 16},  {"t_03", "tutorial_3.txt", 0, 8, 15},
    {"f_01", "forest_1.txt", 1, 5, 6},     {"f_02", "forest_2.txt", 1, 5, 7},     {"f_03", "forest_3.txt", 1, 7, 10},
    {"f_04", "forest_4.txt", 1, 7, 15},    {"y_01", "yakushima_1.txt", 2, 5, 11}, {"y_02", "yakushima_2.txt", 2, 6, 14},
    {"y_03", "yakushima_3.txt", 2, 7, 14}, {"y_04", "yakushima_4.txt", 2, 5, 13}, {"l_01", "last_1.txt", 3, 10, 17},
    {"l_02", "last_2.txt", 3, 15, 13},     {"l_03", "last_3.txt", 3, 14, 21},
};
constexpr int kCaveCount = int(sizeof kCaves / sizeof kCaves[0]);
// The cave whose first floor's BlackMan carries a treasure over all its
// floors, and the final boss's cave, whose last floor holds it with its
// five treasures (counted among the cave's).
constexpr int kSpanCave = 10, kSpanFloors = 5;
constexpr int kLastCave = 13, kBossTreasures = 5;

// A place of the unchanged game: a surface entry (cave -1) or a cave floor's
// item (or, for the BlackMan, what it carries), with the treasure there.
struct Place {
    int area;
    int cave;
    int floor; // 1-based in a cave
    int entry; // a surface place's entry in "initgen.txt"
    bool carried;
    int treasure = -1;
};

int treasureIndex(const char* name) {
    for (int i = 0; i < kTreasures; ++i)
        if (std::string(kTreasureNames[i]) == name) return i;
    return -1;
}

int firstEntry(int area) {
    return area == 1 ? sample_randomizer::kSecondAreaFirstEntry : sample_randomizer::kFirstEntry;
}

// The places in the catalog's order (the final boss's own treasures are
// his, not places), each cave's items spread evenly over its floors; the
// rows the builder's rules name hold their treasures, every other treasure
// lies once, in index order over the caves' places, then the surface's.
std::vector<Place> places() {
    std::vector<Place> list;
    for (int area = 0; area < kAreas; ++area) {
        for (int p = 0; p < kSurfaceSlots[area]; ++p) list.push_back({area, -1, 0, firstEntry(area) + p, false});
        for (int c = 0; c < kCaveCount; ++c) {
            const Cave& cave = kCaves[c];
            if (cave.area != area) continue;
            const int rows = cave.treasures - (c == kLastCave ? kBossTreasures : 0);
            for (int j = 0; j < rows; ++j)
                list.push_back({area, c, 1 + j * cave.floors / cave.treasures, 0, c == kSpanCave && j == 0});
        }
    }
    const std::pair<int, const char*> named[] = {
        {2, "denchi_1_red"}, {9, "map01"}, {41, "map02"}, {132, "fue_pullout"}};
    std::vector<bool> taken(kTreasures, false);
    for (const auto& [slot, name] : named) taken[size_t(list[size_t(slot)].treasure = treasureIndex(name))] = true;
    for (const char* boss : {"elec", "fire", "gas", "water", "wemsy"}) taken[size_t(treasureIndex(boss))] = true;
    // The caves' places first: the disc's own treasures come first in index
    // order, and the surface's first visits must not lay a second copy of
    // one (runs find them by name and look).
    int next = 0;
    for (const bool surface : {false, true})
        for (Place& p : list) {
            if (p.treasure >= 0 || (p.cave < 0) != surface) continue;
            while (taken[size_t(next)]) ++next;
            p.treasure = next++;
        }
    return list;
}

// A treasure's config name: the disc's own at its first places and the
// first day's after them, then one of the sample's own, numbered
// (sample_numbered_treasure); the explorer items by the game's names, so
// that the globes are "map01" and "map02" as the story's road has them.
std::string configName(int treasure) {
    if (treasure < kDiscTreasureCount) return kDiscTreasures[treasure];
    if (treasure == kDayOneTreasure) return sample_day_one_treasure_look().name;
    if (treasure < kFirstItem) return sample_numbered_treasure(treasure).name;
    return kTreasureNames[treasure];
}

// A surface treasure's entry names its config by the index's low byte, as
// the catalog reads a pellet entry's code, with the index itself beyond
// the pellet list: a plain run's first visit lays nothing there (every
// object born at a course's start draws on the random numbers and moves
// every test boot's play), while a randomized run's rewrite to a pellet of
// another kind (the forced key) is born in its place.
constexpr int kBeyondTheList = 256;

GeneratorRecord treasureEntry(int treasure, float x, float z) {
    const bool item = treasure >= kFirstItem;
    TextFileWriter fields;
    fields.num((item ? treasure - kFirstItem : treasure) + kBeyondTheList).comment("config index, beyond the list");
    return pellet_generator(configName(treasure), x, z, item ? kItemMgr : kTreasureMgr, fields.str());
}

// The entries before an area's first treasure place nothing either: a
// number pellet of a colour no number pellet has reads as no pellet.
constexpr int kNoColour = 255, kFillerValue = 1;

GeneratorRecord fillerEntry() {
    TextFileWriter fields;
    fields.num(kNoColour).comment("colour: none, so no pellet");
    fields.num(kFillerValue).comment("value");
    return pellet_generator("nothing", sample_randomizer::kFirstAt[0], sample_randomizer::kFirstAt[1], kNumberMgr,
                            fields.str());
}

std::string initgen(int area, const std::vector<Place>& list) {
    std::vector<GeneratorRecord> records;
    for (int n = 0; n < firstEntry(area); ++n) records.push_back(fillerEntry());
    int k = 0;
    for (const Place& p : list) {
        if (p.area != area || p.cave >= 0) continue;
        const float x = sample_randomizer::kFirstAt[0] + sample_randomizer::kStep * float(k++);
        records.push_back(treasureEntry(p.treasure, x, sample_randomizer::kFirstAt[1]));
    }
    return generatorFileText("v0.1", records);
}

void setInt(CaveFloorRec& block, const char* code, int value) {
    for (auto& [key, v] : block.ints)
        if (key == code) v = value;
}

// A cave's definition: the plain floors of the first cave's units, a block
// a floor, but the BlackMan's block covers every floor it carries its
// treasure over, and holds their items too.
std::string caveDefinition(int c, const std::vector<Place>& list) {
    const Cave& cave = kCaves[c];
    std::vector<CaveFloorRec> blocks = sample_plain_cave_floors(cave.floors);
    const int spanned = c == kSpanCave ? kSpanFloors : 1;
    setInt(blocks.front(), "f001", spanned - 1);
    blocks.erase(blocks.begin() + 1, blocks.begin() + spanned);
    // The last block holds the way out, the geyser.
    setInt(blocks.back(), "f007", 1);
    for (const Place& p : list) {
        if (p.cave != c) continue;
        CaveFloorRec& block = blocks[size_t(p.floor <= spanned ? 0 : p.floor - spanned)];
        if (p.carried)
            block.enemies.push_back({"BlackMan_" + configName(p.treasure), 1, 1});
        else
            block.items.push_back({configName(p.treasure), 1});
    }
    if (c == kLastCave) blocks.back().enemies.push_back({"BigTreasure", 1, 8});
    return writeCaveInfo(cave.floors, blocks);
}

constexpr const char* kKeyArchive = "randomizer/arc.szs";
constexpr const char* kKeyModel = "sample_key.bmd";
constexpr float kKeySize = 12.0f;

SampleTreasureLook lookOf(int treasure) {
    if (treasure == kDayOneTreasure) return sample_day_one_treasure_look();
    if (std::string(kTreasureNames[treasure]) == "key") return {configName(treasure), kKeyArchive, kKeyModel};
    return sample_treasure_look(configName(treasure));
}

// The disc's pellet list with every treasure and explorer item after the
// disc's own.
std::vector<uint8_t> pelletArchive() {
    std::vector<SampleTreasureLook> treasures, items;
    for (int i = kDiscTreasureCount; i < kFirstItem; ++i) treasures.push_back(lookOf(i));
    for (int i = kFirstItem; i < kTreasures; ++i) items.push_back(lookOf(i));
    return sample_pellet_list(treasures, items);
}

std::vector<uint8_t> keyArchive() {
    RarcWriter w("arc");
    w.root().file(kKeyModel, box_model(sample_colours::kRandomizerKey, kKeySize, kKeySize));
    return compressed_archive(w);
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

} // namespace

std::vector<SampleDiscFile> sample_randomizer_files() {
    const std::vector<Place> list = places();
    std::vector<SampleDiscFile> files = {
        {kPelletListPath, pelletArchive()},
        {std::string("user/Yovan/Pellet/us/") + kKeyArchive, keyArchive()},
    };
    for (int area = 0; area < kAreas; ++area)
        files.push_back({std::string(kAreaDataFolders[area]) + "/initgen.txt", bytesOf(initgen(area, list))});
    for (int c = 0; c < kCaveCount; ++c)
        files.push_back(
            {std::string("user/Dorrit/mapunits/caveinfo/") + kCaves[c].file, bytesOf(caveDefinition(c, list))});
    return files;
}

} // namespace zbtest
