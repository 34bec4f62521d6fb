#include "tests/support/sample_disc_cave.h"

#include <string_view>
#include <utility>

#include "Game/Cave/CaveInfo.h"
#include "tests/support/cave_text_writer.h"
#include "tests/support/cave_unit_archives.h"
#include "tests/support/anim_list_writer.h"
#include "tests/support/cave_way_files.h"
#include "tests/support/course_map_files.h"
#include "tests/support/light_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_parts.h"
#include "tests/support/sample_disc_spider.h"
#include "tests/support/screen_layout_writer.h"
#include "tests/support/stage_parm_files.h"
#include "tests/support/yaz_writer.h"

namespace zbtest {

namespace {

using Game::Cave::BaseGen;
using sample_colours::Rgb;

constexpr const char* kCaveFile = "sprouting_grotto.txt"; // as the course list names it
constexpr const char* kUnitList = "sprouting_units.txt";
constexpr const char* kLightFile = "sprouting_light.ini";
constexpr const char* kBackdrop = "sprouting";
constexpr float kBackdropDepth = -400.0f; // well below the floor, seen past its edges
constexpr int kFloors = 2;
constexpr int kRoomsPerFloor = 2;
// The last floor's two more rooms give the boss a corner far enough from the
// start for the generator (a boss keeps 300 units from it).
constexpr int kRoomsOnTheLastFloor = 4;
constexpr const char* kFloorEnemy = "Wealthy"; // its files are the families' (sample_disc_families.cpp)
// The giant Derede, buried in a room corner of its own (sample_disc_king_derede.cpp).
constexpr const char* kFloorBoss = "KingDerede";
constexpr const char* kFloorSpider = "Jigumo"; // its files are sample_disc_spider.cpp's
// The BlackMan on its tyre (sample_disc_black_man.cpp), placed in the far
// room, drops in when the floor's short timer runs out (a test boot can
// shorten it further and hang it before the captain).
constexpr const char* kFloorPhantom = "BlackMan";
// The last floor's swarm and the Miulin with its butterflies: their
// butterflies draw the shared random numbers every frame, so they live
// here, where no run but their own plays (their files are
// sample_disc_swarms.cpp's and sample_disc_spider.cpp's).
constexpr const char* kLastFloorSwarm = "ShijimiChou";
constexpr const char* kLastFloorMiulin = "Miulin";
// The last floor's boss: the giant Derede again, in a room corner of its
// own, holding the cup (the pellet list's treasure of that name), which it
// lets fall when it dies.
constexpr const char* kLastFloorBoss = "KingDerede_sample_cup";
constexpr float kPhantomTimer = 60.0f; // seconds
constexpr float kHoleHalf = 20.0f;     // the way down's square, inside its cap platform
constexpr float kGeyserHalf = 25.0f;   // the way out's square, inside its platform

enum UnitKind { kCap = 0, kRoom = 1, kCorridor = 2 };

std::array<uint8_t, 4> opaque(Rgb c) { return {c[0], c[1], c[2], 255}; }

// A unit whose every door reaches every other one, `distance` apart.
UnitRec unitOf(const std::string& name, int size, UnitKind kind, const std::vector<int>& directions, float distance) {
    std::vector<UnitDoorRec> doors;
    for (size_t d = 0; d < directions.size(); ++d) {
        std::vector<UnitDoorLinkRec> links;
        for (size_t o = 0; o < directions.size(); ++o)
            if (o != d) links.push_back({distance, int(o), 0});
        doors.push_back(unitDoor(directions[d], 0, links));
    }
    return {name, size, size, kind, 0, {0, 0}, doors};
}

SpawnPointRec spawnAt(int kind, float x, float z) {
    SpawnPointRec p;
    p.kind = kind;
    p.x = x;
    p.z = z;
    return p;
}

struct SampleUnit {
    UnitRec rec;
    Rgb colour;
    std::vector<SpawnPointRec> spots;
};

// Two rooms alike (the floor's start in one, its exit in the other, as the
// generator chooses), the corridors a floor needs to join any two doors, and
// the cap.
std::vector<SampleUnit> sampleUnits() {
    // The enemy's spot lies in the room's far corner from the start, out of
    // the way of the squad that lands there; the boss's in another corner;
    // the BlackMan takes the second enemy spot, in the middle (too near the
    // start in the start's room, so both enemies share the far room).
    const std::vector<SpawnPointRec> roomSpots = {
        spawnAt(BaseGen::kStart, -90.0f, -90.0f),
        spawnAt(BaseGen::kExit, 90.0f, 90.0f),
        spawnAt(BaseGen::kEasy, 90.0f, -90.0f),
        spawnAt(BaseGen::kSpecial, -90.0f, 90.0f),
        spawnAt(BaseGen::kHard, sample_spider::kSpiderSpot[0], sample_spider::kSpiderSpot[1]),
        spawnAt(BaseGen::kEasy, 0.0f, 0.0f)};
    return {
        {unitOf("room_east", 2, kRoom, {0, 1, 2, 3}, 300.0f), sample_colours::kCaveRoom, roomSpots},
        {unitOf("room_west", 2, kRoom, {0, 1, 2, 3}, 300.0f), sample_colours::kCaveRoom, roomSpots},
        {unitOf("way_straight", 1, kCorridor, {0, 2}, 170.0f), sample_colours::kCaveCorridor, {}},
        {unitOf("way_corner", 1, kCorridor, {0, 1}, 170.0f), sample_colours::kCaveCorridor, {}},
        {unitOf("way_tee", 1, kCorridor, {0, 1, 3}, 170.0f), sample_colours::kCaveCorridor, {}},
        {unitOf("way_cross", 1, kCorridor, {0, 1, 2, 3}, 170.0f), sample_colours::kCaveCorridor, {}},
        {unitOf("cap_end", 1, kCap, {0}, 0.0f), sample_colours::kCaveCap, {}},
    };
}

// Both floors alike but in size (two rooms, the last four), corridors for
// about a third of the joins, caps enough for every open door, no items or
// gates; the first floor holds
// one Wealthy, one spider (at a hard spot) and the BlackMan, each placed for
// certain (a weight of ten), the last a swarm, a Miulin (at a hard spot) and
// the giant Derede with its treasure; the last floor's way out is a geyser.
std::string caveDefinition() {
    std::vector<CaveFloorRec> floors;
    for (int f = 0; f < kFloors; ++f) {
        CaveFloorRec floor;
        floor.ints = {{"f000", f},
                      {"f001", f},
                      {"f002", 2},
                      {"f003", 0},
                      {"f004", 0},
                      {"f005", f == kFloors - 1 ? kRoomsOnTheLastFloor : kRoomsPerFloor},
                      {"f007", f == kFloors - 1 ? 1 : 0},
                      {"f014", 40}};
        floor.floats = {{"f006", 0.3f}};
        if (f == 0) floor.floats.push_back({"f016", kPhantomTimer});
        floor.strings = {{"f008", kUnitList}, {"f009", kLightFile}, {"f00A", kBackdrop}};
        if (f == 0)
            floor.enemies = {{kFloorEnemy, 10, Game::Cave::TekiInfo::kSpawnEasy},
                             {kFloorBoss, 10, Game::Cave::TekiInfo::kSpawnSpecial},
                             {kFloorSpider, 10, Game::Cave::TekiInfo::kSpawnHard},
                             {kFloorPhantom, 10, Game::Cave::TekiInfo::kSpawnEasy}};
        else
            floor.enemies = {{kLastFloorSwarm, 10, Game::Cave::TekiInfo::kSpawnEasy},
                             {kLastFloorMiulin, 10, Game::Cave::TekiInfo::kSpawnHard},
                             {kLastFloorBoss, 10, Game::Cave::TekiInfo::kSpawnSpecial}};
        floors.push_back(floor);
    }
    return writeCaveInfo(kFloors, floors);
}

// A cave's lights: spots, with the flashlight and without, soft white.
std::string caveLights() {
    LightFileWriter w("0001", 1);
    w.spotSetting(1000, {155, 155, 155, 255}, 60, 800, {32, 32, 32, 128});
    w.spotSetting(1000, {155, 155, 155, 255}, 60, 800, {32, 32, 32, 128});
    return w.str();
}

std::vector<uint8_t> backdropArchive() {
    RarcWriter w("arc");
    w.root().file("model.bmd", coursemap::squareModel(3000.0f, opaque(sample_colours::kCaveBackdrop), kBackdropDepth));
    return yaz0_compress(w.build());
}

// The pod the squad brings a cave's treasures to: a box of its own colour
// with the joint its lights and sparkles ride on.
constexpr float kPodWidth = 40.0f, kPodHeight = 60.0f;
constexpr const char* kPodStill = "pot_still.bck";
constexpr int kPodStillFrames = 30;
std::vector<uint8_t> podArchive() {
    RarcWriter w("arc");
    w.root().file("pot.bmd", jointed_box_model(sample_colours::kCavePod, kPodWidth, kPodHeight,
                                               {{"pot_ctr", 0.0f, kPodHeight / 2, 0.0f}}));
    w.root().file(kPodStill, still_key_animation(kPodStillFrames));
    return compressed_archive(w);
}

// The pod's texts: its animation list (the one still motion in each of the
// three places its body asks for: waiting, spitting, taking in) and its
// collision, one sphere round its root.
std::vector<uint8_t> podTextsArchive() {
    RarcWriter w("texts");
    const AnimListEntry still = {"anim", kPodStill, {{kPodStillFrames - 1, 1000}}};
    w.root().file("animMgr.txt", animListText({still, still, still}));
    w.root().file("coll.txt", itemCollFile(kPodWidth / 2));
    return compressed_archive(w);
}

std::vector<uint8_t> bytesOf(std::string_view s) { return {s.begin(), s.end()}; }

} // namespace

std::vector<SampleDiscFile> sample_cave_files() {
    const std::vector<SampleUnit> units = sampleUnits();
    std::vector<UnitRec> recs;
    for (const SampleUnit& u : units) recs.push_back(u.rec);
    std::vector<SampleDiscFile> files = {
        {std::string("user/Dorrit/mapunits/caveinfo/") + kCaveFile, bytesOf(caveDefinition())},
        {std::string("user/Dorrit/mapunits/units/") + kUnitList, bytesOf(writeUnitList(recs))},
        {std::string("user/Yovan/cave/") + kLightFile, bytesOf(caveLights())},
        // The camera in a cave, at its built-in values.
        {"user/Brassel/Camera/caveCameraParms.txt", bytesOf(shortCameraParms())},
        {std::string("user/Tervane/map/vrbox/") + kBackdrop + ".szs", backdropArchive()},
        {"user/Tervane/pod/arc.szs", podArchive()},
        {"user/Tervane/pod/texts.szs", podTextsArchive()},
    };
    for (const SampleUnit& u : units) {
        CaveUnitFolder folder;
        folder.name = u.rec.name;
        folder.sizeX = folder.sizeZ = u.rec.sizeX;
        folder.route = doorRoute(u.rec);
        folder.spawnPoints = u.spots;
        const float half = float(u.rec.sizeX) * kUnitCell / 2.0f;
        folder.view = coursemap::squareModel(half, opaque(u.colour));
        // The floor's map shows each unit the captain has seen in full light.
        folder.radarPicture = screen_layout::solidPicture(sample_colours::kCaveRadarWhite);
        for (auto& [path, bytes] : caveUnitFiles(folder)) files.push_back({path, std::move(bytes)});
    }
    // The enemies' shared models, empty: the floor's one enemy has its own
    // (the enemies' parameter archive is the course's, sample_disc_enemy.cpp).
    files.push_back({"enemy/common/enemyCommon.szs", yaz0_compress(RarcWriter("enemyCommon").build())});
    // The pellet kinds' texts a floor's pellets are made from, empty: the
    // lists name no pellet.
    for (const char* texts : {"pellet_texts.szs", "zudarur_texts.szs", "item_texts.szs"})
        files.push_back({std::string("user/Yovan/Pellet/us/") + texts, RarcWriter("texts").build()});
    // The hole and the geyser show as squares of their own colours, so that
    // a picture finds the captain beside either.
    CaveWayFiles hole;
    hole.model = buildModelFile(flatWayModel(kHoleHalf, opaque(sample_colours::kCaveHole))).bytes;
    CaveWayFiles geyser;
    geyser.model = buildModelFile(flatWayModel(kGeyserHalf, opaque(sample_colours::kCaveGeyser))).bytes;
    writeCaveWayFolders(
        [&](const std::string& path, std::vector<uint8_t> bytes) {
            files.push_back({path, std::move(bytes)});
        },
        hole, geyser);
    return files;
}

} // namespace zbtest
