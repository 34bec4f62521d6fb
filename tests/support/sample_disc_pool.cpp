/*
 * Builds disc contents for ten enemy species out of a single table of looks, so that a new row
 * reaches every output at once. One pass over the table turns each row into a model archive, a
 * motion archive and loose material animations under the species' data folder; another adds its
 * parameters, motion list and collision to a parameter archive the caller owns; a third reports
 * the names. All three walk the same table in the same order, which keeps files, folders and names
 * in step. The legged bosses' joints are computed from their size, the others' are written out by
 * hand.
 */
#include "tests/support/sample_disc_pool.h"

#include <string>
#include <vector>

#include "tests/support/anm_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_burrowers.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

// A material animation its manager binds to the model, by file name in the
// species' data folder: a texture matrix one (.btk) or a colour one (.brk).
enum class MatAnim { TexMtx, Colour };
// The file goes straight into the data folder beside the two archives, not inside either of them,
// so its name must carry its own extension.
struct MatAnimFile {
    const char* file;
    MatAnim kind;
};

struct PoolLook {
    const char* name; // the enemy table's name: its data and parameter folders
    sample_colours::Rgb colour;
    // The size does more than shape the box: the life gauge, the collision radii and the body
    // collision are derived from it. The legged rows repeat the same numbers in their call to
    // legged_joints, so both must change together.
    float width, height;
    std::vector<BoxJoint> joints;
    std::vector<MatAnimFile> matAnims;
};

// Enough motions for every index a species' states start.
constexpr int kPoolMotions = 24;

// A legged boss's four legs, each from its hip through two joints to the
// foot below, spread round its body so that the feet stand apart; its
// waist and the two bulbs on its back.
std::vector<BoxJoint> legged_joints(float w, float h) {
    // With w 40 and h 24 the waist sits at height 12 and both bulbs at 24, the second one 10
    // further back along z.
    std::vector<BoxJoint> joints = {{"kosi", 0, h / 2, 0}, {"tama1", 0, h, 0}, {"tama2", 0, h, -w / 4}};
    struct Leg {
        const char* names[4];
        float x, z;
    };
    // The signs of x and z put one foot in each corner, half a width out along both axes.
    const Leg legs[] = {{{"lfoot1jnt", "lfoot2jnt", "lfoot3jnt", "lft1"}, w / 2, w / 2},
                        {{"rfoot1jnt", "rfoot2jnt", "rfoot3jnt", "rft1"}, -w / 2, w / 2},
                        {{"lhand1jnt", "lhand2jnt", "lhand3jnt", "lht1"}, w / 2, -w / 2},
                        {{"rhand1jnt", "rhand2jnt", "rhand3jnt", "rht1"}, -w / 2, -w / 2}};
    for (const Leg& leg : legs)
        for (int i = 0; i < 4; ++i) {
            // Runs 0.25, 0.5, 0.75, 1 along the leg while the height falls by the same share. For
            // w 40 and h 24 the first leg goes from (5, 18, 5) to (20, 0, 20), so the last joint
            // is exactly on the ground.
            const float share = float(i + 1) / 4.0f;
            joints.push_back({leg.names[i], leg.x * share, h * (1.0f - share), leg.z * share});
        }
    return joints;
}

