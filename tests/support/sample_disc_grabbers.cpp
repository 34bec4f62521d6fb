#include "tests/support/sample_disc_grabbers.h"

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
// Key events 2 to 4 early, in the middle and late (the swoop catches
// between frames 17 and 30 and fails at key 4 with nothing held; the
// male bites at key 4), the end on the last frame.
const std::vector<std::pair<int, int>> kKeys = {{5, 2}, {8, 3}, {26, 4}, {29, kEndKey}};

// A childless joint below the root, at a place in the box's frame.

struct GrabberLook {
    const char* name;     // the enemy info table's name: data and parameter folders
    const char* animFrom; // the folder its motions are read from
    int type;
    sample_colours::Rgb colour;
    float width, height;
    std::vector<BoxJoint> joints;
    int motionCount;
    int deadMotion;
    const float* at;
    float face;
    float sight;
    float territory;
    float hover; // its own fp01 (a flight height); 0 for the burrowers
    // The bite's reach round it (fp22, fp23 all round); 0 keeps the built-in
    // reach. The male's long walk carries him past his prey before his bite,
    // so his reaches back to where it stood.
    float biteReach = 0.0f;
};

const GrabberLook kLooks[] = {
    {"Sarai",
     "Sarai",
     23,
     sample_colours::kSarai,
     20.0f,
     12.0f,
     {{"bodyjnt", 0, 6, 0}, {"rkamujnt", -5, -8, 12}, {"lkamujnt", 5, -8, 12}},
     12,
     10,
     sample_grabbers::kSaraiAt,
     180,
     sample_grabbers::kSaraiSight,
     sample_grabbers::kSaraiTerritory,
     sample_grabbers::kSaraiHeight},
    {"BombSarai",
     "BombSarai",
     58,
     sample_colours::kBombSarai,
     20.0f,
     16.0f,
     {{"body_joint1", 0, 8, 0},
      {"kuti_joint1", 0, 4, 10},
      {"kamu_jnt1", 0, -4, 0},
      {"balloon1", -8, 16, 0},
      {"balloon2", 8, 16, 0},
      {"balloon3", 0, 16, -8},
      {"balloon4", 0, 16, 8},
      {"balloon5", 0, 20, 0}},
     14,
     0,
     sample_grabbers::kBombSaraiAt,
     0,
     sample_grabbers::kSight,
     sample_grabbers::kTerritory,
     sample_grabbers::kSaraiHeight},
    {"UjiA",
     "UjiA",
     12,
     sample_colours::kUjia,
     14.0f,
     8.0f,
     {{"ujinnko_m", 0, 4, 0}, {"kosijnt", 0, 2, -4}, {"kamujnt", 0, 4, 7}},
     9,
     0,
     sample_grabbers::kUjiaAt,
     0,
     sample_grabbers::kSight + 10.0f,
     sample_grabbers::kTerritory,
     0.0f},
    {"UjiB",
     "UjiA",
     13,
     sample_colours::kUjib,
     14.0f,
     8.0f,
     {{"ujinnko_m", 0, 4, 0}, {"kosijnt", 0, 2, -4}, {"kamujnt", 0, 4, 7}},
     9,
     0,
     sample_grabbers::kUjibAt,
     0,
     sample_grabbers::kSight,
     sample_grabbers::kTerritory,
     0.0f,
     sample_grabbers::kUjibBiteReach},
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

std::vector<uint8_t> grabber_model(const GrabberLook& look) {
    return jointed_box_model(look.colour, look.width, look.height, look.joints);
}

std::string motion_list(const GrabberLook& look) {
    std::vector<AnimListEntry> entries;
    for (int i = 0; i < look.motionCount; ++i) entries.push_back({"motion" + std::to_string(i), kLongMotion, kKeys});
    entries[size_t(look.deadMotion)].keys = {{29, kEndKey}};
    return animListText(entries);
}

// Short sight and a small territory round its place: it stirs only for the
// squad that walks by.
std::string grabber_parameters(const GrabberLook& look) {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp27", 4, fixed(look.height + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(look.width / 2), "map collision")
        .entry("fp34", 4, fixed(look.width / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(look.width), "level-of-detail radius")
        .entry("fp09", 4, fixed(look.territory), "territory")
        .entry("fp10", 4, fixed(10), "home range")
        .entry("fp12", 4, fixed(look.sight), "sight");
    if (look.biteReach > 0.0f)
        p.entry("fp22", 4, fixed(look.biteReach), "bite reach").entry("fp23", 4, fixed(180), "bite angle");
    p.end();
    ParamTextWriter& own = p.begin("EnemyParmsBase");
    if (look.hover > 0.0f) own.entry("fp01", 4, fixed(look.hover), "flight height");
    own.end();
    return p.str();
}

} // namespace

std::vector<SampleDiscFile> sample_grabber_files() {
    std::vector<SampleDiscFile> files;
    for (const GrabberLook& look : kLooks) {
        RarcWriter w("model");
        w.root().file("enemy.bmd", grabber_model(look));
        files.push_back({data_folder(look.name) + "model.szs", compressed_archive(w)});
        if (std::string(look.animFrom) == look.name)
            files.push_back({data_folder(look.name) + "anim.szs", enemy_motion_archive()});
    }
    return files;
}

void add_grabber_parameter_folders(RarcWriter::Dir& root) {
    for (const GrabberLook& look : kLooks)
        root.dir(lower(look.name), folder_type(look.name))
            .file("enemyparm.txt", grabber_parameters(look))
            .file("enemyanimmgr.txt", motion_list(look))
            .file("enemycoll.txt", enemy_body_collision(look.width / 2, look.height / 2));
}

std::vector<GeneratorRecord> sample_grabber_generators() {
    std::vector<GeneratorRecord> records;
    for (const GrabberLook& look : kLooks)
        records.push_back(enemy_generator(lower(look.name), look.type, look.at[0], look.at[1], look.face));
    return records;
}

} // namespace zbtest
