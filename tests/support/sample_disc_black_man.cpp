#include "tests/support/sample_disc_black_man.h"

#include <iterator>
#include <string>

#include "tests/support/anim_list_writer.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

constexpr float kManWidth = 16.0f;
constexpr float kManHeight = 50.0f;
constexpr float kTyreWidth = 40.0f;
constexpr float kTyreHeight = 12.0f;
constexpr const char* kManFolder = "enemy/data/BlackMan/";
constexpr const char* kTyreFolder = "enemy/data/Tyre/";
constexpr const char* kMotionFile = "bm_motion.bck";
constexpr const char* kLoopFile = "bm_loop.bck";
constexpr int kMotionFrames = 30;
constexpr int kLoopFrames = 60;
constexpr int kMotionEndKey = 1000;

// The BlackMan's motions by index; the walks on the tyre and on foot loop,
// the fall loops until it nears the floor, then plays on to its landing
// event and its end; every other one hears the key events 2 to 5 early on,
// then its end.
constexpr const char* kManMotions[] = {"bend",    "freeze", "dead", "flick1", "flick2",   "escape",  "walk1",
                                       "recover", "run",    "wait", "tired",  "slowwalk", "podwalk", "fall"};
constexpr int kLooping[] = {6, 8, 9, 11, 12};
constexpr int kFall = 13;

// The waist and chest in the middle, the hands' ends ahead at the tyre's
// grip, the feet at the bottom, each limb between its end and the body.
const std::vector<BoxJoint> kManJoints = {
    {"waist", 0, 22, 0},   {"chest", 0, 36, 0},      {"handLend", 6, 26, 10}, {"handRend", -6, 26, 10},
    {"footL", 5, 0, 0},    {"footR", -5, 0, 0},      {"legBL", 5, 6, 0},      {"legTL", 5, 14, 0},
    {"clouchL", 5, 20, 0}, {"legBR", -5, 6, 0},      {"legTR", -5, 14, 0},    {"clouchR", -5, 20, 0},
    {"handL", 7, 28, 8},   {"armBL", 7, 30, 4},      {"shoulderL", 7, 36, 0}, {"handR", -7, 28, 8},
    {"armBR", -7, 30, 4},  {"shoulderR", -7, 36, 0}, {"head", 0, 46, 0},
};
// The two tubes front and back, the four grips at the corners.
const std::vector<BoxJoint> kTyreJoints = {
    {"tyrefront", 0, 6, 15}, {"tyreback", 0, 6, -15}, {"tyreFL", 10, 12, 15},
    {"TyreFR", -10, 12, 15}, {"TyreBL", 10, 12, -15}, {"tyreBR", -10, 12, -15},
};

std::string manMotionList() {
    std::vector<AnimListEntry> entries;
    for (int i = 0; i < int(std::size(kManMotions)); ++i)
        entries.push_back(
            {kManMotions[i], kMotionFile, {{5, 2}, {8, 3}, {11, 4}, {14, 5}, {kMotionFrames - 1, kMotionEndKey}}});
    for (int i : kLooping) entries[size_t(i)] = {kManMotions[i], kLoopFile, {{0, 0}, {kLoopFrames - 2, 1}}};
    entries[size_t(kFall)] = {
        kManMotions[kFall],
        kLoopFile,
        {{0, 0}, {kLoopFrames / 2, 1}, {kLoopFrames / 2 + 4, 2}, {kLoopFrames - 1, kMotionEndKey}}};
    return animListText(entries);
}

std::vector<uint8_t> manMotionArchive() {
    RarcWriter w("anim");
    w.root().file(kMotionFile, still_key_animation(kMotionFrames)).file(kLoopFile, still_key_animation(kLoopFrames));
    return compressed_archive(w);
}

std::vector<uint8_t> modelArchive(std::vector<uint8_t> model) {
    RarcWriter w("model");
    w.root().file("enemy.bmd", std::move(model));
    return compressed_archive(w);
}

CollPartRecord part(const char* tag, float radius, float y, float z = 0.0f) {
    CollPartRecord r;
    r.tag = tag;
    r.radius = radius;
    r.offset[1] = y;
    r.offset[2] = z;
    r.joint = 0;
    return r;
}

// A bounding sphere round the whole rider holds its three parts. A sphere
// with parts of its own only bounds them (a touch counts on the parts), so
// the parts hang below it. The hips, bent over the tyre between the hands on
// its front grips and the feet on its back grips, reach down on either side
// of it, where the squad it rides through meets them.
constexpr float kHipsRadius = kTyreWidth / 2;
constexpr float kHipsHeight = 16.0f;
std::string manCollision() {
    CollPartRecord rider = part("body", kManHeight / 2 + kHipsRadius, kManHeight / 2);
    rider.add(part("kosi", kHipsRadius, kHipsHeight));
    rider.add(part("mune", kManWidth / 2, 36.0f));
    rider.add(part("head", kManWidth / 2, 46.0f));
    return collPartFile(rider);
}

// Six spheres along the tyre, the first holding the others.
std::string tyreCollision() {
    CollPartRecord first = part("tyr1", kTyreHeight / 2, kTyreHeight / 2, 15.0f);
    const float along[5] = {9.0f, 3.0f, -3.0f, -9.0f, -15.0f};
    for (int i = 0; i < 5; ++i) {
        const std::string tag = "tyr" + std::to_string(i + 2);
        first.add(part(tag.c_str(), kTyreHeight / 2, kTyreHeight / 2, along[i]));
    }
    return collPartFile(first);
}

std::string manParameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp01", 4, fixed(kManWidth / 2), "map collision")
        .entry("fp27", 4, fixed(kManHeight + 10.0f), "life gauge height")
        .entry("fp34", 4, fixed(kManWidth / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(kManHeight * 2), "level-of-detail radius")
        .end();
    p.begin("BlackManParms").end();
    return p.str();
}

std::string tyreParameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp01", 4, fixed(kTyreWidth / 2), "map collision")
        .entry("fp34", 4, fixed(kTyreWidth / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(kTyreWidth * 2), "level-of-detail radius")
        .end();
    p.begin("TyreParms").end();
    return p.str();
}

} // namespace

std::vector<SampleDiscFile> sample_black_man_files() {
    return {
        {std::string(kManFolder) + "model.szs",
         modelArchive(jointed_box_model(sample_colours::kBlackMan, kManWidth, kManHeight, kManJoints))},
        {std::string(kManFolder) + "anim.szs", manMotionArchive()},
        {std::string(kManFolder) + "kagebozu_model.btk", loopingTexMtxAnimation()},
        {std::string(kTyreFolder) + "model.szs",
         modelArchive(jointed_box_model(sample_colours::kTyre, kTyreWidth, kTyreHeight, kTyreJoints))},
        {std::string(kTyreFolder) + "anim.szs", enemy_motion_archive()},
    };
}

void add_black_man_parameter_folders(RarcWriter::Dir& root) {
    root.dir("blackman", "BLAK")
        .file("enemyparm.txt", manParameters())
        .file("enemyanimmgr.txt", manMotionList())
        .file("enemycoll.txt", manCollision());
    root.dir("tyre", "TYRE")
        .file("enemyparm.txt", tyreParameters())
        .file("enemyanimmgr.txt", enemy_motion_list({"move", "dead"}, 1, MotionEnds::DeadOnly))
        .file("enemycoll.txt", tyreCollision());
}

} // namespace zbtest
