#include "tests/support/sample_disc_route_deredes.h"

#include <string>

#include "tests/support/anm_file_writer.h"
#include "tests/support/param_file_writer.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace {

// The joints the kinds' code asks for: jaw, bite joints, feet, head, body,
// waist and lip; by height and depth as shares of the box.
struct RouteJoint {
    const char* name;
    float up, forward;
};
const RouteJoint kRouteJoints[] = {
    {"ago", 0.3f, 0.5f},   {"kamu1", 0.3f, 0.5f}, {"kamu2", 0.4f, 0.5f}, {"kamu3", 0.5f, 0.5f}, {"kamu4", 0.4f, 0.4f},
    {"kamu5", 0.3f, 0.4f}, {"kamu", 0.4f, 0.5f},  {"asiL", 0.0f, 0.2f},  {"asiR", 0.0f, -0.2f}, {"head", 1.0f, 0.3f},
    {"body", 0.5f, 0.0f},  {"kosi", 0.3f, 0.0f},  {"kuti2", 0.3f, 0.5f}};

// The Deredes' motions by the index their states start them with, and the
// route walkers'.
const std::vector<const char*> kDeredeMotions = {"attack",  "dead", "flick", "walk", "sleep",
                                                 "carcass", "lie",  "turn",  "miss"};
const std::vector<int> kDeredeLooping = {3, 4, 6, 7};
const std::vector<const char*> kRouteMotions = {"attack", "dead", "flick", "walk",   "carcass",
                                                "lost",   "turn", "miss",  "rebirth"};
const std::vector<int> kRouteLooping = {3, 6};

struct RouteKind {
    const char* name; // the enemy info table's name: its data and parameter folders
    int type;
    sample_colours::Rgb colour;
    float width, height;
    // Whether its motions and motion list are its own (the KumaDerede's are
    // the Derede's, the KumaKoderede's the small Derede's).
    bool ownMotions;
    bool ownMotionList;
    bool ownCollision;
    const std::vector<const char*>* motions;
    const std::vector<int>* looping;
    const char* properGroup;
};

const RouteKind kRouteKinds[] = {
    {"FireDerede", 33, sample_colours::kFireDerede, 40.0f, 30.0f, true, true, true, &kDeredeMotions, &kDeredeLooping,
     "DeredeParms"},
    {"Hana", 84, sample_colours::kHana, 30.0f, 24.0f, true, true, true, &kDeredeMotions, &kDeredeLooping,
     "DeredeParms"},
    {"KumaDerede", 35, sample_colours::kKumaDerede, 40.0f, 30.0f, false, true, true, &kRouteMotions, &kRouteLooping,
     "EnemyParmsBase"},
    {"KumaKoderede", 76, sample_colours::kKumaKoderede, 16.0f, 12.0f, false, false, false, nullptr, nullptr,
     "EnemyParmsBase"},
    {"LeafDerede", 67, sample_colours::kLeafDerede, 24.0f, 18.0f, true, true, true, &kRouteMotions, &kRouteLooping,
     "EnemyParmsBase"},
};

std::string route_data_folder(const char* name) { return std::string("enemy/data/") + name + "/"; }

// The kind's box of its colour with the joints below its root.
std::vector<uint8_t> route_kind_model(const RouteKind& kind) {
    std::vector<BoxJoint> joints;
    for (const RouteJoint& at : kRouteJoints)
        joints.push_back({at.name, 0.0f, kind.height * at.up, kind.width * at.forward});
    return jointed_box_model(kind.colour, kind.width, kind.height, joints);
}

bool sleeper(const RouteKind& kind) { return kind.type == 33 || kind.type == 84; }

// Short sight, a narrow view and a slow walk: they keep to themselves. The
// sleepers, once awake, see all round and farther.
std::string route_kind_parameters(const RouteKind& kind) {
    namespace at = sample_route_deredes;
    ParamTextWriter p;
    p.begin("Creature::Property").end();
    p.begin("EnemyParmsBase")
        .entry("fp27", 4, fixed(kind.height + 8.0f), "life gauge height")
        .entry("fp01", 4, fixed(kind.width / 2), "map collision")
        .entry("fp34", 4, fixed(kind.width / 2), "Zibbi collision")
        .entry("fp32", 4, fixed(kind.width), "level-of-detail radius")
        .entry("fp11", 4, fixed(sample_route_deredes::kSight), "private distance")
        .entry("fp12", 4, fixed(sleeper(kind) ? at::kSleeperSight : at::kSight), "sight")
        .entry("fp13", 4, fixed(sleeper(kind) ? at::kSleeperView : 30.0f), "view angle")
        .entry("fp29", 4, fixed(0), "alert time")
        .entry("fp06", 4, fixed(kind.type == 35 ? sample_route_deredes::kKumaPace : 30.0f), "walking speed")
        .entry("fp24", 4, fixed(1), "attack power")
        .end();
    p.begin(kind.properGroup).end();
    return p.str();
}

} // namespace

std::vector<SampleDiscFile> sample_route_derede_files() {
    std::vector<SampleDiscFile> files;
    for (const RouteKind& kind : kRouteKinds) {
        RarcWriter w("model");
        w.root().file("enemy.bmd", route_kind_model(kind));
        files.push_back({route_data_folder(kind.name) + "model.szs", compressed_archive(w)});
        if (kind.ownMotions)
            files.push_back({route_data_folder(kind.name) + "anim.szs", enemy_looping_motion_archive()});
    }
    // The FireDerede's flame: a looping texture animation and a still colour.
    files.push_back({"enemy/data/FireDerede/yakiderede.btk", loopingTexMtxAnimation()});
    files.push_back({"enemy/data/FireDerede/yakiderede.brk", still_look()});
    return files;
}

void add_route_derede_parameter_folders(RarcWriter::Dir& root) {
    for (const RouteKind& kind : kRouteKinds) {
        RarcWriter::Dir& dir = root.dir(enemy_parameter_folder(kind.name), enemy_folder_type(kind.name));
        dir.file("enemyparm.txt", route_kind_parameters(kind));
        if (kind.ownMotionList) dir.file("enemyanimmgr.txt", enemy_looping_motion_list(*kind.motions, *kind.looping));
        if (kind.ownCollision) dir.file("enemycoll.txt", enemy_body_collision(kind.width / 2, kind.height / 2));
    }
}

} // namespace zbtest
