/*
 * Builds, in memory, the models, motions, parameter texts and collision spheres for a spider with
 * its nest, a Miulin and three kinds of plant, along with the generators that place the Miulin and
 * the plants. The size constants feed both the boxes and the spheres and distances written for
 * them, so a body and its collision change together. Species are joined by name across the
 * outputs: a folder of models on the disc, a folder in the parameter archive, and for the Miulin
 * and plants a generator carrying that second name. The plant table drives all three outputs for
 * the plants, so a change to a row reaches each of them.
 */
#include "tests/support/sample_disc_spider.h"

#include <string>

#include "tests/support/collpart_file_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

constexpr float kSpiderWidth = 24.0f;
constexpr float kSpiderHeight = 12.0f;
constexpr float kSpiderLife = 1.0f;
constexpr float kHouseWidth = 40.0f;
constexpr float kHouseHeight = 2.0f;
constexpr int kMiulinType = 54;
constexpr float kMiulinWidth = 30.0f;
constexpr float kMiulinHeight = 24.0f;
constexpr float kPlantWidth = 10.0f;
constexpr float kPlantHeight = 20.0f;

// The spider's motions by index, as its states start them.
const std::vector<const char*> kSpiderMotions = {"appear", "attack", "carry",     "carrywait", "dead",   "eat",
                                                 "flick",  "hide",   "hideslide", "flick2",    "return", "sattack",
                                                 "smiss",  "turn",   "carcass",   "wait",      "miss"};
// Position counts here too: "dead" stands at index 3, the number passed along with this list when
// its motion text is written. Inserting a name before it means changing that number as well.
const std::vector<const char*> kMiulinMotions = {"attackstart", "attack",  "attackend", "dead", "flick",
                                                 "walk",        "carcass", "wait",      "turn"};
const std::vector<const char*> kPlantMotions = {"shake"};

// The model goes in under the one name "enemy.bmd" whatever the species, so only the archive's
// folder on the disc tells them apart. The bytes are taken by value and moved on, which spares a
// copy when a caller hands over a temporary.
std::vector<uint8_t> model_archive_of(std::vector<uint8_t> model) {
    RarcWriter w("model");
    w.root().file("enemy.bmd", std::move(model));
    return compressed_archive(w);
}

// The result ends in a slash, so callers append a bare file name: "Jigumo" gives
// "enemy/data/Jigumo/" and then "enemy/data/Jigumo/model.szs".
std::string folder(const char* name) { return std::string("enemy/data/") + name + "/"; }

// The house the spider's manager draws itself, with an alpha that fades it
// out once the spider is dead: its material takes that alpha.
std::vector<uint8_t> fading_house_model() {
    const sample_colours::Rgb& c = sample_colours::kJigumoHouse;
    ModelFileContents s = boxModel({c[0], c[1], c[2], 255}, kHouseWidth, kHouseHeight);
    makeFadingColoured(s, {c[0], c[1], c[2], 255});
    return buildModelFile(s).bytes;
}

// The spider's body ("body" round its middle) and head ("head" at its front).
std::string spider_collision() {
    // With a width of 24 and a height of 12, the body is a sphere of radius 12 centred 6 up, and
    // the head one of radius 6 centred 6 up and 12 forward. The head's centre thus lies on the
    // body's surface and the head reaches 18 forward. Both offsets are given from joint 0.
    CollPartRecord body;
    body.tag = "body";
    body.radius = kSpiderWidth / 2;
    body.offset[1] = kSpiderHeight / 2;
    body.joint = 0;
    CollPartRecord head;
    head.tag = "head";
    head.radius = kSpiderWidth / 4;
    head.offset[1] = kSpiderHeight / 2;
    head.offset[2] = kSpiderWidth / 2;
    head.joint = 0;
    body.add(head);
    return collPartFile(body);
}

