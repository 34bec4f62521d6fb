#include "tests/support/sample_disc_burrowers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/anim_list_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

// The families' long motion (sample_disc_enemy.cpp): 30 frames of standing
// still, on which each species' list places its own keys.
constexpr const char* kLongMotion = "still_long.bck";
constexpr int kEndKey = 1000;
// Key events 2 to 4 early, in the middle and late, the end on the last
// frame: the Armor's bite into its mouth runs between frames 17 and 27.
const std::vector<std::pair<int, int>> kKeys = {{5, 2}, {8, 3}, {26, 4}, {29, kEndKey}};
// A looping motion's keys: the loop from its first frame to the one before
// its end, left once the state stops the motion, which then plays to its end.
constexpr int kLoopStartKey = 0, kLoopEndKey = 1;
const std::vector<std::pair<int, int>> kLoopKeys = {{0, kLoopStartKey}, {5, 2},       {8, 3}, {26, 4},
                                                    {27, kLoopEndKey},  {29, kEndKey}};

// A general parameter the species is given beyond the shared ones.
struct ParmAt {
    const char* tag;
    float value;
    const char* what;
};

struct BurrowerLook {
    const char* name; // the enemy info table's name: data and parameter folders
    int type;
    sample_colours::Rgb colour;
    float width, height;
    std::vector<BoxJoint> joints;
    int motionCount;
    const float* at;
    float face;
    std::vector<ParmAt> general;
    std::vector<ParmAt> proper; // the species' own group
    std::vector<int> looping;   // the motions that loop until stopped
};

const BurrowerLook kLooks[] = {
    {"Armor",
     15,
     sample_colours::kArmor,
     18.0f,
     10.0f,
     {{"yoroimushi", 0, 5, 0}, {"kamujnt", 0, 5, 9}},
     14,
     sample_burrowers::kArmorAt,
     0,
     {},
     {},
     {}},
    {"Tobi",
     14,
     sample_colours::kTobi,
     14.0f,
     8.0f,
     {{"tobinnko", 0, 4, 0}, {"kosijnt", 0, 2, -4}, {"kamujnt", 0, 4, 7}},
     14,
     sample_burrowers::kTobiAt,
     0,
     {},
     {},
     {}},
    // It whistles as soon as it surfaces, hides only from a captain right
    // by it, lands close to its place (so that it stays by his stop), and
    // its ring reaches the squad round the stopped captain; the
    // falling rock that breaks on it by the captain's stop (250 a blow, and
    // two blows may land as it breaks) leaves it standing.
    {"Fuefuki",
     41,
     sample_colours::kFuefuki,
     12.0f,
     10.0f,
     {},
     10,
     sample_burrowers::kFuefukiAt,
     0,
     {{"fp11", 20.0f, "private distance"},
      {"fp09", 12.0f, "territory"},
      {"fp10", 4.0f, "home range"},
      {"fp22", sample_burrowers::kFuefukiRing, "whistle ring"},
      {"fp00", 1000.0f, "life"}},
     {},
     {}},
    {"Sokkuri",
     79,
     sample_colours::kSokkuri,
     12.0f,
     10.0f,
     {{"leaf_joint1", 0, 10, 0}},
     9,
     sample_burrowers::kSokkuriAt,
     0,
     {},
     {},
     {}},
    {"Imomushi",
     65,
     sample_colours::kImomushi,
     12.0f,
     6.0f,
     {{"headjnt", 0, 3, 6}, {"imomushi", 0, 3, 0}, {"koshi1jnt", 0, 2, -4}},
     9,
     sample_burrowers::kImomushiAt,
     0,
     // It surfaces with the squad standing a short way off, climbs the
     // short stem of the second day's berry plant and bites every second at
     // its top.
     {{"fp11", sample_burrowers::kImomushiPrivate, "private distance"}},
     {{"fp11", 1.0f, "bite interval"}},
     // The crawl, the climb and the meal at the top go on until stopped:
     // each pass of the meal brings its bite key.
     {3, 4, 7}},
};

std::string data_folder(const char* name) { return std::string("enemy/data/") + name + "/"; }

std::string lower(std::string text) {
    for (char& c : text) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

std::string folder_type(const std::string& name) {
    std::string type = (name + "    ").substr(0, 4);
    for (char& c : type) c = char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return type;
}

std::vector<uint8_t> burrower_model(const BurrowerLook& look) {
    return jointed_box_model(look.colour, look.width, look.height, look.joints);
}

std::string motion_list(const BurrowerLook& look) { return long_motion_list(look.motionCount, look.looping); }

// Short sight and a small territory round its place: it stirs only for the
// squad that walks by.
std::string burrower_parameters(const BurrowerLook& look) {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    ParamTextWriter& general = p.begin("EnemyParmsBase");
    general.entry("fp27", 4, fixed(look.height + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(look.width / 2), "map collision")
        .entry("fp34", 4, fixed(look.width / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(look.width), "level-of-detail radius")
        .entry("fp09", 4, fixed(sample_burrowers::kTerritory), "territory")
        .entry("fp10", 4, fixed(10), "home range")
        .entry("fp12", 4, fixed(sample_burrowers::kSight), "sight");
    for (const ParmAt& extra : look.general) general.entry(extra.tag, 4, fixed(extra.value), extra.what);
    general.end();
    ParamTextWriter& own = p.begin("EnemyParmsBase");
    for (const ParmAt& extra : look.proper) own.entry(extra.tag, 4, fixed(extra.value), extra.what);
    own.end();
    return p.str();
}

} // namespace

std::string long_motion_list(int count, const std::vector<int>& looping) {
    std::vector<AnimListEntry> entries;
    for (int i = 0; i < count; ++i) {
        const bool loops = std::find(looping.begin(), looping.end(), i) != looping.end();
        entries.push_back({"motion" + std::to_string(i), kLongMotion, loops ? kLoopKeys : kKeys});
    }
    return animListText(entries);
}

std::vector<SampleDiscFile> sample_burrower_files() {
    std::vector<SampleDiscFile> files;
    for (const BurrowerLook& look : kLooks) {
        RarcWriter w("model");
        w.root().file("enemy.bmd", burrower_model(look));
        files.push_back({data_folder(look.name) + "model.szs", compressed_archive(w)});
        files.push_back({data_folder(look.name) + "anim.szs", enemy_motion_archive()});
    }
    return files;
}

void add_burrower_parameter_folders(RarcWriter::Dir& root) {
    for (const BurrowerLook& look : kLooks)
        root.dir(lower(look.name), folder_type(look.name))
            .file("enemyparm.txt", burrower_parameters(look))
            .file("enemyanimmgr.txt", motion_list(look))
            .file("enemycoll.txt", enemy_body_collision(look.width / 2, look.height / 2));
}

std::vector<GeneratorRecord> sample_burrower_generators() {
    std::vector<GeneratorRecord> records;
    for (const BurrowerLook& look : kLooks)
        records.push_back(enemy_generator(lower(look.name), look.type, look.at[0], look.at[1], look.face));
    return records;
}

} // namespace zbtest
