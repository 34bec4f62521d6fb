#include "tests/support/sample_disc_cave.h"

#include <set>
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

constexpr const char* kLightFile = "sprouting_light.ini";
constexpr const char* kBackdrop = "sprouting";
constexpr float kBackdropDepth = -400.0f; // well below the floor, seen past its edges
constexpr int kRoomsPerFloor = 2;
// The last floor's two more rooms give the boss a corner far enough from the
// start for the generator (a boss keeps 300 units from it).
constexpr int kRoomsOnTheLastFloor = 4;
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

// A floor's two rooms: alike, with the same spots (the floor's start in
// one, its exit in the other, as the generator chooses). A spot of a kind
// that must keep away from the start and the exit lies near the start's
// corner: only the room that holds no start takes it, so its enemy's place
// in that room is certain.
struct CaveRooms {
    const char* names[2];
    std::vector<SpawnPointRec> spots;
};

// One floor of a cave: its unit list (its rooms, then the corridors and the
// cap every floor shares), the enemies placed on it and the BlackMan's
// drop timer (0: none).
struct CaveFloor {
    const char* unitList;
    CaveRooms rooms;
    std::vector<CaveEnemyRec> enemies;
    float phantomTimer = 0.0f;
    // Spots of each room alone, after the shared ones.
    std::vector<SpawnPointRec> ownSpots[2] = {};
    // The rooms the generator lays out of the floor's two.
    int roomCount = kRoomsPerFloor;
    // A breakable rock over the floor's hole ('f010').
    bool exitUnderRock = false;
};

// A cave: its definition's file name (as the course list's cave row names
// it) and its floors, the last with a geyser as its way out.
struct SampleCave {
    const char* definition;
    std::vector<CaveFloor> floors;
};

// The enemy's spot lies in the room's far corner from the start, out of the
// way of the squad that lands there; the boss's in another corner; the
// BlackMan takes the second enemy spot, in the middle (too near the start in
// the start's room, so both enemies share the far room).
CaveRooms sproutingRooms() {
    return {{"room_east", "room_west"},
            {spawnAt(BaseGen::kStart, -90.0f, -90.0f), spawnAt(BaseGen::kExit, 90.0f, 90.0f),
             spawnAt(BaseGen::kEasy, 90.0f, -90.0f), spawnAt(BaseGen::kSpecial, -90.0f, 90.0f),
             spawnAt(BaseGen::kHard, sample_spider::kSpiderSpot[0], sample_spider::kSpiderSpot[1]),
             spawnAt(BaseGen::kEasy, 0.0f, 0.0f)}};
}

// "t_01": the first floor holds one Wealthy, the giant Derede, one spider
// (at a hard spot) and the BlackMan, each placed for certain (a weight of
// ten), the last a swarm and a Miulin (at a hard spot): their butterflies
// draw the shared random numbers every frame, so they live here, where no
// run but their own plays. Both floors share one unit list.
constexpr const char* kSproutingUnits = "sprouting_units.txt";
SampleCave sproutingGrotto() {
    constexpr const char* kUnitList = kSproutingUnits;
    using Game::Cave::TekiInfo;
    return {"sprouting_grotto.txt", // as the course list names it
            {{kUnitList,
              sproutingRooms(),
              {// its files are the families' (sample_disc_families.cpp)
               {"Wealthy", 10, TekiInfo::kSpawnEasy},
               // buried in a room corner of its own (sample_disc_king_derede.cpp)
               {"KingDerede", 10, TekiInfo::kSpawnSpecial},
               {"Jigumo", 10, TekiInfo::kSpawnHard}, // sample_disc_spider.cpp
               // on its tyre (sample_disc_black_man.cpp), placed in the far
               // room, drops in when the floor's short timer runs out (a test
               // boot can shorten it further and hang it before the captain)
               {"BlackMan", 10, TekiInfo::kSpawnEasy}},
              kPhantomTimer},
             {kUnitList,
              sproutingRooms(),
              {// sample_disc_swarms.cpp's and sample_disc_spider.cpp's
               {"ShijimiChou", 10, TekiInfo::kSpawnEasy},
               {"Miulin", 10, TekiInfo::kSpawnHard}}}}};
}