std::string spider_parameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        // One blow fells it, and it never heals: a dead spider's nest fades.
        .entry("fp00", 4, fixed(kSpiderLife), "life")
        .entry("fp31", 4, fixed(0.0f), "life recovery rate")
        .entry("fp27", 4, fixed(kSpiderHeight + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(kSpiderWidth / 2), "map collision")
        .entry("fp34", 4, fixed(kSpiderWidth / 2), "Zibbi collision")
        // So wide that the floor's camera counts it as seen from the start:
        // unseen, it would not wake.
        .entry("fp32", 4, fixed(sample_spider::kSpiderReach), "level-of-detail radius")
        .entry("fp09", 4, fixed(sample_spider::kSpiderReach), "territory")
        .entry("fp12", 4, fixed(sample_spider::kSpiderReach), "sight distance")
        .entry("fp13", 4, fixed(180.0f), "sight angle")
        .entry("fp14", 4, fixed(sample_spider::kSpiderReach), "search distance")
        .entry("fp15", 4, fixed(180.0f), "search angle")
        .end();
    // The spider's own group is opened and closed without entries; its settings all sit in the
    // common group above.
    p.begin("JigumoParms").end();
    return p.str();
}

// The Miulin keeps to its corner: a small territory and short sight, but
// all round, so it sees whoever comes near from any side.
std::string miulin_parameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    // The distances nest: 20 private, 40 territory, 60 for sight and search. No life is given
    // here, unlike the spider's.
    p.begin("EnemyParmsBase")
        .entry("fp27", 4, fixed(kMiulinHeight + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(kMiulinWidth / 2), "map collision")
        .entry("fp34", 4, fixed(kMiulinWidth / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(kMiulinWidth), "level-of-detail radius")
        .entry("fp09", 4, fixed(40.0f), "territory")
        .entry("fp11", 4, fixed(20.0f), "private distance")
        .entry("fp12", 4, fixed(60.0f), "sight distance")
        .entry("fp13", 4, fixed(180.0f), "sight angle: all round, for whoever comes near")
        .entry("fp14", 4, fixed(60.0f), "search distance")
        .end();
    // The group name comes twice on purpose: the first holds the common settings, the second the
    // species' own, which is where the swarm puts its flight height. The Miulin sets nothing in
    // it.
    p.begin("EnemyParmsBase").end();
    return p.str();
}

// A plant's culling sphere and cylinder round its height; the butterflies
// come out above it.
std::string plant_parameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    // The same ids mean other things for a plant: "fp09" is a territory for the spider and the
    // Miulin but a culling height here, so entries can't be copied between species by id. The
    // butterflies' height comes to 20 + 20 = 40.
    p.begin("EnemyParmsBase")
        .entry("fp09", 4, fixed(kPlantHeight / 2), "culling sphere height")
        .entry("fp10", 4, fixed(kPlantWidth), "culling cylinder radius")
        .entry("fp11", 4, fixed(kPlantHeight), "culling cylinder height")
        .entry("fp27", 4, fixed(kPlantHeight + 20.0f), "butterflies' height")
        .entry("fp32", 4, fixed(kPlantHeight), "level-of-detail radius")
        .end();
    return p.str();
}

// A kind has two folder names: dataName for its models on the disc, and parmFolder, in lower case,
// for the parameter archive and its generator.
struct PlantKind {
    const char* dataName;
    const char* parmFolder;
    int type;
    sample_colours::Rgb colour;
};
// The order matters: a row's index also picks its place from kPlantsAt, and kHidingPlant (2) must
// go on pointing at the marguerite. Were the clover moved there, it would be the hiding plant and
// release no butterflies.
const PlantKind kPlantKinds[3] = {{"Tanpopo", "tanpopo", 46, sample_colours::kTanpopo},
                                  {"Clover", "clover", 47, sample_colours::kClover},
                                  {"Magaret", "magaret", 87, sample_colours::kMargaret}};

} // namespace

