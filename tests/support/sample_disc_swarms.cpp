#include "tests/support/sample_disc_swarms.h"

#include <string>

#include "tests/support/anim_list_writer.h"

#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

constexpr int kEggType = 37;
constexpr int kInsectType = 68;
constexpr int kSwarmType = 77;
constexpr float kWingSize = 8.0f;
constexpr float kSwarmFlightHeight = 40.0f;
constexpr float kSwarmTerritory = 60.0f;
constexpr float kEggWidth = 12.0f;
constexpr float kEggHeight = 16.0f;
constexpr float kEggLife = 10.0f;
constexpr float kInsectWidth = 8.0f;
constexpr float kInsectHeight = 5.0f;
// The species' motions by index, as their states start them.
const std::vector<const char*> kSwarmMotions = {"carcass", "dead", "fly"};
const std::vector<const char*> kEggMotions = {"wait"};
const std::vector<const char*> kInsectMotions = {"dead", "hide", "walk", "appear", "wait", "carcass"};

// The honey drop's folder and its body: a small box whose one material,
// "mitu1", shows its TEV colour register 0, which the drop paints in its
// kind's colour.
constexpr const char* kHoneyFolder = "user/Tervane/objects/honey/";
constexpr float kHoneySize = 6.0f;
constexpr const char* kHoneyMotionFile = "honey.bck";
constexpr int kHoneyMotionFrames = 10;
constexpr int kMotionEndKey = 1000;
// Its motions by the index its states start them with; the bounce, the
// wobble and the shrink end on their last frame, where the drop moves on.
const std::vector<const char*> kHoneyMotions = {"wait", "fall", "hit", "bound", "stay", "touch", "shrink"};

std::string data_folder(const char* name) { return std::string("enemy/data/") + name + "/"; }

std::vector<uint8_t> model_archive(std::vector<uint8_t> model) {
    RarcWriter w("model");
    w.root().file("enemy.bmd", std::move(model));
    return compressed_archive(w);
}

// The wings' box: its one material draws its TEV colour register 0 (black
// in the file; the butterfly writes its colour there).
std::vector<uint8_t> butterfly_model() {
    ModelFileContents s = boxModel({0, 0, 0, 255}, kWingSize, kWingSize);
    giveTevColourRegisters(s, 0);
    MaterialTables& t = s.materials;
    t.names = {"mat_shijimi_hane_v"};
    t.tevStages[0][3] = 2; // colour: 0 + 0 * (0 - 0) + register 0
    t.tevColors = {{0, 0, 0, 255}};
    return buildModelFile(s).bytes;
}

// The honey drop's box, its one material painted by the drop (the file's
// register holds the honey's own colour as well).
std::vector<uint8_t> honey_model() {
    const sample_colours::Rgb c = sample_colours::kHoney;
    ModelFileContents s = boxModel({c[0], c[1], c[2], 255}, kHoneySize, kHoneySize);
    giveTevColourRegisters(s, 0);
    MaterialTables& t = s.materials;
    t.names = {"mitu1"};
    t.tevStages[0][3] = 2; // colour: 0 + 0 * (0 - 0) + register 0
    t.tevColors = {{c[0], c[1], c[2], 255}};
    return buildModelFile(s).bytes;
}

std::vector<uint8_t> honey_archive() {
    RarcWriter w("arc");
    w.root().file("mitu.bmd", honey_model()).file(kHoneyMotionFile, still_key_animation(kHoneyMotionFrames));
    return compressed_archive(w);
}

std::vector<uint8_t> honey_texts_archive() {
    std::vector<AnimListEntry> entries;
    for (const char* token : kHoneyMotions) entries.push_back({token, kHoneyMotionFile, {}});
    for (const size_t ending : {3u, 5u, 6u}) entries[ending].keys = {{kHoneyMotionFrames - 1, kMotionEndKey}};
    RarcWriter w("texts");
    w.root().file("honeyanimmgr.txt", animListText(entries));
    return compressed_archive(w);
}

// The insect's box, its root the hip joint the species asks for.
std::vector<uint8_t> insect_model() {
    const sample_colours::Rgb c = sample_colours::kTamagoMushi;
    ModelFileContents s = boxModel({c[0], c[1], c[2], 255}, kInsectWidth, kInsectHeight);
    s.jointNames = {"koshijnt"};
    return buildModelFile(s).bytes;
}

