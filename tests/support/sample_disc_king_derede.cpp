#include "tests/support/sample_disc_king_derede.h"

#include <string>

#include "tests/support/anim_list_writer.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

constexpr float kWidth = 60.0f;
constexpr float kHeight = 40.0f;
constexpr const char* kMotionFile = "kd_motion.bck";
constexpr const char* kLoopFile = "kd_loop.bck";
constexpr int kMotionFrames = 30;
constexpr int kLoopFrames = 60;
// The buried wait loops; every other motion ends with its end event.
constexpr int kHiddenWait = 10;
constexpr const char* kMotions[] = {"attack",  "warcry", "damage", "dead",     "hide", "flick",   "walk",
                                    "swallow", "eat",    "appear", "hidewait", "turn", "caution", "carcass"};

// The mouth at the front, its nine parts along the front's width, the
// tongue ahead of it, the nose above, the eyes on top, the feet at the
// bottom corners, the waist in the middle.
const std::vector<BoxJoint> kJoints = {
    {"kuti", 0, 15, 30},    {"kosijnt", 0, 20, 0},  {"bero5", 0, 12, 35},  {"bero6", 0, 12, 45},
    {"hana", 0, 30, 30},    {"asiL", 20, 0, -10},   {"asiR", -20, 0, -10}, {"kamu1", -24, 15, 30},
    {"kamu2", -18, 15, 30}, {"kamu3", -12, 15, 30}, {"kamu4", -6, 15, 30}, {"kamu5", 0, 15, 30},
    {"kamu6", 6, 15, 30},   {"kamu7", 12, 15, 30},  {"kamu8", 18, 15, 30}, {"kamu9", 24, 15, 30},
    {"eye3R", -12, 40, 20}, {"eye3L", 12, 40, 20},
};

std::vector<uint8_t> king_model() { return jointed_box_model(sample_colours::kKingDerede, kWidth, kHeight, kJoints); }

// Each motion's key events one frame apart early on (an enemy hears one a
// frame), 2 to 6, then its end; the buried wait loops with none.
std::string king_motion_list() {
    std::vector<AnimListEntry> entries;
    for (int i = 0; i < int(std::size(kMotions)); ++i) {
        if (i == kHiddenWait) {
            entries.push_back({kMotions[i], kLoopFile, {{0, 0}, {kLoopFrames - 2, 1}}});
            continue;
        }
        entries.push_back(
            {kMotions[i], kMotionFile, {{5, 2}, {8, 3}, {11, 4}, {14, 5}, {17, 6}, {kMotionFrames - 1, 1000}}});
    }
    return animListText(entries);
}

std::vector<uint8_t> king_motion_archive() {
    RarcWriter w("anim");
    w.root().file(kMotionFile, still_key_animation(kMotionFrames)).file(kLoopFile, still_key_animation(kLoopFrames));
    return compressed_archive(w);
}

// The body, and below it the back and rear that a petrified giant lets
// Zibbis cling to and the mouth, all on the root joint: a part on no joint
// stays at the world's origin, and so does the giant's view sphere, which
// keeps it unseen and never updated.
std::string king_collision() {
    CollPartRecord body;
    body.tag = "body";
    body.special = "st__";
    body.radius = kWidth / 2;
    body.offset[1] = kHeight / 2;
    body.joint = 0;
    CollPartRecord back;
    back.tag = "back";
    back.special = "_ta_";
    back.radius = 15.0f;
    back.offset[1] = kHeight;
    back.joint = 0;
    CollPartRecord rear;
    rear.tag = "ketu";
    rear.special = "_ta_";
    rear.radius = 15.0f;
    rear.offset[1] = kHeight / 2;
    rear.offset[2] = -kWidth / 2;
    rear.joint = 0;
    CollPartRecord mouth;
    mouth.tag = "kuti";
    mouth.radius = 15.0f;
    mouth.offset[1] = kHeight / 2;
    mouth.offset[2] = kWidth / 2;
    mouth.joint = 0;
    body.add(back);
    body.add(rear);
    body.add(mouth);
    return collPartFile(body);
}

// It rises for prey within 120 and lashes at what stands within 90 ahead.
std::string king_parameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp00", 4, fixed(600), "life")
        .entry("fp01", 4, fixed(kWidth / 2), "map collision")
        .entry("fp27", 4, fixed(kHeight + 10.0f), "life gauge height")
        .entry("fp33", 4, fixed(kWidth / 2), "cell radius")
        .entry("fp34", 4, fixed(kWidth / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(kWidth * 2), "level-of-detail radius")
        .entry("fp09", 4, fixed(150), "territory")
        .entry("fp14", 4, fixed(200), "search distance")
        .entry("fp20", 4, fixed(90), "attack reach")
        .entry("fp24", 4, fixed(1), "attack power")
        .end();
    p.begin("EnemyParmsBase").entry("fp02", 4, fixed(120), "appear distance").end();
    return p.str();
}

} // namespace

std::vector<SampleDiscFile> sample_king_derede_files() {
    RarcWriter model("model");
    model.root().file("enemy.bmd", king_model());
    return {{"enemy/data/KingDerede/model.szs", compressed_archive(model)},
            {"enemy/data/KingDerede/anim.szs", king_motion_archive()}};
}

void add_king_derede_parameter_folder(RarcWriter::Dir& root) {
    root.dir("kingderede", "KING")
        .file("enemyparm.txt", king_parameters())
        .file("enemyanimmgr.txt", king_motion_list())
        .file("enemycoll.txt", king_collision());
}

} // namespace zbtest
