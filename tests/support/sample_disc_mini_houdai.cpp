#include "tests/support/sample_disc_mini_houdai.h"

#include <cmath>
#include <string>
#include <utility>

#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

constexpr float kWidth = 30.0f;
constexpr float kHeight = 24.0f;
constexpr const char* kFolder = "enemy/data/MiniHoudai/";
// The cannon's first axis turned from the body's x onto its z (ahead).
constexpr int16_t kQuarterTurnRight = -0x4000;

// By the index its states start them: walk, lost, turn, attack, flick,
// dead, carcass, rebirth.
const std::vector<const char*> kMotions = {"walk", "lost", "turn", "attack", "flick", "dead", "carcass", "rebirth"};
// Walking and turning go on until a state asks them to stop.
const std::vector<int> kLoopingMotions = {0, 2};
constexpr int kAttackMotion = 3;
// The attack's keys a few frames apart (one a frame): 2 holds it while the
// cannon aims, 3 the charge's smoke, 4 the volley, 5 holds it while the
// cannon returns.
const std::vector<std::pair<int, int>> kAttackKeys = {{5, 2}, {8, 3}, {11, 4}, {14, 5}};

std::vector<uint8_t> model_archive() {
    const float mid = kHeight / 2;
    const std::vector<BoxJoint> joints = {
        {"kosi", 0, mid, 0},
        {"kuti", 0, 0.75f * kHeight, kWidth / 2, kQuarterTurnRight},
        {"head", 0, kHeight, 0},
        {"sebire1", -kWidth / 4, kHeight, -kWidth / 4},
        {"sebire2", kWidth / 4, kHeight, -kWidth / 4},
        {"handL", kWidth / 2, 0, 0},
        {"handR", -kWidth / 2, 0, 0},
    };
    RarcWriter w("model");
    w.root().file("enemy.bmd", jointed_box_model(sample_colours::kMiniHoudai, kWidth, kHeight, joints));
    return compressed_archive(w);
}

// Sight all round, so it turns to whoever comes near from any side; a blast
// wide enough to push the captain warped in front of it; shells that barely
// hurt.
std::string parameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp27", 4, fixed(kHeight + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(kWidth / 2), "map collision")
        .entry("fp34", 4, fixed(kWidth / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(kWidth), "level-of-detail radius")
        .entry("fp09", 4, fixed(2 * sample_mini_houdai::kSight), "territory")
        .entry("fp12", 4, fixed(sample_mini_houdai::kSight), "sight distance")
        .entry("fp13", 4, fixed(180.0f), "sight angle: all round")
        .entry("fp14", 4, fixed(sample_mini_houdai::kReach), "firing reach")
        .entry("fp15", 4, fixed(180.0f), "search angle")
        .entry("fp22", 4, fixed(40.0f), "a shell's hit reach")
        .entry("fp23", 4, fixed(60.0f), "a shell's blast")
        .entry("fp24", 4, fixed(1.0f), "a shell's hit")
        .end();
    p.begin("EnemyParmsBase").end();
    return p.str();
}

} // namespace

std::vector<SampleDiscFile> sample_mini_houdai_files() {
    return {
        {std::string(kFolder) + "model.szs", model_archive()},
        {std::string(kFolder) + "anim.szs", enemy_looping_motion_archive()},
    };
}

void add_mini_houdai_parameter_folders(RarcWriter::Dir& root) {
    root.dir(enemy_parameter_folder("MiniHoudai"), enemy_folder_type("MiniHoudai"))
        .file("enemyanimmgr.txt",
              enemy_looping_motion_list_keyed(kMotions, kLoopingMotions, kAttackMotion, kAttackKeys))
        .file("enemycoll.txt", enemy_body_collision(kWidth / 2, kHeight / 2));
    root.dir(enemy_parameter_folder("FminiHoudai"), enemy_folder_type("FminiHoudai"))
        .file("enemyparm.txt", parameters());
}

// Facing the captain's start at (-40, 2).
GeneratorRecord sample_mini_houdai_generator() {
    const float* at = sample_mini_houdai::kAt;
    const float face = std::atan2(-40.0f - at[0], 2.0f - at[1]) * 180.0f / 3.14159265f;
    return enemy_generator("fminihoudai", sample_mini_houdai::kFixedType, at[0], at[1], face);
}

} // namespace zbtest
