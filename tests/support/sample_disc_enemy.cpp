#include "tests/support/sample_disc_enemy.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/support/anim_list_writer.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_families.h"
#include "tests/support/sample_disc_black_man.h"
#include "tests/support/sample_disc_king_derede.h"
#include "tests/support/sample_disc_mini_houdai.h"
#include "tests/support/sample_disc_umi_mushi.h"
#include "tests/support/sample_disc_spider.h"
#include "tests/support/sample_disc_thieves.h"
#include "tests/support/sample_disc_burrowers.h"
#include "tests/support/sample_disc_grabbers.h"
#include "tests/support/sample_disc_route_deredes.h"
#include "tests/support/sample_disc_swarms.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_pool.h"

namespace zbtest {

namespace {

// ---- The frog ----

// The enemy info table's name for the frog (type 17): its data folders and
// its folder in the parameter archive (kept lower-cased there).
constexpr std::string_view kFrogName = "Frog";
constexpr int kFrogType = 17;
constexpr float kFrogWidth = 24.0f;
constexpr float kFrogHeight = 12.0f;
constexpr const char* kMotionFile = "still.bck";

std::string frog_folder(std::string_view below) {
    return "enemy/data/" + std::string(kFrogName) + "/" + std::string(below);
}

// The calm frog: its sight and search reach nothing, its bite does no harm,
// it shakes off no Zibbi before two hundred blows, and its life does not
// come back, so that every blow shows. Its collision spheres fit
// its box.
std::string frog_parameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp00", 4, fixed(sample_creatures::kFrogLife), "life")
        .entry("fp27", 4, fixed(kFrogHeight + 8.0f), "life gauge height")
        .entry("fp31", 4, fixed(0), "life recovery")
        .entry("fp01", 4, fixed(kFrogWidth / 2), "map collision")
        .entry("fp34", 4, fixed(kFrogWidth / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(kFrogWidth), "level-of-detail radius")
        .entry("fp12", 4, fixed(0), "sight")
        .entry("fp14", 4, fixed(0), "search")
        .entry("fp24", 4, fixed(0), "attack power")
        .entry("ip01", 4, "200", "shake-off blows A")
        .entry("ip03", 4, "200", "shake-off blows B")
        .entry("ip05", 4, "200", "shake-off blows C")
        .entry("ip07", 4, "200", "shake-off blows D")
        .end();
    p.begin("FrogParms").end();
    return p.str();
}

// The dead motion ends on its last frame (the motions' end key), so that a
// frog whose life is gone is killed and bursts.
constexpr int kMotionEndKey = 1000;

std::string frog_motion_file(const char* motion) { return std::string(motion) + ".bck"; }

// Like enemy_motion_list's still motions, each under its own file name.
std::string frog_motion_list() {
    std::vector<AnimListEntry> entries;
    for (const char* motion : sample_creatures::kFrogMotions) entries.push_back({motion, frog_motion_file(motion), {}});
    entries.front().keys = {{1, kMotionEndKey}};
    return animListText(entries);
}

std::vector<uint8_t> frog_motion_archive() {
    RarcWriter w("anim");
    for (const char* motion : sample_creatures::kFrogMotions)
        w.root().file(frog_motion_file(motion), still_key_animation());
    return compressed_archive(w);
}

std::vector<uint8_t> frog_model_archive() {
    RarcWriter w("model");
    w.root().file("enemy.bmd", box_model(sample_colours::kFrog, kFrogWidth, kFrogHeight));
    return compressed_archive(w);
}

// The general enemy manager's parameter archive: a folder per species on
// the disc, here the frog's alone.
std::vector<uint8_t> enemy_parameter_archive() {
    RarcWriter w("enemyparms");
    w.root()
        .dir("frog", "FROG")
        .file("enemyparm.txt", frog_parameters())
        .file("enemyanimmgr.txt", frog_motion_list())
        .file("enemycoll.txt", enemy_body_collision(kFrogWidth / 2, kFrogHeight / 2));
    add_family_parameter_folders(w.root());
    add_thief_parameter_folders(w.root());
    add_spider_parameter_folders(w.root());
    add_grabber_parameter_folders(w.root());
    add_route_derede_parameter_folders(w.root());
    add_king_derede_parameter_folder(w.root());
    add_umi_mushi_parameter_folder(w.root());
    add_black_man_parameter_folders(w.root());
    add_swarm_parameter_folders(w.root());
    add_burrower_parameter_folders(w.root());
    add_mini_houdai_parameter_folders(w.root());
    add_pool_parameter_folders(w.root());
    return compressed_archive(w);
}

// One frog on the point, facing the captain.
GeneratorRecord frog_generator() {
    return enemy_generator("frog", kFrogType, sample_creatures::kFrogAt[0], sample_creatures::kFrogAt[1], 180);
}

// ---- The sprouts ----

constexpr const char* kSproutFolder = "user/Tervane/objects/zibbihead/";
constexpr float kSproutWidth = 4.0f;
constexpr float kSproutHeight = 6.0f;

// The sprout's motions by the index its states start them with.
constexpr const char* kSproutMotions[] = {"wait", "hatuga", "siore", "bury", "fall", "tane", "grow"};

// A sprout's model carries the leaf joint the head is drawn at; its box
// keeps its own colour (the colour register the game paints with the
// sprout's colour kind is not read by its one stage).
std::vector<uint8_t> sprout_model() {
    const auto colour = sample_colours::kSprout;
    return buildModelFile(zibbiBoxModel({colour[0], colour[1], colour[2], 255}, kSproutWidth, kSproutHeight)).bytes;
}

std::vector<uint8_t> sprout_archive() {
    RarcWriter w("arc");
    w.root().file("zibbihead.bmd", sprout_model()).file(kMotionFile, still_key_animation());
    return compressed_archive(w);
}

std::vector<uint8_t> sprout_texts_archive() {
    std::vector<AnimListEntry> entries;
    for (const char* token : kSproutMotions) entries.push_back({token, kMotionFile, {}});
    RarcWriter w("texts");
    w.root().file("zibbiheadanimmgr.txt", animListText(entries));
    return compressed_archive(w);
}

// An item entry of kind "zbhd": a sprout of a random colour is born there
// and falls into the ground.
GeneratorRecord sprout_generator(int index, const float (&at)[2]) {
    GeneratorRecord g;
    g.kind = "item";
    g.payloadVersion = "0002";
    g.name = "sprout" + std::to_string(index);
    g.position[0] = at[0];
    g.position[2] = at[1];
    TextFileWriter entry;
    entry.id("zbhd").comment("item id");
    entry.real(0).real(0).real(0).comment("rotation");
    entry.id("0000").comment("item local version");
    g.params = entry.str() + ParamTextWriter().begin("object type").end().str();
    return g;
}

} // namespace

std::string fixed(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%f", double(value));
    return text;
}

std::string enemy_parameter_folder(std::string name) {
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string enemy_folder_type(const std::string& name) {
    std::string type = (name + "    ").substr(0, 4);
    for (char& c : type) c = char(std::toupper(static_cast<unsigned char>(c)));
    return type;
}

// A family's long motion: a second of standing still whose key events 2
// and 3 come early, each on a frame of its own (an enemy hears one key a
// frame), and whose end comes on its last frame.
constexpr const char* kLongMotionFile = "still_long.bck";
constexpr int kLongMotionFrames = 30;
constexpr int kFirstEventFrame = 5, kSecondEventFrame = 8, kLastFrame = kLongMotionFrames - 1;
constexpr int kFirstEventKey = 2, kSecondEventKey = 3;

std::string enemy_motion_list(const std::vector<const char*>& tokens, int deadIndex, MotionEnds ends) {
    std::vector<AnimListEntry> entries;
    const bool every = ends == MotionEnds::Every;
    for (const char* token : tokens) entries.push_back({token, every ? kLongMotionFile : kMotionFile, {}});
    if (every)
        for (AnimListEntry& e : entries)
            e.keys = {
                {kFirstEventFrame, kFirstEventKey}, {kSecondEventFrame, kSecondEventKey}, {kLastFrame, kMotionEndKey}};
    entries[size_t(deadIndex)].keys = {{every ? kLastFrame : 1, kMotionEndKey}};
    return animListText(entries);
}

constexpr const char* kLoopingMotionFile = "still_loop.bck";
constexpr int kLoopStartKey = 0, kLoopEndKey = 1;

namespace {

std::vector<AnimListEntry> looping_motion_entries(const std::vector<const char*>& tokens,
                                                  const std::vector<int>& looping) {
    std::vector<AnimListEntry> entries;
    for (const char* token : tokens)
        entries.push_back(
            {token, kLoopingMotionFile, {{kFirstEventFrame, kFirstEventKey}, {kSecondEventFrame, kSecondEventKey}}});
    for (int index : looping) {
        std::vector<std::pair<int, int>>& keys = entries[size_t(index)].keys;
        keys.insert(keys.begin(), {0, kLoopStartKey});
        keys.push_back({kLoopingMotionFrames - 2, kLoopEndKey});
    }
    return entries;
}

} // namespace

std::string enemy_looping_motion_list(const std::vector<const char*>& tokens, const std::vector<int>& looping) {
    return animListText(looping_motion_entries(tokens, looping));
}

std::string enemy_looping_motion_list_keyed(const std::vector<const char*>& tokens, const std::vector<int>& looping,
                                            int keyedIndex, const std::vector<std::pair<int, int>>& keys) {
    std::vector<AnimListEntry> entries = looping_motion_entries(tokens, looping);
    entries[size_t(keyedIndex)].keys = keys;
    return animListText(entries);
}

std::vector<uint8_t> enemy_looping_motion_archive() {
    RarcWriter w("anim");
    w.root().file(kLoopingMotionFile, still_key_animation(kLoopingMotionFrames));
    return compressed_archive(w);
}

std::string enemy_body_collision(float radius, float middle) {
    CollPartRecord body;
    body.tag = "body";
    body.special = "s___";
    body.radius = radius;
    body.offset[1] = middle;
    body.joint = 0;
    return collPartFile(body);
}

std::vector<uint8_t> enemy_motion_archive() {
    RarcWriter w("anim");
    w.root().file(kMotionFile, still_key_animation()).file(kLongMotionFile, still_key_animation(kLongMotionFrames));
    return compressed_archive(w);
}

// The enemy generator entry of the latest layout.
GeneratorRecord enemy_generator(const std::string& name, int type, float x, float z, float face, int pelletSize) {
    GeneratorRecord g;
    g.kind = "teki";
    g.payloadVersion = "0005";
    g.name = name;
    g.position[0] = x;
    g.position[2] = z;
    TextFileWriter entry;
    entry.num(type).comment("teki");
    entry.num(0).comment("teki_birth_type");
    entry.num(1).comment("teki_num");
    entry.real(face).comment("face direction");
    entry.num(1).comment("0:point 1:circle");
    entry.real(0).comment("appear radius");
    entry.real(0).comment("enemy size");
    entry.num(0).comment("treasure");
    entry.num(0).num(pelletSize).num(0).num(0).real(0).comment("pellet colour, size, fewest, most, chance");
    // The species data of every kind placed here is the plain kind, which
    // reads nothing past its version; an enemy entry has no parameter list
    // of its own.
    entry.id("????").comment("species data version");
    g.params = entry.str();
    return g;
}

std::vector<SampleDiscFile> sample_enemy_files() {
    std::vector<SampleDiscFile> files = {
        {frog_folder("model.szs"), frog_model_archive()},
        {frog_folder("anim.szs"), frog_motion_archive()},
        {"enemy/parm/enemyParms.szs", enemy_parameter_archive()},
        {std::string(kSproutFolder) + "arc.szs", sprout_archive()},
        {std::string(kSproutFolder) + "texts.szs", sprout_texts_archive()},
    };
    for (SampleDiscFile& f : sample_family_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_thief_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_spider_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_grabber_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_route_derede_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_king_derede_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_umi_mushi_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_black_man_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_swarm_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_burrower_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_mini_houdai_files()) files.push_back(std::move(f));
    for (SampleDiscFile& f : sample_pool_files()) files.push_back(std::move(f));
    return files;
}

std::vector<GeneratorRecord> sample_creature_generators(const SproutPlaces& sprouts) {
    std::vector<GeneratorRecord> records = {frog_generator()};
    for (GeneratorRecord& g : sample_family_generators()) records.push_back(std::move(g));
    for (GeneratorRecord& g : sample_thief_generators()) records.push_back(std::move(g));
    for (GeneratorRecord& g : sample_spider_generators()) records.push_back(std::move(g));
    for (GeneratorRecord& g : sample_grabber_generators()) records.push_back(std::move(g));
    for (GeneratorRecord& g : sample_swarm_generators()) records.push_back(std::move(g));
    for (GeneratorRecord& g : sample_burrower_generators()) records.push_back(std::move(g));
    for (int i = 0; i < int(std::size(sprouts)); ++i) records.push_back(sprout_generator(i, sprouts[i]));
    return records;
}

} // namespace zbtest
