#include "tests/support/sample_disc_plants.h"

#include <string>
#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/item_files.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

constexpr const char* kPlantFolder = "user/Tervane/objects/plants/";
constexpr const char* kCourseFolder = "user/Yovan/map/tutorial/";
constexpr const char* kFruitArchive = "fruit/arc.szs";
constexpr const char* kFruitModel = "fruit.bmd";
constexpr float kBerrySize = 6.0f;
constexpr float kStemWidth = 6.0f;
// The stem's joints from its foot to its top, each turned a quarter about z
// so that its x axis runs up the stem, along which the plant lays its
// berries' slots and its top sphere.
constexpr const char* kStemJoints[] = {"kuki_jnt1", "kuki_jnt2", "kuki_jnt3", "kuki_jnt4"};
constexpr int16_t kQuarterTurn = 0x4000;
// The plant's motions by index: three idle, two growths, the withered pose,
// three hits, the rest unused but for the revival (12).
constexpr int kMotions = 13;
constexpr const char* kStillMotion = "still.bck";
constexpr int16_t kMotionFrames = 30;
constexpr int kEndKey = 1000;
// The berries' colour choice of the generator entry: red only.
constexpr int kRedOnly = 0;

std::vector<uint8_t> stem_model() {
    ModelFileContents s =
        boxModel({sample_colours::kBerryStem[0], sample_colours::kBerryStem[1], sample_colours::kBerryStem[2], 255},
                 kStemWidth, sample_plants::kStemHeight);
    std::vector<BoxJoint> joints;
    const float step = sample_plants::kStemHeight / float(std::size(kStemJoints));
    for (size_t i = 0; i < std::size(kStemJoints); ++i) joints.push_back({kStemJoints[i], 0, step * float(i), 0});
    add_box_joints(s, joints);
    for (size_t j = 1; j < s.joints.size(); ++j) s.joints[j].rotation[2] = kQuarterTurn;
    return buildModelFile(s).bytes;
}

// Every motion is the same still one, its end keyed: the growths, the hits
// and the withering wait on it.
std::vector<ItemAnim> plant_motions() {
    return std::vector<ItemAnim>(kMotions, ItemAnim{kStillMotion, kMotionFrames, {{kMotionFrames - 1, kEndKey}}});
}

std::vector<uint8_t> plant_archive() {
    RarcWriter w("arc");
    w.root().file("model.bmd", stem_model());
    w.root().file(kStillMotion, itemKeyAnimation(kMotionFrames));
    return compressed_archive(w);
}

std::vector<uint8_t> plant_texts_archive() {
    RarcWriter w("texts");
    w.root().file("plantanimmgr.txt", itemAnimList(plant_motions()));
    return compressed_archive(w);
}

std::vector<uint8_t> fruit_archive() {
    RarcWriter w("arc");
    w.root().file(kFruitModel, box_model(sample_colours::kBerry, kBerrySize, kBerrySize));
    return compressed_archive(w);
}

// The plant's entry: its berries' colour choice.
GeneratorRecord plant_generator(float x, float z) {
    TextFileWriter fields;
    fields.num(kRedOnly).comment("fruit type");
    return item_generator("berry plant", "plnt", x, z, fields.str());
}

std::vector<uint8_t> generator_file(const std::vector<GeneratorRecord>& records) {
    const std::string text = generatorFileText("v0.1", records);
    return {text.begin(), text.end()};
}

} // namespace

std::vector<SampleDiscFile> sample_plant_files() {
    const std::string course(kCourseFolder);
    const std::string secondDay = course + "day/" + std::to_string(sample_plants::kPlantDay) + ".txt";
    return {
        {std::string(kPlantFolder) + "arc.szs", plant_archive()},
        {std::string(kPlantFolder) + "texts.szs", plant_texts_archive()},
        {std::string("user/Yovan/Pellet/us/") + kFruitArchive, fruit_archive()},
        {course + "plantsgen.txt", generator_file({})},
        {secondDay, generator_file({plant_generator(sample_plants::kAt[0], sample_plants::kAt[1])})},
    };
}

std::string sample_fruit_configs() {
    PelletConfigBlock b("fruit");
    b.set("archive", kFruitArchive).set("bmd", kFruitModel);
    b.set("radius", kBerrySize / 2).set("p_radius", kBerrySize / 2 + 2).set("height", kBerrySize);
    b.set("min", 1).set("max", 2).set("zibbicountmin", 1).set("zibbicountmax", 2);
    return pelletConfigText({b});
}

std::string sample_plant_parms() {
    ParamTextWriter p;
    p.begin("Plant::Parms")
        .entry("p000", 4, fixed(sample_plants::kGrowSeconds), "small to medium")
        .entry("p001", 4, fixed(sample_plants::kGrowSeconds), "medium to large")
        .entry("p003", 4, fixed(sample_plants::kGrowSeconds), "until the berries come")
        .end();
    p.begin("parms").end();
    return p.str();
}

} // namespace zbtest