// "t_03", a boss floor alone: the giant Derede again, in a room corner of
// its own, holding the cup (the pellet list's treasure of that name), which
// it lets fall when it dies; its floor is the last, so its way out is the
// geyser. It stands apart from t_01's last floor, whose swarm runs follow
// that floor's layout.
SampleCave bossCave() {
    using Game::Cave::TekiInfo;
    return {"boss_floor.txt",
            {{"sprouting_units.txt",
              sproutingRooms(),
              {{"KingDerede_sample_cup", 10, TekiInfo::kSpawnSpecial}},
              0.0f,
              {},
              kRoomsOnTheLastFloor}}};
}

// "t_02", the trial cave, whose floors hold species of their own, out of
// the way of the first area's scripted runs: the first two bomb rocks
// 40 apart (sample_trial_cave::kBombSpots), the second the route Deredes
// (sample_disc_route_deredes.cpp) at the plant spots of the room that holds
// the way out (plant spots keep no distance from it): the KumaDerede
// with its two KumaKoderedes and a sleeping FireDerede beside them, the
// FireDerede and the Hana, and the LeafDerede, each spot taken by one of
// them at random; the fifth a rock over its hole, on a floor of its own
// (the rock's birth draws a random number, which shifts the scripted runs of
// any floor it shares), the sixth nothing but the way out.
SampleCave trialCave() {
    using Game::Cave::TekiInfo;
    namespace at = sample_trial_cave;
    CaveRooms bombRooms = {{"trial_bomb_east", "trial_bomb_west"},
                           {spawnAt(BaseGen::kStart, -90.0f, -90.0f), spawnAt(BaseGen::kExit, 90.0f, 90.0f)}};
    for (const auto& spot : at::kBombSpots) bombRooms.spots.push_back(spawnAt(BaseGen::kHard, spot[0], spot[1]));
    // The Deredes' floors: the room that holds the way out holds their
    // spots, the other the start, so that they stand a room away from the
    // squad that lands.
    CaveFloor deredeFloor = {"trial_derede_units.txt", {{"trial_derede_east", "trial_derede_west"}, {}}, {}};
    deredeFloor.ownSpots[0].push_back(spawnAt(BaseGen::kExit, 90.0f, 90.0f));
    for (const auto& spot : at::kDeredeSpots)
        deredeFloor.ownSpots[0].push_back(spawnAt(BaseGen::kPlant, spot[0], spot[1]));
    deredeFloor.ownSpots[1].push_back(spawnAt(BaseGen::kStart, -90.0f, -90.0f));
    CaveFloor kumaFloor = deredeFloor;
    kumaFloor.enemies = {{"KumaDerede", 1, TekiInfo::kSpawnPlant},
                         {"KumaKoderede", at::kFollowers, TekiInfo::kSpawnPlant},
                         {"FireDerede", 1, TekiInfo::kSpawnPlant}};
    CaveFloor sleepersFloor = deredeFloor;
    sleepersFloor.enemies = {{"FireDerede", 1, TekiInfo::kSpawnPlant}, {"Hana", 1, TekiInfo::kSpawnPlant}};
    CaveFloor leafFloor = deredeFloor;
    leafFloor.enemies = {{"LeafDerede", 1, TekiInfo::kSpawnPlant}};
    CaveFloor rockFloor = deredeFloor;
    rockFloor.exitUnderRock = true;
    return {"trial_cave.txt",
            {{"trial_bomb_units.txt", bombRooms, {{"Bomb", 10 * at::kBombs, TekiInfo::kSpawnHard}}},
             kumaFloor,
             sleepersFloor,
             leafFloor,
             rockFloor,
             deredeFloor}};
}

