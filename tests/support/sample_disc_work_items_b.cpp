#include "tests/support/sample_disc_work_items_b.h"
#include "tests/support/sample_disc_work_items.h"

#include <string>

#include "tests/support/down_floor_files.h"
#include "tests/support/item_files.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_day_one.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

namespace at = sample_work_items_b;

constexpr const char* kBarrelFolder = "user/Tervane/objects/barrel/";
constexpr const char* kWeedFolder = "user/Tervane/objects/weed/";
constexpr const char* kBugFolder = "user/Tervane/objects/ujamushi/";

constexpr float kBarrelWidth = 24.0f, kBarrelHeight = 26.0f;
// The sphere the blows land on and the squad walks against, round the box.
constexpr float kBarrelRadius = 14.0f;
constexpr float kWeedWidth = 10.0f, kWeedHeight = 14.0f;
constexpr float kPebbleWidth = 5.0f, kPebbleHeight = 3.0f;
// A bug's box before the swarm's display scale (0.3) shrinks it.
constexpr float kBugWidth = 30.0f, kBugHeight = 20.0f;

// The barrel's motions by the index its states start them with: it waits,
// then bursts, and the burst's key at its last frame ends it (0 and 1 are
// the loop's marks, which the burst has no loop for).
const std::vector<ItemAnim> kBarrelMotions = {{"wait.bck", 30, {{0, 0}, {29, 1}}}, {"burst.bck", 20, {{19, 2}}}};

std::vector<uint8_t> barrel_archive() {
    RarcWriter w("arc");
    w.root().file("model.bmd", box_model(sample_colours::kBarrel, kBarrelWidth, kBarrelHeight));
    for (const ItemAnim& a : kBarrelMotions) w.root().file(a.file, itemKeyAnimation(a.frames));
    return compressed_archive(w);
}

std::vector<uint8_t> barrel_texts_archive() {
    RarcWriter w("texts");
    w.root().file("animmgr.txt", itemAnimList(kBarrelMotions)).file("coll.txt", itemCollFile(kBarrelRadius));
    return compressed_archive(w);
}

// Its one group of its own: the life.
std::string barrel_parms() {
    ParamTextWriter w;
    w.begin("parms").entry("p000", 4, std::to_string(at::kBarrelLife), "life").end();
    return w.str();
}

// The weed and the three pebbles: a patch of weeds shows only the first.
std::vector<uint8_t> weed_archive() {
    RarcWriter w("arc");
    w.root().file("weed1.bmd", box_model(sample_colours::kWeed, kWeedWidth, kWeedHeight));
    for (const char* stone : {"stone1.bmd", "stone2.bmd", "stone3.bmd"})
        w.root().file(stone, box_model(sample_colours::kPebble, kPebbleWidth, kPebbleHeight));
    return compressed_archive(w);
}

// The polygon bug and its billboard stand-in, the same box.
std::vector<uint8_t> bug_archive() {
    RarcWriter w("arc");
    for (const char* model : {"ujamushi_poly.bmd", "ujamushi_bill.bmd"})
        w.root().file(model, box_model(sample_colours::kBug, kBugWidth, kBugHeight));
    return compressed_archive(w);
}

// One set of the swarm's steering, at its defaults: the swarm blends it
// with itself.
std::vector<uint8_t> bug_texts_archive() {
    const std::string parms = "1\t# num parms\r\n" + ParamTextWriter().begin("BoidParms").end().str();
    RarcWriter w("texts");
    w.root().file("parms.txt", parms);
    return compressed_archive(w);
}

std::vector<uint8_t> bytes_of_text(const std::string& text) { return {text.begin(), text.end()}; }

// A weed patch's fields: the number of pieces, then the patch kind.
std::string weed_entry_text(int pieces) {
    constexpr int kWeedsKind = 1;
    TextFileWriter fields;
    fields.num(pieces).comment("pieces");
    fields.num(kWeedsKind).comment("weeds, not pebbles");
    return fields.str();
}

std::string bug_entry_text(int members) {
    TextFileWriter fields;
    fields.num(members).comment("members");
    return fields.str();
}

} // namespace

std::vector<SampleDiscFile> sample_work_items_b_files() {
    return {{std::string(kBarrelFolder) + "arc.szs", barrel_archive()},
            {std::string(kBarrelFolder) + "texts.szs", barrel_texts_archive()},
            {"user/Yovan/item/barrelParms.txt", bytes_of_text(barrel_parms())},
            {std::string(kWeedFolder) + "arc.szs", weed_archive()},
            {std::string(kBugFolder) + "arc.szs", bug_archive()},
            {std::string(kBugFolder) + "texts.szs", bug_texts_archive()}};
}

std::vector<uint8_t> sample_plain_down_floor_model() {
    return box_model(sample_colours::kPlainDownFloor, sample_day_one::kBagSide, sample_day_one::kBagHeight);
}

RouteRecord sample_down_floor_way_point() {
    constexpr float kWayPointRadius = 10.0f;
    return {at::kDownFloorWayPoint, {}, at::kDownFloorAt[0], 0.0f, at::kDownFloorAt[1], kWayPointRadius};
}

std::vector<GeneratorRecord> sample_work_items_b_generators() {
    constexpr int kPlainDownFloor = 0;
    return {item_generator("barrel", "barl", at::kBarrelAt[0], at::kBarrelAt[1], ""),
            item_generator("down floor", "dwfl", at::kDownFloorAt[0], at::kDownFloorAt[1],
                           downFloorEntryText(at::kDownFloorWeight, kPlainDownFloor)),
            item_generator("weeds", "weed", at::kWeedAt[0], at::kWeedAt[1], weed_entry_text(at::kWeeds)),
            item_generator("bugs", "ujms", at::kBugAt[0], at::kBugAt[1], bug_entry_text(at::kBugs))};
}

std::vector<SampleDiscFile> sample_work_items_b_course() {
    return sample_first_course_with(sample_work_items_b_generators(), {});
}

} // namespace zbtest
