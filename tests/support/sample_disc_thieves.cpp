#include "tests/support/sample_disc_thieves.h"

#include <string>

#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_pellets.h"

namespace zbtest {

namespace {

constexpr int kThiefType = 38;
constexpr float kThiefWidth = 20.0f;
constexpr float kThiefHeight = 14.0f;
constexpr int kLargestTarget = 1; // the most carriers a pellet it steals may need
constexpr float kNestWidth = 30.0f;
constexpr float kNestHeight = 2.0f;
// The species' motions by index: the states start them by number.
const std::vector<const char*> kThiefMotions = {"dead", "walk",   "back",    "pulled", "appear",
                                                "hide", "damage", "special", "wait"};
// The number pellet's manager id and its value and colour.
constexpr int kNumberMgr = 0;
constexpr int kPelletValue = 1;
constexpr int kPelletColour = 0;

// The box with the mouth at the middle of its front and the body at its middle.
std::vector<uint8_t> thief_model() {
    return jointed_box_model(sample_colours::kPanModoki, kThiefWidth, kThiefHeight,
                             {{"body", 0, kThiefHeight / 2, 0}, {"kamu", 0, kThiefHeight / 2, kThiefWidth / 2}});
}

std::vector<uint8_t> model_archive(std::vector<uint8_t> model) {
    RarcWriter w("model");
    w.root().file("enemy.bmd", std::move(model));
    return compressed_archive(w);
}

std::string data_folder(const char* name) { return std::string("enemy/data/") + name + "/"; }

std::string thief_parameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp27", 4, fixed(kThiefHeight + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(kThiefWidth / 2), "map collision")
        .entry("fp34", 4, fixed(kThiefWidth / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(kThiefWidth), "level-of-detail radius")
        .end();
    // It takes only what one Zibbi lifts (its own number pellet): the
    // squad's treasures, carried home past its nest beside the ship, are
    // not its targets.
    p.begin("PanModokiBaseParms").entry("ip01", 4, std::to_string(kLargestTarget + 1), "target size bound").end();
    return p.str();
}

// A number pellet lying on the course: its colour and value.
GeneratorRecord thief_pellet_generator() {
    TextFileWriter fields;
    fields.num(kPelletColour).comment("colour");
    fields.num(kPelletValue).comment("value");
    return pellet_generator("thiefpellet", sample_thieves::kPelletAt[0], sample_thieves::kPelletAt[1], kNumberMgr,
                            fields.str());
}

} // namespace

std::vector<SampleDiscFile> sample_thief_files() {
    return {
        {data_folder("PanModoki") + "model.szs", model_archive(thief_model())},
        {data_folder("PanModoki") + "anim.szs", enemy_motion_archive()},
        {data_folder("PanHouse") + "model.szs",
         model_archive(box_model(sample_colours::kPanHouse, kNestWidth, kNestHeight))},
        {data_folder("PanHouse") + "anim.szs", enemy_motion_archive()},
    };
}

void add_thief_parameter_folders(RarcWriter::Dir& root) {
    root.dir("panmodoki", "PANM")
        .file("enemyparm.txt", thief_parameters())
        .file("enemyanimmgr.txt", enemy_motion_list(kThiefMotions, 0, MotionEnds::Every))
        .file("enemycoll.txt", enemy_body_collision(kThiefWidth / 2, kThiefHeight / 2));
}

std::vector<GeneratorRecord> sample_thief_generators() {
    // Facing west, along the route towards the pellet.
    return {enemy_generator("panmodoki", kThiefType, sample_thieves::kThiefAt[0], sample_thieves::kThiefAt[1], -90),
            thief_pellet_generator()};
}

} // namespace zbtest