// The units every floor shares: the corridors a floor needs to join any two
// doors, and the cap.
std::vector<SampleUnit> sharedUnits() {
    return {
        {unitOf("way_straight", 1, kCorridor, {0, 2}, 170.0f), sample_colours::kCaveCorridor, {}},
        {unitOf("way_corner", 1, kCorridor, {0, 1}, 170.0f), sample_colours::kCaveCorridor, {}},
        {unitOf("way_tee", 1, kCorridor, {0, 1, 3}, 170.0f), sample_colours::kCaveCorridor, {}},
        {unitOf("way_cross", 1, kCorridor, {0, 1, 2, 3}, 170.0f), sample_colours::kCaveCorridor, {}},
        {unitOf("cap_end", 1, kCap, {0}, 0.0f), sample_colours::kCaveCap, {}},
    };
}

// A floor's units: its two rooms, then the shared ones.
std::vector<SampleUnit> floorUnits(const CaveFloor& floor) {
    std::vector<SampleUnit> units;
    for (const char* name : floor.rooms.names)
        units.push_back({unitOf(name, 2, kRoom, {0, 1, 2, 3}, 300.0f), sample_colours::kCaveRoom, floor.rooms.spots});
    for (size_t r = 0; r < std::size(floor.ownSpots); ++r)
        for (const SpawnPointRec& spot : floor.ownSpots[r]) units[r].spots.push_back(spot);
    for (SampleUnit& u : sharedUnits()) units.push_back(std::move(u));
    return units;
}

// Every floor alike but for its units, rooms and enemies: two rooms (or
// the floor's count), corridors for about a third of the joins, caps enough
// for every open door, no items or gates; the last floor's way out is a
// geyser.
std::vector<CaveFloorRec> caveFloorRecords(const SampleCave& cave) {
    const int floorCount = int(cave.floors.size());
    std::vector<CaveFloorRec> floors;
    for (int f = 0; f < floorCount; ++f) {
        const CaveFloor& planned = cave.floors[size_t(f)];
        CaveFloorRec floor;
        floor.ints = {{"f000", f},
                      {"f001", f},
                      {"f002", 2},
                      {"f003", 0},
                      {"f004", 0},
                      {"f005", planned.roomCount},
                      {"f007", f == floorCount - 1 ? 1 : 0},
                      {"f014", 40}};
        floor.floats = {{"f006", 0.3f}};
        if (planned.phantomTimer > 0.0f) floor.floats.push_back({"f016", planned.phantomTimer});
        if (planned.exitUnderRock) floor.ints.push_back({"f010", 1});
        floor.strings = {{"f008", planned.unitList}, {"f009", kLightFile}, {"f00A", kBackdrop}};
        floor.enemies = planned.enemies;
        floors.push_back(floor);
    }
    return floors;
}