std::vector<SampleDiscFile> sample_spider_files() {
    // Half the spider's height, 6, puts its two joints at the same points as its collision
    // spheres: the body's at (0, 6, 0) and the head's at (0, 6, 12).
    const float mid = kSpiderHeight / 2;
    std::vector<SampleDiscFile> files = {
        {folder("Jigumo") + "model.szs",
         model_archive_of(jointed_box_model(sample_colours::kJigumo, kSpiderWidth, kSpiderHeight,
                                            {{"body_joint1", 0, mid, 0}, {"kamu_joint1", 0, mid, kSpiderWidth / 2}}))},
        {folder("Jigumo") + "anim.szs", enemy_motion_archive()},
        {folder("JigumoHouse") + "model.szs", model_archive_of(fading_house_model())},
        {folder("Miulin") + "model.szs",
         model_archive_of(jointed_box_model(sample_colours::kMiulin, kMiulinWidth, kMiulinHeight,
                                            {{"jnt_koshi", 0, kMiulinHeight / 2, 0},
                                             {"jnt_footR", -kMiulinWidth / 4, 0, 0},
                                             {"jnt_footL", kMiulinWidth / 4, 0, 0}}))},
        {folder("Miulin") + "anim.szs", enemy_motion_archive()},
    };
    // Adds a model and a motion archive per kind to the five files above, eleven in all. The
    // plants are plain boxes with no named joints.
    for (const PlantKind& k : kPlantKinds) {
        files.push_back(
            {folder(k.dataName) + "model.szs", model_archive_of(box_model(k.colour, kPlantWidth, kPlantHeight))});
        files.push_back({folder(k.dataName) + "anim.szs", enemy_motion_archive()});
    }
    return files;
}

void add_spider_parameter_folders(RarcWriter::Dir& root) {
    // The 4 given with the motions is the index of "dead" in kSpiderMotions and has to follow it
    // if the list changes.
    root.dir("jigumo", "JIGU")
        .file("enemyparm.txt", spider_parameters())
        .file("enemyanimmgr.txt", enemy_motion_list(kSpiderMotions, 4, MotionEnds::Every))
        .file("enemycoll.txt", spider_collision());
    // The nest gets a collision file alone, with neither parameters nor motions. Other nests use
    // the same file, so changing the house's size changes their collision too.
    root.dir("jigumohouse", "JIGH").file("enemycoll.txt", enemy_body_collision(kHouseWidth / 2, kHouseHeight / 2));
    root.dir("miulin", "MIUL")
        .file("enemyparm.txt", miulin_parameters())
        .file("enemyanimmgr.txt", enemy_motion_list(kMiulinMotions, 3, MotionEnds::Every))
        .file("enemycoll.txt", enemy_body_collision(kMiulinWidth / 2, kMiulinHeight / 2));
    // The three kinds share one set of parameters and motions and differ here by folder name
    // alone. Half the width serves as both the sphere's radius and its height, so it spans 0 to 10
    // over the ground.
    for (const PlantKind& k : kPlantKinds)
        root.dir(k.parmFolder, "PLNT")
            .file("enemyparm.txt", plant_parameters())
            .file("enemyanimmgr.txt", enemy_motion_list(kPlantMotions, 0, MotionEnds::Every))
            // At its foot, where walkers brush it: a sphere raised to the
            // plant's middle would float above a Zibbi's body and never meet it.
            .file("enemycoll.txt", enemy_body_collision(kPlantWidth / 2, kPlantWidth / 2));
}

std::vector<GeneratorRecord> sample_spider_generators() {
    std::vector<GeneratorRecord> records;
    // The index ties a kind to its place and to the hiding plant: at i = 2 the marguerite, type
    // 87, goes to (350, -290) with pellet size 1, while the other two get size 0.
    for (int i = 0; i < 3; ++i) {
        const PlantKind& k = kPlantKinds[i];
        // Pellet colour 0 and size 1: the plant hides butterflies.
        const int pelletSize = i == sample_spider::kHidingPlant ? 1 : 0;
        records.push_back(enemy_generator(k.parmFolder, k.type, sample_spider::kPlantsAt[i][0],
                                          sample_spider::kPlantsAt[i][1], 0, pelletSize));
    }
    return records;
}

GeneratorRecord sample_second_area_miulin_generator() {
    // Returned alone rather than with the plants because it belongs to another area, where its
    // butterflies don't use up the pool the marguerite draws on. The pellet size is left to its
    // default.
    return enemy_generator("miulin", kMiulinType, sample_spider::kMiulinAt[0], sample_spider::kMiulinAt[1], 0);
}

} // namespace zbtest