// The property group and the common group with the body's sizes (and its
// life and territory, when they are given; the common defaults otherwise).
constexpr float kCommonLife = 0.0f;
constexpr float kCommonTerritory = 0.0f;
void body_parameters(float width, float height, ParamTextWriter& p, float life = kCommonLife,
                     float territory = kCommonTerritory) {
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase");
    if (life != kCommonLife) p.entry("fp00", 4, fixed(life), "life");
    p.entry("fp27", 4, fixed(height + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(width / 2), "map collision")
        .entry("fp34", 4, fixed(width / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(width), "level-of-detail radius");
    if (territory != kCommonTerritory) p.entry("fp09", 4, fixed(territory), "territory");
    p.end();
}

// The swarm flies low enough for a thrown Zibbi's arc to pass through it:
// at the common height (100 over its point) its followers roam some 75 to
// 175 over the ground, above the 70-odd a Zibbi of most colours rises
// over the captain's hand. Its followers roam a small territory round their
// home, so the swarm keeps to its place, where the captain warped beside it
// throws.
std::string swarm_parameters() {
    ParamTextWriter p;
    body_parameters(kWingSize, kWingSize, p, kCommonLife, kSwarmTerritory);
    p.begin("EnemyParmsBase").entry("fp03", 4, fixed(kSwarmFlightHeight), "flight height").end();
    return p.str();
}

// Little life: the few Zibbis thrown at it break it in a few blows.
std::string egg_parameters() {
    ParamTextWriter p;
    body_parameters(kEggWidth, kEggHeight, p, kEggLife);
    p.begin("EnemyParmsBase").end();
    return p.str();
}

// They wait two to three seconds before they surface.
std::string insect_parameters() {
    ParamTextWriter p;
    body_parameters(kInsectWidth, kInsectHeight, p);
    p.begin("EnemyParmsBase")
        .entry("fp02", 4, fixed(sample_swarms::kAppearRange), "appear range")
        .entry("ip03", 4, "60", "shortest wait before surfacing")
        .entry("ip04", 4, "90", "longest wait before surfacing")
        .end();
    return p.str();
}

} // namespace

std::vector<SampleDiscFile> sample_swarm_files() {
    return {
        {data_folder("ShijimiChou") + "model.szs", model_archive(butterfly_model())},
        {data_folder("ShijimiChou") + "anim.szs", enemy_motion_archive()},
        {data_folder("Egg") + "model.szs", model_archive(box_model(sample_colours::kEgg, kEggWidth, kEggHeight))},
        {data_folder("Egg") + "anim.szs", enemy_motion_archive()},
        {data_folder("TamagoMushi") + "model.szs", model_archive(insect_model())},
        {data_folder("TamagoMushi") + "anim.szs", enemy_motion_archive()},
        {std::string(kHoneyFolder) + "arc.szs", honey_archive()},
        {std::string(kHoneyFolder) + "texts.szs", honey_texts_archive()},
    };
}

void add_swarm_parameter_folders(RarcWriter::Dir& root) {
    root.dir("shijimichou", "SHIJ")
        .file("enemyparm.txt", swarm_parameters())
        .file("enemyanimmgr.txt", enemy_motion_list(kSwarmMotions, 1, MotionEnds::Every))
        .file("enemycoll.txt", enemy_body_collision(kWingSize / 2, kWingSize / 2));
    root.dir("egg", "EGG ")
        .file("enemyparm.txt", egg_parameters())
        .file("enemyanimmgr.txt", enemy_motion_list(kEggMotions, 0, MotionEnds::Every))
        .file("enemycoll.txt", enemy_body_collision(kEggWidth / 2, kEggHeight / 2));
    root.dir("tamagomushi", "TAMA")
        .file("enemyparm.txt", insect_parameters())
        .file("enemyanimmgr.txt", enemy_motion_list(kInsectMotions, 0, MotionEnds::Every))
        .file("enemycoll.txt", enemy_body_collision(kInsectWidth / 2, kInsectHeight / 2));
}

// The egg and the insects. The swarm is not placed beside them: above
// ground the butterflies' pool holds ten, and a swarm born with the area
// takes all a Miulin leaves, so the first area's hiding marguerite would
// release none; its flying members also draw on the game's one random
// sequence every frame, which would shift what the other runs on this area
// see.
std::vector<GeneratorRecord> sample_swarm_generators() {
    return {enemy_generator("egg", kEggType, sample_swarms::kEggAt[0], sample_swarms::kEggAt[1], 0),
            enemy_generator("tamagomushi", kInsectType, sample_swarms::kInsectsAt[0], sample_swarms::kInsectsAt[1], 0)};
}

GeneratorRecord sample_second_area_swarm_generator() {
    return enemy_generator("shijimichou", kSwarmType, sample_swarms::kSwarmAt[0], sample_swarms::kSwarmAt[1], 0);
}

} // namespace zbtest
