#include "tests/support/sample_disc_pellets.h"

#include <cstdio>
#include <string_view>

#include "tests/support/anim_list_writer.h"
#include "tests/support/anm_file_writer.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/pellet_config_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/route_file_writer.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_plants.h"
#include "tests/support/sample_disc_work_items_b.h"

namespace zbtest {

namespace {

// The pellet folder of the disc's language ("pelletMultiLang" at its
// default, English).
constexpr std::string_view kPelletFolder = "user/Yovan/Pellet/us/";
constexpr std::string_view kNumberArchive = "number/arc.szs";
constexpr std::string_view kTreasureArchive = "zudarur/arc.szs";
constexpr const char* kTreasureModel = "sample_cup.bmd";
constexpr float kTreasureSize = 12.0f;
// The treasure kind's manager id among the pellet kinds.
constexpr int kTreasureMgrId = 3;
// The ship's entry type among the onion entries.
constexpr int kShipEntryType = 4;

// One config a value: its model, its carriers (the value at least, twice
// that at most) and the sprouts it gives an Onion.
struct NumberPellet {
    int value;
    const char* name;
    const char* model;
    float size;
};
constexpr NumberPellet kNumbers[] = {
    {1, "number1", "number1.bmd", 6.0f},
    {5, "number5", "number5.bmd", 10.0f},
    {10, "number10", "number10.bmd", 14.0f},
    {20, "number20", "number20.bmd", 20.0f},
};

// The ship's pod animation: it opens at its first key, holds what it took
// in at its second and is closed at its end.
constexpr const char* kShipPodAnim = "ufo_pod.bck";
constexpr int16_t kShipPodFrames = 40;
constexpr int kPodOpenKey = 10, kPodHoldKey = 25;

// The ship's body: the box on its root, and the three propellers' joints
// below it (the last also the pod's), which the ship looks up by name.
constexpr uint16_t kShipJoints = 4;
std::vector<uint8_t> ship_model() {
    ModelFileContents s =
        boxModel({sample_colours::kShip[0], sample_colours::kShip[1], sample_colours::kShip[2], 255}, 30.0f, 12.0f);
    s.joints.assign(kShipJoints, ModelJoint{});
    s.hierarchy = {{0x10, 0}, {1, 0}, {0x11, 0}, {1, 0}, {0x12, 0}, {2, 0}};
    for (uint16_t i = 1; i < kShipJoints; i++) s.hierarchy.push_back({0x10, i});
    s.hierarchy.push_back({2, 0});
    for (uint16_t i = 1; i < kShipJoints; i++) s.drawMatrices.push_back({0, i});
    s.jointNames = {"root", "pmotion1", "pmotion2", "pmotion3"};
    return buildModelFile(s).bytes;
}

// A still animation of every joint of the ship, `frames` long.
std::vector<uint8_t> ship_animation(int16_t frames) {
    AnkBlock b;
    b.frames = frames;
    b.joints = kShipJoints;
    b.table = std::vector<AnmTrack>(9 * kShipJoints, AnmTrack{0, 0, 0});
    b.scales = {1.0f};
    b.rotations = {0};
    b.translations = {0.0f};
    return anmFile("bck1", {b.bytes()});
}

// The ship: its model, its two looks, which the onion manager requires, and
// its pod animation.
std::vector<uint8_t> ship_archive() {
    RarcWriter w("arc");
    w.root().file("ufo.bmd", ship_model());
    for (const char* look : {"ufo.brk", "ufo_2.brk"}) w.root().file(look, still_look());
    w.root().file(kShipPodAnim, ship_animation(kShipPodFrames));
    return compressed_archive(w);
}

// The ship's animation list: the pod's animation with its three keys, then
// one for each of the three propellers (the pod's, looped).
std::vector<uint8_t> ship_texts_archive() {
    RarcWriter w("texts");
    std::vector<AnimListEntry> list = {
        {"anim", kShipPodAnim, {{kPodOpenKey, 0}, {kPodHoldKey, 1}, {kShipPodFrames - 1, 1000}}}};
    for (int propeller = 0; propeller < 3; ++propeller)
        list.push_back({"anim", kShipPodAnim, {{0, 0}, {kShipPodFrames - 1, 1}}});
    w.root().file("animmgr.txt", animListText(list));
    return compressed_archive(w);
}

std::vector<uint8_t> number_archive() {
    RarcWriter w("arc");
    for (const NumberPellet& n : kNumbers)
        w.root().file(n.model, box_model(sample_colours::kNumberPellet, n.size, n.size));
    return compressed_archive(w);
}

// A treasure's fields: its look, its size and the sample's carriers and
// value.
PelletConfigBlock& treasure_config(PelletConfigBlock& b, const SampleTreasureLook& look) {
    b.set("archive", look.archive).set("bmd", look.model);
    b.set("radius", kTreasureSize / 2).set("p_radius", kTreasureSize / 2 + 2).set("height", kTreasureSize);
    b.set("min", sample_treasure::kCarriers).set("max", 4).set("zibbicountmin", 2).set("zibbicountmax", 4);
    b.set("money", sample_treasure::kMoney);
    if (look.unique) b.set("unique", "yes");
    return b;
}

std::vector<uint8_t> treasure_archive() {
    RarcWriter w("arc");
    w.root().file(kTreasureModel, box_model(sample_colours::kTreasure, kTreasureSize, kTreasureSize));
    return compressed_archive(w);
}

std::vector<uint8_t> course_route() {
    const std::string text = routeFile(sample_course_route());
    return {text.begin(), text.end()};
}

} // namespace

std::vector<RouteRecord> sample_course_route() {
    return {
        {0, {1}, sample_ship::kAt[0], 0.0f, 100.0f, kSampleRouteWidth},
        {1, {0, 2}, 40.0f, 0.0f, 95.0f, kSampleRouteWidth},
        {2, {1}, 0.0f, 0.0f, 120.0f, kSampleRouteWidth},
        sample_down_floor_way_point(),
    };
}

std::vector<SampleDiscFile> sample_pellet_files() {
    const std::string folder(kPelletFolder);
    return {
        {"user/Tervane/ufo/arc.szs", ship_archive()},
        {"user/Tervane/ufo/texts.szs", ship_texts_archive()},
        {folder + std::string(kNumberArchive), number_archive()},
        {folder + std::string(kTreasureArchive), treasure_archive()},
        {kSampleRoutePath, course_route()},
    };
}

std::string sample_number_pellet_configs() {
    std::vector<PelletConfigBlock> blocks;
    for (const NumberPellet& n : kNumbers) {
        PelletConfigBlock b(n.name);
        b.set("archive", kNumberArchive).set("bmd", n.model);
        b.set("radius", n.size / 2).set("p_radius", n.size / 2 + 2).set("height", n.size);
        b.set("min", n.value).set("max", 2 * n.value);
        b.set("zibbicountmin", n.value).set("zibbicountmax", 2 * n.value);
        blocks.push_back(b);
    }
    return pelletConfigText(blocks);
}

// Two treasures of one look: the cup the fire treasure bug holds and the
// bell lying loose (so that bringing one home is not every treasure yet);
// after them the battle's three marbles, whose configs every floor of the
// two-player and challenge section looks up. They fill the encyclopedia's
// first places in that order (a config counts its place from 1).
std::string sample_treasure_configs() { return sample_treasure_configs({}); }

std::string sample_treasure_configs(const std::vector<SampleTreasureLook>& more) {
    constexpr const char* kNames[kSampleTreasureCount] = {"sample_cup", "sample_bell", "be_dama_red_l",
                                                          "be_dama_blue_l", "be_dama_yellow_l"};
    std::vector<SampleTreasureLook> looks;
    for (const char* name : kNames) looks.push_back({name, std::string(kTreasureArchive), kTreasureModel});
    looks.insert(looks.end(), more.begin(), more.end());
    std::vector<PelletConfigBlock> blocks;
    int place = 0;
    for (const SampleTreasureLook& look : looks) {
        PelletConfigBlock b(look.name);
        b.set("dictionary", ++place);
        blocks.push_back(treasure_config(b, look));
    }
    return pelletConfigText(blocks);
}

std::string sample_item_configs(const std::vector<SampleTreasureLook>& looks) {
    std::vector<PelletConfigBlock> blocks;
    for (const SampleTreasureLook& look : looks) {
        PelletConfigBlock b(look.name);
        blocks.push_back(treasure_config(b, look));
    }
    return pelletConfigText(blocks);
}

SampleTreasureLook sample_treasure_look(const std::string& name) {
    return {name, std::string(kTreasureArchive), kTreasureModel};
}

SampleTreasureLook sample_numbered_treasure(int place) {
    char name[32];
    std::snprintf(name, sizeof name, "sample_treasure_%03d", place);
    return sample_treasure_look(name);
}

std::vector<uint8_t> sample_pellet_list(const std::vector<SampleTreasureLook>& moreTreasures,
                                        const std::vector<SampleTreasureLook>& items) {
    constexpr std::string_view kNoConfigs = "0 # configs\n";
    RarcWriter w("pelletlist");
    w.root().file("numberpellet_config.txt", sample_number_pellet_configs());
    w.root().file("zudarur_config.txt", sample_treasure_configs(moreTreasures));
    w.root().file("fruit_config.txt", sample_fruit_configs());
    w.root().file("carcass_config.txt", kNoConfigs);
    if (items.empty())
        w.root().file("item_config.txt", kNoConfigs);
    else
        w.root().file("item_config.txt", sample_item_configs(items));
    return compressed_archive(w);
}

GeneratorRecord pellet_generator(const std::string& name, float x, float z, int mgrId, const std::string& fields) {
    GeneratorRecord g;
    g.kind = "pelt";
    g.payloadVersion = "0000";
    g.name = name;
    g.position[0] = x;
    g.position[2] = z;
    TextFileWriter entry;
    entry.num(mgrId).comment("mgr id");
    entry.real(0).real(0).real(0).comment("rotation");
    entry.id("0000").comment("pellet local version");
    g.params = entry.str() + fields + ParamTextWriter().begin("object type").end().str();
    return g;
}

GeneratorRecord treasure_generator(const std::string& name, float x, float z, int configIndex) {
    TextFileWriter fields;
    fields.num(configIndex).comment("config index");
    return pellet_generator(name, x, z, kTreasureMgrId, fields.str());
}

GeneratorRecord sample_treasure_generator() {
    return treasure_generator("treasure", sample_treasure::kAt[0], sample_treasure::kAt[1], 0);
}

// The bell, far from the bugs.
GeneratorRecord sample_loose_treasure_generator() {
    return treasure_generator("loose treasure", sample_loose_treasure::kAt[0], sample_loose_treasure::kAt[1], 1);
}

GeneratorRecord sample_ship_generator() {
    return onyon_generator(kShipEntryType, sample_ship::kAt[0], sample_ship::kAt[1]);
}

} // namespace zbtest
