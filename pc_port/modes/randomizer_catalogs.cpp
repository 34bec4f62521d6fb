// The randomizer's fixed catalogs: the game's treasures with their carrier
// counts and values, its caves, the names of its four areas and its enemy
// kinds with the class and flags that decide what may replace what.
#include <cstring>

#include "pc_port/modes/randomizer_world.h"

namespace {

// In the order of their codes.
constexpr RndTreasure kTreasures[kRndTreasureCount] = {
    {"ahiru", 8, 15, 90},
    {"apple", 15, 25, 40},
    {"apple_blue", 5, 10, 40},
    {"bane", 15, 25, 70},
    {"baum_kuchen", 20, 30, 60},
    {"be_dama_red", 1, 8, 85},
    {"be_dama_yellow", 1, 8, 85},
    {"be_dama_blue", 1, 8, 85},
    {"bell", 15, 25, 55},
    {"bey_goma", 10, 15, 120},
    {"bird_hane", 1, 1, 10},
    {"bolt", 10, 15, 60},
    {"channel", 10, 20, 80},
    {"chess_king_black", 15, 25, 60},
    {"chess_king_white", 10, 15, 80},
    {"chess_queen_black", 10, 15, 80},
    {"chess_queen_white", 6, 12, 60},
    {"chocolate", 5, 10, 15},
    {"chocoichigo", 5, 10, 25},
    {"chocowhite", 5, 10, 25},
    {"compact", 10, 15, 100},
    {"cookie", 5, 10, 15},
    {"creap", 5, 10, 60},
    {"diamond_red", 5, 10, 100},
    {"diamond_blue", 5, 10, 100},
    {"diamond_green", 5, 10, 100},
    {"doll", 20, 25, 670},
    {"donguri", 4, 8, 60},
    {"donutschoco", 10, 20, 40},
    {"donutsichigo", 10, 20, 40},
    {"donutswhite", 15, 25, 230},
    {"flower_red", 3, 6, 20},
    {"flower_blue", 1, 1, 20},
    {"toy_gentle", 10, 20, 130},
    {"toy_lady", 20, 30, 90},
    {"toy_dog", 20, 35, 60},
    {"toy_cat", 15, 25, 85},
    {"gear", 20, 30, 60},
    {"gold_medal", 10, 15, 1000},
    {"gum_tape", 30, 50, 80},
    {"halloween", 30, 50, 180},
    {"haniwa", 10, 15, 250},
    {"ichigo", 5, 10, 170},
    {"juji_key", 6, 12, 140},
    {"kan", 10, 20, 80},
    {"kinoko", 5, 10, 30},
    {"kouseki_suisyou", 10, 15, 110},
    {"kumakibori", 25, 35, 160},
    {"locket", 7, 15, 70},
    {"makigai", 15, 25, 40},
    {"matu_bokkuri", 7, 15, 15},
    {"milk_cap", 6, 12, 30},
    {"momiji_normal", 1, 1, 10},
    {"momiji_kare", 20, 30, 30},
    {"momiji_red", 12, 20, 30},
    {"nut", 12, 20, 70},
    {"tatebue", 20, 30, 100},
    {"saru_head", 20, 30, 140},
    {"sensya", 20, 30, 130},
    {"sinkukan", 10, 18, 100},
    {"silver_medal", 10, 15, 300},
    {"tel_dial", 25, 35, 100},
    {"toy_ring_a_red", 5, 10, 100},
    {"toy_ring_a_blue", 5, 10, 100},
    {"toy_ring_a_green", 5, 10, 100},
    {"toy_ring_b_red", 5, 10, 100},
    {"toy_ring_b_blue", 5, 10, 100},
    {"toy_ring_b_green", 5, 10, 100},
    {"toy_ring_c_red", 2, 4, 75},
    {"toy_ring_c_green", 15, 25, 100},
    {"toy_ring_c_blue", 15, 25, 85},
    {"toy_teala", 30, 40, 120},
    {"turi_uki", 3, 6, 80},
    {"watch", 30, 40, 110},
    {"Xmas_item", 5, 10, 100},
    {"yoyo_red", 20, 30, 120},
    {"yoyo_yellow", 128, 128, 3000},
    {"yoyo_blue", 10, 15, 50},
    {"flask", 25, 35, 200},
    {"elec", 30, 40, 1000},
    {"fire", 30, 40, 1000},
    {"gas", 30, 40, 1000},
    {"water", 30, 40, 1000},
    {"mojiban", 6, 15, 75},
    {"futa_a_gold", 12, 20, 60},
    {"futa_a_silver", 15, 25, 40},
    {"kan_b_gold", 4, 8, 50},
    {"kan_b_silver", 35, 45, 170},
    {"ahiru_head", 4, 8, 80},
    {"wemsy", 1, 5, 10},
    {"teala_dia_a", 8, 16, 70},
    {"teala_dia_b", 6, 12, 80},
    {"teala_dia_c", 5, 10, 60},
    {"teala_dia_d", 8, 16, 90},
    {"dia_a_red", 15, 25, 180},
    {"dia_a_blue", 20, 25, 100},
    {"dia_a_green", 15, 25, 50},
    {"dia_b_red", 2, 4, 55},
    {"dia_b_blue", 1, 3, 140},
    {"dia_b_green", 10, 20, 35},
    {"dia_c_red", 15, 25, 90},
    {"dia_c_green", 12, 20, 150},
    {"dia_c_blue", 8, 15, 110},
    {"kinoko_doku", 5, 10, 30},
    {"kinoko_tubu", 5, 10, 50},
    {"sinkukan_b", 10, 18, 100},
    {"sinkukan_c", 10, 18, 100},
    {"bolt_l", 20, 30, 85},
    {"gum_tape_s", 12, 20, 50},
    {"baum_kuchen_s", 10, 20, 35},
    {"ichigo_l", 12, 24, 190},
    {"cookie_m_l", 5, 10, 25},
    {"cookie_u", 3, 8, 10},
    {"cookie_u_l", 8, 16, 25},
    {"cookie_s", 4, 8, 10},
    {"cookie_s_l", 8, 16, 50},
    {"donguri_l", 8, 16, 80},
    {"fire_helmet", 15, 25, 80},
    {"nut_l", 20, 30, 100},
    {"be_dama_red_l", 10, 20, 120},
    {"be_dama_yellow_l", 10, 20, 120},
    {"be_dama_blue_l", 10, 20, 120},
    {"diamond_red_l", 20, 30, 150},
    {"diamond_blue_l", 5, 10, 150},
    {"diamond_green_l", 20, 30, 150},
    {"bell_red", 10, 20, 120},
    {"bell_blue", 35, 45, 150},
    {"bell_yellow", 10, 20, 120},
    {"bane_red", 4, 8, 30},
    {"bane_blue", 15, 25, 150},
    {"bane_yellow", 10, 20, 55},
    {"juji_key_qv", 5, 10, 100},
    {"tape_red", 10, 15, 60},
    {"tape_yellow", 4, 8, 100},
    {"tape_blue", 10, 25, 10},
    {"leaf_normal", 20, 30, 40},
    {"leaf_yellow", 15, 25, 40},
    {"leaf_kare", 15, 25, 40},
    {"denchi_3_red", 6, 12, 90},
    {"denchi_3_black", 8, 15, 120},
    {"denchi_2_red", 15, 20, 140},
    {"denchi_2_black", 15, 20, 160},
    {"denchi_1_red", 20, 20, 280},
    {"denchi_1_black", 20, 35, 300},
    {"castanets", 10, 20, 120},
    {"otama", 20, 30, 90},
    {"robot_head", 30, 45, 250},
    {"j_block_red", 5, 10, 80},
    {"j_block_yellow", 5, 10, 80},
    {"j_block_green", 5, 10, 80},
    {"j_block_blue", 5, 10, 80},
    {"j_block_white", 5, 10, 80},
    {"akagai", 20, 30, 60},
    {"hotate", 10, 20, 60},
    {"sinjyu", 10, 20, 100},
    {"donutschoco_s", 15, 25, 100},
    {"donutsichigo_s", 20, 30, 280},
    {"donutswhite_s", 4, 8, 50},
    {"gear_silver", 20, 30, 70},
    {"compact_make", 15, 25, 140},
    {"chocolate_l", 8, 16, 60},
    {"chocoichigo_l", 4, 8, 100},
    {"chocowhite_l", 8, 16, 60},
    {"g_futa_kyodo", 20, 30, 30},
    {"g_futa_titiyas", 4, 8, 100},
    {"g_futa_kyusyu", 4, 8, 100},
    {"g_futa_sikoku", 4, 8, 100},
    {"g_futa_kajiwara", 6, 12, 90},
    {"g_futa_koiwai", 8, 15, 150},
    {"g_futa_hirosima", 8, 15, 100},
    {"g_futa_kyosin", 15, 25, 100},
    {"g_futa_sakotani", 4, 8, 100},
    {"g_futa_daisen", 15, 25, 100},
    {"g_futa_hiruzen", 6, 10, 60},
    {"g_futa_kitaama", 4, 8, 100},
    {"g_futa_nihonraku", 15, 25, 100},
    {"kan_maruha", 10, 15, 130},
    {"kan_nichiro", 20, 30, 130},
    {"kan_iwate", 20, 30, 130},
    {"kan_kyokuyo", 15, 25, 130},
    {"kan_meidiya", 15, 25, 130},
    {"kan_imuraya", 15, 25, 130},
    {"wadou_kaichin", 5, 10, 100},
    {"kuri", 10, 15, 70},
    {"uji_jisyaku", 10, 15, 150},
    {"badminton", 15, 25, 100},
    {"medama_yaki", 10, 15, 100},
    {"whistle", 15, 25, 75},
    {"fue_a", 15, 25, 100},
    {"fue_b", 10, 20, 100},
    {"fue_wide", 20, 30, 100},
    {"fue_pullout", 15, 25, 100},
    {"light_a", 5, 10, 100},
    {"suit_powerup", 20, 30, 100},
    {"suit_fire", 20, 30, 100},
    {"dashboots", 20, 30, 100},
    {"radar_a", 35, 45, 200},
    {"radar_b", 15, 25, 100},
    {"map01", 101, 101, 200},
    {"map02", 101, 101, 200},
    {"key", 1, 3, 100},
};
// The first explorer item's index; its codes start at 0x400.
constexpr int kFirstExplorerItem = 188;
// The kind is the high byte of a treasure code and the low byte counts from 0 within that kind, so
// ordinary treasures start at 0x300.
constexpr unsigned kTreasureKind = 3;
// Explorer items restart their low byte at 0, which is why both conversions below shift by
// kFirstExplorerItem: "fue_a", at index 188, has the code 0x400.
constexpr unsigned kExplorerKind = 4;

// The row number is the cave's index, and rnd_cave_layout_seed uses it as a stream key, so moving
// or inserting a row would give the same seed other floor layouts. The first number in a row is
// the area, counted as in kAreaFolderNames: forest_2.txt has 1, last_1.txt has 3.
constexpr RndCave kCaves[kRndCaveCount] = {
    {"t_01", "tutorial_1.txt", 0, 2, 3},   {"t_02", "tutorial_2.txt", 0, 9, 16},  {"t_03", "tutorial_3.txt", 0, 8, 15},
    {"f_01", "forest_1.txt", 1, 5, 6},     {"f_02", "forest_2.txt", 1, 5, 7},     {"f_03", "forest_3.txt", 1, 7, 10},
    {"f_04", "forest_4.txt", 1, 7, 15},    {"y_01", "yakushima_1.txt", 2, 5, 11}, {"y_02", "yakushima_2.txt", 2, 6, 14},
    {"y_03", "yakushima_3.txt", 2, 7, 14}, {"y_04", "yakushima_4.txt", 2, 5, 13}, {"l_01", "last_1.txt", 3, 10, 17},
    {"l_02", "last_2.txt", 3, 15, 13},     {"l_03", "last_3.txt", 3, 14, 21},
};

// The order is tied to the area numbers in kCaves; a name moved here without changing those rows
// would put caves in the wrong area.
constexpr const char* kAreaFolderNames[kRndCourseCount] = {"tutorial", "forest", "yakushima", "last"};

// By the game's enemy kind id.
constexpr RndEnemy kEnemies[kRndEnemyCount] = {
    {"Pelplant", 5, 0x08},       {"Koderede", 0, 0x01},     {"Derede", 1, 0x01},
    {"BluePom", 6, 0x04},        {"RedPom", 6, 0x04},       {"YellowPom", 6, 0x04},
    {"BlackPom", 6, 0x04},       {"WhitePom", 6, 0x04},     {"RandPom", 6, 0x06},
    {"Kogane", 0, 0x04},         {"Wealthy", 0, 0x05},      {"Fart", 0, 0x05},
    {"UjiA", 0, 0x01},           {"UjiB", 0, 0x01},         {"Tobi", 2, 0x01},
    {"Armor", 0, 0x01},          {"Qurione", 2, 0x0e},      {"Frog", 1, 0x01},
    {"MaroFrog", 1, 0x07},       {"Rock", 4, 0x08},         {"Hiba", 4, 0x00},
    {"GasHiba", 4, 0x00},        {"ElecHiba", 4, 0x08},     {"Sarai", 2, 0x07},
    {"Tank", 1, 0x07},           {"Wtank", 1, 0x01},        {"Catfish", 3, 0x03},
    {"Tadpole", 3, 0x07},        {"ElecBug", 0, 0x07},      {"Mar", 2, 0x01},
    {"Queen", 7, 0x11},          {"Baby", 8, 0x00},         {"Demon", 2, 0x07},
    {"FireDerede", 1, 0x01},     {"SnakeCrow", 7, 0x01},    {"KumaDerede", 1, 0x03},
    {"Bomb", 4, 0x06},           {"Egg", 4, 0x06},          {"PanModoki", 0, 0x01},
    {"PanModokiNest", 8, 0x00},  {"OoPanModoki", 7, 0x01},  {"Fuefuki", 0, 0x01},
    {"BlueDerede", 1, 0x05},     {"YellowDerede", 1, 0x01}, {"BlueKoderede", 0, 0x07},
    {"YellowKoderede", 0, 0x01}, {"Tanpopo", 5, 0x00},      {"Clover", 5, 0x04},
    {"HikariKinoko", 5, 0x04},   {"Ooinu_s", 5, 0x00},      {"Ooinu_l", 5, 0x00},
    {"Wakame_s", 5, 0x00},       {"Wakame_l", 5, 0x00},     {"KingDerede", 7, 0x01},
    {"Miulin", 7, 0x01},         {"Hanachirashi", 2, 0x07}, {"Damagumo", 7, 0x01},
    {"Kurage", 2, 0x07},         {"BombSarai", 2, 0x03},    {"FireZudarur", 0, 0x03},
    {"WaterZudarur", 0, 0x01},   {"GasZudarur", 0, 0x07},   {"ElecZudarur", 0, 0x07},
    {"Jigumo", 0, 0x01},         {"JigumoNest", 8, 0x00},   {"Imomushi", 0, 0x11},
    {"Houdai", 7, 0x01},         {"LeafDerede", 0, 0x01},   {"TamagoMushi", 0, 0x04},
    {"BigFoot", 7, 0x01},        {"SnakeWhole", 7, 0x01},   {"UmiMushi", 7, 0x01},
    {"OniKurage", 2, 0x01},      {"BigTreasure", 7, 0x11},  {"Stone", 8, 0x00},
    {"Kabuto", 1, 0x03},         {"KumaKoderede", 0, 0x01}, {"ShijimiChou", 2, 0x00},
    {"MiniHoudai", 1, 0x01},     {"Sokkuri", 0, 0x05},      {"Tukushi", 5, 0x00},
    {"Watage", 5, 0x00},         {"Pom", 8, 0x00},          {"PanHouse", 8, 0x00},
    {"Hana", 0, 0x01},           {"DaiodoRed", 5, 0x00},    {"DaiodoGreen", 5, 0x00},
    {"Magaret", 5, 0x00},        {"Nekojarashi", 5, 0x00},  {"Chiyogami", 5, 0x00},
    {"Zenmai", 5, 0x00},         {"KareOoinu_s", 5, 0x04},  {"KareOoinu_l", 5, 0x00},
    {"BombZudarur", 0, 0x07},    {"DangoMushi", 7, 0x01},   {"Rkabuto", 1, 0x01},
    {"Fkabuto", 1, 0x01},        {"FminiHoudai", 1, 0x01},  {"Tyre", 8, 0x00},
    {"BlackMan", 7, 0x11},       {"UmiMushiBase", 8, 0x00}, {"UmiMushiBlind", 1, 0x01},
};

// Lets rnd_cave_by_file take a bare file name or one with folders before it. The result points
// into the caller's string, so it lives only as long as that does. The path must not be null; the
// caller checks that first.
const char* baseName(const char* path) {
    // Only '/' separates folders here: "caves/forest_3.txt" gives "forest_3.txt", while a path
    // written with backslashes comes back whole and matches no cave.
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

// Hands out a pointer into the constant table, valid for the whole program and not to be freed. An
// index outside the table gives null, so a caller with an unchecked index must test the result.
const RndTreasure* rnd_treasure(int index) {
    return index >= 0 && index < kRndTreasureCount ? &kTreasures[index] : nullptr;
}

std::uint16_t rnd_treasure_code(int index) {
    // 0 can stand for "no treasure" because its high byte is neither kind: rnd_is_treasure_code
    // refuses it and rnd_treasure_by_code answers -1.
    if (index < 0 || index >= kRndTreasureCount) return 0;
    // The index fits the low byte because this kind ends at 187: "whistle", the last one, becomes
    // 0x300 | 0xbb = 0x3bb.
    if (index < kFirstExplorerItem) return std::uint16_t(kTreasureKind << 8 | unsigned(index));
    // Rebased to the first explorer item before the kind is added: "key", at index 200, gives 200
    // - 188 = 12 and so 0x40c.
    return std::uint16_t(kExplorerKind << 8 | unsigned(index - kFirstExplorerItem));
}

// Finds the index by comparing names row by row. The match is exact, including case, so
// "Xmas_item" is found and "xmas_item" is not. Callers must test for a negative result, not for
// zero, since index 0 is a real treasure ("ahiru").
int rnd_treasure_by_name(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kRndTreasureCount; ++i)
        if (std::strcmp(kTreasures[i].name, name) == 0) return i;
    return -1;
}

// The inverse of rnd_treasure_code: it splits the code into kind and low byte and checks the low
// byte against the size of that kind. Going through both functions returns the same index for
// every row of the table.
int rnd_treasure_by_code(unsigned code) {
    const unsigned kind = code >> 8, index = code & 0xffu;
    // The bound keeps a code from running over into the explorer items: 0x3bb is index 187, but
    // 0x3bc is refused instead of becoming index 188, whose code is 0x400.
    if (kind == kTreasureKind && index < unsigned(kFirstExplorerItem)) return int(index);
    // The low byte is checked before the base is added, so the sum stays inside the table: 0x40c
    // gives 188 + 12 = 200, the row of "key".
    if (kind == kExplorerKind && index < unsigned(kRndTreasureCount - kFirstExplorerItem))
        return kFirstExplorerItem + int(index);
    return -1;
}

// Looks at the kind alone, so it also accepts codes that no row has: 0x3ff passes here while
// rnd_treasure_by_code returns -1 for it. Code that needs an actual row must use that function's
// result. Bits above the low 16 count too, so 0x10300 is not a treasure code.
bool rnd_is_treasure_code(unsigned code) { return code >> 8 == kTreasureKind || code >> 8 == kExplorerKind; }

// Takes the index that rnd_cave_by_id and rnd_cave_by_file return; their -1 for an unknown cave
// gives null here, so the calls can be chained with one test at the end.
const RndCave* rnd_cave(int index) { return index >= 0 && index < kRndCaveCount ? &kCaves[index] : nullptr; }

// Matches the short id in the first column, such as "f_03" for index 5. A file name does not match
// here; that is what rnd_cave_by_file is for.
int rnd_cave_by_id(const char* id) {
    if (!id) return -1;
    for (int i = 0; i < kRndCaveCount; ++i)
        if (std::strcmp(kCaves[i].id, id) == 0) return i;
    return -1;
}

// Compares the bare file name with its extension, so "forest_3.txt" with or without folders gives
// index 5 and "forest_3" gives -1. On a null or unknown file the -1 makes rnd_cave_layout_seed
// return 0, which leaves that floor's layout unfixed.
int rnd_cave_by_file(const char* file) {
    if (!file) return -1;
    const char* name = baseName(file);
    for (int i = 0; i < kRndCaveCount; ++i)
        if (std::strcmp(kCaves[i].file, name) == 0) return i;
    return -1;
}

// Expects the folder name alone: unlike rnd_cave_by_file it strips no path, so "yakushima" gives 2
// and "yakushima/" gives -1.
int rnd_course_by_name(const char* name) {
    if (!name) return -1;
    for (int i = 0; i < kRndCourseCount; ++i)
        if (std::strcmp(kAreaFolderNames[i], name) == 0) return i;
    return -1;
}

// The "?" for an index outside the table spares callers a null test when they print the name. It
// does not convert back: rnd_course_by_name answers -1 for it.
const char* rnd_course_name(int index) { return index >= 0 && index < kRndCourseCount ? kAreaFolderNames[index] : "?"; }

// The id is used directly as the row number, so kEnemies must keep the game's order, with a row
// even for kinds that are not wanted as replacements. Dropping one would shift the name, class and
// flags of all the kinds after it.
const RndEnemy* rnd_enemy(int id) { return id >= 0 && id < kRndEnemyCount ? &kEnemies[id] : nullptr; }

// Goes through rnd_enemy so that the range check is in one place: id 3 gives "BluePom", and a
// negative or too large id gives "?" rather than null, ready for a log line.
const char* rnd_enemy_name(int id) {
    const RndEnemy* enemy = rnd_enemy(id);
    return enemy ? enemy->name : "?";
}
