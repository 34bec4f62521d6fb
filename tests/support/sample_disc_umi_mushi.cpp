#include "tests/support/sample_disc_umi_mushi.h"

#include <string>

#include "tests/support/anim_list_writer.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

constexpr float kSlugWidth = 40.0f;
constexpr float kSlugHeight = 20.0f;
constexpr const char* kSlugMotionFile = "um_motion.bck";
constexpr int kSlugMotionFrames = 60;
// By index, as its states start them.
constexpr const char* kSlugMotions[] = {"attack", "dead", "eat",     "flick", "walk",    "find",
                                        "wait",   "turn", "carcass", "lost",  "findcalm"};
// The wait, the walk and the turn loop until the slug stops them.
constexpr int kSlugLooping[] = {4, 6, 7};

// The mouth and its seven bite parts at the front, the tongue ahead of
// it, the eyes and their glows above, the weak point along the back.
const std::vector<BoxJoint> kSlugJoints = {
    {"head_joint1", 0, 12, 14}, {"kuti_joint1", 0, 8, 20},  {"kamu_joint1", -15, 8, 20}, {"kamu_joint2", -10, 8, 20},
    {"kamu_joint3", -5, 8, 20}, {"kamu_joint4", 0, 8, 20},  {"kamu_joint5", 5, 8, 20},   {"kamu_joint6", 10, 8, 20},
    {"kamu_joint7", 15, 8, 20}, {"bero_joint1", 0, 8, 24},  {"eyes_joint1", 0, 18, 12},  {"ef_eye_r", -6, 18, 12},
    {"ef_eye_l", 6, 18, 12},    {"weak_joint1", 0, 20, -4}, {"weak_joint2", 0, 20, -14},
};

std::vector<uint8_t> slug_model() {
    ModelFileContents s = boxModel({255, 255, 255, 255}, kSlugWidth, kSlugHeight);
    giveTevColourRegisters(s, 0);
    MaterialTables& t = s.materials;
    t.names = {"cc_mat1_v"};
    t.tevStages[0][0] = 12; // colour: one x (1 - 0) + 0 x 0 + register 0
    t.tevStages[0][3] = 2;
    t.tevColors = {{0, -25, -75, 255}};
    add_box_joints(s, kSlugJoints);
    return buildModelFile(s).bytes;
}

// Each motion's key events one frame apart early on (an enemy hears one a
// frame), 2 to 6; the loops run from their first frame to their last but
// one, so that they end only once asked to stop.
std::string slug_motion_list() {
    std::vector<AnimListEntry> entries;
    for (const char* motion : kSlugMotions)
        entries.push_back({motion, kSlugMotionFile, {{5, 2}, {8, 3}, {11, 4}, {14, 5}, {17, 6}}});
    for (int index : kSlugLooping) {
        std::vector<std::pair<int, int>>& keys = entries[size_t(index)].keys;
        keys.insert(keys.begin(), {0, 0});
        keys.push_back({kSlugMotionFrames - 2, 1});
    }
    return animListText(entries);
}

std::vector<uint8_t> slug_motion_archive() {
    RarcWriter w("anim");
    w.root().file(kSlugMotionFile, still_key_animation(kSlugMotionFrames));
    return compressed_archive(w);
}

// The body, and on it the head, mouth and rear that a petrified slug lets
// Zibbis cling to and its weak point, all on the root joint.
std::string slug_collision() {
    CollPartRecord body;
    body.tag = "body";
    body.special = "____";
    body.radius = kSlugWidth / 2;
    body.offset[1] = kSlugHeight / 2;
    body.joint = 0;
    const struct {
        const char* tag;
        float y, z, radius;
    } parts[] = {{"head", kSlugHeight, kSlugWidth / 4, 8.0f},
                 {"kuti", kSlugHeight / 2, kSlugWidth / 2, 8.0f},
                 {"ketu", kSlugHeight / 2, -kSlugWidth / 2, 8.0f},
                 {"weak", kSlugHeight, -kSlugWidth / 4, 6.0f}};
    for (const auto& p : parts) {
        CollPartRecord part;
        part.tag = p.tag;
        part.special = "____";
        part.radius = p.radius;
        part.offset[1] = p.y;
        part.offset[2] = p.z;
        part.joint = 0;
        body.add(part);
    }
    return collPartFile(body);
}

// It keeps to a small spot of the pond, notices a captain within
// kSearchDistance all round and lunges at what stands within 100 ahead.
std::string slug_parameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp00", 4, fixed(600), "life")
        .entry("fp01", 4, fixed(kSlugWidth / 2), "map collision")
        .entry("fp27", 4, fixed(kSlugHeight + 10.0f), "life gauge height")
        .entry("fp33", 4, fixed(kSlugWidth / 2), "cell radius")
        .entry("fp34", 4, fixed(kSlugWidth / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(kSlugWidth * 2), "level-of-detail radius")
        .entry("fp06", 4, fixed(10), "speed")
        .entry("fp09", 4, fixed(sample_umi_mushi::kTerritory), "territory")
        .entry("fp14", 4, fixed(sample_umi_mushi::kSearchDistance), "search distance")
        .entry("fp15", 4, fixed(180), "search angle")
        .entry("fp22", 4, fixed(100), "attack reach")
        .entry("fp23", 4, fixed(40), "attack angle")
        .entry("fp24", 4, fixed(1), "attack power")
        .end();
    p.begin("EnemyParmsBase").entry("fp04", 4, fixed(5), "search move speed").end();
    return p.str();
}

} // namespace

std::vector<SampleDiscFile> sample_umi_mushi_files() {
    RarcWriter model("model");
    model.root().file("enemy.bmd", slug_model());
    return {{"enemy/data/UmiMushi/model.szs", compressed_archive(model)},
            {"enemy/data/UmiMushi/anim.szs", slug_motion_archive()},
            {"enemy/data/UmiMushi/umimusi_model1.btk", loopingTexMtxAnimation()}};
}

void add_umi_mushi_parameter_folder(RarcWriter::Dir& root) {
    root.dir("umimushi", "UMIM")
        .file("enemyparm.txt", slug_parameters())
        .file("enemyanimmgr.txt", slug_motion_list())
        .file("enemycoll.txt", slug_collision());
}

} // namespace zbtest
