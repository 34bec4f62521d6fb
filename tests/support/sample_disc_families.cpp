#include "tests/support/sample_disc_families.h"

#include <iterator>
#include <string>
#include <vector>

#include "tests/support/anm_file_writer.h"
#include "tests/support/collpart_file_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_umi_mushi.h"
#include "tests/support/timg_writer.h"

namespace zbtest {

namespace {

// One family: its shared model's folder and size, the material its kinds
// rewrite, its proper parameter group and its motions by index.
struct FamilyLook {
    const char* folder; // below enemy/data/, and its parameter folder for the shared files
    const char* parmFolder;
    const char* material;
    const char* textureName;
    const char* properGroup;
    // Childless joints below the root the family's code asks for: where a
    // stream starts, where a held treasure sits; by name, height and depth
    // as shares of the box's height and width.
    struct JointAt {
        const char* name;
        float up, forward;
    };
    std::vector<JointAt> joints;
    float width, height;
    std::vector<const char*> motions;
    int deadMotion;
    // A family of one kind drawn in its own colour, with no texture of its
    // kinds over it.
    const sample_colours::Rgb* flat = nullptr;
};

const FamilyLook kZudarurLook = {"FireZudarur",
                                 "zudarur",
                                 "mat_body",
                                 "zudarur_red_s3tc",
                                 "ZudarurBaseParms",
                                 {{"zudarur", 1.0f, 0.0f}, {"center", 0.5f, 0.0f}},
                                 20.0f,
                                 14.0f,
                                 {"wait", "move", "turn", "flick", "take", "itemwait", "itemmove", "itemturn",
                                  "itemflick", "itemdrop", "dead", "carcass"},
                                 10};
const FamilyLook kTankLook = {"Tank",
                              "tank",
                              "mat_dokkuri_main",
                              "fire_butadokkuri_main_s3tc",
                              "TankParms",
                              {{"hoppe", 0.5f, 0.5f}},
                              32.0f,
                              24.0f,
                              {"dead", "move", "flick", "attack", "turn", "wait", "carcass"},
                              0};
// The beetles' shared model; the Wealthy borrows all but its texture and
// parameters from the beetle's folders.
const FamilyLook kKoganeLook = {
    "Kogane", "kogane", "karada", "oogane_s3tc", "KoganeParms", {}, 16.0f, 10.0f, {"move", "wait", "press"}, 0};
// The Deredes' shared model: the body material its colours rewrite, the jaw
// and the five bite joints at the front, the feet, the head and the body;
// the motions by the index its states start them with.
const FamilyLook kDeredeLook = {"Derede",
                                "derede",
                                "osiri_1_2",
                                "moyou_565",
                                "DeredeParms",
                                {{"ago", 0.3f, 0.5f},
                                 {"kamu1", 0.3f, 0.5f},
                                 {"kamu2", 0.4f, 0.5f},
                                 {"kamu3", 0.5f, 0.5f},
                                 {"kamu4", 0.4f, 0.4f},
                                 {"kamu5", 0.3f, 0.4f},
                                 {"asiL", 0.0f, 0.2f},
                                 {"asiR", 0.0f, -0.2f},
                                 {"head", 1.0f, 0.3f},
                                 {"body", 0.5f, 0.0f}},
                                40.0f,
                                30.0f,
                                {"attack", "dead", "flick", "walk", "sleep", "carcass", "lie", "turn", "miss"},
                                1};
// The small Deredes' shared model: one mouth joint at the front.
const FamilyLook kKoderedeLook = {"Koderede",
                                  "koderede",
                                  "lambert4",
                                  "koderede_body_s3tc",
                                  "EnemyParmsBase",
                                  {{"ago", 0.3f, 0.5f}, {"kamu", 0.4f, 0.5f}},
                                  16.0f,
                                  12.0f,
                                  {"attack", "dead", "flick", "walk", "press", "carcass", "wait", "turn", "miss"},
                                  1};
// The catfish: its own model in its own folder, on the small Deredes'
// motions, its jaw at the waist and two mouths.
const FamilyLook kCatfishLook = {"Catfish",
                                 "catfish",
                                 "mat_body",
                                 "",
                                 "EnemyParmsBase",
                                 {{"kosi", 0.3f, 0.0f}, {"kamu1", 0.4f, 0.5f}, {"kamu2", 0.4f, 0.4f}},
                                 20.0f,
                                 10.0f,
                                 kKoderedeLook.motions,
                                 1,
                                 &sample_colours::kCatfish};

// The beetles' shared model: its three own-list materials, the body's
// texture the kinds rewrite.
const FamilyLook kKabutoLook = {"Kabuto",
                                "kabuto",
                                "mat_babykabuto_body",
                                "babykabuto_green_s3tc",
                                "EnemyParmsBase",
                                {{"mouth", 0.5f, 0.5f},
                                 {"head", 0.8f, 0.4f},
                                 {"center", 0.5f, 0.0f},
                                 {"lhand2", 0.3f, 0.4f},
                                 {"rhand2", 0.3f, 0.4f},
                                 {"lleg", 0.0f, -0.2f},
                                 {"rleg", 0.0f, -0.2f}},
                                16.0f,
                                12.0f,
                                {"dead", "move", "wait", "turn", "attack", "flick", "fixappear", "fixattack",
                                 "fixflick", "fixhide", "fixstay", "fixturn", "fixwait"},
                                0};

// One kind: its enemy type, its data folder (where its texture lies), the
// texture's file name as its manager loads it, its colour and its place.
struct KindLook {
    const FamilyLook* family;
    const char* name; // the enemy info table's name: its data and parameter folders
    int type;
    const char* texture;
    sample_colours::Rgb colour;
    const float* at;
    float face;
};

const KindLook kKinds[] = {
    {&kZudarurLook, "FireZudarur", 59, "zudarur_red_s3tc.bti", sample_colours::kFireZudarur,
     sample_families::kFireZudarurAt, 90},
    {&kZudarurLook, "ElecZudarur", 62, "zudarur_yellow_s3tc.bti", sample_colours::kElecZudarur,
     sample_families::kElecZudarurAt, 90},
    {&kTankLook, "Tank", 24, "fire_butadokkuri_main_s3tc.bti", sample_colours::kFtank, sample_families::kFtankAt, 90},
    {&kTankLook, "Wtank", 25, "mizu_butadokkuri_main_s3tc.bti", sample_colours::kWtank, sample_families::kWtankAt, 90},
    {&kZudarurLook, "BombZudarur", 93, "zudarur_bomb_s3tc.bti", sample_colours::kBombZudarur,
     sample_families::kBombZudarurAt, 0},
    {&kDeredeLook, "Derede", 2, "moyou_565.1.bti", sample_colours::kDerede, sample_families::kDeredeAt, 90},
    {&kKoderedeLook, "Koderede", 1, "koderede_body_s3tc.1.bti", sample_colours::kKoderede, sample_families::kKoderedeAt,
     0},
    {&kDeredeLook, "BlueDerede", 42, "moyou_565.3.bti", sample_colours::kBlueDerede, sample_families::kBlueDeredeAt,
     180},
    {&kDeredeLook, "YellowDerede", 43, "moyou_565.2.bti", sample_colours::kYellowDerede,
     sample_families::kYellowDeredeAt, 180},
    {&kKoderedeLook, "BlueKoderede", 44, "koderede_body_s3tc.3.bti", sample_colours::kBlueKoderede,
     sample_families::kBlueKoderedeAt, 180},
    {&kKoderedeLook, "YellowKoderede", 45, "koderede_body_s3tc.2.bti", sample_colours::kYellowKoderede,
     sample_families::kYellowKoderedeAt, 180},
};
// The red Derede's mouth, which its manager loads beside its body.
struct ExtraTexture {
    const char* name;
    const char* texture;
    sample_colours::Rgb colour;
};
const ExtraTexture kExtraTextures[] = {{"Derede", "swallow_565.1.bti", sample_colours::kDeredeMouth},
                                       {"BlueDerede", "swallow_565.3.bti", sample_colours::kDeredeMouth},
                                       {"YellowDerede", "swallow_565.2.bti", sample_colours::kDeredeMouth}};

// The kinds the cave's floors place (the cave's own lists put them, not the
// course's generators).
const KindLook kCaveKinds[] = {
    {&kKoganeLook, "Wealthy", 10, "oogane_s3tc.bti", sample_colours::kWealthy, nullptr, 0},
};
// The kinds only the randomizer's creature shuffle brings (no course or
// cave places them): a texture each over the family's files, the beetle
// with no texture of its own wearing the green one's.
const KindLook kPoolKinds[] = {
    {&kKoganeLook, "Kogane", 9, "kogane_s3tc.bti", sample_colours::kKogane, nullptr, 0},
    {&kKoganeLook, "Fart", 11, "babakogane_s3tc.bti", sample_colours::kFart, nullptr, 0},
    {&kZudarurLook, "WaterZudarur", 60, "zudarur_blue_s3tc.bti", sample_colours::kWaterZudarur, nullptr, 0},
    {&kZudarurLook, "GasZudarur", 61, "zudarur_purple_s3tc.bti", sample_colours::kGasZudarur, nullptr, 0},
    {&kKabutoLook, "Kabuto", 75, "babykabuto_green_s3tc.bti", sample_colours::kKabuto, nullptr, 0},
    {&kKabutoLook, "Rkabuto", 95, "babykabuto_red_s3tc.bti", sample_colours::kRkabuto, nullptr, 0},
    {&kKabutoLook, "Fkabuto", 96, nullptr, sample_colours::kKabuto, nullptr, 0},
};
const FamilyLook* const kFamilyLooks[] = {&kZudarurLook,  &kTankLook,    &kKoganeLook, &kDeredeLook,
                                          &kKoderedeLook, &kCatfishLook, &kKabutoLook};
constexpr int kCatfishType = 26;
// The Derede families' idle motions loop (sleep, walk, lying down, turn; the
// small one's walk, wait and turn).
const std::vector<int>* loopingMotions(const FamilyLook* look) {
    static const std::vector<int> derede = {3, 4, 6, 7};
    static const std::vector<int> koderede = {3, 6, 7};
    if (look == &kDeredeLook) return &derede;
    if (look == &kKoderedeLook || look == &kCatfishLook) return &koderede;
    return nullptr;
}

// The families whose first kind's parameters lie in the shared folder.
bool parametersInSharedFolder(const FamilyLook* look) {
    return look == &kTankLook || look == &kDeredeLook || look == &kKoderedeLook || look == &kCatfishLook ||
           look == &kKoganeLook || look == &kKabutoLook;
}

std::string data_folder(const char* name) { return std::string("enemy/data/") + name + "/"; }

// The single species on the families' walk: each a box of its own colour
// on the disc's plain motions, with its parameters.
struct SingleLook {
    const char* name; // the enemy info table's name: its data and parameter folders
    int type;
    sample_colours::Rgb colour;
    float width, height;
    std::vector<const char*> motions;
};

const SingleLook kElecBugLook = {
    "ElecBug", 28,    sample_colours::kElecBug,
    16.0f,     10.0f, {"dead", "move", "wait", "charge", "discharge", "reverse", "return", "carcass"}};
// The rock's collision reaches well round the spot it falls on, over the
// captain and the Zibbis beside him.
const SingleLook kRockLook = {"Rock", 19, sample_colours::kRock, 30.0f, 30.0f, {"dead", "wait"}};
constexpr float kRockReach = 40.0f;
// The Pom's files are the species' ("Pom"); the disc places a blue one.
const SingleLook kPomLook = {"Pom", 3,     sample_colours::kBluePom,
                             24.0f, 16.0f, {"wait", "dead", "open", "close", "shot", "swing"}};
constexpr int kPomDeadMotion = 1;
constexpr float kPomSlotRadius = 10.0f;
const SingleLook kBabyLook = {"Baby", 31,   sample_colours::kBaby,
                              12.0f,  8.0f, {"dead", "press", "move", "attack", "attack_empty", "born"}};
const SingleLook kQurioneLook = {"Qurione", 16,    sample_colours::kQurione,
                                 14.0f,     14.0f, {"move", "drop", "dead", "appear", "disappear"}};
const SingleLook kTadpoleLook = {"Tadpole", 27,   sample_colours::kTadpole,
                                 10.0f,     6.0f, {"dead", "wait", "move", "amaze", "escape", "leap"}};
// The leaping frog on the frog's motions, each a second long: the jump
// leaves the ground at its key 2, the landing squashes at its end.
const SingleLook kMaroFrogLook = {
    "MaroFrog",
    18,
    sample_colours::kMaroFrog,
    24.0f,
    12.0f,
    {sample_creatures::kFrogMotions, sample_creatures::kFrogMotions + std::size(sample_creatures::kFrogMotions)}};
const SingleLook* const kSingleLooks[] = {&kElecBugLook, &kRockLook,    &kPomLook,     &kBabyLook,
                                          &kQurioneLook, &kTadpoleLook, &kMaroFrogLook};
// The kinds the young and the bomb bug bring along (the young's nest, the
// bug's bomb), whose models the enemy managers load with theirs; the
// Qurione's egg is the egg of sample_disc_swarms.
struct BroughtAlong {
    const char* name;
    sample_colours::Rgb colour;
};
const BroughtAlong kBroughtAlong[] = {{"Bomb", sample_colours::kBomb}};

// The balloon blowers: a box in the air of its own colour whose mouth,
// chest and head joints the species asks for, on the motions by index
// (the Mar has no laugh), with the material animations its manager binds.
struct BalloonLook {
    const char* name; // the enemy info table's name: its data and parameter folders
    int type;
    sample_colours::Rgb colour;
    const float* at;
    const char* animStem; // its material animations' file name before ".btk" and ".brk"
    int motionCount;
};
const char* const kBalloonMotions[] = {"dead", "deadground", "flyflick", "groundflick", "ground", "wait",
                                       "land", "takeoff",    "fall",     "attack",      "laugh"};
const BalloonLook kBalloons[] = {
    {"Hanachirashi", 55, sample_colours::kHanachirashi, sample_families::kHanachirashiAt, "hanachirashi_model", 11},
    {"Mar", 29, sample_colours::kMar, sample_families::kMarAt, "fuusen_model", 10},
};
constexpr float kBalloonWidth = 24.0f;
constexpr float kBalloonHeight = 24.0f;
// The wind's reach: longer than the hover's drop to the ground.
constexpr float kBalloonHitRange = 150.0f;

// The box with three childless joints below its root: the mouth at the
// middle of its front, the chest at its middle, the head on top.
std::vector<uint8_t> balloon_model(sample_colours::Rgb c) {
    ModelFileContents s = boxModel({c[0], c[1], c[2], 255}, kBalloonWidth, kBalloonHeight);
    s.materials.names = {"mat1"};
    add_box_joints(s, {{"hana3", 0, kBalloonHeight / 2, kBalloonWidth / 2},
                       {"mune", 0, kBalloonHeight / 2, 0},
                       {"head", 0, kBalloonHeight, 0}});
    return buildModelFile(s).bytes;
}

// It sees kBalloonSight ahead and blows kBalloonHitRange far.
std::string balloon_parameters(const BalloonLook& look) {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp27", 4, fixed(kBalloonHeight + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(kBalloonWidth / 2), "map collision")
        .entry("fp34", 4, fixed(kBalloonWidth / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(kBalloonWidth), "level-of-detail radius")
        .entry("fp12", 4, fixed(sample_families::kBalloonSight), "sight")
        .entry("fp22", 4, fixed(kBalloonHitRange), "wind reach")
        .end();
    p.begin(std::string(look.name) + "Parms").entry("fp01", 4, fixed(sample_families::kBalloonHover), "hover").end();
    return p.str();
}

// A kind's texture file: 4 x 4 RGB565 of one colour, in the console's 4 x 4
// tile (16 big-endian texels), its image right behind the header.
std::vector<uint8_t> kind_texture(sample_colours::Rgb c) {
    const uint16_t texel = uint16_t((c[0] >> 3) << 11 | (c[1] >> 2) << 5 | (c[2] >> 3));
    std::vector<uint8_t> image;
    for (int i = 0; i < 16; ++i) {
        image.push_back(uint8_t(texel >> 8));
        image.push_back(uint8_t(texel));
    }
    TimgFields f;
    f.format = 4; // RGB565
    return write_timg(f, image);
}

// The family's box with its joints: a family that breathes a stream has
// its mouth at the middle of the box's front (+z), the treasure bugs the
// joint on their back where a treasure sits and their centre.
ModelFileContents family_model(const FamilyLook& look) {
    ModelFileContents s =
        look.flat ? boxModel({(*look.flat)[0], (*look.flat)[1], (*look.flat)[2], 255}, look.width, look.height)
                  : texturedBoxModel(look.material, look.textureName, look.width, look.height);
    if (look.joints.empty()) return s;
    std::vector<BoxJoint> joints;
    for (const FamilyLook::JointAt& at : look.joints)
        joints.push_back({at.name, 0.0f, look.height * at.up, look.width * at.forward});
    add_box_joints(s, joints);
    return s;
}

std::vector<uint8_t> family_model_archive(const FamilyLook& look) {
    RarcWriter w("model");
    w.root().file("enemy.bmd", buildModelFile(family_model(look)).bytes);
    return compressed_archive(w);
}

// A kind that sees what comes within kSight of it, all round, and keeps
// its collision spheres to its box.
std::string kind_parameters(const FamilyLook& look) {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp27", 4, fixed(look.height + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(look.width / 2), "map collision")
        .entry("fp34", 4, fixed(look.width / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(look.width), "level-of-detail radius")
        .entry("fp12", 4, fixed(sample_families::kSight), "sight")
        .entry("fp13", 4, fixed(180), "view angle");
    // The Derede's bite barely hurts the captain it reaches; the small
    // Derede dies of a Zibbi's first blows.
    if (&look == &kDeredeLook) p.entry("fp24", 4, fixed(1), "attack power");
    if (&look == &kKoderedeLook) p.entry("fp00", 4, fixed(sample_families::kKoderedeLife), "life");
    p.end();
    p.begin(look.properGroup);
    if (&look == &kDeredeLook) p.entry("fp03", 4, fixed(sample_families::kBlueWakeRange), "wake range");
    p.end();
    return p.str();
}

const char* proper_group(const SingleLook& look) {
    if (&look == &kPomLook) return "PomParms";
    if (&look == &kBabyLook) return "BabyParms";
    if (&look == &kQurioneLook) return "QurioneParms";
    if (&look == &kTadpoleLook) return "TadpoleParms";
    if (&look == &kMaroFrogLook) return "FrogParms";
    return "ElecBugParms";
}

// The beetles keep to a small ring round their place; the rock sees
// kRockSight round it, comes into view 120 above the spot within half a
// second and falls slowly (150 a second), so that its collision overlaps
// the squad for several frames, and presses with the least damage.
std::string single_parameters(const SingleLook& look) {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    if (&look == &kRockLook) {
        p.begin("EnemyParmsBase")
            .entry("fp01", 4, fixed(look.width / 2), "map collision")
            .entry("fp33", 4, fixed(kRockReach), "cell radius")
            .entry("fp34", 4, fixed(kRockReach), "Zibbi collision")
            .entry("fp12", 4, fixed(sample_families::kRockSight), "sight")
            .entry("fp14", 4, fixed(150), "fall speed")
            .entry("fp26", 4, fixed(120), "start height")
            .entry("fp15", 4, fixed(2), "growth")
            .entry("fp24", 4, fixed(1), "press damage")
            .end();
        p.begin("RockParms").end();
        return p.str();
    }
    if (&look == &kMaroFrogLook) {
        const std::string sight = fixed(sample_families::kMaroFrogSight);
        p.begin("EnemyParmsBase")
            .entry("fp27", 4, fixed(look.height + 8.0f), "life gauge height")
            .entry("fp01", 4, fixed(look.width / 2), "map collision")
            .entry("fp34", 4, fixed(look.width / 2), "Zibbi collision")
            .entry("fp32", 4, fixed(look.width), "level-of-detail radius")
            .entry("fp12", 4, sight, "sight")
            .entry("fp13", 4, fixed(180), "sight angle")
            .entry("fp14", 4, sight, "search")
            .entry("fp20", 4, sight, "attack range")
            .entry("fp21", 4, fixed(180), "attack angle")
            .end();
        p.begin(proper_group(look)).end();
        return p.str();
    }
    p.begin("EnemyParmsBase")
        .entry("fp27", 4, fixed(look.height + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(look.width / 2), "map collision")
        .entry("fp34", 4, fixed(look.width / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(look.width), "level-of-detail radius")
        .entry("fp09", 4, fixed(12), "territory")
        .entry("fp10", 4, fixed(4), "home range")
        .end();
    p.begin(proper_group(look)).end();
    return p.str();
}

// The Pom's box: its one material, the petals' "hanabira1_v", shows its
// TEV colour register 0 (black in the file; two stages, so that the block
// carries the registers), which the flower paints in its petal colour; its
// one joint is the mouth's "jnt_center".
std::vector<uint8_t> pom_model() {
    ModelFileContents s = boxModel({0, 0, 0, 255}, kPomLook.width, kPomLook.height);
    giveTevColourRegisters(s, 0);
    MaterialTables& t = s.materials;
    t.names = {"hanabira1_v"};
    t.tevStages[0][3] = 2; // colour: 0 + 0 * (0 - 0) + register 0
    t.tevColors = {{0, 0, 0, 255}};
    s.jointNames = {"jnt_center"};
    return buildModelFile(s).bytes;
}

std::vector<uint8_t> single_model_archive(const SingleLook& look) {
    RarcWriter w("model");
    w.root().file("enemy.bmd", &look == &kPomLook ? pom_model() : box_model(look.colour, look.width, look.height));
    return compressed_archive(w);
}

// The Pom's one sphere round its bud, tagged as the part a Zibbi thrown
// onto it is swallowed through.
std::string pom_collision() {
    CollPartRecord slot;
    slot.tag = "slot";
    slot.special = "____";
    slot.radius = kPomSlotRadius;
    slot.offset[1] = kPomLook.height / 2;
    slot.joint = 0;
    return collPartFile(slot);
}

// The rock's record with its own settings (which the rock itself takes
// from its parameters instead).
GeneratorRecord rock_generator() {
    GeneratorRecord g =
        enemy_generator("rock", kRockLook.type, sample_families::kRockAt[0], sample_families::kRockAt[1], 0);
    TextFileWriter settings;
    settings.id("0000").comment("species data version");
    settings.real(100).comment("velocity");
    settings.real(500).comment("offset");
    settings.real(0.4f).comment("scale");
    g.params = g.params.substr(0, g.params.find("????")) + settings.str();
    return g;
}

// The Qurione's record: it flies 100 out and slides 30 aside.
GeneratorRecord qurione_generator() {
    GeneratorRecord g = enemy_generator("qurione", kQurioneLook.type, sample_families::kQurioneAt[0],
                                        sample_families::kQurioneAt[1], 90);
    TextFileWriter settings;
    settings.id("0000").comment("species data version");
    settings.real(100).comment("fly");
    settings.real(30).comment("slide");
    g.params = g.params.substr(0, g.params.find("????")) + settings.str();
    return g;
}

} // namespace

std::vector<SampleDiscFile> sample_family_files() {
    std::vector<SampleDiscFile> files;
    for (const FamilyLook* look : kFamilyLooks) {
        files.push_back({data_folder(look->folder) + "model.szs", family_model_archive(*look)});
        files.push_back({data_folder(look->folder) + "anim.szs",
                         loopingMotions(look) ? enemy_looping_motion_archive() : enemy_motion_archive()});
    }
    for (const KindLook& kind : kKinds)
        files.push_back({data_folder(kind.name) + kind.texture, kind_texture(kind.colour)});
    for (const KindLook& kind : kCaveKinds)
        files.push_back({data_folder(kind.name) + kind.texture, kind_texture(kind.colour)});
    for (const KindLook& kind : kPoolKinds)
        if (kind.texture) files.push_back({data_folder(kind.name) + kind.texture, kind_texture(kind.colour)});
    for (const ExtraTexture& extra : kExtraTextures)
        files.push_back({data_folder(extra.name) + extra.texture, kind_texture(extra.colour)});
    for (const SingleLook* look : kSingleLooks) {
        files.push_back({data_folder(look->name) + "model.szs", single_model_archive(*look)});
        files.push_back({data_folder(look->name) + "anim.szs", enemy_motion_archive()});
    }
    for (const BalloonLook& look : kBalloons) {
        RarcWriter w("model");
        w.root().file("enemy.bmd", balloon_model(look.colour));
        files.push_back({data_folder(look.name) + "model.szs", compressed_archive(w)});
        files.push_back({data_folder(look.name) + "anim.szs", enemy_motion_archive()});
        files.push_back({data_folder(look.name) + look.animStem + ".btk", loopingTexMtxAnimation()});
        files.push_back({data_folder(look.name) + look.animStem + ".brk", still_look()});
    }
    for (const BroughtAlong& along : kBroughtAlong) {
        RarcWriter w("model");
        // The bomb's fuse light rides on its core.
        w.root().file("enemy.bmd", jointed_box_model(along.colour, 8.0f, 8.0f, {{"core1", 0.0f, 4.0f, 0.0f}}));
        files.push_back({data_folder(along.name) + "model.szs", compressed_archive(w)});
        files.push_back({data_folder(along.name) + "anim.szs", enemy_motion_archive()});
    }
    return files;
}

namespace {

// The bomb rock the bomb bug and the BombSarai carry: its frozen fuse and
// its blast; a lit bomb burns for a second, and its blast reaches a bomb
// 40 away.
std::string bomb_parameters() {
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp00", 4, fixed(1), "fuse time")
        .entry("fp01", 4, fixed(4), "map collision")
        .entry("fp34", 4, fixed(4), "Zibbi collision")
        .entry("fp32", 4, fixed(8), "level-of-detail radius")
        .entry("fp22", 4, fixed(sample_families::kBombBlast), "blast radius")
        .entry("fp24", 4, fixed(1), "blast damage")
        .end();
    p.begin("EnemyParmsBase").end();
    return p.str();
}

void add_bomb_parameter_folder(RarcWriter::Dir& root) {
    root.dir("bomb", enemy_folder_type("Bomb"))
        .file("enemyparm.txt", bomb_parameters())
        .file("enemyanimmgr.txt", enemy_motion_list({"wait", "bomb"}, 1, MotionEnds::Every))
        .file("enemycoll.txt", enemy_body_collision(4.0f, 4.0f));
}

} // namespace

void add_family_parameter_folders(RarcWriter::Dir& root) {
    for (const FamilyLook* look : kFamilyLooks) {
        RarcWriter::Dir& shared = root.dir(look->parmFolder, enemy_folder_type(look->parmFolder));
        const std::vector<int>* looping = loopingMotions(look);
        shared
            .file("enemyanimmgr.txt", looping ? enemy_looping_motion_list(look->motions, *looping)
                                              : enemy_motion_list(look->motions, look->deadMotion, MotionEnds::Every))
            .file("enemycoll.txt", enemy_body_collision(look->width / 2, look->height / 2));
        // The fire tank's and the red Deredes' own parameters lie in the
        // shared folder too.
        if (parametersInSharedFolder(look)) shared.file("enemyparm.txt", kind_parameters(*look));
    }
    for (const KindLook& kind : kKinds) {
        if (enemy_parameter_folder(kind.name) == kind.family->parmFolder) continue;
        root.dir(enemy_parameter_folder(kind.name), enemy_folder_type(kind.name))
            .file("enemyparm.txt", kind_parameters(*kind.family));
    }
    for (const KindLook& kind : kCaveKinds)
        root.dir(enemy_parameter_folder(kind.name), enemy_folder_type(kind.name))
            .file("enemyparm.txt", kind_parameters(*kind.family));
    for (const KindLook& kind : kPoolKinds) {
        if (enemy_parameter_folder(kind.name) == kind.family->parmFolder) continue;
        root.dir(enemy_parameter_folder(kind.name), enemy_folder_type(kind.name))
            .file("enemyparm.txt", kind_parameters(*kind.family));
    }
    for (const BalloonLook& look : kBalloons) {
        const std::vector<const char*> motions(kBalloonMotions, kBalloonMotions + look.motionCount);
        root.dir(enemy_parameter_folder(look.name), enemy_folder_type(look.name))
            .file("enemyparm.txt", balloon_parameters(look))
            .file("enemyanimmgr.txt", enemy_motion_list(motions, 0, MotionEnds::Every))
            .file("enemycoll.txt", enemy_body_collision(kBalloonWidth / 2, kBalloonHeight / 2));
    }
    for (const SingleLook* look : kSingleLooks) {
        const float reach = look == &kRockLook ? kRockReach : look->width / 2;
        const bool pom = look == &kPomLook;
        root.dir(enemy_parameter_folder(look->name), enemy_folder_type(look->name))
            .file("enemyparm.txt", single_parameters(*look))
            .file("enemyanimmgr.txt", enemy_motion_list(look->motions, pom ? kPomDeadMotion : 0, MotionEnds::Every))
            .file("enemycoll.txt", pom ? pom_collision() : enemy_body_collision(reach, look->height / 2));
    }
    add_bomb_parameter_folder(root);
}

std::vector<GeneratorRecord> sample_family_generators() {
    std::vector<GeneratorRecord> records;
    for (const KindLook& kind : kKinds)
        records.push_back(
            enemy_generator(enemy_parameter_folder(kind.name), kind.type, kind.at[0], kind.at[1], kind.face));
    for (const float* at : sample_families::kElecBugsAt)
        records.push_back(enemy_generator("elecbug", kElecBugLook.type, at[0], at[1], 90));
    records.push_back(rock_generator());
    records.push_back(
        enemy_generator("bluepom", kPomLook.type, sample_families::kBluePomAt[0], sample_families::kBluePomAt[1], 0));
    records.push_back(
        enemy_generator("baby", kBabyLook.type, sample_families::kBabyAt[0], sample_families::kBabyAt[1], 0));
    records.push_back(qurione_generator());
    for (const BalloonLook& look : kBalloons)
        records.push_back(enemy_generator(enemy_parameter_folder(look.name), look.type, look.at[0], look.at[1], 0));
    records.push_back(enemy_generator("tadpole", kTadpoleLook.type, sample_families::kTadpoleAt[0],
                                      sample_families::kTadpoleAt[1], 0));
    records.push_back(enemy_generator("marofrog", kMaroFrogLook.type, sample_families::kMaroFrogAt[0],
                                      sample_families::kMaroFrogAt[1], 0));
    records.push_back(enemy_generator("umimushi", 71, sample_umi_mushi::kAt[0], sample_umi_mushi::kAt[1], 0));
    records.push_back(
        enemy_generator("catfish", kCatfishType, sample_families::kCatfishAt[0], sample_families::kCatfishAt[1], 180));
    return records;
}

} // namespace zbtest