const std::vector<PoolLook>& pool_looks() {
    // Built once, on the first call, and then shared by reference, so callers may hold on to rows.
    static const std::vector<PoolLook> looks = {
        {"Demon",
         sample_colours::kDemon,
         16.0f,
         12.0f,
         {{"bodyjnt", 0, 6, 0},
          {"body_joint1", 0, 6, 0},
          {"kamu_jnt1", 0, 6, 8},
          {"kuti_joint1", 0, 6, 8},
          {"lkamujnt", 3, 6, 8},
          {"rkamujnt", -3, 6, 8}},
         {}},
        {"Kurage",
         sample_colours::kKurage,
         16.0f,
         12.0f,
         {{"Proom", 0, 0, 0}, {"center", 0, 6, 0}, {"koshi1", 0, 4, 0}, {"Ltuno2", 4, 12, 0}, {"Rtuno2", -4, 12, 0}},
         {}},
        {"OniKurage",
         sample_colours::kOniKurage,
         20.0f,
         14.0f,
         {{"Proom", 0, 0, 0}, {"center", 0, 7, 0}, {"koshi1", 0, 5, 0}, {"Ltuno2", 5, 14, 0}, {"Rtuno2", -5, 14, 0}},
         {}},
        {"OoPanModoki",
         sample_colours::kOoPanModoki,
         30.0f,
         20.0f,
         {{"asiL", 8, 0, 0}, {"asiR", -8, 0, 0}, {"kamu", 0, 10, 15}, {"body", 0, 10, 0}},
         {}},
        {"SnakeCrow",
         sample_colours::kSnakeCrow,
         24.0f,
         40.0f,
         {{"bod1", 0, 5, 0},
          {"bodyjnt2", 0, 10, 0},
          {"bodyjnt3", 0, 15, 0},
          {"bodyjnt4", 0, 20, 0},
          {"bodyjnt5", 0, 25, 0},
          {"bodyjnt6", 0, 30, 0},
          {"bodyjnt7", 0, 35, 0},
          {"bodyjnt8", 0, 38, 0},
          {"head", 0, 40, 4},
          {"kamujnt1", 0, 40, 8},
          {"kamujnt2", 0, 40, 10},
          {"kamujnt3", 0, 40, 12},
          {"kutijnt1", 0, 40, 12}},
         {}},
        {"SnakeWhole",
         sample_colours::kSnakeWhole,
         24.0f,
         40.0f,
         {{"bodyjnt4", 0, 20, 0},
          {"bodyjnt5", 0, 25, 0},
          {"bodyjnt6", 0, 30, 0},
          {"bodyjnt7", 0, 35, 0},
          {"bodyjnt8", 0, 38, 0},
          {"kutijnt1", 0, 40, 12},
          {"leg_joint1", 6, 8, 0},
          {"leg_joint2", -6, 8, 0},
          {"foot_joint1", 0, 0, 0}},
         {}},
        {"Damagumo",
         sample_colours::kDamagumo,
         40.0f,
         24.0f,
         legged_joints(40.0f, 24.0f),
         {{"damagumo_model.btk", MatAnim::TexMtx}, {"damagumo_model.brk", MatAnim::Colour}}},
        {"BigFoot",
         sample_colours::kBigFoot,
         40.0f,
         30.0f,
         legged_joints(40.0f, 30.0f),
         {{"ooashi_model.brk", MatAnim::Colour}}},
        {"Houdai",
         sample_colours::kHoudai,
         40.0f,
         30.0f,
         [] {
             std::vector<BoxJoint> joints = legged_joints(40.0f, 30.0f);
             // These follow the nineteen joints of the waist, bulbs and legs, giving twenty-four.
             // Their height of 30 is the box's top and has to follow it if the size changes.
             for (const BoxJoint& j : std::vector<BoxJoint>{{"gun", 0, 30, 10},
                                                            {"tamajnt", 0, 30, 20},
                                                            {"ef_01_loc", 0, 30, 0},
                                                            {"ef_02_loc", 5, 30, 0},
                                                            {"ef_03_loc", -5, 30, 0}})
                 joints.push_back(j);
             return joints;
         }(),
         {}},
        {"DangoMushi",
         sample_colours::kDangoMushi,
         40.0f,
         30.0f,
         {{"world_root", 0, 0, 0},
          {"bod0", 0, 10, 0},
          {"bod1", 0, 20, 0},
          {"stomach", 0, 15, 10},
          {"arm_R02", -15, 15, 10},
          {"hand_R", -15, 10, 15},
          {"haR0", -15, 10, 15}},
         {{"dangomushi.brk", MatAnim::Colour}}},
    };
    return looks;
}

// Ends in a slash so that a file name can be appended directly, as in
// "enemy/data/Demon/model.szs".
std::string data_folder(const char* name) { return std::string("enemy/data/") + name + "/"; }

// Short sight round its place, so that it keeps to itself unless the squad
// walks up to it.
std::string pool_parameters(const PoolLook& look) {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    // The first four values scale with the box: a width of 40 and a height of 24 give a gauge at
    // 32, both collisions at 20 and a level-of-detail radius of 40. The last three are the same
    // for every species.
    p.begin("EnemyParmsBase")
        .entry("fp27", 4, fixed(look.height + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(look.width / 2), "map collision")
        .entry("fp34", 4, fixed(look.width / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(look.width), "level-of-detail radius")
        .entry("fp09", 4, fixed(20), "territory")
        .entry("fp10", 4, fixed(10), "home range")
        .entry("fp12", 4, fixed(60), "sight")
        .end();
    // A second group of the same name, left empty after the filled one; the order of the three
    // groups is part of the text.
    p.begin("EnemyParmsBase").end();
    return p.str();
}

std::vector<uint8_t> mat_anim(MatAnim kind) {
    // Any kind other than TexMtx gets the still colour animation, so a new kind needs its own
    // branch here.
    return kind == MatAnim::TexMtx ? loopingTexMtxAnimation() : still_look();
}

} // namespace

std::vector<SampleDiscFile> sample_pool_files() {
    std::vector<SampleDiscFile> files;
    for (const PoolLook& look : pool_looks()) {
        RarcWriter w("model");
        // The name inside the archive is the same for every species; only the folder tells them
        // apart.
        w.root().file("enemy.bmd", jointed_box_model(look.colour, look.width, look.height, look.joints));
        files.push_back({data_folder(look.name) + "model.szs", compressed_archive(w)});
        files.push_back({data_folder(look.name) + "anim.szs", enemy_motion_archive()});
        for (const MatAnimFile& m : look.matAnims) files.push_back({data_folder(look.name) + m.file, mat_anim(m.kind)});
    }
    return files;
}

void add_pool_parameter_folders(RarcWriter::Dir& root) {
    // Adds to the caller's directory without finishing the archive, so other species' folders can
    // share it. The collision takes half the width and half the height, 20 and 12 for a box of 40
    // by 24.
    for (const PoolLook& look : pool_looks())
        root.dir(enemy_parameter_folder(look.name), enemy_folder_type(look.name))
            .file("enemyparm.txt", pool_parameters(look))
            .file("enemyanimmgr.txt", long_motion_list(kPoolMotions))
            .file("enemycoll.txt", enemy_body_collision(look.width / 2, look.height / 2));
}

std::vector<std::string> sample_pool_species() {
    std::vector<std::string> names;
    for (const PoolLook& look : pool_looks()) names.push_back(look.name);
    return names;
}

} // namespace zbtest