std::string caveDefinition(const SampleCave& cave) {
    return writeCaveInfo(int(cave.floors.size()), caveFloorRecords(cave));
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

// A unit's two archives: its floor a square of its kind's colour, its
// radar picture plain white (the floor's map shows each unit the captain
// has seen in full light).
void addUnitFolder(std::vector<SampleDiscFile>& files, const SampleUnit& u) {
    CaveUnitFolder folder;
    folder.name = u.rec.name;
    folder.sizeX = folder.sizeZ = u.rec.sizeX;
    folder.route = doorRoute(u.rec);
    folder.spawnPoints = u.spots;
    const float half = float(u.rec.sizeX) * kUnitCell / 2.0f;
    folder.view = coursemap::squareModel(half, opaque(u.colour));
    folder.radarPicture = screen_layout::solidPicture(sample_colours::kCaveRadarWhite);
    for (auto& [path, bytes] : caveUnitFiles(folder)) files.push_back({path, std::move(bytes)});
}

// A cave's definition, the unit lists its floors name and the folders of
// units no cave before it wrote (`written` holds their names).
void addCave(std::vector<SampleDiscFile>& files, const SampleCave& cave, std::set<std::string>& written) {
    files.push_back({std::string("user/Dorrit/mapunits/caveinfo/") + cave.definition, bytesOf(caveDefinition(cave))});
    std::vector<SampleUnit> units;
    for (const CaveFloor& floor : cave.floors) {
        if (!written.insert(floor.unitList).second) continue;
        std::vector<UnitRec> recs;
        for (SampleUnit& u : floorUnits(floor)) {
            recs.push_back(u.rec);
            units.push_back(std::move(u));
        }
        files.push_back({std::string("user/Dorrit/mapunits/units/") + floor.unitList, bytesOf(writeUnitList(recs))});
    }
    for (const SampleUnit& u : units)
        if (written.insert(u.rec.name).second) addUnitFolder(files, u);
}

// The rock over a hole: a square of its own colour a little above the
// hole's and smaller, so that a picture sees the hole round it; its
// thirteen motions (idles, hits, breaks, regrowths) short, each with a key
// at its end, so that each blow's level breaks within a third of a second.
constexpr float kExitRockHalf = 12.0f;
constexpr float kExitRockLift = 3.0f;
constexpr int kExitRockMotions = 13;
constexpr int16_t kExitRockMotionFrames = 10;
// A plain key (neither a loop's start nor its end): the rock hears it.
constexpr int32_t kExitRockKey = 2;
constexpr const char* kExitRockFolder = "user/Tervane/objects/ojamarock/";

void addExitRockFolder(std::vector<SampleDiscFile>& files) {
    ModelFileContents model = flatWayModel(kExitRockHalf, opaque(sample_colours::kCaveExitRock));
    const float h = kExitRockHalf, y = kExitRockLift;
    model.arrays[0] = ModelArray::floats({-h, y, -h, h, y, -h, -h, y, h, h, y, h});
    std::vector<ItemAnim> motions;
    for (int i = 0; i < kExitRockMotions; ++i)
        motions.push_back(
            {"m" + std::to_string(i) + ".bck", kExitRockMotionFrames, {{kExitRockMotionFrames - 1, kExitRockKey}}});
    RarcWriter main("arc");
    main.root().file("rock.bmd", buildModelFile(model).bytes);
    for (const ItemAnim& a : motions) main.root().file(a.file, itemKeyAnimation(a.frames));
    files.push_back({std::string(kExitRockFolder) + "arc.szs", yaz0_compress(main.build())});
    RarcWriter texts("texts");
    texts.root().file("animmgr.txt", itemAnimList(motions));
    files.push_back({std::string(kExitRockFolder) + "texts.szs", yaz0_compress(texts.build())});
}

// What every cave shares: its lights and backdrop, the camera, the pod,
// the enemies' and the pellets' empty archives, the hole and the geyser.
void addCaveCommonFiles(std::vector<SampleDiscFile>& files) {
    files.push_back({std::string("user/Yovan/cave/") + kLightFile, bytesOf(caveLights())});
    // The camera in a cave, at its built-in values.
    files.push_back({"user/Brassel/Camera/caveCameraParms.txt", bytesOf(shortCameraParms())});
    files.push_back({std::string("user/Tervane/map/vrbox/") + kBackdrop + ".szs", backdropArchive()});
    files.push_back({"user/Tervane/pod/arc.szs", podArchive()});
    files.push_back({"user/Tervane/pod/texts.szs", podTextsArchive()});
}

void addCaveSharedArchives(std::vector<SampleDiscFile>& files) {
    // The enemies' shared models, empty: the floors' enemies have their own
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
    addExitRockFolder(files);
}

} // namespace

std::vector<SampleDiscFile> sample_cave_files() {
    std::vector<SampleDiscFile> files;
    std::set<std::string> written;
    addCave(files, sproutingGrotto(), written);
    addCaveCommonFiles(files);
    addCave(files, trialCave(), written);
    addCave(files, bossCave(), written);
    addCaveSharedArchives(files);
    return files;
}

std::vector<CaveFloorRec> sample_plain_cave_floors(int floors) {
    const CaveRooms rooms = sproutingRooms();
    SampleCave cave{"", std::vector<CaveFloor>(size_t(floors))};
    for (CaveFloor& floor : cave.floors) {
        floor.unitList = kSproutingUnits;
        floor.rooms = rooms;
    }
    return caveFloorRecords(cave);
}

} // namespace zbtest
